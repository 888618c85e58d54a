// Pop-up panels: sizing, the naming rule, destruction from either side, events re-applied at
// every show, key events straight through, and the modal show cycle.
#include "guiteste.h"
#include "componentes/tksdesignpanel.h"
#include "componentes/tkspanelform.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>

class TstPanelForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A panel with no size of its own takes FormWidth × FormHeight. A panel that was already
    // resized keeps its size, which becomes the client size: 300 × 120 beats 394 × 101.
    void tamanhoDoPainelOuFormWidth()
    {
        QWidget tela;
        auto* semTamanho = new TKSDesignPanel(&tela);
        auto* pf1 = new TKSPanelForm(&tela);
        pf1->SetFormWidth(394);
        pf1->SetFormHeight(101);
        pf1->SetPanel(semTamanho);
        QCOMPARE(pf1->TamanhoCliente(), QSize(394, 101));
        QCOMPARE(pf1->Form()->size(), QSize(394, 101));

        auto* comTamanho = new TKSDesignPanel(&tela);
        comTamanho->resize(300, 120);
        auto* pf2 = new TKSPanelForm(&tela);
        pf2->SetFormWidth(394);
        pf2->SetFormHeight(101);
        pf2->SetPanel(comTamanho);
        QCOMPARE(pf2->TamanhoCliente(), QSize(300, 120));
        // The panel left the screen for the pop-up window.
        QCOMPARE(comTamanho->window(), static_cast<QWidget*>(pf2->Form()));
        // SetPanel moves the panel into the pop-up window, so it is no longer a child of the
        // screen it was made on.
        QVERIFY(!tela.isAncestorOf(comTamanho));
    }
    // The panel is named after its panel form plus "_Panel", and it follows the panel form's later
    // renames. Renaming the panel itself does not stick.
    void nomeDoPainelSegueOPanelForm()
    {
        QWidget tela;
        auto* painel = new TKSDesignPanel(&tela);
        auto* pf = new TKSPanelForm(&tela);
        pf->setObjectName("pfDefinirData");
        pf->SetPanel(painel);
        QCOMPARE(painel->objectName(), QString("pfDefinirData_Panel"));
        pf->setObjectName("pfBxParcial");
        QCOMPARE(painel->objectName(), QString("pfBxParcial_Panel"));
        painel->setObjectName("outroNome");
        QCOMPARE(painel->objectName(), QString("pfBxParcial_Panel"));
    }
    void destruirPainelLiberaPanelForm()
    {
        QWidget tela;
        auto* painel = new TKSDesignPanel(&tela);
        new QLineEdit(painel);
        QPointer<TKSPanelForm> pf = new TKSPanelForm(&tela);
        pf->SetPanel(painel);
        QPointer<QWidget> janela = pf->Form();
        // Deleting the panel also destroys its panel form and the pop-up window. The QPointers
        // turn null instead of dangling.
        delete painel;
        QVERIFY(pf.isNull());
        QVERIFY(janela.isNull());
    }
    void destruirPanelFormLiberaPainel()
    {
        QWidget tela;
        QPointer<TKSDesignPanel> painel = new TKSDesignPanel(&tela);
        new QLineEdit(painel);
        auto* pf = new TKSPanelForm(&tela);
        pf->SetPanel(painel);
        // Deleting the panel form destroys the panel, even though the panel was made as a child of
        // tela.
        delete pf;
        QVERIFY(painel.isNull());
    }
    void telaDestruidaLevaOsDois()
    {
        auto* tela = new QWidget;
        QPointer<TKSDesignPanel> painel = new TKSDesignPanel(tela);
        QPointer<TKSPanelForm> pf = new TKSPanelForm(tela);
        pf->SetPanel(painel);
        // Deleting the screen destroys both the panel form and the panel, even though the panel
        // has been moved into the pop-up window.
        delete tela;
        QVERIFY(painel.isNull());
        QVERIFY(pf.isNull());
    }

    void mostrarAplicaConfiguracaoEEventos()
    {
        QWidget tela;
        auto* painel = new TKSDesignPanel(&tela);
        auto* edit = new QLineEdit(painel);
        auto* pf = new TKSPanelForm(&tela);
        pf->SetFormWidth(282);
        pf->SetFormHeight(94);
        pf->SetPanel(painel);
        // FormConfig is filled in after SetPanel. The checks below show it is applied when the
        // window is shown.
        pf->FormConfig.Caption = "Operação Setor";
        pf->FormConfig.BorderIcons = TFormConfig::biSystemMenu;
        pf->FormConfig.BorderStyle = TFormConfig::TBorderStyle::bsSingle;
        pf->FormConfig.Position = TFormConfig::TPosition::poScreenCenter;

        QStringList chamadas;
        QObject* remetente = nullptr;
        bool visivelNoShow = false;
        // OnShow receives the pop-up window as sender and runs once the panel's children are
        // visible.
        pf->OnShow = [&](QObject* s) {
            chamadas << "A";
            remetente = s;
            visivelNoShow = edit->isVisible();
            // The zero-delay timer fires inside ShowModal's loop and closes the window, which lets
            // ShowModal return. Without it the test would hang.
            QTimer::singleShot(0, pf->Form(), [pf] { pf->Form()->close(); });
        };
        pf->OnClose = [&](QObject*, TCloseAction&) { chamadas << "fechou"; };
        pf->ShowModal();
        QCOMPARE(chamadas, QStringList({"A", "fechou"}));
        QCOMPARE(remetente, static_cast<QObject*>(pf->Form()));
        QVERIFY(visivelNoShow);
        QVERIFY(!pf->Form()->isVisible());
        QCOMPARE(pf->Form()->windowTitle(), QString("Operação Setor"));
        QCOMPARE(pf->Form()->size(), QSize(282, 94));
        // biSystemMenu gives a close button but no minimise button. bsSingle fixes the size, so
        // the minimum and maximum sizes are equal.
        QVERIFY(pf->Form()->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(pf->Form()->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(pf->Form()->minimumSize(), pf->Form()->maximumSize()); // single border: fixed

        // A handler changed between two shows is the one called at the next show.
        pf->OnShow = [&](QObject*) {
            chamadas << "B";
            QTimer::singleShot(0, pf->Form(), [pf] { pf->Form()->close(); });
        };
        pf->ShowModal();
        QCOMPARE(chamadas, QStringList({"A", "fechou", "B", "fechou"}));
    }
    void closeQueryMantemAberto()
    {
        QWidget tela;
        auto* painel = new TKSDesignPanel(&tela);
        auto* pf = new TKSPanelForm(&tela);
        pf->SetPanel(painel);
        int tentativas = 0;
        // The first close request is refused and the second is accepted. So the close at 0 ms
        // leaves the window open, and only the one at 20 ms ends ShowModal, after exactly two
        // requests.
        pf->OnCloseQuery = [&](QObject*, bool& pode) { pode = ++tentativas > 1; };
        pf->OnShow = [&](QObject*) {
            QTimer::singleShot(0, pf->Form(), [pf] { pf->Form()->close(); });
            QTimer::singleShot(20, pf->Form(), [pf] { pf->Form()->close(); });
        };
        pf->ShowModal();
        QCOMPARE(tentativas, 2);
    }
    void teclasDiretoNaJanela()
    {
        QWidget tela;
        auto* painel = new TKSDesignPanel(&tela);
        auto* pf = new TKSPanelForm(&tela);
        pf->SetPanel(painel);
        int teclas = 0;
        // SetOnKeyDown and SetKeyPreview pass straight to the pop-up window's OnKeyDown and
        // KeyPreview. A key sent to the window is handled before it has ever been shown.
        pf->SetOnKeyDown([&](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F5) ++teclas;
        });
        pf->SetKeyPreview(true);
        QVERIFY(pf->Form()->OnKeyDown);
        QVERIFY(pf->Form()->KeyPreview);
        QVERIFY(pf->KeyPreview());
        // No show needed: the window already has the handler.
        QTest::keyClick(pf->Form(), Qt::Key_F5);
        QCOMPARE(teclas, 1);
    }
    // With key preview on, the panel form's OnKeyPress sees the characters typed into a child edit
    // first and can drop them: "axb" reaches the edit as "ab".
    void previaDeTeclasVeAntesDoControle()
    {
        QWidget tela;
        auto* painel = new TKSDesignPanel(&tela);
        auto* edit = new QLineEdit(painel);
        auto* pf = new TKSPanelForm(&tela);
        pf->SetPanel(painel);
        pf->SetKeyPreview(true);
        pf->SetOnKeyPress([](QObject*, QChar& c) {
            if (c == QLatin1Char('x')) c = QChar();
        });
        // Both the screen and the pop-up window must be shown and active, or the edit inside the
        // pop-up cannot take focus.
        QVERIFY(MostrarAtiva(&tela));
        QVERIFY(MostrarAtiva(pf->Form()));
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        QTest::keyClicks(edit, "axb");
        QCOMPARE(edit->text(), QString("ab"));
        pf->Form()->close();
    }
};

QTEST_MAIN(TstPanelForm)
#include "tst_panelform.moc"
