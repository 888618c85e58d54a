#pragma once
// The JSON object of a service's answer. Texts are read as UTF-8; an answer that is not valid
// UTF-8 is still read, and each of its texts is decoded as UTF-8 where it can be and kept as
// received (one character per byte) where it cannot.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class TRespostaJson {
public:
    // Throws EJsonError when the body is not one JSON object.
    explicit TRespostaJson(const QByteArray& corpo);

    const QJsonObject& Raiz() const { return m_raiz; }

    // A member that must be there (EJsonError naming it otherwise).
    static QJsonObject Objeto(const QJsonObject& o, const QString& membro);
    static QJsonArray Lista(const QJsonObject& o, const QString& membro);
    static int Inteiro(const QJsonObject& o, const QString& membro);
    static bool Logico(const QJsonObject& o, const QString& membro);

    // A text member (empty when absent or null), decoded as said above.
    QString Texto(const QJsonObject& o, const QString& membro) const;
    // The same, but empty when the member is not valid UTF-8.
    QString TextoEstrito(const QJsonObject& o, const QString& membro) const;

private:
    QString Decodificar(const QString& bruto, bool estrito) const;
    QJsonObject m_raiz;
    bool m_bruto = false; // the body was read byte for byte
};
