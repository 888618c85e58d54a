// Moulding-line mode: raw-material sub-sheet ids, the screen's checks, setup operations.
#include "test_station_leituras.h"

#include "station/paineis/tpaineis.h"
#include "station/paineis/tpainelsetoresatualizados.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"

#include <initializer_list>

namespace {

// Sector 05 INJETORA; sub-sheets 0001 (size 38, 12 pairs) and 0002 (size 39, 8 pairs) of the sheet;
// raw materials 500 PU PRETO and 600 PVC; colours 01 PRETO and 02 BRANCO.
class InjetoraTest : public LeiturasTest {
protected:
    // Runs the base fixture's setup first, so the database and the factory exist. It then sets
    // EFICIENCIA_PRODUCAO/TIPO to INJETORA and adds sector 05, both raw materials, both colours
    // and the two sub-sheets that every test here reads through.
    void SetUp() override
    {
        LeiturasTest::SetUp();
        f->Param(U("EFICIENCIA_PRODUCAO"), U("TIPO"), U("INJETORA"));
        f->Setor({.Cod = U("05"), .Nome = U("INJETORA"), .Ordem = 5});
        f->MPrima(500, U("PU PRETO"));
        f->MPrima(600, U("PVC"));
        // The colours go straight into TABELA under table number 23. The view later shows them as
        // code-description, for example 01-PRETO.
        banco->Exec(U("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('23', '01', 'PRETO')"));
        banco->Exec(U("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('23', '02', 'BRANCO')"));
        // sub1 and sub2 keep the generated sub-sheet ids. The raw-material sub-sheets point at
        // them, and the postings' ID_SUBPROD_PS is checked against them.
        sub1 = f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("38"), .Qtde = 12,
                           .Pedido = U("00000001"), .Item = U("001")});
        sub2 = f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0002"), .Tam = U("39"), .Qtde = 8,
                           .Pedido = U("00000001"), .Item = U("001")});
    }
    // A raw-material sub-sheet (the moulding-line bar code).
    int SubFichaMPrima(int subProd, int mprima, const char* cor)
    {
        // The key is drawn from the ID_SUBPROD_MPRIMA generator before the insert. The returned id
        // is therefore both the row key and the number typed as the bar code.
        const int id = f->Gerar(U("ID_SUBPROD_MPRIMA"));
        banco->Exec(U("insert into SUBPROD_MPRIMA (ID_SM, SUBPROD_ID_SM, MPRIMA_SM, COR_SM) values (:I, :S, :M, :C)"),
                    {id, subProd, mprima, U(cor)});
        return id;
    }
    // Adds one setup-catalogue row: an operation and its time for a sector and a trigger kind. The
    // CatalogoGeral case relies on a sector of "*" being used when sector 05 has no entry for the
    // trigger.
    void Catalogo(const char* setor, const char* atualizar, const char* operacao, double tempo)
    {
        banco->Exec(U("insert into PRODUCAO_OPERACAO_SETOR (OPERACAO_PS, SETOR_PS, ATUALIZAR_PS, TEMPO_PS) "
                      "values (:O, :S, :A, :T)"),
                    {U(operacao), U(setor), U(atualizar), tempo});
    }
    // The columns come back as trigger, operation, sector, time, posting date and key, and the
    // tests index them by that position.
    QList<QVariantList> Setups()
    {
        return banco->Linhas(U("select ATUALIZAR_PO, OPERACAO_PO, SETOR_PO, TEMPO_PO, DTBAIXA_PO, ID_PO from PRODUCAO_SETOR_OP"));
    }
    // They stay zero until SetUp stores the generated ids.
    int sub1 = 0, sub2 = 0;
};

