// Sector panel: period loads, previous production days, grouping sectors, cut sheets, in-memory
// postings against a reload, scan-only mode; and the sectors-updated panel.
#include "test_paineis_comum.h"

#include "sql/tsqlquery.h"

namespace {

// Fixture helpers. Setores registers a fixed sector layout, Val reads one panel cell by sector
// code and column name, and Visiveis lists the names of the visible columns.
class PainelSetores : public PaineisTest {
protected:
    // 01 and 05 stand alone; 02 and 03 group into 09 (after them), 06 and 07 into 00 (before them).
    void Setores()
    {
        f->Setor({.Cod = "00", .Nome = "PRE GRUPO", .Ordem = 0});
        f->Setor({.Cod = "01", .Nome = "CORTE", .Ordem = 1});
        f->Setor({.Cod = "02", .Nome = "COSTURA A", .Ordem = 2, .Agrup = "09"});
        f->Setor({.Cod = "03", .Nome = "COSTURA B", .Ordem = 3, .Agrup = "09"});
        f->Setor({.Cod = "06", .Nome = "PRE A", .Ordem = 6, .Agrup = "00"});
        f->Setor({.Cod = "07", .Nome = "PRE B", .Ordem = 7, .Agrup = "00"});
        f->Setor({.Cod = "09", .Nome = "COSTURA", .Ordem = 9});
        f->Setor({.Cod = "50", .Nome = "FORA", .Ordem = 50, .SeqProd = "N"});
    }
    // Finds the sector's row with LinhaSetor, then reads the named column from it. Tests can then
    // address cells by sector code instead of by row position.
    static QVariant Val(TPainelSetores& s, const QString& setor, const QString& coluna)
    {
        return s.Valor(s.LinhaSetor(setor), coluna);
    }
    // Walks the columns in model order and keeps the names of the visible ones. Comparing the
    // result to a list therefore also checks the column order.
    static QStringList Visiveis(const TModeloPainel& m)
    {
        QStringList v;
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.ColunaVisivel(c)) v << m.NomesColunas().at(c);
        return v;
    }
};

// It is 10 May 09:00 and three previous days are configured. The three most recent earlier days
// that have postings (9, 8 and 6 May; 7 May has none) fill ANT9, ANT8 and ANT7, counting down from
// the highest slot.
TEST_F(PainelSetores, DiasAnterioresVaoParaColunasSeguidasComALegendaDoDia)
{
    Setores();
    const QDateTime agora = Em(2024, 5, 10, 9);
    Postar("01", 10, Em(2024, 5, 9));
    Postar("01", 8, Em(2024, 5, 8, 23, 59, 59, 500)); // in its day up to the last instant
    Postar("01", 6, Em(2024, 5, 6));
    Postar("01", 5, Em(2024, 5, 5)); // a fourth previous day: not shown with 3
    // This posting is in the previous month, so it reaches only QTDE_MES_ANT.
    Postar("01", 100, Em(2024, 4, 30));
    // This posting is before `agora` on the same day, so it is today's figure.
    Postar("01", 3, Em(2024, 5, 10, 7));

    TConfigPaineis cfg;
    cfg.QtdeDiasAnterior = 3;
    auto p = Criar(cfg, agora);
    p->AtualizarPainelSetores();
    TPainelSetores& s = p->Setores();

    EXPECT_EQ(s.TituloDiaAnterior(9), "Dia 09/05/24");
    EXPECT_EQ(s.TituloDiaAnterior(8), "Dia 08/05/24");
    // The slot title shows the real date of the day it holds. 7 May is skipped because it has no
    // posting.
    EXPECT_EQ(s.TituloDiaAnterior(7), "Dia 06/05/24");
    EXPECT_EQ(Val(s, "01", "QTDE_DIA_ANT9").toDouble(), 10);
    EXPECT_EQ(Val(s, "01", "QTDE_DIA_ANT8").toDouble(), 8);
    EXPECT_EQ(Val(s, "01", "QTDE_DIA_ANT7").toDouble(), 6);
    // ANT6 would be a fourth slot. With QtdeDiasAnterior = 3 it stays null.
    EXPECT_TRUE(Val(s, "01", "QTDE_DIA_ANT6").isNull());
    EXPECT_EQ(Val(s, "01", "QTDE_DIA").toDouble(), 3);
    // The month total covers every posting this month, including 5 May, which has no column: 3 +
    // 10 + 8 + 6 + 5 = 32.
    EXPECT_EQ(Val(s, "01", "QTDE_MES").toDouble(), 3 + 10 + 8 + 6 + 5);
    EXPECT_EQ(Val(s, "01", "QTDE_MES_ANT").toDouble(), 100);
    // Only the three filled previous-day columns are visible, between FICHAS_DIA and QTDE_MES.
    EXPECT_EQ(Visiveis(s), (QStringList{"COD_SE", "NOME_SE", "QTDE_DIA", "FICHAS_DIA", "QTDE_DIA_ANT9", "QTDE_DIA_ANT8",
                                        "QTDE_DIA_ANT7", "QTDE_MES", "QTDE_MES_ANT"}));
    EXPECT_EQ(s.headerData(s.IndiceColuna("QTDE_DIA_ANT7"), Qt::Horizontal).toString(), "Dia 06/05/24");
    // The header for today's column is a fixed text rather than a date.
    EXPECT_EQ(s.headerData(s.IndiceColuna("QTDE_DIA"), Qt::Horizontal).toString(), "Hoje");
}

