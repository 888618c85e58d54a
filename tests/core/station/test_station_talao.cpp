// Collective-box and sub-product readings at the station.
#include "test_station_leituras.h"

#include "sql/equilarerror.h"
#include "sql/tconexao.h"

namespace {

using Tons = QVector<QPair<int, int>>;
// Tones the recorded player holds after a successful box reading; every accepted box reading below
// compares tocador.tons with exactly this sequence.
const Tons kTonsSucesso{{2450, 120}, {2800, 140}};

// Boxes are read by code (BAIXA_POR_TALAO); sector 07 PESPONTO has no previous sector.
class TalaoTest : public LeiturasTest {
protected:
    // Runs the base setup first, then adds sector 07 and turns on BAIXA_POR_TALAO, so codes
    // starting with 9 that are read at the station are taken as collective-box codes.
    void SetUp() override
    {
        LeiturasTest::SetUp();
        f->Setor({.Cod = U("07"), .Nome = U("PESPONTO"), .Ordem = 7});
        f->Param(U("QUILAR"), U("BAIXA_POR_TALAO"), U("S"));
    }
    // A box of the sheet's order item: talão `talao`, `pares` pairs.
    int Caixa(const QString& talao, double pares)
    {
        // Every box hangs on order 00000001 with size 38, so the look-up through the order item
        // finds it. The returned id is the box code that later appears in CODCXCOLET_PS.
        return f->Caixa({.Pedido = U("00000001"), .Talao = talao, .QtdePar = pares, .Numeracao = U("38"),
                         .QtPares = U("12")});
    }
    // N + the box code in `digitos` digits + the sector part.
    static QString Codigo(int caixa, const char* setor, int digitos = 7)
    {
        // For example, box 5 with sector "07" and 7 digits gives "9" + "0000005" + "07" =
        // "9000000507". With 9 digits it gives "900000000507".
        return U("9") + QStringLiteral("%1").arg(caixa, digitos, 10, QLatin1Char('0')) + U(setor);
    }
};

// Sector part "00" posts in the station's own sector 01. Part "07" moves the station to 07 and
// posts there, and a 9-digit box code is read the same way as a 7-digit one.
TEST_F(TalaoTest, CaixaPostadaNoSetorDoCodigoOuNoDaEstacao)
{
    struct {
        const char* parte;   // sector part of the code
        int digitos;
        const char* setor;   // where the box is posted
    } const casos[] = {{"00", 7, "01"}, {"07", 7, "07"}, {"07", 9, "07"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.parte) + "/" + std::to_string(c.digitos));
        // Each case starts with no postings, a station built anew and an empty recorded view, so
        // Postagens() == 1 and the panel counts refer to this case's reading alone.
        banco->Exec(U("delete from PRODUCAO_SETOR"));
        m_est.reset();
        visao = TVisaoGravada();
        const int caixa = Caixa(U("12"), 12);
        Posto(U("01"));
        Ler(Codigo(caixa, c.parte, c.digitos));

        EXPECT_EQ(visao.UltimaMensagem(), U("Ficha de Talão Atualizada."));
        EXPECT_FALSE(visao.UltimaFoiErro());
        EXPECT_EQ(tocador.tons, kTonsSucesso);
        EXPECT_EQ(est().SetorAtual, U(c.setor));
        ASSERT_EQ(Postagens(), 1);
        const QVariantList r = Postagem(U("PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, QTDE_PS, CODCXCOLET_PS, "
                                          "ID_SUBPROD_PS, TIPO_ATUALIZACAO_PS, DTSAIDA_PS, HORASAIDA_PS, DTENTRADA_PS"));
        // The columns follow the select list: r[9] is DTSAIDA_PS, r[10] is HORASAIDA_PS and r[11]
        // is DTENTRADA_PS.
        EXPECT_EQ(r[0].toString(), U("000001"));
        EXPECT_EQ(r[1].toString(), U("0001"));
        // Talão "12" becomes sub-sheet "0012", padded to four digits.
        EXPECT_EQ(r[2].toString(), U("0012"));
        EXPECT_EQ(r[3].toString(), U(c.setor));
        EXPECT_EQ(r[4].toString(), U("001"));
        EXPECT_DOUBLE_EQ(r[5].toDouble(), 12);
        EXPECT_EQ(r[6].toInt(), caixa);
        EXPECT_TRUE(r[7].isNull());
        // A box posting is typed "T", while the sub-product posting further down is typed "I".
        EXPECT_EQ(r[8].toString(), U("T"));
        // The stored exit hour is the hh:mm of the stored exit date, so the two columns agree.
        EXPECT_EQ(r[10].toString(), r[9].toDateTime().toString(U("hh:mm")));
        EXPECT_TRUE(r[11].isNull());

        EXPECT_EQ(visao.prog, U("000001"));
        EXPECT_EQ(visao.ficha, U("0001"));
        EXPECT_EQ(visao.subFicha, U("0012"));
        EXPECT_TRUE(visao.blocoPedido);
        EXPECT_EQ(visao.pedido, U("00000001-001"));
        EXPECT_EQ(visao.produto, U("P1 TENIS"));
        EXPECT_EQ(visao.padronizacao, U("AZ AZUL"));
        EXPECT_DOUBLE_EQ(visao.quantidade, 12);
        EXPECT_TRUE(visao.codBar.isEmpty());
        EXPECT_DOUBLE_EQ(Hoje(U(c.setor)), 12);
        EXPECT_EQ(est().Paineis().SetoresAtualizados().Quantidade(), 1);
    }
}

