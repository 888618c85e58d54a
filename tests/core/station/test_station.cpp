// The posting station driven as the screen drives it (a recording view), against a real database.
#include "test_station_comum.h"

#include "sql/tsqlquery.h"
#include "station/tnotificadoretiqueta.h"
#include "station/ttocadoralsa.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"

#include <QCoreApplication>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using Tons = QVector<QPair<int, int>>;
// Tone pairs in the order they are passed to Tocar: two for a success, four for a refusal.
const Tons kTonsSucesso{{2450, 120}, {2800, 140}};
const Tons kTonsErro{{1800, 100}, {1450, 100}, {1800, 100}, {1450, 250}};

// A small factory: sectors 01 CORTE -> 02 COSTURA, employees 001 JOAO and 002 MARIA, sheet
// 000001/0001 of 100 pairs of product P1; the finished-goods branch is set (no start-up warning).
class EstacaoTest : public EstacaoBaseTest<> {
protected:
    // Adds to the small factory a second employee with a badge and the finished-goods branch, so
    // that start-up shows no warning.
    void Cadastrar() override
    {
        FabricaPequena();
        f->Funcionario(U("002"), U("MARIA"), U("1000000002"));
        f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
    }
};

// ---------------------------------------------------------------------------------------------
// settings read at creation

TEST_F(EstacaoTest, ConfiguracaoPadroesELimites)
{
    // Out-of-range and malformed values: 45 days is read as the limit of 30, and "9100x" is read
    // as port 9100.
    f->Param(U("QUILAR"), U("QTDE_DIAS_ANTERIOR"), U("45"));
    banco->Ini(U("QUILAR"), U("PORTA_UDP"), U("9100x"));
    banco->Ini(U("QUILAR"), U("EXIBIR_PAG_GERAL"), U("N"));
    // The configuration is read directly from the system, without building a station.
    TConfigEstacao c;
    c.Ler(sis());
    EXPECT_EQ(c.QTDE_CODIGO_CRACHA, 10);
    EXPECT_EQ(c.QTDE_DIAS_ANTERIOR, 30);
    EXPECT_EQ(c.QTDE_DIAS_PROG_PEND, 5);
    EXPECT_EQ(c.PORTA_UDP, 9100);
    EXPECT_FALSE(c.EXIBIR_PAG_GERAL);
    EXPECT_TRUE(c.EXIBIR_PAG_DET_SETOR);
    EXPECT_TRUE(c.SETOR_PADRAO.isEmpty()); // missing key ("ERRO") reads as empty
    EXPECT_TRUE(c.BAIXA_PARCIAL_QTDE_GRADE);

    // An empty day count reads as 1, and a non-numeric port reads as 0.
    f->Param(U("QUILAR"), U("QTDE_DIAS_ANTERIOR"), U(""));
    banco->Ini(U("QUILAR"), U("PORTA_UDP"), U("ERRO"));
    banco->Ini(U("QUILAR"), U("EXIBIR_PAG_GERAL"), U("S"));
    banco->Ini(U("QUILAR"), U("MODO_BIPAGEM"), U("S"));
    TConfigEstacao d;
    d.Ler(sis());
    EXPECT_EQ(d.QTDE_DIAS_ANTERIOR, 1);
    EXPECT_EQ(d.PORTA_UDP, 0);
    EXPECT_FALSE(d.EXIBIR_PAG_GERAL); // scan-only mode hides it whatever the other key says
    EXPECT_TRUE(mensagens.itens.isEmpty());
}

TEST_F(EstacaoTest, MensagensDeInicioNaOrdemDaLeitura)
{
    f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U(""));
    f->Param(U("QUILAR"), U("BX_ESTOQUE_MPRIMA_TALAO"), U("S"));
    f->Param(U("QUILAR"), U("BX_ESTOQUE_MPRIMA_FICHA"), U("S"));
    f->Param(U("QUILAR"), U("FILIAL_BX_ESTOQUE_FICHA"), U("3"));
    // Building the station is what raises the start-up messages, in the order the settings are
    // read.
    est();
    const QString suporte = U("\n\nEntre em contato com o suporte para configurar o parâmetro");
    // Four messages: an error for the missing branch, two warnings for missing sectors, and the
    // finished-goods warning last.
    ASSERT_EQ(mensagens.itens.size(), 4);
    EXPECT_EQ(mensagens.itens[0].titulo, U("Erro"));
    EXPECT_EQ(mensagens.itens[0].texto, U("Filial de Baixa de Estoque de M.Prima por Talão não configurada.") + suporte);
    EXPECT_EQ(mensagens.itens[1].titulo, U("Alerta"));
    EXPECT_EQ(mensagens.itens[1].texto, U("Setor de Baixa de Estoque de M.Prima por Talão não configurada.") + suporte);
    EXPECT_EQ(mensagens.itens[2].texto, U("Setor de Baixa de Estoque de M.Prima por Ficha não configurada.") + suporte);
    EXPECT_EQ(mensagens.itens[3].titulo, U("Alerta"));
    EXPECT_EQ(mensagens.itens[3].texto, U("A filial do estoque de produção não foi configurada na tabela PARAM.\n"
                                          "Grupo: PRODUCAO_ESTOQUE, Param: FILIAL_ESTOQUE"));
}

// ---------------------------------------------------------------------------------------------
// the whole-sheet posting

