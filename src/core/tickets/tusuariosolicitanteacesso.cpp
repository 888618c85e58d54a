/*
 * Reads and saves a user's full name and e-mail through the access module's user query, after
 * LocalizarUsuario has been called for that user; each method closes the query before it returns.
 */
#include "tickets/tusuariosolicitanteacesso.h"

#include "system/tdmacesso.h"

TDadosSolicitante TUsuarioSolicitanteAcesso::Ler(const QString& usuario)
{
    m_acesso.LocalizarUsuario(usuario);
    TKSClientDataSet& u = m_acesso.cdsUsu;
    TDadosSolicitante d;
    // An empty query means the user has no record, so both fields of the result stay empty.
    if (!u.IsEmpty()) {
        d.NOME_COMPLETO_US = u.AsString(QStringLiteral("NOME_COMPLETO_US")).trimmed();
        d.EMAIL_US = u.AsString(QStringLiteral("EMAIL_US")).trimmed();
    }
    u.Close();
    return d;
}

bool TUsuarioSolicitanteAcesso::Gravar(const QString& usuario, const TDadosSolicitante& dados)
{
    m_acesso.LocalizarUsuario(usuario);
    TKSClientDataSet& u = m_acesso.cdsUsu;
    if (u.IsEmpty()) {
        u.Append();
        u.SetFieldValue(QStringLiteral("NOME_US"), usuario);
    } else {
        // When the data are unchanged nothing is written, and false tells the caller that no save
        // happened.
        if (u.AsString(QStringLiteral("NOME_COMPLETO_US")) == dados.NOME_COMPLETO_US
            && u.AsString(QStringLiteral("EMAIL_US")) == dados.EMAIL_US) {
            u.Close();
            return false;
        }
        u.Edit();
    }
    u.SetFieldValue(QStringLiteral("NOME_COMPLETO_US"), dados.NOME_COMPLETO_US);
    u.SetFieldValue(QStringLiteral("EMAIL_US"), dados.EMAIL_US);
    u.Post();
    u.ApplyUpdates();
    u.Close();
    return true;
}
