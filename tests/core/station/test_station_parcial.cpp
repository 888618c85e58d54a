// Partial posting by size grid, driven as the screen drives it (a recording view whose panel
// types quantities and presses "Gravar"), against a real database.
#include "test_station_comum.h"

#include "sql/equilarerror.h"
#include "sql/tconexao.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The recording view, plus what another station does while the panel is open.
class TVisaoParcial : public TVisaoGravada {
public:
    // An optional hook that runs each time the partial panel opens, before the recording view
    // takes over. Tests use it to post from another station while the panel is open.
    std::function<void()> enquantoAberto;
    bool MostrarBaixaParcial(TBaixaParcial& b) override
    {
        if (enquantoAberto) enquantoAberto();
        return TVisaoGravada::MostrarBaixaParcial(b);
    }
};

using Grade = QVector<QPair<QString, QVariant>>;

// Sectors 01 CORTE (grouped under 09) and 02 COSTURA, employee 001; sheet 000001/0001 of 12 pairs,
// sizes 37 and 38 with 6 pairs each; partial posting on.
class ParcialTest : public EstacaoBaseTest<TVisaoParcial> {
protected:
    // A sheet of 12 pairs with grid rows of 6 pairs for sizes 37 and 38. QUILAR/BAIXA_PARCIAL
    // turns partial posting on.
    void Cadastrar() override
    {
        f->Funcionario(U("001"), U("JOAO"));
        f->Setor({.Cod = U("09"), .Nome = U("PREPARACAO"), .Ordem = 9});
        f->Setor({.Cod = U("01"), .Nome = U("CORTE"), .Ordem = 1, .Agrup = U("09")});
        f->Setor({.Cod = U("02"), .Nome = U("COSTURA"), .Ordem = 2});
        f->Produto(U("P1"), U("TENIS"));
        f->Programa(U("000001"));
        f->Pedido(U("00000001"));
        f->Item({.Pedido = U("00000001"), .Prog = U("000001"), .Ficha = U("0001"), .Prod = U("P1")});
        f->Grade(U("00000001"), U("001"), U("37"), 6, 1);
        f->Grade(U("00000001"), U("001"), U("38"), 6, 2);
        f->Ficha(U("000001"), U("0001"), 12);
        f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
        f->Param(U("QUILAR"), U("BAIXA_PARCIAL"), U("S"));
    }
    // Sheet 000001/0001 typed with this sub-sheet.
    void Digitar(const QString& subFicha = {}) { EstacaoBaseTest::Digitar(U("000001"), U("0001"), subFicha); }
    // The panel types these quantities and presses "Gravar".
    void Gravar(const Grade& qtdes = {})
    {
        // Queues one save attempt: the quantities typed, and true for pressing Gravar. An empty
        // grid saves what the panel shows. A refused save uses up one attempt, and the open panel
        // then takes the next.
        visao.digitacoesParcial.append({QList<QPair<QString, QVariant>>(qtdes.begin(), qtdes.end()), true});
    }
    // A posting with its sizes made by another station.
    void PostadoPorOutraEstacao(const QString& setor, const Grade& tamanhos, const QString& subFicha = U("0000"))
    {
        // The posting's quantity is the sum of its sizes, so {37: 5} gives 5. Each size then gets
        // its own grid row linked to the posting's id.
        double total = 0;
        for (const auto& t : tamanhos) total += t.second.toDouble();
        const int id = f->Postagem({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = subFicha, .Setor = setor,
                                    .Qtde = total, .DtSaida = QDateTime::currentDateTime()});
        for (const auto& t : tamanhos)
            banco->Exec(U("insert into PRODUCAO_SETOR_GRADE (ID_PG, ID_PRODUCAO_SETOR_PG, TAM_PG, QTDE_PG) "
                          "values (0, :I, :T, :Q)"),
                        {id, t.first, t.second});
    }
    // Sorted by size, so expected lists are written in size order.
    QList<QVariantList> Tamanhos(int id)
    {
        return banco->Linhas(U("select TAM_PG, QTDE_PG from PRODUCAO_SETOR_GRADE where ID_PRODUCAO_SETOR_PG = :I "
                               "order by TAM_PG"),
                             {id});
    }
    // Turns the grid the panel opened with into size/quantity pairs that can be compared.
    static Grade Aberta(const QVector<TLinhaGradeParcial>& g)
    {
        Grade r;
        for (const TLinhaGradeParcial& l : g) r.append({l.Tamanho, l.Qtde});
        return r;
    }
};

