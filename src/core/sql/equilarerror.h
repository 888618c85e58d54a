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
    // A unique or primary key already holds the value: another transaction wrote the same row first.
    bool ChaveDuplicada() const;
    // The link itself is gone: the server stopped, was killed or restarted, or cannot be reached.
    bool LinkPerdido() const;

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

// The link to the database was lost (see EDatabaseError::LinkPerdido) or the server gave no answer
// within the connection's response limit. The operator's text is the same whatever the client said
// (Detalhe keeps that); the link reopens on its next use. DuranteCommit: the commit had been sent
// and no answer came, so whether it took effect is unknown until the database can be asked again.
class EConexaoPerdida : public EDatabaseError {
public:
    EConexaoPerdida(const QString& detalhe, const QVector<qint64>& codigos, bool duranteCommit, bool semResposta)
        : EDatabaseError(Texto(), codigos), m_detalhe(detalhe), m_duranteCommit(duranteCommit),
          m_semResposta(semResposta)
    {
    }
    static QString Texto() { return QStringLiteral("Sem conexão com o banco de dados. Tente novamente."); }
    const QString& Detalhe() const { return m_detalhe; }
    bool DuranteCommit() const { return m_duranteCommit; }
    bool SemResposta() const { return m_semResposta; }

private:
    QString m_detalhe;
    bool m_duranteCommit;
    bool m_semResposta;
};

// A statement was asked for while the same thread still waits for the server's answer to another
// (an event handled during that wait); nothing was sent.
class EConexaoOcupada : public EDatabaseError {
public:
    EConexaoOcupada() : EDatabaseError(QStringLiteral("Aguarde: o banco de dados ainda não respondeu.")) {}
};