TEST_F(EstacaoTest, FichaInteiraGravaSaidaEAtualizaTela)
{
    // "1" and "1" are padded to 000001/0001 before posting.
    Posto(U("01"));
    Digitar(U("1"), U("1"));
    ASSERT_EQ(Postagens(), 1);
    const QVariantList r = Postagem(U("PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, QTDE_PS, DTSAIDA_PS, "
                                      "HORASAIDA_PS, DTENTRADA_PS, HORAENTRADA_PS, TIPO_ATUALIZACAO_PS, "
                                      "DATA_BAIXA_MANUAL_PS, TIPO_OPERACAO_SETOR_PS"));
    EXPECT_EQ(r[0].toString(), U("000001"));
    EXPECT_EQ(r[1].toString(), U("0001"));
    EXPECT_EQ(r[2].toString(), U("0000"));
    EXPECT_EQ(r[3].toString(), U("01"));
    EXPECT_EQ(r[4].toString(), U("001"));
    EXPECT_DOUBLE_EQ(r[5].toDouble(), 100);
    const QDateTime saida = r[6].toDateTime();
    ASSERT_TRUE(saida.isValid());
    // The stored hour is the exit moment's hh:mm, and entry stays null in exit-only mode.
    EXPECT_EQ(r[7].toString(), saida.toString(U("hh:mm")));
    EXPECT_TRUE(r[8].isNull());
    EXPECT_TRUE(r[9].isNull());
    EXPECT_EQ(r[10].toString(), U("F"));
    EXPECT_EQ(r[11].toString(), U("N"));
    EXPECT_EQ(r[12].toString(), U("I"));

    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_FALSE(visao.UltimaFoiErro());
    EXPECT_EQ(tocador.tons, kTonsSucesso);
    EXPECT_TRUE(visao.timer1);
    EXPECT_DOUBLE_EQ(visao.quantidade, 100);
    EXPECT_EQ(visao.produto, U("P1 TENIS"));
    EXPECT_EQ(visao.dataBaixa, saida.toString(U("dd/MM/yyyy hh:mm")));
    // Sector 01's panel counts 100 pairs and one sheet for today.
    EXPECT_DOUBLE_EQ(Hoje(Painel(U("01"))), 100);
    EXPECT_EQ(Painel(U("01"))->FICHAS_DIA.value_or(0), 1);
    EXPECT_EQ(est().Paineis().SetoresAtualizados().Quantidade(), 1);
    EXPECT_EQ(est().Paineis().Dia().TotalDia(), 100);
}

TEST_F(EstacaoTest, RecusaNaoGravaEMostraVermelhoComTons)
{
    // The station is rebuilt on each pass so that it reads the mute parameter again.
    for (const bool mudo : {false, true}) {
        SCOPED_TRACE(mudo);
        f->Param(U("QUILAR"), U("DESABILITAR_SOM_MENSAGEM"), mudo ? U("S") : U("N"));
        m_est.reset();
        Posto(U("02"));
        Digitar(U("000001"), U("0001"));
        EXPECT_EQ(Postagens(), 0);
        // Sector 02 is refused because sector 01, which comes before it, has not posted the sheet.
        EXPECT_EQ(visao.UltimaMensagem(), U("O setor \"CORTE\" não foi atualizado."));
        EXPECT_TRUE(visao.UltimaFoiErro());
        EXPECT_TRUE(visao.mensagemVisivel);
        EXPECT_EQ(tocador.tons, mudo ? Tons{} : kTonsErro);
        EXPECT_TRUE(visao.timer1);
        EXPECT_DOUBLE_EQ(Hoje(Painel(U("02"))), 0);
    }
}

// Tones are synchronous and long: they must never sound while the reading's transaction is open.
TEST_F(EstacaoTest, TonsSoDepoisDaTransacao)
{
    // Records, for each tone, whether the connection had a transaction open at that moment.
    struct Verificador : ITocadorTom {
        TConexao* con = nullptr;
        QVector<bool> emTransacao;
        void Tocar(int, int) override { emTransacao.append(con->EmTransacao()); }
    } v;
    v.con = sis().Conexao.get();
    // The station is built with the recording player in place of the default one.
    m_est = std::make_unique<TEstacao>(visao, &v);
    m_est->Criar();
    Posto(U("02"));
    Digitar(U("000001"), U("0001")); // refused: 01 has not posted it
    Posto(U("01"));
    Digitar(U("000001"), U("0001"));
    ASSERT_EQ(Postagens(), 1);
    // Four refusal tones plus two success tones, all played with no transaction open.
    EXPECT_EQ(v.emTransacao, QVector<bool>(kTonsErro.size() + kTonsSucesso.size(), false));
}

// In entry/exit mode, the first reading writes the entry and leaves the exit fields null.
TEST_F(EstacaoTest, ModoEntradaSaidaUsaUmaLinhaPorSetor)
{
    f->Param(U("QUILAR"), U("BAIXA_SETOR_ENTRADA"), U("S"));
    Posto(U("01"));
    Digitar(U("000001"), U("0001"));
    ASSERT_EQ(Postagens(), 1);
    QVariantList r = Postagem(U("DTENTRADA_PS, HORAENTRADA_PS, DTSAIDA_PS, HORASAIDA_PS"));
    EXPECT_TRUE(r[0].toDateTime().isValid());
    EXPECT_FALSE(r[1].toString().isEmpty());
    EXPECT_TRUE(r[2].isNull());
    EXPECT_TRUE(r[3].isNull());
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));

    // The second reading is the exit of that same row; employee and quantity stay the entry's.
    Posto(U("01"), U("002"));
    Digitar(U("000001"), U("0001"));
    ASSERT_EQ(Postagens(), 1);
    r = Postagem(U("DTENTRADA_PS, DTSAIDA_PS, HORASAIDA_PS, FUNCIONAR_PS"));
    EXPECT_TRUE(r[0].toDateTime().isValid());
    EXPECT_TRUE(r[1].toDateTime().isValid());
    EXPECT_EQ(r[2].toString(), r[1].toDateTime().toString(U("hh:mm")));
    EXPECT_EQ(r[3].toString(), U("001"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));

    // A third reading is refused because the row already has both entry and exit.
    Digitar(U("000001"), U("0001"));
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_EQ(Postagens(), 1);
}

