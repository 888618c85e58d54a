/*
 * Implements the pop-up window and the panel form that drives it. TKSPanelForm creates a hidden
 * TJanelaPanelForm at construction, SetPanel moves the design panel into that window's layout, and
 * ShowModal copies FormConfig and the notify events onto the window before running it modally. The
 * window turns Qt events into its function-valued handlers, and key events reach its key handlers
 * through the preview interface or through its own key handlers, with m_previsto keeping each
 * event to one dispatch. The form's destructor deletes its panel unless the panel is already being
 * destroyed.
 */
#include "componentes/tkspanelform.h"

#include "componentes/guiutil.h"
#include "componentes/tksdesignpanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

// ---------------------------------------------------------------- pop-up window

TJanelaPanelForm::TJanelaPanelForm(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    // No margins or spacing, so the panel fills the client area and the window's size is the
    // panel's.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    InstalarPreVisualizacaoTeclas();
}

TJanelaPanelForm::~TJanelaPanelForm()
{
    if (OnDestroy) OnDestroy(this);
}

void TJanelaPanelForm::SetModalResult(int r)
{
    // The result is kept as a dynamic property that ModalResult reads back; 0 means no result and
    // leaves the window open.
    setProperty("ModalResult", r);
    if (r != 0) close();
}

bool TJanelaPanelForm::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && OnActivate) OnActivate(this);
    if (e->type() == QEvent::WindowDeactivate && OnDeactivate) OnDeactivate(this);
    return QWidget::event(e);
}

void TJanelaPanelForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous show and hide events come from the window system, so only shows and hides made
    // by the program run OnShow and OnHide.
    if (!e->spontaneous() && OnShow) OnShow(this);
}

void TJanelaPanelForm::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (!e->spontaneous() && OnHide) OnHide(this);
}

void TJanelaPanelForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (OnResize) OnResize(this);
}

void TJanelaPanelForm::closeEvent(QCloseEvent* e)
{
    bool pode = true;
    // OnCloseQuery may veto the close by clearing pode; if it does not, OnClose chooses the
    // action, with caHide as the default.
    if (OnCloseQuery) OnCloseQuery(this, pode);
    if (!pode) {
        e->ignore();
        return;
    }
    TCloseAction acao = TCloseAction::caHide;
    if (OnClose) OnClose(this, acao);
    // Only caNone keeps the window open; caHide, caFree and caMinimize all just accept the close
    // here.
    if (acao == TCloseAction::caNone) {
        e->ignore();
        return;
    }
    e->accept();
}

bool TJanelaPanelForm::DespacharTecla(QKeyEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        // The handlers get copies of the key and character. Setting the key to 0 in OnKeyDown or
        // the character to null in OnKeyPress reports the key as handled and stops the rest of the
        // dispatch and the default handling.
        int key = e->key();
        if (OnKeyDown) {
            OnKeyDown(this, key, e->modifiers());
            if (key == 0) return true;
        }
        // OnKeyPress runs only for keys that carry text, and only after OnKeyDown let the key
        // through.
        if (OnKeyPress && !e->text().isEmpty()) {
            QChar ch = e->text().at(0);
            OnKeyPress(this, ch);
            if (ch.isNull()) return true;
        }
    } else if (e->type() == QEvent::KeyRelease && OnKeyUp) {
        int key = e->key();
        OnKeyUp(this, key, e->modifiers());
        if (key == 0) return true;
    }
    return false;
}

bool TJanelaPanelForm::PreVisualizarTecla(QWidget*, QKeyEvent* e)
{
    // The event is remembered so that, if it later reaches this window's own key handler
    // unconsumed, it is not dispatched a second time.
    m_previsto = e;
    return DespacharTecla(e);
}

// Keys that reach the window itself (no control took them) go to its handlers once.
void TJanelaPanelForm::keyPressEvent(QKeyEvent* e)
{
    // The same QKeyEvent the preview saw comes back here when no control consumed it. The mark is
    // cleared in every case so a later event at the same address is not mistaken for it.
    const bool visto = e == m_previsto;
    m_previsto = nullptr;
    if (!visto && DespacharTecla(e)) return;
    QWidget::keyPressEvent(e);
}

