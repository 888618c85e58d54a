/*
 * Backs the internal ticket window with its lookup lists, its login and the filing of one task.
 * TListaLookup holds id/description rows with no repeated id and offers three stable sort orders.
 * TRedmineInterno talks to the ticket server through m_redmine and to the integration service
 * through m_integracao. CarregarUsuarios has to run before CarregarLookups and Logar, because both
 * filter by Usuarios. PrepararTarefa starts a task, the window fills Tarefa, and Enviar validates
 * it, uploads pending attachments and creates the ticket from CorpoTicket and ComporDescricao.
 */
#include "tickets/tredmineinterno.h"

#include "routines/rotinas.h"
#include "tickets/tpesqredmine.h"

#include <QSet>
#include <algorithm>

// Descriptions separate lines with a carriage return alone.
static const QString CR = QStringLiteral("\r");

int TListaLookup::Indice(int id) const
{
    for (int i = 0; i < m_itens.size(); ++i)
        if (m_itens[i].ID == id) return i;
    return -1;
}

const TItemLookup* TListaLookup::Item(int id) const
{
    const int i = Indice(id);
    // The pointer points into m_itens and holds only until the list next grows or shrinks.
    return i < 0 ? nullptr : &m_itens[i];
}

TItemLookup* TListaLookup::ItemEditavel(int id)
{
    const int i = Indice(id);
    return i < 0 ? nullptr : &m_itens[i];
}

bool TListaLookup::Adicionar(const TItemLookup& item)
{
    // Repeated ids are refused, which keeps the first match in Indice the only match.
    if (Contem(item.ID)) return false;
    m_itens.append(item);
    return true;
}

void TListaLookup::OrdenarPorId()
{
    std::stable_sort(m_itens.begin(), m_itens.end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
}

void TListaLookup::OrdenarPorDesc()
{
    // Descriptions are compared by the user's locale rather than by code point.
    std::stable_sort(m_itens.begin(), m_itens.end(),
                     [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.DESC, b.DESC) < 0; });
}

void TListaLookup::OrdenarPorOrdem()
{
    std::stable_sort(m_itens.begin(), m_itens.end(), [](const auto& a, const auto& b) {
        // A missing position counts as -1, so it sorts before every server position, since those
        // start at 0.
        return a.ORDEM.value_or(-1) < b.ORDEM.value_or(-1);
    });
}

TRedmineInterno::TRedmineInterno(const QString& chave, const TConfigTickets& config)
    : m_redmine(config.UrlRedmine, chave, config.Http()),
      m_integracao(config.UrlIntegracao, config.PalavraToken, config.SenhaUsuarioTicket, config.Http())
{
}

void TRedmineInterno::CarregarUsuarios()
{
    // The watcher id is taken from the class constant here, so it stays 0 until users have been
    // loaded.
    m_observador = Observador;
    Usuarios.Limpar();
    for (const TUsuarioTicket& u : m_integracao.ListarUsuariosTicket())
        Usuarios.Adicionar({u.id, u.firstname + QLatin1Char(' ') + u.lastname});
    Usuarios.OrdenarPorId();
}

