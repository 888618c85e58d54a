// quilar-db: creates Quilar databases (a file or a database on a Firebird server), loads the demo
// factory, sets up the stations' role and users, generates postings at scale and prints demo bar codes.
#include "dbrelatorios.h"
#include "dbtool.h"
#include "senhasuporte.h"
#include "system/tlinhacomando.h"
#include "versao.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <termios.h>
#include <unistd.h>

namespace {

// The program name that starts every error line, the general help and the version text printed by
// main.
const QString kPrograma = QStringLiteral("quilar-db");

// The default path comes from dbtool::SchemaPadrao when this global is constructed, before main
// runs; "criar" and "atualizar" both offer this same option.
const QCommandLineOption kSchema(QStringLiteral("schema"), QStringLiteral("Script do banco (padrão: o schema.sql instalado)."),
                                 QStringLiteral("ARQUIVO"), dbtool::SchemaPadrao());
// A flag without a value; "criar" passes whether it was given straight to dbtool::Criar as its
// rapido argument.
const QCommandLineOption kRapido(QStringLiteral("rapido"),
                                 QStringLiteral("Sem gravação forçada em disco: só para bancos de teste e de medição."));
const QCommandLineOption kScript(QStringLiteral("script"), QStringLiteral("Script da demonstração (padrão: o demo.sql instalado)."),
                                 QStringLiteral("ARQUIVO"), dbtool::DemoPadrao());
// Takes a value N; the "demo" command parses it with lerNumero and generates postings only when N
// is above zero and the demo load returned 0.
const QCommandLineOption kPostingsDemo(QStringLiteral("postings"),
                                       QStringLiteral("Acrescenta N postagens geradas depois da demonstração."),
                                       QStringLiteral("N"));

// Accepts only a whole text that is a non-negative integer: "12" gives 12, while "-3", "12x" and
// "" fail. n is overwritten even on failure, since toLongLong yields 0 when the text does not
// parse.
bool lerNumero(const QString& texto, long long& n)
{
    bool ok = false;
    n = texto.toLongLong(&ok);
    return ok && n >= 0;
}

// Prints one usage error line, such as "quilar-db postings: N deve ser um número: x (quilar-db
// postings --help mostra o uso)", and returns exit code 2, the same code main returns for an
// unknown command.
int argumentoInvalido(const QString& comando, const QString& texto)
{
    std::fprintf(stderr, "%s %s: %s (%s %s --help mostra o uso)\n", qPrintable(kPrograma), qPrintable(comando),
                 qPrintable(texto), qPrintable(kPrograma), qPrintable(comando));
    return 2;
}

// The new user's password: the first line of standard input, read without echo from a terminal.
QString lerSenha(const QString& usuario)
{
    // Echo is turned off only when standard input is a terminal; piped input gets no prompt and is
    // read as it comes. The saved settings in antes are restored right after the read.
    const bool terminal = isatty(STDIN_FILENO);
    termios antes{};
    if (terminal) {
        std::fprintf(stderr, "Senha do usuário %s: ", qPrintable(usuario));
        tcgetattr(STDIN_FILENO, &antes);
        termios sem = antes;
        sem.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &sem);
    }
    // fgets stops at 511 bytes, so a longer line is cut at that length.
    char buf[512] = {};
    const bool lida = std::fgets(buf, sizeof buf, stdin) != nullptr;
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
        std::fprintf(stderr, "\n");
    }
    // End of input before any line gives an empty string, which the "usuario" command rejects;
    // trailing newline and carriage return are removed, so "abc\r\n" yields "abc".
    QString s = lida ? QString::fromLocal8Bit(buf) : QString();
    while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r'))) s.chop(1);
    return s;
}

// One subcommand. The minimum and maximum count the positional arguments TLinhaComando accepts,
// the first line of descricao doubles as the summary in the general help, and executar runs after
// parsing succeeds.
struct TComando {
    QString nome;
    QString posicionais; // as the usage line shows them
    int minimo, maximo;
    QString descricao;
    QList<QCommandLineOption> opcoes;
    std::function<int(const TLinhaComando&)> executar;
};

