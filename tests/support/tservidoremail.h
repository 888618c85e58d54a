#pragma once
// The suite's mail service as a real HTTPS server on loopback: it checks the day's token made
// from the e-mail address, "sends" a validation code (kept here for the test to read) and checks it.
#include "tservidorhttpteste.h"

#include <QDate>
#include <QMutex>
#include <functional>

class TServidorEmail {
public:
    TServidorEmail(const QSslCertificate& certificado, const QSslKey& chave,
                   const QString& palavra = QStringLiteral("vemtul"));

    QString Url() const { return m_http->Url(); }
    QList<TPedidoTeste> Pedidos() const { return m_http->Pedidos(); }
    // The last code sent to the address; empty when none.
    QString Codigo(const QString& email) const;
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };

    static QByteArray TokenEsperado(const QString& email, const QDate& dia, const QString& palavra);

private:
    TRespostaTeste Atender(const TPedidoTeste& p);
    QString m_palavra;
    mutable QMutex m_mutex;
    QMap<QString, QString> m_codigos;
    std::unique_ptr<TServidorHttpTeste> m_http;
};
