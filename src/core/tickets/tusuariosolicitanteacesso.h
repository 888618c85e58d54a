#pragma once
// The requester's record read and written through the access module's user query (cdsUsu).
#include "tickets/iusuariosolicitante.h"

class TdmAcesso;

class TUsuarioSolicitanteAcesso : public IUsuarioSolicitante {
public:
    explicit TUsuarioSolicitanteAcesso(TdmAcesso& acesso) : m_acesso(acesso) {}
    TDadosSolicitante Ler(const QString& usuario) override;
    // A user without a record gets one, so the requester's data are never lost.
    bool Gravar(const QString& usuario, const TDadosSolicitante& dados) override;

private:
    TdmAcesso& m_acesso;
};
