/*
 * Builds the base access module: every data set and query is bound to the one access connection,
 * connLogin, and given its default SQL. cdsUsu starts with a NOME parameter, and LocalizarUsuario
 * later swaps in its own text with the same filter. The menu-rights and login operations stay
 * empty here, so a TdmAcesso on its own reports no menu tables, no options and no main-database
 * password.
 */
#include "system/tdmacesso.h"

TdmAcesso::TdmAcesso()
    : connLogin(std::make_unique<TConexao>(QStringLiteral("connLogin"))),
      cdsUsu(QStringLiteral("cdsUsu")),
      cdsGrupos(QStringLiteral("cdsGrupos")),
      cdsOpcoes(QStringLiteral("cdsOpcoes")),
      cdsTotUsu(QStringLiteral("cdsTotUsu")),
      cdsFilialUsu(QStringLiteral("cdsFilialUsu")),
      sqlCodGrupoUsuario(nullptr, QStringLiteral("sqlCodGrupoUsuario")),
      sqlUsuarioPorGrupo(nullptr, QStringLiteral("sqlUsuarioPorGrupo")),
      sqlAux(nullptr, QStringLiteral("sqlAux"))
{
    TConexao* c = connLogin.get();
    cdsUsu.SetConexao(c);
    cdsUsu.SetSQL(QStringLiteral("Select * from Usuarios\nwhere NOME_US =:NOME\norder by nome_us"));
    cdsGrupos.SetConexao(c);
    cdsGrupos.SetSQL(QStringLiteral("Select * from Grupos\norder by CODIGO_GR"));
    cdsOpcoes.SetConexao(c);
    cdsOpcoes.SetSQL(QStringLiteral("Select * from Opcoes\norder by GRUPO_OP, OPCAO_OP"));
    cdsTotUsu.SetConexao(c);
    cdsTotUsu.SetSQL(QStringLiteral("Select * from Usuarios\nORDER BY nome_us"));
    cdsFilialUsu.SetConexao(c);
    cdsFilialUsu.SetSQL(QStringLiteral("Select * from filial_usuarios\norder by usuario_fu"));
    // sqlCodGrupoUsuario and sqlUsuarioPorGrupo both get this one group-code lookup by
    // description, bound through :DESC_GRUPO.
    const QString codGrupo = QStringLiteral("Select CODIGO_GR \nfrom Grupos\nwhere DESC_GR = :DESC_GRUPO");
    sqlCodGrupoUsuario.SetConexao(c);
    sqlCodGrupoUsuario.SetSQL(codGrupo);
    sqlUsuarioPorGrupo.SetConexao(c);
    sqlUsuarioPorGrupo.SetSQL(codGrupo);
    // sqlAux gets only its connection, with no SQL; the TdmIbAcesso methods that use it set their
    // own text before every run.
    sqlAux.SetConexao(c);
}

TdmAcesso::~TdmAcesso() = default;

void TdmAcesso::LocalizarUsuario(const QString& nome)
{
    // Closed first so the data set reopens with the replaced text and the new NOME value rather
    // than keeping the old result.
    cdsUsu.Close();
    cdsUsu.SetSQL(QStringLiteral("SELECT * FROM USUARIOS WHERE NOME_US = :NOME"));
    cdsUsu.SetParam(QStringLiteral("NOME"), nome);
    cdsUsu.Open();
}
