#pragma once
// The suite's integration service: lists the ticket server's users and creates new ones. Each
// request carries the day's token ("integracao") in the Token header.
#include "tickets/tclientehttp.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

struct TUsuarioTicket {
    int id = 0;
    QString firstname, lastname, login, mail;
};

class TClienteIntegracao {
public:
    TClienteIntegracao(const QString& urlBase, const QString& palavraToken, const QString& senhaNovosUsuarios,
                       const TConfigHttp& http = {});

    QVector<TUsuarioTicket> ListarUsuariosTicket();
    QVector<TUsuarioTicket> ProcurarUsuarioTicket(const QString& email);
    void CriarUsuarioTicket(const QString& nome, const QString& sobrenome, const QString& email);

    // The station's calendar day, asked at every request.
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };

private:
    QVector<TUsuarioTicket> Usuarios(const QUrl& url, const QString& rotulo);
    TCabecalhosHttp Cabecalhos() const;
    QString m_base;
    QString m_palavra;
    QString m_senha;
    TClienteHttp m_http;
};