TEST_F(TalaoTest, CaixaRecusadaNaoGrava)
{
    const int caixa = Caixa(U("12"), 12);
    // a cancelled box has no order: the look-up (joined to the order item) does not find it
    const int cancelada = f->Caixa({.Talao = U("13"), .QtdePar = 5, .DataCanc = QDateTime(QDate(2024, 5, 6), QTime(7, 8))});
    struct {
        QString codigo;
        QString mensagem;
    } const casos[] = {
        {U("9123456707"), U("Cód. Cx Colet. \"1234567\" não localizado.")},
        {U("9ABCDEFG07"), U("Cód. Cx Colet. \"0\" não localizado.")},
        {Codigo(cancelada, "07"), U("Cód. Cx Colet. \"") + QString::number(cancelada) + U("\" não localizado.")},
        // already posted in the sector (first reading below)
        {Codigo(caixa, "07"), U("Cód. Cx Colet. ou Cód. SubFicha já baixado. Func: JOAO")},
    };
    // This first reading posts the box in 07, so the last case meets a box that is already posted.
    Posto(U("01"));
    Ler(Codigo(caixa, "07"));
    ASSERT_EQ(Postagens(), 1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        Posto(U("01"));
        Ler(c.codigo);
        // the sector part takes effect before the look-up, also when the box is refused
        EXPECT_EQ(est().SetorAtual, U("07"));
        EXPECT_EQ(visao.UltimaMensagem(), c.mensagem);
        EXPECT_TRUE(visao.UltimaFoiErro());
        EXPECT_EQ(Postagens(), 1);
    }
    // Today's total in 07 is still the 12 pairs from the first reading, and no refused case added
    // to it.
    EXPECT_DOUBLE_EQ(Hoje(U("07")), 12);
}

TEST_F(TalaoTest, ModoEntradaSaidaNaoSeAplicaACaixa)
{
    // With entry/exit mode on, a box reading still writes only the exit date and leaves both entry
    // columns null.
    f->Param(U("QUILAR"), U("BAIXA_SETOR_ENTRADA"), U("S"));
    const int caixa = Caixa(U("12"), 12);
    Posto(U("07"));
    Ler(Codigo(caixa, "00"));
    ASSERT_EQ(Postagens(), 1);
    const QVariantList r = Postagem(U("DTSAIDA_PS, DTENTRADA_PS, HORAENTRADA_PS"));
    EXPECT_FALSE(r[0].isNull());
    EXPECT_TRUE(r[1].isNull());
    EXPECT_TRUE(r[2].isNull());
}

