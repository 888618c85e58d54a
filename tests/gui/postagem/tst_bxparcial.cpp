// The partial-posting panel offscreen: typing quantities, Enter, "Gravar" and its dialog, and the
// whole path from a reading to the rows in the database.
#include "ttocadorgravado.h"
#include "postagem/tpfbxparcial.h"
#include "station/tgradeparcial.h"
#include "tvisaogravada.h"
#include "componentes/tksbutton.h"
#include "tst_quilar_comum.h"

#include <QGroupBox>
#include <QTableView>

namespace {

// A partial posting of sizes 37 and 38 with 6 pending pairs each; "Gravar" records the grid it was
// given and answers from a queue (closing when the queue is empty).
struct TBaixaTeste {
    TBaixaParcial b;
    QList<TResultadoGravarParcial> respostas;
    QList<QVector<TLinhaGradeParcial>> gravacoes;
    int etiquetas = 0;

    TBaixaTeste()
    {
        b.Prog = U("000001");
        b.Ficha = U("0001");
        b.SubFicha = U("0000");
        b.Produto = U("P1 TENIS");
        b.Padronizacao = U("AZ AZUL");
        b.Edicao.DefinirFormato(0, QLocale(QLocale::English, QLocale::UnitedStates));
        b.Edicao.Adicionar(U("37"), 6.0);
        b.Edicao.Adicionar(U("38"), 6.0);
        b.Gravar = [this] {
            gravacoes.append(b.Edicao.Linhas());
            return respostas.isEmpty() ? TResultadoGravarParcial{true, {}} : respostas.takeFirst();
        };
        b.Etiqueta = [this] { ++etiquetas; };
    }
};

QVector<QPair<QString, double>> Qtdes(const QVector<TLinhaGradeParcial>& g)
{
    QVector<QPair<QString, double>> r;
    for (const TLinhaGradeParcial& l : g) r.append({l.Tamanho, l.Qtde.toDouble()});
    return r;
}

QWidget* Foco() { return QApplication::focusWidget(); }

// Runs the checks on the open panel; a failed check still closes it, so the test cannot hang.
void NoPainel(std::function<void(QWidget*)> verificacoes)
{
    AoAbrirModal([verificacoes](QWidget* janela) {
        // Offscreen nothing activates the pop-up by itself; the focus checks need it active.
        QApplication::setActiveWindow(janela);
        if (!QTest::qWaitForWindowActive(janela)) qWarning("panel not active");
        verificacoes(janela);
        if (janela->isVisible()) janela->close();
    });
}

// The station's recording view with the real panel in place of the scripted one.
class TVisaoComPainel : public TVisaoGravada {
public:
    explicit TVisaoComPainel(QWidget* dono) : painel(dono) {}
    bool MostrarBaixaParcial(TBaixaParcial& b) override { return painel.Mostrar(b); }
    TPfBxParcial painel;
};

} // namespace

