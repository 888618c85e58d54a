// Whether a reading may be posted: every check, its message and the outputs of an accepted reading.
#include "test_dmquilar_comum.h"

#include "sql/tconexao.h"

#include <functional>

namespace {

// The station's way: the ticket's turn taken with the validation's first read, in the reading's
// transaction (rolled back here, the sets read stay loaded).
TRetorno ValidarComVez(TdmQuilar& dm, TDadosQuilar& d)
{
    // The transaction is opened before the turn is taken, so the turn and every read of the
    // validation share it; when t leaves scope at return, that transaction ends with them.
    TTransacao t(*dm.Conexao());
    // The turn is keyed as "program/sheet", built here from the reading's own Prog and Ficha, and
    // must be taken before ValidarAtualizacao so that the validation's first read can carry it.
    dm.TomarVezFichaNaValidacao(d.Prog + U("/") + d.Ficha);
    const TRetorno r = dm.ValidarAtualizacao(d);
    // Whether the reading is accepted or refused, the validation must have used up the turn taken
    // above, so none may still be pending afterwards.
    EXPECT_FALSE(dm.VezFichaPendente());
    return r;
}

// ---------------------------------------------------------------------------------------------------
// One refusal per check: arrangement (returns an id the reading may need), reading, message.
// ---------------------------------------------------------------------------------------------------

struct CasoRecusa {
    const char* nome;
    // Creates the rows the case needs and returns an id for ajustar, such as a cut sheet, box or
    // sub-product id; it returns 0 when the reading needs no id.
    std::function<int(TProducaoFixture&, TBancoTeste&)> preparar;
    // Edits the default sector-01 reading from Leitura and receives preparar's id, so a case can
    // point the reading at the rows it just created.
    std::function<void(TDadosQuilar&, int)> ajustar;
    // Compared with the returned message character for character, doubled spaces and quotes
    // included.
    const char* mensagem;
};

// Lets gtest print a failing parameter by its case name; the std::function members would otherwise
// show as raw bytes.
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

// Default ajustar for cases whose arrangement alone makes the plain sector-01 reading fail.
void Nada(TDadosQuilar&, int) {}
// Default preparar: nothing is added and the id passed on is 0.
int SemPreparo(TProducaoFixture&, TBancoTeste&) { return 0; }

// Builds grouping sector 10 ("GRUPO", order 3) and its two members 11 and 12 (orders 4 and 5),
// which name 10 through Agrup; the grouping cases then post in one of these and read another.
void Grupo(TProducaoFixture& f)
{
    f.Setor({.Cod = U("10"), .Nome = U("GRUPO"), .Ordem = 3});
    f.Setor({.Cod = U("11"), .Nome = U("PESP A"), .Ordem = 4, .Agrup = U("10")});
    f.Setor({.Cod = U("12"), .Nome = U("PESP B"), .Ordem = 5, .Agrup = U("10")});
}

// A posting of 100 pairs with an exit moment for program 000001, sheet 0001; sub-sheet "0000"
// stands for the whole sheet, as the cases that pass only a sector show, and employee 001 is the
// default.
TPostagemTeste Postada(const char* setor, const char* sub = "0000", const char* func = "001")
{
    return {.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U(sub), .Setor = U(setor), .Func = U(func),
            .Qtde = 100, .DtSaida = MomentoFixo()};
}

int SubFicha0001(TProducaoFixture& f)
{
    // Sub-sheet 0001 holds a single size-38 sub-product of 50 pairs; the returned sub-product id
    // is what kind-"I" readings put in IdSubProd, and 50 is the quantity the accepted SubProduto
    // case expects.
    return f.SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("38"), .Qtde = 50});
}

// A box of order 00000001 item 001 with talão 0001 and 12 pairs.
int Caixa0001(TProducaoFixture& f)
{
    // The returned code is what ComoCaixa puts in CodCxColet; the 12 pairs come back as the
    // reading's quantity in the accepted Caixa case.
    return f.Caixa({.Pedido = U("00000001"), .Talao = U("0001"), .QtdePar = 12});
}

// Turns the default reading into a box reading of kind "T" for box cod, working by sub-sheet 0001
// with BaixaPorSubFicha set.
void ComoCaixa(TDadosQuilar& d, int cod)
{
    d.Tipo = U("T");
    d.CodCxColet = cod;
    d.SubFicha = U("0001");
    d.BaixaPorSubFicha = true;
}

