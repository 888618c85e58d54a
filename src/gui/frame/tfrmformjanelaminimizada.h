#pragma once
// Caption-less placeholder that stands for a minimised child window at the top left of the frame;
// a click brings the window back.
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class TfMdiChild;
class TKSImage;
class TKSImageList;

class TfrmFormJanelaMinimizada : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFormJanelaMinimizada(TfMdiChild* janela);

    TKSImage* imgFundo = nullptr;
    QLabel* lbLegenda = nullptr;
    TKSImage* KSImage1 = nullptr;
    TKSImage* imgTrigger = nullptr;
    TKSImageList* imgLista = nullptr;

    QString Legenda() const { return m_legenda; }
    void SetLegenda(const QString& texto);
    TfMdiChild* Janela() const { return m_janela; }
    QRect GeometriaJanela; // the window's left, top, width and height when it was minimised
    bool Destacada() const { return m_destacada; }
    QColor CorLegenda() const;

    // A caption longer than 40 characters keeps its first 40 followed by "...".
    static QString CortarLegenda(const QString& texto);
    static const QColor CorNormal;    // 16483137
    static const QColor CorDestaque;  // 16145416
    static constexpr int Largura = 296;
    static constexpr int Altura = 38;

    void Restaurar();
    void Destacar();
    void Normalizar();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void PintarLegenda(const QColor& cor);

    QPointer<TfMdiChild> m_janela;
    QString m_legenda;
    bool m_destacada = false;
};
