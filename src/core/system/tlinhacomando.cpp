/*
 * Wraps QCommandLineParser for the suite's command-line programs. The caller registers options and
 * a positional range, then Analisar parses with built-in -h/--help and, only when a version text
 * exists, -v/--version. When m_opcoesQt is set it first strips Qt's own GUI options. The options
 * given and their values are recorded under each option's first name, so Definida and Valor work
 * only after a parse. Responder turns the result into printed text and an exit code.
 */
#include "system/tlinhacomando.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cstdio>

namespace {

const QCommandLineOption& opcaoAjuda()
{
    // Function-local statics give Ajuda and Analisar the same option objects, which isSet then
    // matches by name.
    static const QCommandLineOption o({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra esta ajuda."));
    return o;
}

const QCommandLineOption& opcaoVersao()
{
    static const QCommandLineOption o({QStringLiteral("v"), QStringLiteral("version")},
                                      QStringLiteral("Mostra a versão e o commit do programa."));
    return o;
}

QString nomeNaLinha(const QString& nome)
{
    // One-letter names get one dash and longer names two: "h" becomes "-h", "help" becomes
    // "--help".
    return (nome.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nome;
}

QString rotulo(const QCommandLineOption& o)
{
    QStringList nomes;
    for (const QString& n : o.names()) nomes << nomeNaLinha(n);
    QString r = nomes.join(QStringLiteral(", "));
    // For example "-h, --help", or "-o, --saida <arq>" for an option whose value name is "arq".
    if (!o.valueName().isEmpty()) r += QStringLiteral(" <%1>").arg(o.valueName());
    return r;
}

// QGuiApplication's own options; those in the first list take a value (as the next argument or after "=").
const QStringList kQtComValor = {
    QStringLiteral("platform"),       QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),         QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),   QStringLiteral("session"),            QStringLiteral("display"),
    QStringLiteral("geometry"),       QStringLiteral("style"),              QStringLiteral("stylesheet"),
    QStringLiteral("qmljsdebugger")};
const QStringList kQtSemValor = {QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                 QStringLiteral("dograb"), QStringLiteral("sync")};

// ["-platform", "xcb", "-x", "a"] gives ["-x", "a"]; "--style=fusion" and "-sync" are dropped, but
// "-sync=1" is kept. "--" and everything after it pass through untouched.
QStringList semOpcoesQt(const QStringList& args)
{
    QStringList resto;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--")) {
            resto << args.mid(i);
            break;
        }
        QString nome = a;
        if (nome.startsWith(QLatin1String("--"))) nome.remove(0, 2);
        else if (nome.startsWith(QLatin1Char('-'))) nome.remove(0, 1);
        else {
            resto << a;
            continue;
        }
        const int igual = nome.indexOf(QLatin1Char('='));
        const QString base = igual < 0 ? nome : nome.left(igual);
        if (kQtSemValor.contains(base) && igual < 0) continue;
        if (kQtComValor.contains(base)) {
            if (igual >= 0) continue;
            // A value-taking Qt option as the last argument has nothing to consume, so it is kept
            // and reaches the parser.
            if (i + 1 < args.size()) {
                ++i;
                continue;
            }
        }
        resto << a;
    }
    return resto;
}

} // namespace

TLinhaComando::TLinhaComando(const QString& programa, const QString& descricao, const QString& versao)
    : m_programa(programa), m_descricao(descricao), m_versao(versao)
{
}

void TLinhaComando::Adicionar(const QCommandLineOption& opcao) { m_opcoes << opcao; }

void TLinhaComando::Posicionais(int minimo, int maximo, const QString& uso)
{
    m_minimo = minimo;
    m_maximo = maximo;
    m_usoPosicionais = uso;
}

QString TLinhaComando::Ajuda() const
{
    QList<QCommandLineOption> todas{opcaoAjuda()};
    if (!m_versao.isEmpty()) todas << opcaoVersao();
    todas << m_opcoes;
    int largura = 0;
    // The widest label sets one column width, and the negative width in arg left-justifies each
    // label so the descriptions line up.
    for (const auto& o : todas) largura = std::max(largura, int(rotulo(o).size()));
    QString t = QStringLiteral("Uso: %1 [opções]").arg(m_programa);
    if (!m_usoPosicionais.isEmpty()) t += QLatin1Char(' ') + m_usoPosicionais;
    t += QLatin1Char('\n');
    if (!m_descricao.isEmpty()) t += m_descricao + QLatin1Char('\n');
    t += QStringLiteral("\nOpções:\n");
    for (const auto& o : todas)
        t += QStringLiteral("  %1  %2\n").arg(rotulo(o), -largura).arg(o.description());
    return t;
}

