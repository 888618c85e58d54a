// The child-window base: Enter moving between controls, clearing on show, branch edits,
// the modal variant, minimising into placeholders and restoring, the support menu's items and
// the one-at-a-time support windows.
#include "componentes/filiaisusuario.h"
#include "guiteste.h"
#include "componentes/guiutil.h"
#include "frame/janelassuporte.h"
#include "frame/tfmdichild.h"
#include "frame/tfrmformjanelaminimizada.h"
#include "frame/tfrmprinc.h"
#include "componentes/tksdbfilialedit.h"
#include "componentes/tksdesignpanel.h"
#include "componentes/tksedit.h"
#include "componentes/tksfilialedit.h"
#include "componentes/tksimage.h"
#include "componentes/tksimagelist.h"
#include "componentes/tkspanelform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Kind of control placed between two line edits in the Enter test. Each row decides whether Enter
// must move focus to the next edit or leave it where it is.
enum class TAlvo { Edit, EditTag, Memo, KSEditComTratador, KSEditSemTratador, Grade, GradeUltima, CheckBox,
                   Spin, ComboAberto, Botao };
}
Q_DECLARE_METATYPE(TAlvo)

class TstMdiChild : public QObject {
    Q_OBJECT

    // A frame that opens no window of its own.
    static std::unique_ptr<TfrmPrinc> FrameVazio()
    {
        // A creator that returns null keeps the frame free of a first window, so every sub-window
        // in these tests is one the test made. It stays set until cleanup clears it.
        TfrmPrinc::DefinirCriadorTelaPrincipal([](QWidget*, const QString&) -> TfMdiChild* { return nullptr; });
        auto f = std::make_unique<TfrmPrinc>(TfrmPrinc::TInicio::SemSistema);
        f->show();
        return f;
    }
    static QPoint PosMarcador(TfMdiChild* c)
    {
        // Position of a window's placeholder frame inside its parent, or (-1, -1) when the window
        // has no placeholder. A missing placeholder then fails a position comparison instead of
        // dereferencing null.
        return c->JanelaMinimizada() ? c->JanelaMinimizada()->parentWidget()->pos() : QPoint(-1, -1);
    }

private Q_SLOTS:
    void cleanup()
    {
        // Drops the branch source and the main-screen creator that tests set, so authorised
        // branches and empty frames do not carry over to the next test.
        DefinirFonteFiliais({});
        TfrmPrinc::DefinirCriadorTelaPrincipal({});
        ProcessarEventos();
    }

