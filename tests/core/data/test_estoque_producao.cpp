// Finished-goods stock entries and the ready-delivery entry of a partial posting.
#include "dbtest.h"

#include "data/tdmestoqueproducao.h"
#include "sql/tsqlquery.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "system/tsistema.h"

#include <QDate>
#include <QSet>
#include <QDateTime>

namespace {

// Fixture for the finished-goods entry tests. The data module is built on the system connection
// after DbTest's own set-up. The helpers below insert the order, program, item, size-grid and
// product rows an entry reads. Each test then calls LancarEntradaEstoque or EntradaProntaEntrega
// and checks the rows written to ENTRADAMP, PRODUCAO_ESTOQUE and PROD_ITEM_ESTOQUE.
class EstoqueTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The module is given the raw connection pointer, so it can only be made once
        // DbTest::SetUp has the connection ready.
        dm = std::make_unique<TdmEstoqueProducao>(sis().Conexao.get());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the module goes before DbTest's tear-down runs, so it is never
        // left holding the connection pointer after that point.
        dm.reset();
        DbTest::TearDown();
    }

    // Writes one switch under the PRODUCAO_ESTOQUE group; the tests use it for ATU_CODCXCOLET,
    // ATU_CODCXUNIT and ATU_FILIAL_PROG. The ready-delivery fixture writes its branch setting
    // under PROD_ESTOQUE instead, by hand.
    void Param(const QString& nome, const QString& valor)
    {
        banco->Exec(QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values (:G, :P, :V)"),
                    {QStringLiteral("PRODUCAO_ESTOQUE"), nome, valor});
    }
    // Sales order with a fixed customer and type; only its number and branch vary. A branch of 0
    // is how the branch tests model an order with no branch, which falls back to the record's
    // branch 100.
    void Pedido(const QString& num, int filial)
    {
        banco->Exec(QStringLiteral("insert into PEDVENDA (NUM_PV, CODCLI_PV, TIPO_PV, FILIAL_PV) values (:N, 1, '01', :F)"),
                    {num, filial});
    }
    // Production program row carrying its own branch, read only when ATU_FILIAL_PROG is exactly
    // "S".
    void Programa(const QString& num, int filial)
    {
        banco->Exec(QStringLiteral("insert into PROGRAMACAO (NUM_PO, FILIAL_PO) values (:N, :F)"), {num, filial});
    }
    // Order item with the defaults most tests need: product P100, pattern AZ, situation 'P' and a
    // null status. Brand 'MK' and price 12.5 are fixed; the ready-delivery tests expect both
    // copied to the movement and the split-off item.
    void Item(const QString& ped, const QString& it, const QString& prog, const QString& ficha,
              const QString& prod = QStringLiteral("P100"), const QString& padron = QStringLiteral("AZ"),
              const QString& sit = QStringLiteral("P"), const QVariant& status = QVariant())
    {
        banco->Exec(QStringLiteral("insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROG_IT, FICHA_IT, PROD_IT, PADRON_IT, SIT_IT, "
                                   "STATUS_IT, MARCA_IT, PRECO_IT) values (:A, :B, :C, :D, :E, :F, :G, :H, 'MK', 12.5)"),
                    {ped, it, prog, ficha, prod, padron, sit, status});
    }
    // One size row of an item: its ordered quantity and its position in the grid. The sheet and
    // order-item entries compute what is still open from the ordered quantity.
    void Grade(const QString& ped, const QString& it, const QString& tam, double qt, int ordem = 1)
    {
        banco->Exec(QStringLiteral("insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT, ORDEM_IT) "
                                   "values (:A, :B, :C, :D, :E)"),
                    {ped, it, tam, qt, ordem});
    }
    // Product with its plain description and an optional fiscal one. When the fiscal description
    // is not empty, it replaces the plain one in a stock item's description.
    void Produto(const QString& cod, const QString& desc, const QString& descNf = {})
    {
        banco->Exec(QStringLiteral("insert into PRODUTO (COD_PR, DESC_PR, DESCNF_PR) values (:A, :B, :C)"),
                    {cod, desc, descNf});
    }

    // Base record that passes every date and branch check. The time 15:30:12 is there so the tests
    // can show that only the date part is stored. Branch 100 is what an entry uses when neither
    // order nor program gives one. No box, order or sheet field is set here.
    static TRegEntradaEstoqueProd Reg(quint8 tipo)
    {
        TRegEntradaEstoqueProd r;
        r.Filial = 100;
        r.Usuario = QStringLiteral("JOAO");
        r.DataLanc = QDateTime(QDate(2024, 3, 15), QTime(15, 30, 12));
        r.TipoLancProducaoEstoque = tipo;
        return r;
    }
    static TRegEntradaEstoqueProd RegFicha(const QString& prog, const QString& ficha)
    {
        // A sheet entry needs both program and sheet; leaving either empty is refused with the
        // Programacao/Ficha message.
        TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::Ficha);
        r.Programacao = prog;
        r.Ficha = ficha;
        return r;
    }

    // (order, item, size, quantity) of the entry rows, in a stable order.
    QList<QVariantList> Entradas()
    {
        // Joins each entry row to its link through the shared item id. Column order is product,
        // size, quantity, order, item, and QtdePorTamanho depends on those indexes.
        return banco->Linhas(QStringLiteral(
            "select E.PROD_EMP, E.TAMANHO_EMP, E.QTDE_EMP, P.PEDIDO_ES, P.ITEM_PED_ES from ENTRADAMP E "
            "inner join PRODUCAO_ESTOQUE P on P.ITEM_EMP_ES = E.ITEM_EMP "
            "order by P.PEDIDO_ES, P.ITEM_PED_ES, E.TAMANHO_EMP"));
    }
    // Quantity entered per "order/item/size".
    QMap<QString, double> QtdePorTamanho()
    {
        // Rows are summed, not replaced, so several entries of one size add up whatever their
        // link's status. For example, 3 + 1 + 3 pairs of 37 give 7.
        QMap<QString, double> r;
        for (const auto& l : Entradas())
            r[l[3].toString() + QLatin1Char('/') + l[4].toString() + QLatin1Char('/') + l[1].toString()] += l[2].toDouble();
        return r;
    }
    int Linhas()
    {
        // Every table an entry may write, stock items included. A result of 0 means the entry
        // wrote nothing at all, not even a new stock item.
        return banco->Contar(QStringLiteral("ENTRADAMP")) + banco->Contar(QStringLiteral("PRODUCAO_ESTOQUE"))
            + banco->Contar(QStringLiteral("PROD_ITEM_ESTOQUE"));
    }

    // Recreated for each test in SetUp and released in TearDown.
    std::unique_ptr<TdmEstoqueProducao> dm;
};

// ------------------------------------------------------------------ refusals

struct CasoRecusa {
    const char* nome;
    // Spoils one field of an otherwise valid record, so that only one check can fail.
    void (*preparar)(TRegEntradaEstoqueProd&);
    // Compared exactly, after UTF-8 decoding, with the exception's message, accents and spelling
    // included.
    const char* mensagem;
};
// Lets gtest show a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

class EstoqueRecusa : public EstoqueTest, public ::testing::WithParamInterface<CasoRecusa> {};

