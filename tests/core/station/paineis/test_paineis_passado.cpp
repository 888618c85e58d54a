// The panels keep the totals of the days before their load and, at "Atualizar Informações", read
// only from the load's day on: another station's postings of the day show as they would after a
// fresh load, and a change to a past day (told by the database) brings a full reload.
#include "test_paineis_comum.h"

#include "sql/tconexao.h"
#include "sql/tsqlquery.h"

namespace {

class PassadoPaineis : public PaineisTest {
protected:
    void SetUp() override
    {
        PaineisTest::SetUp();
        agora = banco->Valor(QStringLiteral("select current_timestamp from RDB$DATABASE")).toDateTime();
        outra = std::make_unique<TConexao>(QStringLiteral("outra_estacao"));
        outra->DriverName = QStringLiteral("DevartFirebird");
        outra->Params = sis().Conexao->Params;
    }
    void TearDown() override
    {
        outra.reset();
        PaineisTest::TearDown();
    }

    // Sectors 01, 02 and 03 (02 and 03 grouped into 09); programs 000201 … 000203 posted today,
    // yesterday, three days and forty days ago in fractions of a pair; program 000299 posted only
    // sixty days ago, outside the pending window.
    void Fabrica()
    {
        f->Setor({.Cod = "01", .Nome = "CORTE", .Ordem = 1});
        f->Setor({.Cod = "02", .Nome = "COSTURA A", .Ordem = 2, .Agrup = "09"});
        f->Setor({.Cod = "03", .Nome = "COSTURA B", .Ordem = 3, .Agrup = "09"});
        f->Setor({.Cod = "09", .Nome = "COSTURA", .Ordem = 9});
        int pedido = 1;
        for (const char* prog : {"000201", "000202", "000203", "000299"})
            f->FichaComItem(prog, "0001", 30, "P1", QStringLiteral("%1").arg(pedido++, 8, 10, QLatin1Char('0')));
        const QDate hoje = agora.date();
        for (const char* prog : {"000201", "000202", "000203"})
            for (int dias : {0, 1, 3, 40}) {
                Postar("01", 1.1, QDateTime(hoje.addDays(-dias), QTime(0, 10)), prog);
                Postar("02", 0.7, QDateTime(hoje.addDays(-dias), QTime(0, 20)), prog);
                Postar("03", 0.2, QDateTime(hoje.addDays(-dias), QTime(0, 30)), prog);
            }
        Postar("01", 4.3, QDateTime(hoje.addDays(-60), QTime(0, 10)), "000299");
    }

    std::unique_ptr<TPaineis> Painel(const QDateTime& relogio)
    {
        TConfigPaineis cfg;
        cfg.QtdeDiasAnterior = 30;
        cfg.QtdeDiasProgPend = 10;
        auto p = Criar(cfg, relogio);
        p->Ambiente().NomeFuncionario = [](const QString&) { return QString(); };
        return p;
    }

    // Another station's statement, committed at once.
    void NaOutra(const QString& sql)
    {
        TSQLQuery q(outra.get(), QStringLiteral("outra"));
        q.SetSQL(sql);
        q.ExecSQL();
    }

    qint64 Alteracoes() { return banco->Valor(QStringLiteral("select count(*) from ALTERACAO_PASSADO")).toLongLong(); }

    // The closed days' totals the panels take from the database are the postings' sums.
    void TotaisGuardadosConferem()
    {
        const QString porDia = QStringLiteral(
            "select cast(DTSAIDA_PS as date), SETOR_PS, sum(QTDE_PS), count(QTDE_PS) from PRODUCAO_SETOR "
            "where DTSAIDA_PS >= current_date - 70 and DTSAIDA_PS < current_date group by 1, 2 order by 1, 2");
        TTransacao t(*sis().Conexao);
        const auto guardados = banco->Linhas(QStringLiteral(
            "select DIA, SETOR_PS, QT_PROD, QT_FICHAS from TOTAIS_DIAS_SETOR(current_date - 70, current_date) "
            "order by 1, 2"));
        t.Commit();
        const auto somados = banco->Linhas(porDia);
        EXPECT_FALSE(somados.isEmpty());
        ASSERT_EQ(guardados.size(), somados.size());
        for (int i = 0; i < somados.size(); ++i)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(guardados[i][c].toString(), somados[i][c].toString()) << "row " << i << " column " << c;
    }

