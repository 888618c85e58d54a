// Raw-material consumption: filter text, statement, procedure rows and a collective box's consumption.
#include "dbtest.h"

#include "data/tconsumomprima.h"
#include "system/tsistema.h"

#include <functional>

namespace {

// ------------------------------------------------------------------ filter text

struct CasoFiltro {
    // Used both as the generated test-name suffix and as the only text PrintTo shows, so each
    // value must be unique and a valid identifier part.
    const char* nome;
    // Receives a freshly constructed component and sets only the fields the case is about; every
    // other field keeps its default.
    std::function<void(TConsumoMPrima&)> preparar;
    // Compared as a whole string with Filtro(), so term order, spacing, parentheses and quote
    // doubling all have to match exactly.
    const char* esperado;
};
// Prints only the name, so a failing case is reported by name and gtest never has to print the
// std::function member.
void PrintTo(const CasoFiltro& c, std::ostream* os) { *os << c.nome; }

// No database is involved: Filtro() only assembles text from the component's fields.
class ConsumoFiltro : public ::testing::TestWithParam<CasoFiltro> {};

TEST_P(ConsumoFiltro, MontaOFiltroComValoresCitados)
{
    TConsumoMPrima c;
    // Case setup runs before Filtro() is called.
    GetParam().preparar(c);
    EXPECT_EQ(c.Filtro(), QString::fromUtf8(GetParam().esperado));
}

// The trailing lambda names each instance after nome. Cases cover the empty default, quoting, a
// term that appears without its partner, every field at once, values that add nothing, and a list
// whose entry holds apostrophes, which get doubled just like single values.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConsumoFiltro,
    ::testing::Values(
        CasoFiltro{"Vazio", [](TConsumoMPrima&) {}, ""},
        CasoFiltro{"PedidoEItem",
                   [](TConsumoMPrima& c) {
                       // Pedido set together with Item and Opcao produces two equality terms
                       // followed by two ">=" terms; compare ItemSemPedido, where Item alone
                       // yields only its ">=" term.
                       c.Pedido = QStringLiteral("00001000");
                       c.Item = QStringLiteral("001");
                       c.Opcao = true;
                   },
                   "(IT.PEDIDO_IT='00001000') AND (IT.ITEM_IT='001') AND (IT.PEDIDO_IT>='00001000') AND (IT.ITEM_IT>='001')"},
        CasoFiltro{"Apostrofo",
                   [](TConsumoMPrima& c) {
                       // Each apostrophe is doubled inside the literal: O'B becomes 'O''B' and 0'
                       // becomes '0''', so the value stays within one quoted string.
                       c.Pedido = QStringLiteral("O'B");
                       c.TipoPv = QStringLiteral("0'");
                   },
                   "(IT.PEDIDO_IT='O''B') AND (PV.TIPO_PV = '0''') AND (IT.PEDIDO_IT>='O''B')"},
        CasoFiltro{"ItemSemPedido", [](TConsumoMPrima& c) { c.Item = QStringLiteral("002"); }, "(IT.ITEM_IT>='002')"},
        CasoFiltro{"TodosNaOrdem",
                   [](TConsumoMPrima& c) {
                       // Entries are split on commas, trimmed and stripped of their own quotes
                       // before being requoted, so "000100, '000200'" becomes ('000100','000200').
                       // This term is the only one without outer parentheses.
                       c.ProgLista = QStringLiteral("000100, '000200'");
                       // Start and end combine into one bracketed range term with ">=" and "<=".
                       c.ProgIni = QStringLiteral("000100");
                       c.ProgFim = QStringLiteral("000300");
                       c.FichaIni = QStringLiteral("0001");
                       c.FichaFim = QStringLiteral("0009");
                       // A "<>" term excludes this order.
                       c.PedidoDiferente = QStringLiteral("00000009");
                       // The client code goes in unquoted as a number.
                       c.CodCli = 42;
                       c.TipoPv = QStringLiteral("01");
                       // Written as a quoted month/day/year literal, as the expected text shows.
                       c.EmissaoPv = QDate(2024, 2, 9);
                       // Each comma-separated code is quoted on its own and the codes are rejoined
                       // with ", " inside IN (...).
                       c.SitLista = QStringLiteral("P,L");
                       c.ProdIni = QStringLiteral("A1");
                       c.PadronIni = QStringLiteral("B2");
                       // Billing dates are never inlined; they become the :DTFATURINI and
                       // :DTFATURFIM placeholders, and their values have to be bound wherever the
                       // text is used.
                       c.DtFaturIni = QDate(2024, 1, 1);
                       c.DtFaturFim = QDate(2024, 1, 31);
                   },
                   "IT.PROG_IT in ('000100','000200') AND (IT.PROG_IT>='000100' and IT.PROG_IT<='000300') AND "
                   "(IT.FICHA_IT>='0001' and IT.FICHA_IT<='0009') AND (IT.PEDIDO_IT <> '00000009') AND "
                   "(PV.CODCLI_PV = 42) AND (PV.TIPO_PV = '01') AND (PV.EMISSAO_PV = '02/09/2024') AND "
                   "(IT.SIT_IT IN ('P', 'L')) AND (IT.PROD_IT>='A1') AND (IT.PADRON_IT>='B2') AND "
                   "(IT.DTFATUR_IT>= :DTFATURINI and IT.DTFATUR_IT<= :DTFATURFIM)"},
        CasoFiltro{"FaturamentoAte2000NaoFiltra",
                   [](TConsumoMPrima& c) {
                       // An early billing start and a negative client code both add nothing, so
                       // the result is the same empty text as the default component.
                       c.DtFaturIni = QDate(2000, 1, 1);
                       c.CodCli = -1;
                   },
                   ""},
        CasoFiltro{"ListaComApostrofo", [](TConsumoMPrima& c) { c.SitLista = QStringLiteral("P,X') OR ('1'='1"); },
                   "(IT.SIT_IT IN ('P', 'X'') OR (''1''=''1'))"}),
    [](const ::testing::TestParamInfo<CasoFiltro>& i) { return std::string(i.param.nome); });

