/*
 * Child windows shown without a parent are wrapped in a frame inside the main window's MDI area,
 * or turned into a dialog by ShowModal. Minimising hides that frame and adds a placeholder frame
 * to the area; the placeholder hands the saved geometry back to RestaurarMinimizada. Integer tags
 * on widgets mark placeholders and restores, so the next visibility change restacks the
 * placeholders. Closing goes through the frame first, then FormCloseQuery and FormClose run and
 * Fechado is emitted. The support menu opens windows through the support-window registry, and the
 * key preview turns Enter into focus movement.
 */
#include "frame/tfmdichild.h"

#include "componentes/componentes.h"
#include "componentes/filiaisusuario.h"
#include "componentes/guiutil.h"
#include "frame/janelassuporte.h"
#include "system/imensagens.h"
#include "system/tsistema.h"
#include "frame/tfrmformjanelaminimizada.h"
#include "componentes/tksdbfilialedit.h"
#include "componentes/tksedit.h"
#include "componentes/tksfilialedit.h"
#include "frame/tsubjanelamdi.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>

// Compared exactly (case-sensitive) with the current user to decide which support entries are
// shown.
static const QString UsuarioSuporte = QStringLiteral("TARVO");

// A function-local static exists on first use, whatever the static initialisation order. It stays
// empty until DefinirLoginSuporte sets it.
static TfMdiChild::TAcaoLoginSuporte& AcaoLoginSuporte()
{
    static TfMdiChild::TAcaoLoginSuporte acao;
    return acao;
}

void TfMdiChild::DefinirLoginSuporte(TAcaoLoginSuporte acao) { AcaoLoginSuporte() = std::move(acao); }

// Starts without a parent: setVisible or ShowModal later decides whether the window lives in an
// MDI frame or as a dialog. The owner is only remembered, through a guarded pointer.
TfMdiChild::TfMdiChild(QWidget* owner, const QString& caminhoTela)
    : QWidget(nullptr), CaminhoTela(caminhoTela), m_owner(owner)
{
    IniciarRecursosGui();
    InstalarPreVisualizacaoTeclas();
    setObjectName(QStringLiteral("fMdiChild"));
    setWindowTitle(QStringLiteral("fMdiChild"));
    setWindowIcon(QIcon(QStringLiteral(":/quilar/icons/logsis.png")));
    resize(602, 341);

    // The wait cursor stays until the first FormShow or the destructor. m_cursorEspera makes the
    // restore happen once, keeping Qt's override-cursor stack balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorEspera = true;

    pmMenu = new QMenu(this);
    pmMenu->setObjectName(QStringLiteral("pmMenu"));
    Log1 = pmMenu->addAction(QStringLiteral("Log de Alterações"), this, &TfMdiChild::Log1Click);
    Log1->setObjectName(QStringLiteral("Log1"));
    mmParametro = pmMenu->addAction(QStringLiteral("Parâmetros da Tela"), this, &TfMdiChild::mmParametroClick);
    mmParametro->setObjectName(QStringLiteral("mmParametro"));
    mmCriarRedmine = pmMenu->addAction(QStringLiteral("Criar Tarefa Redmine"), this, &TfMdiChild::mmCriarRedmineClick);
    mmCriarRedmine->setObjectName(QStringLiteral("mmCriarRedmine"));
    GerenciadordeRelatrios1 = pmMenu->addAction(QStringLiteral("Gerenciador de Relatórios"), this,
                                                &TfMdiChild::GerenciadordeRelatrios1Click);
    GerenciadordeRelatrios1->setObjectName(QStringLiteral("GerenciadordeRelatrios1"));
    QMenu* ticket = pmMenu->addMenu(QStringLiteral("Ticket"));
    ticket->setObjectName(QStringLiteral("mmTicket"));
    mmTicket = ticket->menuAction();
    mmTicket->setObjectName(QStringLiteral("mmTicket"));
    Criar1 = ticket->addAction(QStringLiteral("Criar"), this, &TfMdiChild::Criar1Click);
    Criar1->setObjectName(QStringLiteral("Criar1"));
    Consultar1 = ticket->addAction(QStringLiteral("Consultar"), this, &TfMdiChild::Consultar1Click);
    Consultar1->setObjectName(QStringLiteral("Consultar1"));
    // Named so AtualizarMenuSuporte can find it and hide it when neither entry after it is
    // visible.
    pmMenu->addSeparator()->setObjectName(QStringLiteral("sepLoginSuporte"));
    // The action is read at click time, so one registered after this window was built is still
    // used.
    mmLoginSuporte = pmMenu->addAction(QStringLiteral("Login de suporte"), this, [this] {
        if (AcaoLoginSuporte()) AcaoLoginSuporte()(this);
    });
    mmLoginSuporte->setObjectName(QStringLiteral("mmLoginSuporte"));
    mmEncerrarSuporte = pmMenu->addAction(QStringLiteral("Encerrar suporte"), this, [] { Sistema().SairSuporte(); });
    mmEncerrarSuporte->setObjectName(QStringLiteral("mmEncerrarSuporte"));
}

