#pragma once
// TKSClientDataSet's rows, change log and write-back caches, shared by its source files only.
#include "sql/tksclientdataset.h"

#include "sql/tsqlquery.h"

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

// An INSERT ... RETURNING; it yields exactly one row.
struct TKSClientDataSet::TComandoRetorno {
    std::unique_ptr<TSQLQuery> q;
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
