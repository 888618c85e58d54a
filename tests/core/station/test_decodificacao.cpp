// Classification of the codes read at the station and normalisation of the manual fields.
#include "station/tconfigestacao.h"
#include "station/tdecodificador.h"
#include "configposicional.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using F = TFormaCodigo;

// Each case applies a configuration tweak on top of Posicional(), classifies a code and checks the
// form. The expected parts are checked only when they are given.
struct Caso {
    const char* nome;
    std::function<void(TConfigEstacao&)> ajuste;
    const char* codigo;
    F forma;
    // expectations (nullptr: not checked)
    const char* prog = nullptr;
    const char* ficha = nullptr;
    const char* subFicha = nullptr;
    const char* setor = nullptr;
    // Compared against the field that matches the expected form; -1 skips the check.
    int numero = -1; // box code / sub-product id / operation-sheet id
};

// Lets gtest print the case name instead of the raw struct in failure messages.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// Tweak that leaves the Posicional() configuration unchanged.
void nada(TConfigEstacao&) {}

// In the positional layout, "912345600070001" reads as 9 | 123456 | 0007 | 0001. A short box code
// "9123456705" gives box 1234567 and sector 05, and a final 00 yields an empty sector.
const Caso kCasos[] = {
    {"reader mode ignores 3 characters", [](TConfigEstacao& c) { c.BLOQ_DIG_CAMPO_CODBARRAS = true; }, "12",
     F::Ignorado},
    {"reader mode lets 4 characters through", [](TConfigEstacao& c) { c.BLOQ_DIG_CAMPO_CODBARRAS = true; }, "1234",
     F::Posicional},
    {"operation sheet", [](TConfigEstacao& c) { c.FICHA_SETOR_OPERACAO_TEMPO = true; }, "OP00010000042",
     F::FichaOperacao, nullptr, nullptr, nullptr, nullptr, 42},
    {"OP code without the setting is positional", nada, "OP00010000042", F::Posicional},
    {"moulding line takes every code", [](TConfigEstacao& c) { c.ModoInjetora = true; c.BAIXA_POR_TALAO = true; },
     "1234567805", F::Injetora},
    {"badge of the configured length",
     [](TConfigEstacao& c) { c.BAIXA_POR_CRACHA = true; c.BAIXA_POR_TALAO = true; }, "1000000001", F::Cracha},
    {"badge length 9 wins over the sub-product",
     [](TConfigEstacao& c) { c.BAIXA_POR_CRACHA = true; c.QTDE_CODIGO_CRACHA = 9; }, "123456789", F::Cracha},
    {"short box read in sector 05", [](TConfigEstacao& c) { c.BAIXA_POR_TALAO = true; }, "9123456705", F::Talao,
     nullptr, nullptr, nullptr, "05", 1234567},
    {"short box ending 00 keeps the station's sector", [](TConfigEstacao& c) { c.BAIXA_POR_TALAO = true; },
     "9123456700", F::Talao, nullptr, nullptr, nullptr, "", 1234567},
    {"long box", [](TConfigEstacao& c) { c.BAIXA_POR_TALAO = true; }, "912345678905", F::Talao, nullptr, nullptr,
     nullptr, "05", 123456789},
    {"box code of company CALDORA", [](TConfigEstacao& c) { c.CodEmpresa = QStringLiteral("CALDORA"); },
     "9123456705", F::Talao, nullptr, nullptr, nullptr, "05", 1234567},
    {"box that is not a number reads 0", [](TConfigEstacao& c) { c.BAIXA_POR_TALAO = true; }, "9ABCDEFG05",
     F::Talao, nullptr, nullptr, nullptr, "05", 0},
    {"10 digits without box mode are positional", nada, "9123456705", F::Posicional, "123456", "", "", nullptr},
    {"9 digits are a sub-product", nada, "900001234", F::SubProduto, nullptr, nullptr, nullptr, nullptr, 1234},
    {"SERAFO customer layout", [](TConfigEstacao& c) { c.CodEmpresa = QStringLiteral("SERAFO"); },
     "3123456789019", F::LayoutCliente, "123456", "789", "01"},
    {"13 digits starting with 3 elsewhere are positional", nada, "3123456789019", F::Posicional, "123456",
     "7890", ""},
    {"15 digits: sub-sheet", nada, "912345600070001", F::Posicional, "123456", "0007", "0001"},
    {"14 digits: empty sub-sheet", nada, "91234560007000", F::Posicional, "123456", "0007", ""},
    {"semicolon in the program becomes a slash, upper case", nada, "912;4ab00070001", F::Posicional, "12/4AB",
     "0007", "0001"},
    {"sector position",
     [](TConfigEstacao& c) {
         // A sector at position 16 with size 2 takes the last two characters of the 17-character
         // code, "03".
         c.SETOR_POSINI = 16;
         c.SETOR_TAM = 2;
     },
     "91234560007000103", F::Posicional, "123456", "0007", "0001", "03"},
};

