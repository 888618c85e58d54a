// The operations windows driven like an operator: the insertion window's checks in their order
// (fields typed, "Gravar" pressed, box and database asserted), code fields in step with their
// lists, and the maintenance window's search, delete and insertion path.
#include "test_operacoesprod_dados.h"
#include "dbfixture.h"
#include "guiteste.h"
#include "station/toperacoesprod.h"
#include "system/tsistema.h"
#include "operacoes/tfrminseriroperacaomanual.h"
#include "operacoes/tfrmmanutencaooperacoesprod.h"
#include "componentes/tksbutton.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// Each test gets a fresh database with the operations catalogue inserted, and drives the windows
// through keyboard and mouse events.
class TstOperacoes : public QObject {
    Q_OBJECT

    std::unique_ptr<TBancoTeste> m_banco;

    static void Digitar(QLineEdit* ed, const QString& texto)
    {
        ed->setFocus();
        ed->clear();
        // Focus, clearing and a cursor at 0 make the masked date and time fields take the typed
        // digits from their first position.
        ed->setCursorPosition(0);
        QTest::keyClicks(ed, texto);
    }
    // Rows in PRODUCAO_SETOR_OP; tests that expect a refusal or cancel check that it stays 0.
    int Registros() { return m_banco->Contar("PRODUCAO_SETOR_OP"); }

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(QUILAR_BINARY_DIR "/tests/fblock-gui");
        // The Firebird lock directory is created under the build tree before it is exported.
        qputenv("FIREBIRD_LOCK", QByteArray(QUILAR_BINARY_DIR "/tests/fblock-gui"));
    }
    void init()
    {
        m_banco = std::make_unique<TBancoTeste>();
        m_banco->Sistema();
        InserirCatalogoOperacoes(*m_banco);
    }
    void cleanup()
    {
        ProcessarEventos();
        m_banco.reset();
    }

    void gravarRecusaNaOrdem_data()
    {
        QTest::addColumn<QString>("data"); // digits typed into the masked date field
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("setor");
        QTest::addColumn<QString>("mensagem");
        // Rows show the check order. A missing or partial date is reported even with an invalid
        // time. A missing time is reported before time validity, and 25:70 or a two-digit time
        // before the missing operation. The operation is checked before the sector, and codes not
        // in their lists ("02", "09") are caught last.
        QTest::newRow("sem data") << "" << "2570" << "" << "" << "O campo Data deve ser preenchido!";
        QTest::newRow("data incompleta") << "1003" << "1030" << "01" << "05" << "O campo Data deve ser preenchido!";
        QTest::newRow("sem hora") << "10032024" << "" << "" << "" << "O campo Hora deve ser preenchido!";
        QTest::newRow("hora 25:70") << "10032024" << "2570" << "" << "" << "Data ou Hora Inválida!";
        QTest::newRow("hora incompleta") << "10032024" << "12" << "01" << "05" << "Data ou Hora Inválida!";
        QTest::newRow("sem operacao") << "10032024" << "1030" << "" << "05" << "O campo Operação deve ser preenchido!";
        QTest::newRow("sem setor") << "10032024" << "1030" << "99" << "" << "O campo Setor deve ser preenchido!";
        QTest::newRow("operacao fora da lista") << "10032024" << "1030" << "02" << "77" << "Código de Operação inválido!";
        QTest::newRow("setor fora da lista") << "10032024" << "1030" << "01" << "09" << "Código do Setor inválido!";
    }
    void gravarRecusaNaOrdem()
    {
        QFETCH(QString, data);
        QFETCH(QString, hora);
        QFETCH(QString, operacao);
        QFETCH(QString, setor);
        QFETCH(QString, mensagem);
        TMensagensTeste msg;
        TfrmInserirOperacaoManual f(nullptr, "Quilar.exe > Manutenção Operações > Inserir");
        QVERIFY(MostrarAtiva(&f));
        Digitar(f.edData, data);
        Digitar(f.edHora, hora);
        Digitar(f.edOperacao, operacao);
        Digitar(f.edSetor, setor);
        QTest::mouseClick(f.btnGravar, Qt::LeftButton);
        // Exactly one alert per attempt; the window stays open and nothing is written.
        QCOMPARE(msg.m.itens.size(), 1);
        QCOMPARE(msg.m.itens[0].texto, mensagem);
        QCOMPARE(msg.m.itens[0].titulo, QString("Alerta"));
        QVERIFY(f.isVisible());
        QCOMPARE(Registros(), 0);
    }

    void codigosEListasAndamJuntosEGravarFecha()
    {
        TMensagensTeste msg;
        TfrmInserirOperacaoManual f(nullptr, "X");
        QCOMPARE(f.windowTitle(), QString("Inserir Operação Manual"));
        QVERIFY(MostrarAtiva(&f));
        Digitar(f.edData, "10032024");
        Digitar(f.edHora, "0705");
        Digitar(f.edOperacao, "01");
        // Typing the code selects the matching entry in the list.
        QCOMPARE(f.cbOperacao->currentText(), QString("LIMPEZA"));
        Digitar(f.edOperacao, "02"); // not offered: the list shows nothing
        QCOMPARE(f.cbOperacao->currentIndex(), -1);
        // Back to an offered operation before saving.
        Digitar(f.edOperacao, "01");

        // Sectors by name: CORTE "01", then INJETORA "05".
        f.cbSetor->setFocus();
        QTest::keyClick(f.cbSetor, Qt::Key_Down);
        QTest::keyClick(f.cbSetor, Qt::Key_Down);
        QCOMPARE(f.cbSetor->currentText(), QString("INJETORA"));
        // Choosing a sector in the list writes its code back into the code field.
        QCOMPARE(f.edSetor->text(), QString("05"));

        QTest::mouseClick(f.btnGravar, Qt::LeftButton);
        // Closing after "Gravar" completes through the event loop, so events are processed before
        // visibility and the result are checked.
        ProcessarEventos();
        QVERIFY(msg.m.itens.isEmpty());
        QVERIFY(!f.isVisible());
        QCOMPARE(f.ModalResult(), TfrmInserirOperacaoManual::mrOk);
        const auto linhas = m_banco->Linhas(
            "select DTBAIXA_PO, OPERACAO_PO, SETOR_PO, ATUALIZAR_PO, TEMPO_PO from PRODUCAO_SETOR_OP");
        QCOMPARE(linhas.size(), 1);
        // Date digits "10032024" and time "0705" are stored as 2024-03-10 07:05.
        QCOMPARE(linhas[0][0].toDateTime(), QDateTime(QDate(2024, 3, 10), QTime(7, 5)));
        QCOMPARE(linhas[0][1].toString(), QString("01"));
        QCOMPARE(linhas[0][2].toString(), QString("05"));
        QCOMPARE(linhas[0][3].toString(), QString("MA"));
        QCOMPARE(linhas[0][4].toDouble(), 1.25);
    }

    void cancelarFechaSemGravar()
    {
        TMensagensTeste msg;
        TfrmInserirOperacaoManual f(nullptr, "X");
        QVERIFY(MostrarAtiva(&f));
        Digitar(f.edData, "10032024");
        Digitar(f.edHora, "0705");
        Digitar(f.edOperacao, "01");
        Digitar(f.edSetor, "05");
        // Even with every field valid, "Cancelar" writes nothing.
        QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
        ProcessarEventos();
        QVERIFY(!f.isVisible());
        QCOMPARE(Registros(), 0);
        QVERIFY(msg.m.itens.isEmpty());
    }

    void abrirMostraModalETerminaAoFechar()
    {
        QWidget dono;
        QPointer<TfrmManutencaoOperacoesProd> aberta;
        bool modal = false;
        QDate inicial;
        // A zero-delay timer runs inside the modal loop that Abrir starts. It records modality and
        // the start date, then clicks "Fechar" so Abrir returns.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<TfrmManutencaoOperacoesProd*>(w); m && m->isVisible()) {
                    aberta = m;
                    modal = m->Modal() && m->isModal();
                    inicial = m->edDataInicial->Data();
                    m->btnFechar->click();
                }
        });
        TfrmManutencaoOperacoesProd::Abrir(&dono, "Quilar.exe > Manutenção Operações");
        QVERIFY(modal);
        QCOMPARE(inicial, QDate::currentDate()); // showing keeps the date fields
        ProcessarEventos();
        QVERIFY(aberta.isNull()); // freed by its opener
    }

    void manutencaoPesquisaExcluiEInsere()
    {
        const QDateTime ontem(QDate::currentDate().addDays(-1), QTime(10, 0));
        // Two rows from yesterday a minute apart: one of type "TC" and one of type "MA", the
        // latter standing for a manual entry.
        const int setup = InserirOperacaoRegistrada(*m_banco, ontem, "02", "05", "TC");
        const int manual = InserirOperacaoRegistrada(*m_banco, ontem.addSecs(60), "01", "05", "MA");
        TMensagensTeste msg;
        TfrmManutencaoOperacoesProd f(nullptr, "Quilar.exe > Manutenção Operações");
        QCOMPARE(f.windowTitle(), QString("Manunteção das Operações da Produção"));
        QCOMPARE(f.edDataInicial->Data(), QDate::currentDate());
        QCOMPARE(f.edDataFinal->Data(), QDate::currentDate());
        QVERIFY(MostrarAtiva(&f));

        QTest::mouseClick(f.btnPesquisar, Qt::LeftButton);
        QCOMPARE(f.grdOperacoes->model()->rowCount(), 0); // yesterday is outside today's period
        // Clearing the start date widens the period, so both of yesterday's rows appear.
        f.edDataInicial->SetData({});
        QTest::mouseClick(f.btnPesquisar, Qt::LeftButton);
        QCOMPARE(f.grdOperacoes->model()->rowCount(), 2);
        QCOMPARE(f.grdOperacoes->model()->headerData(6, Qt::Horizontal).toString(), QString("Descrição Atualização"));

        // Finds the grid row holding a given ID, so the test does not depend on row order; returns
        // -1 when absent.
        auto linhaDe = [&](int id) {
            for (int i = 0; i < f.Lista()->Quantidade(); ++i)
                if (f.Lista()->Linha(i).ID_PO == id) return i;
            return -1;
        };
        f.grdOperacoes->selectRow(linhaDe(setup));
        QTest::mouseClick(f.btnExcluir, Qt::LeftButton);
        // The "TC" row is refused with a warning and stays in the table.
        QCOMPARE(msg.m.ultimo(), QString("Só é permitido excluir lançamentos do tipo Manual!"));
        QCOMPARE(Registros(), 2);

        // The queued answer accepts the confirmation that the next delete asks for.
        msg.m.respostas = {true};
        f.grdOperacoes->selectRow(linhaDe(manual));
        QTest::mouseClick(f.btnExcluir, Qt::LeftButton);
        QCOMPARE(msg.m.ultimo(), QString("Tem certeza que deseja excluir esse lançamento?"));
        QCOMPARE(m_banco->Contar("PRODUCAO_SETOR_OP", "ID_PO = :I", {manual}), 0);
        // After deleting, the grid drops the row too, leaving only the "TC" one.
        QCOMPARE(f.grdOperacoes->model()->rowCount(), 1);

        // "Inserir" opens the insertion window modally under the maintenance window's path.
        QString caminho, titulo;
        // Runs inside the insertion window's modal loop, reads its path and title, then cancels it
        // so the click returns.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* ins = qobject_cast<TfrmInserirOperacaoManual*>(w); ins && ins->isVisible()) {
                    caminho = ins->CaminhoTela;
                    titulo = ins->windowTitle();
                    ins->btnCancelar->click();
                }
        });
        QTest::mouseClick(f.btnInserir, Qt::LeftButton);
        QCOMPARE(caminho, QString("Quilar.exe > Manutenção Operações > Inserir"));
        QCOMPARE(titulo, QString("Inserir Operação Manual"));
    }
};

QTEST_MAIN(TstOperacoes)
#include "tst_operacoes.moc"
