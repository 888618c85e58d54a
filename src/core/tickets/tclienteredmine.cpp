/*
 * Implements the ticket server client and the shared error text MensagemErroHttp. Every address is
 * built by Url, which puts the API key first in the query unless told not to and percent-encodes
 * each value. Reads go through Get and JSON writes through EnviarJson; both turn a non-2xx answer
 * into ETicketError holding a label and the server's reasons. Answers are read through
 * TRespostaJson and request bodies built with TJsonAscii. Login sends Basic credentials without
 * the key, and BaixarAnexo sends the key in a header only to the configured server.
 */
#include "tickets/tclienteredmine.h"

#include "tickets/eticketerror.h"
#include "tickets/rotinasticket.h"
#include "tickets/tjsonascii.h"
#include "tickets/trespostajson.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

static const QString CR = QStringLiteral("\r");

QString MensagemErroHttp(const TRespostaHttp& r)
{
    // Starts from the status line and adds each string of the body's "errors" array after a
    // carriage return; a body that is not a JSON object, or entries that are not strings, add
    // nothing.
    QString msg = r.LinhaStatus();
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(r.Corpo, &erro);
    if (erro.error == QJsonParseError::NoError && doc.isObject())
        for (const QJsonValue& e : doc.object().value(QStringLiteral("errors")).toArray())
            if (e.isString()) msg += CR + e.toString();
    return msg;
}

QVector<QPair<QString, QString>> TFiltroTickets::Parametros() const
{
    QVector<QPair<QString, QString>> p;
    // Members are appended in a fixed order; a Ticket of 0 or less sends no issue_id.
    if (Ticket > 0) p.append({QStringLiteral("issue_id"), QString::number(Ticket)});
    // Text made of spaces only sends nothing; otherwise the untrimmed text is sent, prefixed with
    // '~', under description or subject.
    if (!Texto.trimmed().isEmpty())
        p.append({NaDescricao ? QStringLiteral("description") : QStringLiteral("subject"), QLatin1Char('~') + Texto});
    // A range needs both dates; the value is "><" then both dates as yyyy-MM-dd joined by '|'.
    if (Inicio.isValid() && Fim.isValid())
        p.append({QStringLiteral("created_on"), QStringLiteral("><") + Inicio.toString(QStringLiteral("yyyy-MM-dd"))
                                                    + QLatin1Char('|') + Fim.toString(QStringLiteral("yyyy-MM-dd"))});
    // status_id is always sent, so the list is never empty; a Situacao of 0 or less becomes "*".
    p.append({QStringLiteral("status_id"), Situacao > 0 ? QString::number(Situacao) : QStringLiteral("*")});
    return p;
}

QString TFiltroTickets::TextoConsulta() const
{
    QString t;
    // Each pair is prefixed by '&' and left unencoded, e.g. Texto "erro" gives
    // "&subject=~erro&status_id=*".
    for (const auto& [nome, valor] : Parametros()) t += QLatin1Char('&') + nome + QLatin1Char('=') + valor;
    return t;
}

TClienteRedmine::TClienteRedmine(const QString& urlBase, const QString& chave, const TConfigHttp& http)
    : m_base(urlBase), m_chave(chave), m_http(http)
{
    while (m_base.endsWith(QLatin1Char('/'))) m_base.chop(1);
}

QString TClienteRedmine::Rotulo(const QString& operacao, int id)
{
    // Only ObterTicket quotes the ticket number; other names come from the table, and an unknown
    // name gives an empty label.
    if (operacao == QLatin1String("ObterTicket")) return QStringLiteral("Pesquisa Ticket \"%1\"").arg(id);
    static const QHash<QString, QString> rotulos = {
        {QStringLiteral("ListarTickets"), QStringLiteral("Pesquisa Tickets")},
        {QStringLiteral("UsuarioAtual"), QStringLiteral("Projetos")},
        {QStringLiteral("ListarProjetos"), QStringLiteral("Projetos")},
        {QStringLiteral("ListarMembros"), QStringLiteral("Usuários do Projeto")},
        {QStringLiteral("ListarTipos"), QStringLiteral("Tipos do Projeto")},
        {QStringLiteral("ListarPrioridades"), QStringLiteral("Prioridades")},
        {QStringLiteral("BaixarAnexo"), QStringLiteral("Download Arquivo")},
    };
    return rotulos.value(operacao);
}