// Every refusal must come as ELancProducaoEstoqueException, write no row, and leave the connection
// with no open transaction.
TEST_P(EstoqueRecusa, RecusaComMensagemSemGravarNada)
{
    // An order item with one size, so the types that read the order would find data if they got
    // past their checks.
    Pedido(QStringLiteral("00001000"), 1);
    Item(QStringLiteral("00001000"), QStringLiteral("001"), QStringLiteral("000100"), QStringLiteral("0001"));
    Grade(QStringLiteral("00001000"), QStringLiteral("001"), QStringLiteral("38"), 5);
    // Every field that any entry type checks is filled with a valid value. The refusal can then
    // only come from the single field each case changes.
    TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::Ficha);
    r.Programacao = QStringLiteral("000100");
    r.Ficha = QStringLiteral("0001");
    r.Subficha = QStringLiteral("0001");
    r.Pedido = QStringLiteral("00001000");
    r.ItemPed = QStringLiteral("001");
    r.CodigoCxColet = 1;
    r.CodigoCxUnit = 1;
    r.IdMovEstInterno = 1;
    // Runs before the call, so it can also switch the entry type to one whose own field it then
    // empties.
    GetParam().preparar(r);
    try {
        dm->LancarEntradaEstoque(r);
        // Reached only if the entry returns normally; an exception of any other type is not caught
        // here and fails the test as well.
        FAIL() << "expected a refusal";
    } catch (const ELancProducaoEstoqueException& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8(GetParam().mensagem));
    }
    // Checked after the refusal, so a refusal raised after some rows were written would fail here.
    EXPECT_EQ(Linhas(), 0);
    // The refusal must not leave a transaction behind on the shared connection.
    EXPECT_FALSE(sis().Conexao->EmTransacao());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EstoqueRecusa,
    ::testing::Values(
        CasoRecusa{"DataLanc2016",
                   [](TRegEntradaEstoqueProd& r) { r.DataLanc = QDateTime(QDate(2016, 12, 31), QTime(23, 59, 59)); },
                   "O parametro DataLanc não foi informado corretamente."},
        CasoRecusa{"DataLancVazia", [](TRegEntradaEstoqueProd& r) { r.DataLanc = QDateTime(); },
                   "O parametro DataLanc não foi informado corretamente."},
        CasoRecusa{"CxUnit",
                   [](TRegEntradaEstoqueProd& r) {
                       // Type 0 checks the unit-box code, and a code of 0 is refused. Without an
                       // ATU_CODCXUNIT row this check runs; the switch tests show that 'N' skips
                       // it.
                       r.TipoLancProducaoEstoque = 0;
                       r.CodigoCxUnit = 0;
                   },
                   "O parametro CodigoCxUnit não foi informado corretamente."},
        CasoRecusa{"CxColet",
                   [](TRegEntradaEstoqueProd& r) {
                       r.TipoLancProducaoEstoque = 1;
                       // Type 1 checks the collective-box code, so a negative code is refused as
                       // well as zero.
                       r.CodigoCxColet = -3;
                   },
                   "O parametro CodigoCxColet não foi informado corretamente."},
        CasoRecusa{"FichaSemPrograma", [](TRegEntradaEstoqueProd& r) { r.Programacao.clear(); },
                   "Os parametros Programacao/Ficha não forão informados corretamente."},
        CasoRecusa{"SubFichaSemSubficha",
                   [](TRegEntradaEstoqueProd& r) {
                       // Type 3 additionally needs the sub-sheet, and its message names all three
                       // fields.
                       r.TipoLancProducaoEstoque = 3;
                       r.Subficha.clear();
                   },
                   "Os parametros Programacao/Ficha/Subficha não forão informados corretamente."},
        CasoRecusa{"ItemSemItem",
                   [](TRegEntradaEstoqueProd& r) {
                       // Types 4 and 5 both need the order and the item. An empty item and an
                       // empty order get the same message.
                       r.TipoLancProducaoEstoque = 4;
                       r.ItemPed.clear();
                   },
                   "Os parametros Pedido/ItemPed não forão informados corretamente."},
        CasoRecusa{"ItemQtdeSemPedido",
                   [](TRegEntradaEstoqueProd& r) {
                       r.TipoLancProducaoEstoque = 5;
                       r.Pedido.clear();
                   },
                   "Os parametros Pedido/ItemPed não forão informados corretamente."},
        CasoRecusa{"MovInterno",
                   [](TRegEntradaEstoqueProd& r) {
                       // Type 8 needs the internal movement id; 0 counts as not given.
                       r.TipoLancProducaoEstoque = 8;
                       r.IdMovEstInterno = 0;
                   },
                   "O parametro IdMovEstInterno não foi informado corretamente."},
        CasoRecusa{"Tipo7", [](TRegEntradaEstoqueProd& r) { r.TipoLancProducaoEstoque = 7; },
                   "Parametro TipoLancProducaoEstoque não foi informado corretamente."}),
    [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.nome); });

// Boundary of the date check. Both rows, and the link's date, keep only the day, so 18:45:03 is
// stored as midnight.
TEST_F(EstoqueTest, DataLancDoPrimeiroDia2017EhAceitaEGravaSoAData)
{
    TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::Avulso);
    r.DataLanc = QDateTime(QDate(2017, 1, 1), QTime(0, 0));
    r.Produto = QStringLiteral("P1");
    r.Qtde = 1;
    dm->LancarEntradaEstoque(r);
    // The same record sent again with a later time writes a second pair of rows; nothing merges
    // the two.
    r.DataLanc = QDateTime(QDate(2017, 1, 2), QTime(18, 45, 3));
    dm->LancarEntradaEstoque(r);
    // Ordering by the stored date puts the first day's row first.
    const auto l = banco->Linhas(QStringLiteral("select E.DATA_EMP, P.DATA_ES from ENTRADAMP E inner join "
                                                "PRODUCAO_ESTOQUE P on P.ITEM_EMP_ES = E.ITEM_EMP order by 1"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0][0].toDateTime(), QDateTime(QDate(2017, 1, 1), QTime(0, 0)));
    EXPECT_EQ(l[1][0].toDateTime(), QDateTime(QDate(2017, 1, 2), QTime(0, 0)));
    EXPECT_EQ(l[1][1].toDateTime(), QDateTime(QDate(2017, 1, 2), QTime(0, 0)));
}

// ------------------------------------------------------------------ rows written

// A size's entry row and its link are written by one statement with the id it drew: a sheet of two sizes
// whose stock items exist costs the settings, the work list and two round trips a size.
TEST_F(EstoqueTest, CadaTamanhoGravaEntradaEVinculoNumaIdaSo)
{
    // Two sheets of the same product, pattern and sizes, so the second sheet's sizes map to the
    // stock items the first one creates.
    Pedido(QStringLiteral("00001000"), 3);
    Produto(QStringLiteral("P100"), QStringLiteral("TENIS"));
    for (const char* ficha : {"0001", "0002"}) {
        const QString item = QStringLiteral("00") + QString::fromLatin1(ficha).right(1);
        Item(QStringLiteral("00001000"), item, QStringLiteral("000100"), QString::fromLatin1(ficha));
        Grade(QStringLiteral("00001000"), item, QStringLiteral("38"), 5, 1);
        Grade(QStringLiteral("00001000"), item, QStringLiteral("39"), 7, 2);
    }
    // Only the second entry is measured, so stock item creation stays out of the count.
    dm->LancarEntradaEstoque(RegFicha(QStringLiteral("000100"), QStringLiteral("0001"))); // creates the stock items
    TConexao& con = *sis().Conexao;
    const TIdasVoltas antes = con.IdasVoltas();
    dm->LancarEntradaEstoque(RegFicha(QStringLiteral("000100"), QStringLiteral("0002")));
    // Subtracting the counters before and after gives only the second entry's executions and
    // batches.
    const TIdasVoltas d = con.IdasVoltas() - antes;
    // Bound of 3 plus 2 per size. With 2 sizes, executions plus batches may not exceed 7.
    EXPECT_LE(d.Execucoes + d.Lotes, 3u + 2u * 2u);

    // Joined on both item id and document, so a link that matched on id alone would not count.
    const auto l = banco->Linhas(QStringLiteral(
        "select E.ITEM_EMP, P.ID_ES, P.ITEM_EMP_ES, E.TAMANHO_EMP, E.QTDE_EMP, P.FICHA_ES from ENTRADAMP E "
        "inner join PRODUCAO_ESTOQUE P on P.ITEM_EMP_ES = E.ITEM_EMP and P.DOCTO_EMP_ES = E.DOCTO_EMP "
        "order by E.ITEM_EMP"));
    // Two sheets of two sizes each give 4 entry rows.
    ASSERT_EQ(l.size(), 4);
    QSet<int> ids;
    for (const QVariantList& r : l) {
        // The entry row's item number, the link's id and the link's pointer back to the entry are
        // all one drawn value.
        EXPECT_EQ(r[0].toInt(), r[1].toInt());
        EXPECT_EQ(r[0].toInt(), r[2].toInt());
        ids.insert(r[0].toInt());
    }
    EXPECT_EQ(ids.size(), 4); // each row its own id
    // Rows are ordered by id, so the later ids belong to the second sheet. Row 3 is its size 39,
    // with 7 pairs.
    EXPECT_EQ(l[2][5].toString(), QStringLiteral("0002"));
    EXPECT_DOUBLE_EQ(l[3][4].toDouble(), 7);
}

