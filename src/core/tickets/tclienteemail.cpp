/*
 * Sends the mail service's code request and code check as GET requests and reads success and
 * message from the JSON answer. Pedir builds the URL by hand: the base without trailing slashes,
 * the path, then the parameters with percent-encoded values. An HTTP error status throws
 * ETicketError; otherwise the answer is read and returned even when success is false.
 */
#include "tickets/tclienteemail.h"

#include "tickets/eticketerror.h"
#include "tickets/rotinasticket.h"
#include "tickets/tclienteredmine.h"
#include "tickets/trespostajson.h"

TClienteEmail::TClienteEmail(const QString& urlBase, const QString& palavraToken, const TConfigHttp& http)
    : m_base(urlBase), m_palavra(palavraToken), m_http(http)
{
    while (m_base.endsWith(QLatin1Char('/'))) m_base.chop(1);
}

TRespostaEmail TClienteEmail::Pedir(const QString& caminho, const QVector<QPair<QString, QString>>& parametros,
                                    const QString& rotulo)
{
    QByteArray texto = m_base.toUtf8() + caminho.toUtf8();
    char sep = '?';
    for (const auto& [nome, valor] : parametros) {
        // Only values are percent-encoded; parameter names are appended as they are, and
        // fromEncoded takes the whole text as already encoded.
        texto += sep + nome.toUtf8() + '=' + QUrl::toPercentEncoding(valor);
        sep = '&';
    }
    const TRespostaHttp r = m_http.Enviar("GET", QUrl::fromEncoded(texto));
    if (!r.Ok())
        throw ETicketError(QStringLiteral("Erro na Requisição - ") + rotulo + QStringLiteral("\r") + MensagemErroHttp(r));
    const TRespostaJson j(r.Corpo);
    TRespostaEmail res;
    res.success = TRespostaJson::Logico(j.Raiz(), QStringLiteral("success"));
    res.message = j.Texto(j.Raiz(), QStringLiteral("message"));
    return res;
}

TRespostaEmail TClienteEmail::SolicitarCodigoEmail(const QString& email, const QString& nomeCompleto)
{
    // Only the code request carries the daily token, built from the e-mail, today's date and the
    // configured word.
    return Pedir(QStringLiteral("/mail/index.php/email/solicitar/codigo"),
                 {{QStringLiteral("email"), email},
                  {QStringLiteral("nome"), nomeCompleto},
                  {QStringLiteral("token"), TokenDiario(email, Hoje(), m_palavra)}},
                 QStringLiteral("Validação Email"));
}

TRespostaEmail TClienteEmail::ValidarCodigoEmail(const QString& email, const QString& codigo)
{
    return Pedir(QStringLiteral("/mail/index.php/email/validar/codigo"),
                 {{QStringLiteral("email"), email}, {QStringLiteral("codigo"), codigo}},
                 QStringLiteral("Validar Código Ativação"));
}
