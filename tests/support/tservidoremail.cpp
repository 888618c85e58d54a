/*
 * Answers the mail service's two endpoints over the HTTPS test server. A request for a code must
 * carry the day's token; a six-digit code is then kept for the address. A validation compares the
 * code sent with the one kept. Atender is the handler the HTTP server calls, and m_mutex guards
 * the codes that Atender and Codigo share.
 */
#include "tservidoremail.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

TServidorEmail::TServidorEmail(const QSslCertificate& certificado, const QSslKey& chave, const QString& palavra)
    : m_palavra(palavra)
{
    m_http = std::make_unique<TServidorHttpTeste>([this](const TPedidoTeste& p) { return Atender(p); },
                                                  certificado, chave);
}

QByteArray TServidorEmail::TokenEsperado(const QString& email, const QDate& dia, const QString& palavra)
{
    // The hashed text interleaves the date with the address and the word: year, address, month,
    // word, day, as in yyyy + email + MM + palavra + dd. The MD5 is compared as lowercase hex.
    const QByteArray texto = dia.toString(QStringLiteral("yyyy")).toLatin1() + email.toLatin1()
                             + dia.toString(QStringLiteral("MM")).toLatin1() + palavra.toLatin1()
                             + dia.toString(QStringLiteral("dd")).toLatin1();
    return QCryptographicHash::hash(texto, QCryptographicHash::Md5).toHex();
}

QString TServidorEmail::Codigo(const QString& email) const
{
    QMutexLocker l(&m_mutex);
    return m_codigos.value(email);
}

static TRespostaTeste Resposta(bool sucesso, const QString& mensagem)
{
    TRespostaTeste r;
    r.corpo = QJsonDocument(QJsonObject{{"success", sucesso}, {"message", mensagem}}).toJson(QJsonDocument::Compact);
    return r;
}

TRespostaTeste TServidorEmail::Atender(const TPedidoTeste& p)
{
    const QString email = p.Consulta(QStringLiteral("email"));
    if (p.caminho == QLatin1String("/mail/index.php/email/solicitar/codigo")) {
        // The token is checked against Hoje, which a test can replace to move the day.
        if (p.Consulta(QStringLiteral("token")).toLatin1() != TokenEsperado(email, Hoje(), m_palavra))
            return Resposta(false, QStringLiteral("Token inválido."));
        // The token is checked before the address format, so a bad token is reported even for a
        // malformed address.
        if (!email.contains(QLatin1Char('@'))) return Resposta(false, QStringLiteral("Email inválido."));
        // bounded(900000) gives 0 to 899999, so codes run from 100000 to 999999. A new request for
        // the same address replaces the earlier code.
        const QString codigo = QString::number(100000 + QRandomGenerator::global()->bounded(900000));
        QMutexLocker l(&m_mutex);
        m_codigos.insert(email, codigo);
        return Resposta(true, QStringLiteral("Código enviado para %1.").arg(email));
    }
    if (p.caminho == QLatin1String("/mail/index.php/email/validar/codigo")) {
        QMutexLocker l(&m_mutex);
        const QString esperado = m_codigos.value(email);
        // An address that never got a code fails, whatever code is sent.
        if (esperado.isEmpty() || p.Consulta(QStringLiteral("codigo")) != esperado)
            return Resposta(false, QStringLiteral("Código de validação inválido."));
        return Resposta(true, QStringLiteral("Email validado."));
    }
    // Any other path gets a 404 Not Found answer.
    TRespostaTeste r;
    r.status = 404;
    r.motivo = "Not Found";
    return r;
}