TEST_F(EstoqueTest, MuitosTamanhosEItensDeEstoqueQueFaltamNumaEntradaSo)
{
    // 25 sizes of item 001 and size 20 of item 002 (the same stock item code as 001's): more sizes than
    // one execution takes; some codes have their stock item, the others get one each.
    Pedido(QStringLiteral("00001000"), 3);
    // The product row gives the description that new stock items are built from.
    Produto(QStringLiteral("P100"), QStringLiteral("TENIS"));
    Item(QStringLiteral("00001000"), QStringLiteral("001"), QStringLiteral("000100"), QStringLiteral("0001"));
    Item(QStringLiteral("00001000"), QStringLiteral("002"), QStringLiteral("000100"), QStringLiteral("0001"));
    // Size t has t - 19 pairs (size 20 has 1, size 44 has 25) and grid position t. Each row's
    // expected quantity can then be read from its size.
    for (int t = 20; t < 45; ++t) Grade(QStringLiteral("00001000"), QStringLiteral("001"), QString::number(t), t - 19, t);
    // Item 002's only size also has code P100.AZ.20, the same as item 001's size 20, so one stock
    // item serves both.
    Grade(QStringLiteral("00001000"), QStringLiteral("002"), QStringLiteral("20"), 4, 1);
    // Three codes already have stock items, with ids 1021, 1033 and 1044. The entry must reuse
    // these and create the other 22.
    for (int t : {21, 33, 44})
        banco->Exec(QStringLiteral("insert into PROD_ITEM_ESTOQUE (ID_PI, CODIGO_PI, DESCRICAO_PI) values (:I, :C, 'X')"),
                    {1000 + t, QStringLiteral("P100.AZ.%1").arg(t)});

    dm->LancarEntradaEstoque(RegFicha(QStringLiteral("000100"), QStringLiteral("0001")));

    const auto l = banco->Linhas(QStringLiteral(
        "select E.ITEM_EMP, P.ID_ES, P.ITEM_EMP_ES, P.ITEM_PED_ES, E.TAMANHO_EMP, E.QTDE_EMP, E.ID_PROD_ITEM_ESTOQUE_EMP, "
        "PI.CODIGO_PI from ENTRADAMP E inner join PRODUCAO_ESTOQUE P on P.ITEM_EMP_ES = E.ITEM_EMP "
        "left join PROD_ITEM_ESTOQUE PI on PI.ID_PI = E.ID_PROD_ITEM_ESTOQUE_EMP order by P.ITEM_PED_ES, E.TAMANHO_EMP"));
    // 25 rows for item 001 plus one for item 002.
    ASSERT_EQ(l.size(), 26);
    QSet<int> ids;
    for (int i = 0; i < l.size(); ++i) {
        const QVariantList& r = l[i];
        const QString tam = r[4].toString();
        EXPECT_EQ(r[0].toInt(), r[1].toInt());
        EXPECT_EQ(r[0].toInt(), r[2].toInt());
        ids.insert(r[0].toInt());
        // Each row points to the stock item of its own code, whether it was found or created.
        EXPECT_EQ(r[7].toString(), QStringLiteral("P100.AZ.") + tam) << i; // every row has its own code's item
        // Sizes are all two digits, so ordering by the size text follows the numbers. The first 25
        // rows are item 001's sizes 20 to 44, holding size - 19 pairs; the last is item 002's 4
        // pairs.
        EXPECT_DOUBLE_EQ(r[5].toDouble(), i < 25 ? tam.toInt() - 19 : 4) << i;
        // A size that had a stock item keeps that item's id (1000 + size) instead of getting a new
        // one.
        if (tam == QLatin1String("21") || tam == QLatin1String("33") || tam == QLatin1String("44"))
            EXPECT_EQ(r[6].toInt(), 1000 + tam.toInt());
    }
    EXPECT_EQ(ids.size(), 26);
    // Row 0 is item 001's size 20 and row 25 is item 002's size 20: the same stock item id.
    EXPECT_EQ(l[0][6], l[25][6]); // size 20 of both items: one stock item
    // 3 existing items plus 22 created make 25, one per distinct code; the shared size 20 adds no
    // second item.
    EXPECT_EQ(banco->Contar(QStringLiteral("PROD_ITEM_ESTOQUE")), 25);

    // Again, every stock item there: the settings, the work list and one execution per 20 sizes.
    banco->Exec(QStringLiteral("update PRODUCAO_ESTOQUE set STATUS_ES = 'C'"));
    TConexao& con = *sis().Conexao;
    const TIdasVoltas antes = con.IdasVoltas();
    dm->LancarEntradaEstoque(RegFicha(QStringLiteral("000100"), QStringLiteral("0001")));
    const TIdasVoltas d = con.IdasVoltas() - antes;
    // With every stock item present, 26 sizes at 20 per execution take 2 executions. Adding the
    // settings and the work list gives 4.
    EXPECT_EQ(d.Execucoes, 4u);
    // The second entry doubles the rows: 26 + 26.
    EXPECT_EQ(banco->Contar(QStringLiteral("ENTRADAMP")), 52);
    // The second entry finds every code's stock item and creates none.
    EXPECT_EQ(banco->Contar(QStringLiteral("PROD_ITEM_ESTOQUE")), 25);
}

