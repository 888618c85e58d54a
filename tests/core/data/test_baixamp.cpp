// Raw-material issues of boxes and whole sheets: triggers, documents, item numbering, SAIDAMP lines.
#include "dbtest.h"

#include "data/tbaixamprima.h"
#include "station/tconfigestacao.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "system/tsistema.h"

#include <QDir>
#include <QFile>

namespace {

// ------------------------------------------------------------------ triggers

struct CasoGatilhoCaixa {
    // The name gtest uses for the case, through PrintTo and the instantiation's name generator.
    const char* nome;
    // The box-issue switch.
    bool ligado;
    // The configured list of order types.
    const char* tipos;
    // The configured list of sectors.
    const char* setores;
    // The order type being checked.
    const char* tipoPv;
    // The sector being checked.
    const char* setor;
    // The result DeveBaixarCaixa must return.
    bool esperado;
};
// Failure messages print the case by its name instead of raw bytes.
void PrintTo(const CasoGatilhoCaixa& c, std::ostream* os) { *os << c.nome; }

class BaixaGatilhoCaixa : public ::testing::TestWithParam<CasoGatilhoCaixa> {};

TEST_P(BaixaGatilhoCaixa, ExigeTipoESetorEntreVirgulas)
{
    const auto& c = GetParam();
    TConfigBaixaMPrima cfg;
    cfg.BX_ESTOQUE_MPRIMA_TALAO = c.ligado;
    cfg.FILIAL_BX_ESTOQUE_TALAO = 1;
    cfg.TIPOPED_BX_ESTOQUE_TALAO = QLatin1String(c.tipos);
    cfg.SETOR_BX_ESTOQUE_TALAO = QLatin1String(c.setores);
    EXPECT_EQ(TBaixaMPrima::DeveBaixarCaixa(cfg, QLatin1String(c.tipoPv), QLatin1String(c.setor)), c.esperado);
}

// The first case shows that a list without outer commas never matches, even on its first entry.
// The configured lists must therefore begin and end with a comma.
INSTANTIATE_TEST_SUITE_P(
    Casos, BaixaGatilhoCaixa,
    ::testing::Values(CasoGatilhoCaixa{"SemVirgulasExternasNuncaCasa", true, "01,05", ",08,", "01", "08", false},
                      CasoGatilhoCaixa{"PrimeiroTipo", true, ",01,05,", ",08,", "01", "08", true},
                      CasoGatilhoCaixa{"UltimoTipo", true, ",01,05,", ",08,12,", "05", "12", true},
                      CasoGatilhoCaixa{"TipoAusente", true, ",01,05,", ",08,", "02", "08", false},
                      CasoGatilhoCaixa{"SetorAusente", true, ",01,", ",08,12,", "01", "10", false},
                      CasoGatilhoCaixa{"Desligado", false, ",01,", ",08,", "01", "08", false}),
    [](const ::testing::TestParamInfo<CasoGatilhoCaixa>& i) { return std::string(i.param.nome); });

// A sheet issue needs the kind code "F", the exact configured sector and the switch on; any one of
// them missing gives false.
TEST(BaixaGatilhoFicha, SoFichaInteiraNoSetorConfigurado)
{
    TConfigBaixaMPrima cfg;
    cfg.BX_ESTOQUE_MPRIMA_FICHA = true;
    cfg.SETOR_BX_ESTOQUE_FICHA = QStringLiteral("08");
    EXPECT_TRUE(TBaixaMPrima::DeveBaixarFicha(cfg, QStringLiteral("F"), QStringLiteral("08")));
    EXPECT_FALSE(TBaixaMPrima::DeveBaixarFicha(cfg, QStringLiteral("S"), QStringLiteral("08")));
    EXPECT_FALSE(TBaixaMPrima::DeveBaixarFicha(cfg, QStringLiteral("F"), QStringLiteral("09")));
    cfg.BX_ESTOQUE_MPRIMA_FICHA = false;
    EXPECT_FALSE(TBaixaMPrima::DeveBaixarFicha(cfg, QStringLiteral("F"), QStringLiteral("08")));
}

// ------------------------------------------------------------------ settings and start-up warnings

class BaixaTest : public DbTest {
protected:
    void Exec(const QString& sql, const QVariantList& p = {}) { banco->Exec(sql, p); }
    void Param(const char* nome, const char* valor)
    {
        // Every parameter goes into group 'QUILAR', the group the station reads.
        Exec(QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values ('QUILAR', :P, :V)"),
             {QLatin1String(nome), QString::fromUtf8(valor)});
    }
    // Order with one item of product P100 in program 000100, sheet `ficha`; 37/38/39 of 5 pairs each.
    void Pedido(const QString& num, const QString& tipo, const QString& ficha = QStringLiteral("0001"))
    {
        Exec(QStringLiteral("insert into PEDVENDA (NUM_PV, TIPO_PV) values (:N, :T)"), {num, tipo});
        Exec(QStringLiteral("insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROG_IT, FICHA_IT, PROD_IT, PADRON_IT) values "
                            "(:P, '001', '000100', :F, 'P100', 'AZ')"),
             {num, ficha});
        // Sizes 37, 38 and 39 with 5 pairs each make 15 pairs per order.
        for (const char* t : {"37", "38", "39"})
            Exec(QStringLiteral("insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) values (:P, '001', :T, 5)"),
                 {num, QLatin1String(t)});
    }
    // A size of "*" applies to every size of P100; consumption is per pair.
    void Bom(const char* tam, int mp, const char* cor, double consumo)
    {
        Exec(QStringLiteral("insert into FICHA_TECNICA (ID_FT, PROD_FT, PADRON_FT, TAM_FT, MPRIMA_FT, COR_FT, CONSUMO_FT) "
                            "values (0, 'P100', '*', :T, :M, :C, :Q)"),
             {QLatin1String(tam), mp, QLatin1String(cor), consumo});
    }
    void LinhaExistente(int filial, const QString& docto, int item)
    {
        // The line only occupies an item number, so the issue must continue after it.
        Exec(QStringLiteral("insert into SAIDAMP (FILIAL_SMP, DOCTO_SMP, ITEM_SMP, ORDEM_SMP, MPRIMA_SMP, QTDE_SMP) "
                            "values (:F, :D, :I, 1, 1, 1)"),
             {filial, docto, item});
    }
    // (item, material, colour, quantity) of a document, by item.
    QList<QVariantList> Documento(int filial, const QString& docto, int aPartirDe = 0)
    {
        return banco->Linhas(QStringLiteral("select ITEM_SMP, MPRIMA_SMP, COR_SMP, QTDE_SMP from SAIDAMP "
                                            "where FILIAL_SMP = :F and DOCTO_SMP = :D and ITEM_SMP >= :I order by ITEM_SMP"),
                             {filial, docto, aPartirDe});
    }
};

TEST_F(BaixaTest, CarregaOsParametrosDoGrupoQuilar)
{
    // The box values are read as stored: the switch "S", branch 5 and both comma lists.
    Param("BX_ESTOQUE_MPRIMA_TALAO", "S");
    Param("FILIAL_BX_ESTOQUE_TALAO", "5");
    Param("TIPOPED_BX_ESTOQUE_TALAO", ",01,");
    Param("SETOR_BX_ESTOQUE_TALAO", ",08,");
    // Only upper-case "S" turns the switch on.
    Param("BX_ESTOQUE_MPRIMA_FICHA", "s"); // only "S" switches on
    Param("FILIAL_BX_ESTOQUE_FICHA", "6");
    TConfigEstacao estacao;
    estacao.Ler(sis());
    const TConfigBaixaMPrima c = estacao.ConfigBaixaMPrima();
    EXPECT_TRUE(c.BX_ESTOQUE_MPRIMA_TALAO);
    EXPECT_EQ(c.FILIAL_BX_ESTOQUE_TALAO, 5);
    EXPECT_EQ(c.TIPOPED_BX_ESTOQUE_TALAO, QStringLiteral(",01,"));
    EXPECT_EQ(c.SETOR_BX_ESTOQUE_TALAO, QStringLiteral(",08,"));
    EXPECT_FALSE(c.BX_ESTOQUE_MPRIMA_FICHA);
    // With the sheet switch off, its branch reads as 0 even though 6 is stored.
    EXPECT_EQ(c.FILIAL_BX_ESTOQUE_FICHA, 0);
}

TEST_F(BaixaTest, AvisosDeConfiguracaoIncompleta)
{
    const QString suporte = QStringLiteral("\n\nEntre em contato com o suporte para configurar o parâmetro");
    // The start-up boxes of the issue, among the others the station's settings may raise.
    auto avisos = [&] {
        TConfigEstacao c;
        c.Ler(sis());
        QVector<TConfigEstacao::TAvisoInicio> r;
        for (const TConfigEstacao::TAvisoInicio& a : c.AvisosInicio)
            if (a.Texto.contains(QStringLiteral("M.Prima"))) r.append(a);
        return r;
    };
    EXPECT_TRUE(avisos().isEmpty()); // both off

    Param("BX_ESTOQUE_MPRIMA_TALAO", "S");
    Param("BX_ESTOQUE_MPRIMA_FICHA", "S");
    auto r = avisos();
    // The four warnings come in this order: box branch, box sector, sheet branch, sheet sector. A
    // missing branch is marked as an error and a missing sector is not.
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].Texto, QStringLiteral("Filial de Baixa de Estoque de M.Prima por Talão não configurada.") + suporte);
    EXPECT_TRUE(r[0].Erro);
    EXPECT_EQ(r[1].Texto, QStringLiteral("Setor de Baixa de Estoque de M.Prima por Talão não configurada.") + suporte);
    EXPECT_FALSE(r[1].Erro);
    EXPECT_EQ(r[2].Texto, QStringLiteral("Filial de Baixa de Estoque de M.Prima por Ficha não configurada.") + suporte);
    EXPECT_TRUE(r[2].Erro);
    EXPECT_EQ(r[3].Texto, QStringLiteral("Setor de Baixa de Estoque de M.Prima por Ficha não configurada.") + suporte);
    EXPECT_FALSE(r[3].Erro);
    // Reading alone shows nothing: the station shows them once its data module stands.
    EXPECT_TRUE(mensagens.itens.isEmpty());

    Param("FILIAL_BX_ESTOQUE_TALAO", "1");
    Param("SETOR_BX_ESTOQUE_TALAO", ",08,");
    Param("FILIAL_BX_ESTOQUE_FICHA", "1");
    // The sheet sector is a plain "08", while the box sector keeps its commas; each setting
    // matches how its trigger compares.
    Param("SETOR_BX_ESTOQUE_FICHA", "08");
    EXPECT_TRUE(avisos().isEmpty());
}