const QString kJaAtualizada = U("Ficha já atualizada neste setor.");

// The panel opens at 6 + 6 and 37 is typed as 4, so 4 + 6 = 10 pairs are posted. The next reading
// posts the 2 pairs of size 37 that are left.
TEST_F(ParcialTest, DozeParesPostadosDezEDepoisDois)
{
    Posto(U("01"));
    Gravar({{U("37"), 4}});
    Digitar();

    ASSERT_EQ(visao.paineisParciais, 1);
    EXPECT_EQ(visao.camposParcial, (QStringList{U("000001"), U("0001"), U("0000"), U("P1 TENIS"), U(" ")}));
    EXPECT_EQ(Aberta(visao.gradeParcialAberta), (Grade{{U("37"), 6.0}, {U("38"), 6.0}}));
    ASSERT_EQ(Postagens(), 1);
    const QVariantList p = banco->Linhas(U("select ID_PS, QTDE_PS, DTSAIDA_PS, HORASAIDA_PS, DTENTRADA_PS, VOLUME_PS, "
                                           "TIPO_ATUALIZACAO_PS, FUNCIONAR_PS from PRODUCAO_SETOR"))
                               .first();
    const int id = p[0].toInt();
    // The key was taken from the generator before the write (no later value was drawn).
    EXPECT_EQ(banco->Valor(U("select gen_id(ID_PROD_SETOR, 0) from rdb$database")).toInt(), id);
    EXPECT_DOUBLE_EQ(p[1].toDouble(), 10);
    ASSERT_TRUE(p[2].toDateTime().isValid());
    // The hour column holds the exit date's time as hh:mm.
    EXPECT_EQ(p[3].toString(), p[2].toDateTime().toString(U("hh:mm")));
    EXPECT_TRUE(p[4].isNull());
    EXPECT_TRUE(p[5].isNull()); // no volume without REGISTRA_VOLUME_BX_PARCIAL
    EXPECT_EQ(p[6].toString(), U("F"));
    EXPECT_EQ(p[7].toString(), U("001"));
    EXPECT_EQ(Tamanhos(id), (QList<QVariantList>{{U("37"), 4.0}, {U("38"), 6.0}}));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_FALSE(visao.UltimaFoiErro());
    EXPECT_DOUBLE_EQ(Hoje(U("01")), 10);
    // Sector 09 groups 01, so its total shows the same 10 pairs.
    EXPECT_DOUBLE_EQ(Hoje(U("09")), 10);
    EXPECT_GE(est().Paineis().SetoresAtualizados().LocalizarSetor(U("01")), 0);

    // The next reading shows what is left; the remaining 2 pairs of size 37 are posted unchanged.
    Gravar();
    Digitar();
    ASSERT_EQ(visao.paineisParciais, 2);
    // Pending is planned minus posted for each size: 37 has 6 - 4 = 2 and 38 has 6 - 6 = 0.
    EXPECT_EQ(Aberta(visao.gradeParcialAberta), (Grade{{U("37"), 2.0}, {U("38"), 0.0}}));
    ASSERT_EQ(Postagens(), 2);
    const int id2 = banco->Valor(U("select ID_PS from PRODUCAO_SETOR where ID_PS <> :I"), {id}).toInt();
    EXPECT_DOUBLE_EQ(banco->Valor(U("select QTDE_PS from PRODUCAO_SETOR where ID_PS = :I"), {id2}).toDouble(), 2);
    EXPECT_EQ(Tamanhos(id2), (QList<QVariantList>{{U("37"), 2.0}})); // size 38 had 0: no row
    // 10 + 2 pairs make today's 12.
    EXPECT_DOUBLE_EQ(Hoje(U("01")), 12);

    // All 12 posted: the sheet is refused before any panel opens.
    Digitar();
    // No third panel opened.
    EXPECT_EQ(visao.paineisParciais, 2);
    EXPECT_EQ(Postagens(), 2);
    EXPECT_TRUE(visao.UltimaFoiErro());
}