// Each entry runs as its own test instance on a fresh fixture, so no case depends on another and
// their order here carries no meaning.
const CasoRecusa kRecusas[] = {
    {"SetorNaoInformado", SemPreparo, [](TDadosQuilar& d, int) { d.Setor.clear(); }, "O Setor não foi informado."},
    {"FuncionarioNaoInformado", SemPreparo, [](TDadosQuilar& d, int) { d.Funcionario.clear(); },
     "O Funcionário não foi informado."},
    {"SetorForaDaSequencia",
     [](TProducaoFixture& f, TBancoTeste&) {
         // SeqProd "N" takes sector 05 out of the production sequence, so it is refused although
         // it is registered.
         f.Setor({.Cod = U("05"), .Nome = U("EXPEDICAO"), .Ordem = 5, .SeqProd = U("N")});
         return 0;
     },
     [](TDadosQuilar& d, int) { d.Setor = U("05"); }, "Setor \"05\" não faz parte da Sequência de Produção"},
    {"FuncionarioNaoVinculadoAoSetor",
     [](TProducaoFixture& f, TBancoTeste&) {
         // Sector 01 gets only employee 002 bound to it, so the reading's own employee no longer
         // fits the sector.
         f.SetorFuncionario(U("01"), U("002"));
         return 0;
     },
     Nada, "Setor \"01\" inválido para o Funcionario."},
    {"FichaCorteInexistente", SemPreparo,
     [](TDadosQuilar& d, int) {
         d.Tipo = U("FC");
         // No cut sheet with id 123 is ever created, so the lookup finds nothing.
         d.IdFichaCorte = 123;
     },
     "Ficha 280000000123 não encontrada."},
    {"FichaCorteJaAtualizadaNoSetor",
     [](TProducaoFixture& f, TBancoTeste&) {
         const int id = f.FichaCorte({.QtdeTot = 30});
         // The cut sheet is already posted in sector 01, the reading's own sector;
         // FichaCorteAtualizadaEmOutroSetor among the accepted cases posts it in 02 and passes.
         f.FichaCorteAtualizada(id, U("01"), U("001"), MomentoFixo());
         return id;
     },
     [](TDadosQuilar& d, int id) {
         d.Tipo = U("FC");
         d.IdFichaCorte = id;
     },
     "Ficha já atualizada em 05/03/2024 14:07:09. Func: JOAO"},
    {"FichaCorteCancelada",
     [](TProducaoFixture& f, TBancoTeste&) { return f.FichaCorte({.QtdeTot = 30, .DataCancelamento = MomentoFixo()}); },
     [](TDadosQuilar& d, int id) {
         d.Tipo = U("FC");
         d.IdFichaCorte = id;
     },
     "Ficha Cancelada em 05/03/2024 14:07:09."},
    {"OperacaoJaRegistrada",
     [](TProducaoFixture& f, TBancoTeste&) {
         // Operation 10 is already recorded for the whole sheet ("0000") in sector 01;
         // OperacaoDaSubFicha records operation 20 instead and is accepted.
         f.OperacaoRegistrada(U("000001"), U("0001"), U("0000"), U("01"), U("10"), U("001"), MomentoFixo());
         return 0;
     },
     [](TDadosQuilar& d, int) {
         d.Tipo = U("O");
         d.Operacao = U("10");
     },
     "Ficha de Operação já atualizada em 05/03/2024 14:07:09."},
    {"FichaOperacaoSetorPendente",
     [](TProducaoFixture& f, TBancoTeste&) { return f.OpSetor(U("000001"), U("0001"), U("01"), U("10")); }, Nada,
     "Ficha Operação Setor gerada/não atualizada, não é possível atualizar a ficha."},
    {"ProgramaEncerrado",
     [](TProducaoFixture& f, TBancoTeste& b) {
         // The parameter turns the closed-program block on, and the unfiltered update marks every
         // program as closed.
         f.Param(U("QUILAR"), U("BLOQUEAR_ATU_PROG_ENCERRADA"), U("S"));
         b.Exec(U("update PROGRAMACAO set ENCERRADA_PO = 'S'"));
         return 0;
     },
     Nada, "Programação Encerrada."},
    {"TipoNaoAceitoPeloSetor",
     [](TProducaoFixture&, TBancoTeste& b) {
         // With 'S' the sector accepts sub-sheet readings only, as
         // SetorSemTipoAceitoRecusaTodoTipoDeFicha shows, so the default kind "F" reading is
         // refused here.
         b.Exec(U("update SETOR set TIPO_QUILAR_SETOR_SE = 'S' where COD_SE = '01'"));
         return 0;
     },
     Nada, "Tipo de Atualização Inválida para o Setor."},
    {"RequisicaoMPrimaPendente",
     [](TProducaoFixture& f, TBancoTeste&) {
         // These two parameters tie a posting in sector 01 to pending material requisitions of
         // material sector "AL", the sector quoted in the message.
         f.Param(U("QUILAR"), U("VALIDA_BX_REQ_MP_COD_SETOR_ATU"), U("01"));
         f.Param(U("QUILAR"), U("VALIDA_BX_REQ_MP_COD_SETOR_MP"), U("AL"));
         f.MPrima(1, U("COURO"), U("AL"));
         // A requisition of 10 with 4 given out stays pending; in the check-order test, setting
         // QTDE_SAIDA_RF to 10 is what clears it.
         f.RequisicaoMPrima(U("000001"), U("0001"), 1, 10, 4);
         return 0;
     },
     Nada, "Existe Bx. Req. M.Prima Pendente no Setor \"AL\"."},
    {"ProdutoNaoPassaNoSetor",
     [](TProducaoFixture& f, TBancoTeste&) {
         // Giving product P1 a sector list of just 02 leaves 01, the reading's sector, out of it.
         f.ProdutoSetor(U("P1"), U("02"));
         return 0;
     },
     Nada, "Produto não atualiza no setor \"01\"."},
    {"SetorAntesDoSetorInicial",
     [](TProducaoFixture&, TBancoTeste& b) {
         // Initial sector 02 sets the product's start at 02, so a reading in sector 01 comes
         // before it and is refused.
         b.Exec(U("update PRODUTO set SETORINICIAL_PR = '02'"));
         return 0;
     },
     Nada, "O setor possui ordem inferior ao setor inicial."},
    {"SetorAnteriorInvalido",
     [](TProducaoFixture&, TBancoTeste& b) {
         // Sector 02's previous-sector list now names "07", which the message quotes back as
         // invalid.
         b.Exec(U("update SETOR set SETORANT_SE = '07' where COD_SE = '02'"));
         return 0;
     },
     [](TDadosQuilar& d, int) { d.Setor = U("02"); }, "Setor anterior \"07\" inválido."},
    {"SetorAnteriorNaoAtualizado", SemPreparo, [](TDadosQuilar& d, int) { d.Setor = U("02"); },
     "O setor \"CORTE\" não foi atualizado."},
    {"AgrupamentoAnteriorNaoAtualizado",
     [](TProducaoFixture& f, TBancoTeste&) {
         // Sector 13 takes grouping 10 as its previous sector, and no member of that grouping has
         // posted the sheet.
         Grupo(f);
         f.Setor({.Cod = U("13"), .Nome = U("MONTAGEM"), .Ordem = 6, .SetorAnt = U("10")});
         return 0;
     },
     [](TDadosQuilar& d, int) { d.Setor = U("13"); }, "Os setores do agrupamento \"GRUPO\"  não foram atualizados."},
    {"FichaNaoEncontrada",
     [](TProducaoFixture&, TBancoTeste& b) {
         // With every PRODUCAO row deleted, the program/sheet lookup finds nothing at all.
         b.Exec(U("delete from PRODUCAO"));
         return 0;
     },
     Nada, "Prog./Ficha não encontrada."},
    {"FichaComSubfichasBaixadas",
     [](TProducaoFixture& f, TBancoTeste&) { return f.Postagem(Postada("01", "0001")); }, Nada,
     "Prog./Ficha possui subfichas baixadas."},
    {"FichaComSubfichas",
     [](TProducaoFixture& f, TBancoTeste&) {
         // With posting by sub-sheet switched on, a whole-sheet reading is refused as soon as any
         // sub-product exists.
         f.Param(U("QUILAR"), U("BAIXA_POR_SUBFICHA"), U("S"));
         return SubFicha0001(f);
     },
     Nada, "Prog./Ficha possui subfichas."},
    {"FichaPrincipalJaBaixada",
     [](TProducaoFixture& f, TBancoTeste&) {
         SubFicha0001(f);
         // The sheet already has a sub-product and a whole-sheet posting in sector 01, so a
         // sub-sheet reading in 01 meets the posted principal.
         return f.Postagem(Postada("01"));
     },
     [](TDadosQuilar& d, int) {
         d.Tipo = U("S");
         d.SubFicha = U("0001");
         d.BaixaPorSubFicha = true;
     },
     "A ficha principal já foi baixada Func: JOAO"},
    {"FichaPrincipalEmOutroSetorDoAgrupamento",
     [](TProducaoFixture& f, TBancoTeste&) {
         Grupo(f);
         SubFicha0001(f);
         // The whole sheet is posted in member 11, so a sub-sheet reading in sibling member 12 is
         // refused and the message names 11.
         return f.Postagem(Postada("11"));
     },
     [](TDadosQuilar& d, int) {
         d.Setor = U("12");
         d.Tipo = U("S");
         d.SubFicha = U("0001");
         d.BaixaPorSubFicha = true;
     },
     "Ficha Principal Atualizada no Setor \"11\" desse Agrupamento Func: JOAO"},
    {"CaixaInexistente", SemPreparo, [](TDadosQuilar& d, int) { ComoCaixa(d, 999); },
     "Cód. Cx Colet. \"999\" não localizado."},
    {"TalaoNaoGerado",
     [](TProducaoFixture& f, TBancoTeste&) { return f.Caixa({.Pedido = U("00000001"), .Talao = U(" "), .QtdePar = 12}); },
     ComoCaixa, "Talão inválido ou não gerado."},
    {"CaixaCancelada",
     [](TProducaoFixture& f, TBancoTeste&) {
         // A cancelled box has lost its order: its blank order still joins a blank-keyed item.
         f.Pedido(U(" "));
         f.Item({.Pedido = U(" "), .Prog = U("000001"), .Ficha = U("0001"), .Prod = U("P1")});
         // DataCanc is what marks the box as cancelled; the blank order and item above only let
         // the box reach its sheet so that this check is reached.
         return f.Caixa({.Pedido = U(" "), .Talao = U("0001"), .QtdePar = 12, .DataCanc = MomentoFixo()});
     },
     ComoCaixa, "Cx Colet. CANCELADA em 05/03 14:07."},
    {"SubFichaPrincipalJaBaixada",
     [](TProducaoFixture& f, TBancoTeste&) {
         f.Postagem(Postada("01", "0001"));
         // Sub-sheet 0001 is posted before the box on talão 0001 is read, so the box meets its
         // sub-sheet already posted.
         return Caixa0001(f);
     },
     ComoCaixa, "SubFicha Principal já baixada. Func: JOAO"},
    {"CaixaJaBaixada",
     [](TProducaoFixture& f, TBancoTeste&) {
         const int cx = Caixa0001(f);
         TPostagemTeste p = Postada("01", "0001", "002");
         p.CodCxColet = cx;
         // The box's own posting is made by employee 002 with the box code, so the refusal names
         // that employee and not the default 001.
         f.Postagem(p);
         return cx;
     },
     ComoCaixa, "Cód. Cx Colet. ou Cód. SubFicha já baixado. Func: MARIA"},
    {"SubProdutoDeSubFichaJaBaixadaPorCaixa",
     [](TProducaoFixture& f, TBancoTeste&) {
         TPostagemTeste p = Postada("01", "0001", "002");
         p.CodCxColet = Caixa0001(f);
         f.Postagem(p);
         // The sub-sheet is posted through a box; a sub-product reading of that same sub-sheet
         // then gets the box's message, showing that both kinds go through one already-posted
         // check.
         return SubFicha0001(f);
     },
     [](TDadosQuilar& d, int id) {
         d.Tipo = U("I");
         d.IdSubProd = id;
         d.SubFicha = U("0001");
         d.BaixaPorSubFicha = true;
     },
     "Cód. Cx Colet. ou Cód. SubFicha já baixado. Func: MARIA"},
    {"SubProdInexistente", SemPreparo,
     [](TDadosQuilar& d, int) {
         d.Tipo = U("I");
         // No sub-product 77 is created, so the kind-"I" lookup fails.
         d.IdSubProd = 77;
         d.SubFicha = U("0001");
         d.BaixaPorSubFicha = true;
     },
     "Cód. Sub Prod. \"77\" não localizado."},
    {"SubFichaNaoEncontrada", SemPreparo,
     [](TDadosQuilar& d, int) {
         d.Tipo = U("S");
         // Sub-sheet 0009 has no sub-product row at all.
         d.SubFicha = U("0009");
         d.BaixaPorSubFicha = true;
     },
     "SubFicha não encontrada."},
    {"MembroDoAgrupamentoJaAtualizado",
     [](TProducaoFixture& f, TBancoTeste&) {
         Grupo(f);
         // A posting in member 11 blocks a reading in grouping sector 10, and the message names
         // the member (PESP A).
         return f.Postagem(Postada("11"));
     },
     [](TDadosQuilar& d, int) { d.Setor = U("10"); }, "Ficha atualizada no setor \"PESP A\" desse Agrupamento Func: JOAO"},
    {"OutroSetorDoMesmoGrupo",
     [](TProducaoFixture& f, TBancoTeste&) {
         Grupo(f);
         // The same posting in member 11 blocks a reading in its sibling 12, with a different
         // message from the grouping-sector case.
         return f.Postagem(Postada("11"));
     },
     [](TDadosQuilar& d, int) { d.Setor = U("12"); }, "Ficha já atualizada em outro setor do mesmo grupo. Func: JOAO"},
    {"SetorDeAgrupamentoJaAtualizado",
     [](TProducaoFixture& f, TBancoTeste&) {
         Grupo(f);
         // The reverse case: a posting in grouping sector 10 itself blocks a reading in its member
         // 11.
         return f.Postagem(Postada("10"));
     },
     [](TDadosQuilar& d, int) { d.Setor = U("11"); }, "Ficha já atualizada no setor de Agrupamento. Func: JOAO"},
    {"JaAtualizadaNoSetor", [](TProducaoFixture& f, TBancoTeste&) { return f.Postagem(Postada("01")); }, Nada,
     "Ficha já atualizada no setor \"CORTE\". Func: JOAO"},
    {"JaAtualizadaPorFuncionarioSemNome",
     [](TProducaoFixture& f, TBancoTeste&) {
         // Employee 003 has a null name, and the refusal then drops the whole " Func: ..." suffix
         // instead of printing an empty name.
         f.Funcionario(U("003"), QString());
         return f.Postagem(Postada("01", "0000", "003"));
     },
     Nada, "Ficha já atualizada no setor \"CORTE\"."},
};