// Instrucao() returns the statement as a list of lines, so a test can compare whole lines or pick
// out a slice with mid().
TEST(ConsumoInstrucao, MontaAsLinhasDoComando)
{
    TConsumoMPrima c;
    // By default the first procedure is used with flag 'N', and the only joins are material and
    // product; no where or order lines are emitted.
    EXPECT_EQ(c.Instrucao(), (QStringList{QStringLiteral("SELECT CONS.*, MP.*, PR.* "),
                                          QStringLiteral("FROM CONSUMO_MPRIMA_WHERE(:PWHERE,'N') CONS"),
                                          QStringLiteral("LEFT JOIN MPRIMA MP ON MP.COD_MP = CONS.PMPRIMA"),
                                          QStringLiteral("LEFT JOIN PRODUTO PR ON PR.COD_PR = CONS.PPROD")}));
    // Opcao switches the procedure's second argument from 'N' to 'S'.
    c.Opcao = true;
    // UsarWhere2 selects the CONSUMO_MPRIMA_WHERE2 procedure instead.
    c.UsarWhere2 = true;
    // Extra fields are joined with ", " and appended to the SELECT line after " , ", which is why
    // that line reads "PR.* , 1 AS UM".
    c.CamposExtras = QStringList{QStringLiteral("1 AS UM"), QStringLiteral("PV.TIPO_PV")};
    // Extra joins follow the two fixed joins, one line each.
    c.JoinsExtras = QStringList{QStringLiteral("LEFT JOIN PEDVENDA PV ON PV.NUM_PV = CONS.PPEDIDO")};
    // The first condition line starts with " where " and each one after it with " and ".
    c.CondicoesExtras = QStringList{QStringLiteral("CONS.PQTDE > 0"), QStringLiteral("PV.TIPO_PV = '01'")};
    // A non-empty OrderBy adds the final ORDER BY line.
    c.OrderBy = QStringLiteral("CONS.PMPRIMA");
    EXPECT_EQ(c.Instrucao(), (QStringList{QStringLiteral("SELECT CONS.*, MP.*, PR.* , 1 AS UM, PV.TIPO_PV"),
                                          QStringLiteral("FROM CONSUMO_MPRIMA_WHERE2(:PWHERE,'S') CONS"),
                                          QStringLiteral("LEFT JOIN MPRIMA MP ON MP.COD_MP = CONS.PMPRIMA"),
                                          QStringLiteral("LEFT JOIN PRODUTO PR ON PR.COD_PR = CONS.PPROD"),
                                          QStringLiteral("LEFT JOIN PEDVENDA PV ON PV.NUM_PV = CONS.PPEDIDO"),
                                          QStringLiteral(" where CONS.PQTDE > 0"),
                                          QStringLiteral(" and PV.TIPO_PV = '01'"),
                                          QStringLiteral("ORDER BY CONS.PMPRIMA")}));
    // A non-zero MPrima inserts the PMPrima=:PMPRIMA condition ahead of the extra conditions, so
    // the first extra condition turns into an " and " line. mid(4, 3) starts at the extra join
    // line.
    c.MPrima = 7;
    EXPECT_EQ(c.Instrucao().mid(4, 3), (QStringList{QStringLiteral("LEFT JOIN PEDVENDA PV ON PV.NUM_PV = CONS.PPEDIDO"),
                                                    QStringLiteral(" where  PMPrima=:PMPRIMA"),
                                                    QStringLiteral(" and CONS.PQTDE > 0")}));
}