TEST_F(ParcialTest, QuantidadeFracionadaGravadaSemPerda)
{
    // Decimal quantities are allowed in this test.
    f->Param(U("QUILAR"), U("CAMPO_QTDE_CASA_DECIMAL"), U("S"));
    Posto(U("01"));
    // Size 37 is given as the text 2.3 and size 38 as the number 0.1.
    Gravar({{U("37"), U("2.3")}, {U("38"), 0.1}});
    Digitar();
    ASSERT_EQ(Postagens(), 1);
    const int id = banco->Valor(U("select ID_PS from PRODUCAO_SETOR")).toInt();
    // The total is read as text to show that 2.3 + 0.1 is stored as exactly 2.4.
    EXPECT_EQ(banco->Valor(U("select QTDE_PS from PRODUCAO_SETOR")).toString(), U("2.4"));
    EXPECT_EQ(Tamanhos(id), (QList<QVariantList>{{U("37"), 2.3}, {U("38"), 0.1}}));
}

TEST_F(ParcialTest, QuantidadeAcimaDaPendente)
{
    const QString recusa = U("O Tamanho \"37\" não pode ultrapassar a quantidade de 6 pares pendentes.");
    struct Caso {
        const char* validar;
        double digitado;
        bool recusado;
    };
    const Caso casos[] = {
        {"S", 7, true},
        {"S", 6.0006, true},  // compared at 3 decimals: 6.001 > 6
        {"S", 6.0004, false}, // 6.000 is not above 6
        {"N", 7, false},      // without the check more than planned is accepted
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.validar) + " " + std::to_string(c.digitado));
        // Each case restarts the fixture, so the previous case's postings and parameters are gone.
        TearDown();
        SetUp();
        f->Param(U("QUILAR"), U("VALIDAR_QTDE_BAIXA_PARCIAL"), U(c.validar));
        Posto(U("01"));
        Gravar({{U("37"), c.digitado}});
        Digitar();
        if (c.recusado) {
            // The only dialog is the refusal, and neither a posting nor size rows are written.
            EXPECT_EQ(visao.dialogos, QStringList{recusa});
            EXPECT_EQ(Postagens(), 0);
            EXPECT_EQ(banco->Contar(U("PRODUCAO_SETOR_GRADE")), 0);
        } else {
            EXPECT_TRUE(visao.dialogos.isEmpty());
            EXPECT_EQ(Postagens(), 1);
        }
    }
}

TEST_F(ParcialTest, RecusaMantemOPainelAberto)
{
    f->Param(U("QUILAR"), U("VALIDAR_QTDE_BAIXA_PARCIAL"), U("S"));
    Posto(U("01"));
    Gravar({{U("37"), 7}});
    Gravar({{U("37"), 5}});
    Digitar();
    // The refused 7 leaves the same panel open, and the second attempt of 5 is saved: 5 + 6 = 11
    // pairs.
    EXPECT_EQ(visao.paineisParciais, 1);
    EXPECT_EQ(visao.dialogos.size(), 1);
    ASSERT_EQ(Postagens(), 1);
    EXPECT_DOUBLE_EQ(banco->Valor(U("select QTDE_PS from PRODUCAO_SETOR")).toDouble(), 11);
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
}

// The pending amount is computed again when saving, not kept from when the panel opened.
TEST_F(ParcialTest, PendenteRecalculadoAoGravar)
{
    f->Param(U("QUILAR"), U("VALIDAR_QTDE_BAIXA_PARCIAL"), U("S"));
    Posto(U("01"));
    // While the panel shows 6 + 6, another station posts 5 pairs of size 37.
    visao.enquantoAberto = [&] { PostadoPorOutraEstacao(U("01"), {{U("37"), 5.0}}); };
    Gravar();                 // 6 typed for 37, only 1 left: refused
    Gravar({{U("37"), 1}});   // accepted
    Digitar();
    // The grid was filled before the hook posted, so it still shows 6 + 6.
    EXPECT_EQ(Aberta(visao.gradeParcialAberta), (Grade{{U("37"), 6.0}, {U("38"), 6.0}}));
    // The refusal quotes 6 - 5 = 1 pending pair for size 37.
    EXPECT_EQ(visao.dialogos,
              QStringList{U("O Tamanho \"37\" não pode ultrapassar a quantidade de 1 pares pendentes.")});
    EXPECT_EQ(Postagens(), 2);
    // The other station's 5 plus this save's 1 + 6 make 12.
    EXPECT_DOUBLE_EQ(banco->Valor(U("select sum(QTDE_PS) from PRODUCAO_SETOR")).toDouble(), 12);
}

