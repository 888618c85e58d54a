// The reading as one value: each form of code (and the typed fields) gives the kind, the ticket as
// posted, the ids its kind carries, its flags, its turn's key and its validation's kind.
#include "station/tconfigestacao.h"
#include "station/tdecodificador.h"
#include "configposicional.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using T = TTipoLeitura;

// What the station does with a code: classify it, and a ticket code names its ticket as the
// fields then show it (normalised).
TLeituraCodigo Ler(const TConfigEstacao& cfg, const QString& codigo)
{
    TLeituraCodigo l = TDecodificador(cfg).Classificar(codigo);
    if (l.CamposDefinidos) TDecodificador::DefinirTicket(l, l.Prog, l.Ficha, l.SubFicha, cfg.BLOQUEAR_SUBFICHA);
    return l;
}

struct Esperado {
    T tipo;
    const char* ticket;  // "prog/ficha/subficha" as posted ("//" while a look-up has yet to name it)
    int id;              // the id the kind carries (box, sub-product, operation sheet, moulding line, cut sheet)
    bool sempreSaida, porSubFicha;
    const char* chave, *validacao; // validacao "": the kind checks its ticket itself
};

void Conferir(const TLeituraCodigo& l, const Esperado& e)
{
    EXPECT_EQ(int(l.Tipo), int(e.tipo));
    EXPECT_EQ(l.Prog + QLatin1Char('/') + l.Ficha + QLatin1Char('/') + l.SubFicha, QString::fromUtf8(e.ticket));
    const int id = l.CodCxColet + l.IdSubProd + l.IdFichaOperacao + l.SubProdMPrimaId + l.IdFichaCorte;
    EXPECT_EQ(id, e.id);
    EXPECT_EQ(l.SempreSaida, e.sempreSaida);
    EXPECT_EQ(l.PorSubFicha, e.porSubFicha);
    EXPECT_EQ(l.ChaveFicha(), QString::fromUtf8(e.chave));
    EXPECT_EQ(l.TipoValidacao(), QString::fromUtf8(e.validacao));
    EXPECT_TRUE(l.Recusa.isEmpty()) << qPrintable(l.Recusa);
}

TEST(Leitura, CadaFormaDeCodigoDaSeuValor)
{
    struct {
        const char* nome;
        std::function<void(TConfigEstacao&)> ajuste;
        const char* codigo;
        Esperado e;
    } const casos[] = {
        {"sheet", [](TConfigEstacao&) {}, "912345600070000",
         {T::Ficha, "123456/0007/0000", 0, false, false, "123456/0007", "F"}},
        {"sub-sheet", [](TConfigEstacao&) {}, "912345600070001",
         {T::SubFicha, "123456/0007/0001", 0, false, true, "123456/0007", "S"}},
        {"empty sub-sheet part is the whole sheet", [](TConfigEstacao&) {}, "91234560007000",
         {T::Ficha, "123456/0007/0000", 0, false, false, "123456/0007", "F"}},
        {"blocked sub-sheet posts the whole sheet", [](TConfigEstacao& c) { c.BLOQUEAR_SUBFICHA = true; },
         "912345600070003", {T::Ficha, "123456/0007/0000", 0, false, false, "123456/0007", "F"}},
        {"customer layout pads its short sheet and sub-sheet",
         [](TConfigEstacao& c) { c.CodEmpresa = QStringLiteral("SERAFO"); }, "3123456789019",
         {T::SubFicha, "123456/0789/0001", 0, false, true, "123456/0789", "S"}},
        {"box", [](TConfigEstacao& c) { c.BAIXA_POR_TALAO = true; }, "9123456705",
         {T::Talao, "//", 1234567, true, true, "/", "T"}},
        {"sub-product", [](TConfigEstacao&) {}, "900001234", {T::SubProduto, "//", 1234, true, true, "/", "I"}},
        {"operation sheet of the whole sheet", [](TConfigEstacao& c) { c.FICHA_SETOR_OPERACAO_TEMPO = true; },
         "OP00000000042", {T::FichaOperacao, "//0000", 42, true, false, "/", "O"}},
        {"operation sheet of a sub-sheet", [](TConfigEstacao& c) { c.FICHA_SETOR_OPERACAO_TEMPO = true; },
         "OP00030000042", {T::FichaOperacao, "//0003", 42, true, true, "/", "O"}},
        {"moulding line", [](TConfigEstacao& c) { c.ModoInjetora = true; }, "77",
         {T::Injetora, "//", 77, true, true, "/", ""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TConfigEstacao cfg = Posicional();
        c.ajuste(cfg);
        const TLeituraCodigo l = Ler(cfg, QString::fromUtf8(c.codigo));
        EXPECT_EQ(l.Codigo, QString::fromUtf8(c.codigo));
        Conferir(l, c.e);
    }
}

TEST(Leitura, CaixaLidaEmOutroSetorOuNoDaEstacao)
{
    EXPECT_EQ(TDecodificador::LerTalao(QStringLiteral("912345678907")).Setor, QStringLiteral("07"));
    EXPECT_EQ(TDecodificador::LerTalao(QStringLiteral("912345678907")).CodCxColet, 123456789);
    EXPECT_TRUE(TDecodificador::LerTalao(QStringLiteral("9123456700")).Setor.isEmpty());
}

TEST(Leitura, FichaDeCorteTemAChaveDoSeuId)
{
    const TLeituraCodigo l = TDecodificador::LerFichaCorte(QStringLiteral("280000000031"));
    Conferir(l, {T::FichaCorte, "//", 31, false, false, "FC/31", "FC"});
    // A tail that is not a whole number names no cut sheet.
    EXPECT_EQ(TDecodificador::LerFichaCorte(QStringLiteral("28ABC")).IdFichaCorte, 0);
}

// The fields typed by the operator make the same value a read code makes.
TEST(Leitura, CamposDigitados)
{
    const QString naoEncontrada = QStringLiteral("Prog./Ficha não encontrada.");
    struct {
        const char *prog, *ficha, *subFicha;
        bool bloquear;
        const char* ticket;
        T tipo;
        QString recusa;
    } const casos[] = {
        {"123", "7", "", false, "000123/0007/0000", T::Ficha, {}},
        {"123", "7", "0", false, "000123/0007/0000", T::Ficha, {}},
        {"123456", "0007", "12", false, "123456/0007/0012", T::SubFicha, {}},
        {"123", "7", "12", true, "000123/0007/0000", T::Ficha, {}},
        {"12A", "7", "", false, "00012A/0007/0000", T::Ficha, naoEncontrada},
        {"1234567", "7", "", false, "1234567/0007/0000", T::Ficha, naoEncontrada},
        {"123", "7", "12345", false, "000123/0007/12345", T::SubFicha, naoEncontrada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.prog) + "/" + c.ficha + "/" + c.subFicha);
        TConfigEstacao cfg = Posicional();
        cfg.BLOQUEAR_SUBFICHA = c.bloquear;
        const TLeituraCodigo l = TDecodificador(cfg).LeituraCampos(QString::fromUtf8(c.prog), QString::fromUtf8(c.ficha),
                                                                   QString::fromUtf8(c.subFicha));
        EXPECT_EQ(l.Prog + QLatin1Char('/') + l.Ficha + QLatin1Char('/') + l.SubFicha, QString::fromUtf8(c.ticket));
        EXPECT_EQ(int(l.Tipo), int(c.tipo));
        EXPECT_EQ(l.Recusa, c.recusa);
        EXPECT_FALSE(l.SempreSaida);
    }
}

} // namespace
