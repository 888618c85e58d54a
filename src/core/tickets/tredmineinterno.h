#pragma once
// What the internal ticket window does, without widgets: the support staff member's key (station
// file [REDMINE] KEY, or a login), the lookups (projects with depth, types, statuses, priorities,
// ticket-server users, assignees of project 83) and one task filed with the calling screen's path,
// the database in use and an optional screen picture.
#include "tickets/tcadredmine.h"
#include "tickets/tclienteintegracao.h"
#include "tickets/tclienteredmine.h"
#include "tickets/tconfigtickets.h"
#include "tickets/tlistaanexos.h"

#include <QString>
#include <QVector>
#include <optional>

struct TItemLookup {
    int ID = 0;
    QString DESC;
    std::optional<int> ORDEM;  // projects: position in the server's answer
    std::optional<int> PARENT; // projects: parent id
    int NIVEL = 0;             // projects: depth inside the list
};

// Lookup list whose rows are kept in the order the window shows them; never the same ID twice.
class TListaLookup {
public:
    const QVector<TItemLookup>& Itens() const { return m_itens; }
    bool Contem(int id) const { return Indice(id) >= 0; }
    int Indice(int id) const;
    const TItemLookup* Item(int id) const;
    bool Adicionar(const TItemLookup& item);
    void Limpar() { m_itens.clear(); }
    void OrdenarPorId();
    void OrdenarPorDesc();
    void OrdenarPorOrdem(); // rows without a position first
    TItemLookup* ItemEditavel(int id);

private:
    QVector<TItemLookup> m_itens;
};

struct TDadosBanco {
    QString CaminhoBanco;   // TSistema::CaminhoBanco
    QString Chave;          // TSistema::Chave
    QString VersaoServidor; // TSistema::VersaoServidor()
    QString IpMaquina;      // replaces "localhost" in the path; empty keeps it
};

class TRedmineInterno {
public:
    static constexpr int ProjetoSuporte = 83, TipoSuporte = 15, Situacao = 1, Prioridade = 2, Observador = 17;

    TRedmineInterno(const QString& chave, const TConfigTickets& config);

    TClienteRedmine& Redmine() { return m_redmine; }
    TClienteIntegracao& Integracao() { return m_integracao; }
    QString Chave() const { return m_redmine.Chave(); }
    int UsuarioAtual() const { return m_usuarioAtual; }
    int IdObservador() const { return m_observador; }

    TListaLookup TodosProjetos, Projetos, Tipos, Situacoes, Prioridades, Usuarios, Atribuidos;

    // Showing: watcher 17 and the ticket-server users.
    void CarregarUsuarios();
    // Projects (and "my projects" with depth), statuses, types, assignees of 83, priorities.
    void CarregarLookups();
    // Checks of "Logar"; warns and returns false on a blank field.
    bool ConferirLogin(const QString& usuario, const QString& senha) const;
    // Logs in; a user missing from the ticket-server users is refused with an error box. Only a
    // login that passes replaces the key and the current user (and reloads the lookups when the key
    // changed). Server errors throw; returns whether the login passed.
    bool Logar(const QString& usuario, const QString& senha);

    std::optional<TTarefaTicket> Tarefa;
    TListaAnexos Anexos;
    void PrepararTarefa();

    QString Assunto(const QString& ticket) const;
    QString ComporDescricao(const QString& caminhoTela, const QString& formulario, const TDadosBanco& banco,
                            bool imagemTela) const;
    TNovoTicket CorpoTicket(const QString& ticket, const QString& descricao) const;
    // Checks, uploads pending files, creates the task; returns "<tracker> #<id>", which the window
    // puts on the clipboard and shows. Warns and returns nothing when a check fails.
    std::optional<QString> Enviar(const QString& ticket, const QString& caminhoTela, const QString& formulario,
                                  const TDadosBanco& banco, const QString& arquivoImagemTela);

private:
    TClienteRedmine m_redmine;
    TClienteIntegracao m_integracao;
    int m_usuarioAtual = 0;
    int m_observador = 0;
};
