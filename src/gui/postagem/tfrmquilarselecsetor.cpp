/*
 * Fills the sector picker with each offered sector's code and name, in order, so the row returned
 * indexes that vector.
 */
#include "postagem/tfrmquilarselecsetor.h"

TfrmQuilarSelecSetor::TfrmQuilarSelecSetor(const QVector<TSetorLista>& setores, QWidget* parent)
    : TfrmQuilarLista(QStringLiteral("Setor"), {QStringLiteral("Cód."), QStringLiteral("Setor")}, parent)
{
    setObjectName(QStringLiteral("frmQuilarSelecSetor"));
    QVector<QStringList> linhas;
    for (const TSetorLista& s : setores) linhas.append({s.COD_SE, s.NOME_SE});
    DefinirLinhas(linhas);
}
