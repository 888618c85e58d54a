/*
 * Draws a push button with a picture beside its caption. The picture comes from an image list
 * item, found by action name or by index, or else from a standalone icon. Setting the list, the
 * action or the index resolves again which item is used. FiguraAtual and TamanhoFigura feed both
 * sizeHint and paintEvent.
 */
#include "componentes/tksbutton.h"

#include "componentes/tksimagelist.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

TKSButton::TKSButton(QWidget* parent) : QPushButton(parent) {}

TKSButton::TKSButton(const QString& caption, const QString& action, QWidget* parent) : QPushButton(caption, parent)
{
    // The list is set before the action so the action can be looked up in it.
    SetImageList(&imPadrao());
    SetAction(action);
}

void TKSButton::SetIcon(const QImage& icon)
{
    m_icon = icon.copy();
    updateGeometry();
    update();
}

void TKSButton::SetImageList(TKSImageList* lista)
{
    m_imageList = lista;
    // A stored action is looked up again in the new list. Otherwise the stored index is checked
    // for an item that carries an action.
    if (!m_action.isEmpty())
        SetAction(m_action);
    else if (m_imageIndex >= 0)
        SetImageIndex(m_imageIndex);
    updateGeometry();
    update();
}

void TKSButton::SetAction(const QString& action)
{
    const int i = (m_imageList && !action.isEmpty()) ? m_imageList->IndiceAcao(action) : -1;
    // An action found in the list is kept upper-cased and replaces any index choice. An unknown
    // action is stored as given and leaves the index untouched.
    if (i >= 0) {
        m_action = action.toUpper();
        m_imageIndex = -1;
        m_indiceAcao = i;
    } else {
        m_action = action;
        m_indiceAcao = -1;
    }
    update();
}

void TKSButton::SetImageIndex(int indice)
{
    if (indice < -1) indice = -1;
    // An item that carries an action is chosen through that action, so it gets the disabled grey
    // picture. Other indices are kept as given, and anything below -1 becomes -1.
    if (m_imageList && indice >= 0 && indice < m_imageList->Count()
        && !m_imageList->Images[indice].Action().isEmpty()) {
        SetAction(m_imageList->Images[indice].Action());
        m_imageIndex = -1;
    } else {
        m_imageIndex = indice;
    }
    update();
}

QImage TKSButton::ImagemDesabilitada(const QImage& origem, int contraste)
{
    QImage img = origem.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = linha[x];
            // Example: the pixel 90,120,150 averages to 120, and a contraste of 50 adds 60 to give
            // 180; a negative contraste darkens the pixel.
            int c = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
            c = qBound(0, c + c * contraste / 100, 255);
            linha[x] = qRgba(c, c, c, qAlpha(p));
        }
    }
    return img;
}

QImage TKSButton::FiguraAtual() const
{
    // The action item takes priority over the index. Only the action item is greyed when the
    // button is disabled.
    if (m_imageList) {
        if (m_indiceAcao >= 0 && m_indiceAcao < m_imageList->Count()) {
            const TKSImageItem& item = m_imageList->Images[m_indiceAcao];
            return isEnabled() ? item.Image : ImagemDesabilitada(item.Image, item.DisableContrast);
        }
        if (m_imageIndex >= 0 && m_imageIndex < m_imageList->Count()) return m_imageList->Images[m_imageIndex].Image;
        return {};
    }
    return m_icon;
}

QSize TKSButton::TamanhoFigura() const
{
    // A list reserves its full item size even when no item is chosen.
    if (m_imageList) return {m_imageList->Width, m_imageList->Height};
    if (!m_icon.isNull()) return m_icon.size();
    return {};
}

static QString SemMnemonico(QString t)
{
    for (int i = 0; i < t.size(); ++i)
        if (t[i] == QLatin1Char('&')) t.remove(i, 1); // "&&" keeps one
    return t;
}

QSize TKSButton::sizeHint() const
{
    QSize s = QPushButton::sizeHint();
    const QSize f = TamanhoFigura();
    if (f.isValid() && !f.isEmpty()) {
        s.rwidth() += f.width() + (text().isEmpty() ? 0 : Espacamento);
        s.setHeight(qMax(s.height(), f.height() + 8));
    }
    return s;
}

QSize TKSButton::minimumSizeHint() const { return sizeHint(); }

void TKSButton::paintEvent(QPaintEvent* e)
{
    // Without an icon or a list, the stock QPushButton painting is used.
    if (m_icon.isNull() && !m_imageList) {
        QPushButton::paintEvent(e);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Text and icon are cleared so the style paints only the bevel; the picture and caption are
    // laid out below.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButtonBevel, opt);

    QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    // A pressed or checked button shifts its contents one pixel to the right.
    if (isDown() || isChecked()) r.translate(1, 0);

    const QSize tf = TamanhoFigura();
    const QImage figura = FiguraAtual();
    const QString legenda = text();
    const int larguraTexto = legenda.isEmpty() ? 0 : fontMetrics().horizontalAdvance(SemMnemonico(legenda));
    const int larguraFigura = tf.isValid() ? tf.width() : 0;
    const int total = larguraFigura + (larguraFigura && larguraTexto ? Espacamento : 0) + larguraTexto;
    // The picture and caption are centred as one block. For example, a 16-pixel picture and a
    // 40-pixel caption make a 60-pixel block, which starts 20 pixels in when there are 100 pixels
    // of room.
    int x = r.left() + (r.width() - total) / 2;

    if (larguraFigura > 0) {
        const QRect alvo(x, r.top() + (r.height() - tf.height()) / 2, tf.width(), tf.height());
        if (!figura.isNull()) {
            // Smooth scaling is used only when the picture must be stretched to the list size.
            p.setRenderHint(QPainter::SmoothPixmapTransform, figura.size() != tf);
            p.drawImage(alvo, figura);
        }
        x += larguraFigura + (larguraTexto ? Espacamento : 0);
    }
    if (larguraTexto > 0) {
        const QRect rt(x, r.top(), larguraTexto + 1, r.height());
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
        if (isEnabled()) {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(rt, flags, legenda);
        } else {
            // A disabled caption is drawn twice, light and offset one pixel under dark, to give an
            // embossed look.
            p.setPen(palette().color(QPalette::Light));
            p.drawText(rt.translated(1, 1), flags, legenda);
            p.setPen(palette().color(QPalette::Dark));
            p.drawText(rt, flags, legenda);
        }
    }
    if (hasFocus()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, fr);
    }
}
