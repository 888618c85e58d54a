/*
 * Holds the requester and one task for the ticket window. CarregarSolicitante reads the user's
 * record and looks the e-mail up on the integration service; GravarSolicitante writes the record
 * and then reloads it. m_validado is set by ValidarCodigo or by a stored non-empty e-mail, and
 * cleared by SolicitarCodigo; PrecisaValidar tests against it. Enviar needs a task from
 * ResetarTarefa. It checks the requester and the task, uploads pending attachments, and then
 * creates the ticket from CorpoTicket and ComporDescricao.
 */
#include "tickets/tcadredmine.h"

#include "routines/rotinas.h"
#include "sql/equilarerror.h"
#include "tickets/tpesqredmine.h"

#include <QFileInfo>

// Line separator used throughout the composed description.
static const QString CR = QStringLiteral("\r");

TCadRedmine::TCadRedmine(const QString& usuario, const QString& codEmpresa, const QString& caminhoTela,
                         const TConfigTickets& config, IUsuarioSolicitante& registro)
    : m_usuario(usuario),
      m_codEmpresa(codEmpresa),
      m_caminhoTela(QString(caminhoTela).remove(QLatin1Char('&'))),
      m_registro(registro),
      m_redmine(config.UrlRedmine, config.ChaveApi, config.Http(true)),
      m_integracao(config.UrlIntegracao, config.PalavraToken, config.SenhaUsuarioTicket, config.Http()),
      m_email(config.UrlEmail, config.PalavraToken, config.Http())
{
}

void TCadRedmine::CarregarSolicitante()
{
    const TDadosSolicitante d = m_registro.Ler(m_usuario);
    m_nome = d.NOME_COMPLETO_US;
    m_emailSolicitante = d.EMAIL_US;
    // An e-mail already stored in the user's record counts as validated without asking for a code.
    m_validado = !m_emailSolicitante.isEmpty();
    m_idUsuarioTicket = 0;
    if (m_emailSolicitante.isEmpty()) return;
    // The ticket user id is kept only when exactly one result matches the e-mail by login or mail,
    // ignoring case. Zero or several matches leave 0, and CorpoTicket then adds no watcher.
    int achados = 0, id = 0;
    for (const TUsuarioTicket& u : m_integracao.ProcurarUsuarioTicket(m_emailSolicitante))
        if (u.login.compare(m_emailSolicitante, Qt::CaseInsensitive) == 0
            || u.mail.compare(m_emailSolicitante, Qt::CaseInsensitive) == 0) {
            ++achados;
            id = u.id;
        }
    if (achados == 1) m_idUsuarioTicket = id;
}

void TCadRedmine::SepararNome(QString& nome, QString& sobrenome) const
{
    // Runs of blanks are skipped. "Ana  Maria Souza" gives "Ana" and "Maria Souza"; an empty name
    // gives two empty strings.
    const QStringList partes = m_nome.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    nome = partes.value(0);
    sobrenome = partes.mid(1).join(QLatin1Char(' '));
}

bool TCadRedmine::ConferirDados(const QString& nome, const QString& sobrenome, const QString& email) const
{
    // Checked in the order name, surname, e-mail; only the first blank field is warned about.
    if (nome.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Informe o Nome do Solicitante."));
        return false;
    }
    if (sobrenome.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Informe o Sobrenome do Solicitante."));
        return false;
    }
    if (email.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Informe o Email do Solicitante."));
        return false;
    }
    return true;
}

bool TCadRedmine::PrecisaValidar(const QString& email) const { return !(m_validado && email == m_emailSolicitante); }

bool TCadRedmine::SolicitarCodigo(const QString& email, const QString& nomeCompleto)
{
    // Cleared before the request, so a refused or throwing request also leaves the address
    // unvalidated.
    m_validado = false;
    const TRespostaEmail r = m_email.SolicitarCodigoEmail(email, nomeCompleto);
    if (!r.success) Erro(r.message);
    return r.success;
}

bool TCadRedmine::ValidarCodigo(const QString& email, const QString& codigo)
{
    const TRespostaEmail r = m_email.ValidarCodigoEmail(email, codigo);
    if (!r.success) {
        Erro(r.message);
        return false;
    }
    m_validado = true;
    return true;
}

void TCadRedmine::GravarSolicitante(const QString& nome, const QString& sobrenome, const QString& email)
{
    // The stored full name is the trimmed parts joined by one space; the e-mail is stored as
    // given.
    const TDadosSolicitante d{nome.trimmed() + QLatin1Char(' ') + sobrenome.trimmed(), email};
    // When the record did not change, the server lookup and user creation are skipped.
    if (m_registro.Gravar(m_usuario, d)) {
        bool existe = false;
        for (const TUsuarioTicket& u : m_integracao.ProcurarUsuarioTicket(email))
            if (u.login.compare(email, Qt::CaseInsensitive) == 0 || u.mail.compare(email, Qt::CaseInsensitive) == 0)
                existe = true;
        if (!existe) m_integracao.CriarUsuarioTicket(nome.trimmed(), sobrenome.trimmed(), email);
    }
    // Always reloads, which recomputes m_validado from the stored e-mail and looks the ticket user
    // id up again.
    CarregarSolicitante();
}

