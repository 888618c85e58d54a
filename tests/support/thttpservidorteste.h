#pragma once
// A small real HTTP/1.1 server on loopback for tests of the program's web clients. It serves in
// the thread that created it, so a client that waits in a nested event loop is answered. Every
// request is recorded; the answer comes from the handler (200 with an empty JSON object by default).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

class THttpServidorTeste : public QObject {
    Q_OBJECT
public:
    struct TRequisicao {
        QByteArray Metodo, Caminho; // Caminho keeps the query string
        QMap<QByteArray, QByteArray> Cabecalhos; // names lower-cased
        QByteArray Corpo;
        // A field of a form-encoded body, decoded; null when absent.
        QString CampoFormulario(const QString& nome) const;
    };
    struct TResposta {
        int Status = 200;
        QByteArray Corpo = "{}";
        QByteArray Tipo = "application/json; charset=utf-8";
    };
    using TTratador = std::function<TResposta(const TRequisicao&)>;

    explicit THttpServidorTeste(QObject* parent = nullptr); // listens on 127.0.0.1, any free port
    ~THttpServidorTeste() override;

    quint16 Porta() const;
    QString Url() const; // "http://127.0.0.1:<port>"
    void DefinirTratador(TTratador tratador) { m_tratador = std::move(tratador); }
    // The same answer for every request.
    void Responder(int status, const QByteArray& corpo, const QByteArray& tipo = "application/json; charset=utf-8");

    QList<TRequisicao> Requisicoes;

private:
    void NovaConexao();
    void Ler(QTcpSocket* s);

    QTcpServer* m_servidor;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    TTratador m_tratador;
};
