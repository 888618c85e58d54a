/*
 * Builds a coloured message strip: a centred, wrapped, bold white label on red for errors and
 * alerts, or on green for success. Exibir paints the strip, sets the text and shows it. Ajustar,
 * which also runs on each resize, picks the largest font from 40 px down in 2-px steps at which
 * the text fits. The strip starts hidden and painted in the error colour.
 */
#include "postagem/tfaixamensagem.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

namespace {
constexpr int kFonte = 40, kFonteMinima = 14;
}

TFaixaMensagem::TFaixaMensagem(const QString& nome, const QString& nomeRotulo, QWidget* pai) : QFrame(pai)
{
    setObjectName(nome);
    setAutoFillBackground(true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_rotulo = new QLabel(QStringLiteral("Mensagem de Erro / Alerta"), this);
    m_rotulo->setObjectName(nomeRotulo);
    m_rotulo->setAlignment(Qt::AlignCenter);
    m_rotulo->setWordWrap(true);
    m_rotulo->setAutoFillBackground(true);
    m_rotulo->setTextInteractionFlags(Qt::NoTextInteraction);
    // The strip's size comes from its owner's layout, never from the length of the message.
    m_rotulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QFont f = m_rotulo->font();
    f.setPixelSize(kFonte);
    f.setBold(true);
    m_rotulo->setFont(f);
    l->addWidget(m_rotulo);
    Pintar(TTipoMensagem::Erro);
    hide();
}

QColor TFaixaMensagem::Cor(TTipoMensagem tipo)
{
    return tipo == TTipoMensagem::Sucesso ? QColor(0, 128, 0) : QColor(255, 0, 0);
}

void TFaixaMensagem::Pintar(TTipoMensagem tipo)
{
    QPalette p = m_rotulo->palette();
    p.setColor(QPalette::Window, Cor(tipo));
    p.setColor(QPalette::WindowText, Qt::white);
    m_rotulo->setPalette(p);
    // The strip and the label share the palette, so any area around the label has the same colour.
    setPalette(p);
}

void TFaixaMensagem::Exibir(const QString& texto, TTipoMensagem tipo)
{
    Pintar(tipo);
    m_rotulo->setText(texto);
    show();
    // show() leaves the strip hidden while its parent is hidden. When it does show, activating the
    // parent's layout first gives the strip its real size before the font is fitted, and repaint
    // draws the strip at once.
    if (isVisible()) {
        if (parentWidget() && parentWidget()->layout()) parentWidget()->layout()->activate();
        Ajustar();
        repaint();
    } else {
        Ajustar();
    }
}

// The strip is 60 px high when reduced and 99 px otherwise; the resize that follows fits the font
// again.
void TFaixaMensagem::DefinirReduzida(bool reduzida) { setFixedHeight(reduzida ? 60 : 99); }

int TFaixaMensagem::TamanhoFonte() const { return m_rotulo->font().pixelSize(); }

void TFaixaMensagem::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    Ajustar();
}

void TFaixaMensagem::Ajustar()
{
    // Before the strip is first laid out, the owner's width stands in for its own.
    const bool posta = isVisible();
    // The label's margins on both sides are subtracted, plus 8 px of width and 4 px of height.
    const int largura = (posta || !parentWidget() ? width() : parentWidget()->width()) - 2 * m_rotulo->margin() - 8;
    const int altura = (posta ? height() : qMin(maximumHeight(), parentWidget() ? parentWidget()->height() : height()))
        - 2 * m_rotulo->margin() - 4;
    QFont f = m_rotulo->font();
    int px = kFonte;
    // If 40 px is too big, 38, 36 and so on are tried. If even 16 px does not fit, the loop stops
    // at 14 px without a test, so 14 px is used even when the text overflows.
    for (; px > kFonteMinima; px -= 2) {
        f.setPixelSize(px);
        // Text is wrapped to at least 50 px, even when the space worked out above is narrower.
        const QRect r = QFontMetrics(f).boundingRect(QRect(0, 0, qMax(largura, 50), 10000),
                                                     Qt::AlignCenter | Qt::TextWordWrap, m_rotulo->text());
        if (r.height() <= altura && r.width() <= largura) break;
    }
    f.setPixelSize(px);
    // Only a change of size touches the label: a new font lays the strip out again.
    if (m_rotulo->font().pixelSize() != px) m_rotulo->setFont(f);
}