class TstBxParcial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { IniciarBloqueioFirebird(); }

    void digitarEnterEGravar()
    {
        TMensagensTeste msg;
        QWidget dono;
        TPfBxParcial p(&dono);
        TBaixaTeste t;
        t.respostas = {{false, U("O Tamanho \"37\" não pode ultrapassar a quantidade de 6 pares pendentes.")}};
        bool verificado = false;
        NoPainel([&](QWidget* janela) {
            QCOMPARE(janela->windowTitle(), U("Baixa Parcial"));
            QCOMPARE(p.edProdBxParcial->text(), U("P1 TENIS"));
            QCOMPARE(p.edPadBxParcial->text(), U("AZ AZUL"));
            QCOMPARE(p.edProgBxParcial->text(), U("000001"));
            QCOMPARE(p.edFichaBxParcial->text(), U("0001"));
            QCOMPARE(p.edSubFBxParcial->text(), U("0000"));
            QCOMPARE(p.dbeTotalQtBxParc->text(), U("12"));
            QVERIFY(!p.btnEtiq->isVisible());
            // The quantity of the first size has the focus, its value selected.
            QVERIFY(Foco());
            QCOMPARE(Foco()->objectName(), U("dbeQtde"));
            QTest::keyClicks(Foco(), U("4"));
            QTest::keyClick(Foco(), Qt::Key_Return);
            ProcessarEventos();
            QCOMPARE(t.b.Edicao.QtdeValor(0), 4.0);
            QCOMPARE(p.dbeTotalQtBxParc->text(), U("10"));
            // Enter went on to the next size and left the focus on "Gravar".
            QCOMPARE(p.dbcGradeBxParcial->currentIndex().column(), 1);
            QCOMPARE(Foco(), static_cast<QWidget*>(p.btGravarBxParcial));
            // Enter on "Gravar": refused with the dialog, the panel stays open.
            QTest::keyClick(Foco(), Qt::Key_Return);
            ProcessarEventos();
            QCOMPARE(msg.m.itens.size(), 1);
            QCOMPARE(msg.m.itens[0].titulo, U("Erro"));
            QCOMPARE(msg.m.itens[0].icone, TIconeMensagem::Erro);
            QCOMPARE(msg.m.ultimo(), U("O Tamanho \"37\" não pode ultrapassar a quantidade de 6 pares pendentes."));
            QVERIFY(janela->isVisible());
            // The second size, typed in the grid and posted by clicking "Gravar" while still editing.
            p.dbcGradeBxParcial->setFocus();
            QTest::keyClicks(p.dbcGradeBxParcial, U("5"));
            QVERIFY(Foco());
            QCOMPARE(Foco()->objectName(), U("dbeQtde"));
            QTest::mouseClick(p.btGravarBxParcial, Qt::LeftButton);
            ProcessarEventos();
            verificado = true;
        });
        QVERIFY(p.Mostrar(t.b));
        QVERIFY(verificado);
        QCOMPARE(t.gravacoes.size(), 2);
        QCOMPARE(Qtdes(t.gravacoes[0]), (QVector<QPair<QString, double>>{{U("37"), 4}, {U("38"), 6}}));
        QCOMPARE(Qtdes(t.gravacoes[1]), (QVector<QPair<QString, double>>{{U("37"), 4}, {U("38"), 5}}));
        QVERIFY(!p.Form()->isVisible());
        // Unbound after closing.
        QVERIFY(!p.dbcGradeBxParcial->model());
    }

    void textoInvalidoEVazio()
    {
        QWidget dono;
        TPfBxParcial p(&dono);
        TBaixaTeste t;
        NoPainel([&](QWidget*) {
            // Not a number: the size keeps its quantity.
            QVERIFY(Foco());
            QTest::keyClicks(Foco(), U("x"));
            QTest::keyClick(Foco(), Qt::Key_Return);
            ProcessarEventos();
            QCOMPARE(t.b.Edicao.QtdeValor(0), 6.0);
            // Emptied: no quantity, and the total counts only the other size.
            p.dbcGradeBxParcial->setFocus();
            QTest::keyClick(p.dbcGradeBxParcial, Qt::Key_F2);
            QVERIFY(Foco() && Foco()->objectName() == U("dbeQtde"));
            QTest::keyClick(Foco(), Qt::Key_Delete);
            QTest::keyClick(Foco(), Qt::Key_Return);
            ProcessarEventos();
            QVERIFY(t.b.Edicao.Qtde(1).isNull());
            QCOMPARE(p.dbeTotalQtBxParc->text(), U("6"));
            QTest::mouseClick(p.btCancelar, Qt::LeftButton);
        });
        QVERIFY(!p.Mostrar(t.b));
        QVERIFY(t.gravacoes.isEmpty());
    }

    void etiquetaVisivelQuandoPermitida()
    {
        QWidget dono;
        TPfBxParcial p(&dono);
        TBaixaTeste t;
        t.b.EtiquetaVisivel = true;
        NoPainel([&](QWidget*) {
            QVERIFY(p.btnEtiq->isVisible());
            QTest::mouseClick(p.btnEtiq, Qt::LeftButton);
            p.Form()->close();
        });
        QVERIFY(!p.Mostrar(t.b));
        QCOMPARE(t.etiquetas, 1);
    }

    void leituraAteOBanco()
    {
        TPostoTeste posto;
        TProducaoFixture& x = posto.F();
        x.Funcionario(U("001"), U("JOAO"));
        x.Setor({.Cod = U("01"), .Nome = U("CORTE"), .Ordem = 1});
        x.Produto(U("P1"), U("TENIS"));
        x.Programa(U("000001"));
        x.Pedido(U("00000001"));
        x.Item({.Pedido = U("00000001"), .Prog = U("000001"), .Ficha = U("0001"), .Prod = U("P1")});
        x.Grade(U("00000001"), U("001"), U("37"), 6, 1);
        x.Grade(U("00000001"), U("001"), U("38"), 6, 2);
        x.Ficha(U("000001"), U("0001"), 12);
        x.Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
        posto.Param("BAIXA_PARCIAL", U("S"));
        posto.banco->Sistema();

        QWidget dono;
        TVisaoComPainel visao(&dono);
        TTocadorGravado tocador;
        TEstacao est(visao, &tocador);
        est.Criar();
        est.Mostrar();
        est.SelecionarSetor(U("01"));
        est.SelecionarFuncionario(U("001"));
        NoPainel([&](QWidget*) {
            QCOMPARE(visao.painel.edProdBxParcial->text(), U("P1 TENIS"));
            QVERIFY(Foco());
            QTest::keyClicks(Foco(), U("4"));
            QTest::keyClick(Foco(), Qt::Key_Return);
            QTest::keyClick(Foco(), Qt::Key_Return);
            ProcessarEventos();
        });
        visao.prog = U("000001");
        visao.ficha = U("0001");
        est.EnterSubFicha();

        QCOMPARE(visao.UltimaMensagem(), U("Ficha Atualizada."));
        QCOMPARE(posto.Postagens(), 1);
        const int id = posto.Postagem(U("ID_PS")).value(0).toInt();
        QCOMPARE(posto.Postagem(U("QTDE_PS")).value(0).toDouble(), 10.0);
        QCOMPARE(posto.banco->Linhas(U("select TAM_PG, QTDE_PG from PRODUCAO_SETOR_GRADE "
                                       "where ID_PRODUCAO_SETOR_PG = :I order by TAM_PG"),
                                     {id}),
                 (QList<QVariantList>{{U("37"), 4.0}, {U("38"), 6.0}}));
        QVERIFY(!visao.painel.Form()->isVisible());
    }
};

QTEST_MAIN(TstBxParcial)
#include "tst_bxparcial.moc"
