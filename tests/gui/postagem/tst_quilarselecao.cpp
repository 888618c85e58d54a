// The station block of the posting screen: sector, employee, operation-kind and update-type
// pickers (F1 … F4), the reading-parameters window, the manual posting moment and Timer1.
#include "postagem/tfrmquilarparam.h"
#include "postagem/tpffichacorte.h"
#include "postagem/tgradepainel.h"
#include "componentes/tksbutton.h"
#include "componentes/tkspanelform.h"
#include "tst_quilar_comum.h"

#include <QDateEdit>
#include <QSpinBox>

namespace {

// Key press where the operator's focus is (the screen previews its keys).
void Pressionar(TfrmQuilar& t, int key)
{
    // Offscreen, nothing gives the screen back its activation after a pop-up closed.
    if (QApplication::activeWindow() != &t) QApplication::setActiveWindow(&t);
    // The key goes to whichever widget holds focus, and to the screen itself when nothing has
    // focus, so the screen's own key preview sees it as an operator's key would.
    QWidget* alvo = QApplication::focusWidget();
    QTest::keyClick(alvo ? alvo : &t, Qt::Key(key));
    ProcessarEventos();
}

// Keys given as "Down,Down,Esc" to the list of a picker.
void Teclas(QWidget* lista, const QString& teclas)
{
    // SkipEmptyParts means an empty string sends no keys at all, which is what the rows without a
    // picker pass.
    for (const QString& k : teclas.split(',', Qt::SkipEmptyParts)) {
        // Any name other than Down, Esc or F2 becomes Return, so "Enter" sends Return;
        // "Down,Down,Esc" sends Down, Down, Escape.
        const int key = k == "Down" ? Qt::Key_Down : k == "Esc" ? Qt::Key_Escape : k == "F2" ? Qt::Key_F2 : Qt::Key_Return;
        Tecla(lista, key);
    }
}

// Rows of the picker's list.
int Linhas(QWidget* modal)
{
    // Gives -1 when the modal has no table or the table has no model, so a missing grid never
    // passes as an empty list.
    QTableView* g = modal->findChild<QTableView*>();
    return g && g->model() ? g->model()->rowCount() : -1;
}

// Collects the modal windows that open while alive and closes them.
struct TSemModal {
    // Number of modal windows the timer has found and closed while this object was alive.
    int abertos = 0;
    QTimer t;
    TSemModal()
    {
        // Every tick looks for the active modal widget, counts it and closes it, so an unexpected
        // picker cannot block the test and still shows up in the count.
        QObject::connect(&t, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++abertos;
                w->close();
            }
        });
        // A 5 ms poll leaves several ticks inside the 50 ms waits used by the tests.
        t.start(5);
    }
};

} // namespace