// ------------------------------------------------------------------ box issue

class BaixaCaixaTest : public BaixaTest {
protected:
    void SetUp() override
    {
        BaixaTest::SetUp();
        Pedido(QStringLiteral("00001000"), QStringLiteral("01"));
        // For the box below (sizes 37, 38 and 39 with 2, 1 and 4 pairs), material 10 gives 7*0.5 =
        // 3.5, material 20 gives 2*1.0 + 4*2.0 = 10 and material 30 gives 1*3.0 = 3.
        Bom("*", 10, "01", 0.5);
        Bom("37", 20, "02", 1.0);
        Bom("39", 20, "02", 2.0);
        Bom("38", 30, "", 3.0);
        cfg.BX_ESTOQUE_MPRIMA_TALAO = true;
        cfg.FILIAL_BX_ESTOQUE_TALAO = 5;
        cfg.TIPOPED_BX_ESTOQUE_TALAO = QStringLiteral(",01,");
        cfg.SETOR_BX_ESTOQUE_TALAO = QStringLiteral(",08,");
    }
    TConfigBaixaMPrima cfg;
    // A fixed time lets the test compare DATA_SMP exactly.
    const QDateTime agora{QDate(2024, 7, 1), QTime(9, 8, 7)};
};

TEST_F(BaixaCaixaTest, FilialNaoConfiguradaAvisaENaoGrava)
{
    // A branch of 0 counts as not configured: the user gets one error message and nothing is
    // written.
    cfg.FILIAL_BX_ESTOQUE_TALAO = 0;
    TBaixaMPrima b(sis().Conexao.get(), cfg);
    // Sizes and quantities are space-separated text, and " 2  1  4" pairs with sizes 37, 38 and
    // 39.
    b.BaixaMPrimaCaixa(QStringLiteral("000100"), QStringLiteral("00001000"), QStringLiteral("001"),
                       QStringLiteral("37 38 39"), QStringLiteral(" 2  1  4"), QStringLiteral("JOAO"), agora);
    ASSERT_EQ(mensagens.itens.size(), 1);
    EXPECT_EQ(mensagens.itens[0].texto, QStringLiteral("Filial de Baixa de Estoque de M.Prima não configurada.\n\n"
                                                       "Entre em contato com o suporte para configurar o parâmetro"));
    EXPECT_EQ(mensagens.itens[0].icone, TIconeMensagem::Erro);
    EXPECT_EQ(banco->Contar(QStringLiteral("SAIDAMP")), 0);
}

