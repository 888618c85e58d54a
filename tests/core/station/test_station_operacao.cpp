// Per-sector operation sheets ("OP" codes) at the station.
#include "test_station_leituras.h"

namespace {

// Operation-sheet codes are on; sector 03 PESPONTO has no previous sector.
class FichaOperacaoTest : public LeiturasTest {
protected:
    // Adds sector 03 and turns on GERAR_FICHA_PRODUCAO/FICHA_SETOR_OPERACAO_TEMPO, under which OP
    // codes are read.
    void SetUp() override
    {
        LeiturasTest::SetUp();
        f->Setor({.Cod = U("03"), .Nome = U("PESPONTO"), .Ordem = 3});
        f->Param(U("GERAR_FICHA_PRODUCAO"), U("FICHA_SETOR_OPERACAO_TEMPO"), U("S"));
    }
    // The bar code is OP, then four sub-sheet digits, then the id padded to seven digits. For
    // example, sub-sheet 0000 and id 42 give OP00000000042.
    static QString Codigo(const char* subFicha, int id)
    {
        return U("OP") + U(subFicha) + QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0'));
    }
    // Ordered by operation code, so the rows for 10, 20 and 30 come back at indices 0, 1 and 2.
    QList<QVariantList> Operacoes()
    {
        return banco->Linhas(U("select PROG_SO, FICHA_SO, SUBFICHA_SO, SETOR_SO, OPERACAO_SO, FUNCIONARIO_SO, QTDE_SO, "
                               "DATA_ATUALIZACAO_SO from PRODUCAO_SETOR_OPERACAO order by OPERACAO_SO"));
    }
};

TEST_F(FichaOperacaoTest, TresOperacoesPlanejadasPostamAFichaNaTerceira)
{
    const int op1 = f->OpSetor(U("000001"), U("0001"), U("03"), U("10"));
    const int op2 = f->OpSetor(U("000001"), U("0001"), U("03"), U("20"));
    const int op3 = f->OpSetor(U("000001"), U("0001"), U("03"), U("30"));
    // The station starts in sector 01, and reading an operation of sector 03 switches it.
    Posto(U("01"));

    Ler(Codigo("0000", op1));
    EXPECT_EQ(est().SetorAtual, U("03")); // the sheet's sector becomes the station's
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha de Operação Atualizada."));
    EXPECT_FALSE(visao.UltimaFoiErro());
    EXPECT_DOUBLE_EQ(visao.quantidade, 100);
    EXPECT_EQ(visao.produto, U("P1 TENIS"));
    auto ops = Operacoes();
    ASSERT_EQ(ops.size(), 1);
    // Sub-sheet 0000 is used for the whole sheet, and the employee is the station's 001.
    EXPECT_EQ(ops[0].mid(0, 6), (QVariantList{U("000001"), U("0001"), U("0000"), U("03"), U("10"), U("001")}));
    EXPECT_DOUBLE_EQ(ops[0][6].toDouble(), 100);
    EXPECT_TRUE(ops[0][7].toDateTime().isValid());
    // Recording an operation posts nothing while other planned operations of the sheet remain.
    EXPECT_EQ(Postagens(), 0);

    Ler(Codigo("0000", op2));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha de Operação Atualizada."));
    ops = Operacoes();
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(Postagens(), 0);

    // the same operation again
    Ler(Codigo("0000", op2));
    // The repeat is refused with the first reading's timestamp, to the second, taken from the
    // stored row.
    EXPECT_EQ(visao.UltimaMensagem(),
              U("Ficha de Operação já atualizada em ") + ops[1][7].toDateTime().toString(U("dd/MM/yyyy hh:mm:ss")) + U("."));
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_EQ(Operacoes().size(), 2);

    // The third and last planned operation also posts the sheet, with update type F and all 100
    // pairs.
    Ler(Codigo("0000", op3));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_FALSE(visao.UltimaFoiErro());
    EXPECT_EQ(Operacoes().size(), 3);
    ASSERT_EQ(Postagens(), 1);
    const QVariantList r = Postagem(U("PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, QTDE_PS, TIPO_ATUALIZACAO_PS, DTSAIDA_PS"));
    EXPECT_EQ(r.mid(0, 4), (QVariantList{U("000001"), U("0001"), U("0000"), U("03")}));
    EXPECT_DOUBLE_EQ(r[4].toDouble(), 100);
    EXPECT_EQ(r[5].toString(), U("F"));
    EXPECT_FALSE(r[6].isNull());
    EXPECT_DOUBLE_EQ(Hoje(U("03")), 100);
    EXPECT_TRUE(visao.codBar.isEmpty());
}

// Sub-sheet 0002 has 30 pairs. Both the operation and the posting take that quantity, and the
// posting's type is S.
TEST_F(FichaOperacaoTest, SubFichaPostadaComAQuantidadeDaSubFicha)
{
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0002"), .Tam = U("38"), .Qtde = 30});
    const int op = f->OpSetor(U("000001"), U("0001"), U("03"), U("10"));
    Posto(U("03"));
    Ler(Codigo("0002", op));
    EXPECT_EQ(visao.UltimaMensagem(), U("SubFicha Atualizada."));
    const auto ops = Operacoes();
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0][2].toString(), U("0002"));
    EXPECT_DOUBLE_EQ(ops[0][6].toDouble(), 30);
    ASSERT_EQ(Postagens(), 1);
    const QVariantList r = Postagem(U("SUBFICHA_PS, QTDE_PS, TIPO_ATUALIZACAO_PS"));
    EXPECT_EQ(r[0].toString(), U("0002"));
    EXPECT_DOUBLE_EQ(r[1].toDouble(), 30);
    EXPECT_EQ(r[2].toString(), U("S"));
}

