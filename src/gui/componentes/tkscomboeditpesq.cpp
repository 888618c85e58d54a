/*
 * Loads a look-up combo from its query. Each item shows the code and description and carries the
 * code as its data.
 */
#include "componentes/tkscomboeditpesq.h"

#include "sql/tsqlquery.h"

TKSComboEditPesq::TKSComboEditPesq(QWidget* parent) : QComboBox(parent) {}

void TKSComboEditPesq::SetSqlConnection(TConexao* c)
{
    m_conexao = c;
    if (c) Carregar();
}

void TKSComboEditPesq::SetSql(const QStringList& linhas) { m_sql = linhas; }

void TKSComboEditPesq::SetAtivar(bool a)
{
    m_ativar = a;
    if (m_conexao) Carregar();
}

QString TKSComboEditPesq::Codigo() const { return currentData().toString(); }

void TKSComboEditPesq::Carregar()
{
    clear();
    // Without a connection, activation or SQL, the combo is left empty.
    if (!m_ativar || !m_conexao || m_sql.isEmpty()) return;
    TSQLQuery q(m_conexao);
    q.SetSQL(m_sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString codigo = q.AsString(CampoCodigo);
        const QString descricao = CampoDescricao.isEmpty() ? QString() : q.AsString(CampoDescricao);
        addItem(descricao.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + descricao, codigo);
    }
    // No row is preselected, so Codigo returns empty until the user makes a choice.
    setCurrentIndex(-1);
}
