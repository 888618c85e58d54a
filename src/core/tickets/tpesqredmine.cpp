/*
 * Holds the result of a ticket search and keeps it in step with the server through the client.
 * Pesquisar lists ids, then fetches each ticket and merges it into a row with Guardar.
 * RecarregarTicket merges one ticket again, and AdicionarNota and AdicionarArquivo post to the
 * server and then reload that ticket. Each change of the list is bracketed by AntesDeMudar and
 * DepoisDeMudar, even when an exception escapes, and rows are re-sorted by last update before
 * DepoisDeMudar. Downloaded attachments go into one temporary folder created on first use.
 */
#include "tickets/tpesqredmine.h"

#include "routines/rotinas.h"
#include "tickets/eticketerror.h"
#include "tickets/rotinasticket.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

TPesqRedmine::TPesqRedmine(const QString& usuario, const QString& codEmpresa, const TConfigTickets& config)
    : m_usuario(usuario), m_codEmpresa(codEmpresa), m_cliente(config.UrlRedmine, config.ChaveApi, config.Http())
{
}

TPesqRedmine::~TPesqRedmine() = default;

int TPesqRedmine::Linha(int idRedmine) const
{
    for (int i = 0; i < m_tickets.size(); ++i)
        if (m_tickets[i].ID_REDMINE == idRedmine) return i;
    return -1;
}

QString TPesqRedmine::LimparDescricao(const QString& descricao)
{
    QString d = descricao;
    // Only the first exact occurrence is removed. For example, "Erro\r\n\r\nImagem da
    // Tela:\r\n![](ImgForm.jpg)" loses the reference, and trimming leaves "Erro".
    const QString ref = QStringLiteral("Imagem da Tela:\r\n![](") + ImagemTela + QLatin1Char(')');
    const int i = d.indexOf(ref);
    if (i >= 0) d.remove(i, ref.size());
    return d.trimmed();
}

void TPesqRedmine::Ordenar()
{
    // stable_sort keeps the server's order among tickets whose update times are equal.
    std::stable_sort(m_tickets.begin(), m_tickets.end(), [](const TTicketPesq& a, const TTicketPesq& b) {
        return a.DATA_ATUALIZACAO < b.DATA_ATUALIZACAO;
    });
}

