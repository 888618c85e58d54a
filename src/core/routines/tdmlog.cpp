/*
 * Both statements are prepared once, in the constructor. Each GravarLog fills the procedure's
 * parameters, reads the server time and runs GRAVALOG on the given connection.
 */
#include "routines/tdmlog.h"

#include "routines/rotinas.h"
#include "sql/valorcampo.h"

QString SqlGravaLog()
{
    return QStringLiteral(R"(execute procedure GRAVALOG(:CHAVE, :ARQ, :CAMPO, :USUARIO, :DATA, :VRANT, :VRATU))");
}

TdmLog::TdmLog(const QString& usuario, TConexao* conexao)
    : sqlDataServidor(conexao, QStringLiteral("sqlDataServidor")),
      stpGravarLog(conexao, QStringLiteral("stpGravarLog")),
      m_usuario(usuario),
      m_conexao(conexao)
{
    // RDB$DATABASE has a single row, so this returns exactly one server timestamp.
    sqlDataServidor.SetSQL(QStringLiteral(R"(select CURRENT_TIMESTAMP from RDB$DATABASE)"));
    stpGravarLog.SetSQL(SqlGravaLog());
}

void TdmLog::GravarLog(const QString& chave, const QString& tabela, const QString& novo, const QString& antigo,
                       const QString& campo)
{
    stpGravarLog.SetParam(QStringLiteral("CHAVE"), valorcampo::TextoGravado(Truncar(chave, 30)));
    stpGravarLog.SetParam(QStringLiteral("ARQ"), valorcampo::TextoGravado(tabela));
    stpGravarLog.SetParam(QStringLiteral("CAMPO"), valorcampo::TextoGravado(campo));
    stpGravarLog.SetParam(QStringLiteral("USUARIO"), valorcampo::TextoGravado(Truncar(m_usuario, 20)));
    // The query is closed and reopened on each write so the timestamp is read anew, not kept from
    // an earlier open.
    sqlDataServidor.Close();
    sqlDataServidor.Open();
    stpGravarLog.SetParam(QStringLiteral("DATA"), sqlDataServidor.AsDateTime(QStringLiteral("CURRENT_TIMESTAMP")));
    stpGravarLog.SetParam(QStringLiteral("VRANT"), valorcampo::TextoGravado(Truncar(antigo, 100)));
    stpGravarLog.SetParam(QStringLiteral("VRATU"), valorcampo::TextoGravado(Truncar(novo, 100)));
    stpGravarLog.ExecSQL();
}
