/*
 * Declares the client of a mail service that asks for a validation code to be sent to an address
 * and checks a code the operator typed, each answer being a success flag plus a message. Requests
 * go through an owned TClienteHttp built from the given transport settings.
 */
#pragma once
// The suite's mail service (HTTPS): sends an e-mail validation code and checks it.
#include "tickets/tclientehttp.h"

#include <QDate>
#include <QString>
#include <functional>

struct TRespostaEmail {
    bool success = false;
    QString message;
};

class TClienteEmail {
public:
    TClienteEmail(const QString& urlBase, const QString& palavraToken, const TConfigHttp& http = {});

    TRespostaEmail SolicitarCodigoEmail(const QString& email, const QString& nomeCompleto);
    TRespostaEmail ValidarCodigoEmail(const QString& email, const QString& codigo);

    // Replaceable source of the calendar day, by default the station's clock.
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };

private:
    TRespostaEmail Pedir(const QString& caminho, const QVector<QPair<QString, QString>>& parametros,
                         const QString& rotulo);
    QString m_base;
    QString m_palavra;
    TClienteHttp m_http;
};
