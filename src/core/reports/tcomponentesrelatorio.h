#pragma once
// The window that owns a report service, as the service sees it: the datasets it offers to
// reports, its data sources, which datasets each of its owners (the window itself, its data
// modules) holds, and the lock on its drawing. The window fills it; nothing registered here is
// owned, and everything must outlive the service's runs.
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

class TKSClientDataSet;
class TKSDataSource;

// A dataset offered to reports under an engine user name (the name templates and stored orders use).
struct TDataSetRelatorio {
    QString UserName;
    TKSClientDataSet* DataSet = nullptr;
    // Detail of another dataset. With CamposMestre ("A;B") the detail rows of a master row are
    // those with the same values in the same-named fields; without, it is a nested table whose rows
    // all belong to the master's current row.
    TKSClientDataSet* Mestre = nullptr;
    QString CamposMestre;
    bool TemCamposMestre() const { return Mestre && !CamposMestre.isEmpty(); }
};

class TComponentesRelatorio {
public:
    explicit TComponentesRelatorio(const QString& nome = {}) : Nome(nome) {}

    // Component name of the window.
    QString Nome;

    void AdicionarDataSetRelatorio(const TDataSetRelatorio& d) { m_dataSets.append(d); }
    void AdicionarDataSource(TKSDataSource* ds) { m_dataSources.append(ds); }
    // The dataset can be found again under this owner name and its own Name.
    void RegistrarDono(const QString& dono, TKSClientDataSet* ds) { m_donos.append({dono, ds}); }

    const QVector<TDataSetRelatorio>& DataSetsRelatorio() const { return m_dataSets; }
    const QVector<TKSDataSource*>& DataSources() const { return m_dataSources; }
    // The name of the owner holding the dataset; empty when none is known.
    QString DonoDataSet(const TKSClientDataSet* ds) const;
    // A dataset found again through its owner's name and its own name, or null.
    TKSClientDataSet* LocalizarDataSet(const QString& dono, const QString& nome) const;
    TKSDataSource* LocalizarDataSource(const QString& nome) const;

    // Stops (true) and resumes (false) the window's drawing while a report runs.
    std::function<void(bool)> OnTravarDesenho;
    void TravarDesenho(bool travar) const
    {
        if (OnTravarDesenho) OnTravarDesenho(travar);
    }

private:
    QVector<TDataSetRelatorio> m_dataSets;
    QVector<TKSDataSource*> m_dataSources;
    QList<QPair<QString, TKSClientDataSet*>> m_donos;
};