// The reading's id (what a reading in doubt is looked up by) rides on its ticket's turn: every
// committed reading leaves a new one there, whichever statement wrote the posting, and a refusal
// leaves the turn as it was (its id never looks posted).
TEST_F(EstacaoTest, IdDaLeituraGravadaNaVezDaFicha)
{
    f->FichaComItem(U("000001"), U("0002"), 50, U("P1"), U("00000002"));
    struct Passo {
        const char* setor;
        const char* ficha;
        bool entradaSaida;
        bool gravada;
    };
    const Passo passos[] = {
        {"02", "0001", false, false}, // 01 has not posted it
        {"01", "0001", false, true},  // a new exit posting
        {"01", "0001", false, false}, // already posted here
        {"02", "0001", false, true},  // a later sector: the same turn's row
        {"01", "0002", true, true},   // the entry: a new row
        {"01", "0002", true, true},   // its exit: the same row updated
        {"01", "0002", true, false},
    };
    // Reads the reading id stored on the sheet's turn, keyed by "program/sheet".
    const auto idDa = [&](const char* ficha) {
        return banco->Valor(U("select ID_LEITURA_TF from TRAVA_FICHA where CHAVE_TF = :C"), {U("000001/") + U(ficha)});
    };
    QSet<QString> vistos;
    bool modo = false;
    for (const Passo& p : passos) {
        SCOPED_TRACE(std::string(p.setor) + "/" + p.ficha);
        // Changing the mode rebuilds the station so that it reads BAIXA_SETOR_ENTRADA again.
        if (p.entradaSaida != modo) {
            f->Param(U("QUILAR"), U("BAIXA_SETOR_ENTRADA"), p.entradaSaida ? U("S") : U("N"));
            m_est.reset();
            modo = p.entradaSaida;
        }
        Posto(U(p.setor));
        const QVariant antes = idDa(p.ficha);
        Digitar(U("000001"), U(p.ficha));
        EXPECT_EQ(visao.UltimaFoiErro(), !p.gravada) << visao.UltimaMensagem().toStdString();
        const QVariant depois = idDa(p.ficha);
        if (p.gravada) {
            ASSERT_FALSE(depois.isNull());
            // Each committed reading must leave an id not seen before.
            EXPECT_FALSE(vistos.contains(depois.toString())) << depois.toString().toStdString();
            vistos.insert(depois.toString());
        } else {
            EXPECT_EQ(depois, antes);
        }
    }
    // One turn row per sheet, two in all, whatever number of readings each had.
    EXPECT_EQ(banco->Contar(U("TRAVA_FICHA")), 2);
}

// A database made before the turn carried the reading's id: the station says how to bring it up
// instead of failing at every reading.
TEST_F(EstacaoTest, BancoSemIdDaLeituraNaVezPedeAtualizacao)
{
    // Without the column, building the station must throw an error that names the upgrade command.
    banco->Exec(U("alter table TRAVA_FICHA drop ID_LEITURA_TF"));
    try {
        est();
        FAIL() << "the station started";
    } catch (const EQuilarError& e) {
        EXPECT_TRUE(e.Mensagem().contains(U("quilar-db atualizar"))) << e.Mensagem().toStdString();
    }
}

// The same for the panels' kept pending past and order items' mark, which every load reads.
TEST_F(EstacaoTest, BancoSemOsTotaisDosPaineisPedeAtualizacao)
{
    // The drops add up, so each start-up after the first also lacks what the earlier rounds
    // removed.
    for (const char* ddl : {"drop procedure TOTAIS_PENDENTES", "drop trigger ITENSPV_ALTERACAO_ITENS",
                            "drop trigger ITENSPVGRADE_ALTERACAO_ITENS", "drop trigger PRODUTO_SETOR_ALTERACAO_ITENS",
                            "drop procedure MARCAR_ALTERACAO_ITENS", "drop table ALTERACAO_ITENS"}) {
        banco->Exec(U(ddl));
        m_est.reset();
        try {
            est();
            FAIL() << "the station started after: " << ddl;
        } catch (const EQuilarError& e) {
            EXPECT_TRUE(e.Mensagem().contains(U("quilar-db atualizar"))) << e.Mensagem().toStdString();
        }
    }
}

TEST_F(EstacaoTest, DataBaixaManualValeParaAsPostagensSeguintes)
{
    f->FichaComItem(U("000001"), U("0002"), 20, U("P1"), U("00000001"), U("002"));
    est();
    const QDate dia(2024, 3, 5);
    // A missing date, an empty hour and hour 25 each give their own dialog and leave no manual
    // date set.
    EXPECT_FALSE(est().ConfirmarDataBaixa(QDate(), U("10:00")));
    EXPECT_FALSE(est().ConfirmarDataBaixa(dia, U("  :  ")));
    EXPECT_FALSE(est().ConfirmarDataBaixa(dia, U("25:00")));
    EXPECT_EQ(visao.dialogos, (QStringList{U("O campo Data deve ser preenchido!"), U("O campo Hora deve ser preenchido!"),
                                           U("Campo de Data e Hora inválido, verifique os dados e tente novamente.")}));
    EXPECT_FALSE(est().DataBaixaManual.isValid());

    // A valid date and time show the manual-date block; both postings after it take that moment
    // and are marked manual.
    ASSERT_TRUE(est().ConfirmarDataBaixa(dia, U("14:07")));
    EXPECT_TRUE(visao.blocoDataManual);
    EXPECT_EQ(visao.dataManual, U("05/03/2024 14:07"));
    Posto(U("01"));
    Digitar(U("000001"), U("0001"));
    Digitar(U("000001"), U("0002"));
    const auto linhas = banco->Linhas(U("select DTSAIDA_PS, HORASAIDA_PS, DATA_BAIXA_MANUAL_PS from PRODUCAO_SETOR"));
    ASSERT_EQ(linhas.size(), 2);
    for (const auto& l : linhas) {
        EXPECT_EQ(l[0].toDateTime(), QDateTime(dia, QTime(14, 7)));
        EXPECT_EQ(l[1].toString(), U("14:07"));
        EXPECT_EQ(l[2].toString(), U("S"));
    }
    EXPECT_EQ(visao.dataBaixa, U("05/03/2024 14:07"));

    // Going back to server time hides the block and clears the manual mark.
    est().UsarDataServidor();
    EXPECT_FALSE(visao.blocoDataManual);
    EXPECT_EQ(est().ObterDataBaixa().Manual, U("N"));
}