// Uses the f, banco, Leitura and Validar of DmQuilarTest; each kRecusas entry gets a fresh
// instance.
class Recusa : public DmQuilarTest, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(Recusa, DevolveAMensagemDaPrimeiraVerificacaoQueFalha)
{
    const CasoRecusa& c = GetParam();
    const int id = c.preparar(*f, *banco);
    TDadosQuilar d = Leitura(U("01"));
    c.ajustar(d, id);
    // A marker value: a refusal has to leave the update kind exactly as the caller set it.
    d.TipoAtualizacao = U("antes");
    const TRetorno r = Validar(d);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Mensagem, U(c.mensagem));
    EXPECT_EQ(d.TipoAtualizacao, U("antes")); // a refusal sets no update kind
}

// The same cases validated with the ticket's turn taken first must fail at the same check with the
// same message, so taking the turn changes neither the order of the checks nor their outcome.
TEST_P(Recusa, ComAVezNaValidacaoAMesmaRecusa)
{
    const CasoRecusa& c = GetParam();
    const int id = c.preparar(*f, *banco);
    TDadosQuilar d = Leitura(U("01"));
    c.ajustar(d, id);
    d.TipoAtualizacao = U("antes");
    const TRetorno r = ValidarComVez(dm(), d);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Mensagem, U(c.mensagem));
    EXPECT_EQ(d.TipoAtualizacao, U("antes"));
}

