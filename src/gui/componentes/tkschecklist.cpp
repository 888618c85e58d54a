/*
 * Fills a checkable list from its query each time the connection or Ativar changes, and reports
 * the codes the user checked.
 */
#include "componentes/tkschecklist.h"

#include "sql/tsqlquery.h"

TKSCheckList::TKSCheckList(QWidget* parent) : QListWidget(parent) {}

void TKSCheckList::SetSqlConnection(TConexao* c)
{
    m_conexao = c;
    if (c) Atualizar();
}

void TKSCheckList::SetAtivar(bool a)
{
    m_ativar = a;
    if (m_conexao) Atualizar();
}

void TKSCheckList::Atualizar()
{
    // Clearing first leaves the list empty when it is inactive or has no SQL.
    clear();
    if (!m_ativar || m_sql.isEmpty()) return;
    TSQLQuery q(m_conexao);
    q.SetSQL(m_sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString codigo = q.AsString(CampoCodigo);
        const QString descricao = CampoDescricao.isEmpty() ? QString() : q.AsString(CampoDescricao);
        auto* item = new QListWidgetItem(descricao.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + descricao, this);
        // The code is kept apart from the shown text, so Marcados returns bare codes even when a
        // description is appended.
        item->setData(Qt::UserRole, codigo);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList TKSCheckList::Marcados() const
{
    QStringList r;
    for (int i = 0; i < count(); ++i)
        if (item(i)->checkState() == Qt::Checked) r.append(item(i)->data(Qt::UserRole).toString());
    return r;
}