void TRedmineInterno::CarregarLookups()
{
    // Every list is filled in full before the next request, so an error keeps the ones loaded.
    TodosProjetos.Limpar();
    const QVector<TProjetoRedmine> projetos = m_redmine.ListarProjetos();
    for (int i = 0; i < projetos.size(); ++i) {
        // ORDEM stores the position in the server's answer so that OrdenarPorOrdem can restore
        // that order later.
        TItemLookup p{projetos[i].id, projetos[i].name, i, projetos[i].parent, 0};
        TodosProjetos.Adicionar(p);
    }
    for (const TItemLookup& p : TodosProjetos.Itens()) {
        if (!p.PARENT) continue;
        // Depth counts the ancestors that are present in the list. With A at the top, B under A
        // and C under B, C gets 2. The vistos set stops the walk on a cycle, and a parent missing
        // from the list ends it.
        int nivel = 0;
        QSet<int> vistos{p.ID};
        std::optional<int> pai = p.PARENT;
        while (pai && TodosProjetos.Contem(*pai) && !vistos.contains(*pai)) {
            ++nivel;
            vistos.insert(*pai);
            pai = TodosProjetos.Item(*pai)->PARENT;
        }
        // Writing through ItemEditavel adds and removes no rows, so the loop's rows stay in place.
        TodosProjetos.ItemEditavel(p.ID)->NIVEL = nivel;
    }
    TodosProjetos.OrdenarPorId();

    const TUsuarioRedmine atual = m_redmine.UsuarioAtual();
    m_usuarioAtual = atual.id;
    Projetos.Limpar();
    // Each of the current user's projects becomes a row indented by three spaces per depth level.
    // A project missing from the full list keeps an empty description and no position, so it sorts
    // first.
    for (int id : atual.projetos) {
        const TItemLookup* p = TodosProjetos.Item(id);
        TItemLookup meu{id, QString(), std::nullopt, std::nullopt, 0};
        if (p) {
            meu.DESC = QString(3 * p->NIVEL, QLatin1Char(' ')) + p->DESC;
            meu.ORDEM = p->ORDEM;
            meu.NIVEL = p->NIVEL;
        }
        Projetos.Adicionar(meu);
    }
    Projetos.OrdenarPorOrdem();

    Situacoes.Limpar();
    // Statuses and types are fixed pairs and are not read from the server.
    Situacoes.Adicionar({1, QStringLiteral("Nova")});
    Situacoes.Adicionar({2, QStringLiteral("Em andamento")});
    Situacoes.OrdenarPorDesc();

    Tipos.Limpar();
    Tipos.Adicionar({15, QStringLiteral("Suporte")});
    Tipos.Adicionar({8, QStringLiteral("Backlog")});
    Tipos.OrdenarPorDesc();
    Atribuidos.Limpar();
    // Assignees are members of the support project who are also ticket-server users, so
    // CarregarUsuarios must have run first.
    for (const TRefRedmine& m : m_redmine.ListarMembros(ProjetoSuporte))
        if (Usuarios.Contem(m.id)) Atribuidos.Adicionar({m.id, m.name});
    Atribuidos.OrdenarPorDesc();

    Prioridades.Limpar();
    for (const TRefRedmine& p : m_redmine.ListarPrioridades()) Prioridades.Adicionar({p.id, p.name});
    Prioridades.OrdenarPorDesc();
}

bool TRedmineInterno::ConferirLogin(const QString& usuario, const QString& senha) const
{
    if (usuario.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Informe o Usuário."));
        return false;
    }
    if (senha.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Informe a Senha."));
        return false;
    }
    return true;
}

bool TRedmineInterno::Logar(const QString& usuario, const QString& senha)
{
    // The previous key is kept to decide afterwards whether the lookups need reloading.
    const QString antes = m_redmine.Chave();
    const TUsuarioRedmine u = m_redmine.Login(usuario, senha);
    // Server errors during login throw before this check. A user who is unknown to the integration
    // service is refused, and the key stays as it was.
    if (!Usuarios.Contem(u.id)) {
        Erro(QStringLiteral("Usuário e/ou Senha Inválidos."));
        return false;
    }
    // Kept for this window's life only; the station file is not written.
    m_redmine.SetChave(u.api_key);
    m_usuarioAtual = u.id;
    // An empty key from the login skips the reload, although it has already replaced the stored
    // key.
    if (!u.api_key.isEmpty() && u.api_key != antes) CarregarLookups();
    return true;
}

void TRedmineInterno::PrepararTarefa()
{
    // A fresh task drops pending attachments and takes the current user and the class defaults:
    // support project and type, status 1 and priority 2.
    Anexos.Limpar();
    TTarefaTicket t;
    t.ID_USUARIO = m_usuarioAtual;
    t.ID_PROJETO = ProjetoSuporte;
    t.ID_TIPO = TipoSuporte;
    t.ID_SITUACAO = Situacao;
    t.ID_PRIORIDADE = Prioridade;
    Tarefa = t;
}

QString TRedmineInterno::Assunto(const QString& ticket) const
{
    const QString titulo = Tarefa ? Tarefa->TITULO : QString();
    // For example, ticket "123" with title "Erro" gives "Ticket 123 - Erro", and an empty ticket
    // gives just "Erro".
    return ticket.isEmpty() ? titulo : QStringLiteral("Ticket ") + ticket + QStringLiteral(" - ") + titulo;
}