QUrl TClienteRedmine::Url(const QString& caminho, const QVector<QPair<QString, QString>>& parametros,
                          bool comChave) const
{
    // Every value is percent-encoded, so a typed "&" or "#" stays part of its value.
    QByteArray consulta;
    auto juntar = [&](const QString& nome, const QString& valor) {
        // Names go as plain UTF-8; only the values are percent-encoded, and members after the
        // first are joined with '&'.
        consulta += (consulta.isEmpty() ? "" : "&") + nome.toUtf8() + '=' + QUrl::toPercentEncoding(valor);
    };
    // The key comes first, so a query reads "key=...&project_id=3&...".
    if (comChave) juntar(QStringLiteral("key"), m_chave);
    for (const auto& [nome, valor] : parametros) juntar(nome, valor);
    // Path characters are encoded except '/', so "/issues/12.json" passes unchanged while a space
    // would become %20.
    QByteArray texto = m_base.toUtf8() + QUrl::toPercentEncoding(caminho, "/");
    if (!consulta.isEmpty()) texto += '?' + consulta;
    // fromEncoded takes the text as already encoded, so no value is encoded twice.
    return QUrl::fromEncoded(texto);
}

QByteArray TClienteRedmine::Get(const QUrl& url, const QString& rotulo, const TCabecalhosHttp& extras)
{
    const TRespostaHttp r = m_http.Enviar("GET", url, extras);
    // The label names the operation in the message, then a carriage return and MensagemErroHttp's
    // text.
    if (!r.Ok()) throw ETicketError(QStringLiteral("Erro na Requisição - ") + rotulo + CR + MensagemErroHttp(r));
    return r.Corpo;
}

void TClienteRedmine::EnviarJson(const QByteArray& metodo, const QUrl& url, const QByteArray& corpo,
                                 QByteArray* resposta)
{
    const TRespostaHttp r =
        m_http.Enviar(metodo, url, {{"Content-Type", "application/json; charset=utf-8"}}, corpo);
    // 201 Created is how a new ticket is answered: every 2xx is a success.
    if (!r.Ok()) throw ETicketError(QStringLiteral("Erro na Requisição.") + CR + MensagemErroHttp(r));
    // The body is kept only when the caller gives a place for it.
    if (resposta) *resposta = r.Corpo;
}

QVector<int> TClienteRedmine::ListarTickets(int projeto, const QString& codEmpresa, const QString& usuario,
                                            const TFiltroTickets& filtros)
{
    // The fixed members come first, in this order, and the filter's members follow.
    QVector<QPair<QString, QString>> p = {{QStringLiteral("project_id"), QString::number(projeto)},
                                          {QStringLiteral("cf_4"), codEmpresa},
                                          {QStringLiteral("cf_5"), usuario}};
    p += filtros.Parametros();
    const TRespostaJson j(Get(Url(QStringLiteral("/issues.json"), p), Rotulo(QStringLiteral("ListarTickets"))));
    QVector<int> ids;
    // Only the ticket ids are kept from the answer.
    for (const QJsonValue& v : TRespostaJson::Lista(j.Raiz(), QStringLiteral("issues")))
        ids.append(TRespostaJson::Inteiro(v.toObject(), QStringLiteral("id")));
    return ids;
}

static TRefRedmine Ref(const TRespostaJson& j, const QJsonObject& o, const QString& membro)
{
    // Reads the member's id and name into a reference.
    const QJsonObject r = TRespostaJson::Objeto(o, membro);
    return {TRespostaJson::Inteiro(r, QStringLiteral("id")), j.Texto(r, QStringLiteral("name"))};
}

