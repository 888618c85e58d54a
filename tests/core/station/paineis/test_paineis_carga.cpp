// Cost of loading the panels: the start-up load and "Atualizar Informações" run the same statements
// however many programs, sheets and days there are, and every statement reads the big tables
// through an index with the statistics of a database that grew after its indexes were made (the
// test database's are those of empty tables).
#include "test_paineis_comum.h"

#include "sql/tconexao.h"

namespace {

class CargaPaineis : public PaineisTest {
protected:
    // Sectors 01, 02 and 03 grouped into 09; `progs` programs posted in the last days, each with
    // two sheets of product P1 (sectors 01 and 02) posted in 01 and 02 today and on two earlier days,
    // and cut sheets of sector 02.
    void Fabrica(int progs)
    {
        f->Setor({.Cod = "01", .Nome = "CORTE", .Ordem = 1});
        f->Setor({.Cod = "02", .Nome = "COSTURA A", .Ordem = 2, .Agrup = "09"});
        f->Setor({.Cod = "03", .Nome = "COSTURA B", .Ordem = 3, .Agrup = "09"});
        f->Setor({.Cod = "09", .Nome = "COSTURA", .Ordem = 9});
        f->ProdutoSetor("P1", "01");
        f->ProdutoSetor("P1", "02");
        for (int i = 1; i <= progs; ++i) {
            const QString prog = QStringLiteral("%1").arg(100 + i, 6, 10, QLatin1Char('0'));
            const QString pedido = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
            for (const char* ficha : {"0001", "0002"}) {
                f->FichaComItem(prog, ficha, 20, "P1", pedido, QString::fromLatin1(ficha).right(3));
                for (const QDateTime& d : {Em(2024, 5, 10, 7), Em(2024, 5, 8, 7), Em(2024, 4, 30, 7)}) {
                    Postar("01", 10, d, prog, ficha);
                    Postar("02", 5, d, prog, ficha);
                }
            }
        }
        for (int i = 0; i < 3; ++i)
            f->FichaCorteAtualizada(f->FichaCorte({.QtdeTot = 7}), "02", {}, Em(2024, 5, 10 - i, 7));
    }

    std::unique_ptr<TPaineis> Painel(const QString& utilizar)
    {
        TConfigPaineis cfg;
        cfg.QtdeDiasAnterior = 30;
        cfg.QtdeDiasProgPend = 30;
        cfg.ExibirPagDetFichaCorte = true;
        cfg.ExibirAtuCodCxUnit = true;
        auto p = Criar(cfg, Em(2024, 5, 10, 9));
        p->Ambiente().UtilizarParesPendSetorProd = [utilizar] { return utilizar; };
        p->Ambiente().NomeFuncionario = [](const QString&) { return QString(); };
        p->PrepararEsteira();
        return p;
    }

    // Statements run by a start-up load followed by "Atualizar Informações".
    QList<quint64> Execucoes(const QString& utilizar)
    {
        auto p = Painel(utilizar);
        TIdasVoltas& iv = sis().Conexao->IdasVoltas();
        const quint64 antes = iv.Execucoes;
        p->AtualizarPainelSetores();
        p->CarregarPendentes();
        p->AtualizarEsteira();
        p->AtualizarDiaSetor("02");
        const quint64 inicio = iv.Execucoes - antes;
        p->AtualizarInformacoes("02");
        return {inicio, iv.Execucoes - antes - inicio, quint64(p->Pendentes().rowCount())};
    }
};

TEST_F(CargaPaineis, MesmasInstrucoesComUmOuMuitosProgramas)
{
    for (const char* utilizar : {"N", "S"}) {
        SCOPED_TRACE(utilizar);
        TearDown();
        SetUp();
        Fabrica(1);
        const QList<quint64> um = Execucoes(QString::fromLatin1(utilizar));
        TearDown();
        SetUp();
        Fabrica(12);
        const QList<quint64> muitos = Execucoes(QString::fromLatin1(utilizar));
        EXPECT_EQ(um[2], 1u);
        EXPECT_EQ(muitos[2], 12u);
        EXPECT_EQ(muitos[0], um[0]);
        EXPECT_EQ(muitos[1], um[1]);
        EXPECT_LE(um[0], 14u) << "start-up load";
    }
}

TEST_F(CargaPaineis, TabelasGrandesLidasPorIndice)
{
    Fabrica(3);
    auto p = Painel("S");
    p->AtualizarInformacoes("02");
    p->AtualizarPendenteProg("000101");

    TConexao& con = *sis().Conexao;
    TTransacao t(con); // a fresh monitoring snapshot
    const auto linhas = banco->Linhas(QStringLiteral(
        "select MON$SQL_TEXT, MON$EXPLAINED_PLAN from MON$STATEMENTS where MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    const QStringList grandes{"PRODUCAO_SETOR", "ITENSPV", "ITENSPVGRADE", "FICHA_CORTE_ATU_SETOR", "FICHA_CORTE",
                              "CODCXUNIT", "PRODUTO_SETOR"};
    int vistas = 0;
    for (const QVariantList& l : linhas) {
        const QString sql = l.value(0).toString(), plano = l.value(1).toString();
        if (!sql.contains(QLatin1String("PRODUCAO_SETOR")) && !sql.contains(QLatin1String("ITENSPV")) &&
            !sql.contains(QLatin1String("CODCXUNIT")))
            continue;
        if (sql.contains(QLatin1String("MON$"))) continue;
        ++vistas;
        for (const QString& linha : plano.split(QLatin1Char('\n'))) {
            if (!linha.contains(QLatin1String("Full Scan"))) continue;
            for (const QString& tabela : grandes)
                EXPECT_FALSE(linha.contains(QLatin1Char('"') + tabela + QLatin1Char('"'))) << qPrintable(sql) << "\n"
                                                                                          << qPrintable(plano);
        }
    }
    EXPECT_GE(vistas, 8);
}

} // namespace
