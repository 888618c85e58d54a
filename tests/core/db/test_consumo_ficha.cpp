// The consumption procedures' compiled path for the stations' sheet filter: which texts it takes,
// and that it gives the rows of the general (dynamic) path, in the same order.
#include "dbtest.h"

#include <QSet>

#include <algorithm>

namespace {

// ------------------------------------------------------------------ which texts take the compiled path

struct CasoFiltro {
    const char* nome;
    const char* filtro;
    // 1 when the procedure is expected to take the compiled path for this text, 0 when it falls
    // back to the general path. When 0, the test returns after this field and ignores the three
    // below.
    int rapido;
    // Expected PROG output with doubled apostrophes undone. For example, the filter value '00''1'
    // must come back as 00'1.
    const char* prog;
    const char* ficha;
    // Unlike PROG and FICHA, the list is expected exactly as written between the parentheses,
    // apostrophes still doubled. For example, IN ('0''1') gives '0''1'.
    const char* tipos; // nullptr: none
};
// Lets googletest name a failing case by its nome instead of dumping the struct's bytes.
void PrintTo(const CasoFiltro& c, std::ostream* os) { *os << c.nome; }

class ConsumoFiltroFicha : public DbTest, public ::testing::WithParamInterface<CasoFiltro> {};

// Reads the procedure's outputs for one filter text and compares them with the case's
// expectations.
TEST_P(ConsumoFiltroFicha, LeOsValoresSoDoFormatoDasEstacoes)
{
    const CasoFiltro& c = GetParam();
    // The procedure is used as a one-row source, so each filter text must give exactly one row
    // whether it is accepted or not.
    const auto l = banco->Linhas(QStringLiteral("select RAPIDO, PROG, FICHA, TIPOS from CONSUMO_MPRIMA_FILTRO_FICHA(:F)"),
                                 {QString::fromUtf8(c.filtro)});
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0][0].toInt(), c.rapido);
    // A refused text leaves the other outputs unchecked, so a fallback is judged only by RAPIDO.
    if (!c.rapido) return;
    EXPECT_EQ(l[0][1].toString(), QString::fromUtf8(c.prog));
    EXPECT_EQ(l[0][2].toString(), QString::fromUtf8(c.ficha));
    if (c.tipos) EXPECT_EQ(l[0][3].toString(), QString::fromUtf8(c.tipos));
    else EXPECT_TRUE(l[0][3].isNull());
}

// The accepted cases fix the only form the compiled path takes: the program and sheet equalities
// joined by an uppercase AND, optionally followed by AND PV.TIPO_PV IN with items separated by a
// bare comma. Outer parentheses, a trailing blank, lowercase and, an extra OR, a stray apostrophe,
// a blank in the list, an empty list or a missing sheet all fall back. Each test is named after
// its nome.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConsumoFiltroFicha,
    ::testing::Values(
        CasoFiltro{"ProgramaEFicha", "IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001'", 1, "000100", "0001", nullptr},
        CasoFiltro{"ComTipos", "IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' AND PV.TIPO_PV IN ('01','05')", 1,
                   "000100", "0001", "'01','05'"},
        CasoFiltro{"ApostrofosDobrados", "IT.PROG_IT = '00''1' AND IT.FICHA_IT = '''' AND PV.TIPO_PV IN ('0''1')", 1,
                   "00'1", "'", "'0''1'"},
        CasoFiltro{"BrancoNoFimDoValor", "IT.PROG_IT = '000100 ' AND IT.FICHA_IT = '0001'", 1, "000100 ", "0001", nullptr},
        // Anything else is the general path's, even when it means the same (a value that holds the
        // text between the values too).
        CasoFiltro{"ValorQueImitaOResto", "IT.PROG_IT = 'x'' AND IT.FICHA_IT = ''y' AND IT.FICHA_IT = '0001'", 0, "",
                   "", nullptr},
        CasoFiltro{"EntreParenteses", "(IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001')", 0, "", "", nullptr},
        CasoFiltro{"BrancoNoFim", "IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' ", 0, "", "", nullptr},
        CasoFiltro{"Minusculas", "IT.PROG_IT = '000100' and IT.FICHA_IT = '0001'", 0, "", "", nullptr},
        CasoFiltro{"OutraCondicao", "IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' OR 1=1", 0, "", "", nullptr},
        CasoFiltro{"ApostrofoSolto", "IT.PROG_IT = '00'1' AND IT.FICHA_IT = '0001'", 0, "", "", nullptr},
        CasoFiltro{"ListaComBranco", "IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' AND PV.TIPO_PV IN ('01', '05')", 0,
                   "", "", nullptr},
        CasoFiltro{"ListaVazia", "IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' AND PV.TIPO_PV IN ()", 0, "", "", nullptr},
        CasoFiltro{"ListaQueFechaCedo",
                   "IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' AND PV.TIPO_PV IN ('01') OR ('1'='1')", 0, "", "",
                   nullptr},
        CasoFiltro{"SoOPrograma", "IT.PROG_IT = '000100'", 0, "", "", nullptr},
        CasoFiltro{"Vazio", "", 0, "", "", nullptr}),
    [](const ::testing::TestParamInfo<CasoFiltro>& i) { return std::string(i.param.nome); });

