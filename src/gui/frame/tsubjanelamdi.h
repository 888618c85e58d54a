#pragma once
// Sub-windows of the MDI area: the frame of a child window, and the frame of a minimised-window
// placeholder.
#include <QMdiSubWindow>
#include <QPointer>

class TfMdiChild;
class QStyleOptionTitleBar;

class TSubJanelaMdi : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TSubJanelaMdi(TfMdiChild* filho);
    ~TSubJanelaMdi() override;

    // Where the title bar shows the window's icon (the support-menu button), in this widget's
    // coordinates; empty when the style draws none.
    QRect RetanguloIcone() const;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QStyleOptionTitleBar OpcoesTitulo() const;
    bool NoIcone(const QPoint& p) const;

    QPointer<TfMdiChild> m_filho;
};

// Caption-less frame of a placeholder; it never takes the maximised state of the active window.
class TSubJanelaMinimizada : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TSubJanelaMinimizada(QWidget* placeholder);

protected:
    void changeEvent(QEvent* e) override;
};