// Case names become the test names, so each must be unique and made only of letters and digits.
INSTANTIATE_TEST_SUITE_P(Validacao, Recusa, ::testing::ValuesIn(kRecusas),
                         [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------------
// Accepted readings and their outputs
// ---------------------------------------------------------------------------------------------------

struct CasoAceito {
    const char* nome;
    std::function<int(TProducaoFixture&)> preparar;
    std::function<void(TDadosQuilar&, int)> ajustar;
    // The quantity the accepted reading must carry afterwards, taken from the sheet, sub-sheet,
    // box, sub-product or cut sheet it posts.
    double qtde;
    // The update kind expected after acceptance; "antes" means the validation must leave the
    // caller's value untouched.
    const char* tipoAtualizacao;
};

const CasoAceito kAceitos[] = {
    {"FichaInteira", [](TProducaoFixture&) { return 0; }, Nada, 100, "F"},
    {"SubFicha",
     [](TProducaoFixture& f) {
         f.SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("37"), .Qtde = 20});
         // Two sizes of 20 and 30 pairs in sub-sheet 0001 make the sub-sheet reading's quantity 20
         // + 30 = 50.
         return f.SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("38"), .Qtde = 30});
     },
     [](TDadosQuilar& d, int) {
         d.Tipo = U("S");
         d.SubFicha = U("0001");
         d.BaixaPorSubFicha = true;
     },
     50, "S"},
    {"Caixa", Caixa0001, ComoCaixa, 12, "T"},
    {"SubProduto", SubFicha0001,
     [](TDadosQuilar& d, int id) {
         d.Tipo = U("I");
         d.IdSubProd = id;
         d.SubFicha = U("0001");
         d.BaixaPorSubFicha = true;
     },
     50, "I"},
    {"TipoVazio", [](TProducaoFixture&) { return 0; }, [](TDadosQuilar& d, int) { d.Tipo.clear(); }, 0, "N"},
    {"OutroTipo", [](TProducaoFixture&) { return 0; }, [](TDadosQuilar& d, int) { d.Tipo = U("X"); }, 0, "X"},
    // Kinds "FC" and "O" leave the update kind as the caller set it.
    {"FichaCorte", [](TProducaoFixture& f) { return f.FichaCorte({.QtdeTot = 30}); },
     [](TDadosQuilar& d, int id) {
         d.Tipo = U("FC");
         d.IdFichaCorte = id;
     },
     30, "antes"},
    {"FichaCorteAtualizadaEmOutroSetor",
     [](TProducaoFixture& f) {
         const int id = f.FichaCorte({.QtdeTot = 30});
         // A cut sheet already posted in sector 02 does not stop a reading of it in sector 01.
         f.FichaCorteAtualizada(id, U("02"), U("001"), MomentoFixo());
         return id;
     },
     [](TDadosQuilar& d, int id) {
         d.Tipo = U("FC");
         d.IdFichaCorte = id;
     },
     30, "antes"},
    {"OperacaoDaFichaInteira", [](TProducaoFixture& f) { return f.OpSetor(U("000001"), U("0001"), U("01"), U("10")); },
     [](TDadosQuilar& d, int) {
         d.Tipo = U("O");
         d.Operacao = U("10");
     },
     100, "antes"},
    {"OperacaoDaSubFicha",
     [](TProducaoFixture& f) {
         // The sub-sheet's single 50-pair sub-product gives the operation reading its quantity of
         // 50 instead of the sheet's 100.
         SubFicha0001(f);
         // another operation already recorded does not count
         f.OperacaoRegistrada(U("000001"), U("0001"), U("0001"), U("01"), U("20"), U("001"), MomentoFixo());
         return 0;
     },
     [](TDadosQuilar& d, int) {
         d.Tipo = U("O");
         d.Operacao = U("10");
         d.SubFicha = U("0001");
         d.BaixaPorSubFicha = true;
     },
     50, "antes"},
};