// A 150-character program value is refused. This bounds the accepted length from above without
// fixing where the limit lies.
TEST_F(DbTest, ValorLongoDemaisFicaComOCaminhoGeral)
{
    // 150 copies of '9', a value that is well formed except for its length.
    const QString longo = QString(QLatin1Char('9')).repeated(150);
    EXPECT_EQ(banco->Valor(QStringLiteral("select RAPIDO from CONSUMO_MPRIMA_FILTRO_FICHA(:F)"),
                           {QStringLiteral("IT.PROG_IT = '%1' AND IT.FICHA_IT = '0001'").arg(longo)})
                  .toInt(),
              0);
}

// ------------------------------------------------------------------ same rows as the general path

class ConsumoFichaRapido : public DbTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Builds one data set that every filter in the list below reads through both paths of both
    // procedures.
    void SetUp() override
    {
        DbTest::SetUp();
        // Sheet 000100/0001: order 1 (type 01) with two items, order 2 (type 05), an order without
        // its header row, and an item of another sheet and of another program. Program 00'1 too.
        Pedido("00000001", "01");
        Pedido("00000002", "05");
        Item("00000001", "002", "000100", "0001", "P1", "AZ", {{"37", 2}, {"38", 4}, {"39", 1}});
        Item("00000001", "001", "000100", "0001", "P1", "VM", {{"38", 3}});
        Item("00000002", "001", "000100", "0001", "P2", "AZ", {{"40", 6}, {"41", 5}});
        Item("00000003", "001", "000100", "0001", "P1", "AZ", {{"38", 7}}); // no PEDVENDA row
        Item("00000001", "003", "000100", "0002", "P1", "AZ", {{"38", 9}});
        // Same sheet number 0001 but program 000200, so only the program condition keeps this item
        // out.
        Item("00000002", "002", "000200", "0001", "P1", "AZ", {{"38", 9}});
        // A program holding an apostrophe. The filter must write it as '00''1', and the compiled
        // path must undouble it to find this item.
        Item("00000002", "003", "00'1", "0001", "P2", "AZ", {{"40", 2}});
        // '*' rows add to the specific ones; two rows of one material and colour for the same size.
        Bom("P1", "*", "*", 10, "", 0.5, 10);
        Bom("P1", "AZ", "38", 20, "PRETO", 0.25, 0);
        // Together with the AZ row above, this gives pattern AZ size 38 two rows of material 20,
        // colour PRETO. Item 00000001/002 therefore yields two rows with the same key, which is
        // why the test compares full rows only after sorting.
        Bom("P1", "*", "38", 20, "PRETO", 0.1, 50);
        Bom("P1", "*", "37", 20, "VERDE", 0.3, 0); // colour before size: VERDE/37 comes after PRETO/38
        // Applies only to item 00000001/001, the one VM item.
        Bom("P1", "VM", "*", 10, "", 0.05, 0);
        // COR_FT is left NULL, so both paths must treat a null colour the same way.
        Bom("P1", "*", "39", 30, nullptr, 1, 0);
        Bom("P2", "*", "*", 10, "", 0.7, 0);
        // Matches only item 00000002/001 (pattern AZ, sizes 40 and 41), at its size 41.
        Bom("P2", "AZ", "41", 40, "BRANCO", 2, 5);
    }
    // Writes only the order header. Its type decides which orders a TIPO_PV list keeps; an order
    // with no header row is never written here.
    void Pedido(const char* num, const char* tipo)
    {
        banco->Exec(QStringLiteral("insert into PEDVENDA (NUM_PV, TIPO_PV) values (:N, :T)"),
                    {QLatin1String(num), QLatin1String(tipo)});
    }
    // Writes the order item and then one ITENSPVGRADE row per (size, quantity) pair, in list
    // order.
    void Item(const char* ped, const char* item, const char* prog, const char* ficha, const char* prod,
              const char* padron, std::initializer_list<std::pair<const char*, int>> grade)
    {
        banco->Exec(QStringLiteral("insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROG_IT, FICHA_IT, PROD_IT, PADRON_IT) "
                                   "values (:A, :B, :C, :D, :E, :F)"),
                    {QLatin1String(ped), QLatin1String(item), QLatin1String(prog), QLatin1String(ficha),
                     QLatin1String(prod), QLatin1String(padron)});
        for (const auto& [tam, qt] : grade)
            banco->Exec(QStringLiteral("insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) values (:A, :B, :C, :D)"),
                        {QLatin1String(ped), QLatin1String(item), QLatin1String(tam), qt});
    }
    // A null cor is bound as a null string QVariant, so COR_FT gets SQL NULL rather than an empty
    // text.
    void Bom(const char* prod, const char* padron, const char* tam, int mp, const char* cor, double consumo, double perda)
    {
        banco->Exec(QStringLiteral("insert into FICHA_TECNICA (ID_FT, PROD_FT, PADRON_FT, TAM_FT, MPRIMA_FT, COR_FT, "
                                   "CONSUMO_FT, PERDA_FT) values (0, :A, :B, :C, :D, :E, :F, :G)"),
                    {QLatin1String(prod), QLatin1String(padron), QLatin1String(tam), mp,
                     cor ? QVariant(QLatin1String(cor)) : QVariant(QVariant::String), consumo, perda});
    }
    // Calls the named procedure with option 'S', which gives one row per size. Columns come back
    // as 0 order, 1 item, 2 product, 3 pattern, 4 material, 5 colour, 6 size, 7 quantity, 8
    // consumption; Chave's indexes depend on this order.
    QList<QVariantList> Linhas(const char* proc, const QString& filtro)
    {
        return banco->Linhas(QStringLiteral("select PPEDIDO, PITEM, PPROD, PPADRON, PMPRIMA, PCOR, PTAM, PQTDE, PCONSUMO "
                                            "from %1(:F, 'S')")
                                 .arg(QLatin1String(proc)),
                             {filtro});
    }
    // With inteira false, gives the ordering key: order, item, material, colour, size. With true,
    // it appends product, pattern, quantity and consumption so that every value is compared. For
    // example, the row (00000001, 002, P1, AZ, 20, PRETO, 38, 4, 0.25) gives
    // "00000001|002|20|PRETO|38" short and "00000001|002|20|PRETO|38|P1|AZ|4|0.25" whole.
    static QString Chave(const QVariantList& l, bool inteira)
    {
        QStringList p;
        for (int i : {0, 1, 4, 5, 6}) p << l[i].toString();
        if (inteira)
            for (int i : {2, 3, 7, 8}) p << l[i].toString();
        return p.join(QLatin1Char('|'));
    }
};

