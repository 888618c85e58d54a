#pragma once
// TKSClientDataSet's rows, change log and write-back caches, shared by its source files only.
#include "sql/tksclientdataset.h"

#include <QSqlQuery>

struct TKSClientDataSet::TLinha {
    enum Estado : quint8 { Inalterada, Modificada, Inserida };
    QVector<QVariant> v;
    QVector<QVariant> orig; // values as last loaded or applied; filled on the first change
    Estado estado = Inalterada;
    quint64 seq = 0;        // order of the first logged change
    qint64 ordem = 0;       // place in load/insertion order (increasing along m_linhas)
    int vis = -1;           // place in the view; -1 while filtered out
};

struct TKSClientDataSet::TIndiceLocate {
    QString assinatura;
    QVector<int> campos;
    bool semCaixa = false;
    QHash<QString, QVector<TLinha*>> mapa;
};

struct TKSClientDataSet::TExcluida {
    QVector<QVariant> orig;
    quint64 seq = 0;
};

// An INSERT ... RETURNING, prepared once. It yields exactly one row, read once: looping over its
// result would never end (the driver repeats the row for a forward-only statement of this kind).
struct TKSClientDataSet::TComandoRetorno {
    std::unique_ptr<QSqlQuery> q;
    quint64 geracao = 0;
    quint64 epoca = 0; // the driver ties the handle to the transaction it was prepared in
};

struct TKSClientDataSet::TMetadados {
    QString tabela;
    QStringList colunas;    // stored columns (computed ones left out)
    QStringList chavePrimaria;
};

namespace clientdataset {

inline const QString kSemConexao =
    QStringLiteral("É necessário preencher a propriedade SQLConnection para utilizar o provider interno.");

} // namespace clientdataset
