// Branch edits: the digit filter and the check against the authorised branches on leaving.
#include "guiteste.h"
#include "componentes/tksdbfilialedit.h"
#include "componentes/tksfilialedit.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

class TstFilialEdit : public QObject {
    Q_OBJECT

    struct TTela {
        QWidget janela;
        TKSFilialEdit* filial;
        QLineEdit* outro;
        // Builds a window holding the branch edit above a plain line edit, so that Tab from the
        // branch edit has a widget to move to. With dataAware set, the TKSDBFilialEdit subclass is
        // created and used through the same TKSFilialEdit pointer, so one table of rows covers
        // both kinds.
        explicit TTela(bool dataAware)
        {
            auto* l = new QVBoxLayout(&janela);
            filial = dataAware ? new TKSDBFilialEdit(&janela) : new TKSFilialEdit(&janela);
            outro = new QLineEdit(&janela);
            l->addWidget(filial);
            l->addWidget(outro);
        }
    };

    // Types the text into the branch edit and leaves it with Tab.
    static void DigitarESair(TTela& t, const QString& texto)
    {
        t.filial->setFocus();
        // Waits until focus has really arrived. Otherwise the typed keys and the Tab would not go
        // through the focus-out check on leaving.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.filial));
        // Clears the edit so that repeated calls on one screen, as in
        // vermelhoAteSairComValorValido, do not add to the previous text.
        t.filial->clear();
        QTest::keyClicks(t.filial, texto);
        QTest::keyClick(t.filial, Qt::Key_Tab);
        // Lets the focus change and the check on leaving finish before the caller reads the state,
        // colours and messages.
        ProcessarEventos();
    }

private Q_SLOTS:
    void filtroDeDigitos_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("esperado");
        // Only digits survive typing. For example, "1a2" becomes "12" and "-3,4." becomes "34".
        QTest::newRow("letra") << "1a2" << "12";
        QTest::newRow("sinais") << "-3,4." << "34";
    }
    void filtroDeDigitos()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, esperado);
        TKSFilialEdit e;
        QTest::keyClicks(&e, digitado);
        // Backspace must get through the digit filter. For example, "1a2" gives "12", and the
        // Backspace leaves "1", which is esperado without its last character.
        QTest::keyClick(&e, Qt::Key_Backspace);
        QCOMPARE(e.text(), esperado.left(esperado.size() - 1));
    }
    void value()
    {
        TKSFilialEdit e;
        e.SetValue(12);
        QCOMPARE(e.text(), QString("12"));
        QCOMPARE(e.Value(), 12);
        // setText goes around the key filter. Text that is not a plain number, such as "1 2",
        // reads back as 0.
        e.setText("1 2");
        QCOMPARE(e.Value(), 0);
    }

    void aoSair_data()
    {
        QTest::addColumn<bool>("dataAware");
        QTest::addColumn<QStringList>("autorizadas");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("estado");
        // With no authorised branches, any text is accepted and the edit stays Normal, neither
        // green nor red.
        QTest::newRow("sem filiais aceita qualquer") << false << QStringList() << "999" << int(TKSFilialEdit::TEstado::Normal);
        // Empty text is Normal even when a list of authorised branches is set.
        QTest::newRow("vazio") << false << QStringList({"1"}) << "" << int(TKSFilialEdit::TEstado::Normal);
        QTest::newRow("autorizada") << false << QStringList({"3", "1"}) << "1" << int(TKSFilialEdit::TEstado::Valida);
        // The match is made on the text, not on the number: "01" is not the authorised "1".
        QTest::newRow("01 não é 1") << false << QStringList({"1"}) << "01" << int(TKSFilialEdit::TEstado::Invalida);
        // The data-aware edit applies the same rule on leaving.
        QTest::newRow("ligada a campo, recusada") << true << QStringList({"1"}) << "2" << int(TKSFilialEdit::TEstado::Invalida);
    }
    void aoSair()
    {
        QFETCH(bool, dataAware);
        QFETCH(QStringList, autorizadas);
        QFETCH(QString, texto);
        QFETCH(int, estado);
        // msg collects the messages the edit raises, so the test can count them and read them in
        // msg.m.itens.
        TMensagensTeste msg;
        TTela t(dataAware);
        t.filial->SetFilial_Autorizada(autorizadas);
        // The window must be shown and active, or the edit cannot take focus.
        QVERIFY(MostrarAtiva(&t.janela));
        DigitarESair(t, texto);
        QCOMPARE(int(t.filial->Estado()), estado);
        const QPalette p = t.filial->palette();
        // Each state has its own signature. Normal keeps the default base colour, and Valida turns
        // it green; both let focus move on without a message. Invalida shows one error message,
        // turns the edit red with white text and keeps focus in the edit.
        switch (TKSFilialEdit::TEstado(estado)) {
        case TKSFilialEdit::TEstado::Normal:
            QVERIFY(msg.m.itens.isEmpty());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.outro));
            QCOMPARE(p.color(QPalette::Base), QPalette().color(QPalette::Base));
            break;
        case TKSFilialEdit::TEstado::Valida:
            QVERIFY(msg.m.itens.isEmpty());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.outro));
            QCOMPARE(p.color(QPalette::Base), QColor(0, 255, 0));
            break;
        case TKSFilialEdit::TEstado::Invalida:
            QCOMPARE(msg.m.itens.size(), 1);
            QCOMPARE(msg.m.itens[0].texto, QString("Filial inválida."));
            QCOMPARE(msg.m.itens[0].icone, TIconeMensagem::Erro);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.filial));
            QCOMPARE(p.color(QPalette::Base), QColor(255, 0, 0));
            QCOMPARE(p.color(QPalette::Text), QColor(Qt::white));
            break;
        }
    }
    // Each wrong value typed while the edit is red raises its own message, so there are two in
    // all. Only clearing the edit brings back the Normal state, the default colour and letting
    // focus leave.
    void vermelhoAteSairComValorValido()
    {
        TMensagensTeste msg;
        TTela t(false);
        t.filial->SetFilial_Autorizada({"1"});
        QVERIFY(MostrarAtiva(&t.janela));
        DigitarESair(t, "7");
        QCOMPARE(t.filial->Estado(), TKSFilialEdit::TEstado::Invalida);
        // After "7" focus is still in the branch edit, so this second typing goes into the same
        // edit.
        DigitarESair(t, "8");
        QCOMPARE(t.filial->Estado(), TKSFilialEdit::TEstado::Invalida);
        QCOMPARE(msg.m.itens.size(), 2);
        DigitarESair(t, "");
        QCOMPARE(t.filial->Estado(), TKSFilialEdit::TEstado::Normal);
        QCOMPARE(t.filial->palette().color(QPalette::Base), QPalette().color(QPalette::Base));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.outro));
    }
};

QTEST_MAIN(TstFilialEdit)
#include "tst_filialedit.moc"
