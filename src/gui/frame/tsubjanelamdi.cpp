/*
 * Two QMdiSubWindow frames. TSubJanelaMdi wraps a child window. A left click on its title-bar icon
 * activates it and calls the child's cpbLogSisClick instead of the system menu. A minimise request
 * is undone and handed to the child's Minimizar on the next event-loop pass. While the frame
 * closes, the child sees m_fechandoPelaSub set. TSubJanelaMinimizada holds a placeholder, is
 * frameless and stays on top, and turns back any maximised or minimised state.
 */
#include "frame/tsubjanelamdi.h"

#include "frame/tfmdichild.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>

TSubJanelaMdi::TSubJanelaMdi(TfMdiChild* filho) : m_filho(filho)
{
    // The frame is deleted when closed; its destructor then clears the child's pointer back to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(filho);
}

TSubJanelaMdi::~TSubJanelaMdi()
{
    // m_filho is a QPointer, so this is skipped when the child is already gone.
    if (m_filho) m_filho->m_sub = nullptr;
}

QStyleOptionTitleBar TSubJanelaMdi::OpcoesTitulo() const
{
    // Mirrors how the sub-window lays out its own title bar.
    QStyleOptionTitleBar o;
    o.initFrom(this);
    o.subControls = QStyle::SC_All;
    o.titleBarFlags = windowFlags();
    o.titleBarState = windowState();
    o.icon = windowIcon();
    o.text = windowTitle();
    if (mdiArea() && mdiArea()->activeSubWindow() == this) {
        o.state |= QStyle::State_Active;
        o.titleBarState |= QStyle::State_Active;
    }
    // A style without title-bar borders gives borda 0, otherwise 4. With a 22-pixel metric and
    // borda 4, a normal window gets 22+4-4 = 22 and a minimised one 22+8-8 = 22, both starting at
    // y = 4.
    const int borda = style()->styleHint(QStyle::SH_TitleBar_NoBorder, &o, this) ? 0 : 4;
    int altura = style()->pixelMetric(QStyle::PM_TitleBarHeight, &o, this);
    if (borda) altura += isMinimized() ? 8 : 4;
    altura -= isMinimized() ? 2 * borda : borda;
    o.rect = QRect(borda, borda, width() - 2 * borda, altura);
    return o;
}

QRect TSubJanelaMdi::RetanguloIcone() const
{
    // A frameless window has no title bar and so no icon rectangle.
    if (windowFlags() & Qt::FramelessWindowHint) return {};
    const QStyleOptionTitleBar o = OpcoesTitulo();
    return style()->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SC_TitleBarSysMenu, this);
}

bool TSubJanelaMdi::NoIcone(const QPoint& p) const
{
    if (windowFlags() & Qt::FramelessWindowHint) return false;
    const QStyleOptionTitleBar o = OpcoesTitulo();
    return style()->hitTestComplexControl(QStyle::CC_TitleBar, &o, p, this) == QStyle::SC_TitleBarSysMenu;
}

void TSubJanelaMdi::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_filho && NoIcone(e->pos())) {
        e->accept();
        if (mdiArea()) mdiArea()->setActiveSubWindow(this);
        // The press is consumed here, so the base class never opens its system menu for it.
        m_filho->cpbLogSisClick();
        return;
    }
    QMdiSubWindow::mousePressEvent(e);
}

void TSubJanelaMdi::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click on the icon would close the window; here the icon is the support button.
    if (e->button() == Qt::LeftButton && NoIcone(e->pos())) {
        e->accept();
        return;
    }
    QMdiSubWindow::mouseDoubleClickEvent(e);
}

void TSubJanelaMdi::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange) {
        auto* ev = static_cast<QWindowStateChangeEvent*>(e);
        // Only the change into minimised counts; a window that was already minimised is left to
        // the base class.
        const bool minimizou = (windowState() & Qt::WindowMinimized) && !(ev->oldState() & Qt::WindowMinimized);
        // isOverride lets the event raised by overrideWindowState below pass to the base class;
        // modal children are minimised the usual way.
        if (!ev->isOverride() && minimizou && m_filho && !m_filho->Modal()) {
            // The window hides itself into a placeholder instead of the area's minimised icon.
            overrideWindowState(ev->oldState());
            QPointer<TfMdiChild> filho(m_filho);
            // Deferred so Minimizar runs after this state change has been handled; the QPointer
            // drops the call if the child is destroyed meanwhile.
            QTimer::singleShot(0, this, [filho] {
                if (filho) filho->Minimizar();
            });
            e->accept();
            return;
        }
    }
    QMdiSubWindow::changeEvent(e);
}

void TSubJanelaMdi::closeEvent(QCloseEvent* e)
{
    QPointer<TfMdiChild> filho(m_filho);
    // The flag is reset through the QPointer because the child may be destroyed during the base
    // close.
    if (filho) filho->m_fechandoPelaSub = true;
    QMdiSubWindow::closeEvent(e);
    if (filho) filho->m_fechandoPelaSub = false;
}

TSubJanelaMinimizada::TSubJanelaMinimizada(QWidget* placeholder)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(placeholder);
}

void TSubJanelaMinimizada::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange) {
        auto* ev = static_cast<QWindowStateChangeEvent*>(e);
        // Any state that includes maximised or minimised, such as the area maximising windows
        // along with the active one, is put back to the old state without those two flags.
        if (!ev->isOverride() && (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
            overrideWindowState(ev->oldState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
            e->accept();
            return;
        }
    }
    QMdiSubWindow::changeEvent(e);
}
