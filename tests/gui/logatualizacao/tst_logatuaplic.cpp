// The update-log viewer opened from a window's support menu against a real HTTP service on
// loopback: which versions a user sees, the red marking around the running release, the HTML
// description, sorting, the literal text filter and the failures that open no window.
#include "dbfixture.h"
#include "guiteste.h"
#include "componentes/tksbutton.h"
#include "frame/janelassuporte.h"
#include "logatualizacao/tfrmlogatuaplic.h"
#include "routines/rotinas.h"
#include "system/tsistema.h"
#include "tservidorhttpteste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

// Each test sets up a fresh database and loopback server, serves a JSON list, opens the viewer
// through Abrir and inspects it there.
class TstLogAtuAplic : public QObject {
    Q_OBJECT

    std::unique_ptr<TBancoTeste> m_banco;
    std::unique_ptr<TServidorHttpTeste> m_servidor;
    // Release number of the test executable itself. Served versions are written as offsets from
    // it, so the expected red marking holds whatever build runs.
    int m_release = 0;

    // One entry of the service's "result" array.
    struct Item { int versao; const char* data; QString descricao; const char* empresa; };

    // Answers every request with status 200 and {"success": true, "message": "", "result": [...]},
    // keeping the items in the order given.
    void Servir(const QList<Item>& itens)
    {
        QJsonArray result;
        for (const Item& i : itens)
            result.append(QJsonObject{{"versao", i.versao}, {"data", i.data}, {"descricao", i.descricao},
                                      {"empresa", i.empresa}});
        m_servidor->Responder(200, QJsonDocument(QJsonObject{{"success", true}, {"message", ""},
                                                             {"result", result}}).toJson());
    }
    // Four versions around the running release, in no particular order.
    void ServirPadrao()
    {
        // The image URL points at the test server, so any fetch of it would show up in Pedidos().
        // The descriptions hold an apostrophe and a literal percent sign, which the filter tests
        // use. Only release+2 carries company "TORIMA", which differs from the "ARVELA" configured
        // in init.
        const QString img = m_servidor->Url() + "/imagem.png";
        Servir({{m_release + 1, "10/04/2024", "<p>Nova <a href='" + m_servidor->Url() + "/x'>tela</a></p>", ""},
                {m_release - 1, "01/02/2024", QString::fromUtf8("<p>Correção do campo D'ÁGUA</p>"), ""},
                {m_release + 2, "20/05/2024", QString::fromUtf8("<p>Só 100% TORIMA</p>"), "TORIMA"},
                {m_release, "15/03/2024",
                 QString::fromUtf8("<h1>Estável</h1><ul><li>A baixa parcial registra o volume.</li>"
                                   "<li>O log de versões filtra pela descrição.</li></ul><img src='")
                     + img + "'><img src='file:///etc/hostname'>",
                 "ARVELA"}});
    }
    // Opens the viewer from a window's support menu; passos run while it is shown.
    void Abrir(const std::function<void(TfrmLogAtuAplic&)>& passos)
    {
        // Object name "frmQuilar" reaches the service as form field "FRMQUILAR", which
        // versoesDaEmpresa checks.
        TfMdiChild tela(nullptr, "Quilar.exe");
        tela.setObjectName("frmQuilar");
        bool aberta = false;
        // The list is fetched (in an event loop of its own) before the window exists: wait for it.
        QTimer espera;
        espera.setInterval(5);
        QElapsedTimer relogio;
        relogio.start();
        connect(&espera, &QTimer::timeout, [&] {
            auto* f = qobject_cast<TfrmLogAtuAplic*>(InstanciaJanelaSuporte(TJanelaSuporte::LogAtuAplic));
            if (!f || !f->isVisible()) {
                // While the window is not yet visible, the timer keeps polling. After 20 seconds
                // an existing but hidden instance is closed; passos never runs, and aberta stays
                // false.
                if (f && relogio.elapsed() > 20000) f->close();
                return;
            }
            // Stopped before passos, because passos can itself spin the event loop (Esperar) and
            // would otherwise re-enter this handler.
            espera.stop();
            aberta = f->Modal();
            passos(*f);
            // Closing ends the modal run, so Log1Click returns and the registry can be checked
            // empty.
            if (f->isVisible()) f->close();
        });
        espera.start();
        tela.Log1Click();
        QVERIFY(aberta);
        QVERIFY(!InstanciaJanelaSuporte(TJanelaSuporte::LogAtuAplic));
    }
    static QList<int> Versoes(TfrmLogAtuAplic& f)
    {
        QList<int> r;
        // Versions in displayed row order, which follows any sorting or filtering applied.
        for (int i = 0; i < f.Linhas(); ++i) r.append(f.Linha(i).Versao);
        return r;
    }
    static QColor CorDaLinha(TfrmLogAtuAplic& f, int linha)
    {
        QTableView* v = f.dbgVersoes;
        const QRect r = v->visualRect(v->model()->index(linha, 0));
        // Reads the painted background rather than model data. It grabs the viewport and samples
        // one pixel 3 px inside the left edge of column 0, at the row's vertical centre.
        return v->viewport()->grab().toImage().pixelColor(r.left() + 3, r.center().y());
    }
    static void Filtrar(TfrmLogAtuAplic& f, const QString& texto)
    {
        // Cleared first so the typed text replaces any earlier filter.
        f.edFiltro->clear();
        DigitarTexto(f.edFiltro, texto);
        QTest::mouseClick(f.btnFiltrar, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(QUILAR_BINARY_DIR "/tests/fblock-gui");
        // The Firebird lock directory is created under the build tree before it is exported.
        qputenv("FIREBIRD_LOCK", QByteArray(QUILAR_BINARY_DIR "/tests/fblock-gui"));
        TfrmLogAtuAplic::Registrar();
        // Read from the running test binary's own file, so f.Release() can be compared with it.
        m_release = ReleaseArquivo(QCoreApplication::applicationFilePath());
    }
    void init()
    {
        m_servidor = std::make_unique<TServidorHttpTeste>();
        m_banco = std::make_unique<TBancoTeste>();
        m_banco->Ini("CodigoDaEmpresa", "CodEmpresa", "ARVELA");
        m_banco->Ini("LOGATUALIZACAO", "URL", m_servidor->Url());
        // Called after the ini values are written. falhaMostraErroENaoAbre releases the system and
        // calls this again to pick up a blank URL.
        m_banco->Sistema();
    }
    void cleanup()
    {
        // Pending events run while the database and server still exist.
        ProcessarEventos();
        m_banco.reset();
        m_servidor.reset();
    }

    void versoesDaEmpresa_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QList<int>>("deltas"); // versions seen, as offsets from the release, in the service's order
        // Service order is +1, -1, +2, 0. The plain operator misses +2, which belongs to "TORIMA",
        // while user "TARVO" sees all four.
        QTest::newRow("operador") << "" << QList<int>{1, -1, 0};
        QTest::newRow("suporte") << "TARVO" << QList<int>{1, -1, 2, 0};
    }
    void versoesDaEmpresa()
    {
        QFETCH(QString, usuario);
        QFETCH(QList<int>, deltas);
        Sistema().Usuario = usuario;
        ServirPadrao();
        QList<int> esperado;
        for (int d : deltas) esperado.append(m_release + d);
        TMensagensTeste msg;
        Abrir([&](TfrmLogAtuAplic& f) {
            QCOMPARE(f.windowTitle(), QString("Atualização do Aplicativo - Log de Versões"));
            QCOMPARE(f.CaminhoTela, QString("/Log Alteracoes"));
            QToolButton* suporte = f.findChild<QToolButton*>("cpbLogSis");
            QVERIFY(!suporte || !suporte->isVisible());
            QCOMPARE(Versoes(f), esperado);
            QCOMPARE(f.dbgVersoes->model()->headerData(0, Qt::Horizontal).toString(), QString("Versão"));
            // Row 1 is release-1, whose served date string "01/02/2024" is shown as is.
            QCOMPARE(f.dbgVersoes->model()->index(1, 1).data().toString(), QString("01/02/2024"));
            QCOMPARE(f.lbAviso->text(), QString("* As versões marcadas em vermelho, não estão valendo para esse "
                                                "sistema. Atualize o Sistema clicando em SISTEMA>ATUALIZAR "
                                                "APLICATIVO."));
            QTest::mouseClick(f.btnFechar, Qt::LeftButton);
            QVERIFY(!f.isVisible());
        });
        QVERIFY(msg.m.itens.isEmpty());
        // Exactly one request, carrying the program and the upper-cased form name as form fields.
        QCOMPARE(m_servidor->Pedidos().size(), 1);
        QCOMPARE(m_servidor->Pedidos()[0].CampoFormulario("programa"), QString("ORVAN"));
        QCOMPARE(m_servidor->Pedidos()[0].CampoFormulario("form"), QString("FRMQUILAR"));
    }

