#include "componentes/filiaisusuario.h"

#include "sql/tsqlquery.h"
#include "system/tsistema.h"

static std::function<QStringList()>& Fonte()
{
    static std::function<QStringList()> fonte;
    return fonte;
}

void DefinirFonteFiliais(std::function<QStringList()> fonte) { Fonte() = std::move(fonte); }

QStringList FiliaisUsuario()
{
    if (Fonte()) return Fonte()();
    return LerFiliaisUsuarioBanco();
}

QStringList LerFiliaisUsuarioBanco()
{
    QStringList lista;
    if (!TSistema::Existe() || !Sistema().Conexao) return lista;
    TSistema& s = Sistema();
    TSQLQuery existe(s.Conexao.get());
    existe.SetSQL(QStringLiteral(
        R"(select 1 from rdb$relations where rdb$relation_name = 'FILIAL_USUARIOS')"));
    existe.Open();
    if (existe.IsEmpty()) return lista;

    TSQLQuery q(s.Conexao.get());
    q.SetSQL(QStringList{QStringLiteral("Select * from filial_usuarios"), QStringLiteral("order by usuario_fu")});
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        if (q.AsString(QStringLiteral("usuario_fu")) == s.Usuario) lista.append(q.AsString(QStringLiteral("filial_fu")));
    return lista;
}
