#pragma once
// What the report service needs to know of a KReport template (the XML KReport saves).
//
// Sort support is declared inside the template by named items, since KReport has no dialog pages:
// an item named "dpOrdenacao" (an empty label is the usual choice) says the report offers the sort
// dialog; a second item named "cbListaDB" says every dataset keeps an order of its own. Item names
// are plain report:name attributes, which KReport keeps on load and save, and the designer shows
// and edits them like any other property.
#include <QByteArray>
#include <QString>

class TModeloRelatorio {
public:
    // "SO" (no sort support), "TD" (orders per dataset) or "OP" (order of the main dataset).
    static QString TipoOrdenacao(const QByteArray& modelo);
    // True when some item of the template carries that name.
    static bool TemItem(const QByteArray& modelo, const QString& nome);
};
