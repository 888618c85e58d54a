#pragma once
// Check-list box filled from a query: one checkable item per row, "code - description".
#include "sql/icomconexao.h"

#include <QListWidget>
#include <QStringList>

class TKSCheckList : public QListWidget, public IComConexao {
    Q_OBJECT
public:
    explicit TKSCheckList(QWidget* parent = nullptr);

    TConexao* SqlConnection() const { return m_conexao; }
    // A connection fills the list when Ativar is on and empties it when off; none does nothing.
    void SetSqlConnection(TConexao* c);
    void SetConexao(TConexao* c) override { SetSqlConnection(c); }

    QString CampoCodigo, CampoDescricao;
    QStringList Sql() const { return m_sql; }
    void SetSql(const QStringList& linhas) { m_sql = linhas; }
    bool Ativar() const { return m_ativar; }
    void SetAtivar(bool a);
    int WidthCampoDescricao = 0; // width of the description column, in pixels

    // Codes of the checked items, in list order.
    QStringList Marcados() const;

private:
    void Atualizar();

    TConexao* m_conexao = nullptr;
    QStringList m_sql;
    bool m_ativar = false;
};
