// The production data module's services: settings, caches, look-ups and the writes around a posting.
#include "test_dmquilar_comum.h"

#include "data/tdmestoqueproducao.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"

namespace {

// ---------------------------------------------------------------------------------------------------
// Settings and caches
// ---------------------------------------------------------------------------------------------------

TEST_F(DmQuilarTest, ConfiguracoesLidasUmaVezNaCriacao)
{
    // Settings rows are written before the first dm() call below, which is when they are read.
    f->Param(U("QUILAR"), U("BLOQUEAR_ATU_PROG_ENCERRADA"), U("S"));
    f->Param(U("QUILAR"), U("VALIDA_BX_REQ_MP_COD_SETOR_ATU"), U("01"));
    f->Param(U("QUILAR"), U("VALIDA_BX_REQ_MP_COD_SETOR_MP"), U("AL"));
    f->Param(U("QUILAR"), U("BAIXA_POR_SUBFICHA"), U("s")); // only "S" is on
    f->Param(U("QUILAR"), U("BAIXA_PARCIAL"), U("S"));
    f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("12x")); // not a number: 0
    // The list value is stored as-is; SetoresDeBaixaDeFichaDeCorte checks how it is matched.
    f->Param(U("QUILAR"), U("SETOR_BX_FICHA_CORTE"), U("01,02"));
    // From here on the config is fixed; rows written later are not reread.
    const TConfigQuilar& c = dm().Config();
    EXPECT_TRUE(c.BloquearAtuProgEncerrada);
    EXPECT_EQ(c.ValidaBxReqMpCodSetorAtu, U("01"));
    EXPECT_EQ(c.ValidaBxReqMpCodSetorMp, U("AL"));
    EXPECT_FALSE(c.BaixaPorSubFicha);
    EXPECT_TRUE(c.BaixaParcial);
    EXPECT_FALSE(c.BaixaSetorEntrada); // missing row
    EXPECT_EQ(c.FilialEstoque, 0);
    // Nothing set this flag, so it reads as false.
    EXPECT_FALSE(c.VerificaLiberacaoItemTalao);
    EXPECT_EQ(c.SetorBxFichaCorte, U("01,02"));

    // changed afterwards: the running module keeps what it read
    f->Param(U("QUILAR"), U("BAIXA_SETOR_ENTRADA"), U("S"));
    // Both rows changed after the module was created.
    f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("5"));
    // A fresh reading takes ModoEntrada and FilialEstoque from the cached config, so it still
    // shows the old values.
    TDadosQuilar d = Leitura(U("01"));
    ASSERT_TRUE(Validar(d).Ok);
    EXPECT_FALSE(d.ModoEntrada);
    EXPECT_EQ(d.FilialEstoque, 0);
}

TEST_F(DmQuilarTest, CachesRecarregadosSoQuandoCadastrosMudam)
{
    // One cache load happens when the module is created.
    ASSERT_EQ(dm().CargasCadastros(), 1);
    // Repeated validations with unchanged registries cause no reload.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Validar(Leitura(U("01"))).Ok);
    EXPECT_EQ(dm().CargasCadastros(), 1);

    // A new sector is noticed on the next validation, which reloads once and then accepts the
    // sector.
    f->Setor({.Cod = U("03"), .Nome = U("ACABAMENTO"), .Ordem = 3});
    EXPECT_TRUE(Validar(Leitura(U("03"))).Ok);
    EXPECT_EQ(dm().CargasCadastros(), 2);

    // Renaming an employee also counts as a registry change, and the cached name is refreshed.
    banco->Exec(U("update FUNCIONARIO set NOME_FU = 'JOAO SILVA' where CODIGO_FU = '001'"));
    Validar(Leitura(U("03")));
    EXPECT_EQ(dm().NomeFuncionario(U("001")), U("JOAO SILVA"));
    EXPECT_EQ(dm().CargasCadastros(), 3);

    // Linking only employee 002 to sector 03 makes the reading's default employee invalid for that
    // sector.
    f->SetorFuncionario(U("03"), U("002"));
    EXPECT_EQ(Validar(Leitura(U("03"))).Mensagem, U("Setor \"03\" inválido para o Funcionario."));
    EXPECT_EQ(dm().CargasCadastros(), 4);

    // Once the sector is deleted, the reload drops it from the production sequence.
    banco->Exec(U("delete from SETOR where COD_SE = '03'"));
    EXPECT_EQ(Validar(Leitura(U("03"))).Mensagem, U("Setor \"03\" não faz parte da Sequência de Produção"));
    EXPECT_EQ(dm().CargasCadastros(), 5);
}