// Each case is one refusal, in the order the screen checks them. Every case fills all the fields
// checked earlier, so only its own check can fail.
TEST_F(InjetoraTest, ChecagensDaTelaNaOrdem)
{
    // This raw-material sub-sheet is already posted in sector 05, so the last case reaches the
    // already-posted refusal.
    const int posta = SubFichaMPrima(sub1, 500, "01");
    f->Postagem({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Setor = U("05"), .Qtde = 12,
                 .DtSaida = QDateTime::currentDateTime(), .SubProdMPrimaId = posta});
    struct {
        const char* func;
        const char* setor;
        QString codigo;
        const char* mensagem;
    } const casos[] = {
        {"", "", U("123"), "Selecione um funcionário"},
        {"001", "", U("123"), "Selecione um Setor"},
        {"001", "05", U(""), "O campo Cód. Barras deve ser preenchido!"},
        {"001", "05", U("12A"), "Cód. Barras inválido!"},
        {"001", "05", U("0"), "Cód. Barras inválido!"},
        {"001", "05", U("999999"), "Subficha não foi encontrada!"},
        {"001", "05", QString::number(posta), "Subficha já foi baixada!"},
    };
    // Each pass sets the station's sector and employee, the bar code and an empty tone list. Every
    // case then asserts its own message, the error flag and at least one tone played.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        Posto(U(c.setor), U(c.func));
        visao.codBar = c.codigo;
        tocador.tons.clear();
        est().EnterSubFicha(); // Enter in the sub-sheet field also reaches the moulding-line path
        EXPECT_EQ(visao.UltimaMensagem(), U(c.mensagem));
        EXPECT_TRUE(visao.UltimaFoiErro());
        EXPECT_FALSE(tocador.tons.isEmpty());
    }
    // No case wrote anything: only the prepared posting remains, and no setup row exists.
    EXPECT_EQ(Postagens(), 1);
    EXPECT_TRUE(Setups().isEmpty());
}

TEST_F(InjetoraTest, LeiturasDoSetorComSetupNaTrocaDeMateriaPrima)
{
    // The catalogue covers a raw-material change in sector 05. The ids a and b differ only in raw
    // material.
    Catalogo("05", "TM", "10", 1.5);
    const int a = SubFichaMPrima(sub1, 500, "01");
    const int b = SubFichaMPrima(sub1, 600, "01");
    Posto(U("05"));

    // the sector's first reading ever: no setup
    Ler(QString::number(a));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha de Corte Atualizada."));
    EXPECT_FALSE(visao.UltimaFoiErro());
    EXPECT_TRUE(Setups().isEmpty());
    ASSERT_EQ(Postagens(), 1);
    // The columns are read in this order, and the indices below follow it: 6 is the sub-sheet, 7
    // the raw-material sub-sheet, 9 the update type, 10 the exit date and 11 the entry date.
    const QVariantList r = Postagem(U("PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, QTDE_PS, ID_SUBPROD_PS, "
                                      "SUBPROD_MPRIMA_ID_PS, CODCXCOLET_PS, TIPO_ATUALIZACAO_PS, DTSAIDA_PS, DTENTRADA_PS"));
    EXPECT_EQ(r.mid(0, 5), (QVariantList{U("000001"), U("0001"), U("0001"), U("05"), U("001")}));
    EXPECT_DOUBLE_EQ(r[5].toDouble(), 12);
    EXPECT_EQ(r[6].toInt(), sub1);
    EXPECT_EQ(r[7].toInt(), a);
    EXPECT_TRUE(r[8].isNull());
    EXPECT_TRUE(r[9].isNull()); // no reading was validated before
    EXPECT_TRUE(r[11].isNull());
    // The view shows the exit date to the minute, so the stored date is formatted the same way
    // before comparing.
    EXPECT_EQ(visao.dataBaixa, r[10].toDateTime().toString(U("dd/MM/yyyy hh:mm")));
    EXPECT_EQ(visao.prog, U("000001"));
    EXPECT_EQ(visao.subFicha, U("0001"));
    EXPECT_EQ(visao.produto, U("P1-TENIS"));
    EXPECT_EQ(visao.padronizacao, U("AZ-AZUL"));
    EXPECT_EQ(visao.mprima, U("500-PU PRETO"));
    EXPECT_EQ(visao.cor, U("01-PRETO"));
    EXPECT_EQ(visao.tamanho, U("38"));
    EXPECT_DOUBLE_EQ(visao.quantidade, 12);
    // A successful reading clears the bar-code field.
    EXPECT_TRUE(visao.codBar.isEmpty());
    // Sector 05 has 12 pairs today, the quantity of sub1.
    EXPECT_DOUBLE_EQ(Hoje(U("05")), 12);

    // another raw material after it: the line's setup operation from the catalogue
    Ler(QString::number(b));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha de Corte Atualizada."));
    EXPECT_EQ(Postagens(), 2);
    const auto s = Setups();
    ASSERT_EQ(s.size(), 1);
    // The setup row takes trigger TM, operation 10 and sector 05 from the only catalogue entry,
    // and its time is 1.5.
    EXPECT_EQ(s[0].mid(0, 3), (QVariantList{U("TM"), U("10"), U("05")}));
    EXPECT_DOUBLE_EQ(s[0][3].toDouble(), 1.5);
    EXPECT_TRUE(s[0][4].toDateTime().isValid());
    EXPECT_GT(s[0][5].toInt(), 0);
    // Both readings post sub1's 12 pairs, so today's total is 12 + 12 = 24.
    EXPECT_DOUBLE_EQ(Hoje(U("05")), 24);
    // "Setores atualizados" holds the postings of the raw-material sub-sheet just read, not the other one's
    const TPainelSetoresAtualizados& painel = est().Paineis().SetoresAtualizados();
    // Only the posting of b is listed, although a belongs to the same sub-sheet.
    ASSERT_EQ(painel.Quantidade(), 1);
    EXPECT_EQ(painel.Campo(0, U("SUBPROD_MPRIMA_ID_PS")).toInt(), b);
}

