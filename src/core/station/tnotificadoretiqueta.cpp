/*
 * Sends the station's two UDP notices: a label-print request for a collective box, and a
 * program/ticket notice. Each is a hand-built JSON datagram sent to Destino through its own
 * socket. A short or failed write is logged as a warning and thrown as EQuilarError; a complete
 * one is logged at debug level.
 */
#include "station/tnotificadoretiqueta.h"

#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QUdpSocket>

// Each notice kind owns a separate socket, created once together with the object.
TNotificadorEtiqueta::TNotificadorEtiqueta()
    : m_udpServer(std::make_unique<QUdpSocket>()), m_udpAtuEtiq(std::make_unique<QUdpSocket>())
{
}

TNotificadorEtiqueta::~TNotificadorEtiqueta() = default;

// Box 42 gives {"tp":"imp-etiq-unit","codcxcolet":42}.
QByteArray TNotificadorEtiqueta::MensagemEtiquetaUnitaria(qint32 codCxColet)
{
    // Members in this order: QJsonObject would sort them, so the text is written by hand.
    return QByteArrayLiteral("{\"tp\":\"imp-etiq-unit\",\"codcxcolet\":") + QByteArray::number(codCxColet) + '}';
}

QByteArray TNotificadorEtiqueta::MensagemPortaSetor(const QString& prog, const QString& ficha)
{
    auto texto = [](const QString& s) {
        // A one-member array serialises the string with JSON escaping; strip the brackets.
        QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
        // For example, ["a\"b"] becomes "a\"b", keeping the quotes and the escape.
        return a.mid(1, a.size() - 2);
    };
    return QByteArrayLiteral("{\"prog\":") + texto(prog) + QByteArrayLiteral(",\"ficha\":") + texto(ficha) + '}';
}

void TNotificadorEtiqueta::NotificarEtiquetaUnitaria(qint32 codCxColet, quint16 porta)
{
    Enviar(*m_udpServer, MensagemEtiquetaUnitaria(codCxColet), porta);
}

void TNotificadorEtiqueta::NotificarPortaSetor(const QString& prog, const QString& ficha, quint16 porta)
{
    Enviar(*m_udpAtuEtiq, MensagemPortaSetor(prog, ficha), porta);
}

void TNotificadorEtiqueta::Enviar(QUdpSocket& socket, const QByteArray& dados, quint16 porta)
{
    // writeDatagram sets SO_BROADCAST itself for a broadcast destination.
    if (socket.writeDatagram(dados, Destino, porta) != dados.size()) {
        // The exception carries the same text as the warning, with the port and the socket's
        // error.
        const QString msg = QStringLiteral("Erro ao enviar notificação UDP para a porta %1: %2").arg(porta).arg(socket.errorString());
        qCWarning(lcRede).noquote() << msg;
        throw EQuilarError(msg);
    }
    qCDebug(lcRede).noquote() << "UDP" << Destino.toString() << porta << ":" << QString::fromLatin1(dados);
}
