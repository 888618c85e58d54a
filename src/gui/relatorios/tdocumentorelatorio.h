#pragma once
// A KReport template rendered on data: the pages as KReport's pre-renderer lays them out. The
// pre-renderer owns the pages, so it lives as long as the document.
#include <QByteArray>
#include <memory>

class KReportDataSource;
class KReportPreRenderer;
class ORODocument;
class TdmFastReport;

class TDocumentoRelatorio {
public:
    // Renders the template on the data (the source is taken). An empty or unreadable template
    // gives a document without pages.
    TDocumentoRelatorio(const QByteArray& modelo, KReportDataSource* dados);
    ~TDocumentoRelatorio();
    TDocumentoRelatorio(const TDocumentoRelatorio&) = delete;
    TDocumentoRelatorio& operator=(const TDocumentoRelatorio&) = delete;

    // The prepared run of the report service: its template, main dataset with its detail, variables.
    static std::unique_ptr<TDocumentoRelatorio> Gerar(TdmFastReport& servico);
    // The data source of the service's run (the caller owns it).
    static KReportDataSource* Dados(TdmFastReport& servico);

    // Null when there are no pages.
    ORODocument* Documento() const { return m_documento; }
    int Paginas() const;

private:
    std::unique_ptr<KReportPreRenderer> m_preRenderer;
    ORODocument* m_documento = nullptr;
};
