#pragma once
// The report preview: the pages at a zoom with page navigation, printing through the printer
// dialog, page set-up, and exports to PDF, HTML, CSV and .xlsx (with progress, and never over an
// existing file without asking).
#include <QByteArray>
#include <QDialog>
#include <QPageLayout>
#include <QPrinter>
#include <functional>
#include <memory>

class KReportDataSource;
class QAction;
class QLabel;
class TDocumentoRelatorio;
class TVisualizacaoPaginas;

class TfrmVisualizarRelatorio : public QDialog {
    Q_OBJECT
public:
    // dados gives a fresh source for every rendering (the screen, each print and export).
    TfrmVisualizarRelatorio(const QByteArray& modelo, std::function<KReportDataSource*()> dados,
                            const QString& titulo, QWidget* parent = nullptr);
    ~TfrmVisualizarRelatorio() override;

    enum class TFormato { Pdf, Html, Csv, Xlsx };
    // Writes the export to the file; an existing file is replaced only when the operator agrees.
    // True when written.
    bool Exportar(TFormato formato, const QString& arquivo);
    // Asks for the file, then Exportar.
    void ExportarComo(TFormato formato);
    // Through the printer dialog.
    void Imprimir();
    void ConfigurarPagina();
    // The template with this page size, orientation and margins.
    static QByteArray AplicarPagina(const QByteArray& modelo, const QPageLayout& pagina);

    TVisualizacaoPaginas* frxPreview;
    QLabel* lbPagina;
    QAction *acImprimir, *acConfigurarPagina, *acExportarPdf, *acExportarHtml, *acExportarCsv, *acExportarXlsx;
    QAction *acPrimeira, *acAnterior, *acProxima, *acUltima, *acZoomMenos, *acZoomMais, *acZoom100, *acFechar;

private:
    std::unique_ptr<TDocumentoRelatorio> Gerar() const;
    void Exibir();

    QByteArray m_modelo;
    std::function<KReportDataSource*()> m_dados;
    std::unique_ptr<TDocumentoRelatorio> m_documento;
    QPrinter m_impressora;
};