// The other station posts everything while the panel is open. The save finds nothing pending,
// closes the panel and writes nothing.
TEST_F(ParcialTest, NadaPendenteAoGravarFechaSemGravar)
{
    Posto(U("01"));
    visao.enquantoAberto = [&] { PostadoPorOutraEstacao(U("01"), {{U("37"), 6.0}, {U("38"), 6.0}}); };
    Gravar();
    Gravar(); // never reached: the panel closed
    Digitar();
    EXPECT_EQ(Postagens(), 1); // the other station's
    EXPECT_EQ(visao.UltimaMensagem(), kJaAtualizada);
    EXPECT_TRUE(visao.UltimaFoiErro());
    // Only one queued attempt was used.
    EXPECT_EQ(visao.digitacoesParcial.size(), 1);
    EXPECT_DOUBLE_EQ(Hoje(U("01")), 0);
}

TEST_F(ParcialTest, GradePreenchidaOuVazia)
{
    // The sheet says 13 pairs while its sizes add up to 12, all posted: validation lets the reading
    // through and the grid decides.
    struct Caso {
        const char* qtdeGrade;
        bool painel;
    };
    for (const Caso c : {Caso{"S", false}, Caso{"N", true}}) {
        SCOPED_TRACE(c.qtdeGrade);
        TearDown();
        SetUp();
        // The sheet's quantity is raised to 13 while its sizes stay at 6 + 6, all posted by
        // another station.
        banco->Exec(U("update PRODUCAO set QTDE_PR = 13"));
        PostadoPorOutraEstacao(U("01"), {{U("37"), 6.0}, {U("38"), 6.0}});
        // With S the reading is refused before any panel opens. With N the panel opens with empty
        // quantities.
        f->Param(U("QUILAR"), U("BAIXA_PARCIAL_QTDE_GRADE"), U(c.qtdeGrade));
        Posto(U("01"));
        Digitar();
        if (c.painel) {
            ASSERT_EQ(visao.paineisParciais, 1);
            // The quantities are empty, not zero.
            EXPECT_EQ(Aberta(visao.gradeParcialAberta), (Grade{{U("37"), QVariant()}, {U("38"), QVariant()}}));
        } else {
            EXPECT_EQ(visao.paineisParciais, 0);
            EXPECT_EQ(visao.UltimaMensagem(), kJaAtualizada);
            EXPECT_TRUE(visao.UltimaFoiErro());
        }
        EXPECT_EQ(Postagens(), 1);
    }
}

TEST_F(ParcialTest, GravarDiretoPostaOPendenteSemPainel)
{
    // The pending grid is posted without a panel: 37 has 6 - 4 = 2 and 38 has 6, for a total of 8.
    f->Param(U("QUILAR"), U("BAIXA_PARCIAL_GRAVAR_DIRETO"), U("S"));
    PostadoPorOutraEstacao(U("01"), {{U("37"), 4.0}});
    Posto(U("01"));
    Digitar();
    EXPECT_EQ(visao.paineisParciais, 0);
    ASSERT_EQ(Postagens(), 2);
    const int id = banco->Valor(U("select max(ID_PS) from PRODUCAO_SETOR")).toInt();
    EXPECT_DOUBLE_EQ(banco->Valor(U("select QTDE_PS from PRODUCAO_SETOR where ID_PS = :I"), {id}).toDouble(), 8);
    EXPECT_EQ(Tamanhos(id), (QList<QVariantList>{{U("37"), 2.0}, {U("38"), 6.0}}));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
}