// Prints an accepted case by its name in gtest output, as PrintTo does for the refusal cases.
void PrintTo(const CasoAceito& c, std::ostream* os) { *os << c.nome; }

class Aceita : public DmQuilarTest, public ::testing::WithParamInterface<CasoAceito> {};

TEST_P(Aceita, DevolveQuantidadeColunasEMomento)
{
    const CasoAceito& c = GetParam();
    // These two parameters come back in the reading as FilialEstoque 7 and VerificaLiberacaoItem
    // true.
    f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("7"));
    f->Param(U("QUILAR"), U("VERIFICA_LIBERACAO_ITEM_TALAO"), U("S"));
    const int id = c.preparar(*f);
    TDadosQuilar d = Leitura(U("01"));
    c.ajustar(d, id);
    d.TipoAtualizacao = U("antes");
    // A copy of the reading before validation, kept to show that the input fields come through
    // unchanged.
    const TDadosQuilar entrada = d;
    // The lower bound is read from the database clock before Validar runs, so DataHora must not be
    // earlier than the call; the 60-second window below leaves room for a slow run.
    const QDateTime antes = banco->Valor(U("select cast('now' as timestamp) from RDB$DATABASE")).toDateTime();

    const TRetorno r = Validar(d);

    // ASSERT stops the test here and prints the refusal message, since every check that follows
    // needs an accepted reading.
    ASSERT_TRUE(r.Ok) << r.Mensagem.toStdString();
    EXPECT_TRUE(r.Mensagem.isEmpty());
    EXPECT_DOUBLE_EQ(d.Qtde, c.qtde);
    EXPECT_EQ(d.TipoAtualizacao, U(c.tipoAtualizacao));
    EXPECT_EQ(d.CampoData, U("DTSAIDA_PS"));
    EXPECT_EQ(d.CampoHora, U("HORASAIDA_PS"));
    EXPECT_FALSE(d.ModoEntrada);
    EXPECT_GE(d.DataHora, antes);
    EXPECT_LT(antes.secsTo(d.DataHora), 60);
    EXPECT_EQ(d.FilialEstoque, 7);
    EXPECT_TRUE(d.VerificaLiberacaoItem);
    // inputs pass through untouched
    EXPECT_EQ(d.Setor, entrada.Setor);
    EXPECT_EQ(d.Prog, entrada.Prog);
    EXPECT_EQ(d.SubFicha, entrada.SubFicha);
    EXPECT_EQ(d.Tipo, entrada.Tipo);
    // nothing is written
    EXPECT_EQ(banco->Contar(U("PRODUCAO_SETOR")), 0);
}

TEST_P(Aceita, ComAVezNaValidacaoOMesmoResultado)
{
    const CasoAceito& c = GetParam();
    const int id = c.preparar(*f);
    TDadosQuilar d = Leitura(U("01"));
    c.ajustar(d, id);
    d.TipoAtualizacao = U("antes");
    const TRetorno r = ValidarComVez(dm(), d);
    ASSERT_TRUE(r.Ok) << r.Mensagem.toStdString();
    EXPECT_DOUBLE_EQ(d.Qtde, c.qtde);
    EXPECT_EQ(d.TipoAtualizacao, U(c.tipoAtualizacao));
    // Only validity is checked here, because DevolveQuantidadeColunasEMomento already bounds the
    // moment.
    EXPECT_TRUE(d.DataHora.isValid());
    EXPECT_EQ(banco->Contar(U("TRAVA_FICHA")), 0); // the turn went with the reading's transaction
}