// Sector 11 belongs to group 10, so its posting counts in the group's day and month. Sector 01 is
// not touched.
TEST_F(EstacaoTest, SetorDeAgrupamentoSomaComOMembro)
{
    f->Setor({.Cod = U("10"), .Nome = U("GRUPO"), .Ordem = 3});
    f->Setor({.Cod = U("11"), .Nome = U("PESP A"), .Ordem = 4, .Agrup = U("10")});
    Posto(U("11"));
    Digitar(U("000001"), U("0001"));
    ASSERT_EQ(Postagens(), 1);
    EXPECT_DOUBLE_EQ(Hoje(Painel(U("11"))), 100);
    EXPECT_DOUBLE_EQ(Hoje(Painel(U("10"))), 100);
    EXPECT_DOUBLE_EQ(Painel(U("10"))->QTDE_MES.value_or(0), 100);
    EXPECT_DOUBLE_EQ(Hoje(Painel(U("01"))), 0);
}

// ---------------------------------------------------------------------------------------------
// follow-ups

// Industrialisation order 00000002/001 (sheet 000002/0001, 50 pairs) made for program 000009 sheet 0003.
class ReplicacaoTest : public EstacaoTest {
protected:
    // Three inserts link order 00000002 item 001, through a production requisition, to program
    // 000009 sheet 0003. The parameter then turns replication on.
    void SetUp() override
    {
        EstacaoTest::SetUp();
        f->FichaComItem(U("000002"), U("0001"), 50, U("P1"), U("00000002"));
        f->FichaComItem(U("000009"), U("0003"), 50, U("P1"), U("00000009"));
        banco->Exec(U("insert into REQUISICAO_PRODUCAO (ID_RP, PROG_RP) values (1, '000009')"));
        banco->Exec(U("insert into REQUISICAO_PRODUCAO_FICHA (ID_RF, ID_REQUISICAO_PRODUCAO_RF, FICHA_RF) values (1, 1, '0003')"));
        banco->Exec(U("insert into ITENSPVGRADE_REQ_PROD_FICHA (ID_IR, PEDIDO_IR, ITEM_IR, ID_REQ_PRODUCAO_FICHA_IR) "
                      "values (1, '00000002', '001', 1)"));
        f->Param(U("QUILAR"), U("REPLICAR_ATU_PED_IND_PROG_ORIG"), U("S"));
    }
};

TEST_F(ReplicacaoTest, PostagemCompletaReplicaNaOrigem)
{
    Posto(U("01"));
    Digitar(U("000002"), U("0001"));
    // The filter counts only the posting of the program that was read.
    ASSERT_EQ(Postagens(U("PROG_PS = '000002'")), 1);
    const QVariantList r = Postagem(U("FICHA_PS, SUBFICHA_PS, SETOR_PS, QTDE_PS, FUNCIONAR_PS, TIPO_ATUALIZACAO_PS"),
                                    U("PROG_PS = '000009'"));
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r[0].toString(), U("0003"));
    EXPECT_EQ(r[1].toString(), U("0000"));
    EXPECT_EQ(r[2].toString(), U("01"));
    EXPECT_DOUBLE_EQ(r[3].toDouble(), 50);
    EXPECT_EQ(r[4].toString(), U("001"));
    EXPECT_EQ(r[5].toString(), U("F"));
}

TEST_F(ReplicacaoTest, OrigemJaPostadaNaoRecebeOutra)
{
    // The origin already has a posting in sector 01, so replicating does not add a second one.
    f->Postagem({.Prog = U("000009"), .Ficha = U("0003"), .Setor = U("01"), .Func = U("002"), .Qtde = 50,
                 .DtSaida = QDateTime::currentDateTime()});
    Posto(U("01"));
    Digitar(U("000002"), U("0001"));
    EXPECT_EQ(Postagens(U("PROG_PS = '000009'")), 1);
    EXPECT_EQ(Postagens(U("PROG_PS = '000002'")), 1);
}