TEST_F(DmQuilarTest, MudancaFeitaEmOutraEstacaoValeNaProximaLeitura)
{
    // Creates the module, and with it its caches, before the other station writes.
    dm();
    // A separate named connection with the same driver and parameters acts as a second station
    // with its own transaction.
    TConexao outra(U("outra_estacao"));
    outra.DriverName = sis().Conexao->DriverName;
    outra.Params = sis().Conexao->Params;
    TSQLQuery q(&outra);
    {
        TTransacao tr(outra);
        q.SetSQL(U("update SETOR set TIPO_QUILAR_SETOR_SE = 'S' where COD_SE = '01'"));
        q.ExecSQL();
        // not committed yet: the module still sees the old sector
        EXPECT_TRUE(Validar(Leitura(U("01"))).Ok);
        // Only after the commit is the change visible to the module's next reading.
        tr.Commit();
    }
    // The sector's update type is now S, which this reading does not fit.
    EXPECT_EQ(Validar(Leitura(U("01"))).Mensagem, U("Tipo de Atualização Inválida para o Setor."));
}

TEST_F(DmQuilarTest, CachesDeFuncionarioECracha)
{
    // Active flag N marks the employee inactive, so the badge lookup ignores it.
    f->Funcionario(U("003"), U("INATIVO"), U("1000000003"), U("N"));
    f->Funcionario(U("004"), U("SEM CRACHA"));
    f->SetorFuncionario(U("02"), U("002"));
    EXPECT_EQ(dm().FuncionarioPorCracha(U("1000000002")), U("002"));
    EXPECT_EQ(dm().FuncionarioPorCracha(U("1000000003")), QString()); // inactive
    // An empty badge finds nothing instead of matching a badge-less employee.
    EXPECT_EQ(dm().FuncionarioPorCracha(QString()), QString());
    // A lookup by code still finds inactive employees.
    EXPECT_EQ(dm().NomeFuncionario(U("003")), U("INATIVO"));
    EXPECT_EQ(dm().NomeFuncionario(U("999")), QString());
    // The employee cache holds all 4 employees, while the badge cache keeps only the 2 active
    // employees that have badges.
    EXPECT_EQ(dm().Funcionarios().RecordCount(), 4);
    EXPECT_EQ(dm().Crachas().RecordCount(), 2);
    // the sector of each employee travels with the caches
    TSQLQuery& c = dm().Crachas();
    bool achou = false;
    // Walking the cache moves its shared cursor, so other users of Crachas() must not rely on its
    // position afterwards.
    for (c.First(); !c.Eof(); c.Next())
        if (c.AsString(U("CODIGO_FU")) == U("002")) {
            achou = true;
            EXPECT_EQ(c.AsString(U("SETOR_FUNC")), U("02"));
        }
    EXPECT_TRUE(achou);
    // Reads one column of a cached sector; an unknown code gives a null QVariant.
    EXPECT_EQ(dm().DadoSetor(U("02"), U("SETORANT_SE")).toString(), U("01"));
    EXPECT_TRUE(dm().DadoSetor(U("99"), U("NOME_SE")).isNull());
}

TEST_F(DmQuilarTest, CacheDeSetoresSoComSetoresDaSequenciaEmOrdem)
{
    // SeqProd N keeps this sector out of the sequence cache.
    f->Setor({.Cod = U("00"), .Nome = U("ALMOX"), .Ordem = 0, .SeqProd = U("N")});
    // A negative order sorts this sector ahead of 01 and 02.
    f->Setor({.Cod = U("03"), .Nome = U("PRIMEIRO"), .Ordem = -1});
    QStringList codigos;
    TSQLQuery& s = dm().Setores();
    for (s.First(); !s.Eof(); s.Next()) codigos << s.AsString(U("COD_SE"));
    EXPECT_EQ(codigos, QStringList({U("03"), U("01"), U("02")}));
}

TEST_F(DmQuilarTest, LimparDadosApagaSoAsEntradas)
{
    TDadosQuilar d = Leitura(U("01"), U("T"), U("0001"));
    d.TipoOperacaoSetor = U("I");
    d.Operacao = U("10");
    d.IdSubProd = 1;
    d.IdFichaCorte = 2;
    d.CodCxColet = 3;
    d.TipoAtualizacao = U("T");
    d.CampoData = U("DTENTRADA_PS");
    d.CampoHora = U("HORAENTRADA_PS");
    d.ModoEntrada = true;
    d.DataHora = MomentoFixo();
    d.Qtde = 12;
    d.FilialEstoque = 7;
    d.VerificaLiberacaoItem = true;
    // Static, so it works on any posting record, not only the module's DadosQuilar.
    TdmQuilar::LimparDados(d);
    for (const QString* s : {&d.Setor, &d.Funcionario, &d.Tipo, &d.TipoOperacaoSetor, &d.Prog, &d.Ficha, &d.SubFicha,
                             &d.Operacao})
        EXPECT_TRUE(s->isEmpty());
    EXPECT_EQ(d.IdSubProd, 0);
    EXPECT_EQ(d.IdFichaCorte, 0);
    EXPECT_EQ(d.CodCxColet, 0);
    // BaixaPorSubFicha is reset along with the entry fields.
    EXPECT_FALSE(d.BaixaPorSubFicha);
    // Update type, date and time column names, mode, moment, quantity, branch and release flag are
    // kept, so the next reading reuses them.
    EXPECT_EQ(d.TipoAtualizacao, U("T"));
    EXPECT_EQ(d.CampoData, U("DTENTRADA_PS"));
    EXPECT_EQ(d.CampoHora, U("HORAENTRADA_PS"));
    EXPECT_TRUE(d.ModoEntrada);
    EXPECT_EQ(d.DataHora, MomentoFixo());
    EXPECT_EQ(d.Qtde, 12);
    EXPECT_EQ(d.FilialEstoque, 7);
    EXPECT_TRUE(d.VerificaLiberacaoItem);
}

