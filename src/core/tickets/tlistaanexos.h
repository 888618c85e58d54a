#pragma once
// The files to attach to a new ticket: local path, the name it is uploaded under and, once
// uploaded, its token. A failed creation keeps the tokens, so a second send uploads only the rest.
#include "tickets/tclienteredmine.h"

#include <QString>
#include <QVector>

struct TAnexoLocal {
    QString CAMINHO_ARQUIVO;
    QString NOME_ARQ;
    QString TOKEN;
};

class TListaAnexos {
public:
    const QVector<TAnexoLocal>& Itens() const { return m_itens; }
    int Quantidade() const { return m_itens.size(); }
    bool Contem(const QString& caminho) const;
    // Appends the file unless its path is already listed; returns whether it was appended.
    bool Adicionar(const QString& caminho);
    void Remover(int indice);
    void Limpar() { m_itens.clear(); }
    // Uploads, from the first row on, every file that has no token yet and keeps its token.
    void EnviarPendentes(TClienteRedmine& cliente);
    // One entry per file, in list order, named by its full local path.
    QVector<TUploadRedmine> Uploads() const;

private:
    QVector<TAnexoLocal> m_itens;
};