    // Every cell of the sector panel, and every pending row of the fresh load, are the same.
    static void Comparar(TPaineis& mantido, TPaineis& novo)
    {
        TPainelSetores& a = mantido.Setores();
        TPainelSetores& b = novo.Setores();
        ASSERT_EQ(a.Quantidade(), b.Quantidade());
        for (int c = 0; c < TPainelSetores::QtdeColunas; ++c) {
            EXPECT_EQ(a.Titulo(c), b.Titulo(c)) << "column " << c;
            for (int l = 0; l < a.Quantidade(); ++l)
                EXPECT_EQ(a.Valor(l, c), b.Valor(l, c)) << a.Setor(l).COD_SE.toStdString() << " column "
                                                        << b.NomesColunas().value(c).toStdString();
        }
        TPainelPendentes& pa = mantido.Pendentes();
        TPainelPendentes& pb = novo.Pendentes();
        for (int l = 0; l < pb.Quantidade(); ++l) {
            const TPendenteProg& n = pb.Linha(l);
            const TPendenteProg* m = pa.LocalizarProg(n.PROG);
            ASSERT_TRUE(m) << n.PROG.toStdString();
            EXPECT_EQ(m->QTPARES, n.QTPARES) << n.PROG.toStdString();
            for (int s = 0; s < TPainelPendentes::MaxSetores; ++s)
                EXPECT_EQ(m->SETOR[s], n.SETOR[s]) << n.PROG.toStdString() << " SETOR" << s + 1;
        }
    }

