/*
 * Builds the fixed-size tile that stands for a minimised child window: a painted background, a
 * shortened caption and a restore icon, with a picture-less trigger image over the whole tile.
 * Hovering swaps between two pre-rendered backgrounds and caption colours. A click on the trigger,
 * or a double click on the tile or caption, calls Restaurar. Restaurar gives the child its saved
 * geometry back, then closes the tile's MDI frame or the tile itself.
 */
#include "frame/tfrmformjanelaminimizada.h"

#include "componentes/guiutil.h"
#include "frame/tfmdichild.h"
#include "componentes/tksimage.h"
#include "componentes/tksimagelist.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

// Delphi colour values are 0x00BBGGRR.
const QColor TfrmFormJanelaMinimizada::CorNormal = QColor(65, 131, 251);
const QColor TfrmFormJanelaMinimizada::CorDestaque = QColor(8, 92, 246);

static QImage Fundo(const QColor& cor)
{
    // Base colour, then a vertical sheen: white at the top, fading out by 45% of the height, then
    // darkening toward the bottom. The border is drawn one pixel smaller, because QPainter's
    // outline extends one pixel right and down.
    QImage img(TfrmFormJanelaMinimizada::Largura, TfrmFormJanelaMinimizada::Altura, QImage::Format_ARGB32);
    img.fill(cor);
    QPainter p(&img);
    QLinearGradient brilho(0, 0, 0, img.height());
    brilho.setColorAt(0, QColor(255, 255, 255, 70));
    brilho.setColorAt(0.45, QColor(255, 255, 255, 0));
    brilho.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(img.rect(), brilho);
    p.setPen(cor.darker(140));
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

TfrmFormJanelaMinimizada::TfrmFormJanelaMinimizada(TfMdiChild* janela) : QWidget(nullptr), m_janela(janela)
{
    IniciarRecursosGui();
    setObjectName(QStringLiteral("frmFormJanelaMinimizada"));
    // The tag lets OrganizarMinimizadas recognise this widget as a placeholder inside its frame.
    DefinirTag(this, TfMdiChild::TagMinimizada);
    setFixedSize(Largura, Altura);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    imgLista = new TKSImageList(this);
    imgLista->setObjectName(QStringLiteral("imgLista"));
    imgLista->Width = Largura;
    imgLista->Height = Altura;
    // Index 0 is the normal look and index 1 the highlighted one; Destacar and Normalizar choose
    // by these indices.
    imgLista->Add(QString(), QString(), Fundo(CorNormal));
    imgLista->Add(QString(), QString(), Fundo(CorDestaque));

    imgFundo = new TKSImage(this);
    imgFundo->setObjectName(QStringLiteral("imgFundo"));
    imgFundo->setGeometry(rect());
    imgFundo->SetStretch(true);
    imgFundo->SetPicture(QPixmap::fromImage(imgLista->Images[0].Image));

    lbLegenda = new QLabel(this);
    lbLegenda->setObjectName(QStringLiteral("lbLegenda"));
    lbLegenda->move(9, 12);
    QFont f = lbLegenda->font();
    f.setBold(true);
    f.setPointSizeF(qMax(7.0, f.pointSizeF() - 1));
    lbLegenda->setFont(f);
    lbLegenda->setAutoFillBackground(true);
    PintarLegenda(CorNormal);

    KSImage1 = new TKSImage(this);
    KSImage1->setObjectName(QStringLiteral("KSImage1"));
    KSImage1->setGeometry(263, 5, 24, 24);
    KSImage1->SetPicture(QPixmap(QStringLiteral(":/quilar/icons/restaurar.png")));
    KSImage1->SetCenter(true);

    imgTrigger = new TKSImage(this);
    imgTrigger->setObjectName(QStringLiteral("imgTrigger"));
    imgTrigger->setGeometry(rect());
    imgTrigger->setCursor(Qt::PointingHandCursor);
    // Raised last, so it lies above the background, caption and icon for clicks and hover.
    imgTrigger->raise();

    connect(imgTrigger, &TKSImage::Click, this, &TfrmFormJanelaMinimizada::Restaurar);
    connect(imgTrigger, &TKSImage::MouseEnter, this, &TfrmFormJanelaMinimizada::Destacar);
    connect(imgTrigger, &TKSImage::MouseLeave, this, &TfrmFormJanelaMinimizada::Normalizar);
    connect(imgFundo, &TKSImage::MouseEnter, this, &TfrmFormJanelaMinimizada::Destacar);
    connect(imgFundo, &TKSImage::MouseLeave, this, &TfrmFormJanelaMinimizada::Normalizar);
    lbLegenda->installEventFilter(this);
}

QString TfrmFormJanelaMinimizada::CortarLegenda(const QString& texto)
{
    // Longer than 40 characters keeps the first 40 plus "...": a 45-character title becomes 43
    // characters.
    return texto.size() > 40 ? texto.left(40) + QStringLiteral("...") : texto;
}

void TfrmFormJanelaMinimizada::SetLegenda(const QString& texto)
{
    m_legenda = CortarLegenda(texto);
    // Fonts here are wider than the original's: what does not fit before the icon is elided.
    const int largura = KSImage1->x() - lbLegenda->x() - 4;
    lbLegenda->setText(lbLegenda->fontMetrics().elidedText(m_legenda, Qt::ElideRight, largura));
    lbLegenda->adjustSize();
    setWindowTitle(m_legenda);
}

QColor TfrmFormJanelaMinimizada::CorLegenda() const { return lbLegenda->palette().color(QPalette::Window); }

void TfrmFormJanelaMinimizada::PintarLegenda(const QColor& cor)
{
    QPalette p = lbLegenda->palette();
    p.setColor(QPalette::Window, cor);
    p.setColor(QPalette::WindowText, Qt::white);
    lbLegenda->setPalette(p);
}

void TfrmFormJanelaMinimizada::Destacar()
{
    // Repeated enter events from the two images repaint only once; Normalizar always repaints.
    if (m_destacada) return;
    m_destacada = true;
    imgFundo->SetPicture(QPixmap::fromImage(imgLista->Images[1].Image));
    PintarLegenda(CorDestaque);
}

void TfrmFormJanelaMinimizada::Normalizar()
{
    m_destacada = false;
    imgFundo->SetPicture(QPixmap::fromImage(imgLista->Images[0].Image));
    PintarLegenda(CorNormal);
}

void TfrmFormJanelaMinimizada::Restaurar()
{
    if (m_janela) m_janela->RestaurarMinimizada(GeometriaJanela);
    // The placeholder frees itself (its frame is deleted on close); the others close the gap.
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The area is taken before the frame closes, so the remaining placeholders can still be
        // restacked afterwards.
        QMdiArea* area = moldura->mdiArea();
        moldura->close();
        TfMdiChild::OrganizarMinimizadas(area);
    } else {
        close();
    }
}

void TfrmFormJanelaMinimizada::mouseDoubleClickEvent(QMouseEvent*) { Restaurar(); }

bool TfrmFormJanelaMinimizada::eventFilter(QObject* o, QEvent* e)
{
    // A double click on the caption label restores the window too, and the event is consumed.
    if (o == lbLegenda && e->type() == QEvent::MouseButtonDblClick) {
        Restaurar();
        return true;
    }
    return QWidget::eventFilter(o, e);
}
