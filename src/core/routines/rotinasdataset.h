#pragma once
// Small helpers over the in-memory client dataset and the fetched query.
#include <QString>

class TKSClientDataSet;
class TSQLQuery;

// Record count when open, otherwise 0.
int QuantidadeRegistros(const TKSClientDataSet& ds);
int QuantidadeRegistros(const TSQLQuery& ds);

// Empties the dataset: deletes every record when open (logged as the dataset's change logging
// says at that moment), otherwise creates it empty with its known fields. Then sets the ordering
// (when given) and change logging. A filter that was on is off meanwhile and on again afterwards.
void ZerarDataSet(TKSClientDataSet& cds, const QString& indexFieldNames, bool logChanges);

// Copies into the target's record being edited or inserted every field of the target whose name
// exists in the source's current record with a non-null value.
void CopiarCampos(const TKSClientDataSet& origem, TKSClientDataSet& destino);
void CopiarCampos(const TSQLQuery& origem, TKSClientDataSet& destino);

// Appends one target record per source record (first to last), copying fields as CopiarCampos;
// the target ends on its first record.
void CopiarRegistros(TKSClientDataSet& origem, TKSClientDataSet& destino);
void CopiarRegistros(TSQLQuery& origem, TKSClientDataSet& destino);