    void versoesNovasEmVermelho()
    {
        Sistema().Usuario = "TARVO";
        ServirPadrao();
        Abrir([&](TfrmLogAtuAplic& f) {
            QCOMPARE(f.Release(), m_release);
            QCOMPARE(f.Linha(0).Versao, m_release + 1);
            QCOMPARE(f.Linha(3).Versao, m_release);
            const QList<bool> marcadas{f.Marcada(0), f.Marcada(1), f.Marcada(2), f.Marcada(3)};
            // Rows 0 (release+1) and 2 (release+2) are newer than the running release and marked.
            // Row 1 (release-1) and row 3 (the release itself) are not.
            QCOMPARE(marcadas, (QList<bool>{true, false, true, false}));
            // Row 0 is the current one: white on blue; row 2 black on light red; the rest plain.
            QCOMPARE(CorDaLinha(f, 0), QColor(0, 128, 255));
            QCOMPARE(CorDaLinha(f, 2), QColor(255, 128, 128));
            QCOMPARE(CorDaLinha(f, 3), QColor(215, 255, 255)); // alternate row colour
            QVERIFY(CorDaLinha(f, 1) != QColor(255, 128, 128));
            // Once row 3 is current, row 0 shows its red marking. Row 3 shows neither the
            // current-row blue nor the red.
            f.dbgVersoes->setCurrentIndex(f.dbgVersoes->model()->index(3, 0));
            QCOMPARE(CorDaLinha(f, 0), QColor(255, 128, 128));
            QVERIFY(CorDaLinha(f, 3) != QColor(0, 128, 255));
            QVERIFY(CorDaLinha(f, 3) != QColor(255, 128, 128));
            // A screenshot is saved only when QUILAR_CAPTURAS names a directory.
            if (!qEnvironmentVariableIsEmpty("QUILAR_CAPTURAS"))
                f.grab().save(QDir(qEnvironmentVariable("QUILAR_CAPTURAS")).filePath("log-versoes.png"));
        });
    }