// On 1 March, 30 previous days are requested. Only the February days with postings (29, 28, 26)
// get columns, even though many slots are left unused.
TEST_F(PainelSetores, NoPrimeiroDiaDoMesMostraSoODiasDoMesAnteriorMaisRecente)
{
    Setores();
    Postar("01", 29, Em(2024, 2, 29));
    Postar("01", 28, Em(2024, 2, 28));
    Postar("01", 26, Em(2024, 2, 26));
    Postar("01", 31, Em(2024, 1, 31));
    Postar("01", 1, Em(2024, 3, 1, 7));

    TConfigPaineis cfg;
    cfg.QtdeDiasAnterior = 30;
    auto p = Criar(cfg, Em(2024, 3, 1, 10));
    p->AtualizarPainelSetores();
    TPainelSetores& s = p->Setores();

    EXPECT_EQ(Visiveis(s), (QStringList{"COD_SE", "NOME_SE", "QTDE_DIA", "FICHAS_DIA", "QTDE_DIA_ANT29",
                                        "QTDE_DIA_ANT28", "QTDE_DIA_ANT27", "QTDE_MES", "QTDE_MES_ANT"}));
    EXPECT_EQ(s.TituloDiaAnterior(27), "Dia 26/02/24");
    EXPECT_EQ(Val(s, "01", "QTDE_DIA_ANT27").toDouble(), 26);
    EXPECT_TRUE(Val(s, "01", "QTDE_DIA_ANT26").isNull()); // January never reaches the panel
    EXPECT_EQ(Val(s, "01", "QTDE_MES").toDouble(), 1);
    // The previous month total is 29 + 28 + 26 = 83. January's 31 is outside both the month and
    // the previous month.
    EXPECT_EQ(Val(s, "01", "QTDE_MES_ANT").toDouble(), 29 + 28 + 26);
}

// 02 and 03 roll up into group 09, and 06 and 07 roll up into group 00, each member with 30 or 20
// units and one sheet. Each case varies which grouping sector has a posting of its own.
TEST_F(PainelSetores, GrupoSomaOsMembrosESeuProprioValorSubstituiQuandoVemDepois)
{
    Setores();
    const QDateTime hoje = Em(2024, 5, 10, 7);
    Postar("02", 30, hoje);
    Postar("03", 20, hoje);
    Postar("06", 30, hoje);
    Postar("07", 20, hoje);
    Postar("50", 7, hoje); // not in the panel: skipped

    struct Caso {
        QString proprio; // grouping sector with a posting of its own
        double hoje09, hoje00;
        int fichas09, fichas00;
    } casos[] = {
        {{}, 50, 50, 2, 2},
        {"09", 4, 50, 1, 2},  // "09" comes after its members: its own figure replaces their sum
        {"00", 50, 54, 2, 3}, // "00" comes before its members: they add to its own
    };
    // Each case removes only the grouping sectors' own postings. The members' postings stay, so
    // each case sees exactly one own posting, or none.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.proprio.toStdString());
        banco->Exec("delete from PRODUCAO_SETOR where SETOR_PS in ('00', '09')");
        // Posts 4 units directly to the grouping sector named in the case.
        if (!c.proprio.isEmpty()) Postar(c.proprio, 4, hoje);
        auto p = Criar(TConfigPaineis{}, Em(2024, 5, 10, 9));
        p->AtualizarPainelSetores();
        TPainelSetores& s = p->Setores();
        // With no own posting, both groups show 30 + 20 = 50 and 2 sheets. For 09, which comes
        // after its members, its own 4 and 1 sheet replace that sum. For 00, which comes before
        // its members, they add to it: 4 + 30 + 20 = 54 and 3 sheets.
        EXPECT_EQ(Val(s, "09", "QTDE_DIA").toDouble(), c.hoje09);
        EXPECT_EQ(Val(s, "00", "QTDE_DIA").toDouble(), c.hoje00);
        EXPECT_EQ(Val(s, "09", "FICHAS_DIA").toInt(), c.fichas09);
        EXPECT_EQ(Val(s, "00", "FICHAS_DIA").toInt(), c.fichas00);
        EXPECT_EQ(Val(s, "02", "QTDE_DIA").toDouble(), 30);
        // Sector 50 is registered with SeqProd "N" and gets no row at all, so LinhaSetor returns
        // -1.
        EXPECT_EQ(s.LinhaSetor("50"), -1);
    }
}

