// The cut-sheet panel offscreen: opened through the station as F5 opens it, a code typed with
// Enter, the panel's strip and the stored passage; and F5 on the posting screen itself.
#include "ttocadorgravado.h"
#include "postagem/tpffichacorte.h"
#include "station/paineis/tpaineis.h"
#include "tvisaogravada.h"
#include "postagem/tgradepainel.h"
#include "componentes/tksbutton.h"
#include "tst_quilar_comum.h"

#include <QTabWidget>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The screen's part of F5, as the posting screen does it: one panel, created on first use.
class TVisaoComPainel : public TVisaoGravada {
public:
    // Parent window for the panel, set by Preparar before any F5.
    QWidget* dono = nullptr;
    TEstacao* estacao = nullptr;
    // A QPointer goes null when the panel is deleted, so the next call builds a new one instead of
    // using a dangling pointer.
    QPointer<TPfFichaCorte> pf;
    void MostrarPainelFichaCorte(const QString& setor, const QString& funcionario) override
    {
        // Built only on the first call; later calls reuse the same panel, which is how the
        // reopening check sees the strip of the earlier refusal.
        if (!pf) pf = new TPfFichaCorte(dono, *estacao);
        pf->Mostrar(setor, funcionario);
    }
};

// A knife, a raw material and a colour, and a cut sheet of 30 pairs made of them; returns its id.
int FichaCorte(TBancoTeste& banco, TProducaoFixture& f)
{
    // Raw material 70, knife F12 and colour 005 are the values the sheet points to; the panel
    // later shows their descriptions "COURO LISO", "FACA GASPEA 12" and "PRETO".
    f.MPrima(70, U("COURO LISO"));
    banco.Exec(U("insert into FACA (COD_FC, DESCRICAO_FC) values ('F12', 'FACA GASPEA 12')"));
    banco.Exec(U("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('23', '005', 'PRETO')"));
    return f.FichaCorte({.MPrima = 70, .Cor = U("005"), .Faca = U("F12"), .QtdeTot = 30});
}

// "28" followed by the id, zero-padded to ten decimal digits; id 7 gives "280000000007".
QString Codigo(int id) { return U("28") + QStringLiteral("%1").arg(id, 10, 10, QLatin1Char('0')); }

// Types the code, then presses Return, which is what makes the panel read it.
void Digitar(QLineEdit* campo, const QString& codigo)
{
    QTest::keyClicks(campo, codigo);
    QTest::keyClick(campo, Qt::Key_Return);
}

} // namespace

