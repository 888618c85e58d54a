/*
 * Carries out one HTTP exchange synchronously. It builds the request from the caller's headers,
 * the redirect policy and, for https, the TLS settings, then sends it through the member access
 * manager. A local event loop then runs until the reply finishes or the time limit aborts it.
 * Status, reason and body are copied out before the reply is released, so the returned
 * TRespostaHttp owns its data. A time-out, an answer with no status or a TLS handshake failure
 * becomes ETransporteError. Any answer that carries a status, error statuses included, is
 * returned.
 */
#include "tickets/tclientehttp.h"

#include "tickets/eticketerror.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

QString TRespostaHttp::LinhaStatus() const
{
    // trimmed() drops the trailing space left by an empty reason phrase, e.g. status 404 with no
    // phrase gives "HTTP/1.1 404".
    return QStringLiteral("HTTP/1.1 %1 %2").arg(Status).arg(Motivo).trimmed();
}

TClienteHttp::TClienteHttp(const TConfigHttp& config) : m_config(config) {}

TClienteHttp::~TClienteHttp() = default;

QString TClienteHttp::EnderecoVisivel(const QUrl& url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

TRespostaHttp TClienteHttp::Enviar(const QByteArray& metodo, const QUrl& url, const TCabecalhosHttp& cabecalhos,
                                   const QByteArray& corpo)
{
    QNetworkRequest req(url);
    req.setRawHeader("Accept", "text/html, */*");
    for (const auto& [nome, valor] : cabecalhos) req.setRawHeader(nome, valor);
    // When following is on, NoLessSafeRedirectPolicy follows redirects except from https to http;
    // otherwise the 3xx answer itself comes back to the caller.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     m_config.SeguirRedirecionamentos ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                      : QNetworkRequest::ManualRedirectPolicy);
    if (url.scheme() == QLatin1String("https")) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setProtocol(QSsl::TlsV1_2OrLater);
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!m_config.ArquivoCa.isEmpty()) {
            const QList<QSslCertificate> extras = QSslCertificate::fromPath(m_config.ArquivoCa, QSsl::Pem);
            // A path that yields no PEM certificate stops the request instead of silently falling
            // back to the system list.
            if (extras.isEmpty())
                throw ETransporteError(QStringLiteral("Certificado de autoridade não encontrado ou inválido: %1")
                                           .arg(m_config.ArquivoCa));
            ssl.setCaCertificates(QSslConfiguration::systemCaCertificates() + extras);
        }
        req.setSslConfiguration(ssl);
    }

    QNetworkReply* r = m_nam.sendCustomRequest(req, metodo, corpo);
    QEventLoop loop;
    QTimer limite;
    limite.setSingleShot(true);
    bool esgotado = false;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The flag lets the check after the loop tell an abort caused by the time limit from a network
    // failure.
    QObject::connect(&limite, &QTimer::timeout, &loop, [&] {
        esgotado = true;
        r->abort();
    });
    limite.start(m_config.TempoLimiteMs);
    // The loop is skipped if the reply already finished, since finished would not be emitted
    // again; user input is held back while it runs.
    if (!r->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    limite.stop();

    TRespostaHttp resp;
    resp.Status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    resp.Motivo = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    resp.Corpo = r->readAll();
    const QNetworkReply::NetworkError erro = r->error();
    QString texto = r->errorString();
    // Every needed value was copied above, so the reply can be released; deleteLater frees it once
    // control returns to an event loop.
    r->deleteLater();

    if (esgotado)
        throw ETransporteError(QStringLiteral("Tempo de espera esgotado (%1 s) em %2")
                                   .arg(m_config.TempoLimiteMs / 1000.0)
                                   .arg(EnderecoVisivel(url)));
    // Status 0 means no HTTP answer arrived; a TLS handshake failure is treated the same way
    // whatever the status.
    if (resp.Status == 0 || erro == QNetworkReply::SslHandshakeFailedError) {
        // Qt's texts may quote the whole address, query and key included.
        texto.replace(url.toString(), EnderecoVisivel(url));
        // The encoded spelling is replaced too, since the error text may quote the address in
        // either form.
        texto.replace(QString::fromUtf8(url.toEncoded()), EnderecoVisivel(url));
        if (erro == QNetworkReply::SslHandshakeFailedError)
            throw ETransporteError(QStringLiteral("Falha na conexão segura com %1: %2").arg(url.host(), texto));
        // An empty error text falls back to naming the visible address.
        throw ETransporteError(texto.isEmpty() ? QStringLiteral("Sem resposta de %1").arg(EnderecoVisivel(url))
                                               : texto);
    }
    return resp;
}