TEST(ConsumoLimpar, LimpaSoOsFiltros)
{
    TConsumoMPrima c;
    // Every string filter is set to the same marker so the checks below can tell which fields
    // LimparFiltros resets and which it leaves alone.
    c.ProgLista = c.ProgIni = c.ProgFim = c.FichaIni = c.FichaFim = c.Pedido = c.Item = c.PedidoDiferente = c.TipoPv =
        c.SitLista = c.ProdIni = c.PadronIni = c.OrderBy = QStringLiteral("X");
    c.CodCli = 3;
    c.EmissaoPv = c.DtFaturIni = c.DtFaturFim = QDate(2024, 1, 1);
    c.MPrima = 9;
    c.Opcao = c.UsarWhere2 = true;
    c.CamposExtras = c.JoinsExtras = c.CondicoesExtras = QStringList{QStringLiteral("Y")};
    c.LimparFiltros();
    // ProgFim, FichaFim and OrderBy are left out of this list on purpose: they keep their values,
    // as checked below.
    for (const QString* s : {&c.ProgLista, &c.ProgIni, &c.FichaIni, &c.Pedido, &c.Item, &c.PedidoDiferente, &c.TipoPv,
                             &c.SitLista, &c.ProdIni, &c.PadronIni})
        EXPECT_TRUE(s->isEmpty());
    // Clearing sets the client back to 0 and every date back to an invalid default QDate.
    EXPECT_EQ(c.CodCli, 0);
    EXPECT_FALSE(c.EmissaoPv.isValid());
    EXPECT_FALSE(c.DtFaturIni.isValid());
    EXPECT_FALSE(c.DtFaturFim.isValid());
    // Range ends, ordering, material filter, flags and the extra field, join and condition lists
    // all survive the clear.
    EXPECT_EQ(c.ProgFim, QStringLiteral("X"));
    EXPECT_EQ(c.FichaFim, QStringLiteral("X"));
    EXPECT_EQ(c.OrderBy, QStringLiteral("X"));
    EXPECT_EQ(c.MPrima, 9);
    EXPECT_TRUE(c.Opcao && c.UsarWhere2);
    EXPECT_EQ(c.CamposExtras.size() + c.JoinsExtras.size() + c.CondicoesExtras.size(), 3);
}

// ------------------------------------------------------------------ against the database

