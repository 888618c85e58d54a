#pragma once
// What the ticket search window does, without widgets: the company's tickets on the ticket server
// (project 124, custom fields 4 and 5 restricted to the company code and the user name), each with
// its messages and attachments; adding a message or an attachment; fetching an attachment.
#include "tickets/tclienteredmine.h"
#include "tickets/tconfigtickets.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <functional>
#include <memory>

struct TNotaTicket {
    int ID = 0;
    int USUARIO_ID = 0;
    QString USUARIO_NOME;
    QString DESC_NOTA;
    QDateTime DATA_CRIACAO;
};

struct TAnexoTicket {
    int ID = 0;
    QString NOME_ARQ;
    QString URL_IMG;
};

struct TTicketPesq {
    int ID_REDMINE = 0;
    int PROJETO_ID = 0, TIPO_ID = 0, STATUS_ID = 0, PRIORIDADE_ID = 0, AUTOR_ID = 0, ATRIBUIDO_ID = 0;
    QString PROJETO_DESC, TIPO_DESC, STATUS_DESC, PRIORIDADE_DESC, AUTOR_DESC, ATRIBUIDO_DESC;
    QString TITULO, DESCRICAO;
    QDate DATA_INICIO;
    int CF_CHAVE_ID = 0, CF_USUARIO_ID = 0, CF_EMAIL_ID = 0, CF_SISTEMA_ID = 0;
    QString CF_CHAVE_DESC, CF_USUARIO_DESC, CF_EMAIL_DESC, CF_SISTEMA_DESC;
    QDateTime DATA_CRIACAO, DATA_ATUALIZACAO;
    QVector<TNotaTicket> LISTA_NOTAS;   // by ID
    QVector<TAnexoTicket> LISTA_ANEXOS; // by ID
};

class TPesqRedmine {
public:
    static constexpr int Projeto = 124;
    static inline const QString ImagemTela = QStringLiteral("ImgForm.jpg");

    TPesqRedmine(const QString& usuario, const QString& codEmpresa, const TConfigTickets& config);
    ~TPesqRedmine();

    const QString& Usuario() const { return m_usuario; }
    const QString& CodEmpresa() const { return m_codEmpresa; }
    TClienteRedmine& Cliente() { return m_cliente; }

    // The list, oldest update first.
    const QVector<TTicketPesq>& Tickets() const { return m_tickets; }
    int Linha(int idRedmine) const; // -1 when absent

    // Replaces the list. On an error the rows read so far stay (in order) and the error is thrown.
    void Pesquisar(const TFiltroTickets& filtros);
    // Reads one ticket again into its row (new messages and attachments are added).
    void RecarregarTicket(int idRedmine);
    // Warns and returns false when there is no ticket or the text is blank; server errors throw.
    bool AdicionarNota(int idRedmine, const QString& texto);
    // Uploads the file and attaches it to the ticket, then reloads it. Warns and returns false
    // when the ticket already has an attachment of that name; server and file errors throw.
    bool AdicionarArquivo(int idRedmine, const QString& caminho);
    // Fetches the attachment into a private folder (removed with this object); returns the file.
    QString BaixarAnexo(const TAnexoTicket& anexo);

    // Called around every change of the list, so that views can suspend and resume.
    std::function<void()> AntesDeMudar, DepoisDeMudar;

    // The description as listed: the screen picture's reference removed, trimmed.
    static QString LimparDescricao(const QString& descricao);

private:
    void Guardar(const TTicketRedmine& t);
    void Ordenar();

    QString m_usuario, m_codEmpresa;
    TClienteRedmine m_cliente;
    QVector<TTicketPesq> m_tickets;
    std::unique_ptr<QTemporaryDir> m_downloads;
};
