// "Enviar Tarefa Redmine" driven like the support staff does, against the test Redmine: without a
// key the login panel comes first, then the lookups and a task with the screen path and picture;
// the task number goes to the clipboard.
#include "dbfixture.h"
#include "guiteste.h"
#include "tredmineteste.h"
#include "tservidorintegracao.h"
#include "componentes/tksbutton.h"
#include "componentes/tksedit.h"
#include "componentes/tkspanelform.h"
#include "frame/janelassuporte.h"
#include "system/tsistema.h"
#include "tickets/registrotickets.h"
#include "tickets/tconfigtickets.h"
#include "tickets/tescolhaarquivo.h"
#include "tickets/tfrmredmineinterno.h"
#include "tickets/timagemtela.h"
#include "componentes/guiutil.h"
#include "tickets/tpainelanexos.h"
#include "tickets/tredmineinterno.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

// Tests of the form that sends an internal Redmine task, run against the test Redmine server. All
// of them are skipped when TRedmineTeste::Url() is empty. m_banco is replaced for every test,
// while m_integracao and m_config are set once and kept for all tests.
class TstRedmineInterno : public QObject {
    Q_OBJECT

    std::unique_ptr<TBancoTeste> m_banco;
    // A single integration server for the whole run, pointed at the test Redmine; its Url() fills
    // m_config.UrlIntegracao.
    std::unique_ptr<TServidorIntegracao> m_integracao;
    // Filled in initTestCase with both URLs. It is passed to forms built directly; the menu test
    // copies the same URLs into the station file instead.
    TConfigTickets m_config;

    // A panel whose Form() is null counts as hidden, so the polled conditions below can call this
    // at any time.
    static bool Visivel(TKSPanelForm* p) { return p->Form() && p->Form()->isVisible(); }
    // Saves a screenshot only when QUILAR_CAPTURAS names a folder. With the variable unset it does
    // nothing, and the result of save() is not checked.
    static void Capturar(QWidget* janela, const char* arquivo)
    {
        const QByteArray pasta = qgetenv("QUILAR_CAPTURAS");
        if (!pasta.isEmpty()) janela->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(arquivo));
    }
    // Keeps the combo's order, so a comparison checks both which names are listed and in what
    // sequence.
    static QStringList Itens(QComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
        return r;
    }