TTicketRedmine TClienteRedmine::ObterTicket(int id)
{
    const TRespostaJson j(Get(Url(QStringLiteral("/issues/%1.json").arg(id),
                                  {{QStringLiteral("include"), QStringLiteral("journals,attachments")}}),
                              Rotulo(QStringLiteral("ObterTicket"), id)));
    const QJsonObject i = TRespostaJson::Objeto(j.Raiz(), QStringLiteral("issue"));
    TTicketRedmine t;
    t.id = TRespostaJson::Inteiro(i, QStringLiteral("id"));
    t.subject = j.Texto(i, QStringLiteral("subject"));
    t.description = j.Texto(i, QStringLiteral("description"));
    t.start_date = DataHoraTicket(j.Texto(i, QStringLiteral("start_date")));
    t.created_on = DataHoraTicket(j.Texto(i, QStringLiteral("created_on")));
    t.updated_on = DataHoraTicket(j.Texto(i, QStringLiteral("updated_on")));
    t.project = Ref(j, i, QStringLiteral("project"));
    t.tracker = Ref(j, i, QStringLiteral("tracker"));
    t.status = Ref(j, i, QStringLiteral("status"));
    t.priority = Ref(j, i, QStringLiteral("priority"));
    // author and assigned_to are set only when present as objects, so a ticket with no assignee
    // leaves assigned_to empty.
    if (i.value(QStringLiteral("author")).isObject()) t.author = Ref(j, i, QStringLiteral("author"));
    if (i.value(QStringLiteral("assigned_to")).isObject()) t.assigned_to = Ref(j, i, QStringLiteral("assigned_to"));
    for (const QJsonValue& v : i.value(QStringLiteral("custom_fields")).toArray()) {
        const QJsonObject c = v.toObject();
        // Multiple-value fields answer a list; only the suite's single texts are of interest.
        t.custom_fields.append({TRespostaJson::Inteiro(c, QStringLiteral("id")), j.Texto(c, QStringLiteral("value"))});
    }
    for (const QJsonValue& v : i.value(QStringLiteral("journals")).toArray()) {
        const QJsonObject n = v.toObject();
        TNotaRedmine nota;
        nota.id = TRespostaJson::Inteiro(n, QStringLiteral("id"));
        nota.user = Ref(j, n, QStringLiteral("user"));
        nota.notes = j.Texto(n, QStringLiteral("notes"));
        nota.created_on = DataHoraTicket(j.Texto(n, QStringLiteral("created_on")));
        t.journals.append(nota);
    }
    for (const QJsonValue& v : i.value(QStringLiteral("attachments")).toArray()) {
        const QJsonObject a = v.toObject();
        t.attachments.append({TRespostaJson::Inteiro(a, QStringLiteral("id")), j.Texto(a, QStringLiteral("filename")),
                              j.Texto(a, QStringLiteral("content_url"))});
    }
    return t;
}

void TClienteRedmine::AdicionarNota(int id, const QString& texto)
{
    const TJsonAscii corpo = TJsonAscii::Objeto(
        {{QStringLiteral("issue"), TJsonAscii::Objeto({{QStringLiteral("notes"), TJsonAscii::Texto(texto)}})}});
    // Only the notes member is sent, wrapped in an issue object, with PUT to the ticket's address.
    EnviarJson("PUT", Url(QStringLiteral("/issues/%1.json").arg(id), {}), corpo.Escrever());
}

QString TClienteRedmine::EnviarArquivo(const QByteArray& conteudo, const QString& nome)
{
    // Both transport failures and error statuses are reported under this prefix naming the file.
    const QString msg = QStringLiteral("Erro ao gerar Token do arquivo ") + nome + CR;
    TRespostaHttp r;
    try {
        r = m_http.Enviar("POST", Url(QStringLiteral("/uploads.json"), {{QStringLiteral("filename"), nome}}),
                          {{"Content-Type", "application/octet-stream"}}, conteudo);
    } catch (const ETransporteError& e) {
        throw ETicketError(msg + e.Mensagem());
    }
    if (!r.Ok()) throw ETicketError(msg + MensagemErroHttp(r));
    const TRespostaJson j(r.Corpo);
    // The token is read from upload.token; it is the value AnexarArquivo and TNovoTicket::uploads
    // take.
    return j.Texto(TRespostaJson::Objeto(j.Raiz(), QStringLiteral("upload")), QStringLiteral("token"));
}

// Builds the upload object in the shape the ticket bodies use; content_type comes from
// TUploadRedmine, by default image/png.
static TJsonAscii Upload(const TUploadRedmine& u)
{
    return TJsonAscii::Objeto({{QStringLiteral("token"), TJsonAscii::Texto(u.token)},
                               {QStringLiteral("filename"), TJsonAscii::Texto(u.filename)},
                               {QStringLiteral("content_type"), TJsonAscii::Texto(u.content_type)}});
}

void TClienteRedmine::AnexarArquivo(int id, const QString& token, const QString& arquivo)
{
    const TJsonAscii corpo = TJsonAscii::Objeto(
        {{QStringLiteral("issue"),
          TJsonAscii::Objeto({{QStringLiteral("uploads"), TJsonAscii::Lista({Upload({token, arquivo})})}})}});
    EnviarJson("PUT", Url(QStringLiteral("/issues/%1.json").arg(id), {}), corpo.Escrever());
}