// Runs Classifica once per entry of kCasos.
class DecodificacaoTest : public ::testing::TestWithParam<Caso> {};

TEST_P(DecodificacaoTest, Classifica)
{
    const Caso& k = GetParam();
    // Each case starts from a fresh Posicional() configuration, so tweaks never leak between
    // cases.
    TConfigEstacao cfg = Posicional();
    k.ajuste(cfg);
    const TLeituraCodigo l = TDecodificador(cfg).Classificar(QString::fromLatin1(k.codigo));
    EXPECT_EQ(int(l.Forma), int(k.forma));
    if (k.prog) {
        EXPECT_EQ(l.Prog, QString::fromLatin1(k.prog));
    }
    if (k.ficha) {
        EXPECT_EQ(l.Ficha, QString::fromLatin1(k.ficha));
    }
    if (k.subFicha) {
        EXPECT_EQ(l.SubFicha, QString::fromLatin1(k.subFicha));
    }
    if (k.setor) {
        EXPECT_EQ(l.Setor, QString::fromLatin1(k.setor));
    }
    if (k.numero >= 0) {
        // Chooses the numeric field by the expected form: the box code for Talao, the sub-product
        // id for SubProduto, and the operation-sheet id otherwise.
        const int n = k.forma == F::Talao ? l.CodCxColet : k.forma == F::SubProduto ? l.IdSubProd : l.IdFichaOperacao;
        EXPECT_EQ(n, k.numero);
    }
}

// Test names are caso0, caso1 and so on by index. The descriptive name appears through PrintTo.
INSTANTIATE_TEST_SUITE_P(Formas, DecodificacaoTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return "caso" + std::to_string(i.index); });

// TemSetor is set only when the code reaches position 16 plus size 2. The 15-character code does
// not, and the 17-character code does.
TEST(Decodificacao, SetorSoQuandoOCodigoAlcancaAPosicao)
{
    TConfigEstacao cfg = Posicional();
    cfg.SETOR_POSINI = 16;
    cfg.SETOR_TAM = 2;
    EXPECT_FALSE(TDecodificador(cfg).Classificar(QStringLiteral("912345600070001")).TemSetor);
    EXPECT_TRUE(TDecodificador(cfg).Classificar(QStringLiteral("91234560007000103")).TemSetor);
}

// Pieces of a code that cannot name a ticket are refused by the decoder itself, before any query.
TEST(Decodificacao, PartesQueNaoFormamUmaFichaSaoRecusadas)
{
    // Expected refusal texts, compared exactly, accents included.
    const QString invalido = QStringLiteral("Cód. Barras inválido!");
    const QString naoEncontrada = QStringLiteral("Prog./Ficha não encontrada.");
    // Only the Recusa text is checked here; an empty value means the code is accepted.
    struct {
        const char* nome;
        std::function<void(TConfigEstacao&)> ajuste;
        const char* codigo;
        QString recusa; // empty: accepted
    } const casos[] = {
        {"15 digits", nada, "912345600070001", {}},
        {"14 digits: empty sub-sheet", nada, "91234560007000", {}},
        {"too short for the program: blank parts", nada, "12", {}},
        {"program of 7 from a layout set wrong",
         [](TConfigEstacao& c) {
             // With the program widened to 7 and the later parts shifted, the pieces no longer
             // form a valid ticket, so the code is refused.
             c.PROG_TAM = 7;
             c.FICHA_POSINI = 9;
             c.SUBFICHA_POSINI = 13;
         },
         "1000010500030000", invalido},
        {"sub-sheet of 5", [](TConfigEstacao& c) { c.SUBFICHA_TAM = 5; }, "9123456000700012", invalido},
        {"sheet of 5", [](TConfigEstacao& c) { c.FICHA_TAM = 5; c.SUBFICHA_POSINI = 13; }, "9123456000070001",
         invalido},
        {"letter in the sheet", nada, "91234560A070001", invalido},
        {"blank in the program", nada, "9123 560007000", invalido},
        {"semicolon in the program", nada, "912;4560070001", invalido},
        {"letter in the sub-sheet", nada, "9123456000700A1", invalido},
        {"junk in a blocked sub-sheet is ignored", [](TConfigEstacao& c) { c.BLOQUEAR_SUBFICHA = true; },
         "9123456000700A1", {}},
        {"sector of 3 characters",
         [](TConfigEstacao& c) {
             c.SETOR_POSINI = 16;
             c.SETOR_TAM = 3;
         },
         "912345600070001030", invalido},
        {"blank sector", [](TConfigEstacao& c) { c.SETOR_POSINI = 16; c.SETOR_TAM = 2; }, "912345600070001  ",
         invalido},
        {"SERAFO layout", [](TConfigEstacao& c) { c.CodEmpresa = QStringLiteral("SERAFO"); }, "3123456789019", {}},
        {"SERAFO layout with a letter",
         [](TConfigEstacao& c) { c.CodEmpresa = QStringLiteral("SERAFO"); }, "31234X6789019", invalido},
        {"operation sheet", [](TConfigEstacao& c) { c.FICHA_SETOR_OPERACAO_TEMPO = true; }, "OP00010000042", {}},
        {"operation sheet, letter in the sub-sheet",
         [](TConfigEstacao& c) { c.FICHA_SETOR_OPERACAO_TEMPO = true; }, "OP0A010000042", naoEncontrada},
        // Numbers inside codes that do not convert read as 0 and are refused by their look-ups.
        {"box that is not a number", [](TConfigEstacao& c) { c.BAIXA_POR_TALAO = true; }, "9ABCDEFG05", {}},
    };
    // Every case starts again from Posicional().
    for (const auto& c : casos) {
        TConfigEstacao cfg = Posicional();
        c.ajuste(cfg);
        // The code is converted from UTF-8, and the case name is streamed so a failure identifies
        // it.
        EXPECT_EQ(TDecodificador(cfg).Classificar(QString::fromUtf8(c.codigo)).Recusa, c.recusa) << c.nome;
    }
}