    // ------------------------------------------------------------ Enter
    void enter_data()
    {
        QTest::addColumn<TAlvo>("alvo");
        // avanca says whether Enter moves focus to the edit after the target. Rows that keep focus
        // are checked further by what Enter did to the control itself.
        QTest::addColumn<bool>("avanca");
        QTest::newRow("edit avança") << TAlvo::Edit << true;
        QTest::newRow("Tag 88889 engole e fica") << TAlvo::EditTag << false;
        QTest::newRow("memo quebra linha") << TAlvo::Memo << false;
        QTest::newRow("edit com tratador próprio") << TAlvo::KSEditComTratador << false;
        QTest::newRow("KSEdit sem tratador avança") << TAlvo::KSEditSemTratador << true;
        QTest::newRow("grade anda uma coluna") << TAlvo::Grade << false;
        QTest::newRow("grade na última coluna") << TAlvo::GradeUltima << false;
        QTest::newRow("caixa de marcação avança") << TAlvo::CheckBox << true;
        QTest::newRow("spin avança") << TAlvo::Spin << true;
        QTest::newRow("combo aberto fica") << TAlvo::ComboAberto << false;
        QTest::newRow("botão é pressionado") << TAlvo::Botao << false;
    }
    void enter()
    {
        QFETCH(TAlvo, alvo);
        QFETCH(bool, avanca);
        // The window has no frame parent and is shown on its own, so its Enter handling is tested
        // apart from the MDI area.
        TfMdiChild janela(nullptr, "teste");
        auto* layout = new QVBoxLayout(&janela);
        // antes and depois surround the target, so "advance" has one clear next control.
        auto* antes = new QLineEdit(&janela);
        layout->addWidget(antes);
        QWidget* w = nullptr;
        // A model with 2 rows and 3 columns. The grid rows start on column 0, or on the last
        // column, 2.
        QStandardItemModel modelo(2, 3);
        QTableView* grade = nullptr;
        QString recebidoTratador;
        int cliques = 0;
        switch (alvo) {
        case TAlvo::Edit: w = new QLineEdit(&janela); break;
        case TAlvo::EditTag:
            w = new QLineEdit(&janela);
            DefinirTag(w, 88889);
            break;
        case TAlvo::Memo: w = new QPlainTextEdit(&janela); break;
        case TAlvo::KSEditComTratador: {
            auto* e = new TKSEdit(&janela);
            // The handler sees Enter through KeyDown. With a handler connected, the window does
            // not move focus, unlike the row whose TKSEdit has none.
            connect(e, &TKSEdit::KeyDown, [&recebidoTratador, e](int& key, Qt::KeyboardModifiers) {
                if (key == Qt::Key_Return) recebidoTratador = "enter";
            });
            w = e;
            break;
        }
        case TAlvo::KSEditSemTratador: w = new TKSEdit(&janela); break;
        case TAlvo::Grade:
        case TAlvo::GradeUltima:
            grade = new QTableView(&janela);
            grade->setModel(&modelo);
            w = grade;
            break;
        case TAlvo::CheckBox: w = new QCheckBox("x", &janela); break;
        case TAlvo::Spin: w = new QSpinBox(&janela); break;
        case TAlvo::ComboAberto: {
            auto* c = new QComboBox(&janela);
            c->addItems({"um", "dois"});
            w = c;
            break;
        }
        case TAlvo::Botao: {
            auto* b = new QPushButton("ok", &janela);
            connect(b, &QPushButton::clicked, [&cliques] { ++cliques; });
            w = b;
            break;
        }
        }
        w->setObjectName("alvo");
        layout->addWidget(w);
        auto* depois = new QLineEdit(&janela);
        layout->addWidget(depois);
        QVERIFY(MostrarAtiva(&janela));
        // The current cell is set after showing. GradeUltima starts on column 2 of 3, so Enter has
        // no column left to move to.
        if (grade) grade->setCurrentIndex(modelo.index(0, alvo == TAlvo::GradeUltima ? 2 : 0));
        w->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w);
        // With the popup open, the Enter goes to the popup.
        if (alvo == TAlvo::ComboAberto) static_cast<QComboBox*>(w)->showPopup();

        QTest::keyClick(w, Qt::Key_Return);
        ProcessarEventos();