TEST_F(ParcialTest, FalhaNosTamanhosNaoDeixaPostagemNemTamanhos)
{
    f->Param(U("QUILAR"), U("BAIXA_PARCIAL_GRAVAR_DIRETO"), U("S"));
    // The second size row fails in the database, after the posting and the first size were written.
    banco->Exec(U("alter table PRODUCAO_SETOR_GRADE add constraint CK_TESTE_FALHA check (TAM_PG <> '38')"));
    Posto(U("01"));
    visao.mensagens.clear();
    // The exception reaches the caller. The checks below show that the posting and size 37 are
    // gone, no message was shown, and no transaction is left open.
    EXPECT_THROW(Digitar(), EDatabaseError);
    EXPECT_EQ(Postagens(), 0);
    EXPECT_EQ(banco->Contar(U("PRODUCAO_SETOR_GRADE")), 0);
    EXPECT_TRUE(visao.mensagens.isEmpty());
    EXPECT_DOUBLE_EQ(Hoje(U("01")), 0);
    EXPECT_FALSE(sis().Conexao->EmTransacao());
}

TEST_F(ParcialTest, VolumesDaSubFichaContamTodosOsSetores)
{
    f->Param(U("QUILAR"), U("REGISTRA_VOLUME_BX_PARCIAL"), U("S"));
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("37"), .Qtde = 3});
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("38"), .Qtde = 3});
    // Another sub-sheet's volumes do not count.
    PostadoPorOutraEstacao(U("02"), {{U("37"), 1.0}}, U("0002"));
    // The only existing posting, of sub-sheet 0002, gets volume 7. The new postings are numbered
    // 1, 2 and 3, so that posting is not counted.
    banco->Exec(U("update PRODUCAO_SETOR set VOLUME_PS = 7"));

    Posto(U("01"));
    // Size 38 is typed as 0, so the first save posts only size 37's 3 pairs.
    Gravar({{U("38"), 0}});
    Digitar(U("0001"));
    // The panel opens with the sub-sheet's quantities of 3 + 3, not the sheet grid's 6 + 6.
    EXPECT_EQ(Aberta(visao.gradeParcialAberta), (Grade{{U("37"), 3.0}, {U("38"), 3.0}}));
    Gravar();
    Digitar(U("0001"));
    // After 37 is posted, only 38's 3 pairs are left in sector 01. Sector 02 then posts all 6
    // pairs, and its volume 3 continues sector 01's count.
    EXPECT_EQ(Aberta(visao.gradeParcialAberta), (Grade{{U("37"), 0.0}, {U("38"), 3.0}}));
    Posto(U("02"));
    Gravar();
    Digitar(U("0001"));
    EXPECT_EQ(visao.paineisParciais, 3);
    EXPECT_EQ(banco->Linhas(U("select SETOR_PS, QTDE_PS, VOLUME_PS, SUBFICHA_PS from PRODUCAO_SETOR "
                              "where SUBFICHA_PS = '0001' order by ID_PS")),
              (QList<QVariantList>{{U("01"), 3.0, 1, U("0001")}, {U("01"), 3.0, 2, U("0001")},
                                   {U("02"), 6.0, 3, U("0001")}}));
}

// With entry/exit mode on, a partial save still writes only the exit fields. It uses the manual
// date and time and marks the date as manual.
TEST_F(ParcialTest, SaidaMesmoEmModoEntradaSaidaComDataManual)
{
    f->Param(U("QUILAR"), U("BAIXA_SETOR_ENTRADA"), U("S"));
    Posto(U("01"));
    ASSERT_TRUE(est().ConfirmarDataBaixa(QDate(2024, 3, 4), U("07:45")));
    Gravar();
    Digitar();
    const auto l = banco->Linhas(U("select DTENTRADA_PS, HORAENTRADA_PS, DTSAIDA_PS, HORASAIDA_PS, DATA_BAIXA_MANUAL_PS "
                                   "from PRODUCAO_SETOR"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0][0].isNull());
    EXPECT_TRUE(l[0][1].isNull());
    EXPECT_EQ(l[0][2].toDateTime(), QDateTime(QDate(2024, 3, 4), QTime(7, 45)));
    EXPECT_EQ(l[0][3].toString(), U("07:45"));
    EXPECT_EQ(l[0][4].toString(), U("S"));
}