TEST_F(EstacaoTest, RetornoExternoCarimbaSoRemessasPendentesDoFiltro)
{
    // Sector 03 returns "BORD" work sent out from sector 05.
    f->Setor({.Cod = U("03"), .Nome = U("BORDADO"), .Ordem = 3, .RetornoExterno = U("S"),
              .SetorSaidaExterno = U("05"), .TipoServicoExterno = U("BORD")});
    const QDateTime antes(QDate(2024, 1, 2), QTime(8, 0));
    const int pendente = f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .TpServ = U("BORD"), .SetorSai = U("05")});
    const int devolvida = f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .TpServ = U("BORD"),
                                      .SetorSai = U("05"), .Retorno = antes});
    const int outroServico = f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .TpServ = U("COST"), .SetorSai = U("05")});
    const int outraSub = f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .TpServ = U("BORD"),
                                     .SetorSai = U("05")});
    est();
    // The manual date makes the return stamp predictable.
    ASSERT_TRUE(est().ConfirmarDataBaixa(QDate(2024, 3, 5), U("14:07")));
    Posto(U("03"));
    Digitar(U("000001"), U("0001"));
    ASSERT_EQ(Postagens(), 1);
    auto ret = [&](int id) {
        return banco->Linhas(U("select RETORNO_EX, SETOR_SAI_EX from EXTERNO where ID_EX = :I"), {id}).first();
    };
    // Only the pending record of the same service and of the whole sheet is stamped, and its exit
    // sector becomes 03. The returned record, the other service and the sub-sheet are left as they
    // were.
    EXPECT_EQ(ret(pendente)[0].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    EXPECT_EQ(ret(pendente)[1].toString(), U("03"));
    EXPECT_EQ(ret(devolvida)[0].toDateTime(), antes);
    EXPECT_EQ(ret(devolvida)[1].toString(), U("05"));
    EXPECT_TRUE(ret(outroServico)[0].isNull());
    EXPECT_TRUE(ret(outraSub)[0].isNull());
}

TEST_F(EstacaoTest, EntradaMPrimaProcessoRespeitaMarcas)
{
    struct {
        const char* marcas;
        const char* marca;
        bool grava;
    } const casos[] = {{"A1,B2", "b2", true}, {"A1,B2", "C3", false}, {"", "C3", true}};
    f->Produto(U("PM"), U("PALMILHA"));
    f->MPrima(500, U("PALMILHA EM PROCESSO"));
    banco->Exec(U("update MPRIMA set COD_PRODUTO_MP = 'PM' where COD_MP = 500"));
    f->Param(U("QUILAR"), U("FILIAL_ENTRADA_ESTOQUE_MPRIMA"), U("7"));
    f->Param(U("QUILAR"), U("SETOR_ENTRADA_ESTOQUE_MPRIMA"), U("01"));
    f->Programa(U("000005"));
    f->Pedido(U("00000005"));
    int ficha = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.marca);
        // One counter gives both the sheet and the item number: the first case uses sheet "0001"
        // and item "001".
        const QString fi = QStringLiteral("%1").arg(++ficha, 4, 10, QLatin1Char('0'));
        const QString item = QStringLiteral("%1").arg(ficha, 3, 10, QLatin1Char('0'));
        f->Item({.Pedido = U("00000005"), .Item = item, .Prog = U("000005"), .Ficha = fi, .Prod = U("PM"),
                 .Padron = U("AZ"), .Marca = U(c.marca)});
        // Size 38 with 6 pairs and size 00 with 4 pairs.
        f->Grade(U("00000005"), item, U("38"), 6);
        f->Grade(U("00000005"), item, U("00"), 4);
        f->Ficha(U("000005"), fi, 10);
        f->Param(U("GERAR_PED_INDUSTRIALIZACAO"), U("COD_MARCA_EMPRESA"), U(c.marcas));
        // The station is rebuilt so that it reads the case's mark list.
        m_est.reset();
        Posto(U("01"));
        Digitar(U("000005"), fi);
        ASSERT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
        const auto linhas = banco->Linhas(
            U("select FORNEC_EMP, SERIE_EMP, ORDEM_EMP, MPRIMA_EMP, COR_EMP, COMGRADE_EMP, TAMANHO_EMP, QTDE_EMP, "
              "ATUEST_EMP, PROG_EMP, FICHA_EMP, INFADIC_EMP from ENTRADAMP where FILIAL_EMP = 7 and DOCTO_EMP = '000005' "
              "and ITEM_EMP = :I order by ORDEM_EMP"),
            {ficha});
        if (!c.grava) {
            EXPECT_TRUE(linhas.isEmpty());
            continue;
        }
        // One entry row per size of the grid.
        ASSERT_EQ(linhas.size(), 2);
        // ordered by size: "00" first, without a size grid
        EXPECT_EQ(linhas[0][0].toInt(), -1);
        EXPECT_EQ(linhas[0][1].toString(), U("PS"));
        EXPECT_EQ(linhas[0][2].toInt(), 1);
        EXPECT_EQ(linhas[0][3].toInt(), 500);
        EXPECT_EQ(linhas[0][4].toString(), U("AZ"));
        EXPECT_EQ(linhas[0][5].toString(), U("N"));
        EXPECT_TRUE(linhas[0][6].toString().isEmpty());
        EXPECT_DOUBLE_EQ(linhas[0][7].toDouble(), 4);
        EXPECT_EQ(linhas[1][2].toInt(), 2);
        EXPECT_EQ(linhas[1][5].toString(), U("S"));
        EXPECT_EQ(linhas[1][6].toString(), U("38"));
        EXPECT_DOUBLE_EQ(linhas[1][7].toDouble(), 6);
        EXPECT_EQ(linhas[1][8].toString(), U("S"));
        EXPECT_EQ(linhas[1][9].toString(), U("000005"));
        EXPECT_EQ(linhas[1][10].toString(), fi);
        EXPECT_EQ(linhas[1][11].toString(), U("LANÇAMENTO GERADO PELA ATUALIZACAO DA PROG/FICHA/SETOR 000005/") + fi
                                                + U("/01"));
    }
}