TfMdiChild::~TfMdiChild()
{
    RestaurarCursor();
    // The placeholder belongs to this window and goes with it.
    if (m_minimizada) {
        QWidget* moldura = m_minimizada->parentWidget();
        QMdiArea* area = AreaMdi();
        m_minimizada->hide();
        if (moldura) moldura->hide();
        // With a frame, deleting the frame also deletes the placeholder inside it; without one,
        // the top-level placeholder is deleted itself.
        delete (moldura ? moldura : m_minimizada.data());
        OrganizarMinimizadas(area);
    }
    // Deleted directly (not by its frame): the empty frame goes too.
    if (m_sub) {
        TSubJanelaMdi* sub = m_sub;
        // Cleared first, so setVisible and AreaMdi no longer route through a frame that is being
        // torn down; deleteLater defers its destruction to the event loop.
        m_sub = nullptr;
        sub->hide();
        sub->deleteLater();
    }
}

void TfMdiChild::RestaurarCursor()
{
    if (m_cursorEspera) {
        m_cursorEspera = false;
        QApplication::restoreOverrideCursor();
    }
}

QMdiSubWindow* TfMdiChild::SubJanela() const { return m_sub; }

TfrmFormJanelaMinimizada* TfMdiChild::JanelaMinimizada() const
{
    return static_cast<TfrmFormJanelaMinimizada*>(m_minimizada.data());
}

QMdiArea* TfMdiChild::AreaMdi() const
{
    // Order of lookup: the frame's own area, then the central MDI area of the owner's top-level
    // main window, then that of FormPrincipal(). For example, an owner inside a dialog falls
    // through to the main form.
    if (m_sub && m_sub->mdiArea()) return m_sub->mdiArea();
    for (QWidget* w : {m_owner.data(), FormPrincipal()}) {
        if (!w) continue;
        if (auto* mw = qobject_cast<QMainWindow*>(w->window()))
            if (auto* area = qobject_cast<QMdiArea*>(mw->centralWidget())) return area;
    }
    return nullptr;
}

// ---------------------------------------------------------------- showing

