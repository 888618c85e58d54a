/*
 * Keeps a new ticket's attachment files in the order they were added, refusing empty and repeated
 * paths. EnviarPendentes fills in upload tokens, and Uploads then pairs each token with its path
 * for the ticket body.
 */
#include "tickets/tlistaanexos.h"

#include "sql/equilarerror.h"
#include "tickets/rotinasticket.h"

#include <QFile>

bool TListaAnexos::Contem(const QString& caminho) const
{
    for (const TAnexoLocal& a : m_itens)
        if (a.CAMINHO_ARQUIVO == caminho) return true;
    return false;
}

bool TListaAnexos::Adicionar(const QString& caminho)
{
    if (caminho.isEmpty() || Contem(caminho)) return false;
    m_itens.append({caminho, NomeArquivoAnexo(caminho), QString()});
    return true;
}

void TListaAnexos::Remover(int indice)
{
    // An index out of range is ignored without error.
    if (indice >= 0 && indice < m_itens.size()) m_itens.remove(indice);
}

void TListaAnexos::EnviarPendentes(TClienteRedmine& cliente)
{
    for (TAnexoLocal& a : m_itens) {
        if (!a.TOKEN.isEmpty()) continue;
        QFile f(a.CAMINHO_ARQUIVO);
        // A read error throws before this row is uploaded, so this row and later ones keep no
        // token; earlier rows keep theirs.
        if (!f.open(QIODevice::ReadOnly))
            throw EQuilarError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(a.CAMINHO_ARQUIVO, f.errorString()));
        a.TOKEN = cliente.EnviarArquivo(f.readAll(), a.NOME_ARQ);
    }
}

QVector<TUploadRedmine> TListaAnexos::Uploads() const
{
    QVector<TUploadRedmine> u;
    for (const TAnexoLocal& a : m_itens) u.append({a.TOKEN, a.CAMINHO_ARQUIVO});
    return u;
}