// Under this customer code, posting in sector MO dates only the sheet's unit labels that had no
// date. Label 3 keeps its earlier date, and label 4 belongs to another sheet.
TEST_F(EstacaoTest, SerafoMarcaEtiquetasUnitariasDoSetorMO)
{
    Empresa(U("SERAFO"));
    f->Setor({.Cod = U("MO"), .Nome = U("MONTAGEM"), .Ordem = 5});
    const QDateTime antes(QDate(2024, 1, 2), QTime(8, 0));
    // An invalid moment is bound as a null date-time.
    auto unit = [&](int cod, const char* ficha, const QDateTime& baixa) {
        banco->Exec(U("insert into CODCXUNIT (CODIGO_CX, PROG_CX, FICHA_CX, DTBAIXA_CX) values (:C, '000001', :F, :D)"),
                    {cod, U(ficha), baixa.isValid() ? QVariant(baixa) : QVariant(QVariant::DateTime)});
    };
    unit(1, "0001", {});
    unit(2, "0001", {});
    unit(3, "0001", antes);
    unit(4, "0002", {});
    Posto(U("MO"));
    Digitar(U("000001"), U("0001"));
    ASSERT_EQ(Postagens(), 1);
    EXPECT_EQ(banco->Contar(U("CODCXUNIT"), U("DTBAIXA_CX is not null and CODIGO_CX in (1, 2)")), 2);
    EXPECT_EQ(banco->Valor(U("select DTBAIXA_CX from CODCXUNIT where CODIGO_CX = 3")).toDateTime(), antes);
    EXPECT_TRUE(banco->Valor(U("select DTBAIXA_CX from CODCXUNIT where CODIGO_CX = 4")).isNull());
}

// ---------------------------------------------------------------------------------------------
// one reading, one unit of work; broadcasts

class UdpTest : public EstacaoTest {
protected:
    // Opens the receiver and keeps its port, so that sectors and settings can point broadcasts at
    // it.
    void SetUp() override
    {
        EstacaoTest::SetUp();
        ASSERT_TRUE(receptor.Abrir());
        porta = receptor.Porta();
    }
    QByteArray Receber(int ms) { return receptor.Receber(ms); }
    ReceptorUdp receptor;
    quint16 porta = 0;
};

// FalharAoGravar makes the update of EXTERNO fail. The error must leave the reading, with the
// posting, item status and outsourced return all undone, no message, tone or datagram, and no open
// transaction.
TEST_F(UdpTest, FalhaNumSeguimentoNaoDeixaNadaGravadoNemAnunciado)
{
    // The sector completes the sheet's items, returns outsourced work and notifies a label station;
    // the outsourced return fails in the database.
    f->Setor({.Cod = U("03"), .Nome = U("EXPEDICAO"), .Ordem = 3, .AtuSitItem = U("S"), .RetornoExterno = U("S"),
              .SetorSaidaExterno = U("05"), .TipoServicoExterno = U("BORD"), .PortaUltEnt = porta});
    f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .TpServ = U("BORD"), .SetorSai = U("05")});
    FalharAoGravar("EXTERNO", "update");
    Posto(U("03"));
    // Clears the messages so that only what this reading showed is checked.
    visao.mensagens.clear();
    EXPECT_THROW(Digitar(U("000001"), U("0001")), EDatabaseError);

    EXPECT_EQ(Postagens(), 0);
    EXPECT_EQ(banco->Valor(U("select SIT_IT from ITENSPV where PROG_IT = '000001'")).toString(), U("P"));
    EXPECT_TRUE(banco->Valor(U("select RETORNO_EX from EXTERNO")).isNull());
    EXPECT_DOUBLE_EQ(Hoje(Painel(U("03"))), 0);
    EXPECT_TRUE(visao.mensagens.isEmpty());
    EXPECT_TRUE(tocador.tons.isEmpty());
    EXPECT_TRUE(Receber(300).isEmpty());
    EXPECT_FALSE(sis().Conexao->EmTransacao());
}

TEST_F(UdpTest, PostagemNoSetorComPortaAnunciaProgEFicha)
{
    f->Setor({.Cod = U("03"), .Nome = U("EXPEDICAO"), .Ordem = 3, .PortaUltEnt = porta});
    Posto(U("03"));
    // Sheet 0007 does not exist.
    Digitar(U("1"), U("7"));
    // sheet 0007 does not exist: refused, nothing sent
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_TRUE(Receber(200).isEmpty());
    Digitar(U("1"), U("1"));
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    // The sector's port receives the program and sheet as JSON.
    EXPECT_EQ(Receber(2000), QByteArray(R"({"prog":"000001","ficha":"0001"})"));
}

TEST_F(UdpTest, EtiquetaUnitariaNaPortaDoArquivo)
{
    // The port is set in the settings file, and the label code travels in the JSON.
    banco->Ini(U("QUILAR"), U("PORTA_UDP"), QString::number(porta));
    est().NotificarEtiquetaUnitaria(1234567);
    EXPECT_EQ(Receber(2000), QByteArray(R"({"tp":"imp-etiq-unit","codcxcolet":1234567})"));
}

// ---------------------------------------------------------------------------------------------
// decoding at the station

