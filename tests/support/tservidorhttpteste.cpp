/*
 * Serves each loopback connection in a worker thread. The constructor starts a QThread, builds the
 * listening QTcpServer subclass inside it and blocks until the port is known. Each accepted socket
 * gathers bytes until the headers and a Content-Length body are complete, parses them into a
 * TPedidoTeste, and has Registrar record it and hand back the current handler under the mutex. It
 * then writes one response and closes. Tests read the recorded requests and swap handlers from
 * their own thread through the same mutex.
 */
#include "tservidorhttpteste.h"

#include <QSemaphore>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QUrl>

// Accepts connections in the server's thread; one request per connection, then it closes.
class TServidorHttpTeste::TTrabalhador : public QTcpServer {
public:
    TTrabalhador(TServidorHttpTeste* dono, const QSslCertificate& cert, const QSslKey& chave)
        : m_dono(dono), m_cert(cert), m_chave(chave) {}

protected:
    void incomingConnection(qintptr descritor) override
    {
        // Parented to the listener, so the socket lives in the server thread and is deleted with
        // it.
        auto* s = new QSslSocket(this);
        if (!s->setSocketDescriptor(descritor)) {
            delete s;
            return;
        }
        // Each connection gets its own buffer, shared with the read slot, so partial reads add up
        // across readyRead signals.
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QSslSocket::readyRead, s, [this, s, buffer] { Ler(s, *buffer); });
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        connect(s, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), s, [] {});
        // An error while still connected leaves deletion to the disconnected handler; otherwise
        // the socket is dropped here.
        connect(s, &QAbstractSocket::errorOccurred, s, [s] {
            if (s->state() != QAbstractSocket::ConnectedState) s->deleteLater();
        });
        // Without a certificate the socket stays plain TCP. With one, the handshake starts on the
        // server side and the client is not asked for a certificate.
        if (!m_cert.isNull()) {
            s->setLocalCertificate(m_cert);
            s->setPrivateKey(m_chave);
            s->setProtocol(QSsl::TlsV1_2OrLater);
            s->setPeerVerifyMode(QSslSocket::VerifyNone);
            s->startServerEncryption();
        }
    }

private:
    void Ler(QSslSocket* s, QByteArray& buffer)
    {
        buffer += s->readAll();
        const int fim = buffer.indexOf("\r\n\r\n");
        if (fim < 0) return;
        const QList<QByteArray> linhas = buffer.left(fim).split('\n');
        TPedidoTeste p;
        const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
        p.metodo = primeira.value(0);
        p.alvo = primeira.value(1);
        for (int i = 1; i < linhas.size(); ++i) {
            const int dp = linhas[i].indexOf(':');
            // Lines are split on '\n' and trimmed, which drops the '\r'. Names are lowered so
            // lookups such as content-length match.
            if (dp > 0) p.cabecalhos.insert(linhas[i].left(dp).trimmed().toLower(), linhas[i].mid(dp + 1).trimmed());
        }
        const int tamanho = p.cabecalhos.value("content-length").toInt();
        // With no Content-Length the body is empty. Example: headers end at 100 and Content-Length
        // is 20, so the request is complete only once 124 bytes are buffered.
        if (buffer.size() < fim + 4 + tamanho) return;
        p.corpo = buffer.mid(fim + 4, tamanho);
        buffer.clear();
        // The target holds only a path and query, so a dummy scheme and host let QUrl split and
        // decode it.
        const QUrl url = QUrl::fromEncoded("http://h" + p.alvo);
        p.caminho = url.path(QUrl::FullyDecoded);
        p.consulta = QUrlQuery(url.query(QUrl::FullyEncoded));
        const Tratador tratador = m_dono->Registrar(p);
        // The handler runs outside the mutex; with none set, the default response is 200 with an
        // empty JSON object.
        const TRespostaTeste r = tratador ? tratador(p) : TRespostaTeste{};
        QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.motivo + "\r\n";
        saida += "Content-Type: " + r.tipo + "\r\n";
        saida += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
        saida += "Connection: close\r\n\r\n" + r.corpo;
        s->write(saida);
        // Closes once the pending bytes are written, matching the Connection: close header.
        s->disconnectFromHost();
    }

    TServidorHttpTeste* m_dono;
    QSslCertificate m_cert;
    QSslKey m_chave;
};

TServidorHttpTeste::TServidorHttpTeste(Tratador tratador, const QSslCertificate& certificado, const QSslKey& chave)
    : m_tratador(std::move(tratador)), m_tls(!certificado.isNull()), m_thread(std::make_unique<QThread>())
{
    // The lambda captures the arguments and this semaphore by reference. They stay valid because
    // acquire below blocks until the lambda has run.
    QSemaphore pronto;
    auto* contexto = new QObject;
    contexto->moveToThread(m_thread.get());
    // Deleting the context when the thread ends also deletes the listener and the sockets under
    // it.
    QObject::connect(m_thread.get(), &QThread::finished, contexto, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(
        contexto,
        [&, contexto] {
            auto* t = new TTrabalhador(this, certificado, chave);
            t->setParent(contexto);
            // Port 0 lets the system pick a free port, read back right after.
            t->listen(QHostAddress::LocalHost, 0);
            m_porta = t->serverPort();
            pronto.release();
        },
        Qt::QueuedConnection);
    pronto.acquire();
}

TServidorHttpTeste::~TServidorHttpTeste()
{
    // Stops the event loop and joins the thread, so no handler runs after the object is gone.
    m_thread->quit();
    m_thread->wait();
}

QString TServidorHttpTeste::Url() const
{
    return m_tls ? QStringLiteral("https://localhost:%1").arg(m_porta) : QStringLiteral("http://127.0.0.1:%1").arg(m_porta);
}

TServidorHttpTeste::Tratador TServidorHttpTeste::Registrar(const TPedidoTeste& p)
{
    QMutexLocker l(&m_mutex);
    m_pedidos.append(p);
    return m_tratador;
}

void TServidorHttpTeste::DefinirTratador(Tratador tratador)
{
    QMutexLocker l(&m_mutex);
    m_tratador = std::move(tratador);
}

void TServidorHttpTeste::Responder(int status, const QByteArray& corpo, const QByteArray& tipo)
{
    TRespostaTeste r;
    r.status = status;
    r.motivo = status < 400 ? "OK" : "Erro";
    r.tipo = tipo;
    r.corpo = corpo;
    DefinirTratador([r](const TPedidoTeste&) { return r; });
}

QString TPedidoTeste::CampoFormulario(const QString& nome) const
{
    // A pair without '=' counts as a key with an empty value. '+' becomes a space before
    // percent-decoding, and the first matching key wins.
    for (const QByteArray& par : corpo.split('&')) {
        const int igual = par.indexOf('=');
        const QByteArray chave = igual < 0 ? par : par.left(igual);
        if (QUrl::fromPercentEncoding(QByteArray(chave).replace('+', ' ')) != nome) continue;
        QByteArray valor = igual < 0 ? QByteArray() : par.mid(igual + 1);
        return QUrl::fromPercentEncoding(valor.replace('+', ' '));
    }
    return {};
}

QList<TPedidoTeste> TServidorHttpTeste::Pedidos() const
{
    QMutexLocker l(&m_mutex);
    // Returns a copy, so the caller can read it while the server thread keeps appending.
    return m_pedidos;
}

void TServidorHttpTeste::LimparPedidos()
{
    QMutexLocker l(&m_mutex);
    m_pedidos.clear();
}