TEST_F(EstoqueTest, FichaGravaEntradaEVinculoComTodasAsColunas)
{
    Pedido(QStringLiteral("00001000"), 3);
    Produto(QStringLiteral("P100"), QStringLiteral("TENIS"));
    Item(QStringLiteral("00001000"), QStringLiteral("001"), QStringLiteral("000100"), QStringLiteral("0001"));
    Grade(QStringLiteral("00001000"), QStringLiteral("001"), QStringLiteral("38"), 5);
    // Order branch 3 with no program row and no ATU_FILIAL_PROG setting, so the entry takes the
    // order's branch.
    TRegEntradaEstoqueProd r = RegFicha(QStringLiteral("000100"), QStringLiteral("0001"));
    // A sheet entry stores the sub-sheet as an empty, non-null text.
    r.Subficha = QStringLiteral("0002"); // cleared for a sheet entry
    // A sheet entry stores the collective-box code as 0 in the link.
    r.CodigoCxColet = 77;                // cleared
    // The two K280 values pass straight through to the entry row.
    r.RegSpedK280 = QStringLiteral("K280X");
    r.RegSpedK280MesAno = QStringLiteral("03/2024");
    dm->LancarEntradaEstoque(r);

    const auto e = banco->Linhas(QStringLiteral(
        "select FILIAL_EMP, FORNEC_EMP, DOCTO_EMP, SERIE_EMP, ITEM_EMP, ORDEM_EMP, DATA_EMP, TIPO_EMP, QTDE_EMP, "
        "PROD_EMP, PADRON_EMP, TAMANHO_EMP, MPRIMA_EMP, COR_EMP, USUARIO_EMP, PROG_EMP, FICHA_EMP, PRECO_EMP, "
        "ATUEST_EMP, COMGRADE_EMP, CST_EMP, IPI_EMP, GRADE_EMP, MOV_FISICA_EMP, ID_ESTOQUE_MOV_INT_EMP, "
        "ID_PROD_ITEM_ESTOQUE_EMP, REG_SPED_K280_EMP, REG_SPED_K280_MES_ANO_EMP from ENTRADAMP"));
    ASSERT_EQ(e.size(), 1);
    const QVariantList& x = e[0];
    // The entry row's item number is the drawn id that the link and the stock item relation are
    // checked against below.
    const int id = x[4].toInt();
    EXPECT_GT(id, 0);
    // The branch comes from the order (3), not from the record's 100.
    EXPECT_EQ(x[0].toInt(), 3);
    // Supplier, document, series, order and type are the same constant values for every production
    // entry.
    EXPECT_EQ(x[1].toInt(), -1);
    EXPECT_EQ(x[2].toString(), QStringLiteral("PRODES"));
    EXPECT_EQ(x[3].toString(), QStringLiteral("ES"));
    EXPECT_EQ(x[5].toInt(), 1);
    // Day only; the record's 15:30:12 is dropped.
    EXPECT_EQ(x[6].toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_EQ(x[7].toString(), QStringLiteral("EP"));
    EXPECT_DOUBLE_EQ(x[8].toDouble(), 5);
    EXPECT_EQ(x[9].toString(), QStringLiteral("P100"));
    EXPECT_EQ(x[10].toString(), QStringLiteral("AZ"));
    EXPECT_EQ(x[11].toString(), QStringLiteral("38"));
    EXPECT_EQ(x[12].toInt(), 0);
    // Colour is written as an empty text, not left null.
    EXPECT_TRUE(!x[13].isNull() && x[13].toString().isEmpty());
    EXPECT_EQ(x[14].toString(), QStringLiteral("JOAO"));
    EXPECT_EQ(x[15].toString(), QStringLiteral("000100"));
    EXPECT_EQ(x[16].toString(), QStringLiteral("0001"));
    // Entry price is 0 even though the order item's price is 12.5.
    EXPECT_DOUBLE_EQ(x[17].toDouble(), 0);
    EXPECT_EQ(x[18].toString(), QStringLiteral("N"));
    EXPECT_EQ(x[19].toString(), QStringLiteral("N"));
    EXPECT_TRUE(x[20].toString().isEmpty());
    EXPECT_DOUBLE_EQ(x[21].toDouble(), 0);
    EXPECT_TRUE(x[22].toString().isEmpty());
    EXPECT_EQ(x[23].toString(), QStringLiteral("S"));
    // No internal movement on a sheet entry, stored as 0.
    EXPECT_EQ(x[24].toInt(), 0);
    const int idItem = x[25].toInt();
    // A stock item was created for P100/AZ/38, since none existed.
    EXPECT_GT(idItem, 0);
    EXPECT_EQ(x[26].toString(), QStringLiteral("K280X"));
    EXPECT_EQ(x[27].toString(), QStringLiteral("03/2024"));

    const auto l = banco->Linhas(QStringLiteral(
        "select ID_ES, DATA_ES, USUARIO_ES, PEDIDO_ES, ITEM_PED_ES, CODIGO_CXCOLET_ES, CODIGO_CXUNIT_ES, PROG_ES, "
        "FICHA_ES, SUBFICHA_ES, STATUS_ES, FILIAL_EMP_ES, FORNEC_EMP_ES, DOCTO_EMP_ES, SERIE_EMP_ES, ITEM_EMP_ES, "
        "ORDEM_EMP_ES, ID_ESTOQUE_MOV_INT_ES from PRODUCAO_ESTOQUE"));
    ASSERT_EQ(l.size(), 1);
    const QVariantList& y = l[0];
    // The link's id is the entry row's item number.
    EXPECT_EQ(y[0].toInt(), id);
    EXPECT_EQ(y[1].toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_EQ(y[2].toString(), QStringLiteral("JOAO"));
    EXPECT_EQ(y[3].toString(), QStringLiteral("00001000"));
    EXPECT_EQ(y[4].toString(), QStringLiteral("001"));
    EXPECT_EQ(y[5].toInt(), 0);
    EXPECT_EQ(y[6].toInt(), 0);
    EXPECT_EQ(y[7].toString(), QStringLiteral("000100"));
    EXPECT_EQ(y[8].toString(), QStringLiteral("0001"));
    // An empty, non-null sub-sheet, as cleared from the record.
    EXPECT_TRUE(!y[9].isNull() && y[9].toString().isEmpty());
    // New links are written active ('A'). Setting 'C' elsewhere is what makes a link stop counting
    // as entered.
    EXPECT_EQ(y[10].toString(), QStringLiteral("A"));
    EXPECT_EQ(y[11].toInt(), 3);
    EXPECT_EQ(y[12].toInt(), -1);
    EXPECT_EQ(y[13].toString(), QStringLiteral("PRODES"));
    EXPECT_EQ(y[14].toString(), QStringLiteral("ES"));
    EXPECT_EQ(y[15].toInt(), id);
    EXPECT_EQ(y[16].toInt(), 1);
    EXPECT_EQ(y[17].toInt(), 0);

    const auto pi = banco->Linhas(QStringLiteral(
        "select ID_PI, PROD_PI, PADRON_PI, TAMANHO_PI, CODIGO_PI, DESCRICAO_PI, STATUS_PI, USUARIO_INCLUSAO_PI, "
        "DATA_INCLUSAO_PI from PROD_ITEM_ESTOQUE"));
    // The stock item created for the size.
    ASSERT_EQ(pi.size(), 1);
    EXPECT_EQ(pi[0][0].toInt(), idItem);
    EXPECT_EQ(pi[0][1].toString(), QStringLiteral("P100"));
    EXPECT_EQ(pi[0][2].toString(), QStringLiteral("AZ"));
    EXPECT_EQ(pi[0][3].toString(), QStringLiteral("38"));
    // Code is product.pattern.size; parts that are empty or '*' are left out (see
    // CodigoItemEstoque).
    EXPECT_EQ(pi[0][4].toString(), QStringLiteral("P100.AZ.38"));
    // Product description plus size, with no pattern word because no pattern row exists for AZ.
    EXPECT_EQ(pi[0][5].toString(), QStringLiteral("TENIS 38"));
    EXPECT_EQ(pi[0][6].toString(), QStringLiteral("A"));
    // Items created by an entry carry this fixed user, not the record's JOAO.
    EXPECT_EQ(pi[0][7].toString(), QStringLiteral("AUTOMATICO"));
    EXPECT_TRUE(pi[0][8].toDateTime().isValid());
    // Reports the branch of the last entry written, here the order's 3.
    EXPECT_EQ(dm->UltimaFilial(), 3);
}

TEST_F(EstoqueTest, FichaJaLancadaEntraSoADiferencaPorTamanho)
{
    // Item 001 has 4 of size 37 and 6 of size 38; item 002 has 2 of size 38.
    Pedido(QStringLiteral("00001000"), 1);
    Item(QStringLiteral("00001000"), QStringLiteral("001"), QStringLiteral("000100"), QStringLiteral("0001"));
    Grade(QStringLiteral("00001000"), QStringLiteral("001"), QStringLiteral("37"), 4, 1);
    Grade(QStringLiteral("00001000"), QStringLiteral("001"), QStringLiteral("38"), 6, 2);
    Item(QStringLiteral("00001000"), QStringLiteral("002"), QStringLiteral("000100"), QStringLiteral("0001"));
    Grade(QStringLiteral("00001000"), QStringLiteral("002"), QStringLiteral("38"), 2);
    // Not open: invoiced, and cancelled.
    Item(QStringLiteral("00001000"), QStringLiteral("003"), QStringLiteral("000100"), QStringLiteral("0001"),
         QStringLiteral("P100"), QStringLiteral("AZ"), QStringLiteral("F"));
    Grade(QStringLiteral("00001000"), QStringLiteral("003"), QStringLiteral("38"), 9);
    Item(QStringLiteral("00001000"), QStringLiteral("004"), QStringLiteral("000100"), QStringLiteral("0001"),
         QStringLiteral("P100"), QStringLiteral("AZ"), QStringLiteral("L"), QStringLiteral("C"));
    Grade(QStringLiteral("00001000"), QStringLiteral("004"), QStringLiteral("38"), 9);

    // Earlier entries of item 001: 1 pair of 37 and the whole 38 (the 38 in two rows).
    TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::ItemPedidoQtde);
    r.Pedido = QStringLiteral("00001000");
    r.ItemPed = QStringLiteral("001");
    // The quantity type enters 3 pairs of each of item 001's sizes: 37 gets 3, 38 gets 3.
    r.Qtde = 3;
    dm->LancarEntradaEstoque(r);
    // An inactive link does not count as entered.
    banco->Exec(QStringLiteral("update PRODUCAO_ESTOQUE set STATUS_ES = 'C' where ITEM_EMP_ES = (select ITEM_EMP from "
                               "ENTRADAMP where TAMANHO_EMP = '37')"));
    r.Qtde = 1;
    // Another pair of each size gives 4 rows in all. Active pairs entered are now 37 = 1 and 38 =
    // 3 + 1 = 4.
    dm->LancarEntradaEstoque(r);
    const int antes = banco->Contar(QStringLiteral("ENTRADAMP"));
    ASSERT_EQ(antes, 4);

    // Enters only what is still open: 37 gets 4 - 1 = 3, 38 gets 6 - 4 = 2, and item 002 gets its
    // 2. Items 003 and 004 get nothing.
    dm->LancarEntradaEstoque(RegFicha(QStringLiteral("000100"), QStringLiteral("0001")));

    // Totals include the inactive row, since QtdePorTamanho does not filter on status.
    QMap<QString, double> esperado{{QStringLiteral("00001000/001/37"), 3 + 1 + 3},
                                   {QStringLiteral("00001000/001/38"), 3 + 1 + 2},
                                   {QStringLiteral("00001000/002/38"), 2}};
    EXPECT_EQ(QtdePorTamanho(), esperado);
    // 37: 4 ordered, 1 active entered -> 3; 38: 6 ordered, 4 entered -> 2; item 002 -> 2.
    EXPECT_EQ(banco->Contar(QStringLiteral("ENTRADAMP")), antes + 3);

    // Everything entered now: another sheet entry writes nothing.
    dm->LancarEntradaEstoque(RegFicha(QStringLiteral("000100"), QStringLiteral("0001")));
    EXPECT_EQ(banco->Contar(QStringLiteral("ENTRADAMP")), antes + 3);
    // Links grow one-for-one with entry rows, so they match the entry count.
    EXPECT_EQ(banco->Contar(QStringLiteral("PRODUCAO_ESTOQUE")), antes + 3);
}

TEST_F(EstoqueTest, SubFichaRepartePelasLinhasDoMesmoTamanho)
{
    Pedido(QStringLiteral("00001000"), 1);
    Item(QStringLiteral("00001000"), QStringLiteral("001"), QStringLiteral("000100"), QStringLiteral("0001"));
    // Item 001 holds 6 of 38 and 5 of 39; item 002 holds 8 of 38 and 5 of 40.
    Grade(QStringLiteral("00001000"), QStringLiteral("001"), QStringLiteral("38"), 6);
    Grade(QStringLiteral("00001000"), QStringLiteral("001"), QStringLiteral("39"), 5);
    Item(QStringLiteral("00001000"), QStringLiteral("002"), QStringLiteral("000100"), QStringLiteral("0001"));
    Grade(QStringLiteral("00001000"), QStringLiteral("002"), QStringLiteral("38"), 8);
    Grade(QStringLiteral("00001000"), QStringLiteral("002"), QStringLiteral("40"), 5);
    // Sub-sheet 0002 produced 10 of size 38 and 2 of size 40.
    banco->Exec(QStringLiteral("insert into SUBPROD (ID_PR, PROG_PR, FICHA_PR, SUBFICHA_PR, TAMA_PR, QTDE_PR) "
                               "values (0, '000100', '0001', '0002', '38', 10)"));
    banco->Exec(QStringLiteral("insert into SUBPROD (ID_PR, PROG_PR, FICHA_PR, SUBFICHA_PR, TAMA_PR, QTDE_PR) "
                               "values (0, '000100', '0001', '0002', '40', 2)"));
    // Another sub-sheet's rows are not this entry's.
    banco->Exec(QStringLiteral("insert into SUBPROD (ID_PR, PROG_PR, FICHA_PR, SUBFICHA_PR, TAMA_PR, QTDE_PR) "
                               "values (0, '000100', '0001', '0003', '39', 5)"));
    TRegEntradaEstoqueProd r = RegFicha(QStringLiteral("000100"), QStringLiteral("0001"));
    r.TipoLancProducaoEstoque = TipoLancEstoque::SubFicha;
    r.Subficha = QStringLiteral("0002");
    // The 10 pairs of 38 fill item 001's 6 and put the remaining 4 on item 002, whose limit is 8.
    // The 2 pairs of 40 go to item 002.
    dm->LancarEntradaEstoque(r);

    QMap<QString, double> esperado{{QStringLiteral("00001000/001/38"), 6},
                                   {QStringLiteral("00001000/002/38"), 4},
                                   {QStringLiteral("00001000/002/40"), 2}};
    EXPECT_EQ(QtdePorTamanho(), esperado);
    // One link per row written, each marked with the sub-sheet and program.
    EXPECT_EQ(banco->Contar(QStringLiteral("PRODUCAO_ESTOQUE"), QStringLiteral("SUBFICHA_ES = '0002' and "
                                                                              "PROG_ES = '000100'")),
              3);
}

struct CasoCaixa {
    const char* nome;
    // The pair-count text, read at the same fixed columns as the sizes.
    const char* qtPares;
    // Expected pairs per size; 0 also covers a size that gets no row, since QMap::value returns 0
    // for a missing key.
    double p37, p38, p39;
};
void PrintTo(const CasoCaixa& c, std::ostream* os) { *os << c.nome; }

class EstoqueCaixaColetiva : public EstoqueTest, public ::testing::WithParamInterface<CasoCaixa> {};

// Collective box 55 holds sizes "37 38 39"; how many pairs each size gets depends on where its
// count sits in the pair text.
TEST_P(EstoqueCaixaColetiva, LeAGradeEmColunasFixas)
{
    Pedido(QStringLiteral("00002000"), 1);
    Item(QStringLiteral("00002000"), QStringLiteral("001"), QStringLiteral("000200"), QStringLiteral("0001"));
    for (const char* t : {"37", "38", "39"}) Grade(QStringLiteral("00002000"), QStringLiteral("001"), QLatin1String(t), 10);
    // The box's order item matches the one above, so the entry can find its grid.
    banco->Exec(QStringLiteral("insert into CODCXCOLET (CODIGO_CX, PEDIDO_CX, ITEMPED_CX, NUMERACAO_CX, QTPARES_CX) "
                               "values (55, '00002000', '001', '37 38 39', :Q)"),
                {QString::fromLatin1(GetParam().qtPares)});
    TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::CaixaColetiva);
    r.CodigoCxColet = 55;
    // A collective-box entry stores the unit-box code as 0.
    r.CodigoCxUnit = 9;                        // cleared
    // A collective-box entry stores the program as empty.
    r.Programacao = QStringLiteral("000200"); // cleared
    dm->LancarEntradaEstoque(r);
    const auto q = QtdePorTamanho();
    EXPECT_EQ(q.value(QStringLiteral("00002000/001/37")), GetParam().p37);
    EXPECT_EQ(q.value(QStringLiteral("00002000/001/38")), GetParam().p38);
    EXPECT_EQ(q.value(QStringLiteral("00002000/001/39")), GetParam().p39);
    // Every link of this entry has the same box, unit-box and program values, so distinct yields
    // one row.
    const auto l = banco->Linhas(QStringLiteral("select distinct CODIGO_CXCOLET_ES, CODIGO_CXUNIT_ES, PROG_ES from PRODUCAO_ESTOQUE"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0][0].toInt(), 55);
    EXPECT_EQ(l[0][1].toInt(), 0);
    EXPECT_TRUE(l[0][2].toString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casos, EstoqueCaixaColetiva,
                         ::testing::Values(CasoCaixa{"Alinhado", " 2  4  6", 2, 4, 6},
                                           CasoCaixa{"SeparadoPorUmBranco", " 2 4 6", 2, 4, 0},
                                           CasoCaixa{"ParesNaoNumericos", " 2 xx  6", 2, 0, 6}),
                         [](const ::testing::TestParamInfo<CasoCaixa>& i) { return std::string(i.param.nome); });

TEST_F(EstoqueTest, GradeDaCaixaParaNoPrimeiroTamanhoEmBranco)
{
    // Size 40 comes after a blank size column, and reading stops at the first blank. Pairs 3 and 4
    // are never read.
    const auto g = TdmEstoqueProducao::GradeCaixaColetiva(QStringLiteral("37 38    40"), QStringLiteral(" 1  2  3  4"));
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[0], qMakePair(QStringLiteral("37"), 1));
    EXPECT_EQ(g[1], qMakePair(QStringLiteral("38"), 2));
}

