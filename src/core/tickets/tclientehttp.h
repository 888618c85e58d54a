#pragma once
// A small synchronous HTTP client over QNetworkAccessManager. A request waits in a local event
// loop that keeps timers and repaints running but holds back the operator's input, and ends
// with a time-out. TLS is 1.2 or later and always verifies the peer against the system's
// certificate authorities plus, optionally, the ones of an extra PEM file.
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>

struct TConfigHttp {
    int TempoLimiteMs = 30000;
    bool SeguirRedirecionamentos = false;
    QString ArquivoCa; // extra certificate authorities (PEM); empty: the system's only
};

struct TRespostaHttp {
    int Status = 0;      // HTTP status; 0 when no answer arrived
    QString Motivo;      // the status line's reason phrase
    QByteArray Corpo;
    bool Ok() const { return Status >= 200 && Status < 300; }
    // "HTTP/1.1 404 Not Found"
    QString LinhaStatus() const;
};

using TCabecalhosHttp = QList<QPair<QByteArray, QByteArray>>;

class TClienteHttp {
public:
    explicit TClienteHttp(const TConfigHttp& config = {});
    ~TClienteHttp();
    TClienteHttp(const TClienteHttp&) = delete;
    TClienteHttp& operator=(const TClienteHttp&) = delete;

    const TConfigHttp& Config() const { return m_config; }

    // Sends the request and waits for the whole answer. Any answer, error statuses included, is
    // returned; a request that got none throws ETransporteError (its text names the address
    // without its query, so no key reaches the operator).
    TRespostaHttp Enviar(const QByteArray& metodo, const QUrl& url, const TCabecalhosHttp& cabecalhos = {},
                         const QByteArray& corpo = {});

    // The address as it may be shown: scheme, host, port and path only.
    static QString EnderecoVisivel(const QUrl& url);

private:
    TConfigHttp m_config;
    QNetworkAccessManager m_nam;
};
