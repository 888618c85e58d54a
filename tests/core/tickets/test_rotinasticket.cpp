// Daily token, server timestamps, the ASCII JSON writer and attachment names.
#include "tickets/rotinasticket.h"
#include "tickets/tjsonascii.h"

#include <gtest/gtest.h>

// Each case changes one input from the first (the day, both sides of a year boundary, the name,
// the word), and every change must give a different digest.
TEST(TokenDiario, DigestoDoTextoDoDia)
{
    // Digests computed outside the program from the texts in the comments.
    const struct {
        const char* nome;
        QDate dia;
        const char* palavra;
        const char* esperado;
    } casos[] = {
        {"integracao", QDate(2024, 3, 9), "vemtul", "444905a2e75e25c2040382a8205e8b11"},       // 2024integracao03vemtul09
        {"integracao", QDate(2024, 3, 10), "vemtul", "d71752159143a312046283d8c9dab5ec"},      // next day
        {"integracao", QDate(2023, 12, 31), "vemtul", "4a5c120b9e6eaec2104def2dfcf35391"},     // year's last day
        {"integracao", QDate(2024, 1, 1), "vemtul", "71e24238e8e8aaae9f9fdc75aebded06"},       // and the first
        {"ana@quilar.test", QDate(2024, 3, 9), "vemtul", "49cf2308a6d0ab0088c25ee95e65f2df"}, // mail service
        {"integracao", QDate(2024, 3, 9), "outra", "45925747b483599c160b4871d5f4270e"},        // word from settings
    };
    for (const auto& c : casos)
        EXPECT_EQ(TokenDiario(QString::fromUtf8(c.nome), c.dia, QString::fromUtf8(c.palavra)), QString::fromLatin1(c.esperado))
            << c.nome << " " << c.dia.toString(Qt::ISODate).toStdString();
}

// Fields are read by position, so "Z" or "-03:00" is dropped, not applied, and the wall time stays
// 14:05:33; fractions are cut, a bare date gives midnight, and unpadded, impossible or
// out-of-range values give a null QDateTime.
TEST(DataHoraTicket, PorPosicaoIgnorandoOFuso)
{
    const struct {
        const char* texto;
        QDateTime esperado;
    } casos[] = {
        {"2024-03-09T14:05:33Z", QDateTime(QDate(2024, 3, 9), QTime(14, 5, 33))},
        {"2024-03-09T14:05:33", QDateTime(QDate(2024, 3, 9), QTime(14, 5, 33))},
        {"2024-03-09T14:05:33-03:00", QDateTime(QDate(2024, 3, 9), QTime(14, 5, 33))},
        {"2024-03-09T23:59:59.123Z", QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59))},
        {"2024-03-09", QDateTime(QDate(2024, 3, 9), QTime(0, 0))},
        {"", QDateTime()},
        {"2024-3-9", QDateTime()},
        {"2024-02-30", QDateTime()},
        {"2024-03-09T25:00:00Z", QDateTime()},
    };
    for (const auto& c : casos) EXPECT_EQ(DataHoraTicket(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

TEST(JsonAscii, EscapaTudoForaDoConjuntoLivre)
{
    const struct {
        const char* texto;
        const char* json;
    } casos[] = {
        {"Az09!$'()*-.@_", R"("Az09!$'()*-.@_")"},
        {"Ação é", R"("A\u00e7\u00e3o\u0020\u00e9")"},
        {"a:b,c;d", R"("a\u003ab\u002cc\u003bd")"},
        {"\"\\\b\t\n\f\r", R"("\"\\\b\t\n\f\r")"},
        {"a/b </x>", R"("a/b\u0020\u003c\/x\u003e")"},
        {"€ ✓", R"("\u20ac\u0020\u2713")"},
        {"\x01", R"("\u0001")"},
        {"", R"("")"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TJsonAscii::EscaparTexto(QString::fromUtf8(c.texto)), QByteArray(c.json)) << c.texto;
}

// Members come out in the order given, not sorted, with no spaces, and an empty list is written as
// [].
TEST(JsonAscii, MembrosNaOrdemDada)
{
    const TJsonAscii j = TJsonAscii::Objeto(
        {{"issue", TJsonAscii::Objeto({{"subject", TJsonAscii::Texto("x")},
                                       {"project_id", TJsonAscii::Inteiro(124)},
                                       {"watcher_user_ids", TJsonAscii::Lista({TJsonAscii::Inteiro(17)})},
                                       {"custom_fields", TJsonAscii::Lista({})}})}});
    EXPECT_EQ(j.Escrever(), QByteArray(R"({"issue":{"subject":"x","project_id":124,"watcher_user_ids":[17],"custom_fields":[]}})"));
}

// Only the last path part is kept; accents and all blanks, tabs included, go away, "º" becomes
// "o", "½" is dropped, and the underscore stays.
TEST(NomeArquivoAnexo, ParteDoNomeLimpaESemBrancos)
{
    const struct {
        const char* caminho;
        const char* nome;
    } casos[] = {
        {"/tmp/Relatório de Produção.png", "RelatoriodeProducao.png"},
        {"/home/x/a   b\tc.jpg", "abc.jpg"},
        {"/d/pasta com espaço/Nº 5 ½.txt", "No5.txt"},
        {"sem_pasta.log", "sem_pasta.log"},
    };
    for (const auto& c : casos) EXPECT_EQ(NomeArquivoAnexo(QString::fromUtf8(c.caminho)), QString::fromUtf8(c.nome)) << c.caminho;
}