TEST_F(BaixaCaixaTest, LinhasContinuamONumeroDoDocumento)
{
    // The document is the order's last six characters, "001000". Branch 5 already holds items 1
    // and 7, so the new lines become 8, 9 and 10. Item 50 of branch 6 and item 60 of document
    // "00001000" are not counted.
    LinhaExistente(5, QStringLiteral("001000"), 1);
    LinhaExistente(5, QStringLiteral("001000"), 7);
    LinhaExistente(6, QStringLiteral("001000"), 50);  // other branch
    LinhaExistente(5, QStringLiteral("00001000"), 60); // other document
    TBaixaMPrima b(sis().Conexao.get(), cfg);
    b.BaixaMPrimaCaixa(QStringLiteral("000100"), QStringLiteral("00001000"), QStringLiteral("001"),
                       QStringLiteral("37 38 39"), QStringLiteral(" 2  1  4"), QStringLiteral("JOAO"), agora);
    EXPECT_TRUE(mensagens.itens.isEmpty());

    const auto l = banco->Linhas(QStringLiteral(
        "select FILIAL_SMP, DOCTO_SMP, ITEM_SMP, ORDEM_SMP, DATA_SMP, VRICM_SMP, CUSTO_SMP, PRECO_SMP, MPRIMA_SMP, "
        "COR_SMP, USUARIO_SMP, PROG_SMP, FICHA_SMP, QTDE_SMP, TIPO_SMP, COMGRADE_SMP, ATUEST_SMP from SAIDAMP "
        "where FILIAL_SMP = 5 and DOCTO_SMP = '001000' and ITEM_SMP > 7 order by ITEM_SMP"));
    ASSERT_EQ(l.size(), 3);
    // These are the materials, colours and quantities from the bill of materials in SetUp, in item
    // order.
    const int mps[] = {10, 20, 30};
    const char* cores[] = {"01", "02", ""};
    const double qt[] = {3.5, 10.0, 3.0};
    for (int i = 0; i < 3; ++i) {
        const QVariantList& x = l[i];
        EXPECT_EQ(x[0].toInt(), 5);
        EXPECT_EQ(x[1].toString(), QStringLiteral("001000"));
        EXPECT_EQ(x[2].toInt(), 8 + i);
        EXPECT_EQ(x[3].toInt(), 1);
        EXPECT_EQ(x[4].toDateTime(), agora);
        EXPECT_DOUBLE_EQ(x[5].toDouble(), 0);
        EXPECT_DOUBLE_EQ(x[6].toDouble(), 0);
        EXPECT_DOUBLE_EQ(x[7].toDouble(), 0);
        EXPECT_EQ(x[8].toInt(), mps[i]);
        EXPECT_EQ(x[9].toString(), QLatin1String(cores[i]));
        EXPECT_EQ(x[10].toString(), QStringLiteral("JOAO"));
        EXPECT_EQ(x[11].toString(), QStringLiteral("000100"));
        // A box issue stores no sheet.
        EXPECT_TRUE(x[12].isNull());
        EXPECT_DOUBLE_EQ(x[13].toDouble(), qt[i]);
        // The type 'SP', no grid 'N' and stock update 'S' are written on every line.
        EXPECT_EQ(x[14].toString(), QStringLiteral("SP"));
        EXPECT_EQ(x[15].toString(), QStringLiteral("N"));
        EXPECT_EQ(x[16].toString(), QStringLiteral("S"));
    }
    // The 4 lines added beforehand plus the 3 new ones make 7.
    EXPECT_EQ(banco->Contar(QStringLiteral("SAIDAMP")), 7);
}

