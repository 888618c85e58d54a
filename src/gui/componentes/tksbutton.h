#pragma once
// Push button whose picture is chosen by an action name from an image list (normally imPadrao).
#include <QImage>
#include <QPointer>
#include <QPushButton>

#include "componentes/tksimagelist.h"

class TKSButton : public QPushButton {
    Q_OBJECT
public:
    explicit TKSButton(QWidget* parent = nullptr);
    // Convenience: caption, action and the shared list imPadrao.
    TKSButton(const QString& caption, const QString& action, QWidget* parent = nullptr);

    QImage Icon() const { return m_icon; }
    void SetIcon(const QImage& icon);
    TKSImageList* ImageList() const { return m_imageList; }
    void SetImageList(TKSImageList* lista);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int indice);
    QString Action() const { return m_action; }
    void SetAction(const QString& action);

    // Index of the list item chosen by the action; -1 when none.
    int IndiceAcao() const { return m_indiceAcao; }
    // The picture drawn now (after the disabled conversion); null when none.
    QImage FiguraAtual() const;
    QSize TamanhoFigura() const;

    // Grey picture of a disabled button: each colour value becomes the integer mean of the three,
    // then is raised by contraste percent, limited to 0..255.
    static QImage ImagemDesabilitada(const QImage& origem, int contraste);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int Espacamento = 4; // between picture and caption

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_icon;
    QPointer<TKSImageList> m_imageList;
    int m_imageIndex = -1;
    QString m_action;
    int m_indiceAcao = -1;
};