INSTANTIATE_TEST_SUITE_P(Validacao, Aceita, ::testing::ValuesIn(kAceitos),
                         [](const ::testing::TestParamInfo<CasoAceito>& i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------------
// Order of the checks: one reading that fails every check, repaired one check at a time.
// ---------------------------------------------------------------------------------------------------

TEST_F(DmQuilarTest, VerificacoesNaOrdemPrimeiraFalhaVence)
{
    // All of these together make one sector-02 reading fail every check below; each one is later
    // undone by a single repair statement.
    f->Param(U("QUILAR"), U("BLOQUEAR_ATU_PROG_ENCERRADA"), U("S"));
    f->Param(U("QUILAR"), U("VALIDA_BX_REQ_MP_COD_SETOR_ATU"), U("02"));
    f->Param(U("QUILAR"), U("VALIDA_BX_REQ_MP_COD_SETOR_MP"), U("AL"));
    f->MPrima(1, U("COURO"), U("AL"));
    // Without a given-out amount the requisition stays pending until the repair sets QTDE_SAIDA_RF
    // to 10.
    f->RequisicaoMPrima(U("000001"), U("0001"), 1, 10);
    f->OpSetor(U("000001"), U("0001"), U("02"), U("10"));
    banco->Exec(U("update PROGRAMACAO set ENCERRADA_PO = 'S'"));
    banco->Exec(U("update SETOR set TIPO_QUILAR_SETOR_SE = 'S' where COD_SE = '02'"));
    // Product P1 runs through 01 and 03 only, so 02 fails the product-sector check until the
    // repair inserts ('P1', '02').
    f->ProdutoSetor(U("P1"), U("01"));
    f->ProdutoSetor(U("P1"), U("03"));
    // Sub-sheet 0001 posted in 02 makes "possui subfichas baixadas" the last check reached before
    // acceptance.
    f->Postagem(Postada("02", "0001"));

    const struct {
        const char* mensagem;
        const char* reparo;
    } passos[] = {
        {"Ficha Operação Setor gerada/não atualizada, não é possível atualizar a ficha.",
         "insert into PRODUCAO_SETOR_OPERACAO (ID_SO, PROG_SO, FICHA_SO, SUBFICHA_SO, SETOR_SO, OPERACAO_SO) "
         "values (0, '000001', '0001', '0000', '02', '10')"},
        {"Programação Encerrada.", "update PROGRAMACAO set ENCERRADA_PO = 'N'"},
        {"Tipo de Atualização Inválida para o Setor.", "update SETOR set TIPO_QUILAR_SETOR_SE = 'N' where COD_SE = '02'"},
        {"Existe Bx. Req. M.Prima Pendente no Setor \"AL\".", "update REQUISICAO_PRODUCAO_FICHA set QTDE_SAIDA_RF = 10"},
        {"Produto não atualiza no setor \"02\".", "insert into PRODUTO_SETOR values ('P1', '02')"},
        {"O setor \"CORTE\" não foi atualizado.",
         "insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, QTDE_PS) "
         "values (0, '000001', '0001', '0000', '01', 100)"},
        {"Prog./Ficha possui subfichas baixadas.", "delete from PRODUCAO_SETOR where SETOR_PS = '02'"},
    };
    // Each pass expects one message and then clears only that cause, so the next pass shows the
    // check that comes next; reordering the checks in the validation makes this loop fail at the
    // first step that moved.
    for (const auto& p : passos) {
        EXPECT_EQ(Validar(Leitura(U("02"))).Mensagem, U(p.mensagem));
        banco->Exec(U(p.reparo));
    }
    // A whole-sheet posting in 02 brings the already-posted check into play, naming 02's sector
    // name; removing it leaves nothing, and the reading is accepted.
    f->Postagem(Postada("02"));
    EXPECT_EQ(Validar(Leitura(U("02"))).Mensagem, U("Ficha já atualizada no setor \"COSTURA\". Func: JOAO"));
    banco->Exec(U("delete from PRODUCAO_SETOR where SETOR_PS = '02'"));
    EXPECT_TRUE(Validar(Leitura(U("02"))).Ok);
}

TEST_F(DmQuilarTest, CorteEOperacaoSoVerificamSetorEFuncionario)
{
    // Everything a sheet reading would trip over: only sector and employee count for these kinds.
    f->Param(U("QUILAR"), U("BLOQUEAR_ATU_PROG_ENCERRADA"), U("S"));
    banco->Exec(U("update PROGRAMACAO set ENCERRADA_PO = 'S'"));
    // An empty accepted-kind list on sector 02, together with the closed program, the pending
    // operation and the posting in 02, would refuse any sheet reading.
    banco->Exec(U("update SETOR set TIPO_QUILAR_SETOR_SE = '' where COD_SE = '02'"));
    f->OpSetor(U("000001"), U("0001"), U("02"), U("10"));
    f->Postagem(Postada("02"));
    const int corte = f->FichaCorte({.QtdeTot = 30});

    const struct {
        const char* tipo;
        bool aceita;
    } casos[] = {{"FC", true}, {"O", true}, {"F", false}, {"S", false}, {"T", false}, {"I", false}, {"", false}};
    for (const auto& c : casos) {
        TDadosQuilar d = Leitura(U("02"), U(c.tipo));
        // Every case gets both the cut-sheet id and operation 10, so "FC" and "O" have what they
        // need; the other kinds are refused regardless.
        d.IdFichaCorte = corte;
        d.Operacao = U("10");
        EXPECT_EQ(Validar(d).Ok, c.aceita) << c.tipo;
    }
    // The employee check still applies to cut-sheet readings.
    TDadosQuilar d = Leitura(U("02"), U("FC"));
    d.Funcionario.clear();
    EXPECT_EQ(Validar(d).Mensagem, U("O Funcionário não foi informado."));
}

TEST_F(DmQuilarTest, SetorSemTipoAceitoRecusaTodoTipoDeFicha)
{
    f->Postagem(Postada("01"));
    // With an empty list, sector 02 refuses every kind, including the unknown "X".
    banco->Exec(U("update SETOR set TIPO_QUILAR_SETOR_SE = '' where COD_SE = '02'"));
    for (const char* tipo : {"F", "S", "T", "I", "", "X"})
        EXPECT_EQ(Validar(Leitura(U("02"), U(tipo))).Mensagem, U("Tipo de Atualização Inválida para o Setor.")) << tipo;
    // With 'S', a whole-sheet reading is still refused; the posting in 01 from above lets a
    // sub-sheet reading pass once the sub-product exists.
    banco->Exec(U("update SETOR set TIPO_QUILAR_SETOR_SE = 'S' where COD_SE = '02'"));
    EXPECT_EQ(Validar(Leitura(U("02"), U("F"))).Mensagem, U("Tipo de Atualização Inválida para o Setor."));
    SubFicha0001(*f);
    EXPECT_TRUE(Validar(Leitura(U("02"), U("S"), U("0001"))).Ok);
}

// ---------------------------------------------------------------------------------------------------
// Previous sectors
// ---------------------------------------------------------------------------------------------------

TEST_F(DmQuilarTest, CadaSetorAnteriorDaListaPrecisaTerBaixado)
{
    f->Setor({.Cod = U("03"), .Nome = U("PREPARACAO"), .Ordem = 3});
    // The previous list "02,03" is split at the comma and each sector must be posted; after 02
    // alone the message names 03 (PREPARACAO).
    f->Setor({.Cod = U("04"), .Nome = U("MONTAGEM"), .Ordem = 4, .SetorAnt = U("02,03")});
    f->Postagem(Postada("02"));
    EXPECT_EQ(Validar(Leitura(U("04"))).Mensagem, U("O setor \"PREPARACAO\" não foi atualizado."));
    f->Postagem(Postada("03"));
    EXPECT_TRUE(Validar(Leitura(U("04"))).Ok);
}

TEST_F(DmQuilarTest, SetorAnteriorAoSetorInicialDoProdutoNaoEExigido)
{
    // Sector 03 lists 01 and 02 as previous, and the product's initial sector 02 drops 01 from
    // that list.
    f->Setor({.Cod = U("03"), .Nome = U("PREPARACAO"), .Ordem = 3, .SetorAnt = U("01,02")});
    banco->Exec(U("update PRODUTO set SETORINICIAL_PR = '02'"));
    // 01 comes before the initial sector 02: only 02 is required from sector 03
    EXPECT_EQ(Validar(Leitura(U("03"))).Mensagem, U("O setor \"COSTURA\" não foi atualizado."));
    f->Postagem(Postada("02"));
    EXPECT_TRUE(Validar(Leitura(U("03"))).Ok);
    // and the initial sector itself needs nothing before it
    banco->Exec(U("delete from PRODUCAO_SETOR"));
    EXPECT_TRUE(Validar(Leitura(U("02"))).Ok);
}

TEST_F(DmQuilarTest, ListaDeAnterioresRestritaAosSetoresDoProduto)
{
    f->Setor({.Cod = U("03"), .Nome = U("PREPARACAO"), .Ordem = 3, .SetorAnt = U("01,02")});
    // The product runs through 02 and 03 only, so 01 is left out of sector 03's previous list.
    f->ProdutoSetor(U("P1"), U("02"));
    f->ProdutoSetor(U("P1"), U("03"));
    EXPECT_EQ(Validar(Leitura(U("03"))).Mensagem, U("O setor \"COSTURA\" não foi atualizado."));
    f->Postagem(Postada("02"));
    EXPECT_TRUE(Validar(Leitura(U("03"))).Ok); // 01 is not a sector of the product
}

TEST_F(DmQuilarTest, PorSubFichaAFichaInteiraNoAnteriorServeParaTodaSubFicha)
{
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("38"), .Qtde = 50});
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0002"), .Tam = U("39"), .Qtde = 50});
    // A posting in 01 for sub-sheet 0001 covers only 0001; sub-sheet 0002 still finds CORTE not
    // posted.
    f->Postagem(Postada("01", "0001"));
    EXPECT_TRUE(Validar(Leitura(U("02"), U("S"), U("0001"))).Ok);
    EXPECT_EQ(Validar(Leitura(U("02"), U("S"), U("0002"))).Mensagem, U("O setor \"CORTE\" não foi atualizado."));
    banco->Exec(U("delete from PRODUCAO_SETOR"));
    // A whole-sheet posting in 01 counts for every sub-sheet, so both sub-sheet readings in 02
    // pass.
    f->Postagem(Postada("01"));
    EXPECT_TRUE(Validar(Leitura(U("02"), U("S"), U("0001"))).Ok);
    EXPECT_TRUE(Validar(Leitura(U("02"), U("S"), U("0002"))).Ok);
}