void TJanelaPanelForm::keyReleaseEvent(QKeyEvent* e)
{
    const bool visto = e == m_previsto;
    m_previsto = nullptr;
    if (!visto && DespacharTecla(e)) return;
    QWidget::keyReleaseEvent(e);
}

// ---------------------------------------------------------------- panel form

TKSPanelForm::TKSPanelForm(QWidget* owner) : TKSDesignPanelForm(owner), m_owner(owner)
{
    // The window is parented to the owner but is a separate dialog window, and stays hidden until
    // ShowModal.
    m_form = new TJanelaPanelForm(owner);
    m_form->hide();
    // A rename of the form is passed on to the panel's NomeMudou.
    connect(this, &QObject::objectNameChanged, this, &TKSPanelForm::NomeMudou);
}

TKSPanelForm::~TKSPanelForm()
{
    m_destruindo = true;
    // The panel is deleted here unless it is itself being destroyed; both pointers are cleared
    // first so neither side reaches the other during the delete.
    if (m_panel && !m_panel->m_destruindo) {
        TKSDesignPanel* p = m_panel;
        m_panel = nullptr;
        p->m_panelForm = nullptr;
        delete p;
    }
    // The window would otherwise outlive every screen that opened it.
    delete m_form.data();
}

void TKSPanelForm::NomeMudou()
{
    if (m_panel) m_panel->NomeMudou();
}

void TKSPanelForm::SetPanel(TKSDesignPanel* panel)
{
    // A previous, different panel only loses its back-pointer and is not deleted here.
    if (m_panel && m_panel != panel) m_panel->m_panelForm = nullptr;
    m_panel = panel;
    if (!panel) return;
    panel->m_panelForm = this;
    panel->NomeMudou();
    // A panel the screen never sized takes the size given by FormWidth x FormHeight.
    QSize tam = panel->size();
    // For example, with FormWidth 400 and FormHeight 300 an unsized panel yields 400x300, while a
    // panel the screen sized to 500x200 keeps 500x200.
    if (!panel->testAttribute(Qt::WA_Resized) || tam.width() < 1) tam = QSize(m_formWidth, m_formHeight);
    m_tamanho = tam;
    if (m_form) {
        m_form->resize(tam);
        // Adding the panel to the layout reparents it into the window.
        m_form->layout()->addWidget(panel);
        panel->show();
    }
}

// Each key accessor forwards to the window; with no window the getters return empty handlers and
// the setters drop the value.
TKeyEvent TKSPanelForm::OnKeyDown() const { return m_form ? m_form->OnKeyDown : TKeyEvent(); }
void TKSPanelForm::SetOnKeyDown(TKeyEvent f)
{
    if (m_form) m_form->OnKeyDown = std::move(f);
}
TKeyPressEvent TKSPanelForm::OnKeyPress() const { return m_form ? m_form->OnKeyPress : TKeyPressEvent(); }
void TKSPanelForm::SetOnKeyPress(TKeyPressEvent f)
{
    if (m_form) m_form->OnKeyPress = std::move(f);
}
TKeyEvent TKSPanelForm::OnKeyUp() const { return m_form ? m_form->OnKeyUp : TKeyEvent(); }
void TKSPanelForm::SetOnKeyUp(TKeyEvent f)
{
    if (m_form) m_form->OnKeyUp = std::move(f);
}
bool TKSPanelForm::KeyPreview() const { return m_form && m_form->KeyPreview; }
void TKSPanelForm::SetKeyPreview(bool v)
{
    if (m_form) m_form->KeyPreview = v;
}