// The reading is compared only with the sector's most recent earlier posting. A raw-material
// change gives TM, a colour change TC and a size change TT. An unchanged reading, a posting in
// another sector, or a catalogue without a matching entry gives no setup.
TEST_F(InjetoraTest, SetupConformeAUltimaPostagemDoSetor)
{
    const int a = SubFichaMPrima(sub1, 500, "01");
    const int b = SubFichaMPrima(sub1, 600, "01");   // other raw material
    const int c = SubFichaMPrima(sub1, 500, "02");   // other colour
    const int d = SubFichaMPrima(sub2, 500, "01");   // other size
    // Same sub-sheet, raw material and colour as a, but a different id.
    const int a2 = SubFichaMPrima(sub1, 500, "01");  // the same again
    struct Anterior {
        int id;
        const char* setor;
        int minutos; // before now
    };
    struct Cat {
        const char* setor;
        const char* atualizar;
        const char* operacao;
        double tempo;
    };
    struct Caso {
        const char* nome;
        std::initializer_list<Anterior> anteriores;
        int atual;
        std::initializer_list<Cat> catalogo;
        const char* gatilho; // "" = no setup
        const char* operacao;
        double tempo;
    };
    const Cat todos[] = {{"05", "TM", "10", 1.5}, {"05", "TC", "11", 2.5}, {"05", "TT", "12", 3.5}, {"*", "TM", "20", 9}};
    const Caso casos[] = {
        {"OutraMPrima", {{a, "05", 10}}, b, {todos[0], todos[3]}, "TM", "10", 1.5},
        {"OutraCor", {{a, "05", 10}}, c, {todos[0], todos[1], todos[2]}, "TC", "11", 2.5},
        {"OutroTamanho", {{a, "05", 10}}, d, {todos[0], todos[1], todos[2]}, "TT", "12", 3.5},
        {"Igual", {{a, "05", 10}}, a2, {todos[0], todos[1], todos[2], todos[3]}, "", "", 0},
        {"CatalogoGeral", {{a, "05", 10}}, b, {{"06", "TM", "30", 4}, todos[3]}, "TM", "20", 9},
        {"SemCatalogo", {{a, "05", 10}}, b, {{"06", "TM", "30", 4}, todos[1]}, "", "", 0},
        {"ValeAUltima", {{b, "05", 60}, {a, "05", 5}}, a2, {todos[0]}, "", "", 0},
        {"UltimaDeOutraMPrima", {{a, "05", 60}, {b, "05", 5}}, a2, {todos[0]}, "TM", "10", 1.5},
        {"SoOSetorConta", {{a, "05", 60}, {b, "01", 5}}, a2, {todos[0]}, "", "", 0},
    };
    // The station is built before the manual exit date is confirmed. The setup date checked at the
    // end of each case must equal this manual date, not the clock.
    est();
    const QDateTime manual(QDate(2024, 3, 5), QTime(14, 7));
    ASSERT_TRUE(est().ConfirmarDataBaixa(manual.date(), U("14:07")));
    Posto(U("05"));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case starts from empty postings, setups and catalogue, so no posting from an
        // earlier case can count as the sector's last.
        banco->Exec(U("delete from PRODUCAO_SETOR"));
        banco->Exec(U("delete from PRODUCAO_SETOR_OP"));
        banco->Exec(U("delete from PRODUCAO_OPERACAO_SETOR"));
        // Earlier postings get exit times that many minutes before now. In ValeAUltima the posting
        // 5 minutes old is the latest, so b at 60 minutes is ignored.
        for (const Anterior& p : k.anteriores)
            f->Postagem({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Setor = U(p.setor), .Qtde = 1,
                         .DtSaida = QDateTime::currentDateTime().addSecs(-60 * p.minutos), .SubProdMPrimaId = p.id});
        for (const Cat& cat : k.catalogo) Catalogo(cat.setor, cat.atualizar, cat.operacao, cat.tempo);
        Ler(QString::number(k.atual));
        ASSERT_EQ(visao.UltimaMensagem(), U("Ficha de Corte Atualizada."));
        // Only postings of the id just read are counted, since the case's earlier postings share
        // the same sheet.
        EXPECT_EQ(Postagens(U("SUBPROD_MPRIMA_ID_PS = :I"), {k.atual}), 1);
        const auto s = Setups();
        // An empty gatilho marks a case where no setup row may be written.
        if (!*k.gatilho) {
            EXPECT_TRUE(s.isEmpty());
            continue;
        }
        ASSERT_EQ(s.size(), 1);
        EXPECT_EQ(s[0].mid(0, 3), (QVariantList{U(k.gatilho), U(k.operacao), U("05")}));
        EXPECT_DOUBLE_EQ(s[0][3].toDouble(), k.tempo);
        // The setup row carries the manual date confirmed before the loop.
        EXPECT_EQ(s[0][4].toDateTime(), manual);
    }
}

