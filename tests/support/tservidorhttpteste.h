#pragma once
// A small real HTTP/1.1 server on loopback, in a thread of its own, for the services the station
// talks to: a client that blocks and one that waits in a nested event loop are both answered. Each
// request is answered by the handler (run in the server's thread; 200 with an empty JSON object when
// there is none) and recorded. With a certificate and key it speaks TLS (1.2 or later) instead.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>

struct TPedidoTeste {
    QByteArray metodo;
    QByteArray alvo;                      // as sent: path and query, still encoded
    QString caminho;                      // decoded path
    QUrlQuery consulta;                   // decoded query
    QMap<QByteArray, QByteArray> cabecalhos; // names in lower case
    QByteArray corpo;
    QString Consulta(const QString& nome) const { return consulta.queryItemValue(nome, QUrl::FullyDecoded); }
    // A field of a form-encoded body, decoded; null when absent.
    QString CampoFormulario(const QString& nome) const;
};

struct TRespostaTeste {
    int status = 200;
    QByteArray motivo = "OK";
    QByteArray tipo = "application/json; charset=utf-8";
    QByteArray corpo = "{}";
};

class TServidorHttpTeste {
public:
    using Tratador = std::function<TRespostaTeste(const TPedidoTeste&)>;
    explicit TServidorHttpTeste(Tratador tratador = {}, const QSslCertificate& certificado = QSslCertificate(),
                                const QSslKey& chave = QSslKey());
    ~TServidorHttpTeste();

    quint16 Porta() const { return m_porta; }
    // http://127.0.0.1:port, or https://localhost:port (the name on the test certificates).
    QString Url() const;
    QList<TPedidoTeste> Pedidos() const;
    void LimparPedidos();
    void DefinirTratador(Tratador tratador);
    // The same answer for every request from now on.
    void Responder(int status, const QByteArray& corpo, const QByteArray& tipo = "application/json; charset=utf-8");

private:
    class TTrabalhador;
    friend class TTrabalhador;
    // Records the request and gives the handler that answers it.
    Tratador Registrar(const TPedidoTeste& p);

    Tratador m_tratador;
    bool m_tls = false;
    quint16 m_porta = 0;
    mutable QMutex m_mutex;
    QList<TPedidoTeste> m_pedidos;
    std::unique_ptr<class QThread> m_thread;
};
