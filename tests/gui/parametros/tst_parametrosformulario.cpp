// The parameter editor driven like the support user does: the posting screen's list with its
// values, search, "Gravar" with its change log, a failing save, and opening from the support menu.
#include "dbfixture.h"
#include "guiteste.h"
#include "componentes/tksbutton.h"
#include "componentes/tksedit.h"
#include "frame/janelassuporte.h"
#include "params/tparametro.h"
#include "parametros/tfrmparametrosformulario.h"
#include "parametros/tparamitem.h"
#include "system/tsistema.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

// Each test gets a fresh TBancoTeste from init() and drops it in cleanup(), so rows written by one
// test never reach the next.
class TstParametrosFormulario : public QObject {
    Q_OBJECT

    std::unique_ptr<TBancoTeste> m_banco;

    // Runs the steps while the window is shown modally, then closes it if they did not.
    static void ComModal(TfMdiChild& janela, const std::function<void()>& passos)
    {
        // A zero-delay single shot fires only once an event loop runs, so the steps run inside the
        // loop of ShowModal below, with the window already open; the by-reference captures rely on
        // that loop keeping this frame alive until the window closes.
        QTimer::singleShot(0, &janela, [&] {
            passos();
            // A failed QCOMPARE returns from the lambda early, and this close still ends the modal
            // loop, so a failing check cannot leave the test waiting forever.
            if (janela.isVisible()) janela.close();
        });
        janela.ShowModal();
    }
    void Param(const QString& grupo, const QString& nome, const QString& valor)
    {
        // Adds one PARAM row; the three values bind to :G, :P and :V in that order.
        m_banco->Exec("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values (:G, :P, :V)", {grupo, nome, valor});
    }
    QList<QVariantList> Linhas(const QString& nome)
    {
        // Matches on the name alone, in any group, so the result holds one single-column row per
        // match and is empty when no row exists.
        return m_banco->Linhas("select VALOR_PA from PARAM where PARAM_PA=:P", {nome});
    }
    // Counts all of LOG_ALTERACAO, every user and parameter included.
    int Logs() { return m_banco->Contar("LOG_ALTERACAO"); }
    // Linear search by parameter name that returns the first match, or nullptr when the form has
    // no such item; callers guard with QVERIFY2 before dereferencing.
    static TParamItem* Item(TfrmParametrosFormulario& f, const QString& nome)
    {
        for (TParamItem* i : f.Itens())
            if (i->Parametro()->Parametro == nome) return i;
        return nullptr;
    }
    // Names of the items shown, top to bottom.
    static QStringList NomesVisiveis(TfrmParametrosFormulario& f)
    {
        // isVisibleTo(&f) rather than isVisible() counts items hidden by the search filter even
        // when the form itself is not shown.
        QList<TParamItem*> itens;
        for (TParamItem* i : f.Itens())
            if (i->isVisibleTo(&f)) itens.append(i);
        // Itens() order need not match the layout, so the items are sorted by their vertical
        // position on screen.
        std::sort(itens.begin(), itens.end(), [](TParamItem* a, TParamItem* b) { return a->y() < b->y(); });
        QStringList r;
        // Uses the label text, which is what the user sees, not the stored parameter name.
        for (TParamItem* i : itens) r.append(i->lbNome->text());
        return r;
    }
    static void Capturar(QWidget* janela, const char* arquivo)
    {
        // Screenshots are taken only when QUILAR_CAPTURAS names a folder; otherwise nothing is
        // written.
        const QByteArray pasta = qgetenv("QUILAR_CAPTURAS");
        if (!pasta.isEmpty()) janela->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(arquivo));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(QUILAR_BINARY_DIR "/tests/fblock-gui");
        // Set before any test opens a database, so every connection in this run uses the same lock
        // folder.
        qputenv("FIREBIRD_LOCK", QByteArray(QUILAR_BINARY_DIR "/tests/fblock-gui"));
        // Registered once for the whole run, before any test builds the form.
        TfrmParametrosFormulario::Registrar();
    }
    void init()
    {
        m_banco = std::make_unique<TBancoTeste>();
        // This user name is what lands in USUARIO_LG of each log row.
        m_banco->Sistema().Usuario = QStringLiteral("TARVO");
    }
    void cleanup()
    {
        // Pending events run while the database still exists, before it is destroyed.
        ProcessarEventos();
        m_banco.reset();
    }

    void listaDaTelaDePostagemComSeusValores()
    {
        Param("QUILAR", "BAIXA_PARCIAL", "s");
        Param("QUILAR", "ESTEIRA_QTDE", "4");
        // "X" is not an option of its combo, which the cases below use to show an unmatched value.
        Param("QUILAR", "ALTERAR_DATA_BAIXA", "X");
        Param("QUILAR", "BAIXA_POR_TALAO", "N");
        TMensagensTeste msg;
        TfrmParametrosFormulario f(nullptr, "FRMQUILAR");
        QCOMPARE(f.windowTitle(), QString("Parametros do Fomulário"));
        QCOMPARE(f.CaminhoTela, QString("/Parametros"));
        ComModal(f, [&] {
            // The form shows 53 items, although only four parameters have rows at this point.
            QCOMPARE(f.Itens().size(), 53);
            const QStringList nomes = NomesVisiveis(f);
            QCOMPARE(nomes.size(), 53);
            QCOMPARE(nomes.first(), QString("ALTERAR_DATA_BAIXA"));
            QCOMPARE(nomes.last(), QString("VERIFICA_LIBERACAO_ITEM_TALAO"));
            QVERIFY(f.scParametros->widget()->isAncestorOf(f.Itens().first()));
            // Scrollable, starting at the top.
            QScrollBar* barra = f.scParametros->verticalScrollBar();
            // Lets the layout settle so the scroll bar's range and visibility are current.
            ProcessarEventos();
            QVERIFY(barra->isVisible());
            // With 53 stacked rows, the scroll range must cover at least 52 row heights minus
            // whatever the viewport already shows.
            QVERIFY(barra->maximum() >= 52 * TParamItem::Altura - f.scParametros->viewport()->height());
            QCOMPARE(barra->value(), 0);

            // opcoes is the expected combo list (empty means a line edit), indice and texto the
            // shown selection, valor what Valor holds.
            struct Caso { const char* nome; QStringList opcoes; int indice; const char* texto; const char* valor; };
            const Caso casos[] = {
                {"BAIXA_PARCIAL", {"S", "N"}, 0, "S", "s"},      // any case pre-selects; the value stays
                {"BAIXA_POR_TALAO", {"S", "N"}, 1, "N", "N"},
                {"ALTERAR_DATA_BAIXA", {"S", "N"}, -1, "", "X"}, // not an allowed value: nothing selected
                {"BAIXA_POR_CRACHA", {"S", "N"}, -1, "", ""},    // no row
                {"TIPO", {"INJETORA", "NORMAL"}, -1, "", ""},
                {"ESTEIRA_QTDE", {}, -1, "4", "4"},
                {"PROG_TAM", {}, -1, "", ""},
            };
            for (const Caso& c : casos) {
                TParamItem* item = Item(f, c.nome);
                QVERIFY2(item, c.nome);
                QCOMPARE(item->Parametro()->Valor, QString(c.valor));
                // Valor and ValorAnterior start equal, so nothing counts as changed until the user
                // edits.
                QCOMPARE(item->Parametro()->ValorAnterior, QString(c.valor));
                // Each item has exactly one editor: a line edit when there are no options, a combo
                // otherwise.
                if (c.opcoes.isEmpty()) {
                    QVERIFY(item->edValor && !item->cbValor);
                    QCOMPARE(item->edValor->text(), QString(c.texto));
                } else {
                    QVERIFY(item->cbValor && !item->edValor);
                    QStringList itens;
                    for (int i = 0; i < item->cbValor->count(); ++i) itens << item->cbValor->itemText(i);
                    QCOMPARE(itens, c.opcoes);
                    QCOMPARE(item->cbValor->currentIndex(), c.indice);
                    QCOMPARE(item->cbValor->currentText(), QString(c.texto));
                }
            }
            TParamItem* tipo = Item(f, "TIPO");
            // TIPO belongs to group EFICIENCIA_PRODUCAO, not QUILAR, and the tooltip names the
            // group.
            QCOMPARE(tipo->lbNome->toolTip(), QString("Grupo: EFICIENCIA_PRODUCAO"));
            QCOMPARE(tipo->lbDescricao->text(), tipo->Parametro()->Descricao);
            Capturar(&f, "parametros-formulario.png");

            // Saved untouched: every parameter stored as shown, nothing logged.
            QTest::mouseClick(f.btnGravar, Qt::LeftButton);
            QVERIFY(!f.isVisible());
        });
        // No message box appeared during the save.
        QVERIFY(msg.m.itens.isEmpty());
        // No log rows, because no parameter's value differed from its previous value.
        QCOMPARE(Logs(), 0);
        QCOMPARE(Linhas("BAIXA_PARCIAL"), (QList<QVariantList>{{QString("s")}}));
        // The stored "s" and "X" are written back unchanged; the combo's selection does not
        // replace them.
        QCOMPARE(Linhas("ALTERAR_DATA_BAIXA"), (QList<QVariantList>{{QString("X")}}));
        const auto tipo = m_banco->Linhas("select VALOR_PA from PARAM where GRUPO_PA='EFICIENCIA_PRODUCAO' "
                                          "and PARAM_PA='TIPO'");
        QCOMPARE(tipo.size(), 1);
        // TIPO had no row; saving creates one holding an empty string, not NULL.
        QVERIFY(!tipo[0][0].isNull());
        QCOMPARE(tipo[0][0].toString(), QString(""));
        QCOMPARE(m_banco->Contar("PARAM", "GRUPO_PA='QUILAR'"), 52);
        // 52 QUILAR rows plus TIPO's row make 53, one per item: saving writes every parameter.
        QCOMPARE(m_banco->Contar("PARAM"), 53);
    }

    void umaMudancaUmLogETodosGravados()
    {
        Param("QUILAR", "BAIXA_PARCIAL", "N");
        Param("QUILAR", "ESTEIRA_QTDE", "4");
        TMensagensTeste msg;
        TfrmParametrosFormulario f(nullptr, "FRMQUILAR");
        ComModal(f, [&] {
            TParamItem* item = Item(f, "BAIXA_PARCIAL");
            item->cbValor->setFocus();
            // With focus on the combo, Up moves from index 1 to index 0.
            QTest::keyClick(item->cbValor, Qt::Key_Up); // "N" -> "S"
            QCOMPARE(item->cbValor->currentText(), QString("S"));
            // A combo change updates Valor at once, before any save.
            QCOMPARE(item->Parametro()->Valor, QString("S"));
            QTest::mouseClick(f.btnGravar, Qt::LeftButton);
        });
        QVERIFY(msg.m.itens.isEmpty());
        const auto log = m_banco->Linhas("select CHAVE_LG, ARQ_LG, CAMPO_LG, USUARIO_LG, VRANT_LG, VRATU_LG "
                                         "from LOG_ALTERACAO");
        QCOMPARE(log.size(), 1);
        // One row per changed parameter: the group as key, PARAM as file, the name as field, the
        // user, the old value and the new.
        QCOMPARE(log[0], (QVariantList{"QUILAR", "PARAM", "BAIXA_PARCIAL", "TARVO", "N", "S"}));
        QCOMPARE(Linhas("BAIXA_PARCIAL"), (QList<QVariantList>{{QString("S")}}));
        QCOMPARE(Linhas("ESTEIRA_QTDE"), (QList<QVariantList>{{QString("4")}}));
        // Unchanged parameters are saved as well, bringing the table to 53 rows.
        QCOMPARE(m_banco->Contar("PARAM"), 53);
    }

    void pesquisa_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<int>("achados");
        QTest::newRow("nome: baixa") << 1 << "baixa" << 10;
        // tipo is the index of cbTipoPesq: 0 searches name and description, 1 the name only, 2 the
        // description only, as the row names show.
        QTest::newRow("nome e descrição: baixa") << 0 << "baixa" << 27;
        QTest::newRow("descrição: baixa") << 2 << "baixa" << 26;
        QTest::newRow("descrição: talões") << 2 << "talões" << 5;
        // Mode 0 can match text spanning the end of the name and the start of the description,
        // which rows 197 and 198 find in neither field alone.
        QTest::newRow("nome seguido da descrição") << 0 << "talaodefine" << 5;
        QTest::newRow("nome: só na junção") << 1 << "talaodefine" << 0;
        QTest::newRow("descrição: só na junção") << 2 << "talaodefine" << 0;
    }
    void pesquisa()
    {
        QFETCH(int, tipo);
        QFETCH(QString, digitado);
        QFETCH(int, achados);
        TfrmParametrosFormulario f(nullptr, "FRMQUILAR");
        ComModal(f, [&] {
            f.cbTipoPesq->setCurrentIndex(tipo);
            DigitarTexto(f.edPesq, digitado);
            // The search field upper-cases what is typed.
            QCOMPARE(f.edPesq->text(), digitado.toUpper());
            QTest::keyClick(f.edPesq, Qt::Key_Return); // Enter searches
            QVERIFY(f.FiltroAtivo());
            const QStringList vistos = NomesVisiveis(f);
            QCOMPARE(vistos.size(), achados);
            // Only in name mode must every shown name contain the upper-cased text.
            if (tipo == 1)
                for (const QString& n : vistos) QVERIFY2(n.contains(digitado.toUpper()), qPrintable(n));
            // Searching never closes the form.
            QVERIFY(f.isVisible());
        });
    }

    void segundaPesquisaReleValores()
    {
        Param("QUILAR", "BAIXA_PARCIAL", "N");
        Param("QUILAR", "ESTEIRA_QTDE", "4");
        TfrmParametrosFormulario f(nullptr, "FRMQUILAR");
        ComModal(f, [&] {
            f.cbTipoPesq->setCurrentIndex(1);
            QTest::keyClicks(f.edPesq, "BAIXA");
            QTest::mouseClick(f.btPesquisar, Qt::LeftButton);
            QCOMPARE(NomesVisiveis(f).size(), 10);
            // Edits that are not saved...
            Item(f, "BAIXA_PARCIAL")->cbValor->setCurrentIndex(0);
            QCOMPARE(Item(f, "BAIXA_PARCIAL")->Parametro()->Valor, QString("S"));
            TParamItem* esteira = Item(f, "ESTEIRA_QTDE");
            esteira->edValor->setFocus();
            // Selecting all first makes the typed "9" replace "4" instead of appending to it.
            esteira->edValor->selectAll();
            QTest::keyClicks(esteira->edValor, "9");
            QCOMPARE(esteira->Parametro()->Valor, QString("9"));
            // ...are read again by the next search.
            QTest::mouseClick(f.btPesquisar, Qt::LeftButton);
            ProcessarEventos();
            QCOMPARE(NomesVisiveis(f).size(), 10);
            // The repeated search rereads the values into the existing items, so the count stays
            // at 53.
            QCOMPARE(f.Itens().size(), 53);
            QCOMPARE(Item(f, "BAIXA_PARCIAL")->cbValor->currentText(), QString("N"));
            QCOMPARE(Item(f, "BAIXA_PARCIAL")->Parametro()->Valor, QString("N"));
            QCOMPARE(Item(f, "ESTEIRA_QTDE")->edValor->text(), QString("4"));
            // An empty search shows every item.
            f.edPesq->clear();
            QTest::mouseClick(f.btPesquisar, Qt::LeftButton);
            // An empty search clears the filter, and every item shows again.
            QVERIFY(!f.FiltroAtivo());
            QCOMPARE(NomesVisiveis(f).size(), 53);
            // Saving writes hidden items too.
            QTest::keyClicks(f.edPesq, "ESTEIRA");
            QTest::mouseClick(f.btPesquisar, Qt::LeftButton);
            QCOMPARE(NomesVisiveis(f).size(), 3);
            QTest::mouseClick(f.btnGravar, Qt::LeftButton);
        });
        // Hidden items are written too, giving 53 rows; no log rows, because the second search had
        // already undone the edits.
        QCOMPARE(m_banco->Contar("PARAM"), 53);
        QCOMPARE(Logs(), 0);
    }

    void telaSemParametros()
    {
        Param("QUILAR", "BAIXA_PARCIAL", "N");
        // FRMLOGATUAPLIC has no parameters: the form opens empty and "Gravar" still closes it.
        TfrmParametrosFormulario f(nullptr, "FRMLOGATUAPLIC");
        bool fechou = false;
        ComModal(f, [&] {
            QVERIFY(f.Itens().isEmpty());
            QTest::mouseClick(f.btnGravar, Qt::LeftButton);
            fechou = !f.isVisible();
        });
        QVERIFY(fechou);
        // The existing row of another form is left as it was.
        QCOMPARE(m_banco->Contar("PARAM"), 1);
        QCOMPARE(Logs(), 0);
    }

    void falhaAoGravarParaELeJanelaAberta()
    {
        Param("QUILAR", "BAIXA_PARCIAL", "N");
        TMensagensTeste msg;
        TfrmParametrosFormulario f(nullptr, "FRMQUILAR");
        ComModal(f, [&] {
            // Index 0 is "S", a change from "N", so saving this item writes a log entry.
            Item(f, "BAIXA_PARCIAL")->cbValor->setCurrentIndex(0);
            // Without GRAVALOG the save fails at the changed parameter.
            m_banco->Exec("drop procedure GRAVALOG");
            QTest::mouseClick(f.btnGravar, Qt::LeftButton);
            // A failed save leaves the form open and shows one error box.
            QVERIFY(f.isVisible());
            QCOMPARE(msg.m.itens.size(), 1);
            QCOMPARE(msg.m.itens[0].titulo, QString("Erro"));
            // This button closes the form.
            QTest::mouseClick(f.KSButton1, Qt::LeftButton);
            QVERIFY(!f.isVisible());
        });
        // Written in list order (names descending) up to the failing one.
        QCOMPARE(Linhas("BAIXA_PARCIAL"), (QList<QVariantList>{{QString("N")}}));
        QCOMPARE(Linhas("BAIXA_PARCIAL_GRAVAR_DIRETO").size(), 1);
        QCOMPARE(Linhas("ALTERAR_DATA_BAIXA").size(), 0);
        // 52 of 53 rows means ALTERAR_DATA_BAIXA is the only parameter left unwritten, besides
        // BAIXA_PARCIAL keeping its old value.
        QCOMPARE(m_banco->Contar("PARAM"), 52);
    }

    void erroAoLerParaAMontagem()
    {
        // With PARAM gone, the failure happens while the form is built, before any window is
        // shown.
        m_banco->Exec("drop table PARAM");
        TMensagensTeste msg;
        TfrmParametrosFormulario f(nullptr, "FRMQUILAR");
        // One box from the parameter store, then no further reads.
        QCOMPARE(msg.m.itens.size(), 1);
        QCOMPARE(msg.m.itens[0].titulo, QString("Erro"));
        // Only the start of the text is checked.
        QVERIFY(msg.m.itens[0].texto.startsWith("Erro ao abrir a tabela PARAM"));
        // No items are built after the failed read.
        QVERIFY(f.Itens().isEmpty());
    }

    void duploCliqueCopiaONome()
    {
        TfrmParametrosFormulario f(nullptr, "FRMQUILAR");
        ComModal(f, [&] {
            TParamItem* item = Item(f, "BAIXA_PARCIAL");
            QTest::mouseDClick(item->lbNome, Qt::LeftButton);
            // The copied sentence joins the group, the name and the description.
            QCOMPARE(QApplication::clipboard()->text(),
                     QString("Parâmetro Grupo: QUILAR Param: BAIXA_PARCIAL que Permite realizar a Baixa Parcial "
                             "da Ficha de Produção."));
            QCOMPARE(item->lbNome->palette().color(QPalette::WindowText), QColor(Qt::blue));
            // Only the label that was double-clicked turns blue.
            QVERIFY(Item(f, "BAIXA_POR_TALAO")->lbNome->palette().color(QPalette::WindowText) != QColor(Qt::blue));
        });
    }

    void abertoPeloMenuDeSuporte()
    {
        Param("QUILAR", "BAIXA_PARCIAL", "S");
        TfMdiChild tela(nullptr, "Quilar.exe");
        // The checks below expect "frmQuilar" to yield form name FRMQUILAR and "Quilar.exe" to
        // prefix the screen path.
        tela.setObjectName("frmQuilar");
        QString formulario, caminho;
        int itens = -1;
        bool modal = false;
        // Queued before mmParametroClick, so it runs inside the modal loop that call starts,
        // records the open form's state and closes it.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<TfrmParametrosFormulario*>(InstanciaJanelaSuporte(TJanelaSuporte::ParametrosFormulario));
            // With no open instance the values stay at their defaults and the checks fail, instead
            // of dereferencing null.
            if (!f) return;
            formulario = f->Formulario();
            caminho = f->CaminhoTela;
            itens = f->Itens().size();
            modal = f->Modal() && f->isVisible();
            f->close();
        });
        tela.mmParametroClick();
        QCOMPARE(formulario, QString("FRMQUILAR"));
        QCOMPARE(caminho, QString("Quilar.exe/Parametros"));
        QCOMPARE(itens, 53);
        QVERIFY(modal);
        // Once closed, the support form no longer has a live instance.
        QVERIFY(!InstanciaJanelaSuporte(TJanelaSuporte::ParametrosFormulario));
        QCOMPARE(m_banco->Contar("PARAM"), 1); // closed without saving
    }
};

// QTEST_MAIN creates the application object the widgets need; the moc include is required for the
// Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TstParametrosFormulario)
#include "tst_parametrosformulario.moc"