TEST_F(EstacaoTest, CodigosLidosPelaEstacao)
{
    // The layout is written before Posto builds the station, so the station reads it.
    f->Param(U("QUILAR"), U("PROG_POSINI"), U("2"));
    f->Param(U("QUILAR"), U("PROG_TAM"), U("6"));
    f->Param(U("QUILAR"), U("FICHA_POSINI"), U("8"));
    f->Param(U("QUILAR"), U("FICHA_TAM"), U("4"));
    f->Param(U("QUILAR"), U("SUBFICHA_POSINI"), U("12"));
    f->Param(U("QUILAR"), U("SUBFICHA_TAM"), U("4"));
    f->Param(U("QUILAR"), U("BAIXA_POR_TALAO"), U("S"));
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("38"), .Qtde = 10});
    Posto(U("01"));

    // Reads as program 000001, sheet 0001 and sub-sheet 0001. It is posted as kind S with the
    // sub-sheet's 10 pairs.
    Ler(U("900000100010001"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_EQ(Postagem(U("SUBFICHA_PS, QTDE_PS, TIPO_ATUALIZACAO_PS")),
              (QVariantList{U("0001"), 10.0, U("S")}));
    EXPECT_TRUE(visao.codBar.isEmpty());
    EXPECT_TRUE(est().EhSubFicha);

    // 9 digits: a sub-product id, handed to its own path (id 1234 does not exist)
    Ler(U("900001234"));
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_EQ(visao.UltimaMensagem(), U("Cód. Sub Prod. \"1234\" não localizado."));
    // a box read in sector 02 makes 02 current before anything else
    Ler(U("9123456702"));
    EXPECT_EQ(est().SetorAtual, U("02"));
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_EQ(Postagens(), 1);
}

TEST_F(EstacaoTest, LeitorBloqueadoIgnoraCodigoCurtoEBloqueioDeSubFicha)
{
    f->Param(U("QUILAR"), U("BLOQ_DIG_CAMPO_CODBARRAS"), U("S"));
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("38"), .Qtde = 10});
    Posto(U("01"));
    // Focus starts in Prog so the test can check that the lock moves it to the code field.
    visao.foco = TCampoEstacao::Prog;
    Ler(U("12"));
    EXPECT_TRUE(visao.mensagens.isEmpty());
    EXPECT_TRUE(visao.codBar.isEmpty());
    EXPECT_EQ(visao.foco, TCampoEstacao::CodBarras);
    // hand-typed tickets are ineffective in reader mode too
    Digitar(U("000001"), U("0001"));
    EXPECT_TRUE(visao.mensagens.isEmpty());
    EXPECT_EQ(Postagens(), 0);

    // the typed sub-sheet is replaced by the whole sheet
    f->Param(U("QUILAR"), U("BLOQ_DIG_CAMPO_CODBARRAS"), U("N"));
    f->Param(U("QUILAR"), U("BLOQUEAR_SUBFICHA"), U("S"));
    m_est.reset();
    Posto(U("01"));
    Digitar(U("000001"), U("0001"), U("0001"));
    EXPECT_EQ(visao.subFicha, U("0000"));
    EXPECT_EQ(Postagem(U("SUBFICHA_PS, TIPO_ATUALIZACAO_PS")), (QVariantList{U("0000"), U("F")}));
}

TEST_F(EstacaoTest, SubFichaDigitadaEPreenchida)
{
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0007"), .Tam = U("38"), .Qtde = 5});
    Posto(U("01"));
    est();
    // Leaving the program field pads "123" to "000123". The typed sub-sheet "7" then becomes
    // "0007" and posts its 5 pairs, and focus returns to Prog.
    visao.prog = U("123");
    est().SairProg();
    EXPECT_EQ(visao.prog, U("000123"));
    Digitar(U("000001"), U("0001"), U("7"));
    EXPECT_EQ(visao.subFicha, U("0007"));
    EXPECT_EQ(Postagem(U("SUBFICHA_PS, QTDE_PS")), (QVariantList{U("0007"), 5.0}));
    EXPECT_EQ(visao.foco, TCampoEstacao::Prog);
}

// ---------------------------------------------------------------------------------------------
// customer variants, timer, badge, pickers

TEST_F(EstacaoTest, Timer1LimpaSetorEFuncionarioSoNaSerafo)
{
    for (const char* empresa : {"TESTE", "SERAFO"}) {
        SCOPED_TRACE(empresa);
        Empresa(U(empresa));
        Posto(U("01"));
        EXPECT_TRUE(visao.timer1);
        // The timer clears sector and employee only under the customer code, and stops itself
        // there.
        est().Timer1Timer();
        const bool serafo = U(empresa) == U("SERAFO");
        EXPECT_EQ(est().SetorAtual.isEmpty(), serafo);
        EXPECT_EQ(est().FuncionarioAtual.isEmpty(), serafo);
        EXPECT_EQ(visao.timer1, !serafo);
    }
    // at SERAFO, after the pause the reading is refused for want of a sector
    Digitar(U("000001"), U("0001"));
    EXPECT_EQ(visao.UltimaMensagem(), U("O Setor não foi informado."));
}

TEST_F(EstacaoTest, ArvelaPostaComFuncionario001)
{
    Empresa(U("ARVELA"));
    // Only the sector is chosen here; the posting still carries employee 001.
    est().SelecionarSetor(U("01"));
    Digitar(U("000001"), U("0001"));
    EXPECT_EQ(Postagem(U("FUNCIONAR_PS")), QVariantList{U("001")});
}

TEST_F(EstacaoTest, CrachaEscolheFuncionarioESetor)
{
    f->Param(U("QUILAR"), U("BAIXA_POR_CRACHA"), U("S"));
    f->SetorFuncionario(U("02"), U("002"));
    // linked to one sector: taken without a picker
    Ler(U("1000000002"));
    EXPECT_EQ(est().FuncionarioAtual, U("002"));
    EXPECT_EQ(est().SetorAtual, U("02"));
    EXPECT_EQ(visao.seletoresAbertos, 0);
    // linked to none: every production sector is offered; the highlighted row is taken
    visao.escolhas = {1};
    Ler(U("1000000001"));
    EXPECT_EQ(est().FuncionarioAtual, U("001"));
    EXPECT_EQ(visao.seletoresAbertos, 1);
    ASSERT_EQ(visao.ultimosSetores.size(), 2);
    EXPECT_EQ(est().SetorAtual, U("02"));
    EXPECT_FALSE(est().F1Permitido());
    EXPECT_FALSE(est().F2Permitido());
}