TEST_F(BaixaCaixaTest, DocumentoNovoComecaEmUmESemHoraUsaORelogioDaEstacao)
{
    TBaixaMPrima b(sis().Conexao.get(), cfg);
    // A margin of one second on each side allows for the clock ticking during the call.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    b.BaixaMPrimaCaixa(QStringLiteral("000100"), QStringLiteral("00001000"), QStringLiteral("001"),
                       QStringLiteral("37"), QStringLiteral("2"), QStringLiteral("JOAO"));
    const auto l = banco->Linhas(QStringLiteral("select ITEM_SMP, DATA_SMP from SAIDAMP order by ITEM_SMP"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0][0].toInt(), 1);
    EXPECT_EQ(l[1][0].toInt(), 2);
    EXPECT_GE(l[0][1].toDateTime(), antes);
    EXPECT_LE(l[0][1].toDateTime(), QDateTime::currentDateTime().addSecs(1));
}

TEST_F(BaixaCaixaTest, FalhaNumaLinhaNaoDeixaNenhumaDaCaixa)
{
    // The trigger makes the insert for material 30, the third line, fail with a division by zero.
    Exec(QStringLiteral("create trigger T_FALHA_SAIDA for SAIDAMP before insert as begin "
                        "if (new.MPRIMA_SMP = 30) then new.QTDE_SMP = 1 / 0; end"));
    TBaixaMPrima b(sis().Conexao.get(), cfg);
    EXPECT_THROW(b.BaixaMPrimaCaixa(QStringLiteral("000100"), QStringLiteral("00001000"), QStringLiteral("001"),
                                    QStringLiteral("37 38 39"), QStringLiteral(" 2  1  4"), QStringLiteral("JOAO"), agora),
                 EDatabaseError);
    // The issue's own transaction is rolled back, so the first two lines are gone as well.
    EXPECT_FALSE(sis().Conexao->EmTransacao());
    EXPECT_EQ(banco->Contar(QStringLiteral("SAIDAMP")), 0);
}

