// Widgets that reach the database: the main connection handed to a window's look-up components,
// the check list filled from its query, the user's branches read from filial_usuarios, and the
// support menu popped from the title-bar icon for the current user.
#include "componentes/atribuirconexao.h"
#include "dbfixture.h"
#include "componentes/filiaisusuario.h"
#include "guiteste.h"
#include "system/tsistema.h"
#include "frame/tfmdichild.h"
#include "frame/tfrmprinc.h"
#include "componentes/tkschecklist.h"
#include "componentes/tkscomboeditpesq.h"
#include "componentes/tksdbcomboeditpesq.h"
#include "componentes/tksdesignpanel.h"
#include "componentes/tkspanelform.h"
#include "frame/tsubjanelamdi.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

// Each test gets a new test database, and cleanup undoes the main-screen creator the menu test
// installs.
class TstComponentesBanco : public QObject {
    Q_OBJECT

    std::unique_ptr<TBancoTeste> m_banco;

    // Code 02 is inserted before 01, so the "01 - CORTE" first result below comes from the query's
    // order by, not insertion order.
    void InserirSetores()
    {
        m_banco->Exec("insert into SETOR (COD_SE, NOME_SE) values (:A, :B)", {"02", "COSTURA"});
        m_banco->Exec("insert into SETOR (COD_SE, NOME_SE) values (:A, :B)", {"01", "CORTE"});
    }

private Q_SLOTS:
    // FIREBIRD_LOCK points at a folder under the build tree, created before any test opens the
    // database.
    void initTestCase()
    {
        QDir().mkpath(QUILAR_BINARY_DIR "/tests/fblock-gui");
        qputenv("FIREBIRD_LOCK", QByteArray(QUILAR_BINARY_DIR "/tests/fblock-gui"));
    }
    // A new TBancoTeste per test keeps rows inserted by one test from reaching the next.
    void init()
    {
        m_banco = std::make_unique<TBancoTeste>();
        m_banco->Sistema();
    }
    // The creator is reset and pending events are processed before the database is dropped last.
    void cleanup()
    {
        TfrmPrinc::DefinirCriadorTelaPrincipal({});
        ProcessarEventos();
        m_banco.reset();
    }

    // AtribuirConexao reaches direct children, components inside a plain QWidget group, and those
    // in a TKSDesignPanel linked through a TKSPanelForm; a component outside the tree keeps a null
    // connection.
    void atribuirConexaoATodosOsComponentes()
    {
        QWidget tela;
        auto* combo = new TKSComboEditPesq(&tela);
        auto* grupo = new QWidget(&tela);
        auto* dbCombo = new TKSDBComboEditPesq(grupo);
        auto* lista = new TKSCheckList(grupo);
        auto* painel = new TKSDesignPanel(&tela);
        auto* noPainel = new TKSCheckList(painel);
        auto* pf = new TKSPanelForm(&tela);
        pf->SetPanel(painel);
        TKSComboEditPesq fora; // not a component of the window
        AtribuirConexao(&tela);
        TConexao* principal = Sistema().Conexao.get();
        QVERIFY(principal);
        QCOMPARE(combo->SqlConnection(), principal);
        QCOMPARE(dbCombo->SqlConnection(), principal);
        QCOMPARE(lista->SqlConnection(), principal);
        QCOMPARE(noPainel->SqlConnection(), principal);
        QCOMPARE(fora.SqlConnection(), static_cast<TConexao*>(nullptr));
    }
    void checkListSegueAtivarEConexao()
    {
        InserirSetores();
        TKSCheckList lista;
        // The statement comes in two pieces; the sorted result shows they are joined into one
        // query.
        lista.SetSql({"select COD_SE, NOME_SE from SETOR", "order by COD_SE"});
        lista.CampoCodigo = "COD_SE";
        lista.CampoDescricao = "NOME_SE";
        lista.SetAtivar(true);
        // Activated without a connection loads nothing; setting the connection afterwards triggers
        // the load.
        QCOMPARE(lista.count(), 0); // no connection yet: nothing
        lista.SetSqlConnection(Sistema().Conexao.get());
        QCOMPARE(lista.count(), 2);
        QCOMPARE(lista.item(0)->text(), QString("01 - CORTE"));
        QCOMPARE(lista.item(1)->text(), QString("02 - COSTURA"));
        lista.item(1)->setCheckState(Qt::Checked);
        // Marcados returns the codes of checked items, not their texts.
        QCOMPARE(lista.Marcados(), QStringList({"02"}));
        // Deactivating empties the list and reactivating reloads it from the query.
        lista.SetAtivar(false);
        QCOMPARE(lista.count(), 0);
        lista.SetAtivar(true);
        QCOMPARE(lista.count(), 2);
        // A null connection leaves the loaded items in place.
        lista.SetSqlConnection(nullptr); // no connection changes nothing
        QCOMPARE(lista.count(), 2);
    }
    // The reverse order of the check-list test: the connection first, then loading happens only at
    // SetAtivar.
    void comboCarregaQuandoAtivo()
    {
        InserirSetores();
        TKSComboEditPesq combo;
        combo.SetSql({"select COD_SE, NOME_SE from SETOR order by COD_SE"});
        combo.CampoCodigo = "COD_SE";
        combo.CampoDescricao = "NOME_SE";
        combo.SetSqlConnection(Sistema().Conexao.get());
        QCOMPARE(combo.count(), 0);
        combo.SetAtivar(true);
        QCOMPARE(combo.count(), 2);
        combo.setCurrentIndex(1);
        // Codigo returns the code column of the selected row; index 1 is "02".
        QCOMPARE(combo.Codigo(), QString("02"));
    }
    void filiaisDoUsuarioNoBanco()
    {
        // Without the table LerFiliaisUsuarioBanco must return an empty list; the table is then
        // created so the rest runs either way.
        const int existe = m_banco->Contar("rdb$relations", "rdb$relation_name = 'FILIAL_USUARIOS'");
        if (!existe) {
            QCOMPARE(LerFiliaisUsuarioBanco(), QStringList());
            m_banco->Exec("create table filial_usuarios (filial_fu varchar(10), usuario_fu varchar(30))");
        }
        m_banco->Exec("insert into filial_usuarios (filial_fu, usuario_fu) values (:A, :B)", {"1", "ANA"});
        m_banco->Exec("insert into filial_usuarios (filial_fu, usuario_fu) values (:A, :B)", {"2", "BETO"});
        m_banco->Exec("insert into filial_usuarios (filial_fu, usuario_fu) values (:A, :B)", {"3", "ANA"});
        Sistema().Usuario = "ANA";
        QStringList l = FiliaisUsuario();
        // Sorted before comparing, since the return order is not relied on.
        l.sort();
        QCOMPARE(l, QStringList({"1", "3"}));
        Sistema().Usuario = "ana";
        // The user match is case-sensitive: "ana" finds none of ANA's rows.
        QCOMPARE(FiliaisUsuario(), QStringList());
    }

