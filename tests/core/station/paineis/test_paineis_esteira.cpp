// Conveyor view: unit boxes per belt and hour, the single-sector source, totals, colours,
// belt columns shown and the refresh timer.
#include "test_paineis_comum.h"

namespace {

// Fixture for the conveyor view, which counts unit boxes per belt and hour.
class PainelEsteira : public PaineisTest {
protected:
    // Every box gets CODIGO_CX 0; an invalid cancellation time is stored as a null date-time.
    void Caixa(const QVariant& esteira, const QDateTime& baixa, const QDateTime& cancelada = {})
    {
        banco->Exec("insert into CODCXUNIT (CODIGO_CX, ESTEIRA_CX, DTBAIXA_CX, DATA_CANC_CX) values (0, :E, :B, :C)",
                    {esteira, baixa, cancelada.isValid() ? QVariant(cancelada) : QVariant(QVariant::DateTime)});
    }
    // Builds a config with the conveyor view on: qtde belts shown, tempo as the refresh period in
    // minutes, and setor as the single sector used as the source.
    static TConfigPaineis Cfg(int qtde, int tempo = 0, const QString& setor = {})
    {
        TConfigPaineis c;
        c.ExibirAtuCodCxUnit = true;
        c.EsteiraQtde = qtde;
        c.EsteiraTempo = tempo;
        c.Esteira1TempoSetor = setor;
        return c;
    }
    // All column texts of row l, the hour label first and the total last.
    static QStringList Linha(TPainelEsteira& e, int l)
    {
        QStringList t;
        for (int c = 0; c < e.columnCount(); ++c) t << e.Texto(l, c);
        return t;
    }
};

TEST_F(PainelEsteira, CaixasPorHoraEEsteiraComTotais)
{
    const QDate hoje(2024, 5, 10);
    Caixa("3", QDateTime(hoje, QTime(7, 5)));
    // A blank belt and a null belt both count as belt 1, giving that hour 2 there.
    Caixa("", QDateTime(hoje, QTime(7, 30)));  // no belt: belt 1
    Caixa(QVariant(QVariant::String), QDateTime(hoje, QTime(7, 40)));
    Caixa("11", QDateTime(hoje, QTime(13, 10)));
    Caixa("1", QDateTime(hoje, QTime(9, 20)), QDateTime(hoje, QTime(9, 30))); // cancelled
    Caixa("1", QDateTime(hoje.addDays(-1), QTime(9, 20)));
    Caixa("2", QDateTime(hoje, QTime(23, 59, 59, 500)));

    // Counted: belt 3 at 07:05, two belt-1 boxes, belt 11 at 13:10 and belt 2 at 23:59:59.5, a
    // total of 5. Left out: the cancelled box and the previous day's. Each hour is labelled by its
    // last minute.
    auto p = Criar(Cfg(0, 0), QDateTime(hoje, QTime(15, 0)));
    p->PrepararEsteira();
    p->AtualizarEsteira();
    TPainelEsteira& e = p->Esteira();
    ASSERT_EQ(e.rowCount(), 4);
    //                             hour     1    2    3   4   5   6   7   8   9   10  11   total
    EXPECT_EQ(Linha(e, 0), (QStringList{"07:59", "2", "", "1", "", "", "", "", "", "", "", "", "3"}));
    EXPECT_EQ(Linha(e, 1), (QStringList{"13:59", "", "", "", "", "", "", "", "", "", "", "1", "1"}));
    EXPECT_EQ(Linha(e, 2), (QStringList{"23:59", "", "1", "", "", "", "", "", "", "", "", "", "1"}));
    EXPECT_EQ(Linha(e, 3), (QStringList{"TOTAL", "2", "1", "1", "0", "0", "0", "0", "0", "0", "0", "1", "5"}));
    // A belt count of 0 means every one of the 11 belts.
    EXPECT_EQ(e.EsteiraQtde(), 11); // 0 becomes the number of belts
    for (int c = 1; c <= 11; ++c) EXPECT_TRUE(e.ColunaVisivel(c)) << c;
    EXPECT_EQ(e.headerData(3, Qt::Horizontal).toString(), "Esteira 3");
}

// Every cell of the total row, and the TOTAL cell of each hour row, carry the TotalEsteira colour
// role; the other cells carry none.
TEST_F(PainelEsteira, AmareloNaColunaENaLinhaDeTotal)
{
    const QDate hoje(2024, 5, 10);
    Caixa("1", QDateTime(hoje, QTime(7, 5)));
    auto p = Criar(Cfg(0), QDateTime(hoje, QTime(15, 0)));
    p->PrepararEsteira();
    p->AtualizarEsteira();
    TPainelEsteira& e = p->Esteira();
    ASSERT_EQ(e.rowCount(), 2);
    const int total = e.IndiceColuna("TOTAL");
    for (int c = 0; c < e.columnCount(); ++c) {
        EXPECT_EQ(e.data(e.index(1, c), PapelCor).toInt(), CoresPainel::TotalEsteira) << c;
        const QVariant hora = e.data(e.index(0, c), PapelCor);
        if (c == total)
            EXPECT_EQ(hora.toInt(), CoresPainel::TotalEsteira);
        else
            EXPECT_FALSE(hora.isValid()) << c;
    }
    EXPECT_EQ(CoresPainel::Azul(CoresPainel::TotalEsteira), 187);
}

TEST_F(PainelEsteira, QuantidadeDeEsteirasMostraSoAsPrimeiras)
{
    auto p = Criar(Cfg(2), QDateTime(QDate(2024, 5, 10), QTime(15, 0)));
    TPainelEsteira& e = p->Esteira();
    // Before the first refresh the visible columns follow the built-in default, not the configured
    // 2.
    EXPECT_FALSE(e.ColunaVisivel(4)); // hidden until the first refresh says otherwise
    EXPECT_TRUE(e.ColunaVisivel(3));
    p->PrepararEsteira();
    p->AtualizarEsteira();
    QList<bool> vis;
    for (int c = 1; c <= 11; ++c) vis << e.ColunaVisivel(c);
    EXPECT_EQ(vis, (QList<bool>{true, true, false, false, false, false, false, false, false, false, false}));
    // Two belt columns of 64 each plus 136 for the rest of the grid.
    EXPECT_EQ(e.LarguraGrade(), 2 * 64 + 136);
}

// With a single source sector, that sector's postings become belt 1. The 08 hour sums 12 + 3 = 15,
// and sector 04 and the box on belt 2 are ignored.
TEST_F(PainelEsteira, SetorUnicoFazAEsteiraUm)
{
    f->Setor({.Cod = "05", .Nome = "MONTAGEM", .Ordem = 5});
    const QDate hoje(2024, 5, 10);
    Postar("05", 12, QDateTime(hoje, QTime(8, 10)));
    Postar("05", 3, QDateTime(hoje, QTime(8, 50)));
    Postar("04", 99, QDateTime(hoje, QTime(8, 50)));
    Caixa("2", QDateTime(hoje, QTime(8, 5))); // boxes are not the source now
    auto p = Criar(Cfg(0, 0, "05"), QDateTime(hoje, QTime(15, 0)));
    p->PrepararEsteira();
    p->AtualizarEsteira();
    TPainelEsteira& e = p->Esteira();
    EXPECT_EQ(e.QtdeEsteiras(), 1);
    EXPECT_EQ(e.EsteiraQtde(), 1);
    ASSERT_EQ(e.rowCount(), 2);
    EXPECT_EQ(Linha(e, 0).mid(0, 3), (QStringList{"08:59", "15", ""}));
    EXPECT_EQ(e.Texto(1, "TOTAL"), "15");
}

TEST_F(PainelEsteira, TempoZeroParaOTimer)
{
    struct Caso {
        int tempo;
        bool ativo;
        int intervalo;
    } casos[] = {{0, false, -1}, {5, true, 300000}};
    for (const Caso& c : casos) {
        auto p = Criar(Cfg(0, c.tempo), QDateTime(QDate(2024, 5, 10), QTime(15, 0)));
        p->PrepararEsteira();
        p->Esteira().IniciarEsteira();
        EXPECT_EQ(p->Esteira().Timer().isActive(), c.ativo) << c.tempo;
        if (c.ativo) {
            EXPECT_EQ(p->Esteira().Timer().interval(), c.intervalo);
        }
    }
    // Without the view nothing loads and no timer runs.
    TConfigPaineis desligada = Cfg(0, 5);
    // With the view off, neither IniciarEsteira nor AtualizarEsteira loads rows or starts the
    // timer.
    desligada.ExibirAtuCodCxUnit = false;
    auto p = Criar(desligada, QDateTime(QDate(2024, 5, 10), QTime(15, 0)));
    p->PrepararEsteira();
    p->Esteira().IniciarEsteira();
    p->AtualizarEsteira();
    EXPECT_FALSE(p->Esteira().Timer().isActive());
    EXPECT_EQ(p->Esteira().rowCount(), 0);
}

} // namespace