QString TRedmineInterno::ComporDescricao(const QString& caminhoTela, const QString& formulario,
                                         const TDadosBanco& banco, bool imagemTela) const
{
    QString d;
    const bool comTela = !caminhoTela.trimmed().isEmpty();
    // The screen path and form lines are written only when a path was given.
    if (comTela) d += QStringLiteral("Caminho da Tela: ") + caminhoTela + CR + QStringLiteral("Formulário: ") + formulario + CR;
    // The path is lower-cased before the replacement, so "LOCALHOST:C:\DADOS\X.FDB" with IpMaquina
    // "srv01" becomes "srv01:c:\dados\x.fdb"; the server version is cut to three characters.
    QString caminho = banco.CaminhoBanco.toLower();
    if (!banco.IpMaquina.isEmpty()) caminho.replace(QStringLiteral("localhost"), banco.IpMaquina);
    d += QStringLiteral("Banco Dados: ") + caminho
         + QStringLiteral(" Chave: ") + banco.Chave + QStringLiteral(" Versão Firebird: ") + banco.VersaoServidor.left(3)
         + CR + CR;
    d += Tarefa ? Tarefa->DESCRICAO : QString();
    // The picture reference needs a screen path too, the same condition under which Enviar
    // attaches the picture.
    if (imagemTela && comTela)
        d += CR + CR + QStringLiteral("Imagem da Tela:") + CR + QStringLiteral("![](") + TPesqRedmine::ImagemTela + QLatin1Char(')');
    return d;
}

TNovoTicket TRedmineInterno::CorpoTicket(const QString& ticket, const QString& descricao) const
{
    TNovoTicket n;
    // Tarefa must be set here; Enviar checks this before calling.
    n.project_id = Tarefa->ID_PROJETO;
    n.tracker_id = Tarefa->ID_TIPO;
    n.status_id = Tarefa->ID_SITUACAO;
    n.priority_id = Tarefa->ID_PRIORIDADE;
    n.assigned_to_id = Tarefa->ID_ATRIBUIDO;
    n.subject = Assunto(ticket);
    n.description = descricao;
    // The watcher is added only when the sender is someone other than the watcher.
    if (m_usuarioAtual != m_observador) n.watcher_user_id = m_observador;
    // Every listed attachment goes in with its token, so EnviarPendentes has to run first.
    n.uploads = Anexos.Uploads();
    return n;
}

std::optional<QString> TRedmineInterno::Enviar(const QString& ticket, const QString& caminhoTela,
                                               const QString& formulario, const TDadosBanco& banco,
                                               const QString& arquivoImagemTela)
{
    // With no task prepared there is nothing to send, and no warning is given.
    if (!Tarefa) return std::nullopt;
    const struct {
        bool falta;
        const char* msg;
    } checagens[] = {
        {m_redmine.Chave().isEmpty(), "Chave de acesso à API não informada."},
        {Tarefa->ID_PROJETO <= 0, "Informe o Projeto da Tarefa"},
        {Tarefa->ID_TIPO <= 0, "Informe o Tipo da Tarefa"},
        {Tarefa->ID_SITUACAO <= 0, "Informe a Situação da Tarefa"},
        {Tarefa->ID_PRIORIDADE <= 0, "Informe a Prioridade da Tarefa"},
        {Tarefa->ID_ATRIBUIDO <= 0, "Informe o Atribuído para da Tarefa"},
        {Tarefa->TITULO.trimmed().isEmpty(), "Informe o Título da Tarefa"},
        {Tarefa->DESCRICAO.trimmed().isEmpty(), "Informe a Descrição da Tarefa"},
    };
    // The checks run in table order, and only the first failing one is shown.
    for (const auto& c : checagens)
        if (c.falta) {
            Alerta(QString::fromUtf8(c.msg));
            return std::nullopt;
        }
    // The screen picture needs a screen path as well. Adicionar ignores a path that is already
    // listed, so a second send does not add it twice.
    const bool imagem = !arquivoImagemTela.isEmpty() && !caminhoTela.trimmed().isEmpty();
    if (imagem) Anexos.Adicionar(arquivoImagemTela);
    // Upload and file errors throw here, before the ticket is created.
    Anexos.EnviarPendentes(m_redmine);
    const TTicketCriado c = m_redmine.CriarTicket(CorpoTicket(ticket, ComporDescricao(caminhoTela, formulario, banco, imagem)));
    // For example, tracker "Suporte" and id 4512 give "Suporte #4512".
    return c.tracker + QStringLiteral(" #") + QString::number(c.id);
}