void TfMdiChild::setVisible(bool visivel)
{
    // While framed, the frame is shown or hidden. The widget itself is only ever made visible
    // here, so hiding the frame leaves the child's own visibility set. With m_fechandoPelaSub set,
    // the call goes straight to QWidget.
    if (m_sub && !m_fechandoPelaSub) {
        if (visivel) QWidget::setVisible(true);
        m_sub->setVisible(visivel);
        return;
    }
    // First show of a parentless, non-modal window: a new frame is sized so its contents keep the
    // widget's size, then centred in the viewport and clamped at 0. Example: a 602x341 client with
    // margins 4/30/4/4 gives a 610x375 frame. Without an area, the window falls through to a plain
    // top-level show.
    if (visivel && !m_sub && !m_modal && !parentWidget()) {
        if (QMdiArea* area = AreaMdi()) {
            const QSize cliente = size();
            auto* sub = new TSubJanelaMdi(this);
            sub->setWindowIcon(windowIcon());
            area->addSubWindow(sub);
            m_sub = sub;
            const QMargins m = sub->contentsMargins();
            sub->resize(cliente.width() + m.left() + m.right(), cliente.height() + m.top() + m.bottom());
            QRect r = sub->geometry();
            r.moveCenter(area->viewport()->rect().center());
            sub->move(qMax(0, r.left()), qMax(0, r.top()));
            QWidget::setVisible(true);
            sub->show();
            return;
        }
    }
    QWidget::setVisible(visivel);
}

int TfMdiChild::ShowModal()
{
    // Set before reparenting so setVisible does not frame the window and MudancaVisibilidade and
    // FormShow skip restacking and clearing.
    m_modal = true;
    QWidget* pai = m_owner ? m_owner->window() : FormPrincipal();
    const QSize cliente = size();
    setParent(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint);
    // The size taken before reparenting is applied again. The window is then centred on the
    // available area of the parent's screen, or of the primary screen.
    resize(cliente);
    if (QScreen* tela = pai ? pai->screen() : QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), cliente);
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
    // A top-level window's title bar belongs to the window manager: the support button sits in
    // the window's top right corner instead.
    if (!m_botaoModal) {
        m_botaoModal = new QToolButton(this);
        m_botaoModal->setObjectName(QStringLiteral("cpbLogSis"));
        m_botaoModal->setIcon(windowIcon());
        m_botaoModal->setAutoRaise(true);
        m_botaoModal->setFocusPolicy(Qt::NoFocus);
        m_botaoModal->setToolTip(QStringLiteral("Suporte"));
        m_botaoModal->setFixedSize(20, 20);
        connect(m_botaoModal, &QToolButton::clicked, this, &TfMdiChild::cpbLogSisClick);
    }
    // One pixel in from the top right corner; resizeEvent repeats this placement.
    m_botaoModal->move(width() - m_botaoModal->width() - 1, 1);
    m_botaoModal->raise();
    m_botaoModal->show();
    // Reset to 0 before each run, so a result from an earlier run is not returned again.
    setProperty("ModalResult", 0);
    return ExecutarModal(this);
}

void TfMdiChild::SetModalResult(int r)
{
    setProperty("ModalResult", r);
    // Zero only records the value; any other value also closes the window through closeEvent.
    if (r != 0) close();
}

void TfMdiChild::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_botaoModal) m_botaoModal->move(width() - m_botaoModal->width() - 1, 1);
}

void TfMdiChild::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shows coming from outside the application are ignored, so FormShow runs only for shows the
    // program asks for.
    if (e->spontaneous()) return;
    MudancaVisibilidade();
    if (!m_semOnShow) FormShow();
}

void TfMdiChild::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (!e->spontaneous()) MudancaVisibilidade();
}

void TfMdiChild::MudancaVisibilidade()
{
    // Restacks only after a minimise or a restore of a non-modal window. Clearing the tag means
    // only the first visibility change after RestaurarMinimizada triggers this.
    if ((m_minimizando || Tag(this) == TagRestaurando) && !m_modal) {
        DefinirTag(this, 0);
        OrganizarMinimizadas(AreaMdi());
    }
}

void TfMdiChild::FormShow()
{
    RestaurarCursor();
    // Only non-modal windows are cleared, so values placed in a modal window before ShowModal
    // survive. The authorised branches are fetched once for all branch edits, and not at all when
    // there are none.
    if (!m_modal) LimparEdicoes();
    const QList<TKSFilialEdit*> filiais = ComponentesDoTipo<TKSFilialEdit>(this);
    if (!filiais.isEmpty()) {
        const QStringList autorizadas = FiliaisUsuario();
        for (TKSFilialEdit* f : filiais) f->SetFilial_Autorizada(autorizadas);
    }
    DefinirFormAtivo(this);
    OrganizarMinimizadas(AreaMdi());
}

