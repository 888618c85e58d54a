// The "Login de suporte" dialog, opened from a window's support menu: no hash, no login; a
// refusal holds the Entrar button for the delay; the right password makes the station the support
// user, records the login, and every window's menu then shows the support entries until
// "Encerrar suporte".
#include "dbfixture.h"
#include "guiteste.h"
#include "frame/tfmdichild.h"
#include "frame/tfrmprinc.h"
#include "suporte/tfrmloginsuporte.h"
#include "system/tloginsuporte.h"
#include "system/tsistema.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

class TstLoginSuporte : public QObject {
    Q_OBJECT

    std::unique_ptr<TBancoTeste> m_banco;

    // A timer that hands the login dialog to `passos` as soon as it is up.
    std::unique_ptr<QTimer> Conduzir(const std::function<void(TfrmLoginSuporte*)>& passos, bool* mostrou = nullptr)
    {
        auto vigia = std::make_unique<QTimer>();
        vigia->setInterval(20);
        QTimer* v = vigia.get();
        connect(v, &QTimer::timeout, [v, passos, mostrou] {
            if (auto* d = qobject_cast<TfrmLoginSuporte*>(QApplication::activeModalWidget())) {
                v->stop();
                if (mostrou) *mostrou = true;
                passos(d);
            }
        });
        vigia->start();
        return vigia;
    }
    bool Executar(const std::function<void(TfrmLoginSuporte*)>& passos, bool* mostrou = nullptr)
    {
        const auto vigia = Conduzir(passos, mostrou);
        return TfrmLoginSuporte::Executar(nullptr);
    }
    int Logins() { return m_banco->Contar("LOGIN", "USUARIO_LN = 'TARVO'"); }

private Q_SLOTS:
    void init()
    {
        m_banco = std::make_unique<TBancoTeste>();
        m_banco->Sistema();
    }
    void cleanup()
    {
        TfMdiChild::DefinirLoginSuporte({});
        m_banco.reset();
        ProcessarEventos();
    }

    void semHashNaoHaLogin()
    {
        TMensagensTeste msg;
        bool mostrou = false;
        QVERIFY(!Executar([](TfrmLoginSuporte* d) { d->reject(); }, &mostrou));
        QVERIFY(!mostrou);
        QCOMPARE(msg.m.itens.size(), 1);
        QCOMPARE(msg.m.itens[0].titulo, QString("Alerta"));
        QVERIFY(msg.m.itens[0].texto.contains("não está configurado"));
        QVERIFY(msg.m.itens[0].texto.contains(m_banco->Dir + "/suporte.ini"));
        QCOMPARE(Sistema().Usuario, QString());
    }

    void recusaEsperaDepoisEntra()
    {
        TLoginSuporte::GravarHash(m_banco->Dir + "/suporte.ini", "certa", 2000);
        Sistema().LoginSuporte().AtrasoBaseMs = 400;
        TMensagensTeste msg;
        QString titulo, usuario, depoisDaRecusa, senhaDepoisDaRecusa;
        bool oculta = false, bloqueado = false, liberado = false;
        const bool ok = Executar([&](TfrmLoginSuporte* d) {
            titulo = d->windowTitle();
            usuario = d->edUsuario->text();
            oculta = d->edSenha->echoMode() == QLineEdit::Password;
            QTest::keyClicks(d->edSenha, "errada");
            QTest::mouseClick(d->btnEntrar, Qt::LeftButton);
            depoisDaRecusa = d->lbMensagem->text();
            senhaDepoisDaRecusa = d->edSenha->text();
            bloqueado = !d->btnEntrar->isEnabled();
            QElapsedTimer t;
            t.start();
            while (!d->btnEntrar->isEnabled() && t.elapsed() < 5000) QTest::qWait(20);
            liberado = d->btnEntrar->isEnabled();
            QTest::keyClicks(d->edSenha, "certa");
            QTest::mouseClick(d->btnEntrar, Qt::LeftButton);
        });
        QCOMPARE(titulo, QString("Login de suporte"));
        QCOMPARE(usuario, QString("TARVO"));
        QVERIFY(oculta);
        QVERIFY2(depoisDaRecusa.contains("Usuário ou senha inválidos"), qPrintable(depoisDaRecusa));
        QVERIFY(senhaDepoisDaRecusa.isEmpty());
        QVERIFY(bloqueado);
        QVERIFY(liberado);
        QVERIFY(ok);
        QCOMPARE(Sistema().Usuario, QString("TARVO"));
        QCOMPARE(Logins(), 1);
        QVERIFY(msg.m.itens.isEmpty());
    }

    void cancelarNaoMudaOUsuario()
    {
        TLoginSuporte::GravarHash(m_banco->Dir + "/suporte.ini", "certa", 2000);
        QVERIFY(!Executar([](TfrmLoginSuporte* d) {
            QTest::keyClicks(d->edSenha, "certa");
            QTest::mouseClick(d->btnCancelar, Qt::LeftButton);
        }));
        QCOMPARE(Sistema().Usuario, QString());
        QCOMPARE(Logins(), 0);
    }

    void menuDasJanelasSegueOLogin()
    {
        TLoginSuporte::GravarHash(m_banco->Dir + "/suporte.ini", "certa", 2000);
        TfMdiChild janela(nullptr, "Quilar.exe");
        // Support entries shown (0 or 3), or -1 when the always-visible ones are missing.
        auto entradasDeSuporte = [&] {
            janela.cpbLogSisClick();
            const int n = janela.mmParametro->isVisible() + janela.mmCriarRedmine->isVisible()
                          + janela.mmTicket->isVisible();
            const bool fixas = janela.Log1->isVisible() && janela.GerenciadordeRelatrios1->isVisible();
            janela.pmMenu->close();
            return fixas ? n : -1;
        };
        QCOMPARE(entradasDeSuporte(), 0);
        janela.cpbLogSisClick();
        QVERIFY(!janela.mmLoginSuporte->isVisible()); // no dialog registered
        janela.pmMenu->close();
        // The dialog opens from the window's own menu.
        TfrmLoginSuporte::Instalar();
        janela.cpbLogSisClick();
        QVERIFY(janela.mmLoginSuporte->isVisible());
        QVERIFY(!janela.mmEncerrarSuporte->isVisible());
        janela.pmMenu->close();
        {
            const auto vigia = Conduzir([](TfrmLoginSuporte* d) {
                QTest::keyClicks(d->edSenha, "certa");
                QTest::mouseClick(d->btnEntrar, Qt::LeftButton);
            });
            janela.mmLoginSuporte->trigger();
        }
        QCOMPARE(Sistema().Usuario, QString("TARVO"));
        QCOMPARE(Logins(), 1);
        QCOMPARE(entradasDeSuporte(), 3);

        // "Encerrar suporte" ends support mode.
        janela.cpbLogSisClick();
        QVERIFY(!janela.mmLoginSuporte->isVisible());
        QVERIFY(janela.mmEncerrarSuporte->isVisible());
        janela.pmMenu->close();
        janela.mmEncerrarSuporte->trigger();
        QCOMPARE(Sistema().Usuario, QString());
        QCOMPARE(entradasDeSuporte(), 0);
    }
};

QTEST_MAIN(TstLoginSuporte)
#include "tst_loginsuporte.moc"
