#pragma once
#include "system/imensagens.h"

#include <QList>

// Records every box; answers with a queued list of replies (Yes when the queue is empty).
class TMensagensGravadas : public IMensagens {
public:
    struct Item { QString titulo, texto; TIconeMensagem icone; };
    QList<Item> itens;
    QList<bool> respostas;
    void Mostrar(const QString& titulo, const QString& texto, TIconeMensagem icone) override
    { itens.append({titulo, texto, icone}); }
    bool Perguntar(const QString& titulo, const QString& texto, bool) override
    {
        itens.append({titulo, texto, TIconeMensagem::Pergunta});
        return respostas.isEmpty() ? true : respostas.takeFirst();
    }
    QString ultimo() const { return itens.isEmpty() ? QString() : itens.last().texto; }
};
