#pragma once
// Settings of the ticket services. Addresses, time-out and the extra certificate authority come
// from the station file, section [TICKETS]; the built-in API key, the password given to the
// ticket-server users the suite creates and the daily token's word are secrets, read from the
// secrets file (section [Tickets]) with the deployment's values as defaults.
#include "tickets/tclientehttp.h"

#include <QString>

struct TConfigTickets {
    QString UrlRedmine = QStringLiteral("http://localhost:3000");
    QString UrlIntegracao = QStringLiteral("http://localhost");
    QString UrlEmail = QStringLiteral("https://localhost");
    QString ArquivoCa;
    int TempoLimiteSegundos = 30;

    QString ChaveApi = QStringLiteral("7d2b9f04e1a6c38b5f0d7e92ca41b6f3087e5d9c");
    QString SenhaUsuarioTicket = QStringLiteral("qorvimplaxen");
    QString PalavraToken = QStringLiteral("vemtul");

    // Reads TSistema::ArquivoIni() and TSistema::ArquivoSenhas(); what is missing keeps its default.
    static TConfigTickets Ler();
    TConfigHttp Http(bool seguirRedirecionamentos = false) const;
};
