#pragma once
// The ticket server's requests (Redmine REST interface with JSON bodies). The API key travels in
// the query string, as the server expects; the login alone uses HTTP Basic authentication.
#include "tickets/tclientehttp.h"

#include <QDate>
#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

struct TRefRedmine {
    int id = 0;
    QString name;
};

struct TCampoRedmine {
    int id = 0;
    QString value;
};

struct TNotaRedmine {
    int id = 0;
    TRefRedmine user;
    QString notes;
    QDateTime created_on;
};

struct TAnexoRedmine {
    int id = 0;
    QString filename;
    QString content_url;
};

struct TTicketRedmine {
    int id = 0;
    QString subject, description;
    QDateTime start_date, created_on, updated_on;
    TRefRedmine project, tracker, status, priority;
    std::optional<TRefRedmine> author, assigned_to;
    QVector<TCampoRedmine> custom_fields;
    QVector<TNotaRedmine> journals;
    QVector<TAnexoRedmine> attachments;
};

struct TUploadRedmine {
    QString token;
    QString filename;
    QString content_type = QStringLiteral("image/png");
};

// Body of a new ticket; members left empty are not sent.
struct TNovoTicket {
    int project_id = 0, tracker_id = 0, status_id = 0, priority_id = 0;
    std::optional<int> assigned_to_id;
    QString subject, description;
    std::optional<int> watcher_user_id;
    QVector<TUploadRedmine> uploads;
    QVector<TCampoRedmine> custom_fields;
};

struct TTicketCriado {
    int id = 0;
    QString tracker;
};

struct TUsuarioRedmine {
    int id = 0;
    QString api_key;
    QVector<int> projetos; // memberships[].project.id
};

struct TProjetoRedmine {
    int id = 0;
    QString name;
    std::optional<int> parent;
};

// Filters of the ticket search, sent after the fixed members in this order.
struct TFiltroTickets {
    int Ticket = 0;             // issue_id when > 0
    bool NaDescricao = false;   // the text is searched in the description, else in the subject
    QString Texto;              // sent as typed when not blank
    QDate Inicio, Fim;          // created_on range, only with both dates
    int Situacao = 0;           // status_id; 0 is "Todas" (every status)
    // Name and value pairs, values unencoded.
    QVector<QPair<QString, QString>> Parametros() const;
    // The same as query text, e.g. "&subject=~erro&status_id=*".
    QString TextoConsulta() const;
};

class TClienteRedmine {
public:
    TClienteRedmine(const QString& urlBase, const QString& chave, const TConfigHttp& http = {});

    QString Chave() const { return m_chave; }
    void SetChave(const QString& chave) { m_chave = chave; }
    const QString& UrlBase() const { return m_base; }

    QVector<int> ListarTickets(int projeto, const QString& codEmpresa, const QString& usuario,
                               const TFiltroTickets& filtros);
    TTicketRedmine ObterTicket(int id);
    void AdicionarNota(int id, const QString& texto);
    // Returns the upload token.
    QString EnviarArquivo(const QByteArray& conteudo, const QString& nome);
    void AnexarArquivo(int id, const QString& token, const QString& arquivo);
    TTicketCriado CriarTicket(const TNovoTicket& ticket);
    // Basic authentication; the key is not changed here.
    TUsuarioRedmine Login(const QString& usuario, const QString& senha);
    TUsuarioRedmine UsuarioAtual();
    QVector<TProjetoRedmine> ListarProjetos();
    QVector<TRefRedmine> ListarMembros(int projeto);
    QVector<TRefRedmine> ListarTipos(int projeto);
    QVector<TRefRedmine> ListarPrioridades();
    // An attachment's content, the key in the X-Redmine-API-Key header. Only addresses of this
    // server are fetched.
    QByteArray BaixarAnexo(const QString& contentUrl);

    static QString Rotulo(const QString& operacao, int id = 0);

private:
    QUrl Url(const QString& caminho, const QVector<QPair<QString, QString>>& parametros, bool comChave = true) const;
    QByteArray Get(const QUrl& url, const QString& rotulo, const TCabecalhosHttp& extras = {});
    void EnviarJson(const QByteArray& metodo, const QUrl& url, const QByteArray& corpo, QByteArray* resposta = nullptr);

    QString m_base;
    QString m_chave;
    TClienteHttp m_http;
};

// The underlying message of an HTTP error status: the status line and, when the server said why,
// its reasons (Redmine's "errors" list), one per line.
QString MensagemErroHttp(const TRespostaHttp& r);
