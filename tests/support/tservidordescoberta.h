#pragma once
// A small discovery server on loopback for tests and for running a station by hand: answers
// GET /services/rest/TAccessMethods/ListDatabases with basic authentication, with the list packed
// (header, zlib, XOR with the table) or as plain JSON, or misbehaves on request.
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class TServidorDescoberta : public QObject {
    Q_OBJECT
public:
    explicit TServidorDescoberta(QObject* pai = nullptr);
    ~TServidorDescoberta() override;

    // Listens on 127.0.0.1 (port 0: any free port).
    bool Iniciar(quint16 porta = 0);
    quint16 Porta() const;
    QString Host() const; // "127.0.0.1:<port>", as a station file's HOST

    enum class TModo {
        Normal,      // the configured status and body
        Silencioso,  // reads the request and never answers
        SemTamanho,  // the body without Content-Length, ended by closing the connection
    };
    TModo Modo = TModo::Normal;

    // Credentials the request must carry; anything else gets 401.
    QString Usuario = QStringLiteral("orvan");
    QString Senha;
    int Status = 200;
    QByteArray Corpo;

    // What was asked.
    int Pedidos = 0;
    QByteArray UltimoCaminho;
    QByteArray UltimaAutorizacao;

    static const QByteArray Caminho; // "/services/rest/TAccessMethods/ListDatabases"

    // Packs a text as the server does. A non-negative tamanhoAnunciado replaces the true length
    // in the header (for malformed answers).
    static QByteArray Empacotar(const QByteArray& texto, const QByteArray& tabela, quint32 inicio,
                                qint64 tamanhoAnunciado = -1);
    static QByteArray TabelaAleatoria();
    // A settings file for a station (and this server): password, table, packing on.
    static bool GravarConfig(const QString& arquivo, const QString& senha, const QByteArray& tabela,
                             bool encrypt = true);
    static QString SenhaAleatoria(); // 32 hexadecimal characters

private:
    void NovaConexao();
    void Ler(QTcpSocket* s);
    void Responder(QTcpSocket* s, int status, const QByteArray& corpo, bool comTamanho = true);

    QTcpServer* m_servidor;
};
