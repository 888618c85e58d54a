#include "routines/tdmlog.h"

#include "routines/rotinas.h"

namespace {
// An absent text is written as the empty text, never as null.
QString Texto(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }
} // namespace

TdmLog::TdmLog(const QString& usuario, TConexao* conexao)
    : sqlDataServidor(conexao, QStringLiteral("sqlDataServidor")),
      stpGravarLog(conexao, QStringLiteral("stpGravarLog")),
      m_usuario(usuario),
      m_conexao(conexao)
{
    sqlDataServidor.SetSQL(QStringLiteral(R"(select CURRENT_TIMESTAMP from RDB$DATABASE)"));
    stpGravarLog.SetSQL(
        QStringLiteral(R"(execute procedure GRAVALOG(:CHAVE, :ARQ, :CAMPO, :USUARIO, :DATA, :VRANT, :VRATU))"));
}

void TdmLog::GravarLog(const QString& chave, const QString& tabela, const QString& novo, const QString& antigo,
                       const QString& campo)
{
    stpGravarLog.SetParam(QStringLiteral("CHAVE"), Texto(Truncar(chave, 30)));
    stpGravarLog.SetParam(QStringLiteral("ARQ"), Texto(tabela));
    stpGravarLog.SetParam(QStringLiteral("CAMPO"), Texto(campo));
    stpGravarLog.SetParam(QStringLiteral("USUARIO"), Texto(Truncar(m_usuario, 20)));
    sqlDataServidor.Close();
    sqlDataServidor.Open();
    stpGravarLog.SetParam(QStringLiteral("DATA"), sqlDataServidor.AsDateTime(QStringLiteral("CURRENT_TIMESTAMP")));
    stpGravarLog.SetParam(QStringLiteral("VRANT"), Texto(Truncar(antigo, 100)));
    stpGravarLog.SetParam(QStringLiteral("VRATU"), Texto(Truncar(novo, 100)));
    stpGravarLog.ExecSQL();
}
