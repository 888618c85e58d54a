/*
 * Turns a rendered KReport document into output. Imprimir runs KReport's "print" renderer on a
 * caller's QPrinter, and ExportarPdf reuses it with a printer set to write PDF. ExportarHtml
 * writes each page as a positioned div holding one element per text box, rectangle, line, image or
 * picture, with images embedded as base64 PNG. Grade reduces the text boxes of all pages to rows
 * and columns by their tops and left edges, and ExportarCsv and ExportarXlsx both write that grid.
 * The HTML, CSV and xlsx files go through a temporary file, failures are thrown as EQuilarError,
 * and a progress callback returning false stops an export before anything is written.
 */
#include "relatorios/texportadorrelatorio.h"

#include "sql/equilarerror.h"

#include <KReportRenderObjects>
#include <KReportRendererBase>
#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QSaveFile>
#include <QTextCodec>
#include <cmath>
#include <memory>
#include <xlsxwriter.h>

namespace {

// Every failure in this file ends here, so a caller only has to catch EQuilarError.
[[noreturn]] void Falha(const QString& texto) { throw EQuilarError(texto); }

// Used both for text-box contents and for the page title, so report text cannot open tags in the
// generated HTML.
QString Escapar(const QString& s) { return s.toHtmlEscaped(); }

// One decimal keeps the CSS short: 12.345 becomes "12.3px".
QString Px(double v) { return QString::number(v, 'f', 1) + QStringLiteral("px"); }

// Builds a PNG data URL, so the HTML file needs no image files beside it.
QString ImagemBase64(const QImage& img)
{
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// "#rrggbb" carries no alpha, so a semi-transparent colour is written opaque.
QString Cor(const QColor& c) { return c.name(QColor::HexRgb); }

} // namespace

// A renderer is created on every call. When the factory returns none or rendering fails, the error
// names the output file if one is set, as for PDF, and otherwise the printer's name.
void TExportadorRelatorio::Imprimir(ORODocument& doc, QPrinter& impressora)
{
    KReportRendererFactory fabrica;
    std::unique_ptr<KReportRendererBase> r(fabrica.createInstance(QStringLiteral("print")));
    QPainter painter;
    KReportRendererContext ctx;
    ctx.setPrinter(&impressora);
    ctx.setPainter(&painter);
    if (!r || !r->render(ctx, &doc))
        Falha(QStringLiteral("Não foi possível imprimir em \"%1\".")
                  .arg(impressora.outputFileName().isEmpty() ? impressora.printerName() : impressora.outputFileName()));
}

void TExportadorRelatorio::ExportarPdf(ORODocument& doc, const QString& arquivo)
{
    // This only configures a PDF-writing printer. Rendering and error reporting are Imprimir's,
    // and the message names the file because the output file name is set.
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(arquivo);
    p.setCreator(QStringLiteral("Quilar"));
    Imprimir(doc, p);
}

void TExportadorRelatorio::ExportarHtml(ORODocument& doc, const QString& arquivo, const TProgresso& progresso)
{
    // The style draws pages as white boxes centred on grey and positions every div and img inside
    // a page absolutely, so the left/top values written per primitive place them.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                                  "<style>body{background:#888;margin:0}"
                                  ".pagina{position:relative;background:#fff;margin:12px auto;overflow:hidden}"
                                  ".pagina div,.pagina img{position:absolute;box-sizing:border-box}</style></head><body>\n")
                       .arg(Escapar(doc.title()));
    for (int n = 0; n < doc.pageCount(); ++n) {
        OROPage* pg = doc.page(n);
        // The page is sized from its primitives, not from a paper size. With boxes reaching x=500
        // and y=700 the div is 540×740px, and a page with no primitives keeps a null rect and
        // comes out 40×40px.
        QRectF area;
        for (int i = 0; i < pg->primitiveCount(); ++i) {
            const OROPrimitive* p = pg->primitive(i);
            area |= QRectF(p->position(), p->size());
        }
        html += QStringLiteral("<div class=\"pagina\" style=\"width:%1;height:%2\">\n")
                    .arg(Px(area.right() + 40), Px(area.bottom() + 40));
        for (int i = 0; i < pg->primitiveCount(); ++i) {
            OROPrimitive* p = pg->primitive(i);
            // Text boxes, images and pictures share this placement, while rectangles and lines
            // compute their own.
            const QString pos = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                    .arg(Px(p->position().x()), Px(p->position().y()), Px(p->size().width()),
                                         Px(p->size().height()));
            if (auto* t = dynamic_cast<OROTextBox*>(p)) {
                const QFont f = t->textStyle().font;
                const int fl = t->flags();
                // Right alignment wins over centre. Every other flag, justify included, comes out
                // as left.
                const QString alinh = fl & Qt::AlignRight ? QStringLiteral("right")
                                                          : (fl & Qt::AlignHCenter ? QStringLiteral("center") : QStringLiteral("left"));
                // A font with no point size (pointSizeF is -1 for pixel-sized fonts) falls back to
                // 10pt. Word-wrapped boxes get white-space normal, and all others nowrap so their
                // text stays on one line as in the report.
                html += QStringLiteral("<div style=\"%1font-family:'%2';font-size:%3pt;%4%5color:%6;text-align:%7;"
                                       "white-space:%8\">%9</div>\n")
                            .arg(pos, f.family(), QString::number(f.pointSizeF() > 0 ? f.pointSizeF() : 10),
                                 f.bold() ? QStringLiteral("font-weight:bold;") : QString(),
                                 f.italic() ? QStringLiteral("font-style:italic;") : QString(),
                                 Cor(t->textStyle().foregroundColor), alinh,
                                 fl & Qt::TextWordWrap ? QStringLiteral("normal") : QStringLiteral("nowrap"),
                                 Escapar(t->text()));
            } else if (auto* r = dynamic_cast<ORORect*>(p)) {
                // A rectangle with neither fill nor border would draw nothing, so no element is
                // written for it.
                if (r->brush().style() == Qt::NoBrush && r->pen().style() == Qt::NoPen) continue;
                // The rectangle's own geometry is used rather than the shared placement string.
                const QRectF rc = r->rect();
                QString estilo = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                     .arg(Px(rc.x()), Px(rc.y()), Px(rc.width()), Px(rc.height()));
                if (r->brush().style() != Qt::NoBrush) {
                    // The continue also drops any border such a white-filled rectangle has.
                    if (r->brush().color() == Qt::white) continue; // section backgrounds
                    estilo += QStringLiteral("background:%1;").arg(Cor(r->brush().color()));
                }
                // The border is always 1px, whatever the pen's width.
                if (r->pen().style() != Qt::NoPen) estilo += QStringLiteral("border:1px solid %1;").arg(Cor(r->pen().color()));
                html += QStringLiteral("<div style=\"%1\"></div>\n").arg(estilo);
            } else if (auto* l = dynamic_cast<OROLine*>(p)) {
                const QPointF a = l->startPoint(), b = l->endPoint();
                // A line becomes a filled div starting at the smaller of each coordinate, with
                // each side at least the weight and the weight at least 1px. A line from (10,50)
                // to (110,50) with weight 0.5 becomes a div at left 10, top 50, measuring 100×1px.
                const double w = std::max(1.0, l->lineStyle().weight());
                html += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:%4;background:%5\"></div>\n")
                            .arg(Px(std::min(a.x(), b.x())), Px(std::min(a.y(), b.y())),
                                 Px(std::max(w, std::fabs(b.x() - a.x()))), Px(std::max(w, std::fabs(b.y() - a.y()))),
                                 Cor(l->lineStyle().color()));
            } else if (auto* im = dynamic_cast<OROImage*>(p)) {
                // The image is embedded at its natural size, and the browser scales it to the
                // placement's width and height.
                html += QStringLiteral("<img style=\"%1\" src=\"%2\">\n").arg(pos, ImagemBase64(im->image()));
            } else if (auto* pic = dynamic_cast<OROPicture*>(p)) {
                // Pictures are rasterized at the primitive's size in pixels, at least 1×1 so a
                // zero-size primitive still gives a valid image. The transparent fill lets the
                // page show through.
                QImage img(p->size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
                img.fill(Qt::transparent);
                QPainter ptr(&img);
                ptr.drawPicture(0, 0, *pic->picture());
                // Painting must end before the image is encoded, or the PNG could miss what was
                // drawn.
                ptr.end();
                html += QStringLiteral("<img style=\"%1\" src=\"%2\">\n").arg(pos, ImagemBase64(img));
            }
        }
        html += QStringLiteral("</div>\n");
        // A false return abandons the whole export: no file is created or replaced.
        if (progresso && !progresso(n + 1, doc.pageCount())) return;
    }
    html += QStringLiteral("</body></html>\n");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(html.toUtf8()) < 0 || !f.commit())
        Falha(QStringLiteral("Não foi possível gravar \"%1\".").arg(arquivo));
}

