// Start-up on a station file or database that cannot be used: one real message box naming the
// file or the database and the cause, pressed OK, then the exit code; no frame is left.
#include "dbfixture.h"
#include "guiteste.h"
#include "frame/iniciar.h"
#include "frame/tfrmprinc.h"
#include "frame/tmensagensqt.h"
#include "postagem/tfrmquilar.h"
#include "sql/tconexao.h"
#include "system/tsistema.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

namespace {

// Every box shown while alive, each answered with OK.
class TCaixasReais {
public:
    // One shown box, with its caption, text and icon read before OK is pressed.
    struct Caixa {
        QString titulo, texto;
        QMessageBox::Icon icone;
    };
    TCaixasReais()
    {
        // Installs TMensagensQt as the message output, so start-up code shows real modal boxes.
        // The timer polls every 20 ms for the active modal widget. Each new QMessageBox is
        // recorded and closed with its OK button, which lets the blocking call inside start-up
        // return.
        DefinirMensagens(&m_qt);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // m_ultima skips a box that was already answered but is still active while it closes,
            // so no box is recorded twice. As a QPointer, it becomes null once that box is
            // deleted.
            if (!box || box == m_ultima) return;
            m_ultima = box;
            caixas.append({box->windowTitle(), box->text(), box->icon()});
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start(20);
    }
    // The message output is removed on destruction, so later code never reaches m_qt after it is
    // gone.
    ~TCaixasReais() { DefinirMensagens(nullptr); }
    QList<Caixa> caixas;

private:
    TMensagensQt m_qt;
    QTimer m_timer;
    QPointer<QMessageBox> m_ultima;
};

// Listening on port 0 makes the system pick a free local port. The server closes when s leaves
// scope, so nothing listens on the returned port afterwards.
int PortaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

class TstInicio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(QUILAR_BINARY_DIR "/tests/fblock-gui");
        qputenv("FIREBIRD_LOCK", QByteArray(QUILAR_BINARY_DIR "/tests/fblock-gui"));
    }

    void arquivoOuBancoInutilizavel_data()
    {
        QTest::addColumn<QString>("ini");       // @DB@: a working database, @DIR@: the folder
        QTest::addColumn<QString>("prepara");   // what to do to the database first
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QStringList>("textos"); // @INI@: the station file, @DIR@: the folder

        // Base station file that picks a driver and a version. Each row adds or leaves out [Paths]
        // DB and other keys to reach one cause of failure. Every row expects exit code 1.
        const QString devart = "[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n";
        QTest::newRow("banco ausente") << "[Paths]\nDB=@DB@\n" << "" << 1
                                       << QStringList{"Banco de dados não configurado no arquivo INI"};
        QTest::newRow("arquivo inexistente")
            << devart + "[Paths]\nDB=@DIR@/nada.fdb\n" << "" << 1
            << QStringList{"Não foi possível abrir o banco de dados.", "@DIR@/nada.fdb",
                           "o arquivo do banco de dados não existe.", "@INI@"};
        QTest::newRow("arquivo que não é banco")
            << devart + "[Paths]\nDB=@DIR@/lixo.fdb\n" << "lixo" << 1
            << QStringList{"@DIR@/lixo.fdb", "o arquivo não é um banco de dados Firebird."};
        // PortaLivre runs while the rows are built, so the port is chosen before the test starts
        // and no server is listening on it.
        QTest::newRow("porta sem servidor")
            << devart + QString("[Paths]\nDB=127.0.0.1/%1:@DB@\n").arg(PortaLivre()) << "" << 1
            << QStringList{"127.0.0.1/", "o servidor de banco de dados não respondeu"};
        QTest::newRow("driver que não existe")
            << "[Banco]\nBanco=Interbase\n[Paths]\nDB=@DB@\n" << "" << 1
            << QStringList{"não escolhe um driver de banco de dados", "Banco=Interbase", "@INI@"};
        QTest::newRow("sem Paths") << devart << "" << 1
                                   << QStringList{"Falta a chave DB da seção [Paths].", "@INI@"};
        QTest::newRow("sem tabela PARAM") << devart + "[Paths]\nDB=@DB@\n" << "sem PARAM" << 1
                                          << QStringList{"@DB@", "falta a tabela PARAM"};
        // This row needs a database server. With CHAVE=2 the login looks for senhas.ini in the
        // station folder, where the test writes none.
        QTest::newRow("CHAVE=2 sem senhas.ini")
            << devart + "CHAVE=2\n[Paths]\nDB=@SERVIDOR@:@DB@\n" << "servidor" << 1
            << QStringList{"usuário ou senha recusados", "CHAVE=2", "@DIR@/senhas.ini, que não existe"};
    }
    void arquivoOuBancoInutilizavel()
    {
        QFETCH(QString, ini);
        QFETCH(QString, prepara);
        QFETCH(int, codigo);
        QFETCH(QStringList, textos);
        // Only the row that needs a server is skipped when no test server is configured. Every
        // other row runs against a local test database.
        if (prepara == "servidor" && ServidorTeste().isEmpty()) QSKIP("QUILAR_TEST_SERVER not set (./test.sh starts a server)");

        TBancoTeste banco;
        const QString dir = banco.Dir + "/estacao";
        QDir().mkpath(dir);
        if (prepara == "sem PARAM") {
            // Liberar releases the system object after the drop, so start-up cannot reuse one
            // built before PARAM was removed.
            banco.Exec("drop table PARAM");
            TSistema::Liberar();
        }
        if (prepara == "lixo") {
            QFile f(dir + "/lixo.fdb");
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 64 KiB of one repeated letter: a file that exists but is not a database.
            f.write(QByteArray(65536, 'x'));
        }
        const QString arquivoIni = dir + "/Parametros.ini";
        // Placeholders are replaced both in the ini text and in the expected fragments, so the
        // paths match the real folders. For example, "@DIR@/nada.fdb" becomes the station folder
        // followed by /nada.fdb.
        auto trocar = [&](QString t) {
            return t.replace("@SERVIDOR@", ServidorTeste()).replace("@DB@", banco.Caminho).replace("@DIR@", dir)
                .replace("@INI@", arquivoIni);
        };
        QFile f(arquivoIni);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(trocar(ini).toUtf8());
        f.close();
        TSistema::DefinirArquivoIni(arquivoIni);
        TSistema::DefinirDiretorioExecutavel(dir);

        int saida = -1;
        std::unique_ptr<TfrmPrinc> frame;
        {
            // Boxes are answered while CriarFramePrincipal blocks. Leaving this scope stops the
            // poller and removes the message output before the exit code is checked.
            TCaixasReais caixas;
            frame = CriarFramePrincipal(&saida);
            QVERIFY(!frame);
            QCOMPARE(caixas.caixas.size(), 1);
            const auto& c = caixas.caixas.first();
            QCOMPARE(c.titulo, QString("Erro"));
            QCOMPARE(c.icone, QMessageBox::Critical);
            // Every expected fragment, after substitution, must appear in the single box. The
            // box's text is printed when a fragment is missing.
            for (const QString& t : textos) QVERIFY2(c.texto.contains(trocar(t)), qPrintable(c.texto));
            // The box text must not contain the database password string.
            QVERIFY2(!c.texto.contains("masterkey"), "a password in the box");
        }
        QCOMPARE(saida, codigo);
        QVERIFY(!TSistema::Existe());
        // No main window may be left visible after a failed start.
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<QMainWindow*>(w) || !w->isVisible());
    }

    void estacaoUtilizavelNaoMostraNada()
    {
        TBancoTeste banco;
        TSistema::DefinirArquivoIni(banco.ArquivoIni);
        TSistema::DefinirDiretorioExecutavel(banco.Dir);
        TCaixasReais caixas;
        int saida = -1;
        auto frame = CriarFramePrincipal(&saida);
        // A usable station gives a frame that is still hidden, with the connection already open.
        // No exit code is written, and no box appears even after pending events run.
        QVERIFY(frame);
        QVERIFY(!frame->isVisible());
        QVERIFY(Sistema().Conexao->Conectada());
        QCOMPARE(saida, -1);
        ProcessarEventos();
        QVERIFY(caixas.caixas.isEmpty());
        frame.reset();
    }

    // Last: the check passes but the posting screen cannot be built (its box says why); the frame
    // hides and the program ends with 1 instead of keeping an empty frame.
    void telaQueNaoAbreEncerraComUm()
    {
        TBancoTeste banco;
        // Without FUNCIONARIO the posting screen cannot be built. Liberar makes start-up build a
        // fresh system object that sees the dropped table.
        banco.Exec("drop table FUNCIONARIO");
        TSistema::Liberar();
        TSistema::DefinirArquivoIni(banco.ArquivoIni);
        TSistema::DefinirDiretorioExecutavel(banco.Dir);
        // The real posting screen's creator replaces the default first window.
        TfrmPrinc::DefinirCriadorTelaPrincipal(&TfrmQuilar::Criar);
        TCaixasReais caixas;
        int saida = -1;
        auto frame = CriarFramePrincipal(&saida);
        QVERIFY(frame);
        QEventLoop loop;
        // Showing the frame from inside the loop lets the screen's failure end the loop with 1.
        // The 20-second timer exits with 99, so a hang fails instead of blocking.
        QTimer::singleShot(0, frame.get(), [&frame] { frame->show(); });
        QTimer::singleShot(20000, &loop, [&loop] { loop.exit(99); });
        QCOMPARE(loop.exec(), 1);
        QVERIFY(!frame->isVisible());
        // The database also lacks the stock branch: its warning must not come before the cause.
        QCOMPARE(caixas.caixas.size(), 1);
        QVERIFY2(caixas.caixas.first().texto.contains("FUNCIONARIO"), qPrintable(caixas.caixas.first().texto));
        frame.reset();
        // The creator is cleared so nothing after this test builds the posting screen.
        TfrmPrinc::DefinirCriadorTelaPrincipal({});
    }
};

QTEST_MAIN(TstInicio)
#include "tst_inicio.moc"