TEST_F(BaixaCaixaTest, TransacaoAtivaDaPostagemEhUsada)
{
    TConexao& c = *sis().Conexao;
    // When the caller has already opened a transaction, the issue writes inside it and leaves it
    // open. Rolling it back then removes the lines.
    c.IniciarTransacao();
    TBaixaMPrima b(&c, cfg);
    b.BaixaMPrimaCaixa(QStringLiteral("000100"), QStringLiteral("00001000"), QStringLiteral("001"),
                       QStringLiteral("37"), QStringLiteral("2"), QStringLiteral("JOAO"), agora);
    EXPECT_TRUE(c.EmTransacao());
    c.Rollback();
    EXPECT_EQ(banco->Contar(QStringLiteral("SAIDAMP")), 0);
}

// ------------------------------------------------------------------ sheet issue

class BaixaFichaTest : public BaixaTest {
protected:
    void SetUp() override
    {
        BaixaTest::SetUp();
        // Orders 00002000 (type 01) and 00003000 (type 05) are on sheet 0001. Order 00004000 is on
        // sheet 0002 and must be left out.
        Pedido(QStringLiteral("00002000"), QStringLiteral("01"));
        Pedido(QStringLiteral("00003000"), QStringLiteral("05"));
        Pedido(QStringLiteral("00004000"), QStringLiteral("01"), QStringLiteral("0002")); // other sheet
        Bom("*", 10, "01", 0.5);
        // Material 20 is used only on size 38: 5 pairs * 1.25 = 6.25.
        Bom("38", 20, "02", 1.25);
        cfg.BX_ESTOQUE_MPRIMA_FICHA = true;
        cfg.FILIAL_BX_ESTOQUE_FICHA = 3;
        cfg.SETOR_BX_ESTOQUE_FICHA = QStringLiteral("08");
    }
    TConfigBaixaMPrima cfg;
};