TEST_F(DmQuilarTest, AgrupamentoAnteriorBastaUmMembroTerBaixado)
{
    Agrupamento();
    f->Setor({.Cod = U("13"), .Nome = U("MONTAGEM"), .Ordem = 6, .SetorAnt = U("10")});
    f->Postagem(Postada("10")); // the grouping sector's own posting does not count
    EXPECT_EQ(Validar(Leitura(U("13"))).Mensagem, U("Os setores do agrupamento \"GRUPO\"  não foram atualizados."));
    // One member's posting is enough for the grouping to count as posted.
    f->Postagem(Postada("12"));
    EXPECT_TRUE(Validar(Leitura(U("13"))).Ok);
}

// The grouping members are kept with the registers; a sector joined to a grouping elsewhere counts
// at the very next reading.
TEST_F(DmQuilarTest, MembroNovoDoAgrupamentoValeNaProximaLeitura)
{
    Grupo(*f);
    f->Postagem(Postada("12", "0000", "002"));
    // Once 12 is detached from grouping 10, its posting no longer blocks a reading in 10;
    // reattaching it makes the very next reading refuse and name PESP B with employee 002's
    // posting.
    banco->Exec(U("update SETOR set SETOR_AGRUP_SE = null where COD_SE = '12'"));
    EXPECT_TRUE(Validar(Leitura(U("10"))).Ok);
    banco->Exec(U("update SETOR set SETOR_AGRUP_SE = '10' where COD_SE = '12'"));
    EXPECT_EQ(Validar(Leitura(U("10"))).Mensagem, U("Ficha atualizada no setor \"PESP B\" desse Agrupamento Func: MARIA"));
}

// ---------------------------------------------------------------------------------------------------
// Already posted: partial postings and entry/exit mode
// ---------------------------------------------------------------------------------------------------

TEST_F(DmQuilarTest, BaixaParcialAceitaAteASomaAlcancarAFicha)
{
    f->Param(U("QUILAR"), U("BAIXA_PARCIAL"), U("S"));
    EXPECT_TRUE(Validar(Leitura(U("01"))).Ok);
    // With partial posting on, 40 and then 40 + 50 = 90 pairs stay below the sheet's 100, so each
    // reading is still accepted.
    for (double q : {40.0, 50.0}) {
        TPostagemTeste p = Postada("01");
        p.Qtde = q;
        f->Postagem(p);
        EXPECT_TRUE(Validar(Leitura(U("01"))).Ok) << q;
    }
    TPostagemTeste p = Postada("01", "0000", "002");
    p.Qtde = 10;
    // The extra 10 pairs bring the total to 100, the sheet's quantity, and the reading is refused;
    // the message names the employee of an earlier posting, not employee 002, who made this last
    // one.
    f->Postagem(p);
    EXPECT_EQ(Validar(Leitura(U("01"))).Mensagem, U("Ficha já atualizada no setor \"CORTE\". Func: JOAO"));
}

TEST_F(DmQuilarTest, ModoEntradaPrimeiraLeituraEntradaSegundaSaidaTerceiraRecusada)
{
    f->Param(U("QUILAR"), U("BAIXA_SETOR_ENTRADA"), U("S"));
    TDadosQuilar d = Leitura(U("01"));
    // The first reading in entry mode writes to the entry columns.
    ASSERT_TRUE(Validar(d).Ok);
    EXPECT_TRUE(d.ModoEntrada);
    EXPECT_EQ(d.CampoData, U("DTENTRADA_PS"));
    EXPECT_EQ(d.CampoHora, U("HORAENTRADA_PS"));

    TPostagemTeste entrada = Postada("01");
    entrada.DtSaida = {};
    entrada.DtEntrada = MomentoFixo();
    // After an entry-only posting, the next reading becomes the exit and switches to the exit
    // columns.
    f->Postagem(entrada);
    d = Leitura(U("01"));
    ASSERT_TRUE(Validar(d).Ok);
    EXPECT_EQ(d.CampoData, U("DTSAIDA_PS"));
    EXPECT_EQ(d.CampoHora, U("HORASAIDA_PS"));

    // Once every posting has an exit moment as well, a third reading is refused.
    banco->Exec(U("update PRODUCAO_SETOR set DTSAIDA_PS = :D"), {MomentoFixo()});
    EXPECT_EQ(Validar(Leitura(U("01"))).Mensagem, U("Ficha já atualizada no setor \"CORTE\". Func: JOAO"));
}

