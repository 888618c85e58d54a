/*
 * Declares the picture widget: a pixmap plus stretch and centre flags, and signals for click,
 * double click and the mouse entering and leaving. Nothing is drawn while the pixmap is null.
 */
#pragma once
// Picture control with mouse-enter and mouse-leave events.
#include <QPixmap>
#include <QWidget>

class TKSImage : public QWidget {
    Q_OBJECT
public:
    explicit TKSImage(QWidget* parent = nullptr);

    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap& p);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool s);
    bool Center() const { return m_center; }
    void SetCenter(bool c);

Q_SIGNALS:
    void Click();
    void DblClick();
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    // When m_stretch is set the picture is drawn smoothly scaled to the widget and m_center has no
    // effect.
    QPixmap m_picture;
    bool m_stretch = false;
    bool m_center = false;
};
