#pragma once
// Stored sort orders of reports: field names separated by ";" with an optional "@DESC" anywhere,
// which makes the whole index descending (not one field).
#include <QString>
#include <QStringList>

class TKSClientDataSet;

class TOrdemRelatorio {
public:
    static QString Marcador() { return QStringLiteral("@DESC"); }
    static bool Descendente(const QString& ordem) { return ordem.contains(Marcador()); }
    // The field list: marker removed, trimmed.
    static QString Campos(const QString& ordem);
    // The fields one by one, each trimmed and without the marker; empty entries dropped.
    static QStringList ListaCampos(const QString& ordem);
    // "A;B", followed by " @DESC" when descending; empty without fields.
    static QString Montar(const QStringList& campos, bool descendente);
    // Clears the dataset's index definitions and index name; for a non-empty order adds the index
    // "idxRelatorio_" + a random number from 0 to 9999 and makes it current. Returns its name
    // (empty for an empty order). EDatabaseError when the order names a missing field.
    static QString CriarIndice(TKSClientDataSet& ds, const QString& ordem);
};
