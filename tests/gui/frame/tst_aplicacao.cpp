// The program's application object and message boxes: an error escaping an event handler reaches
// the standard error box and the program goes on; captions and line breaks of the boxes.
#include "guiteste.h"
#include "frame/tmensagensqt.h"
#include "sql/equilarerror.h"
#include "frame/taplicacao.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// A widget whose mouse handler throws a database error and whose key handler throws a
// std::runtime_error, used to check how errors escaping event handlers are handled.
class TJanelaQueFalha : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw EDatabaseError("falhou no banco"); }
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("outra falha"); }
};
} // namespace

class TstAplicacao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nomeDaAplicacao()
    {
        QCOMPARE(QApplication::applicationName(), QString("Quilar"));
        QCOMPARE(QApplication::applicationDisplayName(), QString("Quilar"));
    }
    // The desktop matches a running window to its launcher and icon by this id: it must be the
    // installed desktop entry's name, which the metainfo built beside the package names.
    void idDaEntradaDeMenu()
    {
        const QString id = QGuiApplication::desktopFileName();
        QVERIFY(id.startsWith("org.quilar."));
        // The metainfo file is read from the build directory, and its id and desktop launchable
        // must both name the same id.
        QFile meta(QStringLiteral(QUILAR_BINARY_DIR "/") + id + ".metainfo.xml");
        QVERIFY2(meta.open(QIODevice::ReadOnly), qPrintable(meta.fileName()));
        const QString xml = QString::fromUtf8(meta.readAll());
        QVERIFY(xml.contains("<id>" + id + "</id>"));
        QVERIFY(xml.contains("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"));
    }
    void erroEmEventoVaiParaCaixaPadrao()
    {
        TMensagensTeste msg;
        TJanelaQueFalha w;
        // The exception from the handler does not end the test. Its message becomes one error box
        // with the title "Erro".
        QTest::mouseClick(&w, Qt::LeftButton);
        QCOMPARE(msg.m.itens.size(), 1);
        QCOMPARE(msg.m.itens[0].titulo, QString("Erro"));
        QCOMPARE(msg.m.itens[0].texto, QString("falhou no banco"));
        QCOMPARE(msg.m.itens[0].icone, TIconeMensagem::Erro);
        // The same widget gets a second event after the first error, and a standard exception is
        // reported the same way.
        QTest::keyClick(&w, Qt::Key_A);
        QCOMPARE(msg.m.itens.size(), 2);
        QCOMPARE(msg.m.itens[1].texto, QString("outra falha"));
    }
    void erroEmTimerNaoEncerra()
    {
        TMensagensTeste msg;
        // An exception thrown from a timer callback is also turned into a message, instead of
        // stopping the program.
        QTimer::singleShot(0, [] { throw ESistemaError("no timer"); });
        ProcessarEventos();
        QCOMPARE(msg.m.ultimo(), QString("no timer"));
    }
    void tituloPadrao_data()
    {
        QTest::addColumn<int>("icone");
        QTest::addColumn<QString>("titulo");
        // The default box title for each icon.
        QTest::newRow("aviso") << int(TIconeMensagem::Aviso) << "Alerta";
        QTest::newRow("erro") << int(TIconeMensagem::Erro) << "Erro";
        QTest::newRow("informação") << int(TIconeMensagem::Informacao) << "Informação";
        QTest::newRow("pergunta") << int(TIconeMensagem::Pergunta) << "Confirmação";
    }
    void tituloPadrao()
    {
        QFETCH(int, icone);
        QFETCH(QString, titulo);
        QCOMPARE(TMensagensQt::TituloPadrao(TIconeMensagem(icone)), titulo);
    }
    void caixaReal()
    {
        TMensagensQt qt;
        DefinirMensagens(&qt);
        QString titulo, texto;
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        // Runs inside the box's modal loop, reads the box that is open at that moment and accepts
        // it so that Mostrar returns.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            titulo = box->windowTitle();
            texto = box->text();
            icone = box->icon();
            box->accept();
        });
        // An empty title takes the default for the icon, "Alerta" for Aviso, and a "\r" in the
        // text is shown as a line break.
        Mensagens().Mostrar(QString(), "Erro ao abrir a tabela PARAM\rfalha", TIconeMensagem::Aviso);
        // The real message boxes are unset again right after the call, before the checks.
        DefinirMensagens(nullptr);
        QCOMPARE(titulo, QString("Alerta"));
        QCOMPARE(texto, QString("Erro ao abrir a tabela PARAM\nfalha"));
        QCOMPARE(icone, QMessageBox::Warning);
    }
    void perguntaComNaoPadrao()
    {
        TMensagensQt qt;
        bool padraoNao = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            padraoNao = box->defaultButton() == box->button(QMessageBox::No);
            box->defaultButton()->click();
        });
        // The third argument makes No the default button, so clicking the default answers false.
        QCOMPARE(qt.Perguntar("Confirmação", "Excluir?", true), false);
        QVERIFY(padraoNao);
    }
};

// A main function of its own, so that the tests run under the program's TAplicacao instead of a
// plain test application.
int main(int argc, char** argv)
{
    // Chooses the offscreen platform unless the environment already names one. This must happen
    // before the application object is built, because the platform is chosen when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TAplicacao app(argc, argv);
    TstAplicacao t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_aplicacao.moc"
