#pragma once
// The station user's record as the ticket registration reads and updates it: full name and e-mail.
#include <QString>

struct TDadosSolicitante {
    QString NOME_COMPLETO_US;
    QString EMAIL_US;
};

class IUsuarioSolicitante {
public:
    virtual ~IUsuarioSolicitante() = default;
    // The user's record; empty fields when the user has none.
    virtual TDadosSolicitante Ler(const QString& usuario) = 0;
    // Writes both fields; returns true when the stored record changed.
    virtual bool Gravar(const QString& usuario, const TDadosSolicitante& dados) = 0;
};
