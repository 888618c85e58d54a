// Start-up through a discovery server on loopback: the database choice dialog when the first
// company has several main databases (descriptions listed, first selected; Entrar, Cancelar or the
// close box), no dialog with one, and the quiet end when the server cannot be used.
#include "dbfixture.h"
#include "guiteste.h"
#include "tservidordescoberta.h"
#include "frame/iniciar.h"
#include "frame/tfrmprinc.h"
#include "suporte/tfrmselecionarbanco.h"
#include "system/tsistema.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

class TstSelecionarBanco : public QObject {
    Q_OBJECT

    std::unique_ptr<TBancoTeste> m_banco;
    std::unique_ptr<TServidorDescoberta> m_servidor;
    QByteArray m_tabela;

    static QString Bd(int id, const QString& host, const QString& senha, const QString& desc)
    {
        return QStringLiteral(R"({"id":%1,"host":"%2","password":"%3","type":"G","description":"%4","parent":0})")
            .arg(id)
            .arg(host, senha, desc);
    }
    void Servir(const QString& json)
    {
        m_servidor->Corpo = TServidorDescoberta::Empacotar(json.toUtf8(), m_tabela, 77);
    }
    // Builds the frame as the program does, while `acao` handles any choice dialog that shows up.
    std::unique_ptr<TfrmPrinc> Iniciar(int& codigo, const std::function<void(TfrmSelecionarBanco*)>& acao)
    {
        TSistema::DefinirArquivoIni(m_banco->ArquivoIni);
        TSistema::DefinirDiretorioExecutavel(m_banco->Dir);
        QTimer vigia;
        vigia.setInterval(20);
        connect(&vigia, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<TfrmSelecionarBanco*>(QApplication::activeModalWidget())) {
                vigia.stop();
                acao(d);
            }
        });
        vigia.start();
        return CriarFramePrincipal(&codigo);
    }

private Q_SLOTS:
    void init()
    {
        TfrmPrinc::DefinirCriadorTelaPrincipal([](QWidget*, const QString&) -> TfMdiChild* { return nullptr; });
        TfrmSelecionarBanco::Instalar();
        m_banco = std::make_unique<TBancoTeste>();
        m_servidor = std::make_unique<TServidorDescoberta>();
        m_servidor->Senha = TServidorDescoberta::SenhaAleatoria();
        QVERIFY(m_servidor->Iniciar());
        m_tabela = TServidorDescoberta::TabelaAleatoria();
        QVERIFY(TServidorDescoberta::GravarConfig(m_banco->Dir + "/descoberta.ini", m_servidor->Senha, m_tabela));
        m_banco->Ini("ORVANSERVER", "HOST", m_servidor->Host());
    }
    void cleanup()
    {
        TOrvanConnection::DefinirEscolhaBanco({});
        TfrmPrinc::DefinirCriadorTelaPrincipal({});
        m_servidor.reset();
        m_banco.reset();
        ProcessarEventos();
    }

    void escolhaEntreBancosPrincipais_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("abre");
        QTest::newRow("Entrar com o segundo") << "entrar" << true;
        QTest::newRow("Cancelar") << "cancelar" << false;
        QTest::newRow("fechar a janela") << "fechar" << false;
    }
    void escolhaEntreBancosPrincipais()
    {
        QFETCH(QString, acao);
        QFETCH(bool, abre);
        Servir(QStringLiteral("[{\"codigo\":1,\"nome\":\"A\",\"bancos\":[%1,%2]},{\"codigo\":2,\"nome\":\"B\",\"bancos\":[%3]}]")
                   .arg(Bd(1, "srv:/matriz.fdb", "s1", "Matriz"), Bd(2, m_banco->Caminho, "s2", "Filial Sul"),
                        Bd(3, "srv:/outra.fdb", "s3", "Outra empresa")));
        TMensagensTeste msg;
        QStringList itens;
        int inicial = -2;
        QString titulo, rotulo, entrar, cancelar;
        int codigo = -1;
        auto frame = Iniciar(codigo, [&](TfrmSelecionarBanco* d) {
            titulo = d->windowTitle();
            rotulo = d->Label1->text();
            entrar = d->BitBtn1->text();
            cancelar = d->BitBtn2->text();
            for (int i = 0; i < d->cbSelecionarEmpresa->count(); ++i) itens << d->cbSelecionarEmpresa->itemText(i);
            inicial = d->cbSelecionarEmpresa->currentIndex();
            if (acao == "entrar") {
                d->cbSelecionarEmpresa->setCurrentIndex(1);
                QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            } else if (acao == "cancelar") {
                QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
            } else {
                d->close();
            }
        });
        QCOMPARE(titulo, QString("Selecionar empresa"));
        QCOMPARE(rotulo, QString("Selecione uma empresa"));
        QCOMPARE(entrar, QString("Entrar"));
        QCOMPARE(cancelar, QString("Cancelar"));
        QCOMPARE(itens, QStringList({"Matriz", "Filial Sul", "Outra empresa"}));
        QCOMPARE(inicial, 0);
        QVERIFY(msg.m.itens.isEmpty());
        if (!abre) {
            QVERIFY(!frame);
            QCOMPARE(codigo, 0);
            QVERIFY(!TSistema::Existe());
            return;
        }
        QVERIFY(frame);
        QCOMPARE(Sistema().CaminhoBanco, m_banco->Caminho);
        QCOMPARE(Sistema().SenhaBanco, QString("s2"));
        QCOMPARE(Sistema().GetParametro("QUILAR", "NAO_EXISTE"), QString());
    }

    void umBancoPrincipalNaoMostraEscolha()
    {
        Servir(QStringLiteral("[{\"codigo\":1,\"nome\":\"A\",\"bancos\":[%1]}]").arg(Bd(1, m_banco->Caminho, "s1", "Matriz")));
        bool mostrou = false;
        int codigo = -1;
        auto frame = Iniciar(codigo, [&](TfrmSelecionarBanco* d) {
            mostrou = true;
            d->reject();
        });
        QVERIFY(frame);
        QVERIFY(!mostrou);
        QCOMPARE(Sistema().CaminhoBanco, m_banco->Caminho);
    }

    void servidorInutilizavelEncerraComZero()
    {
        m_servidor->Senha = "outra"; // the station's settings no longer match the server's
        Servir("[]");
        TMensagensTeste msg;
        int codigo = -1;
        auto frame = Iniciar(codigo, [](TfrmSelecionarBanco* d) { d->reject(); });
        QVERIFY(!frame);
        QCOMPARE(codigo, 0);
        QCOMPARE(msg.m.itens.size(), 1);
        QCOMPARE(msg.m.itens[0].titulo, QString("Falha ao conectar."));
        QCOMPARE(msg.m.itens[0].icone, TIconeMensagem::Erro);
        QVERIFY2(msg.m.itens[0].texto.contains("HTTP 401"), qPrintable(msg.m.itens[0].texto));
    }
};

QTEST_MAIN(TstSelecionarBanco)
#include "tst_selecionarbanco.moc"