TEST_P(ConsumoFichaRapido, MesmasLinhasNaMesmaOrdemQueOCaminhoGeral)
{
    const QString filtro = QString::fromUtf8(GetParam());
    // Without this guard a text that silently fell back would run the general path on both sides,
    // and the comparison would prove nothing.
    ASSERT_EQ(banco->Valor(QStringLiteral("select RAPIDO from CONSUMO_MPRIMA_FILTRO_FICHA(:F)"), {filtro}).toInt(), 1);
    // The same condition in parentheses is not the stations' text: it runs as a dynamic statement.
    const QString geral = QLatin1Char('(') + filtro + QLatin1Char(')');
    // Both procedures are checked; per the schema tests, WHERE2 differs by adding the loss to the
    // consumption.
    for (const char* proc : {"CONSUMO_MPRIMA_WHERE", "CONSUMO_MPRIMA_WHERE2"}) {
        const auto rapido = Linhas(proc, filtro);
        const auto dinamico = Linhas(proc, geral);
        // Streamed after the assertion, the procedure name tells which procedure broke.
        ASSERT_EQ(rapido.size(), dinamico.size()) << proc;
        // The order is the key's (order, item, material, colour, size); rows that share a key may come
        // in either order on both paths.
        QStringList a, b;
        // Comparing short keys position by position checks the order. Full keys are only
        // collected, because rows that tie on the short key may swap between paths.
        for (int i = 0; i < rapido.size(); ++i) {
            EXPECT_EQ(Chave(rapido[i], false), Chave(dinamico[i], false)) << proc << " linha " << i;
            a << Chave(rapido[i], true);
            b << Chave(dinamico[i], true);
        }
        // Sorting both lists of full keys makes the value check ignore the order within ties,
        // while the loop above has already checked the order between keys.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << proc;
    }
}