void TPesqRedmine::Guardar(const TTicketRedmine& t)
{
    // An existing row is updated in place, so notes and attachments it already holds remain even
    // if the server no longer returns them.
    int i = Linha(t.id);
    if (i < 0) {
        m_tickets.append(TTicketPesq());
        i = m_tickets.size() - 1;
    }
    TTicketPesq& r = m_tickets[i];
    r.ID_REDMINE = t.id;
    r.PROJETO_ID = t.project.id;
    r.PROJETO_DESC = t.project.name;
    r.TIPO_ID = t.tracker.id;
    r.TIPO_DESC = t.tracker.name;
    r.STATUS_ID = t.status.id;
    r.STATUS_DESC = t.status.name;
    r.PRIORIDADE_ID = t.priority.id;
    r.PRIORIDADE_DESC = t.priority.name;
    // Author and assignee may be absent from the answer; an absent one becomes id 0 with an empty
    // name.
    r.AUTOR_ID = t.author ? t.author->id : 0;
    r.AUTOR_DESC = t.author ? t.author->name : QString();
    r.ATRIBUIDO_ID = t.assigned_to ? t.assigned_to->id : 0;
    r.ATRIBUIDO_DESC = t.assigned_to ? t.assigned_to->name : QString();
    r.TITULO = t.subject;
    r.DESCRICAO = LimparDescricao(t.description);
    r.DATA_INICIO = t.start_date.date();
    r.DATA_CRIACAO = t.created_on;
    r.DATA_ATUALIZACAO = t.updated_on;
    // Only custom fields 4 to 7 are copied. A field the ticket lacks keeps the row's earlier
    // value, or 0 and empty on a new row.
    for (const TCampoRedmine& c : t.custom_fields) {
        switch (c.id) {
        case 4: r.CF_CHAVE_ID = 4; r.CF_CHAVE_DESC = c.value; break;
        case 5: r.CF_USUARIO_ID = 5; r.CF_USUARIO_DESC = c.value; break;
        case 6: r.CF_EMAIL_ID = 6; r.CF_EMAIL_DESC = c.value; break;
        case 7: r.CF_SISTEMA_ID = 7; r.CF_SISTEMA_DESC = c.value; break;
        default: break;
        }
    }
    for (const TNotaRedmine& n : t.journals) {
        if (n.notes.trimmed().isEmpty()) continue; // field changes only
        // A note whose ID is already in the row is skipped, so a reload adds only new notes.
        if (std::any_of(r.LISTA_NOTAS.cbegin(), r.LISTA_NOTAS.cend(), [&](const TNotaTicket& x) { return x.ID == n.id; }))
            continue;
        r.LISTA_NOTAS.append({n.id, n.user.id, n.user.name, n.notes, n.created_on});
    }
    std::sort(r.LISTA_NOTAS.begin(), r.LISTA_NOTAS.end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
    for (const TAnexoRedmine& a : t.attachments) {
        // The screen picture is kept out of the attachment list, as its reference is kept out of
        // the description by LimparDescricao.
        if (a.filename == ImagemTela) continue;
        if (std::any_of(r.LISTA_ANEXOS.cbegin(), r.LISTA_ANEXOS.cend(), [&](const TAnexoTicket& x) { return x.ID == a.id; }))
            continue;
        r.LISTA_ANEXOS.append({a.id, a.filename, a.content_url});
    }
    std::sort(r.LISTA_ANEXOS.begin(), r.LISTA_ANEXOS.end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
}

void TPesqRedmine::Pesquisar(const TFiltroTickets& filtros)
{
    // The ids are fetched before AntesDeMudar, so a failure here leaves both the list and the
    // views untouched.
    const QVector<int> ids = m_cliente.ListarTickets(Projeto, m_codEmpresa, m_usuario, filtros);
    if (AntesDeMudar) AntesDeMudar();
    m_tickets.clear();
    try {
        for (int id : ids) Guardar(m_cliente.ObterTicket(id));
    } catch (...) {
        Ordenar();
        if (DepoisDeMudar) DepoisDeMudar();
        throw;
    }
    Ordenar();
    if (DepoisDeMudar) DepoisDeMudar();
}

void TPesqRedmine::RecarregarTicket(int idRedmine)
{
    if (AntesDeMudar) AntesDeMudar();
    try {
        // If the ticket is not listed yet, Guardar appends it as a new row.
        Guardar(m_cliente.ObterTicket(idRedmine));
    } catch (...) {
        Ordenar();
        if (DepoisDeMudar) DepoisDeMudar();
        throw;
    }
    Ordenar();
    if (DepoisDeMudar) DepoisDeMudar();
}

bool TPesqRedmine::AdicionarNota(int idRedmine, const QString& texto)
{
    // The ticket must already be in the current list; otherwise the user is warned and nothing is
    // sent.
    if (m_tickets.isEmpty() || Linha(idRedmine) < 0) {
        Alerta(QStringLiteral("Pesquise o Ticket antes de Adicionar as Notas."));
        return false;
    }
    if (texto.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Informe a Descrição da Nota."));
        return false;
    }
    // Server errors from posting the note propagate. The reload that follows brings the new note
    // into LISTA_NOTAS.
    m_cliente.AdicionarNota(idRedmine, texto);
    RecarregarTicket(idRedmine);
    return true;
}

bool TPesqRedmine::AdicionarArquivo(int idRedmine, const QString& caminho)
{
    const int i = Linha(idRedmine);
    if (i < 0) return false;
    const QString nome = NomeArquivoAnexo(caminho);
    // The server keeps the picked file's own name, so both sides are compared cleaned.
    for (const TAnexoTicket& a : m_tickets[i].LISTA_ANEXOS)
        if (NomeArquivoAnexo(a.NOME_ARQ) == nome) {
            Alerta(QStringLiteral("Já existe um Anexo com esse Nome de Arquivo."));
            return false;
        }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EQuilarError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, f.errorString()));
    // The file is uploaded under the cleaned name, and the returned token is what AnexarArquivo
    // links to the ticket.
    const QString token = m_cliente.EnviarArquivo(f.readAll(), nome);
    m_cliente.AnexarArquivo(idRedmine, token, caminho);
    RecarregarTicket(idRedmine);
    return true;
}

QString TPesqRedmine::BaixarAnexo(const TAnexoTicket& anexo)
{
    const QByteArray dados = m_cliente.BaixarAnexo(anexo.URL_IMG);
    // The folder is created on the first download and reused afterwards; it lives as long as this
    // object.
    if (!m_downloads) {
        m_downloads = std::make_unique<QTemporaryDir>(); // created readable by this user only
        if (!m_downloads->isValid())
            throw EQuilarError(QStringLiteral("Não foi possível criar a pasta temporária: %1").arg(m_downloads->errorString()));
    }
    // Only the last path component of the server's name is kept, and an empty name, "." or ".."
    // becomes "anexo", so the file lands inside the folder.
    QString nome = QFileInfo(anexo.NOME_ARQ).fileName();
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")) nome = QStringLiteral("anexo");
    // The ID prefix keeps same-named attachments apart: for example, 57_log.txt and 58_log.txt.
    const QString arq = m_downloads->filePath(QString::number(anexo.ID) + QLatin1Char('_') + nome);
    QFile f(arq);
    // A short write is treated like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        throw EQuilarError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arq, f.errorString()));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return arq;
}
