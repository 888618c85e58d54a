/*
 * Renders a KReport template on a data source into pages. The constructor parses the XML, finds
 * the report:content element, builds a pre-renderer with the data source and generates the
 * document. Any failure leaves the document null, so Paginas returns 0. Gerar and Dados build the
 * template and the data source from a report service.
 */
#include "relatorios/tdocumentorelatorio.h"

#include "relatorios/tksreportdatasource.h"
#include "reports/tdmfastreport.h"

#include <KReportPreRenderer>
#include <KReportRenderObjects>
#include <QDomDocument>

TDocumentoRelatorio::TDocumentoRelatorio(const QByteArray& modelo, KReportDataSource* dados)
{
    // The data source is owned from the start, so every early return deletes it.
    std::unique_ptr<KReportDataSource> fonte(dados);
    if (modelo.trimmed().isEmpty()) return;
    QDomDocument xml;
    if (!xml.setContent(modelo)) return;
    QDomElement raiz = xml.documentElement();
    // Files saved by other KReport tools wrap the content in one more element.
    if (raiz.tagName() != QLatin1String("report:content")) raiz = raiz.firstChildElement(QStringLiteral("report:content"));
    if (raiz.isNull()) return;
    m_preRenderer = std::make_unique<KReportPreRenderer>(raiz);
    if (!m_preRenderer->isValid()) return;
    m_preRenderer->setName(QStringLiteral("relatorio"));
    // The source is released here and handed to the pre-renderer, so the unique_ptr no longer
    // deletes it.
    m_preRenderer->setDataSource(fonte.release());
    if (m_preRenderer->generateDocument()) m_documento = m_preRenderer->document();
    // A document with zero pages is treated the same as no document.
    if (m_documento && m_documento->pageCount() == 0) m_documento = nullptr;
}

TDocumentoRelatorio::~TDocumentoRelatorio() = default;

int TDocumentoRelatorio::Paginas() const
{
    return m_documento ? m_documento->pageCount() : 0;
}

KReportDataSource* TDocumentoRelatorio::Dados(TdmFastReport& s)
{
    // The main dataset is passed together with its own detail datasets, the variables and the main
    // dataset's name.
    return new TKSReportDataSource(s.DataSetPrincipal(), s.DetalhesDe(s.DataSetPrincipal()), s.Variaveis(),
                                   TdmFastReport::NomePrincipal());
}

std::unique_ptr<TDocumentoRelatorio> TDocumentoRelatorio::Gerar(TdmFastReport& s)
{
    return std::make_unique<TDocumentoRelatorio>(s.Modelo(), Dados(s));
}