    void nenhumaEmVermelhoQuandoAUltimaEAAtual()
    {
        // The newest version served equals the running release and the other is older, so neither
        // row qualifies for marking.
        Servir({{m_release, "15/03/2024", "atual", ""}, {m_release - 3, "15/01/2024", "antiga", ""}});
        Abrir([&](TfrmLogAtuAplic& f) {
            QCOMPARE(f.Linhas(), 2);
            QVERIFY(!f.Marcada(0));
            QVERIFY(!f.Marcada(1));
        });
    }

    void descricaoEmHtmlSemBuscarNada()
    {
        Sistema().Usuario = "TARVO";
        ServirPadrao();
        Abrir([&](TfrmLogAtuAplic& f) {
            // Row 0 is release+1, whose HTML renders as the plain text "Nova tela", with the link
            // text kept.
            QCOMPARE(f.wbDescricao->toPlainText(), QString("Nova tela"));
            f.dbgVersoes->setCurrentIndex(f.dbgVersoes->model()->index(3, 0));
            QVERIFY(f.wbDescricao->toPlainText().startsWith(QString::fromUtf8("Estável")));
            QVERIFY(f.wbDescricao->toHtml().contains("<h1"));
            f.dbgVersoes->setCurrentIndex(f.dbgVersoes->model()->index(0, 0));
            // Leaves the browser time to request the image or link if it would; the request count
            // is checked after the window closes.
            Esperar(100);
        });
        // Neither the picture nor the link was requested: only the list.
        QCOMPARE(m_servidor->Pedidos().size(), 1);
    }