TEST_F(TalaoTest, RegistroDaCaixaEEtiquetaUnitaria)
{
    // The receiver listens on a local UDP port for the unit-label message the station may send.
    ReceptorUdp receptor;
    ASSERT_TRUE(receptor.Abrir());
    int talao = 20;
    // The first pass uses port 0, which sends nothing. The second pass uses the receiver's port,
    // which sends a JSON line naming the box.
    for (const bool comPorta : {false, true}) {
        SCOPED_TRACE(comPorta);
        // The station and the system are released so the ini values written just after are the
        // ones the next station reads.
        m_est.reset();
        TSistema::Liberar();
        banco->Ini(U("QUILAR"), U("SETOR_GRAVAR_CODCXCOLET_ATU"), U("07"));
        banco->Ini(U("QUILAR"), U("PORTA_UDP"), comPorta ? QString::number(receptor.Porta()) : U("0"));
        banco->Exec(U("delete from CODCXCOLET_ATU"));
        // The talão counter keeps rising across passes (21 to 24), so each pass creates boxes with
        // new talões.
        const int naEstacao = Caixa(QString::number(++talao), 6);
        const int noOutro = Caixa(QString::number(++talao), 6);
        Posto(U("07"));
        Ler(Codigo(naEstacao, "00"));
        ASSERT_EQ(visao.UltimaMensagem(), U("Ficha de Talão Atualizada."));
        // Only the box read in sector 07 gets a CODCXCOLET_ATU row, typed "ES" with status "1", a
        // valid date and a positive id.
        const auto linhas = banco->Linhas(U("select CODIGO_CXCOLET_CX, TIPO_ATU_CX, STATUS_CX, DATA_CX, ID_CX from CODCXCOLET_ATU"));
        ASSERT_EQ(linhas.size(), 1);
        EXPECT_EQ(linhas[0][0].toInt(), naEstacao);
        EXPECT_EQ(linhas[0][1].toString(), U("ES"));
        EXPECT_EQ(linhas[0][2].toString(), U("1"));
        EXPECT_TRUE(linhas[0][3].toDateTime().isValid());
        EXPECT_GT(linhas[0][4].toInt(), 0);
        // The wait is short when nothing is expected, so the test does not stall; 2000 ms are
        // allowed when a message must arrive.
        EXPECT_EQ(receptor.Receber(comPorta ? 2000 : 300),
                  comPorta ? QByteArray(R"({"tp":"imp-etiq-unit","codcxcolet":)") + QByteArray::number(naEstacao) + "}"
                           : QByteArray());

        // another sector: no row, nothing sent
        Ler(Codigo(noOutro, "01"));
        ASSERT_EQ(visao.UltimaMensagem(), U("Ficha de Talão Atualizada."));
        // Still the single row from the reading in 07.
        EXPECT_EQ(banco->Contar(U("CODCXCOLET_ATU")), 1);
        EXPECT_TRUE(receptor.Receber(300).isEmpty());
    }
}

TEST_F(TalaoTest, UltimaCaixaDoItemLiberaOItem)
{
    f->Setor({.Cod = U("08"), .Nome = U("EXPEDICAO"), .Ordem = 8, .Liberar = U("S")});
    f->Param(U("QUILAR"), U("VERIFICA_LIBERACAO_ITEM_TALAO"), U("S"));
    // Together the two boxes make 40 + 60 = 100 pairs. The later single-box test releases the item
    // with one box of 100.
    const int primeira = Caixa(U("31"), 40);
    const int segunda = Caixa(U("32"), 60);
    Posto(U("08"));
    Ler(Codigo(primeira, "00"));
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha de Talão Atualizada."));
    // After the first box only part of the item has passed sector 08, so the item stays "P" and
    // nothing enters stock.
    EXPECT_EQ(banco->Valor(U("select SIT_IT from ITENSPV")).toString(), U("P"));
    EXPECT_EQ(banco->Contar(U("PRODUCAO_ESTOQUE")), 0);

    Ler(Codigo(segunda, "00"));
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha de Talão Atualizada."));
    // The second box completes the item. It becomes "L", one change is logged and one stock entry
    // is made for the whole order item, with no sub-sheet.
    EXPECT_EQ(banco->Valor(U("select SIT_IT from ITENSPV")).toString(), U("L"));
    EXPECT_EQ(banco->Contar(U("LOG_ALTERACAO")), 1);
    // the item's whole entry, by order and item
    EXPECT_EQ(banco->Contar(U("PRODUCAO_ESTOQUE"), U("PEDIDO_ES = '00000001' and ITEM_PED_ES = '001'")), 1);
    EXPECT_EQ(banco->Contar(U("PRODUCAO_ESTOQUE"), U("SUBFICHA_ES is not null and SUBFICHA_ES <> ''")), 0);
}