// Two cut sheets are updated into sector 02 today: one of 7 units, and one of 100 units that was
// cancelled today. They count only when the cut-sheet detail page is enabled.
TEST_F(PainelSetores, FichasDeCorteContamComAsPostagensQuandoAPaginaEstaLigada)
{
    Setores();
    const QDateTime hoje = Em(2024, 5, 10, 7);
    Postar("02", 10, hoje);
    f->FichaCorteAtualizada(f->FichaCorte({.QtdeTot = 7}), "02", {}, hoje);
    f->FichaCorteAtualizada(f->FichaCorte({.QtdeTot = 100, .DataCancelamento = hoje}), "02", {}, hoje);

    for (bool ligada : {false, true}) {
        SCOPED_TRACE(ligada);
        TConfigPaineis cfg;
        cfg.ExibirPagDetFichaCorte = ligada;
        auto p = Criar(cfg, Em(2024, 5, 10, 9));
        p->AtualizarPainelSetores();
        TPainelSetores& s = p->Setores();
        // With the page on, 02 shows 10 + 7 = 17 and 2 sheets. The cancelled 100 never counts. The
        // extra 7 also reaches group 09 and the month total.
        EXPECT_EQ(Val(s, "02", "QTDE_DIA").toDouble(), ligada ? 17 : 10);
        EXPECT_EQ(Val(s, "02", "FICHAS_DIA").toInt(), ligada ? 2 : 1);
        EXPECT_EQ(Val(s, "09", "QTDE_DIA").toDouble(), ligada ? 17 : 10);
        EXPECT_EQ(Val(s, "02", "QTDE_MES").toDouble(), ligada ? 17 : 10);
    }
}

// After one load, each new posting is written to the database and also added in memory with
// SomarPostagemSetorAgrupado. A second panel loaded from scratch must then show the same text in
// every total column.
TEST_F(PainelSetores, PostagensEmMemoriaBatemComUmaRecarga)
{
    Setores();
    const QDateTime agora = Em(2024, 5, 10, 9);
    Postar("02", 30, Em(2024, 5, 10, 7));
    Postar("01", 12, Em(2024, 5, 3));
    TConfigPaineis cfg;
    cfg.CampoQtdeCasaDecimal = true;
    auto p = Criar(cfg, agora);
    p->AtualizarPainelSetores();

    struct Nova {
        QString setor;
        double qtde;
    } novas[] = {{"02", 5}, {"03", 2.5}, {"01", 7}, {"50", 9}, {"77", 3}};
    for (const Nova& n : novas) {
        Postar(n.setor, n.qtde, Em(2024, 5, 10, 8));
        p->SomarPostagemSetorAgrupado(n.setor, n.qtde);
    }

    auto recarga = Criar(cfg, agora);
    recarga->AtualizarPainelSetores();
    TPainelSetores& a = p->Setores();
    TPainelSetores& b = recarga->Setores();
    // Row counts must match first, so that the cell loop compares the same sectors row by row.
    ASSERT_EQ(a.rowCount(), b.rowCount());
    for (int i = 0; i < a.rowCount(); ++i)
        for (const char* col : {"QTDE_DIA", "FICHAS_DIA", "QTDE_MES", "QTDE_MES_ANT"}) {
            SCOPED_TRACE(a.Setor(i).COD_SE.toStdString() + " " + col);
            // The comparison uses formatted text, so decimal formatting must agree as well as the
            // values.
            EXPECT_EQ(a.Texto(i, col), b.Texto(i, col));
        }
    // 09 shows 30 + 5 + 2.5 = 37.5. Because CampoQtdeCasaDecimal is on, it is shown with a decimal
    // comma and three decimals.
    EXPECT_EQ(Val(a, "09", "QTDE_DIA").toDouble(), 30 + 5 + 2.5);
    EXPECT_EQ(a.Texto(a.LinhaSetor("09"), "QTDE_DIA"), "37,500");
}

