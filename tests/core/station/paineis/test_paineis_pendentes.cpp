// Pending-by-program panel: starting values with and without the product's sector list, what was
// posted coming off the sector, its grouping sector and its group mates, never below 0, colours,
// the recent programs and the program field.
#include "test_paineis_comum.h"

#include "sql/tconexao.h"

namespace {

class PainelPendentes : public PaineisTest {
protected:
    // Program 000100: sheet 0001 of product P1 (sectors 01 and 02), 40 pairs; sheet 0002 of P2
    // (no sector list), 60 pairs. Sectors 02 and 03 group into 09.
    void Dados()
    {
        f->Setor({.Cod = "01", .Nome = "CORTE", .Ordem = 1});
        f->Setor({.Cod = "02", .Nome = "COSTURA A", .Ordem = 2, .Agrup = "09"});
        f->Setor({.Cod = "03", .Nome = "COSTURA B", .Ordem = 3, .Agrup = "09"});
        f->Setor({.Cod = "09", .Nome = "COSTURA", .Ordem = 9});
        f->FichaComItem("000100", "0001", 40, "P1");
        f->FichaComItem("000100", "0002", 60, "P2", "00000001", "002");
        f->ProdutoSetor("P1", "01");
        f->ProdutoSetor("P1", "02");
        const QDateTime d = Em(2024, 5, 10, 7);
        Postar("01", 30, d);
        Postar("02", 25, d);
        Postar("03", 60, d, "000100", "0002");
    }
    std::unique_ptr<TPaineis> Carregado(const QString& utilizar)
    {
        auto p = Criar(TConfigPaineis{}, Em(2024, 5, 10, 9));
        p->Ambiente().UtilizarParesPendSetorProd = [utilizar] { return utilizar; };
        p->AtualizarPainelSetores();
        return p;
    }
    static QList<double> Valores(const TPendenteProg& l) { return {l.SETOR[0], l.SETOR[1], l.SETOR[2], l.SETOR[3]}; }
};

TEST_F(PainelPendentes, PostadoSaiDoSetorDoGrupoEDosColegasDeGrupoSemFicarNegativo)
{
    Dados();
    struct Caso {
        QString utilizar;
        QList<double> esperado; // 01, 02, 03, 09
    } casos[] = {
        // every sector starts with the program's 100 pairs
        {"N", {70, 15, 15, 15}},
        // 01: 40 + 60 (P2 has no list); 02: 40 + 60; 03 and 09: only P2's 60
        {"S", {70, 15, 0, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.utilizar.toStdString());
        auto p = Carregado(c.utilizar);
        p->AtualizarPendenteProg("000100");
        const TPendenteProg* l = p->Pendentes().LocalizarProg("000100");
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->QTPARES, 100);
        EXPECT_EQ(Valores(*l), c.esperado);
    }
}

TEST_F(PainelPendentes, NovaPostagemRecalculaSemDescontarDuasVezes)
{
    Dados();
    auto p = Carregado("N");
    p->AtualizarPendenteProg("000100");
    Postar("01", 20, Em(2024, 5, 10, 8));
    p->AtualizarPendenteProg("000100");
    p->AtualizarPendenteProg("000100");
    EXPECT_EQ(p->Pendentes().rowCount(), 1);
    EXPECT_EQ(p->Pendentes().LocalizarProg("000100")->SETOR[0], 50);

    Postar("01", 80, Em(2024, 5, 10, 8)); // beyond what the program has
    p->AtualizarPendenteProg("000100");
    EXPECT_EQ(p->Pendentes().LocalizarProg("000100")->SETOR[0], 0);
}

TEST_F(PainelPendentes, CoresVermelhoComPendenciaEVerdeSemNenhuma)
{
    Dados();
    auto p = Carregado("S");
    p->AtualizarPendenteProg("000100");
    TPainelPendentes& m = p->Pendentes();
    const int linha = 0;
    auto cor = [&](const char* coluna) { return m.data(m.index(linha, m.IndiceColuna(coluna)), PapelCor); };
    EXPECT_EQ(cor("SETOR01").toInt(), CoresPainel::PendenteAberto);
    EXPECT_EQ(cor("SETOR03").toInt(), CoresPainel::PendenteConcluido);
    EXPECT_FALSE(cor("PROG").isValid());
    EXPECT_FALSE(cor("QTPARES").isValid());

    struct Caso {
        double valor;
        int cor;
    } casos[] = {{0, CoresPainel::PendenteConcluido}, {0.4, CoresPainel::PendenteConcluido},
                 {0.6, CoresPainel::PendenteAberto}, {12, CoresPainel::PendenteAberto}};
    for (const Caso& c : casos) EXPECT_EQ(TPainelPendentes::CorPendente(c.valor), c.cor) << c.valor;

    EXPECT_EQ(CoresPainel::Vermelho(CoresPainel::PendenteAberto), 255);
    EXPECT_EQ(CoresPainel::Azul(CoresPainel::PendenteConcluido), 0xD1);
    EXPECT_EQ(m.headerData(m.IndiceColuna("SETOR02"), Qt::Horizontal).toString(), "COSTURA A");
    EXPECT_EQ(m.headerData(m.IndiceColuna("QTPARES"), Qt::Horizontal).toString(), "Tot. Pares");
    EXPECT_FALSE(m.ColunaVisivel(m.IndiceColuna("SETOR05")));
}

TEST_F(PainelPendentes, CarregaOsProgramasPostadosNosUltimosDias)
{
    Dados();
    f->FichaComItem("000300", "0001", 10, "P1", "00000003");
    f->FichaComItem("000050", "0001", 10, "P1", "00000050");
    f->FichaComItem("000400", "0001", 10, "P1", "00000004");
    Postar("01", 1, Em(2024, 5, 5, 0, 0), "000300");  // the first instant of the oldest day counts
    Postar("01", 1, Em(2024, 5, 4, 23, 59), "000050"); // older: left out
    Postar("01", 1, Em(2024, 5, 4, 10), "000400");
    Postar("01", 1, Em(2024, 5, 9, 10), "000400");

    TConfigPaineis cfg;
    cfg.QtdeDiasProgPend = 5;
    auto p = Criar(cfg, Em(2024, 5, 10, 9));
    p->Ambiente().UtilizarParesPendSetorProd = [] { return QStringLiteral("N"); };
    p->AtualizarPainelSetores();
    p->CarregarPendentes();
    TPainelPendentes& m = p->Pendentes();
    QStringList progs;
    for (int i = 0; i < m.rowCount(); ++i) progs << m.Texto(i, "PROG");
    EXPECT_EQ(progs, (QStringList{"000100", "000300", "000400"}));
    EXPECT_EQ(m.LocalizarProg("000400")->SETOR[0], 8); // every posting of the program counts
}

TEST_F(PainelPendentes, CampoDoProgramaCompletaComZeros)
{
    f->Setor({.Cod = "01", .Nome = "CORTE", .Ordem = 1});
    f->FichaComItem("001234", "0001", 12, "P1");
    auto p = Criar(TConfigPaineis{}, Em(2024, 5, 10, 9));
    p->Ambiente().UtilizarParesPendSetorProd = [] { return QString(); };
    p->AtualizarPainelSetores();
    p->Pendentes().PesquisarProg("1234");
    ASSERT_NE(p->Pendentes().LocalizarProg("001234"), nullptr);
    EXPECT_EQ(p->Pendentes().LocalizarProg("001234")->QTPARES, 12);
    EXPECT_EQ(TPainelPendentes::NormalizarProg("000123"), "000123");
}

TEST_F(PainelPendentes, ParametroLidoACadaAtualizacao)
{
    Dados();
    f->Param("QUILAR", "UTILIZAR_PARES_PEND_SETOR_PROD", "N");
    auto p = Criar(TConfigPaineis{}, Em(2024, 5, 10, 9)); // default reader: PARAM
    p->AtualizarPainelSetores();
    p->AtualizarPendenteProg("000100");
    EXPECT_EQ(p->Pendentes().LocalizarProg("000100")->SETOR[2], 15);
    f->Param("QUILAR", "UTILIZAR_PARES_PEND_SETOR_PROD", "S");
    p->AtualizarPendenteProg("000100");
    EXPECT_EQ(p->Pendentes().LocalizarProg("000100")->SETOR[2], 0);
}

TEST_F(PainelPendentes, ParesPorSetorReaproveitadosAcompanhamMudancasDeOutros)
{
    // A panel that already computed the program, and one that never did (same columns): after a
    // change made elsewhere to what the pairs per sector come from, both show the same figures.
    struct Caso {
        const char* nome;
        std::function<void(TProducaoFixture&, TBancoTeste&)> mudar;
    } casos[] = {
        {"quantidade de um tamanho",
         [](TProducaoFixture&, TBancoTeste& b) {
             b.Exec("update ITENSPVGRADE set QTPED_IT = 50 where PEDIDO_IT = '00000001' and ITEM_IT = '001'");
         }},
        {"item novo no programa",
         [](TProducaoFixture& f, TBancoTeste&) { f.FichaComItem("000100", "0003", 10, "P1", "00000001", "003"); }},
        {"setor tirado do produto",
         [](TProducaoFixture&, TBancoTeste& b) {
             b.Exec("delete from PRODUTO_SETOR where CODIGO_PRODUTO_PS = 'P1' and CODIGO_SETOR_PS = '02'");
         }},
        {"produto do item trocado",
         [](TProducaoFixture&, TBancoTeste& b) {
             b.Exec("update ITENSPV set PROD_IT = 'P2' where PEDIDO_IT = '00000001' and ITEM_IT = '001'");
         }},
        {"ordem dos setores",
         [](TProducaoFixture&, TBancoTeste& b) { b.Exec("update SETOR set ORDEM_SE = 10 where COD_SE = '01'"); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        Dados();
        auto p = Carregado("S");
        auto novo = Carregado("S");
        p->AtualizarPendenteProg("000100");
        p->AtualizarPendenteProg("000100"); // nothing changed: the same figures
        const auto antes = p->Pendentes().LocalizarProg("000100")->SETOR;
        EXPECT_EQ(Valores(*p->Pendentes().LocalizarProg("000100")), (QList<double>{70, 15, 0, 0}));

        c.mudar(*f, *banco);
        p->AtualizarPendenteProg("000100");
        novo->AtualizarPendenteProg("000100");
        const auto depois = p->Pendentes().LocalizarProg("000100")->SETOR;
        EXPECT_NE(depois, antes);
        EXPECT_EQ(depois, novo->Pendentes().LocalizarProg("000100")->SETOR);
    }
}

} // namespace

namespace {

TEST_F(PainelPendentes, PostagemDaEstacaoDescontadaSemLerOBancoComoUmaRecarga)
{
    // The station's own posting taken from the write gives the figures a recomputation gives, with
    // no statement when the program is shown and the sector is in the panel.
    struct Caso {
        const char* setor;
        double qtde;
        bool jaNoPainel;
        bool semInstrucoes;
    } casos[] = {
        {"01", 20, true, true},   // a sector of its own
        {"02", 12, true, true},   // grouped: 02, its group 09 and group mate 03
        {"09", 50, true, true},   // the grouping sector itself, beyond what is pending
        {"90", 5, true, false},   // not a production sector: read again
        {"01", 5, false, false},  // program not shown yet: loaded
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.setor) + (c.jaNoPainel ? "" : " novo"));
        TearDown();
        SetUp();
        Dados();
        f->Setor({.Cod = "90", .Nome = "MANUTENCAO", .Ordem = 90, .SeqProd = "N"});
        auto p = Carregado("S");
        if (c.jaNoPainel) p->AtualizarPendenteProg("000100");
        Postar(c.setor, c.qtde, Em(2024, 5, 10, 8));
        TIdasVoltas& iv = sis().Conexao->IdasVoltas();
        const quint64 antes = iv.Execucoes;
        p->Pendentes().DescontarPostagem("000100", c.setor, c.qtde);
        EXPECT_EQ(iv.Execucoes == antes, c.semInstrucoes);
        auto recarga = Carregado("S");
        recarga->AtualizarPendenteProg("000100");
        ASSERT_NE(p->Pendentes().LocalizarProg("000100"), nullptr);
        EXPECT_EQ(Valores(*p->Pendentes().LocalizarProg("000100")),
                  Valores(*recarga->Pendentes().LocalizarProg("000100")));
    }
}

} // namespace
