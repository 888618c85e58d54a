/*
 * Chooses between a replaceable source of the branch list and the system's database read.
 */
#include "componentes/filiaisusuario.h"

#include "system/tsistema.h"

static std::function<QStringList()>& Fonte()
{
    static std::function<QStringList()> fonte;
    return fonte;
}

void DefinirFonteFiliais(std::function<QStringList()> fonte) { Fonte() = std::move(fonte); }

QStringList FiliaisUsuario()
{
    // An empty std::function tests false, so clearing the source falls back to the database read.
    if (Fonte()) return Fonte()();
    return LerFiliaisUsuarioBanco();
}

QStringList LerFiliaisUsuarioBanco()
{
    if (!TSistema::Existe()) return {};
    return Sistema().FiliaisUsuario();
}
