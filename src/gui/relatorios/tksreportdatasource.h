#pragma once
// KReport's data source over a client dataset: the rows in the dataset's current order (the index
// the report service applied), walked with the dataset's own cursor. A detail dataset (a nested
// table, or one linked by master fields) is presented the way KReport can print it: one row per
// detail row, carrying its master row's fields, so that a group header on a master field prints
// the master once above its detail lines. A master row without details still gives one row.
// The report variables are fields too, with the same value on every row.
//
// Kept on the widget side: linking KReport pulls in Qt Widgets and Print Support, which the core
// library never links.
#include "reports/tcomponentesrelatorio.h"

#include <KReportDataSource>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

class TKSClientDataSet;

class TKSReportDataSource : public KReportDataSource {
public:
    // The datasets must outlive the source. principal may be null (a report with no data: one row
    // of variables).
    TKSReportDataSource(TKSClientDataSet* principal, const QVector<TDataSetRelatorio>& detalhes = {},
                        const QVariantMap& variaveis = {}, const QString& nome = QStringLiteral("frxDBDataset1"));

    // What a field shows: dates as "dd/MM/yyyy", moments as "dd/MM/yyyy hh:mm", fractions in the
    // station's number format (integral values without decimals); anything else as it is.
    static QVariant Exibir(const QVariant& v);

    bool open() override;
    bool close() override;
    bool moveNext() override;
    bool movePrevious() override;
    bool moveFirst() override;
    bool moveLast() override;
    qint64 at() const override;
    qint64 recordCount() const override;
    int fieldNumber(const QString& field) const override;
    QStringList fieldNames() const override;
    QVariant value(int pos) const override;
    QVariant value(const QString& field) const override;
    QString sourceName() const override { return m_nome; }
    QStringList dataSourceNames() const override { return {m_nome}; }
    // The template's group fields: a stable sort over the dataset's order.
    void setSorting(const QList<SortedField>& sorting) override;

private:
    struct TLinha {
        int mestre;
        int detalhe; // -1: none
    };
    enum class Origem { Principal, Detalhe, Variavel };
    struct TCampo {
        QString nome;
        Origem origem;
        int indice;
    };
    QVariant Valor(const TLinha& l, int campo) const;
    void Posicionar();

    TKSClientDataSet* m_principal;
    TKSClientDataSet* m_detalhe = nullptr;
    QStringList m_ligacao; // master fields linking the detail; empty: nested
    QVariantMap m_variaveis;
    QString m_nome;
    QVector<TCampo> m_campos;
    QVector<TLinha> m_linhas;
    QList<SortedField> m_ordem;
    int m_pos = 0;
};
