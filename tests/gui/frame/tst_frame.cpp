// The main frame and the program's start: caption and maximised state, the first window, the
// connection opened by the first parameter read, a station file that cannot be used, and the
// end of the program when the only window closes.
#include "dbfixture.h"
#include "guiteste.h"
#include "componentes/guiutil.h"
#include "frame/iniciar.h"
#include "sql/tconexao.h"
#include "system/tsistema.h"
#include "frame/tfmdichild.h"
#include "frame/tfrmprinc.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QtTest>

class TstFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Creates a lock folder in the build tree and points FIREBIRD_LOCK at it before any test opens
    // a database, so the database client's lock files are kept under the build tree.
    void initTestCase()
    {
        QDir().mkpath(QUILAR_BINARY_DIR "/tests/fblock-gui");
        qputenv("FIREBIRD_LOCK", QByteArray(QUILAR_BINARY_DIR "/tests/fblock-gui"));
    }
    void cleanup()
    {
        // Clears any main-screen creator a test installed, so the next test's frame builds the
        // default first window. Pending events are then processed, so windows deleted later are
        // gone before the next test starts.
        TfrmPrinc::DefinirCriadorTelaPrincipal({});
        ProcessarEventos();
    }

    void frameAbreJanelaMaximizada()
    {
        // SemSistema builds the frame without a system object, so no database is needed. The frame
        // already counts as the main form in its constructor, before show is called.
        TfrmPrinc frame(TfrmPrinc::TInicio::SemSistema);
        QCOMPARE(frame.windowTitle(), QString("Quilar"));
        QCOMPARE(FormPrincipal(), static_cast<QWidget*>(&frame));
        frame.show();
        ProcessarEventos();
        // The maximised state and the first window exist only after show and a round of events,
        // which is why these checks come after ProcessarEventos.
        QVERIFY(frame.windowState() & Qt::WindowMaximized);
        TfMdiChild* tela = frame.TelaPrincipal();
        QVERIFY(tela);
        QCOMPARE(tela->windowTitle(), QString("Quilar"));
        // The first window takes the executable name as its screen path, while its caption matches
        // the frame's.
        QCOMPARE(tela->CaminhoTela, QString("Quilar.exe"));
        QCOMPARE(tela->Owner(), static_cast<QWidget*>(&frame));
        QVERIFY(tela->SubJanela());
        QCOMPARE(tela->SubJanela()->mdiArea(), frame.MdiArea());
        QVERIFY(tela->SubJanela()->isMaximized());
        // A single sub-window: the frame opens nothing besides its first window.
        QCOMPARE(frame.MdiArea()->subWindowList().size(), 1);
    }
    void criadorDaTelaPrincipal()
    {
        QString caminho;
        // The creator gets the owner widget and the screen path and returns the window to put in
        // the frame. The lambda records the path so the test can check what the frame passed in.
        TfrmPrinc::DefinirCriadorTelaPrincipal([&](QWidget* dono, const QString& c) -> TfMdiChild* {
            caminho = c;
            auto* t = new TfMdiChild(dono, c);
            t->setObjectName("frmQuilar");
            return t;
        });
        TfrmPrinc frame(TfrmPrinc::TInicio::SemSistema);
        frame.show();
        ProcessarEventos();
        QCOMPARE(caminho, QString("Quilar.exe"));
        QCOMPARE(frame.TelaPrincipal()->objectName(), QString("frmQuilar"));
    }

    void frameComSistemaAbreConexaoPrincipal()
    {
        // ComSistema creates the system object and a configured connection in the constructor. The
        // connection opens only after the frame is shown and events have run, as the checks before
        // and after show prove.
        TBancoTeste banco;
        TSistema::DefinirArquivoIni(banco.ArquivoIni);
        TSistema::DefinirDiretorioExecutavel(banco.Dir);
        TMensagensTeste msg;
        {
            TfrmPrinc frame(TfrmPrinc::TInicio::ComSistema);
            QVERIFY(TSistema::Existe());
            QVERIFY(Sistema().Conexao);
            QVERIFY(Sistema().Conexao->Configurada());
            QVERIFY(!Sistema().Conexao->Conectada());
            frame.show();
            ProcessarEventos();
            QVERIFY(Sistema().Conexao->Conectada());
        }
        // No message may be raised during the whole start. On failure, the last message's text is
        // printed.
        QVERIFY2(msg.m.itens.isEmpty(), qPrintable(msg.m.ultimo()));
    }
    void arquivoIniSemBancoMostraErro()
    {
        const QString dir = QDir::temp().filePath("quilar-gui-ini");
        QDir().mkpath(dir);
        const QString ini = dir + "/Parametros.ini";
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The station file has a [Paths] DB key but no [Banco] section. Start-up must reject it
        // with exactly one error message.
        f.write("[Paths]\nDB=MONO:x.fdb\n");
        f.close();
        TSistema::DefinirArquivoIni(ini);
        TSistema::DefinirDiretorioExecutavel(dir);
        TMensagensTeste msg;
        auto frame = CriarFramePrincipal();
        // The paths are reset right after the call, before any check can return early. This way a
        // failing check leaves no station file set for the tests that follow.
        TSistema::DefinirArquivoIni({});
        TSistema::DefinirDiretorioExecutavel({});
        QVERIFY(!frame);
        // A failed start also removes the system object it created.
        QVERIFY(!TSistema::Existe());
        QCOMPARE(msg.m.itens.size(), 1);
        QCOMPARE(msg.m.itens[0].titulo, QString("Erro"));
        QCOMPARE(msg.m.itens[0].texto, QString("Banco de dados não configurado no arquivo INI"));
        QCOMPARE(msg.m.itens[0].icone, TIconeMensagem::Erro);
        QDir(dir).removeRecursively();
    }
    void servidorDeDescobertaFalhaETerminaComZero()
    {
        const QString dir = QDir::temp().filePath("quilar-gui-host");
        QDir().mkpath(dir);
        const QString ini = dir + "/Parametros.ini";
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A HOST entry in the station file makes connecting fail. No frame is built, one failure
        // message names the host, and the exit code written is 0.
        f.write("[Banco]\nBanco=DevartFireBird\n[ORVANSERVER]\nHOST=servidor:8080\n");
        f.close();
        TSistema::DefinirArquivoIni(ini);
        TSistema::DefinirDiretorioExecutavel(dir);
        TMensagensTeste msg;
        // -1 shows whether CriarFramePrincipal wrote an exit code at all.
        int codigo = -1;
        auto frame = CriarFramePrincipal(&codigo);
        TSistema::DefinirArquivoIni({});
        TSistema::DefinirDiretorioExecutavel({});
        QVERIFY(!frame);
        QCOMPARE(codigo, 0);
        QCOMPARE(msg.m.itens.size(), 1);
        QCOMPARE(msg.m.itens[0].titulo, QString("Falha ao conectar."));
        QVERIFY(msg.m.itens[0].texto.contains("servidor:8080"));
        QDir(dir).removeRecursively();
    }

    void demonstracaoMostraJanelaEMarcador()
    {
        auto frame = CriarFrameDemonstracao();
        frame->show();
        ArrumarDemonstracao(frame.get());
        ProcessarEventos();
        int marcadores = 0, visiveis = 0;
        for (QMdiSubWindow* s : frame->MdiArea()->subWindowList()) {
            // Placeholders of minimised windows are told apart by the TagMinimizada tag on their
            // widget. The arranged demonstration must show exactly one placeholder and one
            // ordinary window.
            if (Tag(s->widget()) == TfMdiChild::TagMinimizada && s->isVisible()) ++marcadores;
            else if (s->isVisible()) ++visiveis;
        }
        QCOMPARE(marcadores, 1);
        QCOMPARE(visiveis, 1);
    }

    // Last: it ends the event loop the way the program ends.
    void fecharAUnicaJanelaEncerra()
    {
        auto frame = std::make_unique<TfrmPrinc>(TfrmPrinc::TInicio::SemSistema);
        frame->show();
        ProcessarEventos();
        QPointer<TfMdiChild> tela = frame->TelaPrincipal();
        QVERIFY(tela);
        QEventLoop loop;
        // The close is queued so it runs inside loop.exec, as a click would. Closing the only
        // window must end the running loop with 0. The 10-second timer exits with 99, so a hang
        // fails the test instead of blocking it.
        QTimer::singleShot(0, tela->SubJanela(), &QMdiSubWindow::close); // the title bar's close box
        QTimer::singleShot(10000, &loop, [&loop] { loop.exit(99); });
        QCOMPARE(loop.exec(), 0);
        ProcessarEventos();
        // The window is deleted once it is closed, not merely hidden.
        QVERIFY(tela.isNull());
    }
};

QTEST_MAIN(TstFrame)
#include "tst_frame.moc"
