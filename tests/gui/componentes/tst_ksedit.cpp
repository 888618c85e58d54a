// The in-house edit: digits-only mode, bar-code reader mode (reader bursts survive, hand typing
// vanishes, pasting refused) and alignment.
#include "guiteste.h"
#include "componentes/tksedit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QtTest>

class TstKSEdit : public QObject {
    Q_OBJECT

    // Types one character the way a key press arrives.
    static void Tecla(QWidget* w, QChar c) { QTest::keyClick(w, c.toLatin1()); }

private Q_SLOTS:
    void somenteNumeros_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("esperado");
        // Anything that is not a digit is dropped, including space, point, minus and comma. Text
        // that is only letters ends up empty.
        QTest::newRow("letra no meio") << "12a3" << "123";
        QTest::newRow("só letras") << "ab-," << "";
        QTest::newRow("com espaço e ponto") << "4 5.6" << "456";
    }
    void somenteNumeros()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, esperado);
        TKSEdit e;
        e.SetPermitirSomenteNumeros(true);
        QTest::keyClicks(&e, digitado);
        QCOMPARE(e.text(), esperado);
    }
    // Backspace passes the digits-only filter and removes the last digit: "789" becomes "78".
    void somenteNumerosAceitaRetrocesso()
    {
        TKSEdit e;
        e.SetPermitirSomenteNumeros(true);
        QTest::keyClicks(&e, "789");
        QTest::keyClick(&e, Qt::Key_Backspace);
        QCOMPARE(e.text(), QString("78"));
    }
    // Without the digits-only mode, every character is kept.
    void semModoNumericoAceitaLetras()
    {
        TKSEdit e;
        QTest::keyClicks(&e, "12a3");
        QCOMPARE(e.text(), QString("12a3"));
    }

    void leitorEntregaRajadaCompletaAoDono()
    {
        TKSEdit e;
        e.SetLeitorCodBarras(true);
        QString recebido;
        int enters = 0;
        // The handler reads the text when Return arrives. The key comes by reference, so a handler
        // could also change it.
        connect(&e, &TKSEdit::KeyDown, [&](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return) {
                recebido = e.text();
                ++enters;
            }
        });
        // A reader: 15 characters 3 ms apart, 45 ms in all, so that several timer periods pass
        // during the burst; between two keys the event loop runs once, as it does between the
        // key events of a real burst.
        const QString codigo = QStringLiteral("123456789012345");
        for (QChar c : codigo) {
            Tecla(&e, c);
            QTest::qSleep(3);
            QCoreApplication::processEvents();
        }
        QTest::keyClick(&e, Qt::Key_Return);
        // Exactly one Return is seen, and it sees all 15 characters. After it, the edit is empty
        // again.
        QCOMPARE(enters, 1);
        QCOMPARE(recebido, codigo);
        QCOMPARE(e.text(), QString());
    }
    void leitorApagaDigitacaoManual()
    {
        TKSEdit e;
        e.SetLeitorCodBarras(true);
        Tecla(&e, QLatin1Char('7'));
        QCOMPARE(e.text(), QString("7"));
        QElapsedTimer t;
        t.start();
        while (!e.text().isEmpty() && t.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const qint64 ms = t.elapsed();
        QVERIFY2(e.text().isEmpty(), "hand-typed character still there after a second");
        // Two 10 ms ticks: not before the second one, and soon after it.
        QVERIFY2(ms >= 15, qPrintable(QString("cleared after %1 ms").arg(ms)));
        QVERIFY2(ms <= 500, qPrintable(QString("cleared after %1 ms").arg(ms)));
    }
    void leitorComDigitacaoLentaNaoEntregaCodigo()
    {
        TKSEdit e;
        e.SetLeitorCodBarras(true);
        // recebido starts as non-empty text. Finding it empty at the end therefore shows that the
        // handler ran and saw an empty edit, not that it never ran.
        QString recebido = "nada";
        connect(&e, &TKSEdit::KeyDown, [&](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return) recebido = e.text();
        });
        // A person: each key long after the previous one, by which time the edit has emptied.
        for (QChar c : QStringLiteral("123")) {
            Tecla(&e, c);
            QCOMPARE(e.text(), QString(c));
            // Waits until the edit has cleared itself before the next key, as happens between the
            // keys of a person typing.
            QTRY_VERIFY_WITH_TIMEOUT(e.text().isEmpty(), 1000);
        }
        QTest::keyClick(&e, Qt::Key_Return);
        QCOMPARE(recebido, QString());
    }
    void leitorRecusaColar()
    {
        QApplication::clipboard()->setText(QStringLiteral("999"));
        TKSEdit livre;
        QTest::keyClick(&livre, Qt::Key_V, Qt::ControlModifier);
        // The plain edit pastes the clipboard. So the empty reader-mode edit below shows that
        // pasting is refused, not that the clipboard is empty.
        QCOMPARE(livre.text(), QString("999")); // the clipboard works here
        TKSEdit e;
        e.SetLeitorCodBarras(true);
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e.text(), QString());
    }
    void leitorRecusaMenuDoBotaoDireito()
    {
        TMensagensTeste msg;
        TKSEdit livre;
        // A right click on a plain edit raises no message. In reader mode it raises exactly one
        // error box saying "Opção inválida!" with the title "Erro".
        QTest::mousePress(&livre, Qt::RightButton);
        QVERIFY(msg.m.itens.isEmpty());
        TKSEdit e;
        e.SetLeitorCodBarras(true);
        QTest::mousePress(&e, Qt::RightButton);
        QCOMPARE(msg.m.itens.size(), 1);
        QCOMPARE(msg.m.itens[0].texto, QString("Opção inválida!"));
        QCOMPARE(msg.m.itens[0].titulo, QString("Erro"));
        QCOMPARE(msg.m.itens[0].icone, TIconeMensagem::Erro);
    }
    void donoEngoleTecla()
    {
        TKSEdit e;
        // The KeyPress handler gets the character by reference. Setting it to a null QChar drops
        // that key: "axb" becomes "ab".
        connect(&e, &TKSEdit::KeyPress, [](QChar& c) {
            if (c == QLatin1Char('x')) c = QChar();
        });
        QTest::keyClicks(&e, "axb");
        QCOMPARE(e.text(), QString("ab"));
        // TemTratadorTecla is true only once a KeyPress handler is connected. It is false on a
        // fresh edit.
        QVERIFY(e.TemTratadorTecla());
        TKSEdit semDono;
        QVERIFY(!semDono.TemTratadorTecla());
    }
    void alinhamento_data()
    {
        QTest::addColumn<int>("alinhamento");
        QTest::newRow("esquerda") << int(Qt::AlignLeft);
        QTest::newRow("direita") << int(Qt::AlignRight);
        QTest::newRow("centro") << int(Qt::AlignHCenter);
    }
    void alinhamento()
    {
        QFETCH(int, alinhamento);
        TKSEdit e;
        e.SetAlignment(Qt::Alignment(alinhamento));
        QCOMPARE(int(e.Alignment()), alinhamento);
        // Alignment() returns the value that was set, and the line edit's own horizontal alignment
        // matches it.
        QCOMPARE(int(e.alignment() & Qt::AlignHorizontal_Mask), alinhamento);
    }
};

QTEST_MAIN(TstKSEdit)
#include "tst_ksedit.moc"