struct CasoDesligado {
    const char* nome;
    // Name of the switch that is set to 'N'.
    const char* param;
    // Type 1 for the collective box, 0 for the unit box.
    quint8 tipo;
};
void PrintTo(const CasoDesligado& c, std::ostream* os) { *os << c.nome; }

class EstoqueCaixaDesligada : public EstoqueTest, public ::testing::WithParamInterface<CasoDesligado> {};

// With the switch at 'N', the entry returns normally and writes nothing.
TEST_P(EstoqueCaixaDesligada, NaoFazNadaNemRecusa)
{
    Param(QLatin1String(GetParam().param), QStringLiteral("N"));
    // Reg sets no box code. With the switch off, its value is never checked.
    TRegEntradaEstoqueProd r = Reg(GetParam().tipo);
    // Even without a box code: the switch is looked at first.
    EXPECT_NO_THROW(dm->LancarEntradaEstoque(r));
    EXPECT_EQ(Linhas(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, EstoqueCaixaDesligada,
                         ::testing::Values(CasoDesligado{"Coletiva", "ATU_CODCXCOLET", 1},
                                           CasoDesligado{"Unitaria", "ATU_CODCXUNIT", 0}),
                         [](const ::testing::TestParamInfo<CasoDesligado>& i) { return std::string(i.param.nome); });

// A unit box adds one pair of its own size only.
TEST_F(EstoqueTest, CaixaUnitariaEntraUmParDoSeuTamanho)
{
    // Switch on; the box lookup runs.
    Param(QStringLiteral("ATU_CODCXUNIT"), QStringLiteral("S"));
    Pedido(QStringLiteral("00003000"), 1);
    Item(QStringLiteral("00003000"), QStringLiteral("001"), QStringLiteral("000300"), QStringLiteral("0001"));
    Grade(QStringLiteral("00003000"), QStringLiteral("001"), QStringLiteral("37"), 3);
    Grade(QStringLiteral("00003000"), QStringLiteral("001"), QStringLiteral("38"), 3);
    // Unit box 71 belongs to item 001's size 38. Size 37 of the same item gets nothing.
    banco->Exec(QStringLiteral("insert into CODCXUNIT (CODIGO_CX, PEDIDO_CX, ITEM_CX, TAM_CX) values (71, '00003000', '001', '38')"));
    TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::CaixaUnitaria);
    r.CodigoCxUnit = 71;
    dm->LancarEntradaEstoque(r);
    QMap<QString, double> esperado{{QStringLiteral("00003000/001/38"), 1}};
    EXPECT_EQ(QtdePorTamanho(), esperado);
    // The link records the unit-box code.
    EXPECT_EQ(banco->Valor(QStringLiteral("select CODIGO_CXUNIT_ES from PRODUCAO_ESTOQUE")).toInt(), 71);
}

// An unknown box code refuses the entry for both box types.
TEST_F(EstoqueTest, CaixaInexistenteParaComErroSemGravar)
{
    for (quint8 tipo : {TipoLancEstoque::CaixaUnitaria, TipoLancEstoque::CaixaColetiva}) {
        TRegEntradaEstoqueProd r = Reg(tipo);
        // Both codes are set, so each type meets the unknown code in whichever field it reads.
        r.CodigoCxUnit = 999;
        r.CodigoCxColet = 999;
        EXPECT_THROW(dm->LancarEntradaEstoque(r), ELancProducaoEstoqueException);
    }
    // Neither refusal left a row in any of the three tables.
    EXPECT_EQ(Linhas(), 0);
}

// Type ItemPedido enters everything open on the item; ItemPedidoQtde enters the given quantity on
// every size, even past the ordered amount.
TEST_F(EstoqueTest, ItemPedidoEntraTudoEmAbertoEQtdeEntraSemLimite)
{
    Pedido(QStringLiteral("00004000"), 1);
    // Item situation does not matter for order-item entries.
    Item(QStringLiteral("00004000"), QStringLiteral("002"), QStringLiteral("000400"), QStringLiteral("0001"),
         QStringLiteral("P100"), QStringLiteral("AZ"), QStringLiteral("F"));
    Grade(QStringLiteral("00004000"), QStringLiteral("002"), QStringLiteral("40"), 7);
    // A size ordered at 0 has nothing open, so the first entry writes no row for it.
    Grade(QStringLiteral("00004000"), QStringLiteral("002"), QStringLiteral("41"), 0);
    TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::ItemPedido);
    r.Pedido = QStringLiteral("00004000");
    r.ItemPed = QStringLiteral("002");
    // The program is stored empty in the link for order-item entries.
    r.Programacao = QStringLiteral("000400"); // cleared for order-item entries
    dm->LancarEntradaEstoque(r);
    EXPECT_EQ(QtdePorTamanho(), (QMap<QString, double>{{QStringLiteral("00004000/002/40"), 7}}));
    EXPECT_TRUE(banco->Valor(QStringLiteral("select PROG_ES from PRODUCAO_ESTOQUE")).toString().isEmpty());

    r.TipoLancProducaoEstoque = TipoLancEstoque::ItemPedidoQtde;
    r.Qtde = 1.5;
    // 1.5 is added to every size with no limit: 40 goes to 7 + 1.5 = 8.5, past its 7 ordered, and
    // 41 gets 1.5 though it was ordered at 0.
    dm->LancarEntradaEstoque(r);
    EXPECT_EQ(QtdePorTamanho(),
              (QMap<QString, double>{{QStringLiteral("00004000/002/40"), 8.5}, {QStringLiteral("00004000/002/41"), 1.5}}));
}