TTicketCriado TClienteRedmine::CriarTicket(const TNovoTicket& t)
{
    std::vector<TJsonAscii::Membro> m;
    m.emplace_back(QStringLiteral("project_id"), TJsonAscii::Inteiro(t.project_id));
    m.emplace_back(QStringLiteral("tracker_id"), TJsonAscii::Inteiro(t.tracker_id));
    m.emplace_back(QStringLiteral("status_id"), TJsonAscii::Inteiro(t.status_id));
    m.emplace_back(QStringLiteral("priority_id"), TJsonAscii::Inteiro(t.priority_id));
    // assigned_to_id and watcher_user_id are sent only when set, and uploads and custom fields
    // only when not empty.
    if (t.assigned_to_id) m.emplace_back(QStringLiteral("assigned_to_id"), TJsonAscii::Inteiro(*t.assigned_to_id));
    m.emplace_back(QStringLiteral("subject"), TJsonAscii::Texto(t.subject));
    m.emplace_back(QStringLiteral("description"), TJsonAscii::Texto(t.description));
    if (t.watcher_user_id)
        m.emplace_back(QStringLiteral("watcher_user_ids"), TJsonAscii::Lista({TJsonAscii::Inteiro(*t.watcher_user_id)}));
    if (!t.uploads.isEmpty()) {
        std::vector<TJsonAscii> u;
        for (const TUploadRedmine& x : t.uploads) u.push_back(Upload(x));
        m.emplace_back(QStringLiteral("uploads"), TJsonAscii::Lista(std::move(u)));
    }
    if (!t.custom_fields.isEmpty()) {
        std::vector<TJsonAscii> c;
        for (const TCampoRedmine& x : t.custom_fields)
            c.push_back(TJsonAscii::Objeto({{QStringLiteral("id"), TJsonAscii::Inteiro(x.id)},
                                            {QStringLiteral("value"), TJsonAscii::Texto(x.value)}}));
        m.emplace_back(QStringLiteral("custom_fields"), TJsonAscii::Lista(std::move(c)));
    }
    const TJsonAscii corpo = TJsonAscii::Objeto({{QStringLiteral("issue"), TJsonAscii::Objeto(std::move(m))}});
    QByteArray resposta;
    // The answer body is requested because the new ticket's id and tracker name are read from it.
    EnviarJson("POST", Url(QStringLiteral("/issues.json"), {}), corpo.Escrever(), &resposta);
    const TRespostaJson j(resposta);
    const QJsonObject i = TRespostaJson::Objeto(j.Raiz(), QStringLiteral("issue"));
    return {TRespostaJson::Inteiro(i, QStringLiteral("id")),
            j.Texto(TRespostaJson::Objeto(i, QStringLiteral("tracker")), QStringLiteral("name"))};
}

TUsuarioRedmine TClienteRedmine::Login(const QString& usuario, const QString& senha)
{
    // The server keeps passwords as UTF-8 text.
    const QByteArray credencial = (usuario + QLatin1Char(':') + senha).toUtf8().toBase64();
    const TRespostaHttp r =
        m_http.Enviar("GET", Url(QStringLiteral("/users/current.json"), {}, false), {{"Authorization", "Basic " + credencial}});
    // Any non-2xx status, not only 401, is reported as an invalid user or password.
    if (!r.Ok()) throw ETicketError(QStringLiteral("Usuário e/ou Senha Inválidos.") + CR + MensagemErroHttp(r));
    const TRespostaJson j(r.Corpo);
    const QJsonObject u = TRespostaJson::Objeto(j.Raiz(), QStringLiteral("user"));
    TUsuarioRedmine res;
    res.id = TRespostaJson::Inteiro(u, QStringLiteral("id"));
    // The api_key is returned to the caller, who may pass it to SetChave.
    res.api_key = j.Texto(u, QStringLiteral("api_key"));
    return res;
}

TUsuarioRedmine TClienteRedmine::UsuarioAtual()
{
    const TRespostaJson j(Get(Url(QStringLiteral("/users/current.json"),
                                  {{QStringLiteral("include"), QStringLiteral("memberships,groups")}}),
                              Rotulo(QStringLiteral("UsuarioAtual"))));
    const QJsonObject u = TRespostaJson::Objeto(j.Raiz(), QStringLiteral("user"));
    TUsuarioRedmine res;
    res.id = TRespostaJson::Inteiro(u, QStringLiteral("id"));
    // include=memberships,groups makes the server list memberships; each contributes its project's
    // id.
    for (const QJsonValue& v : u.value(QStringLiteral("memberships")).toArray())
        res.projetos.append(
            TRespostaJson::Inteiro(TRespostaJson::Objeto(v.toObject(), QStringLiteral("project")), QStringLiteral("id")));
    return res;
}

