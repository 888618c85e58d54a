// "Cadastro de Ticket" driven like the customer does, against the test Redmine and the loopback
// integration and mail services: a requester without e-mail fills the panel and validates the
// code, then sends a ticket with a file and the window's picture.
#include "dbfixture.h"
#include "guiteste.h"
#include "tcertificadosteste.h"
#include "tredmineteste.h"
#include "tservidoremail.h"
#include "tservidorintegracao.h"
#include "componentes/tksbutton.h"
#include "componentes/tksedit.h"
#include "componentes/tkspanelform.h"
#include "system/tdmibacesso.h"
#include "system/tsistema.h"
#include "tickets/tcadredmine.h"
#include "tickets/tconfigtickets.h"
#include "tickets/tescolhaarquivo.h"
#include "tickets/tfrmcadredmine.h"
#include "tickets/tpainelanexos.h"
#include "tickets/tusuariosolicitanteacesso.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

class TstCadRedmine : public QObject {
    Q_OBJECT

    std::unique_ptr<TBancoTeste> m_banco;
    std::unique_ptr<TCertificadosTeste> m_cert;
    std::unique_ptr<TServidorIntegracao> m_integracao;
    std::unique_ptr<TServidorEmail> m_email;
    TConfigTickets m_config;

    static void Capturar(QWidget* janela, const char* arquivo)
    {
        const QByteArray pasta = qgetenv("QUILAR_CAPTURAS");
        if (!pasta.isEmpty()) janela->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(arquivo));
    }
    std::unique_ptr<IUsuarioSolicitante> Registro()
    {
        return std::make_unique<TUsuarioSolicitanteAcesso>(*m_banco->Sistema().dmIbAcesso);
    }
