// The code field's menu at the posting screen: with badges or in reader mode a code may only come
// from the reader, so a right click (or the menu key) is refused with one "Opção inválida!" box.
#include "componentes/tksedit.h"
#include "tst_quilar_comum.h"

#include <QContextMenuEvent>

class TstMenuCodBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { IniciarBloqueioFirebird(); }

    void cliqueDireitoNoCodigo_data()
    {
        QTest::addColumn<bool>("cracha");
        QTest::addColumn<bool>("leitor");
        QTest::newRow("livre") << false << false;
        QTest::newRow("crachá") << true << false;
        QTest::newRow("leitor") << false << true;
        QTest::newRow("crachá e leitor") << true << true;
    }
    void cliqueDireitoNoCodigo()
    {
        QFETCH(bool, cracha);
        QFETCH(bool, leitor);
        TPostoTeste p;
        p.Fabrica();
        p.Param("BAIXA_POR_CRACHA", cracha ? U("S") : U("N"));
        p.Param("BLOQ_DIG_CAMPO_CODBARRAS", leitor ? U("S") : U("N"));
        TfrmQuilar& t = p.Abrir();
        QCOMPARE(t.edCodBar->LeitorCodBarras(), leitor);
        const bool recusa = cracha || leitor;
        QCOMPARE(t.Estacao().RecusaMenuCodigoBarras(), recusa);
        p.msg.m.itens.clear();

        QTest::mousePress(t.edCodBar, Qt::RightButton);
        QTest::mouseRelease(t.edCodBar, Qt::RightButton);
        ProcessarEventos();
        if (!recusa) {
            QVERIFY(p.msg.m.itens.isEmpty());
            return;
        }
        QCOMPARE(p.msg.m.itens.size(), 1);
        QCOMPARE(p.msg.m.itens[0].titulo, U("Erro"));
        QCOMPARE(p.msg.m.itens[0].texto, U("Opção inválida!"));
        QCOMPARE(p.msg.m.itens[0].icone, TIconeMensagem::Erro);

        // The menu that follows a right click opens nothing; the menu key is refused like the click.
        QContextMenuEvent doMouse(QContextMenuEvent::Mouse, QPoint(2, 2));
        QApplication::sendEvent(t.edCodBar, &doMouse);
        QCOMPARE(p.msg.m.itens.size(), 1);
        QContextMenuEvent doTeclado(QContextMenuEvent::Keyboard, QPoint(2, 2));
        QApplication::sendEvent(t.edCodBar, &doTeclado);
        QCOMPARE(p.msg.m.itens.size(), 2);
        QCOMPARE(p.msg.m.itens[1].texto, U("Opção inválida!"));
        QVERIFY(t.edCodBar->text().isEmpty());
        QCOMPARE(p.Postagens(), 0);
    }
};

QTEST_MAIN(TstMenuCodBar)
#include "tst_menucodbar.moc"
