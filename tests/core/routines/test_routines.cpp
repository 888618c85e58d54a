// Shared text, number, date, version and message routines (no database).
#include "tmensagensgravadas.h"
#include "routines/rotinas.h"
#include "routines/tdata.h"
#include "sql/equilarerror.h"
#include "system/imensagens.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Every QString in the tables goes through this UTF-8 conversion, so the accented literals compare
// as the same characters the routines receive.
QString U(const char* s) { return QString::fromUtf8(s); }

// Lets the expected lists in the case tables be written inline as plain literals, each converted
// through U.
QStringList Lista(std::initializer_list<const char*> itens)
{
    QStringList r;
    for (const char* s : itens) r << U(s);
    return r;
}
} // namespace

TEST(Rotinas, SemEspacosDuplos)
{
    // Leading and trailing tabs, CR and LF are stripped as whitespace, but inside the text only
    // runs of blanks shrink to one: in "a\t  b" the tab stays and only the two blanks after it
    // become one.
    const struct { const char *in, *out; } casos[] = {
        {"  a   b  c  ", "a b c"},
        {"a b", "a b"},
        {"\t x  y\r\n", "x y"},
        {"a\t  b", "a\t b"}, // only blanks are collapsed
        {"", ""},
        {"     ", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(SemEspacosDuplos(U(c.in)), U(c.out)) << c.in;
}

TEST(Rotinas, RemoverAcentos)
{
    // Each acute, circumflex, tilde, grave and diaeresis vowel in this list and the cedilla map to
    // the bare ASCII letter, keeping the case.
    EXPECT_EQ(RemoverAcentos(U("áâãàÁÂÃÀéêÉÊíÍóõôÓÕÔúüÚÜçÇ")), U("aaaaAAAAeeEEiIoooOOOuuUUcC"));
    // Only the listed letters are replaced.
    EXPECT_EQ(RemoverAcentos(U("èìòùñ ºª§´")), U("èìòùñ ºª§´"));
    EXPECT_EQ(RemoverAcentos(U("Ação Pé")), U("Acao Pe"));
}

TEST(Rotinas, RemoverAcentosTexto)
{
    // Beyond the accents, this variant also rewrites the ordinal marks as "o"/"a", "§" as "Par.",
    // the degree sign as "o", and drops the acute accent, so "Nº 5ª" becomes "No 5a".
    EXPECT_EQ(RemoverAcentosTexto(U("Nº 5ª §2 d´agua 30° Ação")), U("No 5a Par.2 dagua 30o Acao"));
}

TEST(Rotinas, LimparTexto)
{
    const struct { const char *in, *out; } casos[] = {
        {"  Linha1\r\nLinha2", "Linha1 Linha2"},  // CR becomes a blank, LF dropped, leading blanks dropped
        {"a \r\nb", "a b"},                       // CR after a blank is dropped
        {"\r\rx", "x"},                           // a CR at the start is a leading blank
        {"a\tb\x01" "c", "abc"},                  // other control characters dropped
        {"a    b ", "a b "},                      // runs of blanks collapse; a trailing one stays
        {"Ação Nº§", "Acao NoPar."},
        {"Ação  ñ", "Acao  "},                    // ñ becomes a blank after the blank runs were collapsed
        {"€uro", " uro"},
    };
    // The cases show the order of steps: control characters and blank runs are handled first, then
    // characters left unmapped (such as "€") become blanks that are no longer collapsed.
    for (const auto& c : casos) EXPECT_EQ(LimparTexto(U(c.in)), U(c.out)) << c.in;
}

TEST(Rotinas, ZerosEsquerdaETruncar)
{
    // Padding only ever adds zeros: text already at or over the width is returned whole, never
    // cut, so "1234567" stays seven characters.
    EXPECT_EQ(ZerosEsquerda(U("42"), 6), U("000042"));
    EXPECT_EQ(ZerosEsquerda(U("1234567"), 6), U("1234567"));
    EXPECT_EQ(ZerosEsquerda(U("123456"), 6), U("123456"));
    EXPECT_EQ(ZerosEsquerda(U(""), 3), U("000"));
    // Truncar keeps at most n characters; a zero or negative length gives the empty text.
    EXPECT_EQ(Truncar(U("abcdef"), 3), U("abc"));
    EXPECT_EQ(Truncar(U("ab"), 5), U("ab"));
    EXPECT_EQ(Truncar(U("abc"), 0), U(""));
    EXPECT_EQ(Truncar(U("abc"), -1), U(""));
}

TEST(Rotinas, SepararTexto)
{
    // The separator may be several characters long; each piece is trimmed and empty or blank
    // pieces are dropped, so " ; ;" yields nothing.
    const struct { const char *texto, *sep; QStringList esperado; } casos[] = {
        {"A; B;;C", ";", Lista({"A", "B", "C"})},
        {"x || y||||z||", "||", Lista({"x", "y", "z"})},
        {" ; ;", ";", {}},
        {"sem separador ", ";", Lista({"sem separador"})},
    };
    for (const auto& c : casos) {
        QStringList l;
        SepararTexto(U(c.texto), U(c.sep), l);
        EXPECT_EQ(l, c.esperado) << c.texto;
    }
    // The pieces are appended to whatever the list already holds; the caller must clear it first
    // if it wants only the new ones.
    QStringList l{U("antes")};
    SepararTexto(U("a;b"), U(";"), l);
    EXPECT_EQ(l, Lista({"antes", "a", "b"}));
}

TEST(Rotinas, DividirTexto)
{
    // Unlike SepararTexto, pieces are not trimmed; a quoted span (single or double quotes)
    // protects the separator inside it and the quotes stay in the piece; CR and LF also split the
    // text.
    const struct { char sep; const char* texto; QStringList esperado; } casos[] = {
        {',', "a,,b", Lista({"a", "b"})},
        {',', "a,'b,c',d", Lista({"a", "'b,c'", "d"})},
        {';', "x;\"p;q\"r;s", Lista({"x", "\"p;q\"r", "s"})},
        {',', "a\r\nb,c", Lista({"a", "b", "c"})},
        {',', " a, b", Lista({" a", " b"})},
        {',', ",,", {}},
        {',', "", {}},
    };
    for (const auto& c : casos) {
        QStringList l;
        DividirTexto(QLatin1Char(c.sep), U(c.texto), l);
        EXPECT_EQ(l, c.esperado) << c.texto;
    }
}

TEST(Rotinas, FiltroNumerico)
{
    // Digits and backspace always pass, whatever the second argument; a refused key comes back as
    // the null QChar.
    for (char k : {'0', '5', '9', '\b'}) {
        EXPECT_EQ(FiltroNumerico(QLatin1Char(k), false), QLatin1Char(k));
        EXPECT_EQ(FiltroNumerico(QLatin1Char(k), true), QLatin1Char(k));
    }
    for (char k : {'a', '.', '-', ' ', '\r'}) EXPECT_EQ(FiltroNumerico(QLatin1Char(k), true), QChar()) << k;
    // The comma is accepted only when the second argument is true, giving a decimal separator for
    // number fields.
    EXPECT_EQ(FiltroNumerico(QLatin1Char(','), false), QChar());
    EXPECT_EQ(FiltroNumerico(QLatin1Char(','), true), QLatin1Char(','));
    EXPECT_EQ(FiltroNumerico(QChar(0x0662), false), QChar()); // a digit of another script
}

TEST(Rotinas, ListaSQL)
{
    // Items are trimmed and each one quoted; the empty item before a leading comma is dropped,
    // while an empty item between two commas is kept as ''.
    const struct { const char *in, *out; } casos[] = {
        {",01, 02", "'01','02'"},
        {"01,02", "'01','02'"},
        {" 7 ", "'7'"},
        {"A,,B", "'A','','B'"},
        {"   ", "   "},          // blank text returned unchanged
        {"", ""},
        {"O'Neil,X", "'O''Neil','X'"}, // an apostrophe cannot end the quoted value
    };
    for (const auto& c : casos) EXPECT_EQ(ListaSQL(U(c.in)), U(c.out)) << c.in;
}

TEST(Rotinas, MD5HexEBase64)
{
    EXPECT_EQ(MD5Hex(U("")), U("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(MD5Hex(U("abc")), U("900150983cd24fb0d6963f7d28e17f72"));
    // The first two are the standard digests of the empty string and "abc".
    EXPECT_EQ(MD5Hex(U("ação")), U("ae4a7803202641a834921dad2d15bb2c")); // single-byte characters
    EXPECT_EQ(Base64(U("usuário:senha")), U("dXN14XJpbzpzZW5oYQ=="));
    // Two bytes are 16 bits, which fill three Base64 characters, so one "=" pads the output to
    // four.
    EXPECT_EQ(Base64(U("ab")), U("YWI="));
    EXPECT_EQ(Base64(U("")), U(""));
}

TEST(Rotinas, TimeStampComHora)
{
    // Milliseconds are always zero; 29 February checks that a leap day is accepted.
    const QDateTime t = TimeStampComHora(QDate(2024, 2, 29), 13, 5, 7);
    EXPECT_EQ(t, QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 0)));
    EXPECT_EQ(TimeStampComHora(QDate(2024, 1, 1), 0, 0, 0), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
}

TEST(Rotinas, TData)
{
    // FimMes is the last millisecond of the month, 23:59:59.999.
    TData d(QDate(2024, 3, 31));
    EXPECT_EQ(d.InicioMes(), QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0, 0)));
    EXPECT_EQ(d.FimMes(), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59, 999)));
    // Going back from 31 March lands on 29 February 2024, clamped to the shorter month; the 14
    // months after that keep day 29 and do not return to 31.
    d.VoltarMeses(1);
    EXPECT_EQ(d.Data(), QDate(2024, 2, 29));
    EXPECT_EQ(d.FimMes(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
    d.VoltarMeses(14);
    EXPECT_EQ(d.Data(), QDate(2022, 12, 29));
    EXPECT_EQ(d.InicioMes(), QDateTime(QDate(2022, 12, 1), QTime(0, 0)));
    d.VoltarMeses(0);
    EXPECT_EQ(d.Data(), QDate(2022, 12, 29));
}

TEST(Rotinas, VersaoArquivoLeMarcaDoArquivo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto escrever = [&](const QString& nome, const QByteArray& dados) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
        return f.fileName();
    };
    // The marker is assembled here so that this test's binary does not carry a second one.
    const QByteArray marca = QByteArray("@(#)QUILAR") + "_VERSAO=";
    // The first marker is followed straight away by a NUL, so the expected result shows that an
    // empty occurrence is passed over and the version is read from the second one, up to its NUL.
    const QString completo = escrever(QStringLiteral("a.bin"),
                                      QByteArray("\x7f" "ELF lixo", 8) + marca + QByteArray("\0", 1) + "xx" + marca
                                          + "3.14.15.9" + QByteArray("\0resto", 6));
    // By default only three parts are returned; passing true keeps the fourth, and ReleaseArquivo
    // is the third part as a number.
    EXPECT_EQ(VersaoArquivo(completo), U("3.14.15"));
    EXPECT_EQ(VersaoArquivo(completo, true), U("3.14.15.9"));
    EXPECT_EQ(ReleaseArquivo(completo), 15);

    const QString curto = escrever(QStringLiteral("b.bin"), marca + "2.5");
    EXPECT_EQ(VersaoArquivo(curto), U("2.5.0"));
    EXPECT_EQ(VersaoArquivo(curto, true), U("2.5.0.0"));
    EXPECT_EQ(ReleaseArquivo(curto), 0);

    const QString semMarca = escrever(QStringLiteral("c.bin"), "nada aqui");
    // A file with no marker and a file that does not exist both raise EQuilarError rather than
    // returning an empty version.
    EXPECT_THROW(VersaoArquivo(semMarca), EQuilarError);
    EXPECT_THROW(ReleaseArquivo(semMarca), EQuilarError);
    EXPECT_THROW(VersaoArquivo(dir.filePath(QStringLiteral("nao-existe"))), EQuilarError);
}

