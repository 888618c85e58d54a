// Day-by-sector and detail pages: hourly rows, detail rows with the sheet's product, totals and
// their texts, in-memory postings against a reload, and the cut-sheet twins.
#include "test_paineis_comum.h"

#include "sql/tsqlquery.h"

namespace {

// Fixture for the day-by-sector page and its detail page.
class PainelDia : public PaineisTest {
protected:
    // On 2024-05-10 sector 02 gets 12 at 07:40 and 10 at 07:05 by employee 007 on sheet 0001 (the
    // second on sub-sheet 0002), and 4 at 09:15 on sheet 0002 with no employee. The 50 in sector
    // 03 that day and the 50 in sector 02 the day before must stay off sector 02's page for the
    // 10th. Only sheet 0001 has an order item.
    void Dados()
    {
        f->Setor({.Cod = "02", .Nome = "COSTURA", .Ordem = 2});
        f->Funcionario("007", "JOANA");
        f->Produto("P1", "SAPATO");
        f->Padroniz("P1", "BR", "BRANCO");
        f->Programa("000100");
        f->Pedido("00000001");
        f->Item({.Pedido = "00000001", .Item = "001", .Prog = "000100", .Ficha = "0001", .Prod = "P1", .Padron = "BR"});
        Postar("02", 12, Em(2024, 5, 10, 7, 40), "000100", "0001", "007");
        Postar("02", 10, Em(2024, 5, 10, 7, 5), "000100", "0001", "007", "0002");
        Postar("02", 4, Em(2024, 5, 10, 9, 15), "000100", "0002");
        Postar("03", 50, Em(2024, 5, 10, 7, 10));
        Postar("02", 50, Em(2024, 5, 9, 7, 10));
    }
    // Collects the display text of column c for every row of the model.
    static QStringList Coluna(TModeloPainel& m, const QString& c)
    {
        QStringList t;
        for (int i = 0; i < m.rowCount(); ++i) t << m.Texto(i, c);
        return t;
    }
};

TEST_F(PainelDia, HorasSomamNaMesmaHoraEDetalheTrazOProduto)
{
    Dados();
    auto p = Criar(TConfigPaineis{}, Em(2024, 5, 10, 11));
    p->AtualizarDiaSetor("02");
    TPainelDia& d = p->Dia();
    // 07:05 and 07:40 fall in the same hour, so that row sums 12 + 10 = 22; 09:15 alone gives 4,
    // and the total is 26.
    EXPECT_EQ(Coluna(d.Horas(), "HORA"), (QStringList{"De 07:00 as 07:59", "De 09:00 as 09:59"}));
    EXPECT_EQ(Coluna(d.Horas(), "QTDE"), (QStringList{"22", "4"}));
    EXPECT_EQ(d.TextoTotalDia(), "Total Dia: 26");

    TPainelDetalhe& det = d.Detalhe();
    // Detail rows come out in time order, not in the order of posting.
    EXPECT_EQ(Coluna(det, "HORA"), (QStringList{"07:05", "07:40", "09:15"}));
    EXPECT_EQ(Coluna(det, "SUBFICHA"), (QStringList{"0002", "0000", "0000"}));
    EXPECT_EQ(Coluna(det, "NOME_FUNC"), (QStringList{"JOANA", "JOANA", ""}));
    EXPECT_EQ(Coluna(det, "PROD"), (QStringList{"P1", "P1", ""})); // sheet 0002 has no order item
    EXPECT_EQ(det.Texto(0, "DESC_PADRON"), "BRANCO");
    EXPECT_EQ(det.Texto(0, "PADRON"), "BR");
    // The employee code column is hidden; NOME_FUNC carries the name instead.
    EXPECT_FALSE(det.ColunaVisivel(det.IndiceColuna("FUNCIONARIO")));
    EXPECT_EQ(det.headerData(det.IndiceColuna("DESC_PADRON"), Qt::Horizontal).toString(), "Desc. Padronização");
}

// Each new posting goes to the database and to the in-memory page; a fresh panel then reloads from
// the database, and every column must match.
TEST_F(PainelDia, PostagensEmMemoriaBatemComUmaRecarga)
{
    Dados();
    auto p = Criar(TConfigPaineis{}, Em(2024, 5, 10, 11));
    p->AtualizarDiaSetor("02");
    struct Nova {
        int h, m;
        double qtde;
        QString subFicha;
    } novas[] = {{7, 59, 3, "0000"}, {10, 1, 5, "0003"}, {6, 30, 2, "0000"}};
    for (const Nova& n : novas) {
        const QDateTime em = Em(2024, 5, 10, n.h, n.m);
        Postar("02", n.qtde, em, "000100", "0001", "007", n.subFicha);
        const QString hora = em.toString("hh:mm");
        p->SomarHoraSetor(hora, n.qtde);
        p->AdicionarDetalhe(hora, "000100", "0001", n.subFicha, "007", n.qtde);
    }
    auto recarga = Criar(TConfigPaineis{}, Em(2024, 5, 10, 11));
    recarga->AtualizarDiaSetor("02");
    for (const char* c : {"HORA", "QTDE"})
        EXPECT_EQ(Coluna(p->Dia().Horas(), c), Coluna(recarga->Dia().Horas(), c)) << c;
    for (const char* c : {"HORA", "PROG", "FICHA", "QTDE", "NOME_FUNC", "PROD", "DESC_PADRON"})
        EXPECT_EQ(Coluna(p->Dia().Detalhe(), c), Coluna(recarga->Dia().Detalhe(), c)) << c;
    EXPECT_EQ(p->Dia().TextoTotalDia(), recarga->Dia().TextoTotalDia());
    // 26 + 3 + 5 + 2 = 36.
    EXPECT_EQ(p->Dia().TextoTotalDia(), "Total Dia: 36");
}

TEST_F(PainelDia, DetalheTomaOProdutoDosItensLidosSoQuandoSaoDaMesmaFicha)
{
    Dados();
    auto p = Criar(TConfigPaineis{}, Em(2024, 5, 10, 11));
    p->AtualizarDiaSetor("02");
    // The order items a reading read with the detail's own statement; the item changes after that.
    TSQLQuery lidos(sis().Conexao.get());
    // The same statement the detail uses for its own lookup, so an already-open cursor on it can
    // be passed to AdicionarDetalhe.
    lidos.SetSQL(
        "select PROD_IT, PADRON_IT, (select DESC_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as DESC_PROD, "
        "(select DESC_PP from PADRONIZ_PRODUTO PA where PA.PROD_PP = IT.PROD_IT and PA.PADRONIZ_PP = IT.PADRON_IT) as "
        "DESC_PAD, (select SETORINICIAL_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as SETOR_INICIAL from "
        "ITENSPV IT where PROG_IT=:PROG and FICHA_IT=:FICHA");
    lidos.SetParam("PROG", QStringLiteral("000100"));
    lidos.SetParam("FICHA", QStringLiteral("0001"));
    lidos.Open();
    lidos.Next(); // the caller's cursor is not the detail's business
    f->Padroniz("P1", "PR", "PRETO");
    // From here a fresh read gives PR while the open cursor still holds BR, which shows where each
    // row's product came from.
    banco->Exec("update ITENSPV set PADRON_IT = 'PR'");

    struct Caso {
        const char* hora;
        QString ficha;
        const TSQLQuery* itens;
        QString padron;
    } casos[] = {
        {"23:01", "0001", &lidos, "BR"},  // the reading's items
        {"23:02", "0001", nullptr, "PR"}, // read now
        {"23:03", "0002", &lidos, ""},    // another sheet's items: read now (sheet 0002 has none)
    };
    TPainelDetalhe& det = p->Dia().Detalhe();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hora);
        // The passed items are used only when they are for the same sheet; a null pointer or
        // another sheet's items lead to a fresh read.
        p->AdicionarDetalhe(c.hora, "000100", c.ficha, "0000", "007", 1, c.itens);
        const int linha = Coluna(det, "HORA").indexOf(c.hora);
        ASSERT_GE(linha, 0);
        EXPECT_EQ(det.Texto(linha, "PADRON"), c.padron);
        // PROD is empty exactly when no order item is found for the sheet.
        EXPECT_EQ(det.Texto(linha, "PROD"), c.padron.isEmpty() ? "" : "P1");
    }
    // The passed cursor must be left where the caller put it.
    EXPECT_EQ(lidos.RecNo(), 1);
}