// A valid ticket needs a 6-digit program, a 4-digit sheet and a 4-digit sub-sheet. A wrong length,
// a letter, a hyphen or a digit outside ASCII each fail.
TEST(Decodificacao, FichaValida)
{
    EXPECT_TRUE(TDecodificador::TicketValido(QStringLiteral("000123"), QStringLiteral("0001"), QStringLiteral("0000")));
    EXPECT_FALSE(TDecodificador::TicketValido(QStringLiteral("0001234"), QStringLiteral("0001"), QStringLiteral("0000")));
    EXPECT_FALSE(TDecodificador::TicketValido(QStringLiteral("000123"), QStringLiteral("00001"), QStringLiteral("0000")));
    EXPECT_FALSE(TDecodificador::TicketValido(QStringLiteral("000123"), QStringLiteral("0001"), QStringLiteral("00001")));
    EXPECT_FALSE(TDecodificador::TicketValido(QStringLiteral("00012A"), QStringLiteral("0001"), QStringLiteral("0000")));
    EXPECT_FALSE(TDecodificador::TicketValido(QStringLiteral("000123"), QStringLiteral("0-01"), QStringLiteral("0000")));
    EXPECT_FALSE(TDecodificador::TicketValido(QStringLiteral("000123"), QStringLiteral("0001"), QStringLiteral("000\u0661")));
    EXPECT_FALSE(TDecodificador::TicketValido(QStringLiteral("12345"), QStringLiteral("0001"), QStringLiteral("0000")));
}

// A blank code is positional with CamposDefinidos false, so the manually typed fields are left as
// they are.
TEST(Decodificacao, CodigoEmBrancoDeixaOsCamposComoDigitados)
{
    const TConfigEstacao cfg = Posicional();
    const TLeituraCodigo l = TDecodificador(cfg).Classificar(QString());
    EXPECT_EQ(int(l.Forma), int(F::Posicional));
    EXPECT_FALSE(l.CamposDefinidos);
}

// A start of 0 reads like a start of 1 ("12"), and a size of 0 yields a null QString.
TEST(Decodificacao, TrechoComInicioAbaixoDeUmETamanhoZero)
{
    EXPECT_EQ(TDecodificador::Trecho(QStringLiteral("123456"), 0, 2), QStringLiteral("12"));
    EXPECT_EQ(TDecodificador::Trecho(QStringLiteral("123456"), 3, 0), QString());
}

// A sub-sheet is zero-padded to 4, with blank or all-zero input becoming "0000". Longer text is
// kept, and blocking forces "0000". Programs are padded to 6 and sheets to 4, and longer text is
// kept.
TEST(Decodificacao, Normalizacao)
{
    struct {
        const char* campo;
        bool bloquear;
        const char* esperado;
    } const subFichas[] = {{"", false, "0000"},   {"0", false, "0000"},    {"00", false, "0000"},
                           {"000", false, "0000"}, {"0000", false, "0000"}, {"7", false, "0007"},
                           {"01", false, "0001"},  {"12345", false, "12345"}, {"0001", true, "0000"}};
    for (const auto& c : subFichas)
        EXPECT_EQ(TDecodificador::NormalizarSubFicha(QString::fromLatin1(c.campo), c.bloquear),
                  QString::fromLatin1(c.esperado))
            << c.campo;
    EXPECT_EQ(TDecodificador::NormalizarProg(QStringLiteral("123")), QStringLiteral("000123"));
    EXPECT_EQ(TDecodificador::NormalizarProg(QStringLiteral("1234567")), QStringLiteral("1234567"));
    EXPECT_EQ(TDecodificador::NormalizarFicha(QStringLiteral("789")), QStringLiteral("0789"));
    // Leaving a field pads only a text that is not blank.
    EXPECT_EQ(TDecodificador::SairCampo(QStringLiteral("123"), 6), QStringLiteral("000123"));
    // A blank text is returned unchanged rather than padded.
    EXPECT_EQ(TDecodificador::SairCampo(QStringLiteral("  "), 6), QStringLiteral("  "));
}

} // namespace
