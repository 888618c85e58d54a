// Each entry of a child window's support menu opens its registered window modally with the owner
// and the arguments the menu gives it, one instance at a time, freed when it closes.
#include "dbfixture.h"
#include "guiteste.h"
#include "frame/janelassuporte.h"
#include "frame/tfmdichild.h"
#include "system/tsistema.h"

#include <QAction>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <memory>

// Registers TJanelaSuporte as a metatype so that QTest::addColumn and QFETCH can carry it through
// the data table.
Q_DECLARE_METATYPE(TJanelaSuporte)

class TstMenuSuporte : public QObject {
    Q_OBJECT
    std::unique_ptr<TBancoTeste> m_banco;

private Q_SLOTS:
    void init()
    {
        m_banco = std::make_unique<TBancoTeste>();
        m_banco->Sistema().Usuario = "TARVO";
    }
    void cleanup()
    {
        // Each factory installed by a test row captures that row's locals by reference, so all
        // five are reset to an empty function before those locals go out of scope.
        for (auto t : {TJanelaSuporte::LogAtuAplic, TJanelaSuporte::ParametrosFormulario, TJanelaSuporte::RedmineInterno,
                       TJanelaSuporte::CadRedmine, TJanelaSuporte::PesqRedmine})
            DefinirFabricaJanelaSuporte(t, {});
        m_banco.reset();
        ProcessarEventos();
    }

    void entradasAbremSuasJanelas_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<TJanelaSuporte>("tipo");
        QTest::addColumn<QStringList>("argumentos");
        // Matches the path given to the child window below; the two Redmine rows expect it as the
        // first argument. "FRMOPERACOES" is the object name "frmOperacoes" in upper case, and
        // "TARVO" is the user set in init.
        const QString caminho = "Quilar.exe > Manutenção Operações";
        QTest::newRow("Log de Alterações") << "Log1" << TJanelaSuporte::LogAtuAplic << QStringList{"ORVAN", "FRMOPERACOES"};
        QTest::newRow("Parâmetros da Tela") << "mmParametro" << TJanelaSuporte::ParametrosFormulario
                                            << QStringList{"FRMOPERACOES"};
        QTest::newRow("Criar Tarefa Redmine") << "mmCriarRedmine" << TJanelaSuporte::RedmineInterno
                                              << QStringList{caminho, "TfrmPrincipal"};
        QTest::newRow("Ticket > Criar") << "Criar1" << TJanelaSuporte::CadRedmine
                                        << QStringList{caminho, "TfrmPrincipal", "TARVO", "TESTE"};
        QTest::newRow("Ticket > Consultar") << "Consultar1" << TJanelaSuporte::PesqRedmine << QStringList{"TARVO", "TESTE"};
    }
    void entradasAbremSuasJanelas()
    {
        QFETCH(QString, item);
        QFETCH(TJanelaSuporte, tipo);
        QFETCH(QStringList, argumentos);
        TfMdiChild janela(nullptr, "Quilar.exe > Manutenção Operações");
        janela.setObjectName("frmOperacoes");
        int criadas = 0;
        bool modal = false, viva = false;
        QStringList recebidos;
        QWidget* dono = nullptr;
        QPointer<TfMdiChild> criada;
        // The factory counts its calls, records the owner and arguments, and returns a new child
        // of the owner. A zero-delay timer fires only once the window's own event loop runs, so it
        // sees the window while shown. It checks that the window is modal and registered, then
        // ends it with result 1 so that trigger() can return to the checks below.
        DefinirFabricaJanelaSuporte(tipo, [&](TfMdiChild* d, const QStringList& a) -> TfMdiChild* {
            ++criadas;
            dono = d;
            recebidos = a;
            auto* w = new TfMdiChild(d, "x");
            criada = w;
            QTimer::singleShot(0, w, [&, w] {
                modal = w->Modal() && w->isVisible();
                viva = InstanciaJanelaSuporte(tipo) == w;
                w->SetModalResult(1);
            });
            return w;
        });
        QAction* acao = janela.findChild<QAction*>(item);
        QVERIFY(acao);
        acao->trigger();
        QCOMPARE(criadas, 1);
        QCOMPARE(recebidos, argumentos);
        QCOMPARE(dono, static_cast<QWidget*>(&janela));
        QVERIFY(modal);
        QVERIFY(viva);
        // The window was deleted once it closed, and the registry no longer points at it.
        QVERIFY(criada.isNull());
        QCOMPARE(InstanciaJanelaSuporte(tipo), nullptr);
    }
};

QTEST_MAIN(TstMenuSuporte)
#include "tst_menusuporte.moc"