TEST_F(ParcialTest, RetornoExternoDaPorcao)
{
    for (const char* retornoParcial : {"S", "N"}) {
        SCOPED_TRACE(retornoParcial);
        TearDown();
        SetUp();
        // Sector 03 is an external-return sector for service BORD, leaving from sector 05.
        f->Setor({.Cod = U("03"), .Nome = U("BORDADO"), .Ordem = 3, .RetornoExterno = U("S"),
                  .SetorSaidaExterno = U("05"), .TipoServicoExterno = U("BORD")});
        f->Param(U("SERVICO_EXTERNO"), U("RETORNO_PARCIAL"), U(retornoParcial));
        sis().Usuario = U("OPERADOR");
        // There are two BORD records, for contractors 11 and 12, and one PINT record for 13 that
        // gets no return.
        for (int terc : {11, 12})
            f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .TpServ = U("BORD"), .Terceirizado = terc,
                        .SetorSai = U("05"), .Qtde = 12, .TipoOperacaoSetor = U("E")});
        f->Externo({.Prog = U("000001"), .Ficha = U("0001"), .TpServ = U("PINT"), .Terceirizado = 13,
                    .SetorSai = U("05"), .Qtde = 12});
        Posto(U("03"));
        // Size 38 is typed as 4, so 6 + 4 = 10 pairs are posted.
        Gravar({{U("38"), 4}});
        Digitar();
        ASSERT_EQ(Postagens(), 1);
        const QVariantList p = banco->Linhas(U("select ID_PS, DTSAIDA_PS from PRODUCAO_SETOR")).first();
        const auto retornos = banco->Linhas(
            U("select TERCEIRIZADO_ER, ID_PRODUCAO_SETOR_ER, QTDE_ER, SETOR_ER, SETOR_SAIDA_ER, TP_SERV_ER, "
              "DT_RETORNO_ER, TIPO_OPERACAO_SETOR_ER, USUARIO_ER, SUBFICHA_ER from EXTERNO_RETORNO order by 1"));
        if (QLatin1String(retornoParcial) == QLatin1String("S")) {
            ASSERT_EQ(retornos.size(), 2);
            // With S, each BORD record gets a return for the 10 pairs, tied to the posting and its
            // exit date, with the station's user and sub-sheet 0000.
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(retornos[i], (QVariantList{11 + i, p[0], 10.0, U("03"), U("05"), U("BORD"), p[1], U("E"),
                                                     U("OPERADOR"), U("0000")}));
        } else {
            EXPECT_TRUE(retornos.isEmpty());
        }
        // The whole-sheet return is not used.
        EXPECT_EQ(banco->Contar(U("EXTERNO"), U("RETORNO_EX is not null")), 0);
    }
}

TEST_F(ParcialTest, ZefiraEntraProntaEntregaDosTamanhosDaPorcao)
{
    for (const char* setor : {"01", "02"}) {
        SCOPED_TRACE(setor);
        TearDown();
        SetUp();
        Empresa(U("ZEFIRA"));
        // Only partial saves in sector 01 make stock movements for ZEFIRA.
        f->Param(U("QUILAR"), U("SETOR_ENT_PRONTA_ENTREGA_PARC"), U("01"));
        f->Param(U("PROD_ESTOQUE"), U("FILIAL"), U("4"));
        Posto(U(setor));
        // Size 37 is posted, 38 (the grid's last row) is not.
        Gravar({{U("37"), 4}, {U("38"), 0}});
        Digitar();
        ASSERT_EQ(Postagens(), 1);
        const auto mv = banco->Linhas(U("select NUMERACAO_MV, QTDE_MV, PEDIDO_ENTRADA_MV from PROD_ESTOQUE_MOV"));
        if (QLatin1String(setor) == QLatin1String("01")) {
            // Only size 37 is moved, with its 4 pairs and the order number.
            EXPECT_EQ(mv, (QList<QVariantList>{{U("37"), 4.0, U("00000001")}}));
        } else {
            EXPECT_TRUE(mv.isEmpty());
        }
    }
}

