#pragma once
// What the ticket registration window does, without widgets: the requester (name and validated
// e-mail, kept in the user's record and known to the ticket server), one task with attachments
// and the screen picture, filed on project 124 with the suite's custom fields.
#include "tickets/iusuariosolicitante.h"
#include "tickets/tclienteemail.h"
#include "tickets/tclienteintegracao.h"
#include "tickets/tclienteredmine.h"
#include "tickets/tconfigtickets.h"
#include "tickets/tlistaanexos.h"

#include <QString>
#include <optional>

struct TTarefaTicket {
    int ID_USUARIO = 0;
    int ID_PROJETO = 0, ID_TIPO = 0, ID_SITUACAO = 0, ID_PRIORIDADE = 0, ID_ATRIBUIDO = 0;
    QString TITULO, DESCRICAO;
};

class TCadRedmine {
public:
    static constexpr int Projeto = 124, Tipo = 40, Situacao = 1, Prioridade = 2;

    TCadRedmine(const QString& usuario, const QString& codEmpresa, const QString& caminhoTela,
                const TConfigTickets& config, IUsuarioSolicitante& registro);

    TClienteRedmine& Redmine() { return m_redmine; }
    TClienteIntegracao& Integracao() { return m_integracao; }
    TClienteEmail& Email() { return m_email; }

    const QString& Usuario() const { return m_usuario; }
    const QString& CodEmpresa() const { return m_codEmpresa; }
    // The screen path with every "&" removed.
    const QString& CaminhoTela() const { return m_caminhoTela; }

    // --- requester
    QString NomeCompleto() const { return m_nome; }
    QString EmailSolicitante() const { return m_emailSolicitante; }
    bool EmailValidado() const { return m_validado; }
    int IdUsuarioTicket() const { return m_idUsuarioTicket; }
    bool SolicitanteCompleto() const { return !m_nome.isEmpty() && !m_emailSolicitante.isEmpty(); }
    // Reads the user's record and looks the e-mail up on the ticket server.
    void CarregarSolicitante();
    // "Nome" and "Sobrenome" of the requester panel: the first word and the rest.
    void SepararNome(QString& nome, QString& sobrenome) const;
    // Checks of "Gravar Dados Solicitante" (warns and returns false on the first blank).
    bool ConferirDados(const QString& nome, const QString& sobrenome, const QString& email) const;
    // True when the address needs a code: it changed or was never validated.
    bool PrecisaValidar(const QString& email) const;
    // Asks the mail service for a code; shows its message in an error box and returns false when
    // it refuses. Clears the validated flag.
    bool SolicitarCodigo(const QString& email, const QString& nomeCompleto);
    // Checks the code; true marks the address validated, false shows the service's message.
    bool ValidarCodigo(const QString& email, const QString& codigo);
    // Stores name and e-mail in the user's record; when it changed, creates the ticket-server user
    // the e-mail does not have yet. Then reads the requester again.
    void GravarSolicitante(const QString& nome, const QString& sobrenome, const QString& email);

    // --- task
    std::optional<TTarefaTicket> Tarefa;
    TListaAnexos Anexos;
    // Empties task and attachments and appends the task row with its fixed values.
    void ResetarTarefa();
    // The description sent: requester, screen (when there is a path), typed text, picture reference.
    QString ComporDescricao(bool imagemTela, const QString& formulario, const QString& versaoSistema) const;
    // Checks, uploads what has no token, creates the ticket and shows the success box. Warns and
    // returns nothing when a check fails; server errors throw (tokens already obtained are kept).
    std::optional<TTicketCriado> Enviar(const QString& arquivoImagemTela, const QString& formulario,
                                        const QString& versaoSistema);
    TNovoTicket CorpoTicket(const QString& descricao) const;

private:
    QString m_usuario, m_codEmpresa, m_caminhoTela;
    IUsuarioSolicitante& m_registro;
    TClienteRedmine m_redmine;
    TClienteIntegracao m_integracao;
    TClienteEmail m_email;
    QString m_nome, m_emailSolicitante;
    bool m_validado = false;
    int m_idUsuarioTicket = 0;
};

// "Versão Sistema" of a program file: its date "dd/MM/yyyy - hh:mm" and " - " its version
// "major.minor.release".
QString VersaoSistemaTicket(const QString& executavel);