QVector<TProjetoRedmine> TClienteRedmine::ListarProjetos()
{
    // limit=100 asks for one page of at most 100 projects; no further page is requested.
    const TRespostaJson j(Get(Url(QStringLiteral("/projects.json"), {{QStringLiteral("limit"), QStringLiteral("100")}}),
                              Rotulo(QStringLiteral("ListarProjetos"))));
    QVector<TProjetoRedmine> r;
    for (const QJsonValue& v : TRespostaJson::Lista(j.Raiz(), QStringLiteral("projects"))) {
        const QJsonObject p = v.toObject();
        TProjetoRedmine x;
        x.id = TRespostaJson::Inteiro(p, QStringLiteral("id"));
        // Unlike the other names in this file, the project name is read with TextoEstrito.
        x.name = j.TextoEstrito(p, QStringLiteral("name"));
        // parent is set only when the project has a parent object.
        if (p.value(QStringLiteral("parent")).isObject())
            x.parent = TRespostaJson::Inteiro(p.value(QStringLiteral("parent")).toObject(), QStringLiteral("id"));
        r.append(x);
    }
    return r;
}

QVector<TRefRedmine> TClienteRedmine::ListarMembros(int projeto)
{
    const TRespostaJson j(Get(Url(QStringLiteral("/projects/%1/memberships.json").arg(projeto),
                                  {{QStringLiteral("limit"), QStringLiteral("100")}}),
                              Rotulo(QStringLiteral("ListarMembros"))));
    QVector<TRefRedmine> r;
    for (const QJsonValue& v : TRespostaJson::Lista(j.Raiz(), QStringLiteral("memberships"))) {
        const QJsonObject m = v.toObject();
        if (!m.value(QStringLiteral("user")).isObject()) continue; // groups
        r.append(Ref(j, m, QStringLiteral("user")));
    }
    return r;
}

QVector<TRefRedmine> TClienteRedmine::ListarTipos(int projeto)
{
    const TRespostaJson j(Get(Url(QStringLiteral("/projects/%1.json").arg(projeto),
                                  {{QStringLiteral("include"), QStringLiteral("trackers")},
                                   {QStringLiteral("limit"), QStringLiteral("100")}}),
                              Rotulo(QStringLiteral("ListarTipos"))));
    QVector<TRefRedmine> r;
    const QJsonObject p = TRespostaJson::Objeto(j.Raiz(), QStringLiteral("project"));
    for (const QJsonValue& v : TRespostaJson::Lista(p, QStringLiteral("trackers"))) {
        const QJsonObject t = v.toObject();
        r.append({TRespostaJson::Inteiro(t, QStringLiteral("id")), j.Texto(t, QStringLiteral("name"))});
    }
    return r;
}

QVector<TRefRedmine> TClienteRedmine::ListarPrioridades()
{
    const TRespostaJson j(Get(Url(QStringLiteral("/enumerations/issue_priorities.json"),
                                  {{QStringLiteral("limit"), QStringLiteral("100")}}),
                              Rotulo(QStringLiteral("ListarPrioridades"))));
    QVector<TRefRedmine> r;
    for (const QJsonValue& v : TRespostaJson::Lista(j.Raiz(), QStringLiteral("issue_priorities"))) {
        const QJsonObject p = v.toObject();
        r.append({TRespostaJson::Inteiro(p, QStringLiteral("id")), j.Texto(p, QStringLiteral("name"))});
    }
    return r;
}

QByteArray TClienteRedmine::BaixarAnexo(const QString& contentUrl)
{
    const QUrl url(contentUrl);
    const QUrl base(m_base);
    // The key goes only to the server it belongs to.
    if (!url.isValid() || url.scheme() != base.scheme() || url.host().compare(base.host(), Qt::CaseInsensitive) != 0
        || url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
               != base.port(base.scheme() == QLatin1String("https") ? 443 : 80))
        throw ETicketError(QStringLiteral("Endereço do anexo fora do servidor de tickets: ")
                           + TClienteHttp::EnderecoVisivel(url));
    // The key goes in a header here because the address comes from the server's answer, not from
    // Url.
    return Get(url, Rotulo(QStringLiteral("BaixarAnexo")), {{"X-Redmine-API-Key", m_chave.toUtf8()}});
}
