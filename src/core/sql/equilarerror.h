#pragma once
// Exceptions raised by the core; every one carries the text shown to the user.
#include <QString>
#include <QVector>
#include <stdexcept>

class EQuilarError : public std::runtime_error {
public:
    explicit EQuilarError(const QString& msg) : std::runtime_error(msg.toStdString()), m_msg(msg) {}
    const QString& Mensagem() const { return m_msg; }

private:
    QString m_msg;
};

// A statement failed in the database or the driver layer. Codigos: the server's error codes
// (isc_*), when the failure came from the server.
class EDatabaseError : public EQuilarError {
public:
    using EQuilarError::EQuilarError;
    EDatabaseError(const QString& msg, const QVector<qint64>& codigos) : EQuilarError(msg), m_codigos(codigos) {}
    const QVector<qint64>& Codigos() const { return m_codigos; }
    bool TemCodigo(qint64 codigo) const { return m_codigos.contains(codigo); }
    // Another transaction holds, or has just changed, a row this one needed to change or lock.
    bool Conflito() const;

private:
    QVector<qint64> m_codigos;
};

// The system object could not be built from the station's configuration.
class ESistemaError : public EQuilarError {
public:
    using EQuilarError::EQuilarError;
};

// A text that should be a number is not (mirrors a failed string-to-integer conversion).
class EConvertError : public EQuilarError {
public:
    using EQuilarError::EQuilarError;
};

// The database could not be located through the discovery server; the station ends quietly.
class EDescobertaError : public ESistemaError {
public:
    using ESistemaError::ESistemaError;
};

// The database choice of the discovery path was cancelled: the station ends without a message.
class EDescobertaCancelada : public EDescobertaError {
public:
    using EDescobertaError::EDescobertaError;
};
