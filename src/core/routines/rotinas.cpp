/*
 * Free helpers shared across the program: text clean-up built on a local trim that treats every
 * code up to 32 as blank, list splitting and quoting for SQL, Latin-1 digests, file versions read
 * from an embedded marker, wrappers over Mensagens(), and the change-log procedure call. The text
 * routines return new strings; only the two splitters write into the caller's list, and they
 * append to it. Both version routines go through VersaoDoArquivo, which throws EQuilarError when
 * the file cannot be read or no version is found. GravarLogAlteracao runs SqlGravaLog() on
 * Sistema().Conexao.
 */
#include "routines/rotinas.h"

#include "routines/tdmlog.h"
#include "sql/equilarerror.h"
#include "sql/tsqlquery.h"
#include "sql/valorcampo.h"
#include "system/imensagens.h"
#include "system/tsistema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cctype>

#ifdef QUILAR_VERSAO
// Read back by VersaoArquivo: Linux executables carry no version resource.
extern "C" [[gnu::used]] const char quilar_marca_versao[] = "@(#)QUILAR_VERSAO=" QUILAR_VERSAO;
#endif

namespace {

// Trim as the original toolkit does it: every character up to the blank counts as blank.
QString Aparar(const QString& s)
{
    // Works inward from both ends, so " \tab\n" gives "ab" and a string made only of blanks gives
    // an empty result.
    int i = 0, f = s.size();
    while (i < f && s[i].unicode() <= 32) ++i;
    while (f > i && s[f - 1].unicode() <= 32) --f;
    return s.mid(i, f - i);
}


// Replaces every occurrence; an empty `para` deletes the matched text, as RemoverAcentosTexto does
// with the acute accent.
QString Substituir(QString s, const char16_t* de, const char16_t* para)
{
    return s.replace(QString::fromUtf16(de), QString::fromUtf16(para));
}

} // namespace

// --- text -----------------------------------------------------------------------------------

QString SemEspacosDuplos(const QString& texto)
{
    // Trims first, then drops each space that would follow another, so "  a   b " gives "a b";
    // tabs inside the text are kept.
    const QString t = Aparar(texto);
    QString r;
    r.reserve(t.size());
    for (QChar c : t)
        if (!(c == QLatin1Char(' ') && r.endsWith(QLatin1Char(' ')))) r.append(c);
    return r;
}

QString RemoverAcentos(const QString& texto)
{
    static const struct { char16_t de; char para; } tabela[] = {
        {u'á', 'a'}, {u'â', 'a'}, {u'ã', 'a'}, {u'à', 'a'}, {u'Á', 'A'}, {u'Â', 'A'}, {u'Ã', 'A'}, {u'À', 'A'},
        {u'é', 'e'}, {u'ê', 'e'}, {u'É', 'E'}, {u'Ê', 'E'}, {u'í', 'i'}, {u'Í', 'I'},
        {u'ó', 'o'}, {u'õ', 'o'}, {u'ô', 'o'}, {u'Ó', 'O'}, {u'Õ', 'O'}, {u'Ô', 'O'},
        {u'ú', 'u'}, {u'ü', 'u'}, {u'Ú', 'U'}, {u'Ü', 'U'}, {u'ç', 'c'}, {u'Ç', 'C'},
    };
    // Each character is looked up in the table and replaced by its unaccented ASCII letter;
    // characters missing from the table, such as "ñ", stay as they are.
    QString r = texto;
    for (QChar& c : r)
        for (const auto& t : tabela)
            if (c.unicode() == t.de) {
                c = QLatin1Char(t.para);
                break;
            }
    return r;
}

QString RemoverAcentosTexto(const QString& texto)
{
    // RemoverAcentos handles the letters; the remaining signs become ASCII text, so "nº" becomes
    // "no" and "§ 2" becomes "Par. 2".
    QString r = RemoverAcentos(texto);
    r = Substituir(r, u"°", u"o");
    r = Substituir(r, u"º", u"o");
    r = Substituir(r, u"ª", u"a");
    r = Substituir(r, u"§", u"Par.");
    r = Substituir(r, u"´", u"");
    return r;
}

QString LimparTexto(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        // A carriage return becomes a space and every other control code below 32 is dropped, so a
        // CR LF pair counts as one space.
        if (c == QLatin1Char('\r')) c = QLatin1Char(' ');
        else if (c.unicode() < 32) continue;
        // Leading spaces and repeated spaces are skipped, so " a\r\n  b" gives "a b"; one trailing
        // space is kept.
        if (c == QLatin1Char(' ') && (r.isEmpty() || r.endsWith(QLatin1Char(' ')))) continue;
        r.append(c);
    }
    r = RemoverAcentos(RemoverAcentosTexto(r));
    // This runs after spaces are collapsed, so each character still above 126 becomes its own
    // space and those spaces are not merged.
    for (QChar& c : r)
        if (c.unicode() > 126) c = QLatin1Char(' ');
    return r;
}

