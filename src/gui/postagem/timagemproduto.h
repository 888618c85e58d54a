#pragma once
// The product photo box: the picture centred, scaled to fill the box in proportion.
#include <QFrame>
#include <QImage>

class TImagemProduto : public QFrame {
    Q_OBJECT
public:
    explicit TImagemProduto(QWidget* parent = nullptr);

    QImage Imagem() const { return m_imagem; }
    void SetImagem(const QImage& imagem);

    // JPEG first, PNG when that fails; a null image when neither decodes.
    static QImage Decodificar(const QByteArray& dados);
    // Picture for a product without photo.
    static QImage ImagemPadrao();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_imagem;
};