        if (avanca) {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(depois));
            return;
        }
        // With the popup open, the test only checks that focus did not jump to the next edit.
        // Where focus ends up after the popup closes is not checked.
        if (alvo == TAlvo::ComboAberto) {
            QVERIFY(QApplication::focusWidget() != depois);
            return;
        }
        QCOMPARE(QApplication::focusWidget(), w);
        switch (alvo) {
        // The memo receives a newline instead of giving up focus.
        case TAlvo::Memo: QCOMPARE(static_cast<QPlainTextEdit*>(w)->toPlainText(), QString("\n")); break;
        case TAlvo::KSEditComTratador: QCOMPARE(recebidoTratador, QString("enter")); break;
        // Enter moves the grid one column, from 0 to 1, while focus stays on it.
        case TAlvo::Grade: QCOMPARE(grade->currentIndex().column(), 1); break;
        // On the last column, Enter leaves the current column at 2.
        case TAlvo::GradeUltima: QCOMPARE(grade->currentIndex().column(), 2); break;
        // Enter presses the button exactly once.
        case TAlvo::Botao: QCOMPARE(cliques, 1); break;
        default: break;
        }
    }
    void enterDentroDoFrame()
    {
        auto frame = FrameVazio();
        // The frame must be the active window, so focus and key events reach the child inside it.
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        auto* janela = new TfMdiChild(frame.get(), "teste");
        auto* layout = new QVBoxLayout(janela);
        auto* a = new QLineEdit(janela);
        auto* b = new QLineEdit(janela);
        layout->addWidget(a);
        layout->addWidget(b);
        janela->show();
        ProcessarEventos();
        // A child with a frame owner is placed in a sub-window of the frame's MDI area when shown.
        QVERIFY(janela->SubJanela());
        a->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(a));
        QTest::keyClick(a, Qt::Key_Return);
        // Key_Return from a and Key_Enter from b both count as Enter.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b));
        // From the last control it wraps to the first one of the same window.
        QTest::keyClick(b, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(a));
    }
    void enterSemPreviaNaoNavega()
    {
        TfMdiChild janela(nullptr, "teste");
        // With KeyPreview off, the window does not handle Enter, so focus stays on the edit.
        janela.KeyPreview = false;
        auto* layout = new QVBoxLayout(&janela);
        auto* a = new QLineEdit(&janela);
        layout->addWidget(a);
        layout->addWidget(new QLineEdit(&janela));
        QVERIFY(MostrarAtiva(&janela));
        a->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(a));
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(a));
    }

    // ------------------------------------------------------------ show
    void mostrarLimpaEdicoes()
    {
        auto frame = FrameVazio();
        auto* janela = new TfMdiChild(frame.get(), "teste");
        auto* layout = new QVBoxLayout(janela);
        auto* edit = new QLineEdit("abc", janela);
        auto* ks = new TKSEdit(janela);
        ks->setText("x");
        auto* filial = new TKSFilialEdit(janela);
        filial->setText("5");
        auto* dbFilial = new TKSDBFilialEdit(janela);
        dbFilial->setText("6");
        auto* memo = new QPlainTextEdit("memo", janela);
        auto* rico = new QTextEdit("rico", janela);
        auto* navegador = new QTextBrowser(janela);
        navegador->setPlainText("página");
        auto* comboEditavel = new QComboBox(janela);
        comboEditavel->setEditable(true);
        comboEditavel->addItems({"um", "dois"});
        comboEditavel->setEditText("texto");
        auto* combo = new QComboBox(janela);
        combo->addItems({"um", "dois"});
        combo->setCurrentIndex(1);
        auto* spin = new QSpinBox(janela);
        spin->setValue(7);
        auto* data = new QDateEdit(QDate(2024, 5, 6), janela);
        for (QWidget* w : std::initializer_list<QWidget*>{edit, ks, filial, dbFilial, memo, rico, navegador,
                                                          comboEditavel, combo, spin, data})
            layout->addWidget(w);
        // The panel's edit is not in the layout. It can only be reached through the design panel
        // attached with SetPanel.
        auto* painel = new TKSDesignPanel(janela);
        auto* editPainel = new QLineEdit("painel", painel);
        auto* pf = new TKSPanelForm(janela);
        pf->SetPanel(painel);

        // The first show empties every text edit, branch edit and combo, including the panel's
        // edit. The checks cover plain and rich text, editable combos, and combos whose index is
        // reset.
        janela->show();
        ProcessarEventos();
        QVERIFY(janela->SubJanela());
        QVERIFY(janela->isVisible());
        QCOMPARE(edit->text(), QString());
        QCOMPARE(ks->text(), QString());
        QCOMPARE(filial->text(), QString());
        QCOMPARE(dbFilial->text(), QString());
        QCOMPARE(memo->toPlainText(), QString());
        QCOMPARE(rico->toPlainText(), QString());
        QCOMPARE(comboEditavel->currentText(), QString());
        // A non-editable combo is cleared to no selection, index -1, rather than to its first
        // item.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(editPainel->text(), QString());
        // Not edits of their own: left alone.
        QCOMPARE(navegador->toPlainText(), QString("página"));
        QCOMPARE(spin->value(), 7);
        QCOMPARE(data->date(), QDate(2024, 5, 6));
        // Showing also makes this window the active form.
        QCOMPARE(FormAtivo(), static_cast<QWidget*>(janela));
    }
    void mostrarEntregaFiliaisAutorizadas()
    {
        // The branch source returns branches 1 and 12. Showing the window passes this list to each
        // branch edit, data-bound or not.
        DefinirFonteFiliais([] { return QStringList{"1", "12"}; });
        auto frame = FrameVazio();
        auto* janela = new TfMdiChild(frame.get(), "teste");
        auto* f1 = new TKSFilialEdit(janela);
        auto* f2 = new TKSDBFilialEdit(janela);
        janela->show();
        ProcessarEventos();
        QCOMPARE(f1->Filial_Autorizada(), QStringList({"1", "12"}));
        QCOMPARE(f2->Filial_Autorizada(), QStringList({"1", "12"}));
    }

    void filialPreenchida_data()
    {
        QTest::addColumn<QStringList>("autorizadas");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<bool>("esperado");
        // With no authorised branches, the check passes whatever the edits hold. Otherwise at
        // least one edit must hold something other than blank or zero after trimming, so " 0 "
        // counts as empty. A window with no branch edits fails.
        QTest::newRow("usuário sem filiais") << QStringList() << QStringList({"", "0"}) << true;
        QTest::newRow("todas vazias ou zero") << QStringList({"1"}) << QStringList({"", " 0 ", "  "}) << false;
        QTest::newRow("uma preenchida") << QStringList({"1"}) << QStringList({"", "7"}) << true;
        QTest::newRow("nenhuma edição de filial") << QStringList({"1"}) << QStringList() << false;
    }
    void filialPreenchida()
    {
        QFETCH(QStringList, autorizadas);
        QFETCH(QStringList, textos);
        QFETCH(bool, esperado);
        DefinirFonteFiliais([autorizadas] { return autorizadas; });
        TMensagensTeste msg;
        TfMdiChild janela(nullptr, "teste");
        for (int i = 0; i < textos.size(); ++i) {
            // Even indexes make plain branch edits and odd ones data-bound edits, so both kinds
            // are counted. For example, {"", "7"} gives an empty TKSFilialEdit and a
            // TKSDBFilialEdit holding 7.
            QLineEdit* e = i % 2 ? static_cast<QLineEdit*>(new TKSDBFilialEdit(&janela)) : new TKSFilialEdit(&janela);
            e->setText(textos[i]);
        }
        // A failed check warns once, with the fixed text and the warning icon. A passing check
        // shows nothing.
        QCOMPARE(janela.FilialPreenchida(), esperado);
        if (esperado) {
            QVERIFY(msg.m.itens.isEmpty());
        } else {
            QCOMPARE(msg.m.itens.size(), 1);
            QCOMPARE(msg.m.itens[0].texto, QString("Obrigatório preenchimento do(s) campo(s) Filial."));
            QCOMPARE(msg.m.itens[0].icone, TIconeMensagem::Aviso);
        }
    }

    // ------------------------------------------------------------ modal
    void modalSemMinimizarNemLimpar()
    {
        auto frame = FrameVazio();
        TfMdiChild janela(frame.get(), "teste");
        auto* edit = new QLineEdit("fica", &janela);
        Qt::WindowFlags bandeiras;
        QString textoNoShow;
        bool temMarcador = true;
        // ShowModal blocks, so the checks are taken from a zero-delay timer inside its loop. They
        // capture the flags, the edit's text after show, and whether minimising made a
        // placeholder. SetModalResult(3) then ends the loop, so ShowModal returns 3.
        QTimer::singleShot(0, &janela, [&] {
            bandeiras = janela.windowFlags();
            textoNoShow = edit->text();
            janela.showMinimized();
            ProcessarEventos();
            temMarcador = janela.JanelaMinimizada() != nullptr;
            janela.SetModalResult(3);
        });
        QCOMPARE(janela.ShowModal(), 3);
        QVERIFY(janela.Modal());
        // The modal window has a close button but no minimise button, and its edit keeps its text
        // on show.
        QVERIFY(!(bandeiras & Qt::WindowMinimizeButtonHint));
        QVERIFY(bandeiras & Qt::WindowCloseButtonHint);
        QCOMPARE(textoNoShow, QString("fica"));
        QVERIFY(!temMarcador);
        // The modal window never enters the MDI area, even with a frame owner.
        QVERIFY(frame->MdiArea()->subWindowList().isEmpty());
    }

    // ------------------------------------------------------------ minimise
    void legenda_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("legenda");
        // q40 is exactly 40 characters. The placeholder caption keeps titles of up to 40
        // characters unchanged. A longer title is cut to 40 characters and gets three dots, so the
        // 45-character title gives q40 followed by "...".
        const QString q40 = QString("Manutenção das Operações da Produção 123");
        QTest::newRow("45 caracteres") << q40 + "45678" << q40 + "...";
        QTest::newRow("40 caracteres") << q40 << q40;
        QTest::newRow("curta") << "Quilar" << "Quilar";
    }
    void legenda()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, legenda);
        auto frame = FrameVazio();
        auto* janela = new TfMdiChild(frame.get(), "teste");
        janela->setWindowTitle(titulo);
        janela->show();
        janela->SubJanela()->showMinimized();
        ProcessarEventos();
        QVERIFY(janela->JanelaMinimizada());
        QCOMPARE(janela->JanelaMinimizada()->Legenda(), legenda);
        // The placeholder widget carries tag 99.
        QCOMPARE(Tag(janela->JanelaMinimizada()), 99);
    }
    void minimizarTresERestaurar()
    {
        auto frame = FrameVazio();
        QList<TfMdiChild*> j;
        QList<QRect> geometrias;
        for (int i = 0; i < 3; ++i) {
            auto* c = new TfMdiChild(frame.get(), "teste");
            c->setWindowTitle(QString("Janela %1").arg(i));
            c->show();
            // Each window moves 40 px right and 30 px down from the previous one, so restoring can
            // be checked against a geometry that is not the default.
            c->SubJanela()->move(100 + 40 * i, 60 + 30 * i);
            geometrias << c->SubJanela()->geometry();
            j << c;
        }
        for (TfMdiChild* c : j) {
            c->SubJanela()->showMinimized(); // the title bar's minimise button
            ProcessarEventos();
            // Minimising hides the sub-window instead of leaving it in Qt's minimised state, and a
            // visible placeholder takes its place.
            QVERIFY(c->SubJanela()->isHidden());
            QVERIFY(!c->SubJanela()->isMinimized());
            QVERIFY(c->JanelaMinimizada());
            QVERIFY(c->JanelaMinimizada()->isVisible());
        }
        // Placeholders have a fixed size and stack down from (1, 1), each h pixels below the
        // previous one. The third one lands at (1, 2h+1).
        const int h = j[0]->JanelaMinimizada()->parentWidget()->height();
        QCOMPARE(h, TfrmFormJanelaMinimizada::Altura);
        QCOMPARE(j[0]->JanelaMinimizada()->parentWidget()->width(), TfrmFormJanelaMinimizada::Largura);
        QCOMPARE(PosMarcador(j[0]), QPoint(1, 1));
        QCOMPARE(PosMarcador(j[1]), QPoint(1, h + 1));
        QCOMPARE(PosMarcador(j[2]), QPoint(1, 2 * h + 1));

        // A click on the middle placeholder brings its window back where it was.
        QTest::mouseClick(j[1]->JanelaMinimizada()->imgTrigger, Qt::LeftButton);
        ProcessarEventos();
        QVERIFY(j[1]->isVisible());
        // The window comes back with the geometry it had before minimising, with no placeholder
        // and tag 0. The placeholder below it moves up one slot.
        QCOMPARE(j[1]->SubJanela()->geometry(), geometrias[1]);
        QVERIFY(!j[1]->JanelaMinimizada());
        QCOMPARE(Tag(j[1]), 0);
        QCOMPARE(PosMarcador(j[0]), QPoint(1, 1));
        QCOMPARE(PosMarcador(j[2]), QPoint(1, h + 1));

        // Closing a minimised window takes its placeholder away and re-stacks the rest.
        QPointer<TfMdiChild> primeira = j[0];
        // The QPointer shows that closing deletes the window rather than hiding it.
        primeira->close();
        ProcessarEventos();
        QVERIFY(primeira.isNull());
        // With the first window gone, the third one's placeholder moves to the top slot.
        QCOMPARE(PosMarcador(j[2]), QPoint(1, 1));

        // Minimising again restacks under the remaining placeholder.
        j[1]->SubJanela()->showMinimized();
        ProcessarEventos();
        // The newly minimised window goes after the placeholder already shown, at (1, h+1).
        QCOMPARE(PosMarcador(j[2]), QPoint(1, 1));
        QCOMPARE(PosMarcador(j[1]), QPoint(1, h + 1));
    }
    void restaurarNaoRepeteOnShow()
    {
        auto frame = FrameVazio();
        auto* janela = new TfMdiChild(frame.get(), "teste");
        auto* edit = new QLineEdit(janela);
        janela->show();
        ProcessarEventos();
        edit->setText("digitado");
        janela->SubJanela()->showMinimized();
        ProcessarEventos();
        // Restoring shows the window again but must not clear edits the way the first show does.
        QTest::mouseClick(janela->JanelaMinimizada()->imgTrigger, Qt::LeftButton);
        ProcessarEventos();
        QVERIFY(janela->isVisible());
        QCOMPARE(edit->text(), QString("digitado"));
    }
    void destaqueAoPassarOMouse()
    {
        auto frame = FrameVazio();
        auto* janela = new TfMdiChild(frame.get(), "teste");
        janela->show();
        janela->SubJanela()->showMinimized();
        ProcessarEventos();
        TfrmFormJanelaMinimizada* m = janela->JanelaMinimizada();
        QVERIFY(m);
        // Without hover, the placeholder uses the first caption colour and image 0 of its list.
        // Both images are converted to RGB32, so only their pixels are compared.
        QCOMPARE(m->CorLegenda(), QColor(65, 131, 251));
        QCOMPARE(m->imgFundo->Picture().toImage().convertToFormat(QImage::Format_RGB32),
                 m->imgLista->Images[0].Image.convertToFormat(QImage::Format_RGB32));
        QEvent entrar(QEvent::Enter);
        // Enter and Leave events are sent straight to imgTrigger, so highlighting does not depend
        // on where the real cursor is.
        QApplication::sendEvent(m->imgTrigger, &entrar);
        QVERIFY(m->Destacada());
        QCOMPARE(m->CorLegenda(), QColor(8, 92, 246));
        QCOMPARE(m->imgFundo->Picture().toImage().convertToFormat(QImage::Format_RGB32),
                 m->imgLista->Images[1].Image.convertToFormat(QImage::Format_RGB32));
        QEvent sair(QEvent::Leave);
        QApplication::sendEvent(m->imgTrigger, &sair);
        QVERIFY(!m->Destacada());
        QCOMPARE(m->CorLegenda(), QColor(65, 131, 251));
    }

    // ------------------------------------------------------------ support menu
    void menuSuporte_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("suporte");
        // Only the row whose user name is in upper case shows the support-only entries. The same
        // name in lower case does not, so the match is case-sensitive.
        QTest::newRow("sem usuário") << "" << false;
        QTest::newRow("outro usuário") << "tarvo" << false;
        QTest::newRow("suporte") << "TARVO" << true;
    }
    void menuSuporte()
    {
        QFETCH(QString, usuario);
        QFETCH(bool, suporte);
        TfMdiChild janela(nullptr, "teste");
        // Only visibility changes with the user. The order of the five entries, the separator and
        // the two login entries stays the same.
        janela.AtualizarMenuSuporte(usuario);
        // The five entries first, in order; the support login's own entries follow a separator.
        QCOMPARE(janela.pmMenu->actions().mid(0, 5),
                 QList<QAction*>({janela.Log1, janela.mmParametro, janela.mmCriarRedmine, janela.GerenciadordeRelatrios1,
                                  janela.mmTicket}));
        QVERIFY(janela.pmMenu->actions().value(5)->isSeparator());
        QCOMPARE(janela.pmMenu->actions().mid(6), QList<QAction*>({janela.mmLoginSuporte, janela.mmEncerrarSuporte}));
        QVERIFY(janela.Log1->isVisible());
        QVERIFY(janela.GerenciadordeRelatrios1->isVisible());
        QCOMPARE(janela.mmParametro->isVisible(), suporte);
        QCOMPARE(janela.mmCriarRedmine->isVisible(), suporte);
        QCOMPARE(janela.mmTicket->isVisible(), suporte);
        QCOMPARE(janela.pmMenu->actions().indexOf(janela.mmTicket), 4);
        // The ticket entry has a submenu, with create first and consult second.
        QCOMPARE(janela.mmTicket->menu()->actions(), QList<QAction*>({janela.Criar1, janela.Consultar1}));
    }
    void gerenciadorDeRelatorios()
    {
        TfMdiChild janela(nullptr, "teste");
        janela.setObjectName("frmTeste");
        // The first trigger fills FormularioReport with the window's object name. A value set
        // afterwards survives a later trigger.
        janela.GerenciadordeRelatrios1->trigger();
        QCOMPARE(janela.FormularioReport, QString("frmTeste"));
        janela.FormularioReport = "outro";
        janela.GerenciadordeRelatrios1->trigger();
        QCOMPARE(janela.FormularioReport, QString("outro"));
    }
    void janelaDeSuporteUmaDeCadaVez()
    {
        TfMdiChild janela(nullptr, "Quilar.exe");
        janela.setObjectName("frmTeste");
        int criadas = 0, vivas = 0, maxVivas = 0;
        QStringList argumentos;
        QWidget* dono = nullptr;
        // Each trigger calls the registered factory, runs the window until it sets its own result,
        // and deletes it before returning. So the instance is null between triggers and never more
        // than one is alive.
        DefinirFabricaJanelaSuporte(TJanelaSuporte::LogAtuAplic,
                                    [&](TfMdiChild* d, const QStringList& a) -> TfMdiChild* {
                                        ++criadas;
                                        maxVivas = qMax(maxVivas, ++vivas);
                                        argumentos = a;
                                        dono = d;
                                        auto* w = new TfMdiChild(d, "log");
                                        connect(w, &QObject::destroyed, [&] { --vivas; });
                                        // Each support window ends itself on the next pass of the
                                        // event loop, so trigger does not block the test.
                                        QTimer::singleShot(0, w, [w] { w->SetModalResult(1); });
                                        return w;
                                    });
        janela.Log1->trigger();
        QCOMPARE(InstanciaJanelaSuporte(TJanelaSuporte::LogAtuAplic), nullptr);
        janela.Log1->trigger();
        DefinirFabricaJanelaSuporte(TJanelaSuporte::LogAtuAplic, {});
        QCOMPARE(criadas, 2);
        QCOMPARE(maxVivas, 1);
        QCOMPARE(vivas, 0);
        // The factory receives a fixed first argument and the window's object name in upper case,
        // with the calling window as owner.
        QCOMPARE(argumentos, QStringList({"ORVAN", "FRMTESTE"}));
        QCOMPARE(dono, static_cast<QWidget*>(&janela));
        // Without a registered window the entry opens nothing.
        janela.mmParametro->trigger();
        // No factory is registered for ParametrosFormulario, so triggering its entry leaves no
        // instance.
        QCOMPARE(InstanciaJanelaSuporte(TJanelaSuporte::ParametrosFormulario), nullptr);
    }
};

QTEST_MAIN(TstMdiChild)
#include "tst_mdichild.moc"