// There are 41 sectors, but the pending panel has only 40 sector columns, SETOR1 to SETOR40,
// assigned in sector order.
TEST_F(PainelSetores, QuadragesimoPrimeiroSetorNaoGanhaColunaPendente)
{
    // Codes are zero-padded to two digits (1 becomes "01", 41 stays "41"), and names run S1 to
    // S41.
    for (int i = 1; i <= 41; ++i)
        f->Setor({.Cod = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), .Nome = QStringLiteral("S%1").arg(i), .Ordem = i});
    auto p = Criar(TConfigPaineis{}, Em(2024, 5, 10, 9));
    p->AtualizarPainelSetores();
    TPainelSetores& s = p->Setores();
    ASSERT_EQ(s.Quantidade(), 41);
    EXPECT_EQ(s.Setor(39).CAMPO_PEND, "SETOR40");
    // The 41st sector is left without a pending column, so its CAMPO_PEND is empty.
    EXPECT_EQ(s.Setor(40).CAMPO_PEND, "");
    TPainelPendentes& pend = p->Pendentes();
    // Two fixed columns plus the 40 sector columns are visible.
    EXPECT_EQ(Visiveis(pend).size(), 2 + 40);
    // Each sector column's header is the sector's name.
    EXPECT_EQ(pend.headerData(pend.IndiceColuna("SETOR40"), Qt::Horizontal).toString(), "S40");

    // A program posted in the 41st sector only leaves the 40 columns untouched.
    f->FichaComItem("000100", "0001", 10, "P1");
    Postar("41", 10, Em(2024, 5, 10, 8));
    p->AtualizarPendenteProg("000100");
    const TPendenteProg* linha = pend.LocalizarProg("000100");
    ASSERT_NE(linha, nullptr);
    // Every per-sector value still equals the program's 10 units. The posting in the sector
    // without a column changes none of them.
    for (double v : linha->SETOR) EXPECT_EQ(v, 10);
}

// In scan mode with ExibirAtuCodCxUnit also on, the sector list is loaded for look-ups only. There
// are no totals, no pending column names, no pending rows and no conveyor rows.
TEST_F(PainelSetores, ModoBipagemCarregaSoOsSetores)
{
    Setores();
    Postar("02", 30, Em(2024, 5, 10, 7));
    f->FichaComItem("000100", "0001", 10, "P1");
    TConfigPaineis cfg;
    cfg.ModoBipagem = true;
    cfg.ExibirAtuCodCxUnit = true;
    auto p = Criar(cfg, Em(2024, 5, 10, 9));
    p->AtualizarPainelSetores();
    p->CarregarPendentes();
    p->PrepararEsteira();
    p->AtualizarEsteira();
    TPainelSetores& s = p->Setores();
    EXPECT_EQ(s.LocalizarSetor("02")->NOME_SE, "COSTURA A"); // the sector look-ups still work
    // Today's quantity stays null even though 30 units were posted to 02 today.
    EXPECT_TRUE(Val(s, "02", "QTDE_DIA").isNull());
    EXPECT_EQ(s.LocalizarSetor("02")->CAMPO_PEND, "");
    EXPECT_EQ(p->Pendentes().rowCount(), 0);
    EXPECT_EQ(p->Esteira().rowCount(), 0);
}

// ---------------------------------------------------------------- sectors updated

