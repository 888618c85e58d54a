#pragma once
// The suite's access data: users, their authorised branches, groups and options, over the access
// database (connLogin). The menu-rights and login-record operations are empty here; the
// InterBase/Firebird module (TdmIbAcesso) gives them their bodies.
#include "sql/tconexao.h"
#include "sql/tksclientdataset.h"
#include "sql/tsqlquery.h"

#include <QList>
#include <QString>
#include <memory>

// One row of OpcoesUsuario: a menu group's description and one of its options.
struct TOpcaoUsuario {
    QString DESC_GRUPO;
    QString OPCAO_OP;
    bool operator==(const TOpcaoUsuario& o) const { return DESC_GRUPO == o.DESC_GRUPO && OPCAO_OP == o.OPCAO_OP; }
};

class TdmAcesso {
public:
    TdmAcesso();
    virtual ~TdmAcesso();
    TdmAcesso(const TdmAcesso&) = delete;
    TdmAcesso& operator=(const TdmAcesso&) = delete;

    std::unique_ptr<TConexao> connLogin;

    TKSClientDataSet cdsUsu;
    TKSClientDataSet cdsGrupos;
    TKSClientDataSet cdsOpcoes;
    TKSClientDataSet cdsTotUsu;
    TKSClientDataSet cdsFilialUsu;
    TSQLQuery sqlCodGrupoUsuario;
    TSQLQuery sqlUsuarioPorGrupo;
    TSQLQuery sqlAux;

    // Opens cdsUsu on the one user of that name (the name is a bound value).
    void LocalizarUsuario(const QString& nome);

    virtual bool TabelasMenuExistem() { return false; }
    virtual void IncluirGrupoMenu(const QString& descricao, const QString& usuario) {}
    virtual void ExcluirGrupoMenu(const QString& descricao, const QString& usuario) {}
    virtual void IncluirOpcaoMenu(const QString& descricao, const QString& usuario, const QString& opcao) {}
    virtual void ExcluirOpcaoMenu(const QString& descricao, const QString& usuario, const QString& opcao) {}
    virtual QList<TOpcaoUsuario> OpcoesUsuario(const QString& usuario) { return {}; }
    virtual void RegistrarLogin(const QString& usuario, const QString& privilegio, const QString& ip,
                                const QString& nomeComputador)
    {
    }
    virtual bool SenhaBdPrincipalDefinida() { return false; }
};
