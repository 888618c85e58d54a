/*
 * Helpers that count, empty and fill client datasets. CopiarRegistros runs CopiarCampos record by
 * record through one template, so a dataset source and a query source share the same loop.
 */
#include "routines/rotinasdataset.h"

#include "sql/tksclientdataset.h"
#include "sql/tsqlquery.h"

int QuantidadeRegistros(const TKSClientDataSet& ds) { return ds.Active() ? ds.RecordCount() : 0; }

int QuantidadeRegistros(const TSQLQuery& ds) { return ds.Active() ? ds.RecordCount() : 0; }

void ZerarDataSet(TKSClientDataSet& cds, const QString& indexFieldNames, bool logChanges)
{
    const bool filtrado = cds.Filtered();
    // The filter is lifted during the delete loop so that records it hides are removed too, and it
    // is restored at the end.
    if (filtrado) cds.SetFiltered(false);
    if (cds.Active()) {
        // The current record is deleted repeatedly until IsEmpty reports that no record is left.
        cds.First();
        while (!cds.IsEmpty()) cds.Delete();
    } else {
        QVector<TFieldDef> campos;
        for (const QString& nome : cds.FieldNames()) campos.append(TFieldDef{nome});
        cds.CreateDataSet(campos);
    }
    if (!indexFieldNames.isEmpty()) cds.SetIndexFieldNames(indexFieldNames);
    cds.SetLogChanges(logChanges);
    if (filtrado) cds.SetFiltered(true);
}

void CopiarCampos(const TKSClientDataSet& origem, TKSClientDataSet& destino)
{
    for (const QString& nome : destino.FieldNames()) {
        if (!origem.TemCampo(nome)) continue;
        const QVariant v = origem.Valor(nome);
        // A null source value leaves the target field as it was.
        if (!v.isNull()) destino.SetFieldValue(nome, v);
    }
}

void CopiarCampos(const TSQLQuery& origem, TKSClientDataSet& destino)
{
    for (const QString& nome : destino.FieldNames()) {
        if (!origem.TemCampo(nome)) continue;
        const QVariant v = origem.Campo(nome);
        if (!v.isNull()) destino.SetFieldValue(nome, v);
    }
}

namespace {
template <class Origem>
void Copiar(Origem& origem, TKSClientDataSet& destino)
{
    // Each target record is posted before the source moves on; at the end the source is left at
    // Eof and the target on its first record.
    origem.First();
    while (!origem.Eof()) {
        destino.Append();
        CopiarCampos(origem, destino);
        destino.Post();
        origem.Next();
    }
    destino.First();
}
} // namespace

void CopiarRegistros(TKSClientDataSet& origem, TKSClientDataSet& destino) { Copiar(origem, destino); }

void CopiarRegistros(TSQLQuery& origem, TKSClientDataSet& destino) { Copiar(origem, destino); }