private Q_SLOTS:
    // QSKIP here skips every test of the class. The integration server is created before m_config
    // reads its Url().
    void initTestCase()
    {
        if (TRedmineTeste::Url().isEmpty()) QSKIP(qPrintable(TRedmineTeste::MotivoSemServidor()));
        // The lock folder is created first and FIREBIRD_LOCK is set before any test opens a
        // database.
        QDir().mkpath(QUILAR_BINARY_DIR "/tests/fblock-gui");
        qputenv("FIREBIRD_LOCK", QByteArray(QUILAR_BINARY_DIR "/tests/fblock-gui"));
        m_integracao = std::make_unique<TServidorIntegracao>(TRedmineTeste::Url());
        m_config.UrlRedmine = TRedmineTeste::Url();
        m_config.UrlIntegracao = m_integracao->Url();
    }
    // Each test gets its own copy of the template database.
    void init() { m_banco = std::make_unique<TBancoTeste>(); }
    void cleanup()
    {
        // Deferred deletions of the test's widgets run first, while the system object still
        // exists. The fixture's destructor then releases the system and removes the folder.
        ProcessarEventos();
        m_banco.reset();
    }

    // With no station key the login panel opens inside the modal form, so every check runs from
    // Quando callbacks inside the form's own loop. After ShowModal returns, the new issue is read
    // back from Redmine and its fields are checked.
    void loginDepoisTarefaComImagemEClipboard()
    {
        TMensagensTeste msg;
        TSistema& s = m_banco->Sistema();
        TSistema::DefinirDiretorioExecutavel(m_banco->Dir);
        // The temporary folder and its log.txt, holding "linha", are removed when the test
        // returns.
        QTemporaryDir dir;
        const QString anexo = dir.filePath("log.txt");
        QFile a(anexo);
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write("linha");
        a.close();

        // The '&' in the menu path is dropped on screen: edCaminhoTela must read "Quilar.exe >
        // Apontamento".
        TfrmRedmineInterno f(nullptr, "Quilar.exe > &Apontamento", "TfrmPrincipal", m_config, QString());
        QCOMPARE(f.windowTitle(), QString("Enviar Tarefa Redmine"));
        // The screen image file name must already be set right after construction.
        QVERIFY(!f.ArquivoImagemTela().isEmpty());
        // After 120 s every visible top-level window is closed, so a failed step cannot leave
        // ShowModal waiting forever.
        Guarda();
        // Before the login panel shows, Visivel() is false, so without this flag the second step's
        // condition would hold at once. It only becomes true once the right password has been
        // sent.
        bool logou = false;
        // Empty user gives "Informe o Usuário."; a wrong password keeps the panel open with the
        // 401 text; the right password closes it.
        Quando([&] { return Visivel(f.pfLogin); }, [&] {
            QVERIFY(!f.btnEnviar->isEnabled());
            QVERIFY(f.edUsuarioLogin->hasFocus() || f.edUsuarioLogin->text().isEmpty());
            QTest::mouseClick(f.btnLogar, Qt::LeftButton);
            QCOMPARE(msg.m.ultimo(), QString("Informe o Usuário."));
            QTest::keyClicks(f.edUsuarioLogin, "bruno");
            QTest::keyClicks(f.edSenha, "errada");
            QTest::keyClick(f.edSenha, Qt::Key_Return); // Enter presses "Logar"
            // The message joins the error text and the HTTP status line with '\r'.
            QCOMPARE(msg.m.ultimo(), QString("Usuário e/ou Senha Inválidos.\rHTTP/1.1 401 Unauthorized"));
            QVERIFY(Visivel(f.pfLogin));
            Capturar(f.pfLogin->Form(), "tickets-login-redmine.png");
            // keyClicks appends, so the wrong password is cleared before the right one is typed.
            f.edSenha->clear();
            QTest::keyClicks(f.edSenha, TRedmineTeste::Bruno().senha);
            QTest::keyClick(f.edSenha, Qt::Key_Return);
            logou = true;
        });
        // &f is passed as the window to close, also after a failed check, which ends ShowModal.
        Quando([&] { return logou && !Visivel(f.pfLogin); }, [&] {
            // A successful login leaves Bruno's key in the form.
            QCOMPARE(f.Interno().Chave(), TRedmineTeste::Bruno().chave);
            QCOMPARE(f.edCaminhoTela->text(), QString("Quilar.exe > Apontamento"));
            QCOMPARE(f.cbProjeto->currentText(), QString("Central de Suporte"));
            // Project, type and situation are fixed values the user cannot change.
            QVERIFY(!f.cbProjeto->isEnabled() && !f.cbTipo->isEnabled() && !f.cbSituacao->isEnabled());
            QCOMPARE(f.cbTipo->currentText(), QString("Suporte"));
            QCOMPARE(f.cbSituacao->currentText(), QString("Nova"));
            QCOMPARE(f.cbPrioridade->currentText(), QString("Normal"));
            QCOMPARE(Itens(f.cbAtribuido), QStringList({"Ana Conceição", "Bruno Araújo", "Carla Peçanha"}));
            QCOMPARE(f.cbUsuario->currentText(), QString("Bruno Araújo"));
            QVERIFY(!f.cbUsuario->isEnabled());
            QVERIFY(f.btnEnviar->isEnabled());
            QVERIFY(f.ckImagemTela->isChecked());

            // File choice is replaced by a function returning the log path. It is reset with {}
            // right after the file is added.
            TEscolhaArquivo::Definir([&](QWidget*) { return anexo; });
            // With no attachment yet, the description-image button only shows a message.
            QTest::mouseClick(f.pnAnexos->btnImagemDescricao, Qt::LeftButton);
            QCOMPARE(msg.m.ultimo(), QString("Não existe arquivos em Anexo."));
            QTest::mouseClick(f.pnAnexos->btnAdicionarArquivo, Qt::LeftButton);
            TEscolhaArquivo::Definir({});
            QTest::keyClicks(f.edTitulo, "Etiqueta cortada na linha 2");
            QTest::keyClicks(f.mmDescricao, "Ver o log: ");
            // This is registered before the click at the next button press. The image panel runs
            // its own modal loop, where the timer fires, selects row 0 and confirms.
            Quando([&] { return Visivel(f.pfImagemDescricao); }, [&] {
                QCOMPARE(f.dbgImagens->currentIndex().row(), 0);
                QTest::mouseClick(f.btnSelecionarImagem, Qt::LeftButton);
            });
            QTest::mouseClick(f.pnAnexos->btnImagemDescricao, Qt::LeftButton);
            // The chosen attachment is appended to the typed text as a markdown image link.
            QCOMPARE(f.mmDescricao->toPlainText(), QString("Ver o log: ![](log.txt)"));

            // The first send, with no assignee, is refused with a message and creates nothing.
            QTest::mouseClick(f.btnEnviar, Qt::LeftButton);
            QCOMPARE(msg.m.ultimo(), QString("Informe o Atribuído para da Tarefa"));
            f.cbAtribuido->setCurrentIndex(f.cbAtribuido->findText("Ana Conceição"));
            // The ticket field keeps only digits: "77a1" becomes "771".
            QTest::keyClicks(f.edTicket, "77a1");
            QCOMPARE(f.edTicket->text(), QString("771"));
            Capturar(&f, "tickets-tarefa-interna.png");
            QTest::mouseClick(f.btnEnviar, Qt::LeftButton);
            // After success, Enviar and the screen-image checkbox are disabled.
            QVERIFY2(msg.m.ultimo().endsWith(" criado com Sucesso."), qPrintable(msg.m.ultimo()));
            QVERIFY(!f.btnEnviar->isEnabled());
            QVERIFY(!f.ckImagemTela->isEnabled());
        }, &f);
        // Blocks until the second step closes the form, or until Guarda closes it.
        f.ShowModal();

        // The clipboard holds "Suporte #<id>", and the last message is that same text plus "
        // criado com Sucesso.".
        const QString copiado = QApplication::clipboard()->text();
        QVERIFY2(copiado.startsWith("Suporte #"), qPrintable(copiado));
        QCOMPARE(msg.m.ultimo(), copiado + " criado com Sucesso.");
        // mid(9) skips the 9 characters of "Suporte #", so "Suporte #42" gives 42.
        const int id = copiado.mid(9).toInt();
        // attachments and watchers are requested so the file names and the watcher count can be
        // checked.
        const QJsonObject i = TRedmineTeste::Json("GET", QString("/issues/%1.json?include=attachments,watchers").arg(id))
                                  .value("issue").toObject();
        // The subject is "Ticket <number> - <title>", using the filtered ticket 771.
        QCOMPARE(i.value("subject").toString(), QString("Ticket 771 - Etiqueta cortada na linha 2"));
        // The author is the logged-in user; the assignee is Ana, whose id 17 the menu test also
        // reads from UsuarioAtual().
        QCOMPARE(i.value("author").toObject().value("id").toInt(), 18);
        QCOMPARE(i.value("assigned_to").toObject().value("id").toInt(), 17);
        const QString descricao = i.value("description").toString();
        // The description header starts with the screen path and an empty form name.
        QVERIFY2(descricao.startsWith("Caminho da Tela: Quilar.exe > Apontamento\r\nFormulário: \r\nBanco Dados: "),
                 qPrintable(descricao));
        // Only the first three characters of the server version are written.
        QVERIFY(descricao.contains(" Chave: " + s.Chave + " Versão Firebird: " + s.VersaoServidor().left(3) + "\r\n\r\n"));
        // The database path appears lowercased.
        QVERIFY(descricao.contains(s.CaminhoBanco.toLower()));
        // The typed description comes last, followed by the screen image section linking
        // ImgForm.jpg.
        QVERIFY(descricao.endsWith("Ver o log: ![](log.txt)\r\n\r\nImagem da Tela:\r\n![](ImgForm.jpg)"));
        QStringList anexos;
        for (const QJsonValue& v : i.value("attachments").toArray()) anexos << v.toObject().value("filename").toString();
        // Sorted so the check does not depend on the order the server lists attachments.
        anexos.sort();
        QCOMPARE(anexos, QStringList({"ImgForm.jpg", "log.txt"}));
        QCOMPARE(i.value("watchers").toArray().size(), 1);
    }

    // A frameless green label stands in as the main window, and SalvarTela is tried with both
    // class names.
    void imagemDaTelaPrincipal()
    {
        TSistema::DefinirDiretorioExecutavel(m_banco->Dir);
        QPixmap verde(200, 100);
        verde.fill(QColor(10, 200, 30));
        QLabel principal;
        principal.setWindowFlags(Qt::FramelessWindowHint);
        principal.setPixmap(verde);
        principal.setGeometry(40, 30, 200, 100);
        principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principal));
        // The previous main window is saved here and restored after the loop.
        QWidget* antes = FormPrincipal();
        DefinirFormPrincipal(&principal);
        const QRect tela = QGuiApplication::primaryScreen()->geometry();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // "TfrmPrincipal" is the suite's name for the main window: here the program's main frame.
        for (const char* classe : {"TfrmPrincipal", "QLabel"}) {
            const QString arq = TImagemTela::SalvarTela(classe);
            QVERIFY2(!arq.isEmpty(), classe);
            QCOMPARE(arq, QDir(m_banco->Dir).filePath("IMG_TELA/ImgForm.jpg"));
            const QImage img(arq);
            // The image has the full screen width but only the height of the available area.
            QCOMPARE(img.size(), QSize(tela.width(), area.height()));
            // Point (140,80) lies inside the label, which spans x 40..239 and y 30..129. The
            // bottom-right point lies outside it. Thresholds are used instead of exact colours
            // because the file is a JPEG.
            const QColor dentro = img.pixelColor(140, 80), fora = img.pixelColor(tela.width() - 5, area.height() - 5);
            QVERIFY2(dentro.green() > 150 && dentro.red() < 80, classe);
            QVERIFY2(fora.red() > 240 && fora.green() > 240 && fora.blue() > 240, classe);
        }
        DefinirFormPrincipal(antes);
    }

    // Ana's key is taken from the station file, and the form is opened through the support-window
    // registry rather than built directly.
    void chaveDoArquivoDaEstacaoEMenuDeSuporte()
    {
        TMensagensTeste msg;
        m_banco->Ini("REDMINE", "KEY", TRedmineTeste::Ana().chave);
        m_banco->Ini("TICKETS", "URL_REDMINE", m_config.UrlRedmine);
        m_banco->Ini("TICKETS", "URL_INTEGRACAO", m_config.UrlIntegracao);
        // Built after every Ini() call, because the file is only read when the system is first
        // built.
        m_banco->Sistema();
        // Registration lets AbrirJanelaSuporte find the RedmineInterno window.
        RegistrarJanelasTickets();
        TfrmRedmineInterno* f = nullptr;
        Guarda();
        // The window counts as ready only once Enviar is enabled, that is, after its lookups have
        // finished.
        auto pronta = [] {
            auto* j = qobject_cast<TfrmRedmineInterno*>(InstanciaJanelaSuporte(TJanelaSuporte::RedmineInterno));
            return j && j->btnEnviar->isEnabled() ? j : nullptr;
        };
        Quando([&] { return pronta() != nullptr; }, [&] {
            f = pronta();
            QVERIFY(!Visivel(f->pfLogin)); // the station's key needs no login
            QCOMPARE(f->Interno().UsuarioAtual(), 17);
            QCOMPARE(f->cbUsuario->currentText(), QString("Ana Conceição"));
            QCOMPARE(f->edCaminhoTela->text(), QString());
            f->close();
        });
        // f is set only inside the steps, so QVERIFY(f) requires that they ran before this call
        // returned.
        AbrirJanelaSuporte(TJanelaSuporte::RedmineInterno, nullptr, {"", "TfrmPrincipal"});
        QVERIFY(f);
        // No message box may appear anywhere in this flow.
        QVERIFY(msg.m.itens.isEmpty());
    }
};

QTEST_MAIN(TstRedmineInterno)
#include "tst_redmineinterno.moc"