TEST_F(PainelSetores, SetoresAtualizadosFiltramComoALeituraPede)
{
    Setores();
    f->Funcionario("007", "JOANA");
    // Under program 000100, sheet 0001 has three postings: 01 with sub-sheet 0000 and employee
    // 007; 02 with sub-sheet 0001 and sub-product 77; 02 with sub-sheet 0002. Sheet 0002 has one
    // more posting in 02.
    Postar("01", 10, Em(2024, 5, 10, 7, 5), "000100", "0001", "007", "0000");
    // comSub holds the id of the sub-sheet 0001 posting, used later to find its row.
    const int comSub = f->Postagem({.Prog = "000100", .Ficha = "0001", .SubFicha = "0001", .Setor = "02", .Qtde = 4,
                                    .DtSaida = Em(2024, 5, 10, 8), .IdSubProd = 77});
    Postar("02", 6, Em(2024, 5, 10, 8), "000100", "0001", {}, "0002");
    Postar("02", 9, Em(2024, 5, 10, 8), "000100", "0002");

    auto p = Criar(TConfigPaineis{}, Em(2024, 5, 10, 9));
    p->AtualizarPainelSetores();
    TPainelSetoresAtualizados& a = p->SetoresAtualizados();

    // Worked cases for sheet 0001. With no filter, all 3 rows show even with sub "0001", because
    // ehSub is false. A sub-sheet reading of 0001 gives 1 row. Sector 02 gives 2 rows. Sub-product
    // 77 gives 1 row. Sector 02 with sub-sheet 0002 gives 1 row.
    struct Caso {
        QString setor;
        int subProd;
        QString sub;
        bool ehSub;
        int linhas;
    } casos[] = {
        {{}, 0, "0001", false, 3}, // the sub-sheet filters only a sub-sheet reading
        {{}, 0, "0001", true, 1},
        {"02", 0, "0000", false, 2},
        {{}, 77, "0000", false, 1},
        {"02", 0, "0002", true, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.setor).arg(c.subProd).arg(c.sub).arg(c.ehSub).toStdString());
        p->MostrarSetoresAtualizados("000100", "0001", c.setor, c.subProd, c.sub, c.ehSub);
        EXPECT_EQ(a.rowCount(), c.linhas);
    }

    // Reloads the sheet without filters to check the formatted columns of the 01 row.
    p->MostrarSetoresAtualizados("000100", "0001", {}, 0, {}, false);
    const int l01 = a.LocalizarSetor("01");
    ASSERT_GE(l01, 0);
    EXPECT_EQ(a.Texto(l01, "NOME_SETOR"), "CORTE");
    EXPECT_EQ(a.Texto(l01, "NOME_FUNC"), "JOANA");
    // The exit timestamp is split into a dd/MM/yyyy date column and an HH:mm time column.
    EXPECT_EQ(a.Texto(l01, "DTSAIDA_PS"), "10/05/2024");
    EXPECT_EQ(a.Texto(l01, "HORASAIDA_PS"), "07:05");
    EXPECT_EQ(a.Texto(l01, "QTDE_PS"), "10");
    // SETOR_AGRUP comes from the sector join: empty for standalone 01, and 09 for member 02.
    EXPECT_TRUE(a.Campo(l01, "SETOR_AGRUP").toString().isEmpty());
    EXPECT_EQ(a.Campo(a.LocalizarSetor("02"), "SETOR_AGRUP").toString(), "09");

    // A written exit completes the loaded row of the same key; a new key is appended.
    a.RegistrarLinha({{"ID_PS", comSub}, {"QTDE_PS", 4}, {"HORASAIDA_PS", "09:30"}});
    // Id 99999 was not loaded, so this row is appended, giving 3 + 1 = 4 rows. Its sector name is
    // filled in from the sector list.
    a.RegistrarLinha({{"ID_PS", 99999}, {"SETOR_PS", "03"}, {"QTDE_PS", 2}});
    EXPECT_EQ(a.rowCount(), 4);
    int linhaSub = -1;
    for (int i = 0; i < a.rowCount(); ++i)
        if (a.Campo(i, "ID_PS").toInt() == comSub) linhaSub = i;
    ASSERT_GE(linhaSub, 0);
    EXPECT_EQ(a.Texto(linhaSub, "HORASAIDA_PS"), "09:30");
    EXPECT_EQ(a.Campo(linhaSub, "SUBFICHA_PS").toString(), "0001"); // untouched column kept
    EXPECT_EQ(a.Texto(a.LocalizarSetor("03"), "NOME_SETOR"), "COSTURA B");
}