// Appended to the help of every command that takes a database argument.
const QString kBanco = QStringLiteral(
    "BANCO é um arquivo (ARQUIVO.fdb, banco embutido) ou um banco num servidor Firebird\n"
    "(servidor:/caminho/banco.fdb ou servidor/porta:/caminho/banco.fdb). No servidor, o usuário\n"
    "administrador vem de ISC_USER (padrão SYSDBA) e a senha de ISC_PASSWORD.");

// The table of subcommands; main looks a command up by its exact name, and the general help lists
// them in this order.
QList<TComando> comandos()
{
    return {
        {QStringLiteral("criar"), QStringLiteral("BANCO"), 1, 1,
         QStringLiteral("Cria um banco vazio com as tabelas, procedimentos e índices do Quilar.\n") + kBanco,
         {kSchema, kRapido},
         [](const TLinhaComando& l) {
             // Index 0 relies on the minimum of one positional set for this command through
             // linha.Posicionais in main.
             return dbtool::Criar(l.ArgumentosPosicionais()[0], l.Valor(kSchema), l.Definida(kRapido));
         }},
        {QStringLiteral("demo"), QStringLiteral("BANCO"), 1, 1,
         QStringLiteral("Carrega a fábrica de demonstração num banco criado por \"criar\".\n") + kBanco,
         {kScript, kPostingsDemo},
         [](const TLinhaComando& l) {
             // n stays 0 when --postings is absent, so no postings follow; a bad value returns 2
             // before the database is opened.
             long long n = 0;
             if (l.Definida(kPostingsDemo) && !lerNumero(l.Valor(kPostingsDemo), n))
                 return argumentoInvalido(QStringLiteral("demo"),
                                          QStringLiteral("--postings espera um número: %1").arg(l.Valor(kPostingsDemo)));
             const QString banco = l.ArgumentosPosicionais()[0];
             const int rc = dbtool::Demo(banco, l.Valor(kScript));
             // The exit code is the one from Demo; Postings only adds rows after a load that
             // returned 0.
             if (rc == 0 && n > 0) dbtool::Postings(banco, n);
             return rc;
         }},
        {QStringLiteral("atualizar"), QStringLiteral("BANCO"), 1, 1,
         QStringLiteral("Cria num banco existente o que falta do esquema do Quilar (tabelas, geradores,\n"
                        "índices, procedimentos, visões e gatilhos), sem tocar no que já existe, e dá ao\n"
                        "papel das estações os objetos novos. Colunas que faltem em tabelas existentes\n"
                        "não são acrescentadas. Rode depois de atualizar o programa.\n") + kBanco,
         {kSchema},
         [](const TLinhaComando& l) {
             // Each created object is printed on its own line, and an empty list gets the "already
             // up to date" line. This command returns 0 on every normal path; a std::exception it
             // throws is caught in main.
             const QStringList criados = dbtool::Atualizar(l.ArgumentosPosicionais()[0], l.Valor(kSchema));
             for (const QString& c : criados) std::printf("criado: %s\n", qPrintable(c));
             if (criados.isEmpty()) std::printf("o banco já está atualizado\n");
             return 0;
         }},
        {QStringLiteral("totais"), QStringLiteral("BANCO"), 1, 1,
         QStringLiteral("Guarda no banco os totais que a primeira carga do dia de uma estação somaria\n"
                        "(os dias fechados por setor e o passado das programações pendentes), para que\n"
                        "as estações partam sem somá-los. \"demo\", \"postings\" e \"atualizar\" já o fazem;\n"
                        "rodado logo depois da meia-noite, poupa a soma à primeira estação do dia.\n") + kBanco,
         {},
         [](const TLinhaComando& l) {
             // GuardarTotais reports its own failure on stderr, so only exit code 1 is added here.
             return dbtool::GuardarTotais(l.ArgumentosPosicionais()[0]) ? 0 : 1;
         }},
        {QStringLiteral("postings"), QStringLiteral("BANCO N"), 2, 2,
         QStringLiteral("Acrescenta N postagens geradas (até 10 milhões), para medições.\n") + kBanco,
         {},
         [](const TLinhaComando& l) {
             long long n = 0;
             // N is the second positional argument; text that is not a non-negative integer stops
             // the command with exit code 2.
             if (!lerNumero(l.ArgumentosPosicionais()[1], n))
                 return argumentoInvalido(QStringLiteral("postings"),
                                          QStringLiteral("N deve ser um número: %1").arg(l.ArgumentosPosicionais()[1]));
             // The command returns 0 whatever row count Postings reports.
             dbtool::Postings(l.ArgumentosPosicionais()[0], n);
             return 0;
         }},
        {QStringLiteral("codigos"), QStringLiteral("BANCO"), 1, 1,
         QStringLiteral("Mostra códigos de barras de fichas da demonstração.\n") + kBanco,
         {},
         [](const TLinhaComando& l) {
             // Printed as UTF-8, while most other messages here go through qPrintable, which uses
             // the local 8-bit encoding.
             for (const QString& c : dbtool::Codigos(l.ArgumentosPosicionais()[0]))
                 std::printf("%s\n", c.toUtf8().constData());
             return 0;
         }},
        {QStringLiteral("papel"), QStringLiteral("BANCO"), 1, 1,
         QStringLiteral("Cria ou atualiza o papel %1 das estações.\n"
                        "O papel lê e grava as tabelas do Quilar, executa seus procedimentos e usa seus\n"
                        "geradores; não altera a estrutura do banco nem administra usuários.\n"
                        "Rode de novo depois de atualizar o banco com tabelas novas.\n")
                 .arg(dbtool::PapelEstacao()) + kBanco,
         {},
         [](const TLinhaComando& l) {
             dbtool::Papel(l.ArgumentosPosicionais()[0]);
             return 0;
         }},
        {QStringLiteral("usuario"), QStringLiteral("BANCO NOME"), 2, 2,
         QStringLiteral("Cria o usuário NOME das estações, com o papel %1.\n"
                        "Troca a senha de um usuário que já existe e cria o papel quando falta. Num servidor a senha é lida da entrada padrão\n"
                        "(uma linha; sem eco num terminal). Num arquivo só o papel é dado ao nome.\n"
                        "Nas estações: [Banco] USUARIO=NOME no Parametros.ini e a senha em senhas.ini.\n")
                 .arg(dbtool::PapelEstacao()) + kBanco,
         {},
         [](const TLinhaComando& l) {
             const QString nome = l.ArgumentosPosicionais()[1];
             // The name is checked before anything is read, so an invalid name never prompts for a
             // password.
             if (!dbtool::NomeUsuarioValido(nome))
                 return argumentoInvalido(QStringLiteral("usuario"),
                                          QStringLiteral("nome de usuário inválido (letras, dígitos e _, até 31): %1").arg(nome));
             const QString banco = l.ArgumentosPosicionais()[0];
             // A file has no login: its user needs the grant only.
             const QString senha = dbtool::NoServidor(banco) ? lerSenha(nome) : QString();
             // An empty line, or end of input, on a server is a usage error with exit code 2.
             if (dbtool::NoServidor(banco) && senha.isEmpty())
                 return argumentoInvalido(QStringLiteral("usuario"), QStringLiteral("senha vazia na entrada padrão"));
             dbtool::Usuario(banco, nome, senha);
             return 0;
         }},
        {QStringLiteral("senha-suporte"), QStringLiteral("ARQUIVO"), 1, 1,
         QStringLiteral("Grava em ARQUIVO o hash (PBKDF2 com sal) da senha do usuário de suporte.\n"
                        "ARQUIVO é o suporte.ini ao lado do Parametros.ini da estação. A senha é lida da\n"
                        "entrada padrão (digitada duas vezes, sem eco, num terminal).\n"),
         {},
         [](const TLinhaComando& l) { return dbtool::SenhaSuporte(l.ArgumentosPosicionais()[0]); }},
        {QStringLiteral("etiquetas"), QStringLiteral("BANCO ARQUIVO.pdf"), 2, 2,
         QStringLiteral("Grava em ARQUIVO.pdf os códigos de \"codigos\" como códigos de barras (Code 128)\n"
                        "com suas legendas, para imprimir e ler com um leitor de verdade na estação.\n") + kBanco,
         {},
         [](const TLinhaComando& l) {
             // FolhaCodigos returns how many codes it drew; that count is printed with the PDF
             // path, and the exit code is 0.
             const int n = dbtool::FolhaCodigos(l.ArgumentosPosicionais()[0], l.ArgumentosPosicionais()[1]);
             std::printf("%d códigos em %s\n", n, qPrintable(l.ArgumentosPosicionais()[1]));
             return 0;
         }},
    };
}