class TstFichaCorte : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { IniciarBloqueioFirebird(); }
    // Teardown runs in a fixed order. The panel is deleted while its owner still exists, and the
    // station goes before the owner window. Pending events are then processed so deferred
    // deletions finish before the fixture and the database they use are destroyed. Deleting a null
    // QPointer is a no-op, so tests that never opened the panel are fine.
    void cleanup()
    {
        delete visao.pf.data();
        est.reset();
        dono.reset();
        ProcessarEventos();
        f.reset();
        banco.reset();
    }

    // Scan, the same scan again, then "Fechar".
    void LeituraEReleituraNoPainel()
    {
        // QVERIFY inside Preparar returns only from Preparar, so the test checks for a recorded
        // failure and stops itself.
        Preparar();
        if (QTest::currentTestFailed()) return;
        const QString codigo = Codigo(ficha);
        // The panel runs modally, and AbrirFichaCorte returns only after it closes, so the
        // callback stores what it sees here and the checks come afterwards. The defaults are the
        // opposite of the expected values (true for hidden, -1 for one passage, false for
        // visible), so a callback that never ran fails the test.
        struct {
            QString titulo, setor, funcionario;
            bool faixaAoAbrir = true;
            QString faca, mprima, cor, qtde, campoDepois;
            bool faixaDepoisDaPrimeira = true;
            int passagensDepoisDaPrimeira = -1;
            QString faixa;
            QColor corFaixa;
            bool faixaVisivel = false;
            QString qtdeDepoisDaSegunda;
        } v;
        AoAbrirModal([&](QWidget* janela) {
            TPfFichaCorte* pf = visao.pf;
            v.titulo = janela->windowTitle();
            v.setor = pf->edDescSetorFC->text();
            v.funcionario = pf->edDescFuncFC->text();
            v.faixaAoAbrir = pf->pnMsgFichaCorte->isVisible();
            QLineEdit* campo = pf->edCodBarrasFC;
            // Focus is set only when the field lacks it, so the check that focus starts there is
            // not masked.
            if (QApplication::focusWidget() != campo) campo->setFocus();
            Digitar(campo, codigo);
            v.faca = pf->edFacaFC->text();
            v.mprima = pf->edMPrimaFC->text();
            v.cor = pf->edCorFC->text();
            v.qtde = pf->edQtdeFC->text();
            // A read that is accepted empties the field for the next scan.
            v.campoDepois = campo->text();
            v.faixaDepoisDaPrimeira = pf->pnMsgFichaCorte->isVisible();
            // Counted between the two scans: the first scan must store exactly one passage.
            v.passagensDepoisDaPrimeira = banco->Contar(U("FICHA_CORTE_ATU_SETOR"));
            // The same code a second time is refused, which is why the strip and the quantity are
            // read only after this.
            Digitar(campo, codigo);
            v.faixa = pf->lbMsgFichaCorte->text();
            v.faixaVisivel = pf->pnMsgFichaCorte->isVisible();
            v.corFaixa = pf->lbMsgFichaCorte->grab().toImage().pixelColor(3, 3);
            v.qtdeDepoisDaSegunda = pf->edQtdeFC->text();
            // Closing the panel ends the modal run and lets AbrirFichaCorte return; the next check
            // confirms the form is hidden.
            QTest::mouseClick(pf->KSButton1, Qt::LeftButton);
        });
        est->AbrirFichaCorte();
        QVERIFY(visao.pf);
        QVERIFY(!visao.pf->Form()->isVisible());

        QCOMPARE(v.titulo, U("Atualização da Ficha de Corte"));
        QCOMPARE(v.setor, U("CORTE"));
        QCOMPARE(v.funcionario, U("JOAO"));
        QVERIFY(!v.faixaAoAbrir);
        QCOMPARE(v.faca, U("FACA GASPEA 12"));
        QCOMPARE(v.mprima, U("COURO LISO"));
        QCOMPARE(v.cor, U("PRETO"));
        QCOMPARE(v.qtde, U("30"));
        QVERIFY(v.campoDepois.isEmpty());
        QVERIFY(!v.faixaDepoisDaPrimeira);
        QCOMPARE(v.passagensDepoisDaPrimeira, 1);

        // Only one row may exist, so the refused second scan stored nothing.
        const auto linhas = banco->Linhas(U("select ID_FICHA_CORTE_FS, SETOR_FS, FUNCIONARIO_FS, DATA_SAIDA_FS "
                                            "from FICHA_CORTE_ATU_SETOR"));
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas[0][0].toInt(), ficha);
        QCOMPARE(linhas[0][1].toString(), U("01"));
        QCOMPARE(linhas[0][2].toString(), U("001"));
        const QDateTime saida = linhas[0][3].toDateTime();
        // The refusal repeats the stored exit time to the second, so the expected text is built
        // from the database value rather than the clock.
        QCOMPARE(v.faixa, U("Ficha já atualizada em ") + saida.toString(U("dd/MM/yyyy hh:mm:ss")) + U(". Func: JOAO"));
        QVERIFY(v.faixaVisivel);
        QCOMPARE(v.corFaixa, QColor(255, 0, 0));
        // After the refusal the quantity field shows 0 instead of the sheet's 30.
        QCOMPARE(v.qtdeDepoisDaSegunda, U("0"));
        // The refusal is the panel's: the screen's strip and tones stay quiet.
        QVERIFY(visao.mensagens.isEmpty());
        QVERIFY(tocador.tons.isEmpty());
        // The screen's date field gets the same stored time, but only to the minute.
        QCOMPARE(visao.dataBaixa, saida.toString(U("dd/MM/yyyy hh:mm")));

        // Opened again: the strip of the last refusal is hidden.
        bool faixaAoReabrir = true;
        AoAbrirModal([&](QWidget*) {
            faixaAoReabrir = visao.pf->pnMsgFichaCorte->isVisible();
            // Closes through the slot directly; this reopening checks only the strip.
            visao.pf->KSButton1Click();
        });
        est->AbrirFichaCorte();
        QVERIFY(!faixaAoReabrir);
    }

    // F5 on the posting screen: the panel, then the screen's date field, cut-sheet tab and counters.
    void F5NaTela()
    {
        TPostoTeste p;
        p.Fabrica();
        p.Param("SETOR_BX_FICHA_CORTE", U("01"));
        const int id = FichaCorte(*p.banco, p.F());
        TfrmQuilar& tela = p.Abrir();
        tela.Estacao().SelecionarSetor(U("01"));
        tela.Estacao().SelecionarFuncionario(U("001"));
        const int aba = tela.pgDadosQuilar->indexOf(tela.tsDetFichaCorte);
        // The tab stays hidden until the cut-sheet reading makes it visible.
        QVERIFY(!tela.pgDadosQuilar->isTabVisible(aba)); // EXIBIR_PAG_DET_FICHA_CORTE is off

        QString setor;
        AoAbrirModal([&](QWidget*) {
            TPfFichaCorte* pf = tela.pfFichaCorte;
            setor = pf->edDescSetorFC->text();
            pf->edCodBarrasFC->setFocus();
            Digitar(pf->edCodBarrasFC, Codigo(id));
            QTest::mouseClick(pf->KSButton1, Qt::LeftButton);
        });
        tela.edCodBar->setFocus();
        // F5 pressed in the screen's own code field opens the panel; the modal callback above does
        // the scan and the close.
        QTest::keyClick(tela.edCodBar, Qt::Key_F5);
        // Processes the events queued when the panel closes before the screen's fields are
        // checked.
        ProcessarEventos();

        QCOMPARE(setor, U("CORTE"));
        // The passage is stored in the cut-sheet table, while Postagens stays 0, so this reading
        // makes no ordinary posting.
        QCOMPARE(p.banco->Contar(U("FICHA_CORTE_ATU_SETOR"), U("ID_FICHA_CORTE_FS = :ID"), {id}), 1);
        const QDateTime saida = p.banco->Valor(U("select DATA_SAIDA_FS from FICHA_CORTE_ATU_SETOR")).toDateTime();
        QCOMPARE(tela.deDataBaixa->text(), saida.toString(U("dd/MM/yyyy hh:mm")));
        QVERIFY(tela.pgDadosQuilar->isTabVisible(aba));
        // The day total counts the sheet's 30 pairs.
        QCOMPARE(tela.pnTotalDiaFichaCorte->text(), U("Total Dia: 30"));
        QCOMPARE(tela.dbgDetalheFichaCorte->model()->rowCount(), 1);
        QVERIFY(!tela.pnErro->isVisible());
        QVERIFY(p.tocador.tons.isEmpty());
        QCOMPARE(p.Postagens(), 0);
    }