    void ordenaPeloTitulo()
    {
        Sistema().Usuario = "TARVO";
        ServirPadrao();
        Abrir([&](TfrmLogAtuAplic& f) {
            QHeaderView* h = f.dbgVersoes->horizontalHeader();
            auto clicar = [&](int coluna) {
                QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                                  QPoint(h->sectionViewportPosition(coluna) + 5, h->height() / 2));
            };
            const int r = m_release;
            clicar(0);
            // Service order +1, -1, +2, 0 becomes -1, 0, +1, +2 on the first click of the version
            // column.
            QCOMPARE(Versoes(f), (QList<int>{r - 1, r, r + 1, r + 2}));
            clicar(0); // a second click sorts ascending again
            QCOMPARE(Versoes(f), (QList<int>{r - 1, r, r + 1, r + 2}));
            // Column 2 is the company: the two empty ones come first, then "ARVELA" (release),
            // then "TORIMA" (release+2).
            clicar(2);
            QCOMPARE(f.Linha(0).Empresa, QString());
            QCOMPARE(f.Linha(2).Empresa, QString("ARVELA"));
            QCOMPARE(f.Linha(3).Empresa, QString("TORIMA"));
            clicar(1);
            // Dates 01/02, 15/03, 10/04 and 20/05 sort chronologically to -1, 0, +1, +2. A plain
            // string sort would have put 10/04 before 15/03.
            QCOMPARE(Versoes(f), (QList<int>{r - 1, r, r + 1, r + 2}));
            QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
        });
    }

    void filtroPelaDescricao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<int>>("deltas");
        // "D'ÁGUA" only occurs in release-1. A lone apostrophe also matches the raw HTML
        // attributes of release+1 and the release, but nothing in release+2. "100%" matches only
        // release+2, and "SÓ%TORIMA" matches nothing because the percent sign is not a wildcard.
        QTest::newRow("com aspa") << QString::fromUtf8("d'água") << QList<int>{-1};
        QTest::newRow("só a aspa") << "'" << QList<int>{1, -1, 0};
        QTest::newRow("porcentagem literal") << "100%" << QList<int>{2};
        QTest::newRow("porcentagem não é curinga") << "SÓ%TORIMA" << QList<int>{};
        QTest::newRow("sem resultado") << "INEXISTENTE" << QList<int>{};
        QTest::newRow("brancos") << "   " << QList<int>{1, -1, 2, 0};
    }
    void filtroPelaDescricao()
    {
        QFETCH(QString, texto);
        QFETCH(QList<int>, deltas);
        Sistema().Usuario = "TARVO";
        ServirPadrao();
        QList<int> esperado;
        for (int d : deltas) esperado.append(m_release + d);
        Abrir([&](TfrmLogAtuAplic& f) {
            Filtrar(f, texto);
            // The edit upper-cases what is typed.
            QCOMPARE(f.edFiltro->text(), texto.toUpper());
            QCOMPARE(Versoes(f), esperado);
            if (!esperado.isEmpty())
                QCOMPARE(f.wbDescricao->toHtml(), [&] {
                    QTextBrowser b;
                    b.setHtml(f.Linha(0).Descricao);
                    return b.toHtml();
                }());
            else
                QVERIFY(f.wbDescricao->toPlainText().isEmpty());
            // Clearing the edit shows the whole list again.
            f.edFiltro->clear();
            QTest::mouseClick(f.btnFiltrar, Qt::LeftButton);
            // With user "TARVO", an empty filter brings back all four served versions.
            QCOMPARE(f.Linhas(), 4);
        });
    }

    void falhaMostraErroENaoAbre_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("semUrl");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("success false") << 200 << QByteArray(R"({"success": false, "message": "Sem acesso."})") << false
                                       << "Sem acesso.";
        QTest::newRow("não é JSON") << 200 << QByteArray("<html>") << false << "não é um JSON válido";
        QTest::newRow("erro HTTP") << 503 << QByteArray("{}") << false << "falha ao consultar o serviço";
        // With the URL blank, the server's answer is never used.
        QTest::newRow("sem endereço") << 200 << QByteArray(R"({"success": true})") << true << "não está configurado";
    }
    void falhaMostraErroENaoAbre()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(bool, semUrl);
        QFETCH(QString, mensagem);
        m_servidor->Responder(status, corpo);
        if (semUrl) {
            // The system is released so the blank URL written next is read when it is created
            // again.
            TSistema::Liberar();
            m_banco->Ini("LOGATUALIZACAO", "URL", "");
            m_banco->Sistema();
        }
        TMensagensTeste msg;
        TfMdiChild tela(nullptr, "Quilar.exe");
        tela.setObjectName("frmQuilar");
        bool abriu = false;
        QTimer espera;
        espera.setInterval(5);
        // Records whether the viewer ever became visible and closes it, so Log1Click cannot stay
        // blocked.
        connect(&espera, &QTimer::timeout, [&] {
            QWidget* w = InstanciaJanelaSuporte(TJanelaSuporte::LogAtuAplic);
            if (w && w->isVisible()) {
                abriu = true;
                w->close();
            }
        });
        espera.start();
        tela.Log1Click();
        ProcessarEventos();
        QVERIFY(!abriu);
        QVERIFY(!InstanciaJanelaSuporte(TJanelaSuporte::LogAtuAplic));
        // Each failure produces exactly one message titled "Erro", whose text contains the row's
        // expected phrase.
        QCOMPARE(msg.m.itens.size(), 1);
        QCOMPARE(msg.m.itens[0].titulo, QString("Erro"));
        QVERIFY2(msg.m.itens[0].texto.contains(mensagem), qPrintable(msg.m.itens[0].texto));
        // No viewer is left behind as a top-level window.
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<TfrmLogAtuAplic*>(w));
    }
};

QTEST_MAIN(TstLogAtuAplic)
#include "tst_logatuaplic.moc"
