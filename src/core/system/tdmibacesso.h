#pragma once
// The access module over InterBase/Firebird: the access (connLogin) and user (connUser)
// connections set up from the station file or the discovery server, menu rights per user, and
// the login record, whose table it creates or completes when needed.
#include "system/tdmacesso.h"

#include <QStringList>

class TSistema;

class TdmIbAcesso : public TdmAcesso {
public:
    // The creation handler: reads [Paths] ACESSO and USER and [Banco] Banco and configures the
    // connections. With Banco "InterBase" the access connection is opened at once (and may throw).
    explicit TdmIbAcesso(TSistema& sistema);
    ~TdmIbAcesso() override;

    std::unique_ptr<TConexao> connUser;

    TSQLQuery sqlTabExiste;
    TSQLQuery sqlCampoExiste;
    TKSClientDataSet cdsGruposMenu;
    TKSClientDataSet cdsOpcoesMenu;
    TSQLQuery sqlOpcoesUsuario;
    TSQLQuery sqlLogin;
    TSQLQuery sqlBdPrinc;

    // The paths the connections were configured with.
    QString CaminhoAcesso() const { return connLogin->CaminhoBanco(); }
    QString CaminhoUsuario() const { return connUser->CaminhoBanco(); }

    bool TabelasMenuExistem() override;
    void IncluirGrupoMenu(const QString& descricao, const QString& usuario) override;
    void ExcluirGrupoMenu(const QString& descricao, const QString& usuario) override;
    void IncluirOpcaoMenu(const QString& descricao, const QString& usuario, const QString& opcao) override;
    void ExcluirOpcaoMenu(const QString& descricao, const QString& usuario, const QString& opcao) override;
    QList<TOpcaoUsuario> OpcoesUsuario(const QString& usuario) override;
    void RegistrarLogin(const QString& usuario, const QString& privilegio, const QString& ip,
                        const QString& nomeComputador) override;
    bool SenhaBdPrincipalDefinida() override;

    bool TabelaExiste(const QString& tabela);
    bool CampoExiste(const QString& tabela, const QString& campo);
    // Creates LOGIN when missing and adds the columns later versions gave it.
    void VerificarTabelaLogin();
    // Runs the LOGIN script statement by statement; a failing statement is skipped.
    void CriarTabelaLogin();

    // The LOGIN script, line by line, and its statements once split at the current terminator
    // ("SET TERM" changes it and is not sent to the server).
    static QStringList ScriptTabelaLogin();
    static QStringList DividirScript(const QStringList& linhas);

private:
    // Code of the user's menu group with that description, or -1.
    int CodigoGrupoMenu(const QString& descricao, const QString& usuario);

    TSistema& m_sistema;
};