TEST_F(TalaoTest, SemVerificarLiberacaoEntraEmEstoquePelaSubFicha)
{
    f->Setor({.Cod = U("08"), .Nome = U("EXPEDICAO"), .Ordem = 8, .Liberar = U("S")});
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0031"), .Tam = U("38"), .Qtde = 40,
                .Pedido = U("00000001"), .Item = U("001")});
    const int caixa = Caixa(U("31"), 40);
    Posto(U("08"));
    Ler(Codigo(caixa, "00"));
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha de Talão Atualizada."));
    EXPECT_EQ(banco->Valor(U("select SIT_IT from ITENSPV")).toString(), U("P"));
    EXPECT_EQ(banco->Contar(U("PRODUCAO_ESTOQUE"), U("PROG_ES = '000001' and FICHA_ES = '0001' and SUBFICHA_ES = '0031'")),
              1);
}

TEST_F(TalaoTest, BaixaDeMateriaPrimaDaCaixa)
{
    // Order type 01 matches the ",01," list in TIPOPED_BX_ESTOQUE_TALAO, and sector 07 matches the
    // ",07," list.
    banco->Exec(U("update PEDVENDA set TIPO_PV = '01'"));
    banco->Exec(U("insert into FICHA_TECNICA (ID_FT, PROD_FT, PADRON_FT, TAM_FT, MPRIMA_FT, COR_FT, CONSUMO_FT) "
                  "values (0, 'P1', '*', '*', 10, '01', 0.5)"));
    f->Param(U("QUILAR"), U("BX_ESTOQUE_MPRIMA_TALAO"), U("S"));
    f->Param(U("QUILAR"), U("TIPOPED_BX_ESTOQUE_TALAO"), U(",01,"));
    f->Param(U("QUILAR"), U("SETOR_BX_ESTOQUE_TALAO"), U(",07,"));
    struct {
        const char* filial;
        const char* setor;
        int linhas;
        bool aviso;
    } const casos[] = {{"5", "07", 1, false}, {"5", "01", 0, false}, {"0", "07", 0, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.filial) + "/" + c.setor);
        f->Param(U("QUILAR"), U("FILIAL_BX_ESTOQUE_TALAO"), U(c.filial));
        banco->Exec(U("delete from PRODUCAO_SETOR"));
        // The station is rebuilt so the branch parameter set just before is read. Messages are
        // cleared after it is built, so the count covers only the reading.
        m_est.reset();
        est();
        mensagens.itens.clear();
        const int caixa = Caixa(U("41"), 12);
        Posto(U(c.setor));
        Ler(Codigo(caixa, "00"));
        // the posting is made whatever the issue did
        EXPECT_EQ(visao.UltimaMensagem(), U("Ficha de Talão Atualizada."));
        EXPECT_EQ(Postagens(), 1);
        // Only rows of branch 5 are counted, so the branch-0 case expects none here.
        const auto l = banco->Linhas(U("select DOCTO_SMP, MPRIMA_SMP, COR_SMP, QTDE_SMP, PROG_SMP, TIPO_SMP from SAIDAMP "
                                       "where FILIAL_SMP = 5"));
        ASSERT_EQ(l.size(), c.linhas);
        if (c.linhas) {
            EXPECT_EQ(l[0][0].toString(), U("000001"));
            EXPECT_EQ(l[0][1].toInt(), 10);
            EXPECT_EQ(l[0][2].toString(), U("01"));
            EXPECT_DOUBLE_EQ(l[0][3].toDouble(), 6); // 12 pairs of size 38 x 0.5
            EXPECT_EQ(l[0][4].toString(), U("000001"));
            EXPECT_EQ(l[0][5].toString(), U("SP"));
            // Emptied so the next case counts only its own issue.
            banco->Exec(U("delete from SAIDAMP"));
        }
        ASSERT_EQ(mensagens.itens.size(), c.aviso ? 1 : 0);
        if (c.aviso)
            EXPECT_EQ(mensagens.itens[0].texto, U("Filial de Baixa de Estoque de M.Prima não configurada.\n\n"
                                                  "Entre em contato com o suporte para configurar o parâmetro"));
    }
}

