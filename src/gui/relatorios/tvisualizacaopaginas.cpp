/*
 * Shows one page of a KReport document as a pixmap in a label inside the scroll area. Every change
 * of document, page or zoom goes through Desenhar, which renders the page afresh and emits
 * PaginaMudou with the page and the page count. Double-clicks on the label are caught by the event
 * filter and emitted as DuploClique.
 */
#include "relatorios/tvisualizacaopaginas.h"

#include <KReportRenderObjects>
#include <KReportRendererBase>
#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <memory>

TVisualizacaoPaginas::TVisualizacaoPaginas(QWidget* parent) : QScrollArea(parent), m_folha(new QLabel)
{
    setObjectName(QStringLiteral("frxPreview"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    m_folha->setObjectName(QStringLiteral("folha"));
    m_folha->installEventFilter(this);
    setWidget(m_folha);
}

void TVisualizacaoPaginas::DefinirDocumento(ORODocument* doc)
{
    m_doc = doc;
    // A null or empty document leaves page 0, which Desenhar shows as a blank 1×1 sheet.
    m_pagina = Paginas() > 0 ? 1 : 0;
    Desenhar();
}

int TVisualizacaoPaginas::Paginas() const
{
    return m_doc ? m_doc->pageCount() : 0;
}

void TVisualizacaoPaginas::IrPara(int pagina)
{
    // Out-of-range targets and the current page are ignored, so Anterior on page 1 or Proxima on
    // the last page neither redraws nor emits.
    if (pagina < 1 || pagina > Paginas() || pagina == m_pagina) return;
    m_pagina = pagina;
    Desenhar();
}

void TVisualizacaoPaginas::DefinirZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    Desenhar();
}

QImage TVisualizacaoPaginas::ImagemPagina(ORODocument* doc, int pagina, double zoom)
{
    if (!doc || pagina < 1 || pagina > doc->pageCount()) return {};
    // KReport lays pages out at the screen's logical resolution.
    const int dpi = QApplication::desktop() ? QApplication::desktop()->logicalDpiX() : 96;
    const QSizeF tamanho = doc->pageLayout().fullRectPixels(dpi).size();
    // Example: a page 794 px wide at zoom 0.5 gives a 397 px wide image; expandedTo keeps at least
    // 1×1 for degenerate sizes.
    QImage img((tamanho * zoom).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The painter is scaled so the renderer draws in unscaled page pixels.
    p.scale(zoom, zoom);
    KReportRendererFactory fabrica;
    std::unique_ptr<KReportRendererBase> r(fabrica.createInstance(QStringLiteral("screen")));
    KReportRendererContext ctx;
    ctx.setPainter(&p);
    // KReport pages count from 0; this class counts from 1.
    r->render(ctx, doc, pagina - 1);
    return img;
}

void TVisualizacaoPaginas::Desenhar()
{
    if (m_pagina < 1) {
        m_folha->setPixmap(QPixmap());
        m_folha->resize(1, 1);
    } else {
        m_folha->setPixmap(QPixmap::fromImage(ImagemPagina(m_doc, m_pagina, m_zoom)));
        m_folha->adjustSize();
    }
    Q_EMIT PaginaMudou(m_pagina, Paginas());
}

bool TVisualizacaoPaginas::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_folha && e->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT DuploClique();
        return true;
    }
    return QScrollArea::eventFilter(o, e);
}
