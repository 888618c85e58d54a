#pragma once
// Writes one change-log row through the database procedure GRAVALOG. Created for one write and
// freed by its caller; it keeps nothing between writes.
#include "sql/tsqlquery.h"

#include <QString>

class TConexao;

// The change-log procedure call; parameters CHAVE, ARQ, CAMPO, USUARIO, DATA, VRANT and VRATU.
QString SqlGravaLog();

class TdmLog {
public:
    TdmLog(const QString& usuario, TConexao* conexao);

    // Cuts: key 30, user 20, values 100 characters. The time is the server's, read just before the
    // write. Errors of either statement propagate.
    void GravarLog(const QString& chave, const QString& tabela, const QString& novo, const QString& antigo,
                   const QString& campo);

    TSQLQuery sqlDataServidor;
    TSQLQuery stpGravarLog;

private:
    QString m_usuario;
    TConexao* m_conexao;
};