QString ZerosEsquerda(const QString& texto, int tamanho)
{
    // The text is never cut: ("42", 5) gives "00042" and ("123456", 5) stays "123456".
    return texto.size() >= tamanho ? texto : QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

QString Truncar(const QString& texto, int n) { return n <= 0 ? QString() : texto.left(n); }

QString Aspas(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }

void SepararTexto(const QString& texto, const QString& separador, QStringList& lista)
{
    // Without a separator, the whole trimmed text becomes at most one entry.
    if (separador.isEmpty()) {
        const QString t = Aparar(texto);
        if (!t.isEmpty()) lista.append(t);
        return;
    }
    int de = 0;
    while (de < texto.size()) {
        const int p = texto.indexOf(separador, de);
        const int ate = p < 0 ? texto.size() : p; // the separator itself is dropped
        const QString parte = Aparar(texto.mid(de, ate - de));
        // Blank pieces are not added, so "a; ;b;" split on ";" gives "a" and "b".
        if (!parte.isEmpty()) lista.append(parte);
        // When no separator remains, the scan jumps to the end, so a trailing separator adds no
        // empty piece.
        de = p < 0 ? texto.size() : p + separador.size();
    }
}

void DividirTexto(QChar separador, const QString& texto, QStringList& lista)
{
    // Same scan as the toolkit's string extraction: CR and LF also separate, leading line breaks
    // are skipped, and a piece opened by ' or " runs to the matching quote (quotes kept).
    const auto ehSeparador = [&](QChar c) {
        return c == separador || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\'')
            || c == QLatin1Char('"');
    };
    const auto ehAspas = [](QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); };
    // Trace for "a,'b,c',d" with ',': "a" ends at the first comma; the next piece starts at a
    // quote, which opens quoting, so the inner comma is passed over until the closing quote,
    // giving "'b,c'"; "d" then runs to the end.
    const int n = texto.size();
    int i = 0;
    QChar aspas;
    bool fim = n == 0;
    while (!fim) {
        while (i < n && (texto[i] == QLatin1Char('\r') || texto[i] == QLatin1Char('\n'))) ++i;
        const int inicio = i;
        for (;;) {
            // A quote met outside quoting opens it and the scan stays in the same piece, so a
            // quote in mid-piece does not split; an unclosed quote runs the piece to the end of
            // the text.
            const bool dentro = !aspas.isNull();
            while (i < n && (dentro ? !ehAspas(texto[i]) : !ehSeparador(texto[i]))) ++i;
            if (i < n && ehAspas(texto[i])) {
                if (!aspas.isNull() && aspas == texto[i]) aspas = QChar();
                else if (aspas.isNull()) aspas = texto[i];
                ++i;
            } else {
                break;
            }
        }
        fim = i >= n;
        // Consecutive separators leave an empty span, and an empty span is not added.
        if (i > inicio) lista.append(texto.mid(inicio, i - inicio));
        ++i;
    }
}

QChar FiltroNumerico(QChar tecla, bool aceitaVirgula)
{
    // Character 8 (backspace) passes so the edit can still erase. Every other key, including '.'
    // and '-', is swallowed, except a comma when commas are accepted.
    if (tecla == QChar(8) || (tecla >= QLatin1Char('0') && tecla <= QLatin1Char('9'))) return tecla;
    if (aceitaVirgula && tecla == QLatin1Char(',')) return tecla;
    return QChar();
}

QString ListaSQL(const QString& texto)
{
    QString t = Aparar(texto);
    // A blank input is returned exactly as given, without trimming.
    if (t.isEmpty()) return texto;
    // Only one leading comma is removed, so ",a, b" gives "'a','b'".
    if (t.startsWith(QLatin1Char(','))) t.remove(0, 1);
    QStringList itens;
    // split keeps empty entries, so "a,,b" gives "'a','','b'".
    for (const QString& parte : t.split(QLatin1Char(','))) {
        QString v = Aparar(parte);
        // The list travels as SQL text: an apostrophe inside a value is doubled.
        v.replace(QLatin1Char('\''), QLatin1String("''"));
        itens.append(QLatin1Char('\'') + v + QLatin1Char('\''));
    }
    return itens.join(QLatin1Char(','));
}

QString MD5Hex(const QString& texto)
{
    // Characters outside Latin-1 become '?' before hashing; the result is 32 lowercase hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(texto.toLatin1(), QCryptographicHash::Md5).toHex());
}

QString Base64(const QString& texto) { return QString::fromLatin1(texto.toLatin1().toBase64()); }

// --- numbers, dates and versions ------------------------------------------------------------

QDateTime TimeStampComHora(const QDate& data, int hora, int minuto, int segundo)
{
    return QDateTime(data, QTime(hora, minuto, segundo, 0));
}