// Filters that all take the compiled path. The cases are types in reverse order, a type list
// matching no order (both paths must then give nothing), a trailing blank inside the program
// value, the apostrophe program with a doubled type, and a sheet with no items.
INSTANTIATE_TEST_SUITE_P(
    Filtros, ConsumoFichaRapido,
    ::testing::Values("IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001'",
                      "IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' AND PV.TIPO_PV IN ('01')",
                      "IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' AND PV.TIPO_PV IN ('05','01')",
                      "IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' AND PV.TIPO_PV IN ('99','')",
                      "IT.PROG_IT = '000100 ' AND IT.FICHA_IT = '0001'",
                      "IT.PROG_IT = '00''1' AND IT.FICHA_IT = '0001' AND PV.TIPO_PV IN ('0''5','05')",
                      "IT.PROG_IT = '000100' AND IT.FICHA_IT = '0009'"));

// Guards the data set itself: if the fixture stopped covering these cases, the equality test above
// would pass vacuously.
TEST_F(ConsumoFichaRapido, OFixtureTemOQueCompararEmCadaCaminho)
{
    // The comparison above means something only if the sheet gives rows of both orders and every kind
    // of bill-of-materials row, and the type list leaves some out.
    const auto todas = Linhas("CONSUMO_MPRIMA_WHERE", QStringLiteral("IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001'"));
    const auto tipo01 = Linhas("CONSUMO_MPRIMA_WHERE",
                               QStringLiteral("IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' AND PV.TIPO_PV IN ('01')"));
    // Collects the distinct order numbers that the unfiltered sheet yields.
    QSet<QString> pedidos;
    for (const auto& l : todas) pedidos.insert(l[0].toString());
    // Order 00000003 has no PEDVENDA row yet appears without a type list, so the general path
    // keeps items whose header is missing.
    EXPECT_EQ(pedidos, (QSet<QString>{QStringLiteral("00000001"), QStringLiteral("00000002"), QStringLiteral("00000003")}));
    // The type list must drop some rows, or filtering by type would go untested.
    EXPECT_GT(todas.size(), tipo01.size());
    EXPECT_GT(tipo01.size(), 0);
    // Only order 1 has type 01, so every kept row must be its.
    for (const auto& l : tipo01) EXPECT_EQ(l[0].toString(), QStringLiteral("00000001"));
}

} // namespace