// Builds the general help: each command's usage line with only the first line of its description
// (section up to the first newline), then the global options and the database text.
QString ajudaGeral(const QList<TComando>& lista)
{
    QString t = QStringLiteral("Uso: %1 COMANDO [opções] BANCO ...\n"
                               "Cria e prepara bancos do Quilar.\n\nComandos:\n").arg(kPrograma);
    for (const TComando& c : lista)
        t += QStringLiteral("  %1 %2\n      %3\n").arg(c.nome, c.posicionais, c.descricao.section(QLatin1Char('\n'), 0, 0));
    t += QStringLiteral("\n%1 COMANDO --help mostra as opções de um comando.\n"
                        "  -h, --help     Mostra esta ajuda.\n"
                        "  -v, --version  Mostra a versão e o commit do programa.\n\n")
             .arg(kPrograma);
    return t + kBanco + QLatin1Char('\n');
}

} // namespace

// --help and --version are recognised only as the first argument; otherwise that argument must
// name a command, and the rest is parsed against that command's own positionals and options.
int main(int argc, char** argv)
{
    QStringList args = TLinhaComando::Argumentos(argc, argv);
    const QList<TComando> lista = comandos();
    // value(0) gives an empty string when there are no arguments, which leads to the "falta o
    // comando" message.
    const QString primeiro = args.value(0);
    if (primeiro == QLatin1String("--help") || primeiro == QLatin1String("-h")) {
        std::fputs(ajudaGeral(lista).toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (primeiro == QLatin1String("--version") || primeiro == QLatin1String("-v")) {
        std::printf("%s\n", qPrintable(versao::Texto(kPrograma)));
        return 0;
    }
    // An exact, case-sensitive match on the command name.
    const auto comando = std::find_if(lista.begin(), lista.end(), [&](const TComando& c) { return c.nome == primeiro; });
    if (comando == lista.end()) {
        std::fprintf(stderr, "%s: %s (%s --help mostra os comandos)\n", qPrintable(kPrograma),
                     primeiro.isEmpty() ? "falta o comando" : qPrintable(QStringLiteral("comando desconhecido: ") + primeiro),
                     qPrintable(kPrograma));
        return 2;
    }
    // The command name is dropped so that TLinhaComando sees only that command's options and
    // positionals.
    args.removeFirst();
    TLinhaComando linha(kPrograma + QLatin1Char(' ') + comando->nome, comando->descricao);
    // The positional usage text doubles as the label TLinhaComando shows for the arguments.
    linha.Posicionais(comando->minimo, comando->maximo, comando->posicionais);
    for (const auto& o : comando->opcoes) linha.Adicionar(o);
    // When Responder yields a value, main exits with it before any application object or database
    // work.
    if (const auto saida = linha.Responder(args)) return *saida;

    // The code sheet is drawn by the report engine, which needs fonts and a screen (a hidden one).
    std::unique_ptr<QCoreApplication> app;
    // Declared after app, so the temporary runtime directory is removed before the application
    // object is destroyed.
    std::unique_ptr<QTemporaryDir> execucao;
    if (comando->nome == QLatin1String("etiquetas")) {
        // The offscreen platform is set only when the caller chose none, so an explicit
        // QT_QPA_PLATFORM wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without a session (a service, ssh) Qt would warn on stderr, and an error is one line there.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            execucao = std::make_unique<QTemporaryDir>();
            // If the temporary directory cannot be created, XDG_RUNTIME_DIR stays unset.
            if (execucao->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(execucao->path()));
        }
        // Only "etiquetas" gets a QApplication; every other command runs on a QCoreApplication and
        // needs no display.
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Runs after the application object exists and before any command touches the database.
    dbtool::PrepararAmbiente();
    try {
        // A std::exception from a command becomes one line naming the program and the command,
        // with exit code 1; other exception types are not caught here.
        return comando->executar(linha);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s %s: %s\n", qPrintable(kPrograma), qPrintable(comando->nome), e.what());
        return 1;
    }
}