namespace {

// Parses "a[.b[.c[.d]]]" into four numbers; false when it does not start with a digit.
bool LerVersao(const QByteArray& texto, int partes[4])
{
    int i = 0, k = 0;
    for (int j = 0; j < 4; ++j) partes[j] = 0;
    // Traces: "2.10.3" gives {2, 10, 3, 0}; "1.2x" stops at 'x' with {1, 2, 0, 0}; "1..2" stops at
    // the first dot, because a dot counts only when a digit follows it, giving {1, 0, 0, 0}.
    if (texto.isEmpty() || !std::isdigit(static_cast<unsigned char>(texto[0]))) return false;
    while (i < texto.size() && k < 4) {
        const char c = texto[i];
        if (c >= '0' && c <= '9') {
            partes[k] = partes[k] * 10 + (c - '0');
        } else if (c == '.' && i + 1 < texto.size() && std::isdigit(static_cast<unsigned char>(texto[i + 1]))) {
            ++k;
        } else {
            break;
        }
        ++i;
    }
    return true;
}

void VersaoDoArquivo(const QString& arquivo, int partes[4])
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw EQuilarError(f.errorString());
    const QByteArray dados = f.readAll();
    // Built at run time so that this code's own text is not taken for a marker.
    const QByteArray marca = QByteArray("@(#)QUILAR") + "_VERSAO=";
    // The whole file is loaded and each occurrence of the marker is tried in order. The first one
    // followed by a readable version wins, and at most 32 bytes after it are read.
    for (int p = dados.indexOf(marca); p >= 0; p = dados.indexOf(marca, p + 1))
        if (LerVersao(dados.mid(p + marca.size(), 32), partes)) return;

    // This fallback applies only to the running program itself, matched by canonical path, and
    // uses the version set on QCoreApplication.
    const QString programa = QCoreApplication::applicationFilePath();
    if (!programa.isEmpty() && QFileInfo(arquivo).canonicalFilePath() == QFileInfo(programa).canonicalFilePath()
        && LerVersao(QCoreApplication::applicationVersion().toLatin1(), partes))
        return;
    throw EQuilarError(QStringLiteral("O arquivo %1 não contém informação de versão.").arg(arquivo));
}

} // namespace

QString VersaoArquivo(const QString& arquivo, bool completa)
{
    int v[4];
    VersaoDoArquivo(arquivo, v);
    if (completa) return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
    return QStringLiteral("%1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]);
}

int ReleaseArquivo(const QString& arquivo)
{
    int v[4];
    VersaoDoArquivo(arquivo, v);
    return v[2];
}

// --- message boxes ----------------------------------------------------------------------------

void Alerta(const QString& msg) { Mensagens().Mostrar(QStringLiteral("Alerta"), msg, TIconeMensagem::Aviso); }

void Erro(const QString& msg) { Mensagens().Mostrar(QStringLiteral("Erro"), msg, TIconeMensagem::Erro); }

void Informacao(const QString& msg)
{
    Mensagens().Mostrar(QStringLiteral("Informação"), msg, TIconeMensagem::Informacao);
}

bool Confirmacao(const QString& msg, bool padraoNao)
{
    return Mensagens().Perguntar(QStringLiteral("Confirmação"), msg, padraoNao);
}

QString MensagemOpcaoInvalida() { return QStringLiteral("Opção inválida!"); }

void OpcaoInvalida(bool botaoDireito)
{
    if (botaoDireito) Erro(MensagemOpcaoInvalida());
}

// --- change log -------------------------------------------------------------------------------

void GravarLogAlteracao(const QString& chave, const QString& tabela, const QString& campo,
                        const QString& valorAnterior, const QString& valorNovo)
{
    TSistema& sis = Sistema();
    TSQLQuery stp(sis.Conexao.get(), QStringLiteral("stpGravaLog"));
    stp.SetSQL(SqlGravaLog());
    // The cuts match TdmLog::GravarLog, except that the user is not cut here. The time comes from
    // Sistema().DataHoraServidor() rather than from a fresh select.
    stp.SetParam(QStringLiteral("CHAVE"), valorcampo::TextoGravado(Truncar(chave, 30)));
    stp.SetParam(QStringLiteral("ARQ"), valorcampo::TextoGravado(tabela));
    stp.SetParam(QStringLiteral("CAMPO"), valorcampo::TextoGravado(campo));
    stp.SetParam(QStringLiteral("USUARIO"), valorcampo::TextoGravado(sis.Usuario));
    stp.SetParam(QStringLiteral("DATA"), sis.DataHoraServidor());
    stp.SetParam(QStringLiteral("VRANT"), valorcampo::TextoGravado(Truncar(valorAnterior, 100)));
    stp.SetParam(QStringLiteral("VRATU"), valorcampo::TextoGravado(Truncar(valorNovo, 100)));
    stp.ExecSQL();
}