TEST(Rotinas, VersaoArquivoDoProprioPrograma)
{
    // Every program built on the core carries the project version.
    QString esperado = QStringLiteral(QUILAR_VERSAO);
    while (esperado.count(QLatin1Char('.')) < 2) esperado += QStringLiteral(".0");
    EXPECT_EQ(VersaoArquivo(QCoreApplication::applicationFilePath()), esperado);
}

TEST(Rotinas, Mensagens)
{
    TMensagensGravadas m;
    DefinirMensagens(&m);
    Alerta(U("a"));
    Erro(U("e"));
    Informacao(U("i"));
    // The recorder hands out these answers to successive Confirmacao calls in order: c1 gets
    // false, c2 gets true.
    m.respostas = {false, true};
    const bool r1 = Confirmacao(U("c1"));
    const bool r2 = Confirmacao(U("c2"), true);
    // Only one of these two calls adds a message, the sixth expected item.
    OpcaoInvalida(false);
    OpcaoInvalida(true);
    // The recorder is removed before any ASSERT, so an early return cannot leave a pointer to this
    // local object installed.
    DefinirMensagens(nullptr);

    EXPECT_FALSE(r1);
    EXPECT_TRUE(r2);
    ASSERT_EQ(m.itens.size(), 6);
    const struct { const char *titulo, *texto; TIconeMensagem icone; } esperado[] = {
        {"Alerta", "a", TIconeMensagem::Aviso},
        {"Erro", "e", TIconeMensagem::Erro},
        {"Informação", "i", TIconeMensagem::Informacao},
        {"Confirmação", "c1", TIconeMensagem::Pergunta},
        {"Confirmação", "c2", TIconeMensagem::Pergunta},
        {"Erro", "Opção inválida!", TIconeMensagem::Erro},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m.itens[i].titulo, U(esperado[i].titulo)) << i;
        EXPECT_EQ(m.itens[i].texto, U(esperado[i].texto)) << i;
        EXPECT_EQ(m.itens[i].icone, esperado[i].icone) << i;
    }
}

TEST(Rotinas, ConfirmacaoRepassaBotaoPadrao)
{
    struct : IMensagens {
        QList<bool> padroes;
        void Mostrar(const QString&, const QString&, TIconeMensagem) override {}
        bool Perguntar(const QString&, const QString&, bool padraoNao) override
        {
            // Confirmacao without its second argument passes false as padraoNao, and passing true
            // is forwarded unchanged.
            padroes << padraoNao;
            return true;
        }
    } m;
    DefinirMensagens(&m);
    Confirmacao(U("x"));
    Confirmacao(U("y"), true);
    DefinirMensagens(nullptr);
    EXPECT_EQ(m.padroes, (QList<bool>{false, true}));
}
