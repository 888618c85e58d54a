// A held Enter at the posting screen: its repeats neither walk the manual fields nor post, so an
// Enter still down when the window takes the focus (at start-up, under a window manager) cannot
// post an empty ticket; a pressed Enter works as ever.
#include "tst_quilar_comum.h"

namespace {

// One key event of Enter to the focused control, with its time (ms).
void Tecla(QEvent::Type tipo, ulong tempo, bool repetido = false)
{
    QWidget* alvo = QApplication::focusWidget();
    QVERIFY(alvo);
    QKeyEvent e(tipo, Qt::Key_Return, Qt::NoModifier, U("\r"), repetido);
    e.setTimestamp(tempo);
    QApplication::sendEvent(alvo, &e);
    ProcessarEventos();
}

// Enter pressed and let go.
void Enter(ulong& tempo)
{
    Tecla(QEvent::KeyPress, tempo += 500);
    Tecla(QEvent::KeyRelease, tempo += 80);
}

// Enter held: down once, then `repeticoes` repeats; as X11 sends them (a release and a press with
// the same time) or marked as repeats.
void EnterSegurado(ulong& tempo, int repeticoes, bool marcadas)
{
    Tecla(QEvent::KeyPress, tempo += 500);
    tempo += 660;
    for (int i = 0; i < repeticoes; ++i, tempo += 40) {
        Tecla(QEvent::KeyRelease, tempo, marcadas);
        Tecla(QEvent::KeyPress, tempo, marcadas);
    }
    Tecla(QEvent::KeyRelease, tempo);
}

} // namespace

class TstEnterRepetido : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { IniciarBloqueioFirebird(); }
    void cleanup() { ProcessarEventos(); }

    void enterSeguradoNaoPostaNemAnda_data()
    {
        QTest::addColumn<bool>("marcadas");
        QTest::newRow("repetições marcadas") << true;
        QTest::newRow("soltura e pressão no mesmo instante") << false;
    }
    void enterSeguradoNaoPostaNemAnda()
    {
        QFETCH(bool, marcadas);
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        TfrmQuilar& t = p.Abrir();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.edProg));

        // Held: the first press moves on one field, the repeats do nothing.
        ulong tempo = 1000;
        EnterSegurado(tempo, 10, marcadas);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.edFicha));
        QVERIFY(!p.FaixaVisivel());
        QVERIFY(p.tocador.tons.isEmpty());

        // Pressed again and again, Enter reaches the sub-sheet and posts what is typed (nothing).
        Enter(tempo);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.edSubF));
        Enter(tempo);
        QVERIFY(p.FaixaVisivel());
        QCOMPARE(t.lbErro->text(), U("Prog./Ficha não encontrada."));
        QCOMPARE(p.Postagens(), 0);
    }

    void enterSeguradoNoCodigo()
    {
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        TfrmQuilar& t = p.Abrir();
        t.edCodBar->setFocus();
        QTest::keyClicks(t.edCodBar, U("100000100010000"));
        ulong tempo = 1000;
        EnterSegurado(tempo, 5, false);
        QCOMPARE(t.lbErro->text(), U("Ficha Atualizada."));
        QCOMPARE(p.Postagens(), 1);
        // The next code is typed once nothing repeats: its own Enter reads it (refused: posted already).
        QTest::keyClicks(t.edCodBar, U("100000100010000"));
        QCOMPARE(p.Postagens(), 1);
        Enter(tempo);
        QVERIFY2(t.lbErro->text().startsWith(U("Ficha já atualizada")), qPrintable(t.lbErro->text()));
        QVERIFY(t.edCodBar->text().isEmpty());
        QCOMPARE(p.Postagens(), 1);
    }
};

QTEST_MAIN(TstEnterRepetido)
#include "tst_enterrepetido.moc"