TEST_F(TalaoTest, RetornoExternoSoDaCaixaLida)
{
    // Sector 09 closes external services of type BORD that left through sector 05.
    f->Setor({.Cod = U("09"), .Nome = U("BORDADO"), .Ordem = 9, .RetornoExterno = U("S"), .SetorSaidaExterno = U("05"),
              .TipoServicoExterno = U("BORD")});
    const int caixa = Caixa(U("12"), 12);
    // Both boxes share talão 12, so the two EXTERNO rows differ only by CodCxColet. The return
    // must therefore be matched by the box read, not by the sheet.
    const int outra = Caixa(U("12"), 12);
    const int desta = f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0012"), .TpServ = U("BORD"),
                                  .SetorSai = U("05"), .CodCxColet = caixa});
    const int daOutra = f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0012"), .TpServ = U("BORD"),
                                    .SetorSai = U("05"), .CodCxColet = outra});
    // The station is built before the manual date and hour are confirmed on it.
    est();
    ASSERT_TRUE(est().ConfirmarDataBaixa(QDate(2024, 3, 5), U("14:07")));
    Posto(U("09"));
    Ler(Codigo(caixa, "00"));
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha de Talão Atualizada."));
    auto retorno = [&](int id) { return banco->Valor(U("select RETORNO_EX from EXTERNO where ID_EX = :I"), {id}); };
    // The return date is the confirmed manual date, 2024-03-05 14:07, not the current time, and
    // the posting is marked 'S' for a manual date.
    EXPECT_EQ(retorno(desta).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    EXPECT_TRUE(retorno(daOutra).isNull());
    EXPECT_EQ(Postagem(U("DATA_BAIXA_MANUAL_PS"))[0].toString(), U("S"));
}

