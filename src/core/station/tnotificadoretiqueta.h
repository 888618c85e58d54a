#pragma once
// UDP notifications to the label-printing stations: small JSON texts sent once, as broadcasts, with
// no answer expected. Send-only sockets (no binding).
#include <QHostAddress>
#include <QString>
#include <memory>

class QUdpSocket;

class TNotificadorEtiqueta {
public:
    TNotificadorEtiqueta();
    ~TNotificadorEtiqueta();
    TNotificadorEtiqueta(const TNotificadorEtiqueta&) = delete;
    TNotificadorEtiqueta& operator=(const TNotificadorEtiqueta&) = delete;

    // {"tp":"imp-etiq-unit","codcxcolet":N} on udpServer.
    void NotificarEtiquetaUnitaria(qint32 codCxColet, quint16 porta);
    // {"prog":"...","ficha":"..."} on udpAtuEtiq.
    void NotificarPortaSetor(const QString& prog, const QString& ficha, quint16 porta);

    static QByteArray MensagemEtiquetaUnitaria(qint32 codCxColet);
    static QByteArray MensagemPortaSetor(const QString& prog, const QString& ficha);

    // The IPv4 limited broadcast address 255.255.255.255 unless changed.
    QHostAddress Destino = QHostAddress(QHostAddress::Broadcast);

private:
    // Throws EQuilarError with the socket's error text when the datagram is not sent.
    void Enviar(QUdpSocket& socket, const QByteArray& dados, quint16 porta);

    std::unique_ptr<QUdpSocket> m_udpServer, m_udpAtuEtiq;
};
