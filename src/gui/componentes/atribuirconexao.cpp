/*
 * Gives every connection-taking component of a window a connection; the one-argument overload uses
 * the system's main connection.
 */
#include "componentes/atribuirconexao.h"

#include "componentes/componentes.h"
#include "sql/icomconexao.h"
#include "system/tsistema.h"

void AtribuirConexao(QObject* form) { AtribuirConexao(form, Sistema().Conexao.get()); }

void AtribuirConexao(QObject* form, TConexao* conexao)
{
    for (QObject* o : ComponentesDoFormulario(form))
        if (auto* c = dynamic_cast<IComConexao*>(o)) c->SetConexao(conexao);
}