TEST_F(BaixaFichaTest, UmDocumentoPorPedidoNumeradoPeloSeuMaiorItem)
{
    // Numbering starts after each document's highest item, not its last inserted one: 002000
    // continues at 5 after 4, and 003000 continues at 10 after 9, even though 2 was inserted
    // later.
    LinhaExistente(3, QStringLiteral("002000"), 4);
    LinhaExistente(3, QStringLiteral("003000"), 9);
    LinhaExistente(3, QStringLiteral("003000"), 2);
    TBaixaMPrima b(sis().Conexao.get(), cfg);
    // The date comes from the server clock, so it is only checked to within 60 seconds.
    const QDateTime servidor = sis().DataHoraServidor();
    b.BaixaMPrimaFicha(QStringLiteral("000100"), QStringLiteral("0001"), QStringLiteral("ANA"));

    // Per order: material 10 = 15 pairs * 0.5, material 20 = 5 pairs * 1.25.
    for (const auto& [docto, primeiro] : {std::pair{QStringLiteral("002000"), 5}, std::pair{QStringLiteral("003000"), 10}}) {
        const auto l = Documento(3, docto, primeiro);
        ASSERT_EQ(l.size(), 2) << docto.toStdString();
        EXPECT_EQ(l[0][0].toInt(), primeiro);
        EXPECT_EQ(l[0][1].toInt(), 10);
        EXPECT_EQ(l[0][2].toString(), QStringLiteral("01"));
        EXPECT_DOUBLE_EQ(l[0][3].toDouble(), 7.5);
        EXPECT_EQ(l[1][0].toInt(), primeiro + 1);
        EXPECT_EQ(l[1][1].toInt(), 20);
        EXPECT_DOUBLE_EQ(l[1][3].toDouble(), 6.25);
    }
    EXPECT_EQ(banco->Contar(QStringLiteral("SAIDAMP"), QStringLiteral("DOCTO_SMP = '004000'")), 0);

    // DISTINCT over all of the user's lines must collapse to one row, so these fields are the same
    // on every line.
    const auto x = banco->Linhas(QStringLiteral(
        "select distinct FILIAL_SMP, ORDEM_SMP, DATA_SMP, VRICM_SMP, CUSTO_SMP, PRECO_SMP, USUARIO_SMP, PROG_SMP, "
        "FICHA_SMP, TIPO_SMP, COMGRADE_SMP, ATUEST_SMP from SAIDAMP where USUARIO_SMP = 'ANA'"));
    ASSERT_EQ(x.size(), 1);
    EXPECT_EQ(x[0][0].toInt(), 3);
    EXPECT_EQ(x[0][1].toInt(), 1);
    EXPECT_LE(qAbs(x[0][2].toDateTime().secsTo(servidor)), 60);
    EXPECT_DOUBLE_EQ(x[0][3].toDouble() + x[0][4].toDouble() + x[0][5].toDouble(), 0);
    EXPECT_EQ(x[0][7].toString(), QStringLiteral("000100"));
    EXPECT_EQ(x[0][8].toString(), QStringLiteral("0001"));
    EXPECT_EQ(x[0][9].toString(), QStringLiteral("SP"));
    EXPECT_EQ(x[0][10].toString(), QStringLiteral("N"));
    EXPECT_EQ(x[0][11].toString(), QStringLiteral("S"));

    // Saved for support before it ran.
    EXPECT_TRUE(QFile::exists(TSistema::DiretorioExecutavel() + QStringLiteral("/SQL/qryConsumoMPrimaFicha.sql")));
}

TEST_F(BaixaFichaTest, TiposDePedidoRestringem)
{
    // Empty entries are dropped, so ",05" keeps only '05' and only order 00003000 is issued, with
    // 2 lines.
    cfg.TIPOPED_BX_ESTOQUE_FICHA = QStringLiteral(",05");
    TBaixaMPrima b(sis().Conexao.get(), cfg);
    EXPECT_EQ(b.FiltroFicha(QStringLiteral("000100"), QStringLiteral("0001")),
              QStringLiteral("IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' AND PV.TIPO_PV IN ('05')"));
    b.BaixaMPrimaFicha(QStringLiteral("000100"), QStringLiteral("0001"), QStringLiteral("ANA"));
    EXPECT_EQ(banco->Contar(QStringLiteral("SAIDAMP"), QStringLiteral("DOCTO_SMP = '003000'")), 2);
    EXPECT_EQ(banco->Contar(QStringLiteral("SAIDAMP")), 2);
}

