/*
 * Accepts loopback TCP connections and buffers each socket's bytes until a whole request has
 * arrived: the headers plus a body of Content-Length bytes. It then parses the request into a
 * TRequisicao, records it, writes one answer from the handler and closes the connection.
 * NovaConexao wires each socket to Ler and drops its buffer on disconnect. Responder and
 * DefinirTratador replace the handler that Ler calls.
 */
#include "thttpservidorteste.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

QString THttpServidorTeste::TRequisicao::CampoFormulario(const QString& nome) const
{
    // Pairs are scanned in order and the first one whose decoded key matches wins. '+' is turned
    // into a space before percent-decoding, so a literal plus sent as %2B survives as '+'.
    for (const QByteArray& par : Corpo.split('&')) {
        const int igual = par.indexOf('=');
        const QByteArray chave = igual < 0 ? par : par.left(igual);
        if (QUrl::fromPercentEncoding(QByteArray(chave).replace('+', ' ')) != nome) continue;
        QByteArray valor = igual < 0 ? QByteArray() : par.mid(igual + 1);
        return QUrl::fromPercentEncoding(valor.replace('+', ' '));
    }
    return {};
}

THttpServidorTeste::THttpServidorTeste(QObject* parent) : QObject(parent), m_servidor(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port; Porta and Url read it back afterwards.
    m_servidor->listen(QHostAddress::LocalHost, 0);
    connect(m_servidor, &QTcpServer::newConnection, this, &THttpServidorTeste::NovaConexao);
}

THttpServidorTeste::~THttpServidorTeste() { m_servidor->close(); }

quint16 THttpServidorTeste::Porta() const { return m_servidor->serverPort(); }

QString THttpServidorTeste::Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(Porta()); }

void THttpServidorTeste::Responder(int status, const QByteArray& corpo, const QByteArray& tipo)
{
    m_tratador = [status, corpo, tipo](const TRequisicao&) { return TResposta{status, corpo, tipo}; };
}

void THttpServidorTeste::NovaConexao()
{
    while (QTcpSocket* s = m_servidor->nextPendingConnection()) {
        m_buffers.insert(s, {});
        // Ler is bound per socket, so each connection keeps its own entry in m_buffers.
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Ler(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_buffers.remove(s);
            s->deleteLater();
        });
    }
}

void THttpServidorTeste::Ler(QTcpSocket* s)
{
    QByteArray& buf = m_buffers[s];
    buf += s->readAll();
    // Nothing is parsed until the blank line ending the headers has come; partial reads just
    // accumulate in the socket's buffer.
    const int fim = buf.indexOf("\r\n\r\n");
    if (fim < 0) return;
    TRequisicao r;
    const QList<QByteArray> linhas = buf.left(fim).split('\n');
    const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
    r.Metodo = inicio.value(0);
    r.Caminho = inicio.value(1);
    for (int i = 1; i < linhas.size(); ++i) {
        const int dp = linhas[i].indexOf(':');
        // Header names are lower-cased, so the content-length lookup below does not depend on how
        // the client spells it.
        if (dp > 0) r.Cabecalhos.insert(linhas[i].left(dp).trimmed().toLower(), linhas[i].mid(dp + 1).trimmed());
    }
    const int tamanho = r.Cabecalhos.value("content-length").toInt();
    // Example: with headers ending at fim 100 and Content-Length 10, 100 + 4 + 10 = 114 bytes are
    // needed. A missing length counts as 0.
    if (buf.size() < fim + 4 + tamanho) return; // body still arriving
    r.Corpo = buf.mid(fim + 4, tamanho);
    buf.clear();
    Requisicoes.append(r);

    // Without a handler the default TResposta is sent: status 200 with body {}.
    const TResposta resp = m_tratador ? m_tratador(r) : TResposta{};
    // The reason phrase depends only on the status: below 400 it is OK, otherwise Erro.
    QByteArray saida = "HTTP/1.1 " + QByteArray::number(resp.Status) + (resp.Status < 400 ? " OK" : " Erro") + "\r\n";
    saida += "Content-Type: " + resp.Tipo + "\r\n";
    saida += "Content-Length: " + QByteArray::number(resp.Corpo.size()) + "\r\n";
    saida += "Connection: close\r\n\r\n";
    saida += resp.Corpo;
    s->write(saida);
    s->disconnectFromHost();
}
