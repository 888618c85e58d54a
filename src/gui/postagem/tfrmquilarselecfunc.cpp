/*
 * Fills the employee picker from the caller's list, held by reference, and on F2 swaps in every
 * employee from the parent search and redraws.
 */
#include "postagem/tfrmquilarselecfunc.h"

TfrmQuilarSelecFunc::TfrmQuilarSelecFunc(QVector<TFuncionarioLista>& lista, IPesquisaFuncionarioParent& pai,
                                         QWidget* parent)
    : TfrmQuilarLista(QStringLiteral("Funcionário"), {QStringLiteral("Cód."), QStringLiteral("Funcionário")}, parent),
      m_lista(lista), m_pai(pai)
{
    setObjectName(QStringLiteral("frmQuilarSelecFunc"));
    Mostrar();
}

void TfrmQuilarSelecFunc::Mostrar()
{
    QVector<QStringList> linhas;
    for (const TFuncionarioLista& f : std::as_const(m_lista)) linhas.append({f.COD_TA, f.DESC_TA});
    DefinirLinhas(linhas);
}

bool TfrmQuilarSelecFunc::TeclaPrevia(int key)
{
    if (key != Qt::Key_F2) return false;
    // The assignment writes into the caller's vector, so the row returned indexes the widened
    // list.
    m_lista = m_pai.ListarTodosFuncionarios();
    Mostrar();
    return true;
}