TEST_F(FichaOperacaoTest, RecusasDaFichaDeOperacao)
{
    // sector 02 needs 01 first: the last operation is recorded, the sheet itself is refused
    const int op = f->OpSetor(U("000001"), U("0001"), U("02"), U("10"));
    Posto(U("02"));
    Ler(Codigo("0000", op));
    // The operation row is written even though the posting is refused because sector 01 is
    // missing.
    EXPECT_EQ(visao.UltimaMensagem(), U("O setor \"CORTE\" não foi atualizado."));
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_EQ(Operacoes().size(), 1);
    EXPECT_EQ(Postagens(), 0);
    EXPECT_DOUBLE_EQ(Hoje(U("02")), 0);

    // The seven digits after the sub-sheet are the id, so 0001234 gives 1234. A non-numeric part
    // gives 0. Both are reported as not found, and no operation row is added.
    Ler(U("OP00000001234"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Cód. Ficha Op. Setor \"1234\" não localizado."));
    Ler(U("OP0000ABCDEFG"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Cód. Ficha Op. Setor \"0\" não localizado."));
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_EQ(Operacoes().size(), 1);
}

TEST_F(FichaOperacaoTest, SetoresAtualizadosTrazemOQueALeituraAnteriorGravou)
{
    // The whole sheet is posted here in 01; then an operation of the same sheet is read in 03. The
    // earlier reading's postings (none yet) must not stand for this one's.
    const int op = f->OpSetor(U("000001"), U("0001"), U("03"), U("10"));
    f->OpSetor(U("000001"), U("0001"), U("03"), U("20"));
    Posto(U("01"));
    visao.prog = U("000001");
    visao.ficha = U("0001");
    visao.subFicha.clear();
    est().EnterSubFicha();
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));

    Ler(Codigo("0000", op));
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha de Operação Atualizada."));
    // After the operation reading, the panel shows the whole-sheet posting made in 01, with its
    // stored key.
    TPainelSetoresAtualizados& a = est().Paineis().SetoresAtualizados();
    ASSERT_EQ(a.Quantidade(), 1);
    EXPECT_EQ(a.Campo(0, U("SETOR_PS")).toString(), U("01"));
    EXPECT_EQ(a.Campo(0, U("ID_PS")), Postagem(U("ID_PS")).value(0)); // as stored, key included
}

} // namespace