// The first pass collects each page's text boxes in reading order and every left edge of every
// page. The columns are therefore shared, and a column sits at the same index on every page's
// rows.
QVector<QStringList> TExportadorRelatorio::Grade(ORODocument& doc, const TProgresso& progresso)
{
    struct TTexto {
        double x, y;
        QString texto;
    };
    QVector<QVector<TTexto>> paginas;
    QVector<double> bordas;
    for (int n = 0; n < doc.pageCount(); ++n) {
        QVector<TTexto> textos;
        OROPage* pg = doc.page(n);
        for (int i = 0; i < pg->primitiveCount(); ++i)
            if (auto* t = dynamic_cast<OROTextBox*>(pg->primitive(i))) {
                textos.append({t->position().x(), t->position().y(), t->text()});
                bordas.append(t->position().x());
            }
        // Being stable keeps document order for boxes at exactly the same position, and that order
        // becomes their join order within a cell.
        std::stable_sort(textos.begin(), textos.end(), [](const TTexto& a, const TTexto& b) {
            return a.y < b.y || (a.y == b.y && a.x < b.x);
        });
        paginas.append(textos);
    }
    // Left edges closer than a couple of pixels are one column.
    std::sort(bordas.begin(), bordas.end());
    // Edges are clustered against the start of the last column, not the previous edge: edges 10,
    // 11.5, 13 and 80 give columns 10, 13 and 80.
    QVector<double> colunas;
    for (double b : bordas)
        if (colunas.isEmpty() || b - colunas.last() > 2.0) colunas.append(b);
    // Picks the last column starting at most 2px to the right of x, and x left of every column
    // still maps to 0. With columns 10, 13 and 80, x=12 gives column 1 and x=79 gives column 2.
    auto coluna = [&](double x) {
        int c = 0;
        for (int i = 0; i < colunas.size(); ++i)
            if (x >= colunas[i] - 2.0) c = i;
        return c;
    };

    QVector<QStringList> grade;
    for (int n = 0; n < paginas.size(); ++n) {
        const QVector<TTexto>& textos = paginas[n];
        // The index advances in the inner loop that fills each line.
        for (int i = 0; i < textos.size();) {
            // Boxes whose tops are within a few pixels of the line's first are one line.
            const double topo = textos[i].y;
            QVector<TTexto> linha;
            // The tolerance is measured from the line's first top, not chained: tops 100, 102 and
            // 104 put 100 and 102 in one line, and 104 starts the next.
            for (; i < textos.size() && textos[i].y - topo <= 3.0; ++i) linha.append(textos[i]);
            // Within the 3px tolerance, boxes can reach the line out of x order after the y sort,
            // so they are sorted by x again.
            std::sort(linha.begin(), linha.end(), [](const TTexto& a, const TTexto& b) { return a.x < b.x; });
            QStringList celulas;
            for (const TTexto& t : linha) {
                const int c = coluna(t.x);
                while (celulas.size() <= c) celulas.append(QString());
                // Two boxes in one column on one line share the cell, joined by a space in
                // left-to-right order.
                celulas[c] = celulas[c].isEmpty() ? t.texto : celulas[c] + QLatin1Char(' ') + t.texto;
            }
            grade.append(celulas);
        }
        // Cancelling returns an empty grid. Progress is reported only in this second pass, once
        // per page.
        if (progresso && !progresso(n + 1, paginas.size())) return {};
    }
    return grade;
}

