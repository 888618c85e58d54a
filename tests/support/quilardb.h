#pragma once
// Runs the built quilar-db tool as a shell would, for tests that set databases up through it.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct TSaidaQuilarDb {
    int codigo = -1;
    QString saida, erros;
};

// entrada: what the tool reads on standard input (the new user's password of "usuario").
// ambiente: extra variables (ISC_USER, ISC_PASSWORD for a server).
TSaidaQuilarDb RodarQuilarDb(const QStringList& args, const QByteArray& entrada = {},
                             const QProcessEnvironment& ambiente = {});

// The private test server's administrator credentials (tools/fbserver.sh) for RodarQuilarDb.
QProcessEnvironment AmbienteServidorTeste();
// Its SYSDBA password.
QString SenhaServidorTeste();