TEST_F(PainelDia, TotaisConformeEmpresaESemSetor)
{
    f->Setor({.Cod = "02", .Nome = "COSTURA", .Ordem = 2});
    Postar("02", 1234, Em(2024, 5, 10, 7, 5));
    // For ARVELA the 1234 pairs count into Total Dia; for VIRENTE the same quantity shows as Total
    // de pares instead; an empty sector leaves everything at zero. Numbers use a dot for thousands
    // and a comma for decimals, and pairs show three decimals.
    struct Caso {
        QString empresa, setor, totalDia, totalPares;
        int horas;
    } casos[] = {
        {"ARVELA", "02", "Total Dia: 1.234", "Total de pares : 0,000", 1},
        {"VIRENTE", "02", "Total Dia: 0", "Total de pares : 1.234,000", 1},
        {"ARVELA", "", "Total Dia: 0", "Total de pares : 0,000", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.empresa + " " + c.setor).toStdString());
        TConfigPaineis cfg;
        cfg.CodEmpresa = c.empresa;
        cfg.ExibirPagDetFichaCorte = true;
        auto p = Criar(cfg, Em(2024, 5, 10, 11));
        p->AtualizarDiaSetor("02");
        // Loading 02 first shows that a second load resets the totals and rows instead of adding
        // to them.
        p->AtualizarDiaSetor(c.setor); // a reload starts from zero
        EXPECT_EQ(p->Dia().TextoTotalDia(), c.totalDia);
        EXPECT_EQ(p->Dia().TextoTotalPares(), c.totalPares);
        EXPECT_EQ(p->Dia().TextoTotalDiaFichaCorte(), "Total Dia: 0");
        EXPECT_EQ(p->Dia().Horas().rowCount(), c.horas);
        EXPECT_EQ(p->Dia().Detalhe().rowCount(), c.horas);
    }
    // An empty time gives an empty hour label.
    EXPECT_EQ(TPainelHoras::TextoHora(""), "");
}