// One reading, one unit of work: the last write of the box path fails.
TEST_F(TalaoTest, FalhaNoRegistroDaCaixaNaoDeixaNada)
{
    ReceptorUdp receptor;
    ASSERT_TRUE(receptor.Abrir());
    banco->Ini(U("QUILAR"), U("SETOR_GRAVAR_CODCXCOLET_ATU"), U("07"));
    banco->Ini(U("QUILAR"), U("PORTA_UDP"), QString::number(receptor.Porta()));
    f->Setor({.Cod = U("08"), .Nome = U("EXPEDICAO"), .Ordem = 8, .Liberar = U("S")});
    // Sector 07 is made a releasing sector that also updates the item and stock. With the
    // raw-material settings below, one reading touches every write on the box path before the box
    // register.
    banco->Exec(U("update SETOR set LIBERAR_SE = 'S', ATU_SIT_ITEM_ESTOQUE_SE = 'S' where COD_SE = '07'"));
    f->Param(U("QUILAR"), U("VERIFICA_LIBERACAO_ITEM_TALAO"), U("S"));
    banco->Exec(U("update PEDVENDA set TIPO_PV = '01'"));
    banco->Exec(U("insert into FICHA_TECNICA (ID_FT, PROD_FT, PADRON_FT, TAM_FT, MPRIMA_FT, COR_FT, CONSUMO_FT) "
                  "values (0, 'P1', '*', '*', 10, '01', 0.5)"));
    f->Param(U("QUILAR"), U("BX_ESTOQUE_MPRIMA_TALAO"), U("S"));
    f->Param(U("QUILAR"), U("FILIAL_BX_ESTOQUE_TALAO"), U("5"));
    f->Param(U("QUILAR"), U("TIPOPED_BX_ESTOQUE_TALAO"), U(",01,"));
    f->Param(U("QUILAR"), U("SETOR_BX_ESTOQUE_TALAO"), U(",07,"));
    // A single box of 100 pairs covers the item, so this reading would release it and enter it
    // into stock.
    const int caixa = Caixa(U("12"), 100); // the item's only box: the reading releases it
    // The write to CODCXCOLET_ATU, the last one of the path, is made to fail.
    FalharAoGravar("CODCXCOLET_ATU");
    Posto(U("07"));
    visao.mensagens.clear();
    // The database error reaches the caller instead of becoming a message on the screen.
    EXPECT_THROW(Ler(Codigo(caixa, "00")), EDatabaseError);

    // Nothing from the writes before the failure remains, and the item is still "P". No message,
    // tone, panel total or UDP message was produced, and no transaction is left open.
    EXPECT_EQ(Postagens(), 0);
    EXPECT_EQ(banco->Contar(U("SAIDAMP")), 0);
    EXPECT_EQ(banco->Contar(U("PRODUCAO_ESTOQUE")), 0);
    EXPECT_EQ(banco->Contar(U("LOG_ALTERACAO")), 0);
    EXPECT_EQ(banco->Valor(U("select SIT_IT from ITENSPV")).toString(), U("P"));
    EXPECT_TRUE(visao.mensagens.isEmpty());
    EXPECT_TRUE(tocador.tons.isEmpty());
    EXPECT_DOUBLE_EQ(Hoje(U("07")), 0);
    EXPECT_TRUE(receptor.Receber(300).isEmpty());
    EXPECT_FALSE(sis().Conexao->EmTransacao());
}

// ---------------------------------------------------------------------------------------------
// sub-products (9-digit codes)

TEST_F(LeiturasTest, SubProdutoPostaComSeuId)
{
    // Sub-sheet "3" is stored padded as "0003". The code is 9 followed by the id in 8 digits, 9
    // digits in all.
    const int id = f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("3"), .Tam = U("38"), .Qtde = 15});
    const QString codigo = U("9") + QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0'));
    Posto(U("01"));
    Ler(codigo);
    EXPECT_EQ(visao.UltimaMensagem(), U("SubFicha Atualizada."));
    EXPECT_FALSE(visao.UltimaFoiErro());
    ASSERT_EQ(Postagens(), 1);
    const QVariantList r = Postagem(U("SUBFICHA_PS, SETOR_PS, QTDE_PS, ID_SUBPROD_PS, CODCXCOLET_PS, TIPO_ATUALIZACAO_PS, "
                                      "DTSAIDA_PS"));
    EXPECT_EQ(r[0].toString(), U("0003"));
    EXPECT_EQ(r[1].toString(), U("01"));
    EXPECT_DOUBLE_EQ(r[2].toDouble(), 15);
    EXPECT_EQ(r[3].toInt(), id);
    EXPECT_TRUE(r[4].isNull());
    // A sub-product posting keeps its id in ID_SUBPROD_PS, has no box code and is typed "I".
    EXPECT_EQ(r[5].toString(), U("I"));
    EXPECT_FALSE(r[6].isNull());
    EXPECT_EQ(visao.subFicha, U("0003"));
    EXPECT_EQ(visao.produto, U("P1 TENIS"));
    EXPECT_DOUBLE_EQ(visao.quantidade, 15);
    EXPECT_DOUBLE_EQ(Hoje(U("01")), 15);

    // A second reading of the same sub-product is refused with the same message a box gets.
    Ler(codigo);
    EXPECT_EQ(visao.UltimaMensagem(), U("Cód. Cx Colet. ou Cód. SubFicha já baixado. Func: JOAO"));
    // Id 9999 does not exist, and the message shows it without its leading zeros.
    Ler(U("900009999"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Cód. Sub Prod. \"9999\" não localizado."));
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_EQ(Postagens(), 1);
    // Neither refused reading changes the postings or today's total.
    EXPECT_DOUBLE_EQ(Hoje(U("01")), 15);
}

} // namespace