// Internal movement entry of a product with '*' pattern and size, no order and no sheet.
TEST_F(EstoqueTest, LinhaAvulsaEMovimentoInterno)
{
    Produto(QStringLiteral("P7"), QStringLiteral("BOTA"));
    TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::MovEstoqueInterno);
    r.IdMovEstInterno = 41;
    r.Produto = QStringLiteral("P7");
    r.Padroniz = QStringLiteral("*");
    r.Tamanho = QStringLiteral("*");
    r.Qtde = 2;
    r.Docto = QStringLiteral("MOV41");
    // The collective-box code is stored as 0 in the link.
    r.CodigoCxColet = 5; // cleared
    // The program stays in the link (PROG_ES) while the entry row takes zeros.
    r.Programacao = QStringLiteral("000900");
    dm->LancarEntradaEstoque(r);
    const auto e = banco->Linhas(QStringLiteral(
        "select E.DOCTO_EMP, E.PROD_EMP, E.PADRON_EMP, E.TAMANHO_EMP, E.QTDE_EMP, E.PROG_EMP, E.FICHA_EMP, E.FILIAL_EMP, "
        "P.PEDIDO_ES, P.ITEM_PED_ES, P.ID_ESTOQUE_MOV_INT_ES, P.CODIGO_CXCOLET_ES, P.PROG_ES, I.CODIGO_PI, I.PADRON_PI, "
        "I.TAMANHO_PI, I.DESCRICAO_PI from ENTRADAMP E inner join PRODUCAO_ESTOQUE P on P.ITEM_EMP_ES = E.ITEM_EMP "
        "inner join PROD_ITEM_ESTOQUE I on I.ID_PI = E.ID_PROD_ITEM_ESTOQUE_EMP"));
    ASSERT_EQ(e.size(), 1);
    // Expected: the size stored as empty, zero-filled program, sheet, order and item, branch 100
    // from the record, box 0, and the stock item code "P7" since both '*' parts are dropped. The
    // item itself keeps '*' for pattern and size.
    const QVariantList esperado{QStringLiteral("MOV41"), QStringLiteral("P7"), QStringLiteral("*"), QString(""),
                                2.0, QStringLiteral("000000"), QStringLiteral("0000"), 100, QStringLiteral("00000000"),
                                QStringLiteral("000"), 41, 0, QStringLiteral("000900"), QStringLiteral("P7"),
                                QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("BOTA")};
    // Compared as text, so the numeric types each driver returns for the columns make no
    // difference.
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(e[0][i].toString(), esperado[i].toString()) << "column " << i;
}

// ------------------------------------------------------------------ branch and product stock item

struct CasoFilial {
    const char* nome;
    // The ATU_FILIAL_PROG value to store; an empty string means no setting row at all.
    const char* atuFilialProg;
    // Order branch, program branch, and the branch expected on both the entry row and the link.
    int filialPedido, filialPrograma, esperada;
};
void PrintTo(const CasoFilial& c, std::ostream* os) { *os << c.nome; }

class EstoqueFilial : public EstoqueTest, public ::testing::WithParamInterface<CasoFilial> {};

TEST_P(EstoqueFilial, EscolheAFilialDaEntrada)
{
    const CasoFilial& c = GetParam();
    // A row is written only for non-empty values, so "SemParametroUsaPedido" runs with no setting
    // at all.
    if (*c.atuFilialProg) Param(QStringLiteral("ATU_FILIAL_PROG"), QLatin1String(c.atuFilialProg));
    Pedido(QStringLiteral("00005000"), c.filialPedido);
    Programa(QStringLiteral("000500"), c.filialPrograma);
    Item(QStringLiteral("00005000"), QStringLiteral("001"), QStringLiteral("000500"), QStringLiteral("0001"));
    Grade(QStringLiteral("00005000"), QStringLiteral("001"), QStringLiteral("38"), 1);
    // The program number matches the item's, so the program's branch can be looked up.
    dm->LancarEntradaEstoque(RegFicha(QStringLiteral("000500"), QStringLiteral("0001")));
    EXPECT_EQ(banco->Valor(QStringLiteral("select FILIAL_EMP from ENTRADAMP")).toInt(), c.esperada);
    EXPECT_EQ(banco->Valor(QStringLiteral("select FILIAL_EMP_ES from PRODUCAO_ESTOQUE")).toInt(), c.esperada);
}

INSTANTIATE_TEST_SUITE_P(Casos, EstoqueFilial,
                         ::testing::Values(CasoFilial{"DoPrograma", "S", 3, 7, 7},
                                           CasoFilial{"ProgramaSemFilialUsaPedido", "S", 3, 0, 3},
                                           CasoFilial{"SemParametroUsaPedido", "", 3, 7, 3},
                                           CasoFilial{"ParametroNaoS", "s", 3, 7, 3},
                                           CasoFilial{"ParametroQueComecaComS", "SIM", 3, 7, 3},
                                           CasoFilial{"PedidoSemFilialUsaPadrao", "", 0, 7, 100}),
                         [](const ::testing::TestParamInfo<CasoFilial>& i) { return std::string(i.param.nome); });

struct CasoDescricao {
    const char* nome;
    const char* descNf;
    // Description of pattern PR for product P9; an empty string means no pattern row.
    const char* descPadron; // "" = no pattern row
    const char* tamanho;
    // EMISNOTA_FORMA_AGRUP_ITENS_FI of branch 100; PRODPADTAMREF adds "REF" and the item code.
    const char* forma;
    const char* esperada;
};
void PrintTo(const CasoDescricao& c, std::ostream* os) { *os << c.nome; }

class EstoqueDescricao : public EstoqueTest, public ::testing::WithParamInterface<CasoDescricao> {};

// The stock item's description is the product's description, or the fiscal one when set. Then come
// the pattern's description when a row exists and the size unless it is '*' or empty. With
// PRODPADTAMREF, "REF" and the code are appended.
TEST_P(EstoqueDescricao, MontaADescricaoDoItemDeEstoque)
{
    const CasoDescricao& c = GetParam();
    Produto(QStringLiteral("P9"), QStringLiteral("SAPATO"), QString::fromUtf8(c.descNf));
    if (*c.descPadron)
        banco->Exec(QStringLiteral("insert into PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) values ('P9', 'PR', :D)"),
                    {QString::fromUtf8(c.descPadron)});
    // The branch row has code 100, the record's branch, which this no-order entry uses.
    banco->Exec(QStringLiteral("insert into FILIAL (COD_FI, EMISNOTA_FORMA_AGRUP_ITENS_FI) values (100, :F)"),
                {QString::fromLatin1(c.forma)});
    TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::Avulso);
    r.Produto = QStringLiteral("P9");
    r.Padroniz = QStringLiteral("PR");
    r.Tamanho = QLatin1String(c.tamanho);
    r.Qtde = 1;
    dm->LancarEntradaEstoque(r);
    EXPECT_EQ(banco->Valor(QStringLiteral("select DESCRICAO_PI from PROD_ITEM_ESTOQUE")).toString(),
              QString::fromUtf8(c.esperada));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EstoqueDescricao,
    ::testing::Values(CasoDescricao{"SoProduto", "", "", "", "", "SAPATO"},
                      CasoDescricao{"DescricaoFiscal", "SAPATO FISCAL", "", "", "", "SAPATO FISCAL"},
                      CasoDescricao{"ComPadraoETamanho", "", "PRETO", "40", "", "SAPATO PRETO 40"},
                      CasoDescricao{"TamanhoSemPadrao", "", "", "40", "", "SAPATO 40"},
                      CasoDescricao{"Referencia", "", "PRETO", "40", "PRODPADTAMREF", "SAPATO PRETO 40 REF P9.PR.40"},
                      CasoDescricao{"ReferenciaSemTamanho", "", "", "*", "PRODPADTAMREF", "SAPATO REF P9.PR"}),
    [](const ::testing::TestParamInfo<CasoDescricao>& i) { return std::string(i.param.nome); });