TEST_F(DmQuilarTest, EmpresaPolentoEstaSempreEmModoEntrada)
{
    // Setting this company name alone puts readings in entry mode, without the BAIXA_SETOR_ENTRADA
    // parameter.
    f->NomeEmpresa(U("POLENTO"));
    TDadosQuilar d = Leitura(U("01"));
    ASSERT_TRUE(Validar(d).Ok);
    EXPECT_TRUE(d.ModoEntrada);
    EXPECT_EQ(d.CampoData, U("DTENTRADA_PS"));
}

TEST_F(DmQuilarTest, SemModoEntradaQualquerPostagemNoSetorRecusa)
{
    TPostagemTeste entrada = Postada("01");
    entrada.DtSaida = {};
    entrada.DtEntrada = MomentoFixo();
    // Without entry mode, even a posting with only an entry moment counts as posted.
    f->Postagem(entrada);
    EXPECT_EQ(Validar(Leitura(U("01"))).Mensagem, U("Ficha já atualizada no setor \"CORTE\". Func: JOAO"));
}

TEST_F(DmQuilarTest, PostagensDaLeituraFicamCarregadas)
{
    const int sp = f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("38"), .Qtde = 50});
    TPostagemTeste outra = Postada("01", "0001");
    // Three postings in 01 for the same sheet: another sub-product (sp + 1), this sub-product, and
    // sub-sheet 0002; only this sub-product's posting may be loaded.
    outra.IdSubProd = sp + 1;
    f->Postagem(outra);
    TPostagemTeste mesma = Postada("01", "0001");
    mesma.IdSubProd = sp;
    const int id = f->Postagem(mesma);
    f->Postagem(Postada("01", "0002"));

    TDadosQuilar d = Leitura(U("02"), U("I"), U("0001"));
    d.IdSubProd = sp;
    ASSERT_TRUE(Validar(d).Ok);
    TSQLQuery& ps = dm().Postagens();
    ASSERT_EQ(ps.RecordCount(), 1); // per sub-sheet and per sub-product
    EXPECT_EQ(ps.AsInteger(U("ID_PS")), id);
    // The loaded postings carry a SETOR_AGRUP column, and the order items for the sheet are loaded
    // too.
    EXPECT_TRUE(ps.TemCampo(U("SETOR_AGRUP")));
    EXPECT_EQ(dm().ItensFicha().AsString(U("PROD_IT")), U("P1"));
}

// The turn's statement brings the order items and the sheet's postings with the facts: each set
// reads exactly as its own statement gives it, and a sheet's validation costs one execution and
// one fetch.
TEST_F(DmQuilarTest, ComAVezOsConjuntosVemNumaSoInstrucao)
{
    Agrupamento();
    const int sp = f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("38"), .Qtde = 50});
    f->Postagem(Postada("01"));
    f->Postagem(Postada("11", "0001"));
    TPostagemTeste doSubProd = Postada("10", "0001");
    doSubProd.IdSubProd = sp;
    f->Postagem(doSubProd);
    f->Postagem(Postada("12", "0002", "002"));

    struct Caso {
        const char* nome;
        QString tipo, subFicha;
        int idSubProd;
    };
    const Caso casos[] = {{"ficha", U("F"), U("0000"), 0}, {"subficha", U("S"), U("0001"), 0},
                          {"subproduto", U("I"), U("0001"), sp}};
    // For each kind, the sets loaded by the plain validation are captured, then compared with
    // those that come through the turn's statement.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TDadosQuilar sozinhos = Leitura(U("02"), c.tipo, c.subFicha);
        sozinhos.IdSubProd = c.idSubProd;
        TDadosQuilar juntos = sozinhos;
        const TRetorno rSozinhos = Validar(sozinhos);
        const QStringList camposPs = dm().Postagens().Campos(), camposIt = dm().ItensFicha().Campos();
        const auto linhasPs = dm().Postagens().Linhas();
        const auto linhasIt = dm().ItensFicha().Linhas();
        ASSERT_FALSE(linhasPs.isEmpty());
        ASSERT_FALSE(linhasIt.isEmpty());

        TDadosQuilar primeira = sozinhos;
        // The first run with the turn prepares this kind's statement, so the run measured below
        // may not prepare again.
        ValidarComVez(dm(), primeira); // prepares this shape's statement
        TConexao& con = *dm().Conexao();
        TTransacao t(con);
        dm().TomarVezFichaNaValidacao(U("000001/0001"));
        // Round trips are counted only around the second validation, inside a fresh transaction
        // whose turn was just taken.
        const TIdasVoltas antes = con.IdasVoltas();
        const TRetorno rJuntos = dm().ValidarAtualizacao(juntos);
        const TIdasVoltas d = con.IdasVoltas() - antes;

        EXPECT_EQ(rJuntos.Ok, rSozinhos.Ok);
        EXPECT_EQ(rJuntos.Mensagem, rSozinhos.Mensagem);
        EXPECT_DOUBLE_EQ(juntos.Qtde, sozinhos.Qtde);
        EXPECT_EQ(dm().Postagens().Campos(), camposPs);
        EXPECT_EQ(dm().Postagens().Linhas(), linhasPs);
        EXPECT_EQ(dm().ItensFicha().Campos(), camposIt);
        EXPECT_EQ(dm().ItensFicha().Linhas(), linhasIt);
        // The postings have to come from the turn's statement here, not from a separate read.
        EXPECT_TRUE(dm().PostagensDaValidacao());
        // The one execution and one fetch are checked for the whole-sheet kind only.
        if (c.tipo == U("F")) {
            EXPECT_EQ(d.Execucoes, 1u);
            EXPECT_EQ(d.Lotes, 1u);
        }
        EXPECT_EQ(d.Preparos, 0u) << "prepared once per link";
    }
}

} // namespace