void TfMdiChild::LimparEdicoes()
{
    // Sorted out first: clearing some controls creates and deletes internal objects.
    QList<QPointer<QLineEdit>> edits;
    QList<QPointer<QPlainTextEdit>> memos;
    QList<QPointer<QTextEdit>> ricos;
    QList<QPointer<QComboBox>> combos;
    for (QObject* o : ComponentesDoFormulario(this)) {
        if (auto* le = qobject_cast<QLineEdit*>(o)) {
            // Edits inside spin boxes, date edits and combo boxes are parts of those controls.
            if (!qobject_cast<QAbstractSpinBox*>(le->parent()) && !qobject_cast<QComboBox*>(le->parent()))
                edits << le;
        } else if (auto* pt = qobject_cast<QPlainTextEdit*>(o)) {
            memos << pt;
        } else if (auto* te = qobject_cast<QTextEdit*>(o)) {
            // Text browsers keep their content.
            if (!qobject_cast<QTextBrowser*>(te)) ricos << te;
        } else if (auto* cb = qobject_cast<QComboBox*>(o)) {
            combos << cb;
        }
    }
    // The QPointer entries skip any control that was deleted while an earlier one was being
    // cleared.
    for (auto& e : edits)
        if (e) e->clear();
    for (auto& m : memos)
        if (m) m->clear();
    for (auto& r : ricos)
        if (r) r->clear();
    for (auto& c : combos)
        if (c) {
            // Index -1 leaves no item selected. Editable combos also clear their edit text,
            // because their inner line edit was left out above.
            c->setCurrentIndex(-1);
            if (c->isEditable()) c->clearEditText();
        }
}

// ---------------------------------------------------------------- closing

void TfMdiChild::closeEvent(QCloseEvent* e)
{
    if (m_sub && !m_fechandoPelaSub) {
        // Closing goes through the frame, which frees the window afterwards.
        e->ignore();
        // Queued, so the frame's close runs after this ignored event has returned.
        QMetaObject::invokeMethod(m_sub, "close", Qt::QueuedConnection);
        return;
    }
    // A subclass vetoes in FormCloseQuery; a veto leaves the window open and emits nothing.
    bool pode = true;
    FormCloseQuery(pode);
    if (!pode) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
    Q_EMIT Fechado();
}

void TfMdiChild::FormCloseQuery(bool&) {}

void TfMdiChild::FormClose()
{
    // Closing the placeholder's frame, or the placeholder itself when it has no frame, means a
    // closed window leaves no placeholder behind.
    if (m_minimizada) {
        QWidget* moldura = m_minimizada->parentWidget();
        if (moldura) moldura->close();
        else m_minimizada->close();
    }
    OrganizarMinimizadas(AreaMdi());
}

// ---------------------------------------------------------------- minimise and restore

void TfMdiChild::OrganizarMinimizadas(QMdiArea* area)
{
    if (!area) return;
    // Oldest placeholder on top: creation order, which activation of other windows does not change.
    int n = 0;
    // Visible frames whose widget carries the placeholder tag are placed at x=1, each one frame
    // height lower. With 34-pixel frames, the first three land at y=1, 35 and 69.
    for (QMdiSubWindow* s : area->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* w = s->widget();
        if (!w || Tag(w) != TagMinimizada || s->isHidden()) continue;
        s->move(1, n * s->height() + 1);
        ++n;
    }
}

