#pragma once
// The suite's integration service as a real HTTP server on loopback: it checks the day's token in
// the Token header and answers from the test Redmine's own users (read and created with the
// administrator's key).
#include "tservidorhttpteste.h"

#include <QDate>
#include <QSet>
#include <functional>

class TServidorIntegracao {
public:
    explicit TServidorIntegracao(const QString& urlRedmine, const QString& palavra = QStringLiteral("vemtul"));

    QString Url() const { return m_http->Url(); }
    QList<TPedidoTeste> Pedidos() const { return m_http->Pedidos(); }

    // Set before the requests: the service's calendar day, users it leaves out of its lists and a
    // first name it sends as raw Latin-1 bytes (not UTF-8).
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };
    QSet<int> Ocultos;
    QMap<int, QByteArray> NomeLatin1;

    // The token the service expects on a day (composed here on its own, from the text's rule).
    static QByteArray TokenEsperado(const QDate& dia, const QString& palavra);

private:
    TRespostaTeste Atender(const TPedidoTeste& p);
    QString m_redmine;
    QString m_palavra;
    std::unique_ptr<TServidorHttpTeste> m_http;
};