// ---------------------------------------------------------------------------------------------------
// Cut sheets
// ---------------------------------------------------------------------------------------------------

TEST_F(DmQuilarTest, SetoresDeBaixaDeFichaDeCorte)
{
    // Only a comma separates sectors and spaces around entries are ignored. A semicolon list, an
    // empty setting or an empty sector never matches.
    const struct {
        const char* valor;
        const char* setor;
        bool esperado;
    } casos[] = {
        {"01, 05", "01", true}, {"01, 05", "05", true}, {"01, 05", "02", false}, {"01, 05", "", false},
        {"01;05", "05", false}, {"", "01", false},     {"", "", false},
    };
    for (const auto& c : casos) {
        // PARAM is emptied each time so only this case's value exists.
        banco->Exec(U("delete from PARAM"));
        f->Param(U("QUILAR"), U("SETOR_BX_FICHA_CORTE"), U(c.valor));
        // A new module is built per case because the setting is read only at construction.
        TdmQuilar m(sis().Conexao.get(), ConfigLida());
        EXPECT_EQ(m.SetorBaixaFichaCorte(U(c.setor)), c.esperado) << c.valor << " / " << c.setor;
    }
}

TEST_F(DmQuilarTest, GravarAtuFichaCorteInsereAPassagem)
{
    // Returns the generated id of a sheet with 30 pairs in total.
    const int id = f->FichaCorte({.QtdeTot = 30});
    dm().DadosQuilar = Leitura(U("01"), U("FC"));
    dm().DadosQuilar.IdFichaCorte = id;
    // Writes one row with a generated id, the sheet id, the sector and employee of DadosQuilar,
    // and the moment passed in.
    dm().GravarAtuFichaCorte(MomentoFixo());
    const auto l = banco->Linhas(
        U("select ID_FS, ID_FICHA_CORTE_FS, SETOR_FS, FUNCIONARIO_FS, DATA_SAIDA_FS from FICHA_CORTE_ATU_SETOR"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_GT(l[0][0].toInt(), 0);
    EXPECT_EQ(l[0][1].toInt(), id);
    EXPECT_EQ(l[0][2].toString(), U("01"));
    EXPECT_EQ(l[0][3].toString(), U("001"));
    EXPECT_EQ(l[0][4].toDateTime(), MomentoFixo());
    // the same sheet in the same sector is refused from now on
    EXPECT_EQ(Validar(dm().DadosQuilar).Mensagem, U("Ficha já atualizada em 05/03/2024 14:07:09. Func: JOAO"));
}

// ---------------------------------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------------------------------

TEST_F(DmQuilarTest, LocalizarCxColetivaDeixaALinhaLegivel)
{
    // Gives pattern PRETO a description so DESC_PAD can be checked.
    f->Padroniz(U("P1"), U("PRETO"), U("PRETO FOSCO"));
    banco->Exec(U("update ITENSPV set PADRON_IT = 'PRETO'"));
    banco->Exec(U("update PEDVENDA set TIPO_PV = 'EX', CODCLI_PV = 9"));
    const int cx = f->Caixa({.Pedido = U("00000001"), .Talao = U("0003"), .QtdePar = 12, .Numeracao = U("37 38"),
                             .QtPares = U(" 6 6")});
    QString msg = U("intocada");
    // On success the message is left untouched and CxColetiva() is positioned on the found row.
    ASSERT_TRUE(dm().LocalizarCxColetiva(cx, msg));
    EXPECT_EQ(msg, U("intocada"));
    TSQLQuery& q = dm().CxColetiva();
    EXPECT_EQ(q.AsString(U("PEDIDO_CX")), U("00000001"));
    EXPECT_EQ(q.AsString(U("ITEMPED_CX")), U("001"));
    EXPECT_EQ(q.AsString(U("PROG_IT")), U("000001"));
    EXPECT_EQ(q.AsString(U("FICHA_IT")), U("0001"));
    EXPECT_EQ(q.AsString(U("TALAO_CX")), U("0003"));
    // The pair count is read as a float.
    EXPECT_EQ(q.AsFloat(U("QTDEPAR_CX")), 12);
    EXPECT_EQ(q.AsString(U("DESC_PROD")), U("TENIS"));
    EXPECT_EQ(q.AsString(U("DESC_PAD")), U("PRETO FOSCO"));
    EXPECT_EQ(q.AsString(U("NUMERACAO_CX")), U("37 38"));
    EXPECT_EQ(q.AsString(U("TIPO_PV")), U("EX"));
    EXPECT_EQ(q.AsInteger(U("CODCLI_PV")), 9);
}

TEST_F(DmQuilarTest, LocalizarSubProdEFichaOpSetorDeixamALinhaLegivel)
{
    // The pattern's description comes from PADRONIZ.
    banco->Exec(U("insert into PADRONIZ (PROD_PA, CODIGO_PA, DESC_PA) values ('P1', 'AZ', 'AZUL')"));
    banco->Exec(U("update ITENSPV set PADRON_IT = 'AZ'"));
    // Operation descriptions come from TABELA rows of kind OP.
    banco->Exec(U("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('OP', '10', 'CHANFRAR')"));
    const int sp = f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0002"), .Tam = U("38"), .Qtde = 24});
    const int os = f->OpSetor(U("000001"), U("0001"), U("02"), U("10"));
    QString msg;
    ASSERT_TRUE(dm().LocalizarSubProd(sp, msg));
    TSQLQuery& s = dm().SubProd();
    EXPECT_EQ(s.AsString(U("SUBFICHA_PR")), U("0002"));
    EXPECT_EQ(s.AsFloat(U("QTDE_PR")), 24);
    EXPECT_EQ(s.AsString(U("DESC_PAD")), U("AZUL"));
    ASSERT_TRUE(dm().LocalizarFichaOpSetor(os, msg));
    TSQLQuery& o = dm().FichaOpSetor();
    EXPECT_EQ(o.AsString(U("SETOR_OS")), U("02"));
    EXPECT_EQ(o.AsString(U("OPERACAO_OS")), U("10"));
    EXPECT_EQ(o.AsString(U("PROD_IT")), U("P1"));
    EXPECT_EQ(o.AsString(U("DESC_OPERACAO")), U("CHANFRAR"));
    // Neither successful lookup writes to the message.
    EXPECT_TRUE(msg.isEmpty());
}

TEST_F(DmQuilarTest, LocalizacoesSemLinhaDevolvemAMensagem)
{
    QString msg;
    // A missing code returns false and a message quoting that code; each lookup writes its own
    // text.
    EXPECT_FALSE(dm().LocalizarCxColetiva(4321, msg));
    EXPECT_EQ(msg, U("Cód. Cx Colet. \"4321\" não localizado."));
    EXPECT_FALSE(dm().LocalizarSubProd(55, msg));
    EXPECT_EQ(msg, U("Cód. Sub Prod. \"55\" não localizado."));
    EXPECT_FALSE(dm().LocalizarFichaOpSetor(66, msg));
    EXPECT_EQ(msg, U("Cód. Ficha Op. Setor \"66\" não localizado."));
}

// ---------------------------------------------------------------------------------------------------
// Release of order items and finished-goods entries
// ---------------------------------------------------------------------------------------------------

class LiberacaoTest : public DmQuilarTest {
protected:
    void SetUp() override
    {
        DmQuilarTest::SetUp();
        // Sector 20 releases order items; the other sectors do not.
        f->Setor({.Cod = U("20"), .Nome = U("EXPEDICAO"), .Ordem = 20, .Liberar = U("S")});
        for (int i = 0; i < 3; ++i)
            caixas[i] = f->Caixa({.Pedido = U("00000001"), .Talao = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                  .QtdePar = 100.0 / 3});
    }
    // Records box i passing through a sector, sector 20 by default.
    void Postar(int i, const char* setor = "20")
    {
        f->Postagem({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Setor = U(setor), .Func = U("001"),
                     .Qtde = 10, .DtSaida = MomentoFixo(), .CodCxColet = caixas[i]});
    }
    void Liberar(int i, const QDateTime& quando = MomentoFixo())
    {
        // The release is attempted for box i as operator OPERADOR from sector 20.
        dm().LiberarItemTalao(caixas[i], 1, quando, U("OPERADOR"), U("20"));
    }
    // Reads the status of the only order item.
    QString Situacao() { return banco->Valor(U("select SIT_IT from ITENSPV")).toString(); }
    // Box codes filled in by SetUp.
    int caixas[3] = {};
};

TEST_F(LiberacaoTest, SoLiberaQuandoTodasAsCaixasPassaramNoSetor)
{
    Postar(0);
    Postar(1);
    Postar(2, "02"); // another sector does not count
    // Box 2 has not passed sector 20 yet, so nothing changes.
    Liberar(1);
    EXPECT_EQ(Situacao(), U("P"));
    EXPECT_EQ(banco->Contar(U("LOG_ALTERACAO")), 0);
    EXPECT_EQ(banco->Contar(U("PRODUCAO_ESTOQUE")), 0);

    Postar(2);
    // Once all three boxes have passed, the item becomes L and exactly one log row and one stock
    // entry are written.
    Liberar(2);
    EXPECT_EQ(Situacao(), U("L"));
    const auto log = banco->Linhas(U("select CHAVE_LG, ARQ_LG, CAMPO_LG, USUARIO_LG, DATA_LG, VRANT_LG, VRATU_LG from LOG_ALTERACAO"));
    ASSERT_EQ(log.size(), 1);
    // The log key is order and item joined by "|".
    EXPECT_EQ(log[0][0].toString(), U("00000001|001"));
    EXPECT_EQ(log[0][1].toString(), U("ITENSPV"));
    EXPECT_EQ(log[0][2].toString(), U("SIT_IT"));
    EXPECT_EQ(log[0][3].toString(), U("OPERADOR"));
    EXPECT_EQ(log[0][4].toDateTime(), MomentoFixo());
    EXPECT_EQ(log[0][5].toString(), U("LIBERAÇÃO AUTOMÁTICA PELA ATUALIZAÇÃO DO TALAO"));
    EXPECT_EQ(log[0][6].toString(), U("L"));
    // a kind-4 entry: the whole order item, linked to order and item, no program
    const auto est = banco->Linhas(U("select PEDIDO_ES, ITEM_PED_ES, PROG_ES, DATA_ES from PRODUCAO_ESTOQUE"));
    ASSERT_EQ(est.size(), 1);
    EXPECT_EQ(est[0][0].toString(), U("00000001"));
    EXPECT_EQ(est[0][1].toString(), U("001"));
    EXPECT_TRUE(est[0][2].toString().isEmpty());
    // Only the day of the moment is stored.
    EXPECT_EQ(est[0][3].toDate(), QDate(2024, 3, 5));
    // The entry totals the item's 100 pairs.
    EXPECT_DOUBLE_EQ(banco->Valor(U("select sum(QTDE_EMP) from ENTRADAMP")).toDouble(), 100);
}

TEST_F(LiberacaoTest, ItemFaturadoNaoMudaMasEntraNoEstoque)
{
    banco->Exec(U("update ITENSPV set SIT_IT = 'F'"));
    for (int i = 0; i < 3; ++i) Postar(i);
    Liberar(0);
    // An invoiced item keeps status F and gets no log row, yet still gets its stock entry.
    EXPECT_EQ(Situacao(), U("F"));
    EXPECT_EQ(banco->Contar(U("LOG_ALTERACAO")), 0);
    EXPECT_EQ(banco->Contar(U("PRODUCAO_ESTOQUE")), 1);
}

TEST_F(LiberacaoTest, SetorQueNaoLiberaOuCaixaInexistenteNaoFazemNada)
{
    for (int i = 0; i < 3; ++i) Postar(i, "02");
    // Sector 02 does not release, so the call does nothing even though all boxes passed through
    // it.
    dm().LiberarItemTalao(caixas[0], 1, MomentoFixo(), U("OPERADOR"), U("02"));
    // An unknown box code is ignored without an exception.
    dm().LiberarItemTalao(98765, 1, MomentoFixo(), U("OPERADOR"), U("20"));
    EXPECT_EQ(Situacao(), U("P"));
    EXPECT_EQ(banco->Contar(U("LOG_ALTERACAO")), 0);
    EXPECT_EQ(banco->Contar(U("PRODUCAO_ESTOQUE")), 0);
}

TEST_F(LiberacaoTest, FalhaNaEntradaDesfazSituacaoELog)
{
    for (int i = 0; i < 3; ++i) Postar(i);
    // an entry date before 2017 is refused by the stock module after the status change was written
    EXPECT_THROW(Liberar(0, QDateTime(QDate(2016, 12, 31), QTime(10, 0))), ELancProducaoEstoqueException);
    // The exception leaves no open transaction, and the status change and log written before it
    // are undone.
    EXPECT_FALSE(sis().Conexao->EmTransacao());
    EXPECT_EQ(Situacao(), U("P"));
    EXPECT_EQ(banco->Contar(U("LOG_ALTERACAO")), 0);
}

TEST_F(LiberacaoTest, DentroDeUmaTransacaoAtivaJuntaSeAEla)
{
    for (int i = 0; i < 3; ++i) Postar(i);
    {
        // An outer transaction is open, so the release writes inside it instead of committing on
        // its own.
        TTransacao tr(*sis().Conexao);
        Liberar(0);
        EXPECT_TRUE(sis().Conexao->EmTransacao()); // not committed by the release
    } // rolled back
    // Everything disappears with the outer rollback, which shows the release joined that
    // transaction.
    EXPECT_EQ(Situacao(), U("P"));
    EXPECT_EQ(banco->Contar(U("LOG_ALTERACAO")), 0);
    EXPECT_EQ(banco->Contar(U("PRODUCAO_ESTOQUE")), 0);
}

TEST_F(LiberacaoTest, EntradaEstoqueProducaoEscolheOTipoPelaOrigem)
{
    // A 30-pair sub-product for sub-sheet 0002, used by the sub-sheet case.
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0002"), .Tam = U("38"), .Qtde = 30});
    const struct {
        int filial;
        const char* setor;
        const char* sub;
        const char* item;
        const char* pedido;
        int linhas;           // new link rows
        const char* subficha; // SUBFICHA_ES of the link
        double pares;
    } casos[] = {
        {0, "20", "0000", "", "", 0, "", 0},          // no branch
        {1, "02", "0000", "", "", 0, "", 0},          // sector does not release
        {1, "99", "0000", "", "", 0, "", 0},          // sector not in the sequence
        {1, "20", "0002", "", "", 1, "0002", 30},     // sub-sheet (kind 3)
        {1, "20", "0000", "", "", 1, "", 70},         // whole sheet (kind 2): what is left
        {1, "20", "0000", "001", "00000001", 0, "", 0}, // order item (kind 4): nothing left
    };
    // Cases run in order on shared data: the whole-sheet case gets 70 because the sub-sheet case
    // already entered 30, and the order-item case finds nothing left. Reordering the cases changes
    // the expected numbers.
    for (const auto& c : casos) {
        const int antes = banco->Contar(U("PRODUCAO_ESTOQUE"));
        // The time part is passed in but not stored; see the midnight check below.
        dm().EntradaEstoqueProducao(c.filial, U(c.setor), QDateTime(QDate(2024, 3, 5), QTime(23, 59)), U("OPERADOR"),
                                    U(c.sub), U("0001"), U("000001"), U(c.item), U(c.pedido));
        ASSERT_EQ(banco->Contar(U("PRODUCAO_ESTOQUE")) - antes, c.linhas) << c.setor << c.sub;
        if (c.linhas == 0) continue;
        // Reads the newest link row together with its entry quantity.
        const auto l = banco->Linhas(U("select first 1 PE.SUBFICHA_ES, PE.PROG_ES, PE.FICHA_ES, PE.DATA_ES, E.QTDE_EMP "
                                       "from PRODUCAO_ESTOQUE PE inner join ENTRADAMP E on E.ITEM_EMP = PE.ITEM_EMP_ES "
                                       "order by PE.ID_ES desc"));
        EXPECT_EQ(l[0][0].toString(), U(c.subficha));
        EXPECT_EQ(l[0][1].toString(), U("000001"));
        EXPECT_EQ(l[0][2].toString(), U("0001"));
        EXPECT_EQ(l[0][3].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        EXPECT_DOUBLE_EQ(l[0][4].toDouble(), c.pares);
    }
}

// ---------------------------------------------------------------------------------------------------
// Order-item situation, operations, outsourced returns, totals
// ---------------------------------------------------------------------------------------------------

TEST_F(DmQuilarTest, AtualizarSitItensFichaSoComAFichaCompletaNoSetor)
{
    // Only sector 02 updates item status.
    banco->Exec(U("update SETOR set ATU_SIT_ITEM_ESTOQUE_SE = 'S' where COD_SE = '02'"));
    // Status C keeps item 002 at P.
    f->Item({.Pedido = U("00000001"), .Item = U("002"), .Prog = U("000001"), .Ficha = U("0001"), .Prod = U("P1"),
             .Status = U("C")});
    // Item 003 is already L and stays L.
    f->Item({.Pedido = U("00000001"), .Item = U("003"), .Prog = U("000001"), .Ficha = U("0001"), .Prod = U("P1"),
             .Sit = U("L")});
    f->Item({.Pedido = U("00000001"), .Item = U("004"), .Prog = U("000001"), .Ficha = U("0001"), .Prod = U("P1"),
             .Status = U("")});
    // Adds 20 pairs, bringing the sheet to 120 pairs.
    f->Grade(U("00000001"), U("004"), U("39"), 20);
    // Statuses joined in item order, one letter per item.
    auto situacoes = [&] {
        QStringList s;
        for (const auto& l : banco->Linhas(U("select SIT_IT from ITENSPV order by ITEM_IT"))) s << l[0].toString();
        return s.join(QLatin1Char(','));
    };
    TPostagemTeste p{.Prog = U("000001"), .Ficha = U("0001"), .Setor = U("02"), .Func = U("001"), .Qtde = 100};
    f->Postagem(p);
    dm().AtualizarSitItensFicha(U("000001"), U("0001"), U("02"));
    EXPECT_EQ(situacoes(), U("P,P,L,P")); // 100 of 120 pairs

    p.Qtde = 20;
    f->Postagem(p);
    // Sector 01 lacks the flag, so the complete count does nothing there.
    dm().AtualizarSitItensFicha(U("000001"), U("0001"), U("01")); // sector without the flag
    EXPECT_EQ(situacoes(), U("P,P,L,P"));
    dm().AtualizarSitItensFicha(U("000001"), U("0001"), U("02"));
    // With 120 pairs posted, items 001 and 004 become E, while 002 and 003 keep their statuses.
    EXPECT_EQ(situacoes(), U("E,P,L,E"));
}

TEST_F(DmQuilarTest, GravarOperacaoSetorUmaLinhaPorChave)
{
    // Plans operations 10, 20 and 30 for the sheet in sector 02.
    for (const char* op : {"10", "20", "30"}) f->OpSetor(U("000001"), U("0001"), U("02"), U(op));
    TDadosQuilar& d = dm().DadosQuilar;
    d = Leitura(U("02"), U("O"));
    d.DataHora = MomentoFixo();
    d.Qtde = 100;
    // No operations are recorded yet.
    EXPECT_FALSE(dm().OperacoesSetorAtualizadas());
    // Recording 10 twice still leaves one row for that key, so 2 rows in total.
    for (const char* op : {"10", "10", "20"}) {
        d.Operacao = U(op);
        dm().GravarOperacaoSetor();
    }
    // Operation 30 is still missing.
    EXPECT_FALSE(dm().OperacoesSetorAtualizadas());
    const auto l = banco->Linhas(U("select ID_SO, PROG_SO, FICHA_SO, SUBFICHA_SO, SETOR_SO, OPERACAO_SO, FUNCIONARIO_SO, "
                                   "DATA_ATUALIZACAO_SO, QTDE_SO from PRODUCAO_SETOR_OPERACAO order by OPERACAO_SO"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_GT(l[0][0].toInt(), 0);
    // The sub-sheet comes out as 0000 from the reading's default.
    EXPECT_EQ(QStringList({l[0][1].toString(), l[0][2].toString(), l[0][3].toString(), l[0][4].toString(),
                           l[0][5].toString(), l[0][6].toString()}),
              QStringList({U("000001"), U("0001"), U("0000"), U("02"), U("10"), U("001")}));
    EXPECT_EQ(l[0][7].toDateTime(), MomentoFixo());
    EXPECT_DOUBLE_EQ(l[0][8].toDouble(), 100);
    EXPECT_EQ(l[1][5].toString(), U("20"));

    d.Operacao = U("30");
    dm().GravarOperacaoSetor();
    // All three planned operations are now recorded.
    EXPECT_TRUE(dm().OperacoesSetorAtualizadas());
    // the recorded operations are matched on the whole key, sub-sheet included
    d.SubFicha = U("0002");
    EXPECT_FALSE(dm().OperacoesSetorAtualizadas());
    // Restores the sub-sheet before the next check.
    d.SubFicha = U("0000");
    // operations recorded for another sub-sheet do not count
    d.SubFicha = U("0001");
    dm().GravarOperacaoSetor();
    EXPECT_FALSE(dm().OperacoesSetorAtualizadas());
}

TEST_F(DmQuilarTest, SemOperacoesPlanejadasEstaAtualizada)
{
    dm().DadosQuilar = Leitura(U("02"), U("O"));
    // With nothing planned, the check passes.
    EXPECT_TRUE(dm().OperacoesSetorAtualizadas());
}

TEST_F(DmQuilarTest, GravarRetornoExternoUmaLinhaPorRemessa)
{
    const QString tipo = U("PESP'O"); // an apostrophe travels as a value, not as SQL text
    // Two whole-sheet remittances of the same service from sector 02 to different outsourcers,
    // with different operation types.
    f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .TpServ = tipo, .Terceirizado = 7, .SetorSai = U("02"),
                .Qtde = 60, .TipoOperacaoSetor = U("E")});
    f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .TpServ = tipo, .Terceirizado = 8, .SetorSai = U("02"),
                .Qtde = 40, .TipoOperacaoSetor = U("I")});
    // A different service, which must not be returned.
    f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .TpServ = U("BORDADO"), .Terceirizado = 9, .SetorSai = U("02")});
    // Same service but sub-sheet 0001, which must not be returned.
    f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .TpServ = tipo, .Terceirizado = 10,
                .SetorSai = U("02")});

    // No sending sector, so nothing is written.
    dm().GravarRetornoExterno(U("03"), U("000001"), U("OPERADOR"), MomentoFixo(), 555, 100, tipo, QString(), U("0000"),
                              U("0001"));
    // No service type, so nothing is written.
    dm().GravarRetornoExterno(U("03"), U("000001"), U("OPERADOR"), MomentoFixo(), 555, 100, QString(), U("02"), U("0000"),
                              U("0001"));
    EXPECT_EQ(banco->Contar(U("EXTERNO_RETORNO")), 0);

    // One return row is written per matching remittance, for outsourcers 7 and 8.
    dm().GravarRetornoExterno(U("03"), U("000001"), U("OPERADOR"), MomentoFixo(), 555, 100, tipo, U("02"), U("0000"),
                              U("0001"));
    const auto l = banco->Linhas(U("select ID_ER, PROG_ER, FICHA_ER, SUBFICHA_ER, TP_SERV_ER, TERCEIRIZADO_ER, "
                                   "SETOR_SAIDA_ER, DT_RETORNO_ER, SETOR_ER, QTDE_ER, TIPO_OPERACAO_SETOR_ER, "
                                   "ID_PRODUCAO_SETOR_ER, USUARIO_ER from EXTERNO_RETORNO order by TERCEIRIZADO_ER"));
    ASSERT_EQ(l.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(l[i][0].toInt(), 0);
        EXPECT_EQ(l[i][1].toString(), U("000001"));
        EXPECT_EQ(l[i][2].toString(), U("0001"));
        EXPECT_EQ(l[i][3].toString(), U("0000"));
        EXPECT_EQ(l[i][4].toString(), tipo);
        EXPECT_EQ(l[i][6].toString(), U("02"));
        EXPECT_EQ(l[i][7].toDateTime(), MomentoFixo());
        EXPECT_EQ(l[i][8].toString(), U("03"));
        EXPECT_DOUBLE_EQ(l[i][9].toDouble(), 100);
        // The production-setor id passed in (555) is stored on every row.
        EXPECT_EQ(l[i][11].toInt(), 555);
        EXPECT_EQ(l[i][12].toString(), U("OPERADOR"));
    }
    // Outsourcer and operation type are copied from each remittance.
    EXPECT_EQ(l[0][5].toInt(), 7);
    EXPECT_EQ(l[0][10].toString(), U("E"));
    EXPECT_EQ(l[1][5].toInt(), 8);
    EXPECT_EQ(l[1][10].toString(), U("I"));
}

