/*
 * Runs a preview window built from a report template and a factory of data sources. Gerar renders
 * a new TDocumentoRelatorio from the template and a fresh source, and Exibir, Imprimir and
 * Exportar each call it. The toolbar drives page navigation and zoom on TVisualizacaoPaginas, and
 * its PaginaMudou signal updates the page label and enables or disables the navigation actions.
 * Page set-up rewrites the template through AplicarPagina and renders again, keeping the current
 * page where it still exists.
 */
#include "relatorios/tfrmvisualizarrelatorio.h"

#include "relatorios/tdocumentorelatorio.h"
#include "relatorios/texportadorrelatorio.h"
#include "relatorios/tvisualizacaopaginas.h"
#include "system/imensagens.h"

#include <KReportRenderObjects>
#include <QAction>
#include <QApplication>
#include <QDomDocument>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmVisualizarRelatorio::TfrmVisualizarRelatorio(const QByteArray& modelo, std::function<KReportDataSource*()> dados,
                                                 const QString& titulo, QWidget* parent)
    : QDialog(parent, Qt::Window), m_modelo(modelo), m_dados(std::move(dados)), m_impressora(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frmVisualizarRelatorio"));
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Visualização") : titulo);
    setModal(true);
    resize(1000, 760);

    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("tbPreview"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a text-only toolbar action with an object name; a shortcut is set only when one is
    // given.
    auto acao = [&](const QString& texto, const char* nome, const QKeySequence& tecla = {}) {
        QAction* a = barra->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        if (!tecla.isEmpty()) a->setShortcut(tecla);
        return a;
    };
    acImprimir = acao(QStringLiteral("Imprimir"), "acImprimir", QKeySequence::Print);
    acConfigurarPagina = acao(QStringLiteral("Configurar página"), "acConfigurarPagina");
    auto* exportar = new QMenu(this);
    acExportarPdf = exportar->addAction(QStringLiteral("PDF (.pdf)"));
    acExportarPdf->setObjectName(QStringLiteral("acExportarPdf"));
    acExportarHtml = exportar->addAction(QStringLiteral("HTML (.html)"));
    acExportarHtml->setObjectName(QStringLiteral("acExportarHtml"));
    acExportarCsv = exportar->addAction(QStringLiteral("CSV (.csv)"));
    acExportarCsv->setObjectName(QStringLiteral("acExportarCsv"));
    acExportarXlsx = exportar->addAction(QStringLiteral("Planilha Excel (.xlsx)"));
    acExportarXlsx->setObjectName(QStringLiteral("acExportarXlsx"));
    // The formats sit in a menu on an instant-popup button, so a single click opens the list.
    auto* botaoExportar = new QToolButton(barra);
    botaoExportar->setObjectName(QStringLiteral("btnExportar"));
    botaoExportar->setText(QStringLiteral("Exportar"));
    botaoExportar->setMenu(exportar);
    botaoExportar->setPopupMode(QToolButton::InstantPopup);
    barra->addWidget(botaoExportar);
    barra->addSeparator();
    acZoomMenos = acao(QStringLiteral("−"), "acZoomMenos", QKeySequence::ZoomOut);
    acZoom100 = acao(QStringLiteral("100%"), "acZoom100");
    acZoomMais = acao(QStringLiteral("+"), "acZoomMais", QKeySequence::ZoomIn);
    barra->addSeparator();
    acPrimeira = acao(QStringLiteral("|◀"), "acPrimeira", Qt::Key_Home);
    acAnterior = acao(QStringLiteral("◀"), "acAnterior", Qt::Key_PageUp);
    lbPagina = new QLabel(barra);
    lbPagina->setObjectName(QStringLiteral("lbPagina"));
    lbPagina->setMinimumWidth(130);
    lbPagina->setAlignment(Qt::AlignCenter);
    barra->addWidget(lbPagina);
    acProxima = acao(QStringLiteral("▶"), "acProxima", Qt::Key_PageDown);
    acUltima = acao(QStringLiteral("▶|"), "acUltima", Qt::Key_End);
    barra->addSeparator();
    acFechar = acao(QStringLiteral("Fechar"), "acFechar");

    frxPreview = new TVisualizacaoPaginas(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barra);
    layout->addWidget(frxPreview, 1);

    // p is the current page and n the total. With n = 0 the label reads "Sem páginas". With p = 1
    // and n = 3, first and previous are disabled while next and last are enabled; with p = 3 and n
    // = 3 it is the other way round.
    connect(frxPreview, &TVisualizacaoPaginas::PaginaMudou, this, [this](int p, int n) {
        lbPagina->setText(n ? QStringLiteral("Página %1 de %2").arg(p).arg(n) : QStringLiteral("Sem páginas"));
        acPrimeira->setEnabled(p > 1);
        acAnterior->setEnabled(p > 1);
        acProxima->setEnabled(p < n);
        acUltima->setEnabled(p < n);
    });
    connect(acPrimeira, &QAction::triggered, frxPreview, &TVisualizacaoPaginas::Primeira);
    connect(acAnterior, &QAction::triggered, frxPreview, &TVisualizacaoPaginas::Anterior);
    connect(acProxima, &QAction::triggered, frxPreview, &TVisualizacaoPaginas::Proxima);
    connect(acUltima, &QAction::triggered, frxPreview, &TVisualizacaoPaginas::Ultima);
    // Each step multiplies or divides the zoom by 1.25, so from 100% two steps in give 1.25 and
    // then 1.5625; "100%" resets to 1.0.
    connect(acZoomMais, &QAction::triggered, this, [this] { frxPreview->DefinirZoom(frxPreview->Zoom() * 1.25); });
    connect(acZoomMenos, &QAction::triggered, this, [this] { frxPreview->DefinirZoom(frxPreview->Zoom() / 1.25); });
    connect(acZoom100, &QAction::triggered, this, [this] { frxPreview->DefinirZoom(1.0); });
    connect(acImprimir, &QAction::triggered, this, &TfrmVisualizarRelatorio::Imprimir);
    connect(acConfigurarPagina, &QAction::triggered, this, &TfrmVisualizarRelatorio::ConfigurarPagina);
    connect(acExportarPdf, &QAction::triggered, this, [this] { ExportarComo(TFormato::Pdf); });
    connect(acExportarHtml, &QAction::triggered, this, [this] { ExportarComo(TFormato::Html); });
    connect(acExportarCsv, &QAction::triggered, this, [this] { ExportarComo(TFormato::Csv); });
    connect(acExportarXlsx, &QAction::triggered, this, [this] { ExportarComo(TFormato::Xlsx); });
    connect(acFechar, &QAction::triggered, this, &QDialog::accept);

    // Renders once here, so the window already shows pages when it opens.
    Exibir();
}

TfrmVisualizarRelatorio::~TfrmVisualizarRelatorio() = default;

std::unique_ptr<TDocumentoRelatorio> TfrmVisualizarRelatorio::Gerar() const
{
    // Without a factory the document is rendered with a null source.
    return std::make_unique<TDocumentoRelatorio>(m_modelo, m_dados ? m_dados() : nullptr);
}

void TfrmVisualizarRelatorio::Exibir()
{
    // Exibir keeps the viewer's page across a new rendering. The viewer gets the new document
    // before m_documento replaces the old one, so the old document is released only after the
    // viewer has switched away from it.
    const int pagina = frxPreview->Pagina();
    auto novo = Gerar();
    frxPreview->DefinirDocumento(novo->Documento());
    m_documento = std::move(novo);
    // The page is clamped to the new page count. For example, page 5 under a layout that now gives
    // 3 pages goes to page 3. Page 1 needs no call.
    if (pagina > 1) frxPreview->IrPara(std::min(pagina, frxPreview->Paginas()));
}

void TfrmVisualizarRelatorio::Imprimir()
{
    // When the rendering produced no document there is nothing to print.
    if (!m_documento->Documento()) return;
    QPrintDialog dlg(&m_impressora, this);
    // The page range offered is the one of the document on screen.
    dlg.setMinMax(1, m_documento->Paginas());
    if (dlg.exec() != QDialog::Accepted) return;
    // The print renderer scales the pages it prints: a document of its own.
    auto doc = Gerar();
    if (doc->Documento()) TExportadorRelatorio::Imprimir(*doc->Documento(), m_impressora);
}

// Returns the template unchanged when it is not valid XML or the root has no report:page-style
// element. Otherwise the style's text becomes "custom", the named page size is dropped, and width,
// height and margins are written in points with two decimals. For example, A4 portrait gives a
// width of "595.28" and a height of "841.89".
QByteArray TfrmVisualizarRelatorio::AplicarPagina(const QByteArray& modelo, const QPageLayout& pagina)
{
    QDomDocument xml;
    if (!xml.setContent(modelo)) return modelo;
    QDomElement estilo = xml.documentElement().firstChildElement(QStringLiteral("report:page-style"));
    if (estilo.isNull()) return modelo;
    const QSizeF tam = pagina.pageSize().size(QPageSize::Point);
    while (estilo.hasChildNodes()) estilo.removeChild(estilo.firstChild());
    estilo.appendChild(xml.createTextNode(QStringLiteral("custom")));
    estilo.removeAttribute(QStringLiteral("report:page-size"));
    estilo.setAttribute(QStringLiteral("report:custom-page-width"), QString::number(tam.width(), 'f', 2));
    estilo.setAttribute(QStringLiteral("report:custom-page-height"), QString::number(tam.height(), 'f', 2));
    estilo.setAttribute(QStringLiteral("report:print-orientation"), pagina.orientation() == QPageLayout::Landscape
                                                                        ? QStringLiteral("landscape")
                                                                        : QStringLiteral("portrait"));
    const QMarginsF m = pagina.margins(QPageLayout::Point);
    estilo.setAttribute(QStringLiteral("fo:margin-left"), QStringLiteral("%1pt").arg(m.left(), 0, 'f', 2));
    estilo.setAttribute(QStringLiteral("fo:margin-right"), QStringLiteral("%1pt").arg(m.right(), 0, 'f', 2));
    estilo.setAttribute(QStringLiteral("fo:margin-top"), QStringLiteral("%1pt").arg(m.top(), 0, 'f', 2));
    estilo.setAttribute(QStringLiteral("fo:margin-bottom"), QStringLiteral("%1pt").arg(m.bottom(), 0, 'f', 2));
    return xml.toByteArray(1);
}

void TfrmVisualizarRelatorio::ConfigurarPagina()
{
    // The set-up dialog starts from the layout of the document on screen.
    if (ORODocument* d = m_documento->Documento()) m_impressora.setPageLayout(d->pageLayout());
    QPageSetupDialog dlg(&m_impressora, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The new layout is stored in m_modelo, so later prints and exports use it too.
    m_modelo = AplicarPagina(m_modelo, m_impressora.pageLayout());
    Exibir();
}

void TfrmVisualizarRelatorio::ExportarComo(TFormato formato)
{
    // Both tables are indexed by int(TFormato), so their order must follow the enum: Pdf, Html,
    // Csv, Xlsx.
    static const char* const filtros[] = {"PDF (*.pdf)", "HTML (*.html)", "CSV (*.csv)", "Planilha Excel (*.xlsx)"};
    static const char* const extensoes[] = {".pdf", ".html", ".csv", ".xlsx"};
    const int i = int(formato);
    // The suggested name is the window title with its whitespace collapsed and slashes turned into
    // dashes. For example, "Vendas  a/b" becomes "Vendas a-b.pdf".
    QString nome = windowTitle().simplified();
    nome.replace(QLatin1Char('/'), QLatin1Char('-'));
    // The file dialog's own overwrite prompt is turned off because Exportar asks before replacing,
    // so the operator is never asked twice.
    QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"), nome + QLatin1String(extensoes[i]),
                                                   QString::fromLatin1(filtros[i]), nullptr,
                                                   QFileDialog::DontConfirmOverwrite);
    if (arquivo.isEmpty()) return;
    // Adds the extension when the typed name lacks it; the check ignores case, so "x.PDF" is kept
    // as it is.
    if (!arquivo.endsWith(QLatin1String(extensoes[i]), Qt::CaseInsensitive)) arquivo += QLatin1String(extensoes[i]);
    Exportar(formato, arquivo);
}

bool TfrmVisualizarRelatorio::Exportar(TFormato formato, const QString& arquivo)
{
    // When the operator declines, the method returns false and writes nothing.
    if (QFileInfo::exists(arquivo) &&
        !Mensagens().Perguntar(QStringLiteral("Confirmação"),
                               QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(arquivo), true))
        return false;
    auto doc = Gerar();
    if (!doc->Documento()) return false;
    // The progress range runs over the pages, and the dialog appears only when the export takes
    // longer than 400 ms.
    QProgressDialog progresso(QStringLiteral("Exportando %1...").arg(QFileInfo(arquivo).fileName()),
                              QStringLiteral("Cancelar"), 0, doc->Paginas(), this);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(400);
    progresso.setValue(0);
    bool cancelado = false;
    // Called by the exporters as pages finish. It processes events so the Cancel button can be
    // pressed, and returns false to ask the exporter to stop; the second argument is ignored.
    const auto passo = [&](int feitas, int) {
        progresso.setValue(feitas);
        QApplication::processEvents();
        cancelado = progresso.wasCanceled();
        return !cancelado;
    };
    switch (formato) {
    case TFormato::Pdf:
        // The PDF exporter gets no callback, so a PDF export cannot be cancelled.
        TExportadorRelatorio::ExportarPdf(*doc->Documento(), arquivo);
        break;
    case TFormato::Html:
        TExportadorRelatorio::ExportarHtml(*doc->Documento(), arquivo, passo);
        break;
    case TFormato::Csv:
        TExportadorRelatorio::ExportarCsv(*doc->Documento(), arquivo, passo);
        break;
    case TFormato::Xlsx:
        TExportadorRelatorio::ExportarXlsx(*doc->Documento(), arquivo, passo);
        break;
    }
    // Setting the maximum closes the progress dialog. The result reports only cancellation; the
    // exporters' own outcome is not checked.
    progresso.setValue(doc->Paginas());
    return !cancelado;
}
