// "Consultar Ticket" driven like the customer does, against the test Redmine: filters, the result
// grid with its colours, the ticket panel with messages, a message and a file added, an attachment
// downloaded and opened, and the window opened from the support menu.
#include "guiteste.h"
#include "tredmineteste.h"
#include "componentes/tksbutton.h"
#include "componentes/tksedit.h"
#include "componentes/tkspanelform.h"
#include "frame/janelassuporte.h"
#include "tickets/registrotickets.h"
#include "tickets/tconfigtickets.h"
#include "tickets/tdataopcional.h"
#include "tickets/tescolhaarquivo.h"
#include "tickets/tfrmpesqredmine.h"
#include "tickets/tmodelotickets.h"
#include "tickets/tpesqredmine.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <functional>

// Receives what the desktop's "open" action would get.
class TAbridor : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void Abrir(const QUrl& url) { urls.append(url); }
};

class TstPesqRedmine : public QObject {
    Q_OBJECT

    TConfigTickets m_config;
    QString m_empresa;
    int m_fechado = 0, m_pendente = 0, m_novo = 0;

    // Runs the steps while a modal window or panel is up (started by abrir), then closes it.
    static void Durante(const std::function<void()>& passos, const std::function<void()>& abrir, QWidget* fechar)
    {
        bool rodou = false;
        QTimer::singleShot(0, [&] {
            rodou = true;
            QVERIFY2(fechar && fechar->isVisible(), "the window did not open");
            passos();
            if (fechar->isVisible()) fechar->close();
        });
        abrir();
        if (!rodou) ProcessarEventos(); // nothing opened: the steps run (and fail) here, not later
    }
    static void Capturar(QWidget* janela, const char* arquivo)
    {
        const QByteArray pasta = qgetenv("QUILAR_CAPTURAS");
        if (!pasta.isEmpty()) janela->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(arquivo));
    }
    static QStringList Coluna(QAbstractItemModel* m, int c)
    {
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, c).data().toString();
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TRedmineTeste::Url().isEmpty()) QSKIP(qPrintable(TRedmineTeste::MotivoSemServidor()));
        m_config.UrlRedmine = TRedmineTeste::Url();
        m_empresa = TRedmineTeste::CodigoUnico();
        m_fechado = TRedmineTeste::CriarTicket(m_empresa, "MARIA", "Relatório de produção sem totais",
                                               "O total do dia não aparece.", 5);
        QThread::sleep(1);
        m_pendente = TRedmineTeste::CriarTicket(m_empresa, "MARIA", "Impressora de etiquetas",
                                                "A etiqueta sai cortada.\r\n\r\nImagem da Tela:\r\n![](ImgForm.jpg)", 7);
        TRedmineTeste::Anexar(m_pendente, "ImgForm.jpg", "jpeg");
        TRedmineTeste::Anexar(m_pendente, "etiqueta.pdf", "%PDF-1.4 teste");
        TRedmineTeste::AdicionarNota(m_pendente, "Pode mandar uma foto da etiqueta?", TRedmineTeste::Bruno().chave);
        QThread::sleep(1);
        m_novo = TRedmineTeste::CriarTicket(m_empresa, "MARIA", "Lentidão ao apontar", "Demora 10 s.");
        TRedmineTeste::CriarTicket(m_empresa, "OUTRO", "De outro usuário", "x");
    }

    void pesquisaComFiltrosECores()
    {
        TMensagensTeste msg;
        TfrmPesqRedmine f(nullptr, "MARIA", m_empresa, m_config);
        QCOMPARE(f.windowTitle(), QString("Consultar Ticket"));
        Durante(
            [&] {
                QCOMPARE(f.cbSituacao->currentText(), QString("Todas"));
                QTest::mouseClick(f.btnPesquisar, Qt::LeftButton);
                QAbstractItemModel* m = f.dbgTickets->model();
                QCOMPARE(Coluna(m, 0), QStringList({QString::number(m_fechado), QString::number(m_pendente),
                                                    QString::number(m_novo)}));
                QCOMPARE(Coluna(m, 1), QStringList({"Relatório de produção sem totais", "Impressora de etiquetas",
                                                    "Lentidão ao apontar"}));
                QCOMPARE(Coluna(m, 2), QStringList({"Fechada", "Pendente", "Nova"}));
                QCOMPARE(Coluna(m, 5), QStringList({"ORVAN", "ORVAN", "ORVAN"}));
                QCOMPARE(m->index(0, 3).data().toString(), QDate::currentDate().toString("dd/MM/yyyy"));
                QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QString("Data Criação"));
                QCOMPARE(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(225, 225, 225));
                QCOMPARE(m->index(1, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 196));
                QVERIFY(!m->index(2, 0).data(Qt::BackgroundRole).isValid());
                QCOMPARE(f.dbgTickets->palette().color(QPalette::Highlight), QColor(0, 128, 255));
                Capturar(&f, "tickets-consultar.png");

                // A status, then text in the description, then a ticket number; typed letters are refused.
                f.cbSituacao->setCurrentIndex(f.cbSituacao->findText("Pendente"));
                QTest::mouseClick(f.btnPesquisar, Qt::LeftButton);
                QCOMPARE(Coluna(m, 0), QStringList({QString::number(m_pendente)}));
                f.cbSituacao->setCurrentIndex(0);
                f.cbCampo->setCurrentIndex(1);
                QTest::keyClicks(f.edTexto, "total do dia");
                QTest::mouseClick(f.btnPesquisar, Qt::LeftButton);
                QCOMPARE(Coluna(m, 0), QStringList({QString::number(m_fechado)}));
                f.edTexto->clear();
                QTest::keyClicks(f.edTicket, "x" + QString::number(m_novo) + "y");
                QCOMPARE(f.edTicket->text(), QString::number(m_novo));
                QTest::mouseClick(f.btnPesquisar, Qt::LeftButton);
                QCOMPARE(Coluna(m, 0), QStringList({QString::number(m_novo)}));
                // One date alone filters nothing; a range in the past finds nothing and opens nothing.
                f.edTicket->clear();
                f.deDataInicial->SetData(QDate(2001, 1, 1));
                QTest::mouseClick(f.btnPesquisar, Qt::LeftButton);
                QCOMPARE(m->rowCount(), 3);
                f.deDataFinal->SetData(QDate(2001, 1, 31));
                QTest::mouseClick(f.btnPesquisar, Qt::LeftButton);
                QCOMPARE(m->rowCount(), 0);
                QTest::mouseClick(f.btnAbrir, Qt::LeftButton); // nothing to open: returns at once
                QVERIFY(!f.pfDadosTicket->Form() || !f.pfDadosTicket->Form()->isVisible());
                QVERIFY(msg.m.itens.isEmpty());
            },
            [&] { f.ShowModal(); }, &f);
    }

    void ticketComMensagensAnexosEDownload()
    {
        TMensagensTeste msg;
        TAbridor abridor;
        QDesktopServices::setUrlHandler("file", &abridor, "Abrir");
        QTemporaryDir dir;
        const QString foto = dir.filePath("Foto da Etiqueta.png");
        QFile arq(foto);
        QVERIFY(arq.open(QIODevice::WriteOnly));
        arq.write("PNG da etiqueta");
        arq.close();
        TEscolhaArquivo::Definir([&](QWidget*) { return foto; });

        auto janela = std::make_unique<TfrmPesqRedmine>(nullptr, "MARIA", m_empresa, m_config);
        TfrmPesqRedmine& f = *janela;
        Durante(
            [&] {
                QTest::mouseClick(f.btnPesquisar, Qt::LeftButton);
                f.dbgTickets->setCurrentIndex(f.dbgTickets->model()->index(1, 0)); // the pending one
                Durante(
                    [&] {
                        QCOMPARE(f.edNumTicket->text(), QString::number(m_pendente));
                        QCOMPARE(f.edStatus->text(), QString("Pendente"));
                        QCOMPARE(f.edAssunto->text(), QString("Impressora de etiquetas"));
                        QCOMPARE(f.mmDescricao->toPlainText(), QString("A etiqueta sai cortada."));
                        QCOMPARE(Coluna(f.dbgNotas->model(), 0), QStringList({"Bruno Araújo"}));
                        QCOMPARE(f.mmNota->toPlainText(), QString("Pode mandar uma foto da etiqueta?"));
                        Capturar(f.pfDadosTicket->Form(), "tickets-consultar-ticket.png");

                        // A blank message is refused with the panel left open; a real one is saved.
                        Durante(
                            [&] {
                                QVERIFY(f.mmNovaNota->hasFocus() || f.mmNovaNota->toPlainText().isEmpty());
                                QTest::mouseClick(f.btnGravarNota, Qt::LeftButton);
                                QCOMPARE(msg.m.ultimo(), QString("Informe a Descrição da Nota."));
                                QVERIFY(f.pfAdicionarNotas->Form()->isVisible());
                                f.mmNovaNota->setPlainText("Segue a foto em anexo.");
                                QTest::mouseClick(f.btnGravarNota, Qt::LeftButton);
                                QVERIFY(!f.pfAdicionarNotas->Form()->isVisible());
                            },
                            [&] { QTest::mouseClick(f.btnAdicionarMensagem, Qt::LeftButton); },
                            f.pfAdicionarNotas->Form());
                        QCOMPARE(Coluna(f.dbgNotas->model(), 0), QStringList({"Bruno Araújo", "Integração Orvan"}));

                        Durante(
                            [&] {
                                QCOMPARE(Coluna(f.dbgAnexos->model(), 0), QStringList({"etiqueta.pdf"}));
                                QTest::mouseClick(f.btnAdicionarArquivo, Qt::LeftButton);
                                QCOMPARE(Coluna(f.dbgAnexos->model(), 0),
                                         QStringList({"etiqueta.pdf", "Foto da Etiqueta.png"}));
                                QTest::mouseClick(f.btnAdicionarArquivo, Qt::LeftButton); // same name again
                                QCOMPARE(msg.m.ultimo(), QString("Já existe um Anexo com esse Nome de Arquivo."));
                                f.dbgAnexos->setCurrentIndex(f.dbgAnexos->model()->index(0, 0));
                                QTest::mouseClick(f.btnDownloadArquivo, Qt::LeftButton);
                            },
                            [&] { QTest::mouseClick(f.btnAnexos, Qt::LeftButton); }, f.pfAnexos->Form());
                    },
                    [&] { emit f.dbgTickets->doubleClicked(f.dbgTickets->currentIndex()); },
                    f.pfDadosTicket->Form());
                // The reloaded ticket stays the current row.
                QCOMPARE(f.TicketAtual(), m_pendente);
            },
            [&] { f.ShowModal(); }, &f);

        QDesktopServices::unsetUrlHandler("file");
        TEscolhaArquivo::Definir({});
        QVERIFY2(abridor.urls.size() == 1, qPrintable(msg.m.ultimo()));
        const QString local = abridor.urls[0].toLocalFile();
        QVERIFY2(!abridor.urls[0].toString().contains(m_config.ChaveApi), "the key reached the desktop");
        QVERIFY(local.endsWith("etiqueta.pdf"));
        QFile baixado(local);
        QVERIFY(baixado.open(QIODevice::ReadOnly));
        QCOMPARE(baixado.readAll(), QByteArray("%PDF-1.4 teste"));
        baixado.close();
        janela.reset();
        QVERIFY(!QFile::exists(local)); // the private folder goes with the window
    }

    void abertaPeloMenuDeSuporte()
    {
        TMensagensTeste msg;
        RegistrarJanelasTickets();
        QWidget dono;
        dono.setObjectName("frmQuilar");
        TfMdiChild* criada = nullptr;
        QTimer::singleShot(0, [&] {
            criada = InstanciaJanelaSuporte(TJanelaSuporte::PesqRedmine);
            QVERIFY(criada);
            auto* f = qobject_cast<TfrmPesqRedmine*>(criada);
            QVERIFY(f);
            QCOMPARE(f->Pesquisa().Usuario(), QString("TARVO"));
            QCOMPARE(f->Pesquisa().CodEmpresa(), QString("EMPRESA1"));
            criada->close();
        });
        AbrirJanelaSuporte(TJanelaSuporte::PesqRedmine, nullptr, {"TARVO", "EMPRESA1"});
        QVERIFY(criada);
        QVERIFY(!InstanciaJanelaSuporte(TJanelaSuporte::PesqRedmine));
    }
};

QTEST_MAIN(TstPesqRedmine)
#include "tst_pesqredmine.moc"