static Qt::WindowFlags Bandeiras(const TFormConfig& c)
{
    using B = TFormConfig::TBorderStyle;
    // Windows start as dialogs and the tool-window styles switch to tool windows.
    // CustomizeWindowHint turns off the default title-bar buttons, so only the ones added below
    // appear.
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint;
    if (c.BorderStyle == B::bsToolWindow || c.BorderStyle == B::bsSizeToolWin) f = Qt::Tool | Qt::CustomizeWindowHint;
    if (c.BorderStyle == B::bsNone) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::WindowTitleHint;
        if (c.BorderIcons & TFormConfig::biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // A dialog border shows the close button only.
        if (c.BorderStyle != B::bsDialog) {
            if (c.BorderIcons & TFormConfig::biMinimize) f |= Qt::WindowMinimizeButtonHint;
            if (c.BorderIcons & TFormConfig::biMaximize) f |= Qt::WindowMaximizeButtonHint;
        }
        if (c.BorderIcons & TFormConfig::biHelp) f |= Qt::WindowContextHelpButtonHint;
    }
    if (c.FormStyle == TFormConfig::TFormStyle::fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    return f;
}

void TKSPanelForm::AplicarConfiguracao()
{
    using B = TFormConfig::TBorderStyle;
    using P = TFormConfig::TPosition;
    TJanelaPanelForm* f = m_form;
    f->setWindowTitle(FormConfig.Caption);
    // AlphaBlendValue is clamped to 0..255 and scaled to an opacity, e.g. 204 gives 0.8; without
    // AlphaBlend the window is opaque.
    f->setWindowOpacity(FormConfig.AlphaBlend ? qBound(0, FormConfig.AlphaBlendValue, 255) / 255.0 : 1.0);
    f->setWindowFlags(Bandeiras(FormConfig));
    const bool fixo = FormConfig.BorderStyle != B::bsSizeable && FormConfig.BorderStyle != B::bsSizeToolWin;
    // Limits left by an earlier fixed-size show are reset before resizing, so a sizeable border
    // works on the next show.
    f->setMinimumSize(0, 0);
    f->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    f->resize(m_tamanho);
    if (fixo) f->setFixedSize(m_tamanho);

    // The notify handlers are copied at every show, so a change made to them later reaches the
    // window only at the next show.
    f->OnActivate = OnActivate;
    f->OnClose = OnClose;
    f->OnCloseQuery = OnCloseQuery;
    f->OnCreate = OnCreate;
    f->OnDestroy = OnDestroy;
    f->OnDeactivate = OnDeactivate;
    f->OnHide = OnHide;
    f->OnShow = OnShow;
    f->OnResize = OnResize;

    QWidget* referencia = nullptr;
    switch (FormConfig.Position) {
    case P::poMainFormCenter: referencia = FormPrincipal(); break;
    case P::poOwnerFormCenter: referencia = m_owner ? m_owner->window() : nullptr; break;
    default: break;
    }
    QRect area;
    // The reference window's frame is used only while it is visible. Otherwise the four centring
    // positions fall back to the available area of the owner's screen, or the primary screen when
    // there is no owner, and any other position leaves the window where it is.
    if (referencia && referencia->isVisible()) {
        area = referencia->frameGeometry();
    } else if (FormConfig.Position == P::poScreenCenter || FormConfig.Position == P::poDesktopCenter
               || FormConfig.Position == P::poMainFormCenter || FormConfig.Position == P::poOwnerFormCenter) {
        QScreen* tela = m_owner ? m_owner->screen() : QGuiApplication::primaryScreen();
        if (tela) area = tela->availableGeometry();
    }
    if (area.isValid()) {
        // For an area of 1920x1040 at (0,0) and a size of 400x300, the centre is (959, 519) and
        // the window moves to (760, 370).
        QRect r(QPoint(0, 0), m_tamanho);
        r.moveCenter(area.center());
        f->move(r.topLeft());
    }
}

int TKSPanelForm::ShowModal()
{
    // Without a window there is nothing to show and the result is 0.
    if (!m_form) return 0;
    AplicarConfiguracao();
    // The result is reset to 0 before each run, so a result set in an earlier run does not carry
    // over.
    m_form->setProperty("ModalResult", 0);
    return ExecutarModal(m_form);
}

void TKSPanelForm::ConfigurarJanelaSimples(const QString& legenda)
{
    // Only the caption, border, icons and position are set; the other FormConfig fields keep their
    // values.
    FormConfig.Caption = legenda;
    FormConfig.BorderStyle = TFormConfig::TBorderStyle::bsSingle;
    FormConfig.BorderIcons = TFormConfig::biSystemMenu;
    FormConfig.Position = TFormConfig::TPosition::poScreenCenter;
}