private:
    // A station on a bare owner window, sector 01 and employee 001 selected.
    void Preparar()
    {
        // The sheet's id goes into ficha, which Codigo turns into the scanned code. Sector 01 is
        // named CORTE, and SETOR_BX_FICHA_CORTE points the panel at that sector, which is why the
        // panel shows "CORTE" and stores "01".
        banco = std::make_unique<TBancoTeste>();
        f = std::make_unique<TProducaoFixture>(*banco);
        f->Funcionario(U("001"), U("JOAO"));
        f->Setor({.Cod = U("01"), .Nome = U("CORTE"), .Ordem = 1});
        f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
        f->Param(U("QUILAR"), U("SETOR_BX_FICHA_CORTE"), U("01"));
        ficha = FichaCorte(*banco, *f);
        banco->Sistema();
        dono = std::make_unique<QWidget>();
        dono->resize(400, 300);
        QVERIFY(MostrarAtiva(dono.get()));
        // The view gets its owner and, once the station exists, the station, both before Criar and
        // Mostrar, so any panel creation finds them set.
        visao.dono = dono.get();
        est = std::make_unique<TEstacao>(visao, &tocador);
        visao.estacao = est.get();
        est->Criar();
        est->Mostrar();
        est->SelecionarSetor(U("01"));
        est->SelecionarFuncionario(U("001"));
    }

    // cleanup resets these pointers explicitly, in an order that differs from reverse declaration.
    std::unique_ptr<TBancoTeste> banco;
    std::unique_ptr<TProducaoFixture> f;
    TMensagensTeste msg;
    TTocadorGravado tocador;
    TVisaoComPainel visao;
    std::unique_ptr<QWidget> dono;
    std::unique_ptr<TEstacao> est;
    int ficha = 0;
};

QTEST_MAIN(TstFichaCorte)
#include "tst_fichacorte.moc"