class ConsumoTest : public DbTest {
protected:
    // Builds one product, three materials, one order with a single item in pattern AZ, and three
    // sizes of 5 pairs each.
    void SetUp() override
    {
        DbTest::SetUp();
        Exec("insert into PRODUTO (COD_PR, DESC_PR) values ('P100', 'TENIS')");
        Exec("insert into MPRIMA (COD_MP, DESC_MP) values (10, 'COURO')");
        Exec("insert into MPRIMA (COD_MP, DESC_MP) values (20, 'SOLA')");
        Exec("insert into MPRIMA (COD_MP, DESC_MP) values (30, 'LINHA')");
        Exec("insert into PEDVENDA (NUM_PV, TIPO_PV) values ('00001000', '01')");
        Exec("insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROG_IT, FICHA_IT, PROD_IT, PADRON_IT) values "
             "('00001000', '001', '000100', '0001', 'P100', 'AZ')");
        // The size is bound through :T rather than spliced into the SQL.
        for (const char* t : {"37", "38", "39"})
            banco->Exec(QStringLiteral("insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) values "
                                       "('00001000', '001', :T, 5)"),
                        {QLatin1String(t)});
        // Every size: 0.5 of material 10; 37 and 39 (this pattern) use material 20; 38 uses material 30.
        Bom("*", "*", 10, "01", 0.5);
        // A "*" in pattern or size matches any value of that column.
        Bom("*", "37", 20, "02", 1.0);
        Bom("AZ", "39", 20, "02", 2.0);
        // This row must be ignored because the item's pattern is AZ; otherwise size 39 would show
        // 100 instead of 2.
        Bom("VM", "39", 20, "02", 100.0); // other pattern
        // Material 30 has an empty colour, which still forms its own material-and-colour group.
        Bom("*", "38", 30, "", 3.0);
    }
    void Exec(const char* sql) { banco->Exec(QString::fromUtf8(sql)); }
    // Inserts one technical-sheet row for product P100 with all values bound as parameters.
    void Bom(const char* padron, const char* tam, int mp, const char* cor, double consumo)
    {
        banco->Exec(QStringLiteral("insert into FICHA_TECNICA (ID_FT, PROD_FT, PADRON_FT, TAM_FT, MPRIMA_FT, COR_FT, "
                                   "CONSUMO_FT) values (0, 'P100', :A, :B, :C, :D, :E)"),
                    {QLatin1String(padron), QLatin1String(tam), mp, QLatin1String(cor), consumo});
    }
    // Returns a component on the shared system connection, filtered to the seeded order and item,
    // with Opcao set.
    TConsumoMPrima Componente()
    {
        TConsumoMPrima c;
        // Only the raw pointer is stored; the system object keeps owning the connection.
        c.Conexao = sis().Conexao.get();
        c.Pedido = QStringLiteral("00001000");
        c.Item = QStringLiteral("001");
        c.Opcao = true;
        return c;
    }
};

