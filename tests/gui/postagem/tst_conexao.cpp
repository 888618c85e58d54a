// The posting screen on a Firebird server of the test's own that falls silent (SIGSTOP) while a
// reading waits in it: the window keeps painting, a scan that comes meanwhile is refused on the
// strip and reaches no field, the reading is abandoned at the limit and reported as not posted, the
// status bar says the station is disconnected, and the next scan after the server is back posts.
#include "tst_quilar_comum.h"

#include "sql/tconexao.h"
#include "sql/tsqlquery.h"
#include "tservidorfirebird.h"

#include <QElapsedTimer>
#include <QStatusBar>

namespace {
class TContaPinturas : public QObject {
public:
    int pinturas = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++pinturas;
        return false;
    }
};
} // namespace

class TstConexao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { IniciarBloqueioFirebird(); }

    void servidorMudoDuranteLeitura()
    {
        TServidorFirebird srv;
        if (!srv.Disponivel()) QSKIP("no Firebird server on this machine");
        TPostoTeste p;
        p.banco->Ini(U("Paths"), U("DB"), srv.Caminho(p.banco->Caminho));
        p.banco->Ini(U("Paths"), U("DB_CATALOGO"), srv.Caminho(p.banco->Caminho));
        p.Ini("TEMPO_LIMITE_LEITURA", U("2"));
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        p.F().FichaComItem(U("000001"), U("0002"), 50, U("P1"), U("00000002"));
        // The reading's insert waits for a row the test keeps locked.
        p.banco->Exec(U("create table TESTE_TRAVA (N integer)"));
        p.banco->Exec(U("insert into TESTE_TRAVA (N) values (0)"));
        p.banco->Exec(U("create trigger T_TESTE_INSERT for PRODUCAO_SETOR before insert as begin "
                        "update TESTE_TRAVA set N = N + 1; end"));
        TConexao trava(U("trava"));
        trava.DriverName = Sistema().Conexao->DriverName;
        trava.Params = Sistema().Conexao->Params;
        trava.IniciarTransacao();
        {
            TSQLQuery q(&trava);
            q.SetSQL(U("update TESTE_TRAVA set N = N + 1"));
            q.ExecSQL();
        }
        TfrmQuilar& tela = p.Abrir();
        auto* sbConexao = tela.findChild<QLabel*>(QStringLiteral("sbConexao"));
        QVERIFY(sbConexao);
        QVERIFY(!sbConexao->isVisible());

        TContaPinturas contador;
        tela.edCodBar->installEventFilter(&contador);
        QTimer::singleShot(700, [&srv] { srv.Pausar(); });
        int pinturasNaEspera = -1;
        QString faixaNaEspera, campoNaEspera;
        QTimer::singleShot(1300, [&] {
            // The server is silent and the first reading still waits: a second scan comes.
            contador.pinturas = 0;
            tela.edCodBar->update();
            QTest::keyClicks(tela.edCodBar, U("100000100020000"));
            QTest::keyClick(tela.edCodBar, Qt::Key_Return);
            faixaNaEspera = tela.lbErro->text();
            campoNaEspera = tela.edCodBar->text();
        });
        QTimer::singleShot(1600, [&] { pinturasNaEspera = contador.pinturas; });
        QElapsedTimer relogio;
        relogio.start();
        p.Ler(U("100000100010000"));
        const qint64 ms = relogio.elapsed();

        QVERIFY2(ms < 4500, qPrintable(QString::number(ms)));
        QVERIFY2(pinturasNaEspera > 0, "the window did not paint while the reading waited");
        QCOMPARE(faixaNaEspera, TEstacao::MensagemLeituraEmEspera(U("100000100020000")));
        // The refused scan reached no field: the code field still holds the reading under way.
        QCOMPARE(campoNaEspera, U("100000100010000"));
        QCOMPARE(tela.lbErro->text(),
                 U("O banco de dados não respondeu em 2 s. Leitura não gravada: 100000100010000. Tente novamente."));
        QVERIFY(tela.edCodBar->text().isEmpty());
        QVERIFY(sbConexao->isVisible());
        QVERIFY(p.msg.m.itens.isEmpty());

        srv.Continuar();
        trava.Rollback();
        p.Ler(U("100000100020000"));
        QCOMPARE(tela.lbErro->text(), U("Ficha Atualizada."));
        QVERIFY(!sbConexao->isVisible());
        // The abandoned reading left nothing behind; the one after it is there.
        QCOMPARE(p.Postagens(U("FICHA_PS = '0001'")), 0);
        QCOMPARE(p.Postagens(U("FICHA_PS = '0002'")), 1);
    }
};

QTEST_MAIN(TstConexao)
#include "tst_conexao.moc"