// A field is quoted only when it holds the separator, a quote or a line break, and inner quotes
// are doubled: a"b;c becomes "a""b;c".
QString TExportadorRelatorio::CampoCsv(const QString& texto)
{
    if (!texto.contains(QLatin1Char(';')) && !texto.contains(QLatin1Char('"')) && !texto.contains(QLatin1Char('\n')) &&
        !texto.contains(QLatin1Char('\r')))
        return texto;
    return QLatin1Char('"') + QString(texto).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

void TExportadorRelatorio::ExportarCsv(ORODocument& doc, const QString& arquivo, const TProgresso& progresso)
{
    bool cancelado = false;
    // The wrapper records whether the caller cancelled, because an empty grid also comes from a
    // report with no text.
    const QVector<QStringList> grade = Grade(doc, [&](int f, int t) {
        cancelado = progresso && !progresso(f, t);
        return !cancelado;
    });
    if (cancelado) return;
    QString texto;
    for (const QStringList& linha : grade) {
        QStringList campos;
        for (const QString& c : linha) campos << CampoCsv(c);
        // Each row, the last included, ends with CRLF. Rows of different lengths give lines with
        // different field counts.
        texto += campos.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    QTextCodec* codec = QTextCodec::codecForName("Windows-1252");
    QSaveFile f(arquivo);
    // Like the HTML export, QSaveFile replaces the target only when the whole text was written.
    if (!f.open(QIODevice::WriteOnly) || f.write(codec->fromUnicode(texto)) < 0 || !f.commit())
        Falha(QStringLiteral("Não foi possível gravar \"%1\".").arg(arquivo));
}

void TExportadorRelatorio::ExportarXlsx(ORODocument& doc, const QString& arquivo, const TProgresso& progresso)
{
    bool cancelado = false;
    // The cancel is captured here for the same reason as in ExportarCsv.
    const QVector<QStringList> grade = Grade(doc, [&](int f, int t) {
        cancelado = progresso && !progresso(f, t);
        return !cancelado;
    });
    if (cancelado) return;
    // libxlsxwriter writes the whole file on close; a temporary name keeps a failed export from
    // leaving half a file where the operator asked for one.
    const QString temp = arquivo + QStringLiteral(".tmp");
    // encodeName gives the path in the local 8-bit file-name encoding that the C library expects.
    lxw_workbook* wb = workbook_new(QFile::encodeName(temp).constData());
    if (!wb) Falha(QStringLiteral("Não foi possível gravar \"%1\".").arg(arquivo));
    // Every page's rows go into this single sheet.
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Relatorio");
    QMap<int, int> largura;
    for (int r = 0; r < grade.size(); ++r)
        for (int c = 0; c < grade[r].size(); ++c) {
            // Empty cells are not written, which leaves them blank in the sheet.
            if (grade[r][c].isEmpty()) continue;
            worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), grade[r][c].toUtf8().constData(), nullptr);
            // Width is tracked per column as the longest text in UTF-16 units.
            largura[c] = std::max(largura.value(c), int(grade[r][c].size()));
        }
    for (auto it = largura.cbegin(); it != largura.cend(); ++it)
        worksheet_set_column(ws, lxw_col_t(it.key()), lxw_col_t(it.key()), std::min(60, it.value() + 2), nullptr);
    // workbook_close writes the file and frees the workbook. On failure the partial temporary file
    // is removed.
    if (workbook_close(wb) != LXW_NO_ERROR) {
        QFile::remove(temp);
        Falha(QStringLiteral("Não foi possível gravar \"%1\".").arg(arquivo));
    }
    // QFile::rename does not replace an existing file, so any file at the target is removed first.
    QFile::remove(arquivo);
    if (!QFile::rename(temp, arquivo)) Falha(QStringLiteral("Não foi possível gravar \"%1\".").arg(arquivo));
}