TEST_F(PainelDia, FichasDeCorteDoDiaComCodigoDeBarrasContinuamOTotalDoDia)
{
    Dados();
    f->MPrima(501, "COURO");
    banco->Exec("insert into FACA (COD_FC, DESCRICAO_FC) values ('F9', 'FACA 9')");
    banco->Exec("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('23', 'PR', 'PRETO')");
    // Only this sheet counts: sector 02 at 10:20 with 7 pairs. The sheet cancelled at 08:00 and
    // the one in sector 03 are left out.
    const int id = f->FichaCorte({.MPrima = 501, .Cor = "PR", .Faca = "F9", .QtdeTot = 7});
    f->FichaCorteAtualizada(id, "02", "007", Em(2024, 5, 10, 10, 20));
    const int cancelada = f->FichaCorte({.QtdeTot = 70, .DataCancelamento = Em(2024, 5, 10, 8)});
    f->FichaCorteAtualizada(cancelada, "02", "007", Em(2024, 5, 10, 10, 30));
    f->FichaCorteAtualizada(f->FichaCorte({.QtdeTot = 70}), "03", "007", Em(2024, 5, 10, 10, 30));

    // With the cut-sheet page off, no cut-sheet rows are read and TotalDia stays at 26.
    for (bool ligada : {false, true}) {
        SCOPED_TRACE(ligada);
        TConfigPaineis cfg;
        cfg.ExibirPagDetFichaCorte = ligada;
        auto p = Criar(cfg, Em(2024, 5, 10, 11));
        p->AtualizarDiaSetor("02");
        TPainelDia& d = p->Dia();
        EXPECT_EQ(d.DetalheFichaCorte().rowCount(), ligada ? 1 : 0);
        EXPECT_EQ(d.TextoTotalDia(), "Total Dia: 26"); // written before the cut sheets are read
        if (!ligada) {
            EXPECT_DOUBLE_EQ(d.TotalDia(), 26);
            continue;
        }
        EXPECT_EQ(Coluna(d.HorasFichaCorte(), "HORA"), QStringList{"De 10:00 as 10:59"});
        // One running total: the cut-sheet page continues from the day's 26 posted pairs.
        EXPECT_EQ(d.TextoTotalDiaFichaCorte(), "Total Dia: 33");
        EXPECT_DOUBLE_EQ(d.TotalDia(), 33);
        TPainelDetalhe& det = d.DetalheFichaCorte();
        EXPECT_EQ(det.Texto(0, "COD_BARRA"), TPainelDia::CodBarraFichaCorte(id));
        EXPECT_EQ(det.Texto(0, "HORA"), "10:20");
        EXPECT_EQ(det.Texto(0, "DESC_FACA"), "FACA 9");
        EXPECT_EQ(det.Valor(0, "MPRIMA").toInt(), 501);
        EXPECT_EQ(det.Texto(0, "DESC_MPRIMA"), "COURO");
        EXPECT_EQ(det.Texto(0, "DESC_COR"), "PRETO");
        EXPECT_EQ(det.Texto(0, "NOME_FUNC"), "JOANA");

        // A cut-sheet posting grows the cut-sheet page's rows and the shared total; the next
        // posting's total goes on from there.
        p->SomarHoraFichaCorte("10:45", 3);
        // The cut-sheet total becomes 33 + 3 = 36 and its 10 hour 7 + 3 = 10, while the sector
        // page and its text are untouched.
        p->AdicionarDetalheFichaCorte("10:45", "280000000099", 3, "007", "PR", "PRETO", 501, "COURO", "F9", "FACA 9");
        EXPECT_EQ(d.TextoTotalDiaFichaCorte(), "Total Dia: 36");
        EXPECT_EQ(d.TextoTotalDia(), "Total Dia: 26");
        EXPECT_EQ(Coluna(d.HorasFichaCorte(), "QTDE"), QStringList{"10"});
        EXPECT_EQ(Coluna(d.Horas(), "QTDE"), (QStringList{"22", "4"}));
        EXPECT_EQ(Coluna(det, "HORA"), (QStringList{"10:20", "10:45"}));
        // The sector posting goes on from the shared 36: 36 + 4 = 40, while the cut-sheet text
        // stays at 36.
        p->SomarHoraSetor("10:50", 4);
        EXPECT_EQ(d.TextoTotalDia(), "Total Dia: 40");
        EXPECT_EQ(d.TextoTotalDiaFichaCorte(), "Total Dia: 36");

        // The reload starts the day again: postings first, then the cut sheets on top.
        p->AtualizarDiaSetor("02");
        EXPECT_EQ(d.TextoTotalDiaFichaCorte(), "Total Dia: 33");
        EXPECT_EQ(d.TextoTotalDia(), "Total Dia: 26");
    }
    // The code is 28 followed by the id zero-padded to ten digits.
    EXPECT_EQ(TPainelDia::CodBarraFichaCorte(45), "280000000045");
}

} // namespace
