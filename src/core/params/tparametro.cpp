#include "params/tparametro.h"

#include "routines/tdmlog.h"
#include "system/tsistema.h"

TParametro::TParametro(const QString& grupo, const QString& parametro, const QString& formularios,
                       const QString& descricao)
    : Grupo(grupo), Parametro(parametro), Formularios(formularios), Descricao(descricao)
{
}

QString TParametro::Ler()
{
    Valor = Sistema().GetParametro(Grupo, Parametro);
    return Valor;
}

void TParametro::Gravar()
{
    TSistema& s = Sistema();
    if (Valor != ValorAnterior) {
        TdmLog log(s.Usuario, s.Conexao.get());
        log.GravarLog(Grupo, QStringLiteral("PARAM"), Valor, ValorAnterior, Parametro);
    }
    // A missing row read as null; it is stored as the empty text, not as null.
    s.SetParametro(Grupo, Parametro, Valor.isNull() ? QStringLiteral("") : Valor);
}