TEST_F(BaixaFichaTest, ApostrofoNoProgramaFicaDentroDoLiteral)
{
    TBaixaMPrima b(sis().Conexao.get(), cfg);
    // An apostrophe is doubled so that it stays inside the literal.
    EXPECT_EQ(b.FiltroFicha(QStringLiteral("00'1"), QStringLiteral("0001")),
              QStringLiteral("IT.PROG_IT = '00''1' AND IT.FICHA_IT = '0001'"));
    // The quoted text is compared as one literal program code, matches no order and writes
    // nothing.
    EXPECT_NO_THROW(b.BaixaMPrimaFicha(QStringLiteral("0' OR '1'='1"), QStringLiteral("0001"), QStringLiteral("ANA")));
    EXPECT_EQ(banco->Contar(QStringLiteral("SAIDAMP")), 0);
}

TEST_F(BaixaFichaTest, FichaSemConsumoNaoGrava)
{
    TBaixaMPrima b(sis().Conexao.get(), cfg);
    // Sheet 0009 has no orders and therefore no consumption, so no document is created.
    b.BaixaMPrimaFicha(QStringLiteral("000100"), QStringLiteral("0009"), QStringLiteral("ANA"));
    EXPECT_EQ(banco->Contar(QStringLiteral("SAIDAMP")), 0);
}

TEST_F(BaixaFichaTest, LinhasSaemNumaIdaSoSemLerORelogioAParte)
{
    TBaixaMPrima b(sis().Conexao.get(), cfg);
    // The first call prepares the statements, so only the second call's round trips are counted.
    b.BaixaMPrimaFicha(QStringLiteral("000100"), QStringLiteral("0001"), QStringLiteral("ANA")); // prepares
    TConexao& con = *sis().Conexao;
    const TIdasVoltas antes = con.IdasVoltas();
    b.BaixaMPrimaFicha(QStringLiteral("000100"), QStringLiteral("0001"), QStringLiteral("ANA"));
    const TIdasVoltas d = con.IdasVoltas() - antes;
    // The consumption (execution and its rows) and one execution for the four lines of two documents.
    EXPECT_EQ(d.Execucoes + d.Lotes, 3u);
    EXPECT_EQ(banco->Contar(QStringLiteral("SAIDAMP")), 8);
    const auto l = Documento(3, QStringLiteral("003000"));
    ASSERT_EQ(l.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(l[i][0].toInt(), i + 1);
}

TEST_F(BaixaFichaTest, MuitasLinhasContinuamANumeracaoDeCadaDocumento)
{
    // 45 materials per order: 90 lines, more than one execution takes; the second order's document
    // starts in the middle of one.
    for (int mp = 100; mp < 145; ++mp) Bom("*", mp, "", 0.01 * (mp - 99));
    LinhaExistente(3, QStringLiteral("002000"), 4);
    LinhaExistente(3, QStringLiteral("003000"), 9);
    TBaixaMPrima b(sis().Conexao.get(), cfg);
    b.BaixaMPrimaFicha(QStringLiteral("000100"), QStringLiteral("0001"), QStringLiteral("ANA"));
    for (const auto& [docto, primeiro] : {std::pair{QStringLiteral("002000"), 5}, std::pair{QStringLiteral("003000"), 10}}) {
        const auto l = Documento(3, docto, primeiro);
        // 2 materials from SetUp plus 45 new ones give 47 lines, numbered without gaps from each
        // document's first item.
        ASSERT_EQ(l.size(), 47) << docto.toStdString(); // materials 10, 20 and the 45 new ones
        for (int i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i][0].toInt(), primeiro + i) << docto.toStdString();
            const int mp = l[i][1].toInt();
            if (mp >= 100) EXPECT_NEAR(l[i][3].toDouble(), 15 * 0.01 * (mp - 99), 1e-9) << mp;
        }
    }
}

TEST(BaixaDocto, UltimosSeisCaracteresDoPedido)
{
    // An order number keeps its last six characters, and a shorter one is kept whole.
    EXPECT_EQ(TBaixaMPrima::DoctoPedido(QStringLiteral("00123456")), QStringLiteral("123456"));
    EXPECT_EQ(TBaixaMPrima::DoctoPedido(QStringLiteral("1234")), QStringLiteral("1234"));
}

} // namespace
