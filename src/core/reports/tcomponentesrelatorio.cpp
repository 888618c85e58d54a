/*
 * Answers lookups by linear search over what the window registered, in registration order, so the
 * first match wins.
 */
#include "reports/tcomponentesrelatorio.h"

#include "sql/tksclientdataset.h"
#include "sql/tksdatasource.h"

QString TComponentesRelatorio::DonoDataSet(const TKSClientDataSet* ds) const
{
    for (const auto& d : m_donos)
        if (d.second == ds) return d.first;
    return {};
}

TKSClientDataSet* TComponentesRelatorio::LocalizarDataSet(const QString& dono, const QString& nome) const
{
    for (const auto& d : m_donos)
        if (d.first.compare(dono, Qt::CaseInsensitive) == 0 && d.second->Name.compare(nome, Qt::CaseInsensitive) == 0)
            return d.second;
    return nullptr;
}

TKSDataSource* TComponentesRelatorio::LocalizarDataSource(const QString& nome) const
{
    for (TKSDataSource* d : m_dataSources)
        if (d->Name.compare(nome, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}