TEST_F(EstacaoTest, SeletoresDeFuncionarioOperacaoETipo)
{
    // Employee 003 is inactive and 004 is outside the sector.
    f->Funcionario(U("003"), U("ANA"), {}, U("N"));
    f->Funcionario(U("004"), U("BETO"));
    f->SetorFuncionario(U("01"), U("001"));
    f->SetorFuncionario(U("01"), U("002"));
    f->SetorFuncionario(U("01"), U("003"));
    banco->Exec(U("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('AP', 'X1', 'RETRABALHO')"));
    est().SelecionarSetor(U("01"));

    // two employees in the sector: F2 widens to every active one and clears the sector
    visao.pressionarF2 = true;
    visao.escolhas = {1};
    est().EscolherFuncionario();
    ASSERT_EQ(visao.ultimosFuncionarios.size(), 3);
    EXPECT_EQ(visao.ultimosFuncionarios[1].DESC_TA, U("JOAO"));
    EXPECT_EQ(est().FuncionarioAtual, U("001"));
    EXPECT_EQ(visao.funcionario, U("JOAO"));
    EXPECT_TRUE(est().SetorAtual.isEmpty());

    // F3 then Esc leaves the kind empty; selecting a sector brings its own again
    est().EscolherOperacaoSetor();
    EXPECT_TRUE(est().TipoOperacaoSetor.isEmpty());
    EXPECT_TRUE(visao.operacaoSetor.isEmpty());
    est().SelecionarSetor(U("01"));
    EXPECT_EQ(visao.operacaoSetor, U("INTERNO"));

    // Row 0 of the type list gives X1, which the next posting stores.
    visao.escolhas = {0};
    est().EscolherTipoQuilar();
    EXPECT_EQ(est().TipoQuilarSetor, U("X1"));
    EXPECT_EQ(visao.tipoQuilar, U("RETRABALHO"));
    Digitar(U("000001"), U("0001"));
    EXPECT_EQ(Postagem(U("TIPO_QUILAR_SETOR_PS")), QVariantList{U("X1")});
}

TEST_F(EstacaoTest, SempreTodosOsSetoresLimpaOFuncionario)
{
    // Although 001 is linked only to 02, the picker shows both sectors. Choosing row 0 takes 01
    // and clears the employee.
    f->Param(U("QUILAR"), U("SEMPRE_SELEC_TODOS_SETORES"), U("S"));
    f->SetorFuncionario(U("02"), U("001"));
    Posto(U("02"));
    visao.escolhas = {0};
    est().EscolherSetor();
    EXPECT_EQ(visao.ultimosSetores.size(), 2);
    EXPECT_EQ(est().SetorAtual, U("01"));
    EXPECT_TRUE(est().FuncionarioAtual.isEmpty());
}

TEST_F(EstacaoTest, ParametrosDeLeituraSalvosValemNaProximaLeitura)
{
    est();
    TParametrosLeitura p;
    p.PROG_POSINI = 2;
    p.PROG_TAM = 6;
    p.FICHA_POSINI = 8;
    p.FICHA_TAM = 4;
    p.ESTEIRA_QTDE = 3;
    p.ESTEIRA_TEMPO = 15;
    // Fields left unset are saved too; the sub-sheet length is written as "0".
    est().SalvarParametrosLeitura(p);
    EXPECT_EQ(sis().GetParametro(U("QUILAR"), U("PROG_POSINI")), U("2"));
    EXPECT_EQ(sis().GetParametro(U("QUILAR"), U("SUBFICHA_TAM")), U("0"));
    EXPECT_EQ(sis().GetParametro(U("QUILAR"), U("ESTEIRA_TEMPO")), U("15"));
    Posto(U("01"));
    // Under the saved layout, the 11 characters split as '9', program 000001 and sheet 0001, with
    // no sub-sheet.
    Ler(U("90000010001"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_EQ(Postagens(U("PROG_PS = '000001' and FICHA_PS = '0001'")), 1);
}

TEST_F(EstacaoTest, FotoDoProduto)
{
    f->Param(U("QUILAR"), U("EXIBIR_FOTO_PRODUTO_BAIXADO"), U("S"));
    banco->Exec(U("update ITENSPV set PADRON_IT = 'AZ'"));
    banco->Exec(U("insert into PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP, IMAGEM_PP) values ('P1', 'AZ', 'AZUL', :I)"),
                {QByteArray("\xff\xd8 jpeg")});
    Posto(U("01"));
    Digitar(U("000001"), U("0001"));
    // The station shows the pattern code with its description, and the pattern's stored image.
    EXPECT_EQ(visao.padronizacao, U("AZ AZUL"));
    EXPECT_EQ(visao.foto, QByteArray("\xff\xd8 jpeg"));
    // A product and pattern with no image clear the photo.
    est().ExibirFotoProduto(U("P1"), U("XX"));
    EXPECT_TRUE(visao.foto.isEmpty());
}

} // namespace

namespace {

TEST(TocadorAlsa, SemDispositivoFicaMudo)
{
    // A device that does not exist leaves the player closed; Tocar then returns at once.
    TTocadorAlsa t("quilar-dispositivo-inexistente");
    EXPECT_FALSE(t.Aberto());
    t.Tocar(2450, 120); // returns at once, no sound
    // CriarPadrao returns a player object.
    EXPECT_NE(TTocadorAlsa::CriarPadrao(), nullptr);
}

} // namespace