TEST_F(DmQuilarTest, TotalParesFichaPorSubFichaOuPelaGrade)
{
    // Adds 20 pairs to item 001, giving 120 pairs for program 000001 in total.
    f->Grade(U("00000001"), U("001"), U("39"), 20);
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("38"), .Qtde = 15});
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("39"), .Qtde = 5});
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0002"), .Tam = U("38"), .Qtde = 7});
    // the same sheet number in a program whose number holds an apostrophe stays apart
    f->Item({.Pedido = U("00000001"), .Item = U("009"), .Prog = U("00'01"), .Ficha = U("0001")});
    f->Grade(U("00000001"), U("009"), U("38"), 1000);
    const struct {
        const char* prog;
        const char* sub;
        bool porSubFicha;
        double total;
    } casos[] = {
        {"000001", "0001", true, 20}, {"000001", "0002", true, 7}, {"000001", "0009", true, 0},
        {"000001", "0000", false, 120}, {"000009", "0000", false, 0}, {"00'01", "0000", false, 1000},
    };
    // Per sub-sheet, the total sums the sub-products of that sub-sheet (15+5 = 20 for 0001, 7 for
    // 0002, 0 for 0009). Otherwise it sums the grade of the program and sheet, so the quoted
    // program gets only its own 1000.
    for (const auto& c : casos) {
        TDadosQuilar& d = dm().DadosQuilar;
        d = Leitura(U("01"), U("O"), U(c.sub));
        // The program is set after Leitura, so each case can override it.
        d.Prog = U(c.prog);
        // Chooses between summing sub-products and summing the grade.
        d.BaixaPorSubFicha = c.porSubFicha;
        EXPECT_DOUBLE_EQ(dm().TotalParesFicha(), c.total) << c.prog << "/" << c.sub;
    }
}