    QDateTime agora;
    std::unique_ptr<TConexao> outra;
};

const char* const kInserir =
    "insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, QTDE_PS, DTSAIDA_PS, DTENTRADA_PS) "
    "values (0, '%1', '0001', '0000', '%2', %3, %4, %5)";

QString Inserir(const char* prog, const char* setor, const char* qtde, const char* saida, const char* entrada = "null")
{
    return QString::fromLatin1(kInserir).arg(QLatin1String(prog), QLatin1String(setor), QLatin1String(qtde),
                                             QLatin1String(saida), QLatin1String(entrada));
}

TEST_F(PassadoPaineis, RecargaIgualAUmaCargaNovaComPostagensDeOutraEstacao)
{
    Fabrica();
    auto mantido = Painel(agora);
    mantido->AtualizarInformacoes("02");
    ASSERT_EQ(mantido->Pendentes().Quantidade(), 3);

    struct Passo {
        const char* nome;
        QString sql;
        bool passado; // the database records a change of a past day
    } passos[] = {
        {"today's posting", Inserir("000201", "02", "0.1", "current_date + time '00:40'"), false},
        {"another program today, grouped sector", Inserir("000202", "03", "0.2", "current_date + time '00:41'"), false},
        {"program back in the list brings its past", Inserir("000299", "02", "2.5", "current_date + time '00:42'"), false},
        {"today's posting corrected",
         "update PRODUCAO_SETOR set QTDE_PS = 0.9 where PROG_PS = '000203' and SETOR_PS = '02' "
         "and DTSAIDA_PS >= current_date",
         false},
        {"today's posting deleted",
         "delete from PRODUCAO_SETOR where PROG_PS = '000202' and SETOR_PS = '01' and DTSAIDA_PS >= current_date", false},
        {"entry without exit", Inserir("000201", "03", "0.3", "null", "current_timestamp"), false},
        {"sector regrouped", "update SETOR set SETOR_AGRUP_SE = '09' where COD_SE = '01'", false},
        {"posted yesterday by the manual moment", Inserir("000203", "01", "1.3", "current_date - 1 + time '15:00'"),
         true},
        {"past posting corrected",
         "update PRODUCAO_SETOR set QTDE_PS = 5.5 where PROG_PS = '000201' and SETOR_PS = '03' "
         "and DTSAIDA_PS >= current_date - 3 and DTSAIDA_PS < current_date - 2",
         true},
        {"past posting deleted",
         "delete from PRODUCAO_SETOR where PROG_PS = '000202' and SETOR_PS = '02' "
         "and DTSAIDA_PS >= current_date - 1 and DTSAIDA_PS < current_date",
         true},
        {"today's posting moved to yesterday",
         "update PRODUCAO_SETOR set DTSAIDA_PS = DTSAIDA_PS - 1 where PROG_PS = '000201' and SETOR_PS = '01' "
         "and DTSAIDA_PS >= current_date",
         true},
        {"today's posting after the reload", Inserir("000203", "03", "0.4", "current_date + time '00:43'"), false},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        const qint64 antes = Alteracoes();
        NaOutra(p.sql);
        EXPECT_EQ(Alteracoes() - antes, p.passado ? 1 : 0);
        mantido->AtualizarInformacoes("02");
        auto novo = Painel(agora);
        novo->AtualizarInformacoes("02");
        Comparar(*mantido, *novo);
        TotaisGuardadosConferem();
    }
    EXPECT_TRUE(mantido->Pendentes().LocalizarProg("000299"));
}

// What the kept totals are: a past change the database does not record (its trigger off) stays
// unseen by "Atualizar Informações" until a change it records, or a new day, brings a full reload.
TEST_F(PassadoPaineis, DiasAnterioresSoSaoSomadosDeNovoQuandoOPassadoMuda)
{
    Fabrica();
    auto mantido = Painel(agora);
    mantido->AtualizarInformacoes("02");
    const int linha = mantido->Setores().LinhaSetor("01");
    const double mes = mantido->Setores().Setor(linha).QTDE_MES_ANT.value_or(0) +
                       mantido->Setores().Setor(linha).QTDE_MES.value_or(0);
    const double pendente = mantido->Pendentes().LocalizarProg("000201")->SETOR[0];

    NaOutra(QStringLiteral("alter trigger PRODUCAO_SETOR_PASSADO inactive"));
    NaOutra(Inserir("000201", "01", "10", "current_date - 1 + time '15:00'"));
    NaOutra(QStringLiteral("alter trigger PRODUCAO_SETOR_PASSADO active"));
    NaOutra(Inserir("000201", "01", "1", "current_date + time '00:50'"));
    mantido->AtualizarInformacoes("02");
    const TSetorPainel& s = mantido->Setores().Setor(linha);
    EXPECT_DOUBLE_EQ(s.QTDE_MES_ANT.value_or(0) + s.QTDE_MES.value_or(0), mes + 1);
    EXPECT_DOUBLE_EQ(mantido->Pendentes().LocalizarProg("000201")->SETOR[0], pendente - 1);

    // A recorded change of that day: the day and the pending programs summed again.
    NaOutra(Inserir("000202", "02", "0.5", "current_date - 1 + time '16:00'"));
    mantido->AtualizarInformacoes("02");
    EXPECT_DOUBLE_EQ(mantido->Setores().Setor(linha).QTDE_MES_ANT.value_or(0) +
                         mantido->Setores().Setor(linha).QTDE_MES.value_or(0),
                     mes + 11);
    EXPECT_DOUBLE_EQ(mantido->Pendentes().LocalizarProg("000201")->SETOR[0], std::max(0.0, pendente - 11));
}

TEST_F(PassadoPaineis, DiaQueViraRecarregaTudo)
{
    Fabrica();
    auto mantido = Painel(agora);
    mantido->AtualizarInformacoes("02");
    // The station's day turns (its clock and the server's as the panels see them).
    const QDateTime amanha(agora.date().addDays(1), QTime(0, 5));
    mantido->Ambiente().AgoraServidor = [amanha] { return amanha; };
    mantido->Ambiente().HojeEstacao = [amanha] { return amanha.date(); };
    NaOutra(Inserir("000202", "01", "0.6", "current_date + time '00:45'"));
    mantido->AtualizarInformacoes("02");
    auto novo = Painel(amanha);
    novo->AtualizarInformacoes("02");
    Comparar(*mantido, *novo);
    const int linha = mantido->Setores().LinhaSetor("01");
    EXPECT_FALSE(mantido->Setores().Setor(linha).QTDE_DIA.value_or(0) > 0) << "yesterday's postings are not today's";
}

// Which writes the database records as a change of the past: one row per transaction and posting day
// for the postings dated before the transaction's day that it wrote, changed (in a column the panels
// total) or deleted.
TEST_F(PassadoPaineis, GatilhoMarcaSoMudancasDeDiasAnteriores)
{
    f->Setor({.Cod = "01", .Nome = "CORTE", .Ordem = 1});
    Postar("01", 1, QDateTime(agora.date(), QTime(0, 1)), "000301");
    Postar("01", 1, QDateTime(agora.date().addDays(-2), QTime(9, 0)), "000302");
    f->Postagem({.Prog = "000303", .Ficha = "0001", .Setor = "01", .Qtde = 1, .DtEntrada = agora});
    struct Caso {
        const char* nome;
        QString sql;
        int marcas;
    } casos[] = {
        {"insert of today", Inserir("000301", "01", "1", "current_timestamp"), 0},
        {"undated insert", Inserir("000301", "01", "1", "null", "current_timestamp"), 0},
        {"insert of yesterday", Inserir("000301", "01", "1", "current_date - 1 + time '10:00'"), 1},
        {"past row, column not totalled", "update PRODUCAO_SETOR set FUNCIONAR_PS = '007' where PROG_PS = '000302'", 0},
        {"past row, quantity", "update PRODUCAO_SETOR set QTDE_PS = 2 where PROG_PS = '000302'", 1},
        {"past row, program", "update PRODUCAO_SETOR set PROG_PS = '000304' where PROG_PS = '000302'", 1},
        {"undated row exits today",
         "update PRODUCAO_SETOR set DTSAIDA_PS = current_timestamp where PROG_PS = '000303'", 0},
        {"today's row moved back", "update PRODUCAO_SETOR set DTSAIDA_PS = current_date - 3 where PROG_PS = '000303'",
         1},
        {"delete of today's rows",
         "delete from PRODUCAO_SETOR where PROG_PS = '000301' and (DTSAIDA_PS >= current_date or DTSAIDA_PS is null)",
         0},
        {"delete of a past row", "delete from PRODUCAO_SETOR where PROG_PS = '000304'", 1},
        {"two past rows of one day in one transaction",
         QStringLiteral("execute block as begin %1; %2; end")
             .arg(Inserir("000305", "01", "1", "current_date - 5"), Inserir("000305", "02", "1", "current_date - 5")),
         1},
        {"past rows of two days in one transaction",
         QStringLiteral("execute block as begin %1; %2; end")
             .arg(Inserir("000305", "01", "1", "current_date - 5"), Inserir("000305", "01", "1", "current_date - 6")),
         2},
        {"past row moved to another past day",
         "update PRODUCAO_SETOR set DTSAIDA_PS = DTSAIDA_PS - 4 where PROG_PS = '000305' and SETOR_PS = '02'", 2},
        // The first write's row goes with the undone savepoint; the second write records again.
        {"past row of an undone savepoint, then another",
         QStringLiteral("execute block as declare x integer; begin begin %1; x = 1 / 0; when any do begin end end %2; end")
             .arg(Inserir("000306", "01", "1", "current_date - 5"), Inserir("000307", "01", "1", "current_date - 6")),
         1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 antes = Alteracoes();
        NaOutra(c.sql);
        EXPECT_EQ(Alteracoes() - antes, c.marcas);
    }
    EXPECT_EQ(banco->Contar("PRODUCAO_SETOR", "PROG_PS = '000306'"), 0);
    EXPECT_EQ(banco->Contar("PRODUCAO_SETOR", "PROG_PS = '000307'"), 1);
}

// Two stations storing the same closed days at once: the one that would wait for the other's rows
// sums the days itself and shows the same totals.
TEST_F(PassadoPaineis, DiasGuardadosPorOutraEstacaoAoMesmoTempo)
{
    Fabrica();
    sis().Conexao->EsperaTravaSegundos = 1;
    outra->IniciarTransacao();
    {
        TSQLQuery q(outra.get(), QStringLiteral("guardar"));
        q.SetSQL(QStringLiteral("select count(*) as N from TOTAIS_DIAS_SETOR(current_date - 70, current_date)"));
        q.Open();
        EXPECT_GT(q.AsInteger(QStringLiteral("N")), 0);
    }
    auto estacao = Painel(agora);
    estacao->AtualizarInformacoes("02");
    outra->Rollback();
    EXPECT_EQ(banco->Contar(QStringLiteral("TOTAL_DIA")), 0);
    auto novo = Painel(agora);
    novo->AtualizarInformacoes("02");
    Comparar(*estacao, *novo);
    EXPECT_GT(banco->Contar(QStringLiteral("TOTAL_DIA")), 0);
}

// The pending programs' past is kept by the database for the day: the first load sums it, the next
// stations' loads read it, and it is summed again when the past changes (as recorded) or a station
// asks for a longer window than the kept one.
TEST_F(PassadoPaineis, PassadoDosPendentesGuardadoServeAsCargasSeguintes)
{
    Fabrica();
    const auto pendente = [&](TPaineis& p, const char* prog) {
        const TPendenteProg* l = p.Pendentes().LocalizarProg(QString::fromLatin1(prog));
        return l ? l->SETOR[0] : -1.0;
    };
    auto primeira = Painel(agora);
    primeira->AtualizarInformacoes("02");
    // The kept set is what the postings sum: every program posted on the window's closed days, its
    // postings before today per sector and its last exit.
    const QString somados = QStringLiteral(
        "select PROG_PS, SETOR_PS, sum(QTDE_PS), max(DTSAIDA_PS) from PRODUCAO_SETOR where DTSAIDA_PS < current_date "
        "and PROG_PS in (select PROG_PS from PRODUCAO_SETOR where DTSAIDA_PS >= current_date - 10 and DTSAIDA_PS < "
        "current_date) group by 1, 2 order by 1, 2");
    const QString guardados = QStringLiteral(
        "select PROG_TPP, SETOR_TPP, QTDE_TPP, ULTIMO_TPP from TOTAL_PENDENTE_PROG where DIA_TPP = current_date "
        "order by 1, 2");
    const auto texto = [&](const QString& sql) {
        QStringList l;
        for (const QVariantList& r : banco->Linhas(sql)) {
            QStringList c;
            for (const QVariant& v : r) c << v.toString();
            l << c.join(QLatin1Char(' '));
        }
        return l.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_EQ(texto(guardados), texto(somados));
    EXPECT_EQ(banco->Contar(QStringLiteral("TOTAL_PENDENTE_PROG")), 9); // 3 programs x 3 sectors
    const double antes = pendente(*primeira, "000201");
    ASSERT_GT(antes, 0);

    // A change of the past the database does not record: the next station reads the kept set.
    NaOutra(QStringLiteral("alter trigger PRODUCAO_SETOR_PASSADO inactive"));
    NaOutra(Inserir("000201", "01", "2", "current_date - 2 + time '15:00'"));
    NaOutra(QStringLiteral("alter trigger PRODUCAO_SETOR_PASSADO active"));
    auto segunda = Painel(agora);
    segunda->AtualizarInformacoes("02");
    EXPECT_DOUBLE_EQ(pendente(*segunda, "000201"), antes);

    // A recorded change: the set is summed again, with both postings.
    NaOutra(Inserir("000201", "01", "1", "current_date - 2 + time '16:00'"));
    auto terceira = Painel(agora);
    terceira->AtualizarInformacoes("02");
    EXPECT_DOUBLE_EQ(pendente(*terceira, "000201"), std::max(0.0, antes - 3));
    EXPECT_EQ(texto(guardados), texto(somados));

    // A longer window than the kept one brings the program posted sixty days ago and keeps the
    // longer set; a shorter window reads that set and lists only its own programs.
    TConfigPaineis longa;
    longa.QtdeDiasProgPend = 70;
    auto ampla = Criar(longa, agora);
    ampla->AtualizarInformacoes("02");
    ASSERT_TRUE(ampla->Pendentes().LocalizarProg("000299"));
    EXPECT_DOUBLE_EQ(ampla->Pendentes().LocalizarProg("000299")->SETOR[0], std::max(0.0, 30 - 4.3));
    EXPECT_EQ(banco->Valor(QStringLiteral("select DESDE_TPE from TOTAL_PENDENTE")).toDate(), agora.date().addDays(-70));
    TConfigPaineis curta;
    curta.QtdeDiasProgPend = 2;
    auto estreita = Criar(curta, agora);
    estreita->AtualizarInformacoes("02");
    EXPECT_EQ(banco->Valor(QStringLiteral("select DESDE_TPE from TOTAL_PENDENTE")).toDate(), agora.date().addDays(-70));
    EXPECT_EQ(estreita->Pendentes().Quantidade(), 3); // posted yesterday or today
    EXPECT_FALSE(estreita->Pendentes().LocalizarProg("000299"));
    for (const char* prog : {"000201", "000202", "000203"})
        EXPECT_DOUBLE_EQ(pendente(*estreita, prog), pendente(*terceira, prog)) << prog;
}

// Two stations storing the day's pending set at once: the one that would wait for the other's rows
// sums the past itself and shows the same figures.
TEST_F(PassadoPaineis, PassadoDosPendentesGuardadoPorOutraEstacaoAoMesmoTempo)
{
    Fabrica();
    sis().Conexao->EsperaTravaSegundos = 1;
    outra->IniciarTransacao();
    {
        TSQLQuery q(outra.get(), QStringLiteral("guardar"));
        q.SetSQL(QStringLiteral("select count(*) as N from TOTAIS_PENDENTES(current_date, current_date - 10)"));
        q.Open();
        EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 9);
    }
    auto estacao = Painel(agora);
    estacao->AtualizarInformacoes("02");
    outra->Rollback();
    EXPECT_EQ(banco->Contar(QStringLiteral("TOTAL_PENDENTE")), 0);
    auto novo = Painel(agora);
    novo->AtualizarInformacoes("02");
    EXPECT_EQ(banco->Contar(QStringLiteral("TOTAL_PENDENTE")), 1);
    ASSERT_EQ(estacao->Pendentes().Quantidade(), 3);
    Comparar(*estacao, *novo);
}

// The pending panel keeps the pairs of the programs it read until the database records a change of
// order items, their sizes' quantities or the products' sector lists; a reordered sector moves the
// columns and brings the lists again. Shown rows keep their total pairs, as always: the sectors'
// figures are compared.
TEST_F(PassadoPaineis, ParesDosPendentesLidosDeNovoSoQuandoOsItensMudam)
{
    Fabrica();
    f->ProdutoSetor("P1", "01");
    f->ProdutoSetor("P1", "02");
    const auto painel = [&] {
        auto p = Painel(agora);
        p->Ambiente().UtilizarParesPendSetorProd = [] { return QStringLiteral("S"); };
        p->AtualizarInformacoes("02");
        return p;
    };
    const auto setores = [](TPaineis& a, TPaineis& b) {
        ASSERT_EQ(a.Pendentes().Quantidade(), b.Pendentes().Quantidade());
        for (int l = 0; l < b.Pendentes().Quantidade(); ++l) {
            const TPendenteProg& n = b.Pendentes().Linha(l);
            const TPendenteProg* m = a.Pendentes().LocalizarProg(n.PROG);
            ASSERT_TRUE(m) << n.PROG.toStdString();
            for (int s = 0; s < TPainelPendentes::MaxSetores; ++s)
                EXPECT_EQ(m->SETOR[s], n.SETOR[s]) << n.PROG.toStdString() << " SETOR" << s + 1;
        }
    };
    const auto marcas = [&] { return banco->Valor(QStringLiteral("select count(*) from ALTERACAO_ITENS")).toLongLong(); };
    auto mantido = painel();
    ASSERT_EQ(mantido->Pendentes().Quantidade(), 3);

    // Not recorded (its trigger off): the kept pairs stay, while a fresh load sees the change.
    NaOutra(QStringLiteral("alter trigger ITENSPVGRADE_ALTERACAO_ITENS inactive"));
    NaOutra(QStringLiteral("update ITENSPVGRADE set QTPED_IT = 50 where PEDIDO_IT = '00000001'"));
    NaOutra(QStringLiteral("alter trigger ITENSPVGRADE_ALTERACAO_ITENS active"));
    const double antes = mantido->Pendentes().LocalizarProg("000201")->SETOR[0];
    mantido->AtualizarInformacoes("02");
    EXPECT_DOUBLE_EQ(mantido->Pendentes().LocalizarProg("000201")->SETOR[0], antes);
    EXPECT_DOUBLE_EQ(painel()->Pendentes().LocalizarProg("000201")->SETOR[0], antes + 20);

    struct Passo {
        const char* nome;
        const char* sql;
        int marcas;
    } passos[] = {
        {"size quantity", "update ITENSPVGRADE set QTPED_IT = 45 where PEDIDO_IT = '00000001'", 1},
        {"item's situation", "update ITENSPV set SIT_IT = 'F' where PEDIDO_IT = '00000002'", 0},
        {"size's stock code", "update ITENSPVGRADE set CODESTOQUE_IT = 7 where PEDIDO_IT = '00000002'", 0},
        {"new item with its size in one transaction",
         "execute block as begin insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROG_IT, FICHA_IT, PROD_IT) values "
         "('00000002', '002', '000202', '0002', 'P2'); insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, "
         "QTPED_IT) values ('00000002', '002', '39', 12); end",
         1},
        {"item's product", "update ITENSPV set PROD_IT = 'P2' where PEDIDO_IT = '00000003'", 1},
        {"product's sector list", "insert into PRODUTO_SETOR (CODIGO_PRODUTO_PS, CODIGO_SETOR_PS) values ('P2', '03')", 1},
        {"size deleted", "delete from ITENSPVGRADE where PEDIDO_IT = '00000002' and ITEM_IT = '002'", 1},
        {"sector reordered", "update SETOR set ORDEM_SE = 5 where COD_SE = '01'", 0},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        const qint64 antesMarcas = marcas();
        NaOutra(QString::fromLatin1(p.sql));
        EXPECT_EQ(marcas() - antesMarcas, p.marcas);
        mantido->AtualizarInformacoes("02");
        auto novo = painel();
        setores(*mantido, *novo);
    }
}

// Panels given the data module's groupings (as the station gives them) follow a regrouping made at
// another station as panels that read their own.
TEST_F(PassadoPaineis, AgrupamentosDoModuloDeDadosSeguemUmReagrupamento)
{
    Fabrica();
    TdmQuilar dm(sis().Conexao.get(), TConfigQuilar{});
    auto comDm = Painel(agora);
    comDm->Ambiente().Agrupamentos = [&dm] {
        dm.AtualizarCadastros();
        return dm.Agrupamentos();
    };
    comDm->AtualizarInformacoes("02");
    for (const char* sql : {"update SETOR set SETOR_AGRUP_SE = '09' where COD_SE = '01'",
                            "update SETOR set SETOR_AGRUP_SE = null where COD_SE = '02'"}) {
        SCOPED_TRACE(sql);
        NaOutra(QString::fromLatin1(sql));
        comDm->AtualizarInformacoes("02");
        auto proprios = Painel(agora);
        proprios->AtualizarInformacoes("02");
        Comparar(*comDm, *proprios);
    }
    const int nove = comDm->Setores().LinhaSetor("09");
    const int um = comDm->Setores().LinhaSetor("01");
    EXPECT_DOUBLE_EQ(comDm->Setores().Setor(nove).QTDE_DIA.value_or(0),
                     comDm->Setores().Setor(um).QTDE_DIA.value_or(0) + 3 * 0.2);
}

} // namespace