TEST_F(ParcialTest, EtiquetaSoComServicoDeRelatorio)
{
    struct Caso {
        const char* codigo;
        QList<int> impressoes;
    };
    // Code 0 prints nothing and code 17 prints once.
    for (const Caso& c : {Caso{"0", {}}, Caso{"17", {17}}}) {
        SCOPED_TRACE(c.codigo);
        TearDown();
        SetUp();
        f->Param(U("QUILAR"), U("CODRELATORIO_LASER_BX_PARCIAL"), U(c.codigo));
        Posto(U("01"));
        // No report service: the save goes through without a label.
        Gravar({{U("37"), 1}});
        Digitar();
        ASSERT_EQ(Postagens(), 1);

        QList<int> impressoes;
        QString total;
        // A report service is set from here on. It records each code it is called with and the
        // total text of the grid it is handed.
        est().ImprimirRelatorioEtiquetaParcial = [&](const TBaixaParcial& b, int cod) {
            impressoes.append(cod);
            total = b.Edicao.TextoTotal();
        };
        Gravar({{U("37"), 2}});
        Digitar();
        ASSERT_EQ(Postagens(), 2);
        EXPECT_EQ(impressoes, c.impressoes);
        // The total text is this save's 2, not the earlier 1.
        if (!impressoes.isEmpty()) EXPECT_EQ(total, U("2"));
        // "Etiqueta" asks for the report chooser.
        est().EtiquetaParcial();
        // The Etiqueta action calls the service with code 0, whatever the parameter says.
        EXPECT_EQ(impressoes.last(), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// the grid model

TEST(GradeParcial, TotalEdicaoEFormato)
{
    TGradeParcial g;
    // Zero decimals with a US locale, so thousands are grouped with commas.
    g.DefinirFormato(0, QLocale(QLocale::English, QLocale::UnitedStates));
    g.Adicionar(U("37"), QVariant());
    g.Adicionar(U("38"), QVariant());
    // All-empty quantities give a null total and an empty total text.
    EXPECT_TRUE(g.TotQtde().isNull());
    EXPECT_EQ(g.TextoTotal(), QString());
    EXPECT_FALSE(g.NadaPendente()); // empty is not zero

    const QModelIndex q37 = g.index(0, TGradeParcial::ColQtde);
    EXPECT_FALSE(g.flags(g.index(0, TGradeParcial::ColTamanho)) & Qt::ItemIsEditable);
    EXPECT_TRUE(g.flags(q37) & Qt::ItemIsEditable);
    // The size column is not editable, so setData fails there. It also fails for non-numeric text,
    // leaving the quantity null.
    EXPECT_FALSE(g.setData(g.index(0, TGradeParcial::ColTamanho), U("39")));
    EXPECT_FALSE(g.setData(q37, U("abc")));
    EXPECT_TRUE(g.Qtde(0).isNull());
    // Blanks around the number are trimmed. The display role is formatted with grouping, and the
    // edit role is the plain number.
    EXPECT_TRUE(g.setData(q37, U(" 1234 ")));
    EXPECT_EQ(g.data(q37).toString(), U("1,234"));
    EXPECT_EQ(g.data(q37, Qt::EditRole).toString(), U("1234"));
    EXPECT_TRUE(g.setData(g.index(1, TGradeParcial::ColQtde), 0.4));
    // The total of 1234 + 0.4 shows as 1,234 at zero decimals.
    EXPECT_EQ(g.TextoTotal(), U("1,234"));
    // Empty text sets the quantity back to null.
    EXPECT_TRUE(g.setData(q37, U("")));
    EXPECT_TRUE(g.Qtde(0).isNull());
    // 0.4 shows as "0": nothing left to post.
    EXPECT_EQ(g.TextoTotal(), U("0"));
    EXPECT_TRUE(g.NadaPendente());
    // With three decimals zero shows as 0.000 and 0.4 is something.
    g.DefinirFormato(3, QLocale(QLocale::English, QLocale::UnitedStates));
    // At three decimals the 0.4 left in row 1 is shown and still counts as pending.
    EXPECT_EQ(g.TextoTotal(), U("0.400"));
    EXPECT_FALSE(g.NadaPendente());
    // Subtracting 0.4 from row 1 leaves zero, so nothing is pending.
    g.Subtrair(1, 0.4);
    EXPECT_TRUE(g.NadaPendente());
}

} // namespace