// ---------------------------------------------------------------------------------------------------
// Small services
// ---------------------------------------------------------------------------------------------------

TEST_F(DmQuilarTest, ServicosPequenos)
{
    // Not in the production sequence, yet NomeSetor still finds it.
    f->Setor({.Cod = U("00"), .Nome = U("ALMOX"), .SeqProd = U("N")});
    f->NomeEmpresa(U("CALCADOS LTDA"));
    EXPECT_EQ(dm().NomeSetor(U("02")), U("COSTURA"));
    EXPECT_EQ(dm().NomeSetor(U("00")), U("ALMOX")); // any sector, not only the sequence
    // An unknown sector gives an empty QString.
    EXPECT_EQ(dm().NomeSetor(U("77")), QString());
    EXPECT_EQ(dm().NomeFuncionario(U("002")), U("MARIA"));
    EXPECT_EQ(dm().NomeEmpresa(), U("CALCADOS LTDA"));
    // The database server's current timestamp, read through RDB$DATABASE.
    const QDateTime agora = banco->Valor(U("select cast('now' as timestamp) from RDB$DATABASE")).toDateTime();
    // Allows 5 seconds between the two reads.
    EXPECT_LE(std::abs(agora.secsTo(dm().DataHoraServidor())), 5);
    // Even the last millisecond of a day keeps its own date.
    EXPECT_EQ(TdmQuilar::DataSemHora(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 999))), QDate(2024, 3, 5));
}

} // namespace