TEST_F(EstoqueTest, ItemDeEstoqueExistenteEhReusado)
{
    // A stock item already stored under code P1.AZ.38, with id 500.
    banco->Exec(QStringLiteral("insert into PROD_ITEM_ESTOQUE (ID_PI, CODIGO_PI, DESCRICAO_PI) values (500, 'P1.AZ.38', 'X')"));
    TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::Avulso);
    r.Produto = QStringLiteral("P1");
    r.Padroniz = QStringLiteral("AZ");
    r.Tamanho = QStringLiteral("38");
    r.Qtde = 1;
    // Both entries look the item up by code and find id 500.
    dm->LancarEntradaEstoque(r);
    dm->LancarEntradaEstoque(r);
    // No second item was created for the same code.
    EXPECT_EQ(banco->Contar(QStringLiteral("PROD_ITEM_ESTOQUE")), 1);
    EXPECT_EQ(banco->Contar(QStringLiteral("ENTRADAMP"), QStringLiteral("ID_PROD_ITEM_ESTOQUE_EMP = 500")), 2);
}

TEST(EstoqueCodigoItem, PartesVaziasOuEstrelaFicamDeFora)
{
    // Parts that are empty or '*' are left out; the rest are joined with dots.
    EXPECT_EQ(TdmEstoqueProducao::CodigoItemEstoque("P1", "*", ""), QStringLiteral("P1"));
    EXPECT_EQ(TdmEstoqueProducao::CodigoItemEstoque("P1", "", "38"), QStringLiteral("P1.38"));
    EXPECT_EQ(TdmEstoqueProducao::CodigoItemEstoque("P1", "AZ", "*"), QStringLiteral("P1.AZ"));
    EXPECT_EQ(TdmEstoqueProducao::CodigoItemEstoque("P1", "AZ", "38"), QStringLiteral("P1.AZ.38"));
}

// ------------------------------------------------------------------ allotment and rounding

struct CasoDistribuir {
    // Ordered quantity, quantity already entered, quantity offered, and the expected share.
    double qtped, jaLancada, n, esperado;
};

class EstoqueDistribuir : public ::testing::TestWithParam<CasoDistribuir> {};

// Distribuir gives the row min(offered, ordered - entered), never below 0, and stores the same
// value in QTDE_NOVO_LANC.
TEST_P(EstoqueDistribuir, DaOQueALinhaAindaComporta)
{
    TItemEntradaEstoque it;
    it.QTPED_IT = GetParam().qtped;
    it.QTDE_JA_LANCADA = GetParam().jaLancada;
    // 99 is only a marker, so the test sees it overwritten.
    it.QTDE_NOVO_LANC = 99;
    EXPECT_DOUBLE_EQ(TdmEstoqueProducao::Distribuir(it, GetParam().n), GetParam().esperado);
    EXPECT_DOUBLE_EQ(it.QTDE_NOVO_LANC, GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, EstoqueDistribuir,
                         ::testing::Values(CasoDistribuir{10, 0, 4, 4}, CasoDistribuir{10, 7, 4, 3},
                                           CasoDistribuir{10, 10, 4, 0}, CasoDistribuir{10, 12, 4, 0},
                                           CasoDistribuir{6, 0, 10, 6}));

struct CasoArredondar {
    double qtde, esperado;
};

class EstoqueArredondar : public EstoqueTest, public ::testing::WithParamInterface<CasoArredondar> {};

// The quantity is stored rounded to 8 decimals, with halves going away from zero.
TEST_P(EstoqueArredondar, GravaAQuantidadeCom8CasasMeioParaLongeDoZero)
{
    TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::Avulso);
    r.Produto = QStringLiteral("P1");
    r.Qtde = GetParam().qtde;
    dm->LancarEntradaEstoque(r);
    // Cast to text, so the stored decimal is compared digit for digit instead of through a double.
    const QString gravado = banco->Valor(QStringLiteral("select cast(QTDE_EMP as varchar(30)) from ENTRADAMP")).toString();
    // Text formatted with 'f' and 8 decimals gives the expected string, e.g. "0.33333333" for one
    // third.
    EXPECT_EQ(gravado, QString::number(GetParam().esperado, 'f', 8));
}

INSTANTIATE_TEST_SUITE_P(Casos, EstoqueArredondar,
                         ::testing::Values(CasoArredondar{2.123456785, 2.12345679}, CasoArredondar{2.123456784, 2.12345678},
                                           CasoArredondar{-2.123456785, -2.12345679}, CasoArredondar{0.3, 0.3},
                                           CasoArredondar{1.0 / 3.0, 0.33333333}));

TEST_F(EstoqueTest, ZeroNaoGravaLinha)
{
    TRegEntradaEstoqueProd r = Reg(TipoLancEstoque::Avulso);
    r.Produto = QStringLiteral("P1");
    // At 8 decimals this is 0.00000000. A zero quantity writes no entry, no link and no stock
    // item.
    r.Qtde = 0.000000004; // rounds to 0
    dm->LancarEntradaEstoque(r);
    EXPECT_EQ(Linhas(), 0);
}

// ------------------------------------------------------------------ transaction

TEST_F(EstoqueTest, FalhaNaTerceiraLinhaNaoDeixaNadaDaEntrada)
{
    // Three sizes of 2 pairs each. Only the third, size 39, meets the failing trigger.
    Pedido(QStringLiteral("00006000"), 1);
    Item(QStringLiteral("00006000"), QStringLiteral("001"), QStringLiteral("000600"), QStringLiteral("0001"));
    for (const char* t : {"37", "38", "39"}) Grade(QStringLiteral("00006000"), QStringLiteral("001"), QLatin1String(t), 2);
    // The trigger makes only the size-39 insert fail, by division by zero, after 37 and 38 were
    // inserted in the same entry.
    banco->Exec(QStringLiteral("create trigger T_FALHA_TESTE for ENTRADAMP before insert as begin "
                               "if (new.TAMANHO_EMP = '39') then new.QTDE_EMP = 1 / 0; end"));
    // A database failure passes through as EDatabaseError, not as the entry's refusal exception.
    EXPECT_THROW(dm->LancarEntradaEstoque(RegFicha(QStringLiteral("000600"), QStringLiteral("0001"))), EDatabaseError);
    // The entry's own transaction was rolled back, not left open.
    EXPECT_FALSE(sis().Conexao->EmTransacao());
    // Sizes 37 and 38, inserted before the failure, are gone too.
    EXPECT_EQ(Linhas(), 0);
}

TEST_F(EstoqueTest, TransacaoAtivaEhUsadaENaoEhConfirmada)
{
    Pedido(QStringLiteral("00006000"), 1);
    Item(QStringLiteral("00006000"), QStringLiteral("001"), QStringLiteral("000600"), QStringLiteral("0001"));
    Grade(QStringLiteral("00006000"), QStringLiteral("001"), QStringLiteral("37"), 2);
    TConexao& c = *sis().Conexao;
    // A transaction the caller opened before the entry.
    c.IniciarTransacao();
    // The entry writes inside the caller's transaction and does not commit it.
    dm->LancarEntradaEstoque(RegFicha(QStringLiteral("000600"), QStringLiteral("0001")));
    EXPECT_TRUE(c.EmTransacao());
    // The rows exist, but only inside the still-open transaction.
    EXPECT_EQ(banco->Contar(QStringLiteral("ENTRADAMP")), 1); // seen inside the outer transaction
    // Rolling back the caller's transaction removes everything the entry wrote.
    c.Rollback();
    EXPECT_EQ(Linhas(), 0);
}

TEST_F(EstoqueTest, SemTransacaoAtivaConfirmaASua)
{
    Pedido(QStringLiteral("00006000"), 1);
    Item(QStringLiteral("00006000"), QStringLiteral("001"), QStringLiteral("000600"), QStringLiteral("0001"));
    Grade(QStringLiteral("00006000"), QStringLiteral("001"), QStringLiteral("37"), 2);
    // With no transaction open, the entry opens its own and commits it.
    dm->LancarEntradaEstoque(RegFicha(QStringLiteral("000600"), QStringLiteral("0001")));
    EXPECT_FALSE(sis().Conexao->EmTransacao());
    // A second connection sees the committed rows.
    TConexao outra(QStringLiteral("outra"));
    outra.DriverName = sis().Conexao->DriverName;
    outra.Params = sis().Conexao->Params;
    TSQLQuery q(&outra);
    q.SetSQL(QStringLiteral("select count(*) as N from PRODUCAO_ESTOQUE"));
    q.Open();
    // The one link written is visible outside the writer's connection.
    EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 1);
}

// ------------------------------------------------------------------ ready-delivery entry

