/*
 * Draws the picture either stretched over the whole widget or at its natural size, placed top-left
 * or centred, and turns mouse releases, double clicks and enter/leave into signals. Each setter
 * asks for a repaint at once.
 */
#include "componentes/tksimage.h"

#include <QMouseEvent>
#include <QPainter>

TKSImage::TKSImage(QWidget* parent) : QWidget(parent) {}

void TKSImage::SetPicture(const QPixmap& p)
{
    m_picture = p;
    update();
}

void TKSImage::SetStretch(bool s)
{
    m_stretch = s;
    update();
}

void TKSImage::SetCenter(bool c)
{
    m_center = c;
    update();
}

void TKSImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull()) return;
    QPainter p(this);
    if (m_stretch) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), m_picture);
        return;
    }
    // Dividing by the device pixel ratio gives the size in widget units: a 200x100 pixmap with
    // ratio 2 takes 100x50, and centred in a 300x150 widget it lands at (100, 50).
    const QSize s = m_picture.size() / m_picture.devicePixelRatio();
    QPoint pos(0, 0);
    if (m_center) pos = QPoint((width() - s.width()) / 2, (height() - s.height()) / 2);
    p.drawPixmap(pos, m_picture);
}

void TKSImage::mouseReleaseEvent(QMouseEvent* e)
{
    // Click fires only when the button is released inside the widget, so pressing and dragging out
    // cancels it.
    if (e->button() == Qt::LeftButton && rect().contains(e->pos())) Q_EMIT Click();
    QWidget::mouseReleaseEvent(e);
}

void TKSImage::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) Q_EMIT DblClick();
    QWidget::mouseDoubleClickEvent(e);
}

void TKSImage::enterEvent(QEvent* e)
{
    QWidget::enterEvent(e);
    Q_EMIT MouseEnter();
}

void TKSImage::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    Q_EMIT MouseLeave();
}