// When a query is passed in, its already-read rows are reused only if it is the panel's own
// statement, with the same parameters, still open and with no sub-sheet filter. In every other
// case shown, the panel reloads from the database.
TEST_F(PainelSetores, SetoresAtualizadosTomamAsLinhasLidasSoDaMesmaConsulta)
{
    Setores();
    Postar("01", 10, Em(2024, 5, 10, 7, 5), "000100", "0001");
    auto p = Criar(TConfigPaineis{}, Em(2024, 5, 10, 9));
    p->AtualizarPainelSetores();
    TPainelSetoresAtualizados& a = p->SetoresAtualizados();
    p->MostrarSetoresAtualizados("000100", "0001", {}, 0, "0000", false);
    QList<QVariantMap> recarga;
    // Snapshot of a plain load, compared column by column with the reused rows.
    for (int i = 0; i < a.Quantidade(); ++i) recarga << a.Linha(i);
    ASSERT_EQ(recarga.size(), 1);

    // The rows a reading read with the panel's own statement; a posting is written after that.
    TSQLQuery lida(sis().Conexao.get());
    // Same statement text and parameters as the panel's own reading, so the first case can take
    // its rows.
    lida.SetSQL(QStringList{"select PS.*, SE.SETOR_AGRUP_SE as SETOR_AGRUP", "from PRODUCAO_SETOR PS",
                            "left join SETOR SE on SE.COD_SE = PS.SETOR_PS", "where PROG_PS=:PROG",
                            "and FICHA_PS=:FICHA"});
    lida.SetParam("PROG", QStringLiteral("000100"));
    lida.SetParam("FICHA", QStringLiteral("0001"));
    lida.Open();
    // This posting is written after `lida` was opened. Reused rows still show 1 row, while a
    // reload shows 2.
    Postar("02", 6, Em(2024, 5, 10, 8), "000100", "0001");

    struct Caso {
        const char* nome;
        QString ficha;
        bool ehSub;
        bool aberta;
        int linhas;
    } casos[] = {
        {"mesma consulta e valores: as linhas lidas", "0001", false, true, 1},
        {"outra ficha: recarrega", "0002", false, true, 0},
        {"filtro de subficha: recarrega", "0001", true, true, 2},
        {"consulta fechada: recarrega", "0001", false, false, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Closing the query is the last case, so it affects no earlier case.
        if (!c.aberta) lida.Close();
        p->MostrarSetoresAtualizados("000100", c.ficha, {}, 0, "0000", c.ehSub, &lida);
        EXPECT_EQ(a.Quantidade(), c.linhas);
        if (c.linhas == 1) EXPECT_EQ(a.Linha(0), recarga.first()); // column for column
    }
}

// The entry date and time columns are hidden only for one company code with entry posting off. The
// other company, or the setting turned on, shows them, and the exit date is visible in every case.
TEST_F(PainelSetores, ColunasDeEntradaSoComEntradaESaida)
{
    struct Caso {
        QString empresa;
        bool entrada;
        bool visivel;
    } casos[] = {{"ARVELA", false, false}, {"POLENTO", false, true}, {"ARVELA", true, true}};
    for (const Caso& c : casos) {
        TConfigPaineis cfg;
        cfg.CodEmpresa = c.empresa;
        cfg.BaixaSetorEntrada = c.entrada;
        auto p = Criar(cfg, Em(2024, 5, 10, 9));
        TPainelSetoresAtualizados& a = p->SetoresAtualizados();
        EXPECT_EQ(a.ColunaVisivel(a.IndiceColuna("DTENTRADA_PS")), c.visivel);
        EXPECT_EQ(a.ColunaVisivel(a.IndiceColuna("HORAENTRADA_PS")), c.visivel);
        EXPECT_TRUE(a.ColunaVisivel(a.IndiceColuna("DTSAIDA_PS")));
    }
}

// In these cases Normalizar raises QtdeDiasAnterior from 0 to 1, caps it from 45 to 30, and keeps
// 30 and 7. It replaces a QtdeDiasProgPend of 0 with 5 and keeps 3, 1 and 12.
TEST(ConfigPaineis, DiasSaoNormalizados)
{
    struct Caso {
        int ant, antEsperado, pend, pendEsperado;
    } casos[] = {{0, 1, 0, 5}, {45, 30, 3, 3}, {30, 30, 1, 1}, {7, 7, 12, 12}};
    for (const Caso& c : casos) {
        TConfigPaineis cfg;
        cfg.QtdeDiasAnterior = c.ant;
        cfg.QtdeDiasProgPend = c.pend;
        cfg.Normalizar();
        EXPECT_EQ(cfg.QtdeDiasAnterior, c.antEsperado);
        EXPECT_EQ(cfg.QtdeDiasProgPend, c.pendEsperado);
    }
}

} // namespace
