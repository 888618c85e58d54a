/*
 * Shows one image inside a frame, scaled to fit the contents area and centred with its proportions
 * kept. SetImagem stores the image and schedules a repaint, and paintEvent draws the image over
 * the frame. Decodificar turns bytes into an image. ImagemPadrao draws a 320x240 placeholder
 * picture of a camera.
 */
#include "postagem/timagemproduto.h"

#include <QPainter>

TImagemProduto::TImagemProduto(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(120, 90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TImagemProduto::SetImagem(const QImage& imagem)
{
    m_imagem = imagem;
    update();
}

QImage TImagemProduto::Decodificar(const QByteArray& dados)
{
    QImage img;
    // Empty input returns the null image without trying any decoder.
    if (dados.isEmpty()) return img;
    if (img.loadFromData(dados, "JPEG")) return img;
    if (img.loadFromData(dados, "PNG")) return img;
    return QImage();
}

QImage TImagemProduto::ImagemPadrao()
{
    // All coordinates below assume this 320x240 canvas.
    QImage img(320, 240, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(236, 239, 243));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A plain camera outline with a caption.
    p.setPen(QPen(QColor(150, 158, 170), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The body is 120x80 with its centre at (160,110), which is also where the lens goes. The
    // three lines draw the raised viewfinder above the body's top edge at y 70, from x 130 to x
    // 190.
    p.drawRoundedRect(QRectF(100, 70, 120, 80), 12, 12);
    p.drawEllipse(QPointF(160, 110), 24, 24);
    p.drawLine(QPointF(130, 70), QPointF(140, 56));
    p.drawLine(QPointF(140, 56), QPointF(180, 56));
    p.drawLine(QPointF(180, 56), QPointF(190, 70));
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(120, 128, 140));
    p.drawText(QRectF(0, 165, 320, 40), Qt::AlignCenter, QStringLiteral("Sem foto"));
    return img;
}

void TImagemProduto::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    // With no image set, only the frame is drawn.
    if (m_imagem.isNull()) return;
    // Keeps 2 px clear of the frame on every side.
    const QRect area = contentsRect().adjusted(2, 2, -2, -2);
    if (area.width() < 1 || area.height() < 1) return;
    QSize tam = m_imagem.size();
    // For example, a 320x240 image in a 200x100 area scales to 133x100. Centring it then leaves
    // equal side margins.
    tam.scale(area.size(), Qt::KeepAspectRatio);
    QRect alvo(QPoint(0, 0), tam);
    alvo.moveCenter(area.center());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(alvo, m_imagem);
}