    // Only the "TARVO" row expects the support items in the menu.
    void menuDoIconeDaBarraDeTitulo_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("suporte");
        QTest::newRow("sem usuário") << "" << false;
        QTest::newRow("TARVO") << "TARVO" << true;
    }
    void menuDoIconeDaBarraDeTitulo()
    {
        QFETCH(QString, usuario);
        QFETCH(bool, suporte);
        Sistema().Usuario = usuario;
        // The creator returns nullptr, so the only window in the frame is the one created below;
        // cleanup clears it again.
        TfrmPrinc::DefinirCriadorTelaPrincipal([](QWidget*, const QString&) -> TfMdiChild* { return nullptr; });
        TfrmPrinc frame(TfrmPrinc::TInicio::SemSistema);
        frame.show();
        auto* janela = new TfMdiChild(&frame, "Quilar.exe");
        janela->setWindowTitle("Quilar");
        janela->show();
        // Processing events lets the sub-window lay out its title bar, so the icon rectangle is
        // valid.
        ProcessarEventos();
        auto* sub = qobject_cast<TSubJanelaMdi*>(janela->SubJanela());
        QVERIFY(sub);
        const QRect icone = sub->RetanguloIcone();
        QVERIFY(icone.isValid());
        QVERIFY(!janela->pmMenu->isVisible());
        // A left press on the icon's center opens pmMenu.
        QTest::mousePress(sub, Qt::LeftButton, {}, icone.center());
        ProcessarEventos();
        QVERIFY(janela->pmMenu->isVisible());
        // The log and report-manager items show for any user; the three support items follow the
        // row.
        QVERIFY(janela->Log1->isVisible());
        QVERIFY(janela->GerenciadordeRelatrios1->isVisible());
        QCOMPARE(janela->mmParametro->isVisible(), suporte);
        QCOMPARE(janela->mmCriarRedmine->isVisible(), suporte);
        QCOMPARE(janela->mmTicket->isVisible(), suporte);
        // The menu is hidden first, so the next check sees only the window.
        janela->pmMenu->hide();
        // The window stays open: the icon is the support button, not the system menu.
        QVERIFY(janela->isVisible());
    }
};

QTEST_MAIN(TstComponentesBanco)
#include "tst_componentesbanco.moc"