void TCadRedmine::ResetarTarefa()
{
    Anexos.Limpar();
    TTarefaTicket t;
    t.ID_PROJETO = Projeto;
    t.ID_TIPO = Tipo;
    t.ID_SITUACAO = Situacao;
    t.ID_PRIORIDADE = Prioridade;
    // 0 makes CorpoTicket leave out the assignee, since it sends one only when the value is above
    // 0.
    t.ID_ATRIBUIDO = 0;
    Tarefa = t;
}

QString TCadRedmine::ComporDescricao(bool imagemTela, const QString& formulario, const QString& versaoSistema) const
{
    QString d = QStringLiteral("Solicitante: ") + m_nome + CR + CR;
    if (!m_caminhoTela.trimmed().isEmpty())
        d += QStringLiteral("Caminho da Tela: ") + m_caminhoTela + CR + QStringLiteral("Formulário: ") + formulario + CR
             + QStringLiteral("Versão Sistema: ") + versaoSistema + CR + CR;
    // With no task, the typed-text part is empty.
    d += (Tarefa ? Tarefa->DESCRICAO : QString()) + CR + CR;
    // The picture is referenced by the name held in TPesqRedmine::ImagemTela, inside the
    // "![](...)" image markup.
    if (imagemTela) d += QStringLiteral("Imagem da Tela:") + CR + QStringLiteral("![](") + TPesqRedmine::ImagemTela + QLatin1Char(')');
    return d;
}

TNovoTicket TCadRedmine::CorpoTicket(const QString& descricao) const
{
    TNovoTicket n;
    // Tarefa is dereferenced without a check; callers must have a task, which Enviar ensures.
    n.project_id = Tarefa->ID_PROJETO;
    n.tracker_id = Tarefa->ID_TIPO;
    n.status_id = Tarefa->ID_SITUACAO;
    n.priority_id = Tarefa->ID_PRIORIDADE;
    if (Tarefa->ID_ATRIBUIDO > 0) n.assigned_to_id = Tarefa->ID_ATRIBUIDO;
    n.subject = Tarefa->TITULO;
    n.description = descricao;
    if (m_idUsuarioTicket > 0) n.watcher_user_id = m_idUsuarioTicket;
    n.uploads = Anexos.Uploads();
    // The custom fields, chosen by id, carry the company code, the station user, the requester's
    // e-mail and a fixed text.
    n.custom_fields = {{4, m_codEmpresa}, {5, m_usuario}, {6, m_emailSolicitante}, {7, QStringLiteral("ORVAN")}};
    return n;
}

std::optional<TTicketCriado> TCadRedmine::Enviar(const QString& arquivoImagemTela, const QString& formulario,
                                                 const QString& versaoSistema)
{
    // A missing task returns nothing without a warning, unlike the blank-field checks below.
    if (!Tarefa) return std::nullopt;
    if (m_nome.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Informe o Nome do Solicitante"));
        return std::nullopt;
    }
    if (m_emailSolicitante.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Informe o Email do Solicitante"));
        return std::nullopt;
    }
    if (Tarefa->TITULO.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Informe o Título da Tarefa"));
        return std::nullopt;
    }
    if (Tarefa->DESCRICAO.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Informe a Descrição da Tarefa"));
        return std::nullopt;
    }
    const bool imagem = !arquivoImagemTela.isEmpty();
    if (imagem) Anexos.Adicionar(arquivoImagemTela); // once: the path is only listed once
    // Uploads run before creation so that their tokens are in CorpoTicket's uploads; if an upload
    // throws, no ticket is created.
    Anexos.EnviarPendentes(m_redmine);
    const TTicketCriado c = m_redmine.CriarTicket(CorpoTicket(ComporDescricao(imagem, formulario, versaoSistema)));
    // For example, tracker "Tarefa" and id 57 show "Tarefa #57 criado com Sucesso.".
    Informacao(c.tracker + QStringLiteral(" #") + QString::number(c.id) + QStringLiteral(" criado com Sucesso."));
    return c;
}

QString VersaoSistemaTicket(const QString& executavel)
{
    const QFileInfo fi(executavel);
    QString versao;
    try {
        // Only EQuilarError falls back to "0.0.0"; the date part always comes from the file's
        // modification time.
        versao = VersaoArquivo(executavel);
    } catch (const EQuilarError&) {
        versao = QStringLiteral("0.0.0");
    }
    return fi.lastModified().toString(QStringLiteral("dd/MM/yyyy - hh:mm")) + QStringLiteral(" - ") + versao;
}