class ProntaEntregaTest : public EstoqueTest {
protected:
    // Each ready-delivery test starts from item 001 with 10 pending pairs of size 38 at grid
    // position 3, and an item 005 of another program. The order's highest item number is therefore
    // 005.
    void SetUp() override
    {
        EstoqueTest::SetUp();
        // Recorded as the movement's user.
        sis().Usuario = QStringLiteral("MARIA");
        // The movement's branch comes from this PROD_ESTOQUE setting (4), not from the order's
        // branch 1.
        banco->Exec(QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values ('PROD_ESTOQUE', 'FILIAL', '4')"));
        Pedido(QStringLiteral("00007000"), 1);
        Item(QStringLiteral("00007000"), QStringLiteral("001"), QStringLiteral("000700"), QStringLiteral("0002"));
        Grade(QStringLiteral("00007000"), QStringLiteral("001"), QStringLiteral("38"), 10, 3);
        // Item 005 has no grid and another program. It only raises the order's highest item
        // number, so the split-off item becomes 006.
        Item(QStringLiteral("00007000"), QStringLiteral("005"), QStringLiteral("000999"), QStringLiteral("0001"));
    }
    // The moment handed to each entry, stored unchanged as the movement's date, time included.
    const QDateTime momento{QDate(2024, 5, 6), QTime(10, 11, 12)};
};

// Entering 4 of the 10 pending pairs writes a movement and marks item 001 as 'E' with its grid cut
// to 4 and linked to the movement. The other 6 pairs move to a new pending item. Both item changes
// are logged.
TEST_F(ProntaEntregaTest, EntraOsParesEDivideOItem)
{
    // Program 000700 and sheet 0002 pick item 001; item 005, of another program, is not touched.
    dm->EntradaProntaEntrega(QStringLiteral("000700"), QStringLiteral("0002"), 4, QStringLiteral("38"), momento);

    const auto mv = banco->Linhas(QStringLiteral(
        "select CODIGO_MV, DOCTO_MV, PEDIDO_ENTRADA_MV, ITEMPED_ENTRADA_MV, DATA_MV, ENTSAI_MV, OBS_MV, PROD_MV, "
        "PADRON_MV, MARCA_MV, FILIAL_MV, NUMERACAO_MV, GRADE_MV, MULTIPLICADOR_MV, QTDE_MV, QTPEND_MV, PRECO_MV, "
        "USUARIO_MV from PROD_ESTOQUE_MOV"));
    ASSERT_EQ(mv.size(), 1);
    const QVariantList& m = mv[0];
    const int codigo = m[0].toInt();
    EXPECT_GT(codigo, 0);
    EXPECT_EQ(m[1].toString(), QStringLiteral("00007000"));
    // Document and entry order are both the order number; the entry item is the one taken from
    // pending.
    EXPECT_EQ(m[2].toString(), QStringLiteral("00007000"));
    EXPECT_EQ(m[3].toString(), QStringLiteral("001"));
    EXPECT_EQ(m[4].toDateTime(), momento);
    EXPECT_EQ(m[5].toString(), QStringLiteral("E"));
    // The note names the program and sheet.
    EXPECT_EQ(m[6].toString(), QStringLiteral("Entrada pela tela de Quilar Parcial. Prog/Ficha: 000700/0002."));
    EXPECT_EQ(m[7].toString(), QStringLiteral("P100"));
    EXPECT_EQ(m[8].toString(), QStringLiteral("AZ"));
    EXPECT_EQ(m[9].toString(), QStringLiteral("MK"));
    // 4 from the PROD_ESTOQUE setting.
    EXPECT_EQ(m[10].toInt(), 4);
    EXPECT_EQ(m[11].toString(), QStringLiteral("38"));
    // Grid '**' and multiplier 1 are fixed for these movements.
    EXPECT_EQ(m[12].toString(), QStringLiteral("**"));
    EXPECT_EQ(m[13].toInt(), 1);
    EXPECT_DOUBLE_EQ(m[14].toDouble(), 4);
    // Both quantity and pending quantity start at the pairs entered.
    EXPECT_DOUBLE_EQ(m[15].toDouble(), 4);
    // The price is copied from the item.
    EXPECT_DOUBLE_EQ(m[16].toDouble(), 12.5);
    EXPECT_EQ(m[17].toString(), QStringLiteral("MARIA"));

    EXPECT_EQ(banco->Valor(QStringLiteral("select SIT_IT from ITENSPV where PEDIDO_IT='00007000' and ITEM_IT='001'")).toString(),
              QStringLiteral("E"));
    const auto g = banco->Linhas(QStringLiteral("select QTPED_IT, CODESTOQUE_IT from ITENSPVGRADE where PEDIDO_IT='00007000' "
                                                "and ITEM_IT='001'"));
    ASSERT_EQ(g.size(), 1);
    EXPECT_DOUBLE_EQ(g[0][0].toDouble(), 4);
    // The remaining grid row points to the movement by its code.
    EXPECT_EQ(g[0][1].toInt(), codigo);

    // The rest (6) becomes item 006: a copy of the pending item with its own size row.
    const auto novo = banco->Linhas(QStringLiteral("select PROG_IT, FICHA_IT, PROD_IT, PADRON_IT, MARCA_IT, SIT_IT, PRECO_IT "
                                                   "from ITENSPV where PEDIDO_IT='00007000' and ITEM_IT='006'"));
    ASSERT_EQ(novo.size(), 1);
    EXPECT_EQ(novo[0][0].toString(), QStringLiteral("000700"));
    EXPECT_EQ(novo[0][1].toString(), QStringLiteral("0002"));
    EXPECT_EQ(novo[0][2].toString(), QStringLiteral("P100"));
    EXPECT_EQ(novo[0][4].toString(), QStringLiteral("MK"));
    EXPECT_EQ(novo[0][5].toString(), QStringLiteral("P"));
    EXPECT_DOUBLE_EQ(novo[0][6].toDouble(), 12.5);
    const auto ng = banco->Linhas(QStringLiteral("select TAM_IT, QTPED_IT, ORDEM_IT, CODESTOQUE_IT, ID_REQUISICAO_PRODUCAO_IT "
                                                 "from ITENSPVGRADE where PEDIDO_IT='00007000' and ITEM_IT='006'"));
    ASSERT_EQ(ng.size(), 1);
    EXPECT_EQ(ng[0][0].toString(), QStringLiteral("38"));
    EXPECT_DOUBLE_EQ(ng[0][1].toDouble(), 6);
    // The copy's single size row sits at grid position 1, not the original's 3.
    EXPECT_EQ(ng[0][2].toInt(), 1);
    // No movement yet, so the stock code is 0.
    EXPECT_EQ(ng[0][3].toInt(), 0);
    // The request id is left null rather than copied.
    EXPECT_TRUE(ng[0][4].isNull());

    const auto log = banco->Linhas(QStringLiteral("select CHAVE_LG, ARQ_LG, CAMPO_LG, VRANT_LG, VRATU_LG from LOG_ALTERACAO "
                                                  "order by ID_LG"));
    // Ordered by id: the alteration of 001 first, then the insertion of 006.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0][0].toString(), QStringLiteral("00007000|001"));
    EXPECT_EQ(log[0][1].toString(), QStringLiteral("ITENSPV"));
    EXPECT_EQ(log[0][2].toString(), QStringLiteral("ALTERADO"));
    EXPECT_EQ(log[0][3].toString(), QStringLiteral("Item alterado pela tela de Atualização por Setor"));
    // The alteration log leaves the new value empty.
    EXPECT_TRUE(log[0][4].toString().isEmpty());
    EXPECT_EQ(log[1][0].toString(), QStringLiteral("00007000|006"));
    EXPECT_EQ(log[1][2].toString(), QStringLiteral("INSERIDO"));
    EXPECT_EQ(log[1][3].toString(), QStringLiteral("Item Inserido pela tela de Atualização por Setor"));
}

// Asking for 12 pairs when 10 are pending enters all 10 and leaves nothing to split off.
TEST_F(ProntaEntregaTest, TodosOsParesNaoCriamItemNovo)
{
    dm->EntradaProntaEntrega(QStringLiteral("000700"), QStringLiteral("0002"), 12, QStringLiteral("38"), momento);
    // The movement holds the 10 pending pairs, not the 12 requested.
    EXPECT_DOUBLE_EQ(banco->Valor(QStringLiteral("select QTDE_MV from PROD_ESTOQUE_MOV")).toDouble(), 10);
    // Still items 001 and 005 only; no new item was made.
    EXPECT_EQ(banco->Contar(QStringLiteral("ITENSPV"), QStringLiteral("PEDIDO_IT='00007000'")), 2);
    // Only item 001's alteration is logged.
    EXPECT_EQ(banco->Contar(QStringLiteral("LOG_ALTERACAO")), 1);
}

TEST_F(ProntaEntregaTest, SemItemPendenteDoTamanhoNadaAcontece)
{
    // Item 001 has no size-39 row, so there is nothing to enter.
    dm->EntradaProntaEntrega(QStringLiteral("000700"), QStringLiteral("0002"), 4, QStringLiteral("39"), momento);
    // Situation 'L' makes item 001 no longer pending, so the next call finds nothing even for size
    // 38.
    banco->Exec(QStringLiteral("update ITENSPV set SIT_IT = 'L' where ITEM_IT = '001'"));
    dm->EntradaProntaEntrega(QStringLiteral("000700"), QStringLiteral("0002"), 4, QStringLiteral("38"), momento);
    // Neither call wrote a movement.
    EXPECT_EQ(banco->Contar(QStringLiteral("PROD_ESTOQUE_MOV")), 0);
    // Neither call wrote a log.
    EXPECT_EQ(banco->Contar(QStringLiteral("LOG_ALTERACAO")), 0);
    // Neither call split off an item.
    EXPECT_EQ(banco->Contar(QStringLiteral("ITENSPV")), 2);
}

} // namespace
