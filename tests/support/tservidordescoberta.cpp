/*
 * Serves the discovery request on loopback. Ler gathers each connection's bytes in socket
 * properties until the headers are complete and records the path and the Authorization header. It
 * then answers once through Responder, according to Modo, method, path and credentials. Empacotar
 * builds what a client expects: it XORs a text with a 4096-byte table, compresses it with zlib and
 * prefixes an 8-byte header. TabelaAleatoria and SenhaAleatoria make random inputs, and
 * GravarConfig writes the matching settings file.
 */
#include "tservidordescoberta.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <zlib.h>

const QByteArray TServidorDescoberta::Caminho = QByteArrayLiteral("/services/rest/TAccessMethods/ListDatabases");

TServidorDescoberta::TServidorDescoberta(QObject* pai) : QObject(pai), m_servidor(new QTcpServer(this))
{
    connect(m_servidor, &QTcpServer::newConnection, this, &TServidorDescoberta::NovaConexao);
}

TServidorDescoberta::~TServidorDescoberta() = default;

bool TServidorDescoberta::Iniciar(quint16 porta) { return m_servidor->listen(QHostAddress::LocalHost, porta); }

quint16 TServidorDescoberta::Porta() const { return m_servidor->serverPort(); }

QString TServidorDescoberta::Host() const { return QStringLiteral("127.0.0.1:%1").arg(Porta()); }

void TServidorDescoberta::NovaConexao()
{
    while (QTcpSocket* s = m_servidor->nextPendingConnection()) {
        // Each socket deletes itself on disconnect.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Ler(s); });
    }
}

void TServidorDescoberta::Ler(QTcpSocket* s)
{
    // The request so far is kept in the socket's own pedido property, so no map of buffers is
    // needed. The respondido flag ensures a connection is answered only once, even if more bytes
    // arrive.
    QByteArray pedido = s->property("pedido").toByteArray() + s->readAll();
    s->setProperty("pedido", pedido);
    const int fim = pedido.indexOf("\r\n\r\n");
    if (fim < 0 || s->property("respondido").toBool()) return;
    s->setProperty("respondido", true);
    // Pedidos counts every complete header block, including those received in Silencioso mode.
    ++Pedidos;
    const QList<QByteArray> linhas = pedido.left(fim).split('\n');
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    UltimoCaminho = primeira.value(1);
    UltimaAutorizacao.clear();
    for (const QByteArray& l : linhas) {
        const int dois = l.indexOf(':');
        // When several Authorization lines arrive, the last one is kept.
        if (dois > 0 && l.left(dois).trimmed().toLower() == "authorization") UltimaAutorizacao = l.mid(dois + 1).trimmed();
    }
    // Silencioso records the request but never writes anything, leaving the client to its own
    // timeout.
    if (Modo == TModo::Silencioso) return;
    const QByteArray esperado = "Basic " + (Usuario + QLatin1Char(':') + Senha).toUtf8().toBase64();
    // Method and path are checked before credentials, so a wrong path gets 404 even without
    // authorization.
    if (primeira.value(0) != "GET" || UltimoCaminho != Caminho) {
        Responder(s, 404, "nao encontrado");
        return;
    }
    if (UltimaAutorizacao != esperado) {
        Responder(s, 401, "nao autorizado");
        return;
    }
    // Only SemTamanho drops Content-Length; the client then has to read until the connection
    // closes.
    Responder(s, Status, Corpo, Modo != TModo::SemTamanho);
}

void TServidorDescoberta::Responder(QTcpSocket* s, int status, const QByteArray& corpo, bool comTamanho)
{
    QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " ERRO") + "\r\n";
    // The challenge header tells clients that send credentials only when asked that Basic is
    // expected.
    if (status == 401) r += "WWW-Authenticate: Basic realm=\"orvan\"\r\n";
    r += "Content-Type: application/octet-stream\r\n";
    if (comTamanho) r += "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n";
    r += "Connection: close\r\n\r\n";
    s->write(r);
    s->write(corpo);
    s->disconnectFromHost();
}

QByteArray TServidorDescoberta::Empacotar(const QByteArray& texto, const QByteArray& tabela, quint32 inicio,
                                          qint64 tamanhoAnunciado)
{
    QByteArray x = texto;
    for (int k = 0; k < x.size(); ++k)
        x[k] = static_cast<char>(static_cast<uchar>(x[k]) ^ static_cast<uchar>(tabela[(inicio + k) % 4096]));
    // compressBound reserves room for the worst case; compress2 returns the real size in tam,
    // which is used to truncate.
    uLongf tam = compressBound(static_cast<uLong>(x.size()));
    QByteArray z(static_cast<int>(tam), '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &tam, reinterpret_cast<const Bytef*>(x.constData()),
              static_cast<uLong>(x.size()), Z_BEST_COMPRESSION);
    z.truncate(static_cast<int>(tam));
    QByteArray cab(8, '\0');
    qToLittleEndian<quint32>(inicio, cab.data());
    // The header holds inicio and then the length of the text before XOR and compression, both as
    // little-endian 32-bit values. A non-negative tamanhoAnunciado takes the length's place.
    qToLittleEndian<qint32>(static_cast<qint32>(tamanhoAnunciado >= 0 ? tamanhoAnunciado : texto.size()), cab.data() + 4);
    return cab + z;
}

QByteArray TServidorDescoberta::TabelaAleatoria()
{
    QByteArray t(4096, '\0');
    // The 4096 bytes are filled as 1024 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(t.data()), t.size() / 4);
    return t;
}

QString TServidorDescoberta::SenhaAleatoria()
{
    QByteArray b(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), b.size() / 4);
    // 16 random bytes in hex give 32 characters.
    return QString::fromLatin1(b.toHex());
}

bool TServidorDescoberta::GravarConfig(const QString& arquivo, const QString& senha, const QByteArray& tabela,
                                      bool encrypt)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Only the owner may read or write the file, which holds the password and the table.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray texto = "[Descoberta]\nSENHA=" + senha.toUtf8() + "\nTABELA=" + tabela.toBase64()
                             + "\nENCRYPT=" + (encrypt ? "S" : "N") + "\n";
    // The call succeeds only when every byte was written.
    return f.write(texto) == texto.size();
}