// The setup operation and the posting are committed together or not at all.
TEST_F(InjetoraTest, FalhaDepoisDaPostagemDesfazSetupEPostagem)
{
    // Makes sector 05 write its items' situation when it completes the sheet. With 88 + 12 = 100
    // pairs, the reading therefore updates ITENSPV after writing its posting and setup.
    banco->Exec(U("update SETOR set ATU_SIT_ITEM_ESTOQUE_SE = 'S' where COD_SE = '05'"));
    Catalogo("05", "TM", "10", 1.5);
    const int a = SubFichaMPrima(sub1, 500, "01");
    const int b = SubFichaMPrima(sub1, 600, "01");
    // with this reading's 12 pairs the sector completes the sheet: its items' situation is written
    f->Postagem({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Setor = U("05"), .Qtde = 88,
                 .DtSaida = QDateTime::currentDateTime().addSecs(-600), .SubProdMPrimaId = a});
    // The ITENSPV update is made to fail, so the failure comes after the posting and the setup row
    // were written.
    FalharAoGravar("ITENSPV", "update");
    Posto(U("05"));
    // The messages are emptied so the check below can show that the failed reading displayed none.
    visao.mensagens.clear();
    EXPECT_THROW(Ler(QString::number(b)), EDatabaseError);

    // Only the prepared posting survives, and the reading's posting and setup are both gone.
    EXPECT_EQ(Postagens(), 1);
    EXPECT_TRUE(Setups().isEmpty());
    // The item situation keeps its earlier value P.
    EXPECT_EQ(banco->Valor(U("select SIT_IT from ITENSPV")).toString(), U("P"));
    EXPECT_TRUE(visao.mensagens.isEmpty());
    EXPECT_TRUE(tocador.tons.isEmpty());
    EXPECT_DOUBLE_EQ(Hoje(U("05")), 88); // the earlier posting only
    // No transaction is left open after the exception.
    EXPECT_FALSE(sis().Conexao->EmTransacao());
}

} // namespace
