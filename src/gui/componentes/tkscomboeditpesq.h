#pragma once
// Look-up combo: lists code and description of the rows its query returns once it has a
// connection and is active.
#include "sql/icomconexao.h"

#include <QComboBox>
#include <QStringList>

class TKSComboEditPesq : public QComboBox, public IComConexao {
    Q_OBJECT
public:
    explicit TKSComboEditPesq(QWidget* parent = nullptr);

    TConexao* SqlConnection() const { return m_conexao; }
    void SetSqlConnection(TConexao* c);
    void SetConexao(TConexao* c) override { SetSqlConnection(c); }

    QStringList Sql() const { return m_sql; }
    void SetSql(const QStringList& linhas);
    QString CampoCodigo, CampoDescricao;
    bool Ativar() const { return m_ativar; }
    void SetAtivar(bool a);

    // The code of the chosen row (the item's data), empty when none.
    QString Codigo() const;

private:
    void Carregar();

    TConexao* m_conexao = nullptr;
    QStringList m_sql;
    bool m_ativar = false;
};
