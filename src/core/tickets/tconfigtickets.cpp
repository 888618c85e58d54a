/*
 * Reads the ticket settings. Addresses, CA file and time limit come from the TICKETS section of
 * the main ini file; key, new-user password and token word come from the Tickets section of the
 * passwords file. A missing entry keeps the struct's default. Http turns the values into a
 * TConfigHttp for a client.
 */
#include "tickets/tconfigtickets.h"

#include "system/tinifile.h"
#include "system/tsistema.h"

TConfigTickets TConfigTickets::Ler()
{
    TConfigTickets c;
    const TIniFile ini(TSistema::ArquivoIni());
    const QString s = QStringLiteral("TICKETS");
    c.UrlRedmine = ini.ReadString(s, QStringLiteral("URL_REDMINE"), c.UrlRedmine);
    c.UrlIntegracao = ini.ReadString(s, QStringLiteral("URL_INTEGRACAO"), c.UrlIntegracao);
    c.UrlEmail = ini.ReadString(s, QStringLiteral("URL_EMAIL"), c.UrlEmail);
    c.ArquivoCa = ini.ReadString(s, QStringLiteral("CA_EMAIL"), c.ArquivoCa);
    // At least one second: zero or negative values become 1, so TempoLimiteMs is at least 1000.
    c.TempoLimiteSegundos = qMax(1, ini.ReadInteger(s, QStringLiteral("TEMPO_LIMITE"), c.TempoLimiteSegundos));

    const TIniFile senhas(TSistema::ArquivoSenhas());
    const QString t = QStringLiteral("Tickets");
    c.ChaveApi = senhas.ReadString(t, QStringLiteral("CHAVE_API"), c.ChaveApi);
    c.SenhaUsuarioTicket = senhas.ReadString(t, QStringLiteral("SENHA_USUARIO"), c.SenhaUsuarioTicket);
    c.PalavraToken = senhas.ReadString(t, QStringLiteral("PALAVRA_TOKEN"), c.PalavraToken);
    return c;
}

TConfigHttp TConfigTickets::Http(bool seguirRedirecionamentos) const
{
    TConfigHttp h;
    // Seconds become milliseconds, e.g. 30 gives 30000.
    h.TempoLimiteMs = TempoLimiteSegundos * 1000;
    h.SeguirRedirecionamentos = seguirRedirecionamentos;
    h.ArquivoCa = ArquivoCa;
    return h;
}
