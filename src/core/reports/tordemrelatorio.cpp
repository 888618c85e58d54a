/*
 * Converts between an order string (fields joined by ';', with Marcador() appended when
 * descending) and a field list, and turns an order into a single named index on a dataset.
 */
#include "reports/tordemrelatorio.h"

#include "sql/tksclientdataset.h"

#include <QRandomGenerator>

QString TOrdemRelatorio::Campos(const QString& ordem)
{
    return QString(ordem).remove(Marcador()).trimmed();
}

QStringList TOrdemRelatorio::ListaCampos(const QString& ordem)
{
    QStringList r;
    // The marker is stripped from each piece and blank pieces are dropped, so "NOME;;DATA" gives
    // NOME and DATA.
    for (const QString& c : ordem.split(QLatin1Char(';'))) {
        const QString campo = QString(c).remove(Marcador()).trimmed();
        if (!campo.isEmpty()) r.append(campo);
    }
    return r;
}

QString TOrdemRelatorio::Montar(const QStringList& campos, bool descendente)
{
    if (campos.isEmpty()) return {};
    QString r = campos.join(QLatin1Char(';'));
    if (descendente) r += QLatin1Char(' ') + Marcador();
    return r;
}

QString TOrdemRelatorio::CriarIndice(TKSClientDataSet& ds, const QString& ordem)
{
    // Any earlier definition and active index are cleared even for an empty order, which leaves
    // the dataset with no named index.
    ds.ClearIndexDefs();
    ds.SetIndexName({});
    if (ordem.isEmpty()) return {};
    // A fresh name per run; the definitions were just cleared, so it cannot collide.
    const QString nome = QStringLiteral("idxRelatorio_") + QString::number(QRandomGenerator::global()->bounded(10000));
    ds.AddIndexDef({nome, Campos(ordem), Descendente(ordem)});
    ds.SetIndexName(nome);
    return nome;
}