private Q_SLOTS:
    void initTestCase()
    {
        if (TRedmineTeste::Url().isEmpty()) QSKIP(qPrintable(TRedmineTeste::MotivoSemServidor()));
        QDir().mkpath(QUILAR_BINARY_DIR "/tests/fblock-gui");
        qputenv("FIREBIRD_LOCK", QByteArray(QUILAR_BINARY_DIR "/tests/fblock-gui"));
        m_cert = std::make_unique<TCertificadosTeste>();
        QVERIFY2(m_cert->Ok(), qPrintable(m_cert->Erro()));
        m_integracao = std::make_unique<TServidorIntegracao>(TRedmineTeste::Url());
        m_email = std::make_unique<TServidorEmail>(m_cert->Servidor(), m_cert->ChaveServidor());
        m_config.UrlRedmine = TRedmineTeste::Url();
        m_config.UrlIntegracao = m_integracao->Url();
        m_config.UrlEmail = m_email->Url();
        m_config.ArquivoCa = m_cert->ArquivoCa();
    }
    void init() { m_banco = std::make_unique<TBancoTeste>(); }
    void cleanup()
    {
        ProcessarEventos();
        m_banco.reset();
    }

    void solicitanteSemEmailDepoisTicketComImagem()
    {
        TMensagensTeste msg;
        const QString empresa = TRedmineTeste::CodigoUnico();
        const QString usuario = QStringLiteral("MARCOS");
        const QString email = empresa.toLower() + QStringLiteral("@cliente.test");
        m_banco->Exec("insert into USUARIOS (NOME_US, NOME_COMPLETO_US, EMAIL_US) values (:N, 'Marcos', '')", {usuario});
        QTemporaryDir dir;
        const QString anexo = dir.filePath("Planilha de Produção.csv");
        QFile a(anexo);
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write("ficha;pares\n1;12\n");
        a.close();
        TSistema::DefinirDiretorioExecutavel(m_banco->Dir);

        QPixmap verde(1200, 500);
        verde.fill(QColor(10, 200, 30));
        QLabel tela;
        tela.setObjectName("frmQuilar");
        tela.setPixmap(verde);
        tela.resize(1200, 500);
        TfrmCadRedmine f(&tela, "Quilar.exe > &Apontamento", "TfrmPrincipal", usuario, empresa, m_config, Registro());
        QCOMPARE(f.windowTitle(), QString("Cadastro de Ticket"));
        // The calling window's picture, no wider than 900 pixels.
        QVERIFY(!f.ArquivoImagemTela().isEmpty());
        const QImage figura(f.ArquivoImagemTela());
        QCOMPARE(figura.size(), QSize(900, 375));
        QVERIFY(qGreen(figura.pixel(450, 180)) > 150 && qRed(figura.pixel(450, 180)) < 80);

        bool painelAberto = false, codigoPedido = false;
        Guarda();
        auto visivel = [](TKSPanelForm* p) { return p->Form() && p->Form()->isVisible(); };
        // No e-mail: "Dados Solicitante" opens by itself; the send button waits.
        Quando([&] { return visivel(f.pfDadosSolicitante); }, [&] {
            painelAberto = true;
            QVERIFY(!f.btnEnviar->isEnabled());
            QCOMPARE(f.edNomeSolicitante->text(), QString("Marcos"));
            QCOMPARE(f.edSobrenome->text(), QString());
            QTest::mouseClick(f.btnGravarDados, Qt::LeftButton);
            QCOMPARE(msg.m.ultimo(), QString("Informe o Sobrenome do Solicitante."));
            f.edSobrenome->setText("Peçanha Lima");
            f.edEmailSolicitante->setText(email);
            Quando([&] { return visivel(f.pfValidarEmail); }, [&] {
                codigoPedido = true;
                QCOMPARE(f.lbEmailValidar->text(), email);
                Capturar(f.pfValidarEmail->Form(), "tickets-validar-email.png");
                QTest::keyClicks(f.edCodigo, "000");
                QTest::keyClick(f.edCodigo, Qt::Key_Return);
                QCOMPARE(msg.m.ultimo(), QString("Código de validação inválido."));
                QVERIFY(f.pfValidarEmail->Form()->isVisible());
                f.edCodigo->clear();
                QTest::keyClicks(f.edCodigo, m_email->Codigo(email));
                QTest::keyClick(f.edCodigo, Qt::Key_Return); // Enter presses "Validar Email"
            });
            QTest::mouseClick(f.btnGravarDados, Qt::LeftButton);
        });
        Quando([&] { return painelAberto && !visivel(f.pfDadosSolicitante); }, [&] {
            QVERIFY(codigoPedido);
            QCOMPARE(f.edNome->text(), QString("Marcos Peçanha Lima"));
            QCOMPARE(f.edEmail->text(), email);
            QVERIFY(f.btnEnviar->isEnabled());
            QCOMPARE(m_banco->Linhas("select NOME_COMPLETO_US, EMAIL_US from USUARIOS where NOME_US = 'MARCOS'").value(0),
                     (QVariantList{"Marcos Peçanha Lima", email}));
            QVERIFY(f.Cadastro().IdUsuarioTicket() > 0);

            // Attachments: a file, the same file again (ignored), removal asked and refused.
            TEscolhaArquivo::Definir([&](QWidget*) { return anexo; });
            QTest::mouseClick(f.pnAnexos->btnAdicionarArquivo, Qt::LeftButton);
            QTest::mouseClick(f.pnAnexos->btnAdicionarArquivo, Qt::LeftButton);
            TEscolhaArquivo::Definir({});
            QCOMPARE(f.pnAnexos->dbgAnexos->model()->rowCount(), 1);
            QCOMPARE(f.pnAnexos->dbgAnexos->model()->index(0, 1).data().toString(), QString("PlanilhadeProducao.csv"));
            msg.m.respostas = {false};
            QTest::mouseClick(f.pnAnexos->btnRemoverArquivo, Qt::LeftButton);
            QCOMPARE(msg.m.ultimo(), QString("Confirma a Exclusão do Arquivo selecionado?"));
            QCOMPARE(f.pnAnexos->dbgAnexos->model()->rowCount(), 1);
            QVERIFY(!f.pnAnexos->btnImagemDescricao->isVisible());

            QTest::mouseClick(f.btnEnviar, Qt::LeftButton);
            QCOMPARE(msg.m.ultimo(), QString("Informe o Título da Tarefa"));
            f.edAssunto->setText("Etiqueta não imprime");
            f.mmDescricao->setPlainText("Ao apontar a ficha 12 a etiqueta não sai.");
            QVERIFY(!f.ckEnviarImagem->isChecked());
            f.ckEnviarImagem->setChecked(true);
            Capturar(&f, "tickets-cadastro.png");
            QTest::mouseClick(f.btnEnviar, Qt::LeftButton);
            QVERIFY2(msg.m.ultimo().endsWith(" criado com Sucesso."), qPrintable(msg.m.ultimo()));
            QVERIFY(!f.btnEnviar->isEnabled());
            QVERIFY(!f.pnAnexos->btnAdicionarArquivo->isEnabled());
        }, &f);
        f.ShowModal();

        const QString texto = msg.m.ultimo();
        const int id = texto.section('#', 1).section(' ', 0, 0).toInt();
        QVERIFY(id > 0);
        const QJsonObject i = TRedmineTeste::Json("GET", QString("/issues/%1.json?include=attachments,watchers").arg(id))
                                  .value("issue").toObject();
        QCOMPARE(i.value("subject").toString(), QString("Etiqueta não imprime"));
        QVERIFY(i.value("description").toString().startsWith("Solicitante: Marcos Peçanha Lima\r\n\r\n"
                                                             "Caminho da Tela: Quilar.exe > Apontamento\r\n"
                                                             "Formulário: frmQuilar\r\nVersão Sistema: "));
        QVERIFY(i.value("description").toString().endsWith("Imagem da Tela:\r\n![](ImgForm.jpg)"));
        QStringList anexos;
        for (const QJsonValue& v : i.value("attachments").toArray()) anexos << v.toObject().value("filename").toString();
        anexos.sort();
        QCOMPARE(anexos, QStringList({"ImgForm.jpg", "Planilha de Produção.csv"}));
        QCOMPARE(i.value("watchers").toArray().size(), 1);
        QCOMPARE(i.value("watchers").toArray()[0].toObject().value("id").toInt(), f.Cadastro().IdUsuarioTicket());
    }

    void fecharOsDadosSemGravarDeixaOEnvioDesligado()
    {
        TMensagensTeste msg;
        m_banco->Exec("insert into USUARIOS (NOME_US, NOME_COMPLETO_US, EMAIL_US) values ('SEMEMAIL', 'Fulano', '')");
        TfrmCadRedmine f(nullptr, "", "TfrmPrincipal", "SEMEMAIL", "E", m_config, Registro());
        bool viuPainel = false;
        Guarda();
        Quando([&] { return f.pfDadosSolicitante->Form() && f.pfDadosSolicitante->Form()->isVisible(); }, [&] {
            viuPainel = true;
            QTest::mouseClick(f.btnFecharDados, Qt::LeftButton);
            Quando([&] { return !f.pfDadosSolicitante->Form()->isVisible(); }, [&] {
                QVERIFY(!f.btnEnviar->isEnabled());
                QVERIFY(!f.pnAnexos->btnAdicionarArquivo->isEnabled());
            }, &f);
        });
        f.ShowModal();
        QVERIFY(viuPainel);
    }
};

QTEST_MAIN(TstCadRedmine)
#include "tst_cadredmine.moc"
