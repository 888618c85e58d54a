/*
 * Implements the integration service client. Each request carries a Token header computed by
 * TokenDiario from the word "integracao", the day given by Hoje and the configured word, and is
 * sent through the owned TClienteHttp. Listing and searching share Usuarios, which turns a non-2xx
 * answer into ETicketError and maps the "users" array to TUsuarioTicket records. Creation posts a
 * form-encoded body with the new user's fields.
 */
#include "tickets/tclienteintegracao.h"

#include "tickets/eticketerror.h"
#include "tickets/rotinasticket.h"
#include "tickets/tclienteredmine.h"
#include "tickets/trespostajson.h"

#include <QJsonArray>
#include <QUrlQuery>

static const QString CR = QStringLiteral("\r");
static const QString Caminho = QStringLiteral("/integracao/index.php/redmine/usuario");

TClienteIntegracao::TClienteIntegracao(const QString& urlBase, const QString& palavraToken,
                                       const QString& senhaNovosUsuarios, const TConfigHttp& http)
    : m_base(urlBase), m_palavra(palavraToken), m_senha(senhaNovosUsuarios), m_http(http)
{
    while (m_base.endsWith(QLatin1Char('/'))) m_base.chop(1);
}

TCabecalhosHttp TClienteIntegracao::Cabecalhos() const
{
    return {{"Token", TokenDiario(QStringLiteral("integracao"), Hoje(), m_palavra).toLatin1()}};
}

QVector<TUsuarioTicket> TClienteIntegracao::Usuarios(const QUrl& url, const QString& rotulo)
{
    const TRespostaHttp r = m_http.Enviar("GET", url, Cabecalhos());
    // The label names the request in the error, e.g. "Erro na Requisição - Usuários", then a
    // carriage return and the status line with the server's reasons.
    if (!r.Ok()) throw ETicketError(QStringLiteral("Erro na Requisição - ") + rotulo + CR + MensagemErroHttp(r));
    const TRespostaJson j(r.Corpo);
    QVector<TUsuarioTicket> lista;
    for (const QJsonValue& v : TRespostaJson::Lista(j.Raiz(), QStringLiteral("users"))) {
        const QJsonObject u = v.toObject();
        lista.append({TRespostaJson::Inteiro(u, QStringLiteral("id")), j.Texto(u, QStringLiteral("firstname")),
                      j.Texto(u, QStringLiteral("lastname")), j.Texto(u, QStringLiteral("login")),
                      j.Texto(u, QStringLiteral("mail"))});
    }
    return lista;
}

QVector<TUsuarioTicket> TClienteIntegracao::ListarUsuariosTicket()
{
    return Usuarios(QUrl(m_base + Caminho + QStringLiteral("/listar")), QStringLiteral("Usuários"));
}

QVector<TUsuarioTicket> TClienteIntegracao::ProcurarUsuarioTicket(const QString& email)
{
    // Built from encoded bytes so the e-mail is percent-encoded once and not again by QUrl; a '+'
    // in the address is sent as %2B, not read as a space.
    const QUrl url = QUrl::fromEncoded(m_base.toUtf8() + Caminho.toUtf8() + "/listar?name=" + QUrl::toPercentEncoding(email));
    return Usuarios(url, QStringLiteral("Pesquisa Usuário"));
}

void TClienteIntegracao::CriarUsuarioTicket(const QString& nome, const QString& sobrenome, const QString& email)
{
    QByteArray corpo;
    auto campo = [&](const char* n, const QString& v) {
        // Each value is percent-encoded and every field after the first is joined with '&', e.g.
        // "nome=A&sobrenome=B&...".
        corpo += (corpo.isEmpty() ? "" : "&") + QByteArray(n) + '=' + QUrl::toPercentEncoding(v);
    };
    campo("nome", nome);
    campo("sobrenome", sobrenome);
    campo("email", email);
    // The login sent is the e-mail itself.
    campo("usuario", email);
    campo("senha", m_senha);
    const TRespostaHttp r = m_http.Enviar("POST", QUrl(m_base + Caminho),
                                          {{"Content-Type", "application/x-www-form-urlencoded"}, Cabecalhos().first()},
                                          corpo);
    if (!r.Ok()) throw ETicketError(QStringLiteral("Erro na Requisição.") + CR + MensagemErroHttp(r));
}