class TstQuilarSelecao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { IniciarBloqueioFirebird(); }
    void cleanup() { ProcessarEventos(); }

    // F1 (or entering the sector field): the sectors of the employee, or all of them; Esc takes the
    // highlighted row like Enter does.
    void escolherSetor_data()
    {
        QTest::addColumn<QString>("funcionario");
        QTest::addColumn<bool>("clique");
        // With 0 no modal hook is installed, so oferecidas stays 0 and the comparison checks that
        // no picker came up.
        QTest::addColumn<int>("linhas"); // rows offered; 0: no picker
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("setor");
        QTest::addColumn<QString>("nome");
        // All three sectors are listed; two Downs from the first row land on the third, and Esc
        // takes it: 03 MONTAGEM.
        QTest::newRow("todos, Esc na terceira") << "" << false << 3 << "Down,Down,Esc" << "03" << "MONTAGEM";
        QTest::newRow("todos, Enter na segunda") << "" << false << 3 << "Down,Enter" << "02" << "COSTURA";
        QTest::newRow("clique no campo") << "" << true << 3 << "Enter" << "01" << "CORTE";
        // Employee 001 is linked only to sector 02, so F1 sets COSTURA directly and no list opens.
        QTest::newRow("funcionário de um setor") << "001" << false << 0 << "" << "02" << "COSTURA";
        // Employee 002 has no sector link, so F1 falls back to all three sectors.
        QTest::newRow("funcionário sem setor") << "002" << false << 3 << "Down,Down,Enter" << "03" << "MONTAGEM";
    }
    void escolherSetor()
    {
        QFETCH(QString, funcionario);
        QFETCH(bool, clique);
        QFETCH(int, linhas);
        QFETCH(QString, teclas);
        QFETCH(QString, setor);
        QFETCH(QString, nome);
        TPostoTeste p;
        if (!funcionario.isEmpty()) p.Ini("FUNCIONARIO_PADRAO", funcionario);
        p.Fabrica();
        p.F().Setor({.Cod = U("03"), .Nome = U("MONTAGEM"), .Ordem = 3, .SetorAnt = U("02"), .TipoOperacao = U("E")});
        p.F().SetorFuncionario(U("02"), U("001"));
        TfrmQuilar& t = p.Abrir();
        QVERIFY(t.edSetor->text().isEmpty());

        // Filled inside the modal hook before any key is sent, so it holds the row count the
        // picker opened with.
        int oferecidas = 0;
        if (linhas > 0)
            AoAbrirModal([&](QWidget* w) {
                oferecidas = Linhas(w);
                Teclas(w->findChild<QTableView*>(), teclas);
            });
        if (clique) {
            // QTRY_COMPARE retries until the sector is set, because the click path has no explicit
            // wait afterwards.
            QTest::mouseClick(t.edSetor, Qt::LeftButton);
            QTRY_COMPARE(t.Estacao().SetorAtual, setor);
        } else {
            Pressionar(t, Qt::Key_F1);
        }
        QCOMPARE(oferecidas, linhas);
        QCOMPARE(t.Estacao().SetorAtual, setor);
        QCOMPARE(t.edSetor->text(), nome);
        QCOMPARE(t.edOperacaoSetor->text(), setor == "03" ? U("EXTERNO") : U("INTERNO"));
        // After any choice, focus goes back to the bar-code field, ready for the next reading.
        QCOMPARE(t.focusWidget(), static_cast<QWidget*>(t.edCodBar));
        // No picker may stay open after the choice.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // F2: the employees of the sector; F2 inside widens to every active employee and leaves the
    // station without a sector.
    void escolherFuncionarioF2Amplia()
    {
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Fabrica();
        p.F().Funcionario(U("003"), U("PEDRO"));
        p.F().Funcionario(U("004"), U("ZECA"), {}, U("N"));
        p.F().SetorFuncionario(U("01"), U("001"));
        p.F().SetorFuncionario(U("01"), U("002"));
        p.F().SetorFuncionario(U("02"), U("003"));
        p.F().SetorFuncionario(U("02"), U("004"));
        TfrmQuilar& t = p.Abrir();
        QCOMPARE(t.edSetor->text(), U("CORTE"));

        // The -1 sentinels stay if the picker never opens, so the later comparisons fail instead
        // of passing on defaults.
        int antes = -1, depois = -1;
        QString setorAposF2;
        AoAbrirModal([&](QWidget* w) {
            antes = Linhas(w);
            QTableView* g = w->findChild<QTableView*>();
            Teclas(g, "F2");
            depois = Linhas(w);
            // Read inside the open picker, after F2 but before any choice, to show that widening
            // already clears the sector.
            setorAposF2 = t.edSetor->text();
            // After widening, the rows are JOAO, MARIA and PEDRO, so two Downs select PEDRO (003).
            Teclas(g, "Down,Down,Enter"); // JOAO, MARIA, PEDRO
        });
        Pressionar(t, Qt::Key_F2);
        // Sector 01 has two linked employees (001 and 002); widening adds 003 but not 004, so
        // there are 3 rows.
        QCOMPARE(antes, 2);
        QCOMPARE(depois, 3);
        QVERIFY(setorAposF2.isEmpty());
        QVERIFY(t.Estacao().SetorAtual.isEmpty());
        QCOMPARE(t.Estacao().FuncionarioAtual, U("003"));
        QCOMPARE(t.edFunc->text(), U("PEDRO"));
    }

    // Badge mode locks F1 and F2; an employee of the station file locks F2 only.
    void teclasBloqueadas_data()
    {
        QTest::addColumn<bool>("cracha");
        // Whether F1 is expected to open its picker in this mode.
        QTest::addColumn<bool>("f1");
        QTest::newRow("modo crachá") << true << false;
        QTest::newRow("funcionário padrão") << false << true;
    }
    void teclasBloqueadas()
    {
        QFETCH(bool, cracha);
        QFETCH(bool, f1);
        TPostoTeste p;
        // In badge mode no default employee is set, so the employee field starts empty.
        if (!cracha) p.Ini("FUNCIONARIO_PADRAO", U("002"));
        p.Fabrica();
        p.Param("BAIXA_POR_CRACHA", cracha ? U("S") : U("N"));
        TfrmQuilar& t = p.Abrir();
        QCOMPARE(t.edFunc->text(), cracha ? QString() : U("MARIA"));
        // The watcher closes and counts any picker, so a locked key that still opened one would
        // raise the count.
        TSemModal vigia;
        Pressionar(t, Qt::Key_F2);
        // 50 ms covers several 5 ms ticks of the watcher.
        Esperar(50);
        QCOMPARE(vigia.abertos, 0);
        QCOMPARE(t.edFunc->text(), cracha ? QString() : U("MARIA"));
        Pressionar(t, Qt::Key_F1);
        Esperar(50);
        // Only in the default-employee row does F1 open exactly one picker.
        QCOMPARE(vigia.abertos, f1 ? 1 : 0);
    }

    // F3: Enter takes the row, Esc leaves the kind empty until the next sector selection.
    void operacaoSetor_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("texto");
        // Enter on the first row takes I, shown as INTERNO.
        QTest::newRow("Enter") << "Enter" << "I" << "INTERNO";
        QTest::newRow("Down Enter") << "Down,Enter" << "E" << "EXTERNO";
        // Esc discards the highlighted row; both the code and the text end up empty.
        QTest::newRow("Esc") << "Down,Esc" << "" << "";
    }
    void operacaoSetor()
    {
        QFETCH(QString, teclas);
        QFETCH(QString, codigo);
        QFETCH(QString, texto);
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("02"));
        p.Fabrica();
        TfrmQuilar& t = p.Abrir();
        // Sector 02 starts with kind INTERNO, so each row begins from the same state.
        QCOMPARE(t.edOperacaoSetor->text(), U("INTERNO"));
        int linhas = -1;
        QString titulo;
        AoAbrirModal([&](QWidget* w) {
            linhas = Linhas(w);
            titulo = w->windowTitle();
            // The keys go to the screen's own grid dbgOperacaoSetor, which the modal shows, not to
            // a table found inside the modal.
            Teclas(t.dbgOperacaoSetor, teclas);
        });
        Pressionar(t, Qt::Key_F3);
        QCOMPARE(titulo, U("Operação Setor"));
        QCOMPARE(linhas, 2);
        QCOMPARE(t.Estacao().TipoOperacaoSetor, codigo);
        QCOMPARE(t.edOperacaoSetor->text(), texto);
        QCOMPARE(t.focusWidget(), static_cast<QWidget*>(t.edCodBar));
    }

    // F4: the update type stays for the following postings and is written with them.
    void tipoQuilarGravadoNaPostagem_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QVariant>("gravado");
        // The list is ordered by description (ACABAMENTO MANUAL, COLAGEM), so Down then Enter
        // takes COLAGEM, code 01, the reverse of the insert order.
        QTest::newRow("segunda linha") << "Down,Enter" << "COLAGEM" << QVariant(U("01"));
        // With Esc no type is chosen, and the posted column stays null.
        QTest::newRow("Esc") << "Esc" << "" << QVariant();
    }
    void tipoQuilarGravadoNaPostagem()
    {
        QFETCH(QString, teclas);
        QFETCH(QString, descricao);
        QFETCH(QVariant, gravado);
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        // Two update types are stored under NUM_TA 'AP', inserted in code order so the description
        // order in the picker differs from it.
        for (const auto& [cod, desc] : {std::pair{"01", "COLAGEM"}, {"02", "ACABAMENTO MANUAL"}})
            p.banco->Exec(U("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('AP', :C, :D)"), {U(cod), U(desc)});
        TfrmQuilar& t = p.Abrir();
        QStringList oferecidos;
        AoAbrirModal([&](QWidget* w) {
            for (int r = 0; r < t.dbgTipoQuilar->model()->rowCount(); ++r)
                oferecidos << t.dbgTipoQuilar->model()->index(r, 1).data().toString();
            Q_UNUSED(w);
            Teclas(t.dbgTipoQuilar, teclas);
        });
        Pressionar(t, Qt::Key_F4);
        QCOMPARE(oferecidos, (QStringList{U("ACABAMENTO MANUAL"), U("COLAGEM")}));
        QCOMPARE(t.edTipoQuilar->text(), descricao);
        // A reading with the default parameters (program from position 2, sheet from 8) posts
        // sheet 0001 of program 000001.
        p.Ler(U("100000100010000"));
        QCOMPARE(t.lbErro->text(), U("Ficha Atualizada."));
        const QVariant v = p.Postagem(U("TIPO_QUILAR_SETOR_PS")).value(0);
        // A null column is turned into an invalid QVariant so it matches the empty QVariant of the
        // Esc row.
        QCOMPARE(v.isNull() ? QVariant() : v, gravado);
        // The type stays on the screen after the posting, ready for the next reading.
        QCOMPARE(t.edTipoQuilar->text(), descricao);
    }

    // The support user's reading parameters: saved to PARAM and used by the next reading.
    void parametrosDeLeitura_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancelar") << false;
    }
    void parametrosDeLeitura()
    {
        QFETCH(bool, ok);
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        p.Param("ESTEIRA_QTDE", U("3"));
        p.Param("ESTEIRA_TEMPO", U("5"));
        p.banco->Sistema().Usuario = U("TARVO");
        TfrmQuilar& t = p.Abrir();
        // The parameters button is enabled for the user set just above.
        QVERIFY(t.btParam->isEnabled());
        QList<int> carregados;
        QString focoAposEnter;
        AoAbrirModal([&](QWidget* w) {
            auto* d = qobject_cast<TfrmQuilarParam*>(w);
            QVERIFY(d);
            for (QSpinBox* s : {d->ceProgPI, d->ceProgTam, d->ceFichaPI, d->ceFichaTam, d->ceSubFPI, d->ceSubFTam,
                                d->ceSetorPI, d->ceSetorTam, d->ceEsteiraQt, d->ceEsteiraTempo})
                carregados << s->value();
            d->ceProgPI->setFocus();
            QTest::keyClick(d->ceProgPI, Qt::Key_Return);
            focoAposEnter = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            // Codes without the leading digit: program at 1, sheet at 7, sub-sheet at 11.
            d->ceProgPI->setValue(1);
            d->ceFichaPI->setValue(7);
            d->ceSubFPI->setValue(11);
            d->ceEsteiraQt->setValue(2);
            QTest::mouseClick(ok ? d->btOk : d->btCancelar, Qt::LeftButton);
        });
        QTest::mouseClick(t.btParam, Qt::LeftButton);
        ProcessarEventos();
        QCOMPARE(carregados, (QList<int>{2, 6, 8, 4, 12, 4, 0, 0, 3, 5}));
        QCOMPARE(focoAposEnter, U("ceProgTam"));
        auto param = [&](const char* nome) { return p.banco->Sistema().GetParametro(U("QUILAR"), U(nome)); };
        // After OK the typed values are stored; after Cancel the stored values stay the defaults
        // 2, 8, 12 and 3, and SETOR_TAM is not written at all.
        QCOMPARE(param("PROG_POSINI"), ok ? U("1") : U("2"));
        QCOMPARE(param("FICHA_POSINI"), ok ? U("7") : U("8"));
        QCOMPARE(param("SUBFICHA_POSINI"), ok ? U("11") : U("12"));
        QCOMPARE(param("ESTEIRA_QTDE"), ok ? U("2") : U("3"));
        QCOMPARE(param("SETOR_TAM"), ok ? U("0") : QString());

        // The 14-character code read with the new positions gives program 000001 (positions 1 to
        // 6) and sheet 0001 (7 to 10); with the defaults, the sheet would come from positions 8 to
        // 11 as 0010, which is not found.
        p.Ler(U("00000100010000"));
        QCOMPARE(p.Postagens(U("PROG_PS = '000001' and FICHA_PS = '0001'")), ok ? 1 : 0);
        QCOMPARE(t.lbErro->text(), ok ? U("Ficha Atualizada.") : U("Prog./Ficha não encontrada."));
    }

    // "Definir Data Baixa na Produção": checked input, then the same manual moment for the postings
    // until "Usar Data do Servidor".
    void dataBaixaManual()
    {
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        // With ALTERAR_DATA_BAIXA set to S the button is shown; the manual-date panel stays hidden
        // until a moment is defined.
        p.Param("ALTERAR_DATA_BAIXA", U("S"));
        TfrmQuilar& t = p.Abrir();
        QVERIFY(!t.btnDefinirBaixaProducao->isHidden());
        QVERIFY(t.pnBlBaixa->isHidden());

        QStringList erros;
        bool abertoAposErros = false;
        QDate dataDigitada;
        AoAbrirModal([&](QWidget* w) {
            QCOMPARE(w->windowTitle(), U("Definir Data Baixa na Produção"));
            // Each call clears the message log, clicks Button2 and keeps the last message, so each
            // attempt records only its own error.
            auto ok = [&] {
                p.msg.m.itens.clear();
                QTest::mouseClick(t.Button2, Qt::LeftButton);
                if (!p.msg.m.itens.isEmpty()) erros << p.msg.m.itens.last().texto;
            };
            // Clicked before anything is filled in, this gives the date error.
            ok(); // nothing filled
            // Typed into the empty editor, day, month and year.
            t.deDataProducao->setFocus();
            QTest::keyClicks(t.deDataProducao, U("05032024"));
            dataDigitada = t.deDataProducao->date();
            ok(); // no hour
            t.mkHoraProducao->setFocus();
            QTest::keyClicks(t.mkHoraProducao, U("2500"));
            ok();
            abertoAposErros = w->isVisible();
            // The mask is cleared and the cursor set to 0 so the next digits fill the hour from
            // its first position.
            t.mkHoraProducao->clear();
            t.mkHoraProducao->setCursorPosition(0);
            QTest::keyClicks(t.mkHoraProducao, U("0730"));
            // Hour 07:30 is accepted and the window closes, so no fourth message is added.
            ok();
        });
        QTest::mouseClick(t.btnDefinirBaixaProducao, Qt::LeftButton);
        ProcessarEventos();
        QCOMPARE(erros, (QStringList{U("O campo Data deve ser preenchido!"), U("O campo Hora deve ser preenchido!"),
                                     U("Campo de Data e Hora inválido, verifique os dados e tente novamente.")}));
        QVERIFY(abertoAposErros);
        QCOMPARE(dataDigitada, QDate(2024, 3, 5));
        // The date form is closed, and the panel showing the manual moment is now visible.
        QVERIFY(!t.pfDefinirData->Form()->isVisible());
        QVERIFY(!t.pnBlBaixa->isHidden());
        QCOMPARE(t.deDataBaixaManual->text(), U("05/03/2024 07:30"));

        p.Ler(U("100000100010000"));
        QCOMPARE(t.lbErro->text(), U("Ficha Atualizada."));
        const QVariantList r = p.Postagem(U("DTSAIDA_PS, HORASAIDA_PS, DATA_BAIXA_MANUAL_PS"));
        // The posting uses the manual moment instead of the server's clock and marks
        // DATA_BAIXA_MANUAL_PS with S.
        QCOMPARE(r.value(0).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
        QCOMPARE(r.value(1).toString(), U("07:30"));
        QCOMPARE(r.value(2).toString(), U("S"));
        QCOMPARE(t.deDataBaixa->text(), U("05/03/2024 07:30"));

        // Back to the server's clock; the editors start empty again.
        QString dataAoAbrir = U("?");
        AoAbrirModal([&](QWidget*) {
            // Both editors are joined into one string; ":" means the date is empty and the hour
            // mask shows only its separator.
            dataAoAbrir = t.deDataProducao->text().trimmed() + t.mkHoraProducao->text();
            // Button3 is the "Usar Data do Servidor" action, which clears the manual moment.
            QTest::mouseClick(t.Button3, Qt::LeftButton);
        });
        QTest::mouseClick(t.btnDefinirBaixaProducao, Qt::LeftButton);
        ProcessarEventos();
        QCOMPARE(dataAoAbrir, U(":"));
        QVERIFY(t.pnBlBaixa->isHidden());
        QVERIFY(!t.Estacao().DataBaixaManual.isValid());
    }

    // F5: the cut-sheet panel of the station's sector; its postings reach the screen's panels and
    // open the cut-sheet page. Without a sector: a warning, no panel.
    void fichaCortePorF5_data()
    {
        QTest::addColumn<bool>("comSetor");
        QTest::newRow("setor 01") << true;
        QTest::newRow("sem setor") << false;
    }
    void fichaCortePorF5()
    {
        QFETCH(bool, comSetor);
        TPostoTeste p;
        if (comSetor) p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        // SETOR_BX_FICHA_CORTE ties the cut-sheet panel to sector 01.
        p.Param("SETOR_BX_FICHA_CORTE", U("01"));
        p.F().MPrima(70, U("COURO LISO"));
        p.banco->Exec(U("insert into FACA (COD_FC, DESCRICAO_FC) values ('F12', 'FACA GASPEA 12')"));
        const int ficha = p.F().FichaCorte({.MPrima = 70, .Faca = U("F12"), .QtdeTot = 30});
        TfrmQuilar& t = p.Abrir();
        // The cut-sheet tab starts hidden and appears only after a posting through the panel.
        QVERIFY(!t.pgDadosQuilar->isTabVisible(t.pgDadosQuilar->indexOf(t.tsDetFichaCorte)));

        QString titulo;
        TSemModal* vigia = nullptr;
        // The watcher is created only in the no-sector row; the unique_ptr owns it and vigia just
        // points to it.
        std::unique_ptr<TSemModal> semPainel;
        if (comSetor) {
            AoAbrirModal([&](QWidget* w) {
                titulo = w->windowTitle();
                QLineEdit* campo = t.pfFichaCorte->edCodBarrasFC;
                campo->setFocus();
                // The typed code is "28" followed by the sheet number padded to 10 digits; for
                // sheet 5 that is "280000000005".
                QTest::keyClicks(campo, U("28") + QStringLiteral("%1").arg(ficha, 10, 10, QLatin1Char('0')));
                QTest::keyClick(campo, Qt::Key_Return);
                QTest::mouseClick(t.pfFichaCorte->KSButton1, Qt::LeftButton);
            });
        } else {
            semPainel = std::make_unique<TSemModal>();
            vigia = semPainel.get();
        }
        Pressionar(t, Qt::Key_F5);
        Esperar(50);
        if (!comSetor) {
            QCOMPARE(vigia->abertos, 0);
            // Without a sector, F5 opens nothing and only gives the warning.
            QCOMPARE(p.msg.m.ultimo(), U("Informe o setor antes de atualizar a ficha de corte."));
            return;
        }
        QCOMPARE(titulo, U("Atualização da Ficha de Corte"));
        // Exactly one update row is written for sector 01.
        QCOMPARE(p.banco->Contar(U("FICHA_CORTE_ATU_SETOR"), U("SETOR_FS = '01'")), 1);
        QVERIFY(t.pgDadosQuilar->isTabVisible(t.pgDadosQuilar->indexOf(t.tsDetFichaCorte)));
        QCOMPARE(t.dbgDetalheFichaCorte->model()->rowCount(), 1);
        // The day's total equals the sheet's QtdeTot of 30.
        QCOMPARE(t.pnTotalDiaFichaCorte->text(), U("Total Dia: 30"));
        QCOMPARE(t.dbgSetores->Modelo()->Texto(0, U("QTDE_DIA")), U("30"));
        // The cut-sheet update adds no ordinary posting.
        QCOMPARE(p.Postagens(), 0);
    }

    // Timer1: at "SERAFO" an idle station forgets its sector and employee.
    void timer1_data()
    {
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<bool>("limpa");
        QTest::newRow("SERAFO") << "SERAFO" << true;
        QTest::newRow("outra") << "TESTE" << false;
    }
    void timer1()
    {
        QFETCH(QString, empresa);
        QFETCH(bool, limpa);
        TPostoTeste p;
        // The company code is written to the database's ini entry before the screen opens.
        p.banco->Ini(U("CodigoDaEmpresa"), U("CodEmpresa"), empresa);
        p.Ini("SETOR_PADRAO", U("01"));
        p.Fabrica();
        TfrmQuilar& t = p.Abrir();
        QVERIFY(t.Timer1->isActive());
        // The timer is active after opening, with a 30000 ms interval.
        QCOMPARE(t.Timer1->interval(), 30000);
        t.Estacao().SelecionarFuncionario(U("002"));
        QCOMPARE(t.edFunc->text(), U("MARIA"));
        // A 1 ms interval makes it fire within the 50 ms wait below.
        t.Timer1->setInterval(1);
        Esperar(50);
        QCOMPARE(t.edSetor->text().isEmpty(), limpa);
        QCOMPARE(t.edFunc->text().isEmpty(), limpa);
        // Without a sector the timer rests until a sector or a message wakes it.
        QCOMPARE(t.Timer1->isActive(), !limpa);
    }
};

QTEST_MAIN(TstQuilarSelecao)
#include "tst_quilarselecao.moc"