TEST_F(ConsumoTest, ObterDadosDevolveAsLinhasDoProcedimentoComMateriaPrimaEProduto)
{
    TConsumoMPrima c = Componente();
    c.OrderBy = QStringLiteral("CONS.PTAM, CONS.PMPRIMA");
    const TPacoteConsumo p = c.ObterDados();
    ASSERT_EQ(p.RecordCount(), 6); // 37: 10, 20; 38: 10, 30; 39: 10, 20
    EXPECT_EQ(p.Valor(0, QStringLiteral("PTAM")).toString(), QStringLiteral("37"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("PMPRIMA")).toInt(), 10);
    EXPECT_EQ(p.Valor(0, QStringLiteral("DESC_MP")).toString(), QStringLiteral("COURO"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("DESC_PR")).toString(), QStringLiteral("TENIS"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("PPEDIDO")).toString(), QStringLiteral("00001000"));
    // Ordered by size and then material, row 5 is size 39 with material 20. Its consumption comes
    // from the AZ row (2.0), and PQTDE is the size's 5 pairs.
    EXPECT_DOUBLE_EQ(p.Valor(5, QStringLiteral("PCONSUMO")).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(p.Valor(5, QStringLiteral("PQTDE")).toDouble(), 5);

    // Only sizes 37 and 39 use material 20, so 2 rows.
    c.MPrima = 20;
    EXPECT_EQ(c.ObterDados().RecordCount(), 2);

    c.MPrima = 0;
    c.Opcao = false; // one row per material and colour
    c.OrderBy.clear();
    // Grouped by material and colour, the result is 10/"01", 20/"02" and 30/"", so 3 rows.
    EXPECT_EQ(c.ObterDados().RecordCount(), 3);
}

TEST_F(ConsumoTest, ValorComApostrofoNaoAlteraOFiltro)
{
    TConsumoMPrima c = Componente();
    // The quotes are doubled, so the whole text is compared as one order number, matches nothing
    // and returns no rows rather than widening the result.
    c.Pedido = QStringLiteral("X') OR ('1'='1");
    // Item is cleared so only the order terms decide the result.
    c.Item.clear();
    EXPECT_TRUE(c.ObterDados().IsEmpty());
    // A well-formed literal that simply names no existing order.
    c.Pedido = QStringLiteral("O'B");
    EXPECT_TRUE(c.ObterDados().IsEmpty());
}

struct CasoCaixa {
    const char* nome;
    // Sizes separated by spaces; each position pairs with the same position in pares.
    const char* numeracao;
    // Pair counts by position; text that is not a number counts as zero.
    const char* pares;
    // Expected totals per material and colour, compared in order.
    QVector<TConsumoItem> esperado;
};
void PrintTo(const CasoCaixa& c, std::ostream* os) { *os << c.nome; }

// Combines the database fixture with a parameter, so every case starts from the same seeded data.
class ConsumoCaixa : public ConsumoTest, public ::testing::WithParamInterface<CasoCaixa> {};

TEST_P(ConsumoCaixa, SomaOConsumoPorMateriaECor)
{
    // Consumption per size is multiplied by that size's pair count and then summed by material and
    // colour.
    const auto r = ConsumoCaixaColetiva(sis().Conexao.get(), QStringLiteral("00001000"), QStringLiteral("001"),
                                        QLatin1String(GetParam().numeracao), QLatin1String(GetParam().pares));
    // The sizes must match before the loop indexes both vectors; << i names the failing row.
    ASSERT_EQ(r.size(), GetParam().esperado.size());
    for (int i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].MPrima, GetParam().esperado[i].MPrima) << i;
        EXPECT_EQ(r[i].Cor, GetParam().esperado[i].Cor) << i;
        EXPECT_DOUBLE_EQ(r[i].Consumo, GetParam().esperado[i].Consumo) << i;
    }
}

// " 2  1  4" parses like "2 1 4": size 38's single pair adds 0.5 to material 10 (3.5 in total) and
// 3.0 to material 30. Pair counts beyond the listed sizes are ignored, and size 40, which yields
// no procedure rows, gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConsumoCaixa,
    ::testing::Values(
        // 37: 10 -> 0.5*2, 20 -> 1*2; 39: 10 -> 0.5*4, 20 -> 2*4. Material 20 of two sizes adds up.
        CasoCaixa{"ZeroPulaOTamanho", "37 38 39", "2 0 4", {{10, "01", 3.0}, {20, "02", 10.0}}},
        CasoCaixa{"ColunasFixas", "37 38 39", " 2  1  4", {{10, "01", 3.5}, {20, "02", 10.0}, {30, "", 3.0}}},
        CasoCaixa{"LetraContaZero", "37 38 39", "2 x 4", {{10, "01", 3.0}, {20, "02", 10.0}}},
        CasoCaixa{"ParesSemTamanhoNaoSomam", "37", "2 4 6", {{10, "01", 1.0}, {20, "02", 2.0}}},
        CasoCaixa{"TamanhoSemConsumo", "40", "5", {}}),
    [](const ::testing::TestParamInfo<CasoCaixa>& i) { return std::string(i.param.nome); });

TEST_F(ConsumoTest, ItemSemLinhasDoProcedimentoDaListaVazia)
{
    // Item 002 does not exist, so the procedure returns no rows and the list is empty.
    EXPECT_TRUE(ConsumoCaixaColetiva(sis().Conexao.get(), QStringLiteral("00001000"), QStringLiteral("002"),
                                     QStringLiteral("37"), QStringLiteral("2"))
                    .isEmpty());
}

} // namespace