TLinhaComando::TResultado TLinhaComando::Analisar(const QStringList& argumentos)
{
    // All results of an earlier call are cleared, so a second Analisar starts fresh.
    m_saida.clear();
    m_definidas.clear();
    m_valores.clear();
    m_posicionais.clear();
    QCommandLineParser p;
    // "-help" is read as the long option "help" rather than as the letters h, e, l and p.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.addOption(opcaoAjuda());
    if (!m_versao.isEmpty()) p.addOption(opcaoVersao());
    for (const auto& o : m_opcoes) p.addOption(o);
    const QStringList args = m_opcoesQt ? semOpcoesQt(argumentos) : argumentos;
    const auto erro = [this](const QString& texto) {
        m_saida = QStringLiteral("%1: %2 (%1 --help mostra o uso)").arg(m_programa, texto);
        return TResultado::Erro;
    };
    // parse treats the first element as the program name, so one is put in front of the real
    // arguments.
    if (!p.parse(QStringList{m_programa} + args)) {
        if (!p.unknownOptionNames().isEmpty())
            return erro(QStringLiteral("opção desconhecida: %1").arg(nomeNaLinha(p.unknownOptionNames().first())));
        // Qt's text names the option between quotes; the rest of it is replaced by our own wording.
        const QString texto = p.errorText();
        // The first quoted text in Qt's message is taken as the option name; with no quotes the
        // name is empty.
        const auto m = QRegularExpression(QStringLiteral("'([^']*)'")).match(texto);
        const QString nome = m.hasMatch() ? m.captured(1) : QString();
        if (texto.startsWith(QLatin1String("Missing value"))) return erro(QStringLiteral("falta o valor de %1").arg(nome));
        if (texto.startsWith(QLatin1String("Unexpected value")))
            return erro(QStringLiteral("%1 não aceita valor").arg(nome));
        return erro(texto);
    }
    // Help is tested before version, so with both given only the help is shown.
    if (p.isSet(opcaoAjuda())) {
        m_saida = Ajuda();
        return TResultado::Ajuda;
    }
    if (!m_versao.isEmpty() && p.isSet(opcaoVersao())) {
        m_saida = m_versao + QLatin1Char('\n');
        return TResultado::Versao;
    }
    m_posicionais = p.positionalArguments();
    if (m_posicionais.size() > m_maximo)
        return erro(QStringLiteral("argumento inesperado: %1").arg(m_posicionais.value(m_maximo)));
    if (m_posicionais.size() < m_minimo)
        return erro(QStringLiteral("faltam argumentos: %1").arg(m_usoPosicionais));
    for (const auto& o : m_opcoes) {
        if (!p.isSet(o)) continue;
        // Recorded under the first name, so the option is found whichever alias was typed.
        m_definidas << o.names().first();
        // Only options with a value name store a value; the rest are just marked as given.
        if (!o.valueName().isEmpty()) m_valores.append({o.names().first(), p.value(o)});
    }
    return TResultado::Seguir;
}

std::optional<int> TLinhaComando::Responder(const QStringList& argumentos)
{
    const TResultado r = Analisar(argumentos);
    if (r == TResultado::Seguir) return std::nullopt;
    const QByteArray texto = m_saida.toLocal8Bit();
    if (r == TResultado::Erro) {
        std::fprintf(stderr, "%s\n", texto.constData());
        // Errors go to stderr with exit code 2; help and version go to stdout with 0, and nullopt
        // tells the caller to go on running.
        return 2;
    }
    std::fputs(texto.constData(), stdout);
    std::fflush(stdout);
    return 0;
}

bool TLinhaComando::Definida(const QCommandLineOption& opcao) const
{
    return m_definidas.contains(opcao.names().first());
}

QString TLinhaComando::Valor(const QCommandLineOption& opcao) const
{
    for (const auto& [nome, valor] : m_valores)
        if (nome == opcao.names().first()) return valor;
    // When the option was not given, its first default value is returned, or an empty string if it
    // has none.
    return opcao.defaultValues().value(0);
}

QStringList TLinhaComando::Argumentos(int argc, char** argv)
{
    QStringList r;
    // argv[0] is skipped, so the list holds only the arguments, decoded with the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i) r << QString::fromLocal8Bit(argv[i]);
    return r;
}