void TfMdiChild::Minimizar()
{
    // Only a framed, visible, non-modal window minimises; any other call does nothing.
    if (m_modal || !m_sub || m_sub->isHidden()) return;
    QMdiArea* area = AreaMdi();
    m_semOnShow = true;

    auto* marcador = new TfrmFormJanelaMinimizada(this);
    marcador->SetLegenda(windowTitle());
    // Saved so the placeholder can hand it back to RestaurarMinimizada.
    marcador->GeometriaJanela = m_sub->geometry();
    m_minimizada = marcador;
    if (area) {
        auto* moldura = new TSubJanelaMinimizada(marcador);
        area->addSubWindow(moldura);
        moldura->resize(TfrmFormJanelaMinimizada::Largura, TfrmFormJanelaMinimizada::Altura);
        moldura->show();
    } else {
        marcador->show();
    }

    OrganizarMinimizadas(area);
    // True only while the frame hides, so hideEvent restacks the placeholders with the new one
    // included.
    m_minimizando = true;
    m_sub->hide();
    m_minimizando = false;
    m_semOnShow = false;
}

void TfMdiChild::RestaurarMinimizada(const QRect& geometria)
{
    if (!m_sub) return;
    // FormShow is suppressed during the restore so the window's contents survive. The tag makes
    // the show event restack, and the geometry is applied after the frame is shown.
    m_semOnShow = true;
    DefinirTag(this, TagRestaurando);
    m_sub->show();
    m_sub->setGeometry(geometria);
    m_semOnShow = false;
    if (QMdiArea* area = m_sub->mdiArea()) area->setActiveSubWindow(m_sub);
}

// ---------------------------------------------------------------- branches

bool TfMdiChild::FilialPreenchida()
{
    // A user without branches always passes. Otherwise, one branch edit whose trimmed text is
    // neither empty nor "0" is enough. Example: edits "" and " 0 " give the warning and return
    // false.
    if (FiliaisUsuario().isEmpty()) return true;
    for (TKSFilialEdit* f : ComponentesDoTipo<TKSFilialEdit>(this)) {
        const QString t = f->text().trimmed();
        if (!t.isEmpty() && t != QLatin1String("0")) return true;
    }
    Mensagens().Mostrar(QStringLiteral("Alerta"), QStringLiteral("Obrigatório preenchimento do(s) campo(s) Filial."),
                        TIconeMensagem::Aviso);
    return false;
}

// ---------------------------------------------------------------- Enter key

bool TfMdiChild::PreVisualizarTecla(QWidget* ativo, QKeyEvent* e)
{
    // Key releases and other keys pass on. Return or Enter with Control, Alt or Meta also passes;
    // Shift does not prevent handling.
    if (e->type() != QEvent::KeyPress) return false;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return TratarEnter(ativo);
    return false;
}

static QAbstractItemView* VisaoAncestral(QWidget* w)
{
    // Looks only at ancestors inside the same window and stops at the window boundary; used to
    // recognise a grid's cell editor.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget())
        if (auto* v = qobject_cast<QAbstractItemView*>(p)) return v;
    return nullptr;
}

bool TfMdiChild::TratarEnter(QWidget* ativo)
{
    if (!ativo) return false;
    // In a table, Enter moves one column right in the current row and stops at the last column;
    // with no current cell it goes to (0,0). Example: in a 5-column model, (2,1) goes to (2,2) and
    // (2,4) stays. The key is swallowed even when the model is empty.
    if (auto* grade = qobject_cast<QTableView*>(ativo)) {
        if (QAbstractItemModel* m = grade->model()) {
            QModelIndex atual = grade->currentIndex();
            const int linha = atual.isValid() ? atual.row() : 0;
            const int coluna = atual.isValid() ? qMin(atual.column() + 1, m->columnCount() - 1) : 0;
            if (m->rowCount() > 0 && coluna >= 0) grade->setCurrentIndex(m->index(linha, coluna));
        }
        return true;
    }
    // The cell editor of a grid takes Enter to commit its value.
    if (VisaoAncestral(ativo)) return false;
    if (qobject_cast<QPlainTextEdit*>(ativo) || qobject_cast<QTextEdit*>(ativo)) return false;
    if (auto* combo = qobject_cast<QComboBox*>(ativo); combo && combo->view() && combo->view()->isVisible())
        return false;
    // A TKSEdit with its own key handler keeps Enter.
    if (auto* ks = qobject_cast<TKSEdit*>(ativo); ks && ks->TemTratadorTecla()) return false;
    // A focused push button is pressed by Enter, as on a dialog.
    if (auto* botao = qobject_cast<QPushButton*>(ativo)) {
        botao->click();
        return true;
    }
    // Widgets tagged TagSemEnter swallow Enter without moving focus.
    if (Tag(ativo) != TagSemEnter) FocarProximo(ativo);
    return true;
}

