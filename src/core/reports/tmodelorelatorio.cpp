/*
 * Scans a KReport template's XML for an element carrying a given report:name, and from the
 * presence of two such names derives the template's sort type.
 */
#include "reports/tmodelorelatorio.h"

#include <QXmlStreamReader>

bool TModeloRelatorio::TemItem(const QByteArray& modelo, const QString& nome)
{
    QXmlStreamReader xml(modelo);
    // KReport writes "style:" attributes without declaring that prefix.
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        // A malformed document ends the loop at the parse error, so the answer is false.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.qualifiedName() == QLatin1String("report:name") && a.value() == nome) return true;
    }
    return false;
}

QString TModeloRelatorio::TipoOrdenacao(const QByteArray& modelo)
{
    // Without dpOrdenacao the type is "SO", whether or not cbListaDB is present; with both items
    // it is "TD".
    if (!TemItem(modelo, QStringLiteral("dpOrdenacao"))) return QStringLiteral("SO");
    return TemItem(modelo, QStringLiteral("cbListaDB")) ? QStringLiteral("TD") : QStringLiteral("OP");
}