void TfMdiChild::FocarProximo(QWidget* ativo)
{
    // Walks the focus chain once around from the active widget. It focuses the first widget that
    // is inside this window and accepts Tab focus, is visible and enabled, and has no focus proxy.
    // When none qualifies, focus stays where it was.
    for (QWidget* w = ativo->nextInFocusChain(); w && w != ativo; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || w->window() != ativo->window()) continue;
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        if (w->focusProxy()) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

// ---------------------------------------------------------------- support menu

void TfMdiChild::AtualizarMenuSuporte(const QString& usuario)
{
    const bool suporte = usuario == UsuarioSuporte;
    Log1->setVisible(true);
    GerenciadordeRelatrios1->setVisible(true);
    mmParametro->setVisible(suporte);
    mmCriarRedmine->setVisible(suporte);
    mmTicket->setVisible(suporte);
    // Login is offered only to users other than the support user, and only when a login action is
    // registered. Ending support needs the support user and an existing system object.
    mmLoginSuporte->setVisible(!suporte && AcaoLoginSuporte());
    mmEncerrarSuporte->setVisible(suporte && TSistema::Existe());
    if (QAction* sep = pmMenu->findChild<QAction*>(QStringLiteral("sepLoginSuporte")))
        sep->setVisible(mmLoginSuporte->isVisible() || mmEncerrarSuporte->isVisible());
}

void TfMdiChild::cpbLogSisClick()
{
    // Refreshed at every click from the current user, so a login or end of support shows the next
    // time the menu opens.
    AtualizarMenuSuporte(Sistema().Usuario);
    PopupNoCursor(pmMenu);
}

void TfMdiChild::Log1Click()
{
    AbrirJanelaSuporte(TJanelaSuporte::LogAtuAplic, this, {QStringLiteral("ORVAN"), objectName().toUpper()});
}

void TfMdiChild::mmParametroClick()
{
    AbrirJanelaSuporte(TJanelaSuporte::ParametrosFormulario, this, {objectName().toUpper()});
}

void TfMdiChild::mmCriarRedmineClick()
{
    AbrirJanelaSuporte(TJanelaSuporte::RedmineInterno, this, {CaminhoTela, QStringLiteral("TfrmPrincipal")});
}

void TfMdiChild::Criar1Click()
{
    TSistema& s = Sistema();
    AbrirJanelaSuporte(TJanelaSuporte::CadRedmine, this,
                       {CaminhoTela, QStringLiteral("TfrmPrincipal"), s.Usuario, s.CodEmpresa});
}

void TfMdiChild::Consultar1Click()
{
    TSistema& s = Sistema();
    AbrirJanelaSuporte(TJanelaSuporte::PesqRedmine, this, {s.Usuario, s.CodEmpresa});
}

void TfMdiChild::GerenciadordeRelatrios1Click()
{
    // Defaults to the object name only while unset, so a subclass can preset another form name.
    if (FormularioReport.isEmpty()) FormularioReport = objectName();
    // Design mode of the window's reports, for the support user.
    AbrirGerenciadorRelatorios(this);
}
