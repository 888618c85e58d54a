/*
 * Stands in for the integration service. Each request reaching the loopback server goes to
 * Atender, which first checks the Token header against an MD5 built from the day and the
 * configured word. It then maps two routes onto the test Redmine's REST API, using the
 * administrator's key. Hoje, Ocultos and NomeLatin1 are read on each request in the server's
 * thread.
 */
#include "tservidorintegracao.h"

#include "tredmineteste.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

TServidorIntegracao::TServidorIntegracao(const QString& urlRedmine, const QString& palavra)
    : m_redmine(urlRedmine), m_palavra(palavra)
{
    // The handler runs in the server's thread and calls back into this object.
    m_http = std::make_unique<TServidorHttpTeste>([this](const TPedidoTeste& p) { return Atender(p); });
}

QByteArray TServidorIntegracao::TokenEsperado(const QDate& dia, const QString& palavra)
{
    // The text is the four-digit year, the literal, the two-digit month, the word and the
    // two-digit day. Its MD5 goes out as 32 lowercase hex characters.
    const QByteArray texto = dia.toString(QStringLiteral("yyyy")).toLatin1() + "integracao"
                             + dia.toString(QStringLiteral("MM")).toLatin1() + palavra.toLatin1()
                             + dia.toString(QStringLiteral("dd")).toLatin1();
    return QCryptographicHash::hash(texto, QCryptographicHash::Md5).toHex();
}

static TRespostaTeste Json(int status, const QByteArray& motivo, const QJsonObject& o)
{
    TRespostaTeste r;
    r.status = status;
    r.motivo = motivo;
    r.corpo = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return r;
}

TRespostaTeste TServidorIntegracao::Atender(const TPedidoTeste& p)
{
    // Header names are stored lowercased, hence the lookup key. A missing header compares as empty
    // and is refused.
    if (p.cabecalhos.value("token") != TokenEsperado(Hoje(), m_palavra))
        return Json(401, "Unauthorized", QJsonObject{{"error", "Token inválido"}});
    const QList<QPair<QByteArray, QByteArray>> admin = {{"X-Redmine-API-Key", TRedmineTeste::ChaveAdmin.toUtf8()}};
    const QString base = QStringLiteral("/integracao/index.php/redmine/usuario");

    if (p.metodo == "GET" && p.caminho == base + QStringLiteral("/listar")) {
        QString url = m_redmine + QStringLiteral("/users.json?limit=100");
        // The name filter is passed on, percent-encoded, only when the request carried it.
        if (p.consulta.hasQueryItem(QStringLiteral("name")))
            url += QStringLiteral("&name=") + QString::fromLatin1(QUrl::toPercentEncoding(p.Consulta(QStringLiteral("name"))));
        const auto [status, corpo] = TRedmineTeste::Pedir("GET", url, admin);
        // Any Redmine status other than 200 becomes 502, without Redmine's body.
        if (status != 200) return Json(502, "Bad Gateway", QJsonObject{{"error", "redmine"}});
        QByteArray usuarios;
        for (const QJsonValue& v : QJsonDocument::fromJson(corpo).object().value("users").toArray()) {
            const QJsonObject u = v.toObject();
            const int id = u.value("id").toInt();
            if (Ocultos.contains(id)) continue;
            // The first name starts as a placeholder, so QJsonDocument never encodes it. The
            // chosen bytes are spliced in afterwards, which is how a raw Latin-1 name reaches the
            // client unchanged.
            QJsonObject saida{{"id", id}, {"lastname", u.value("lastname")}, {"login", u.value("login")},
                              {"mail", u.value("mail")}, {"firstname", "@@NOME@@"}};
            QByteArray texto = QJsonDocument(saida).toJson(QJsonDocument::Compact);
            const QByteArray nome = NomeLatin1.contains(id) ? NomeLatin1.value(id)
                                                            : u.value("firstname").toString().toUtf8();
            texto.replace("@@NOME@@", nome);
            usuarios += (usuarios.isEmpty() ? "" : ",") + texto;
        }
        TRespostaTeste r;
        // The array is joined by hand so the spliced bytes stay as they are. The default response
        // supplies status 200 and the JSON content type.
        r.corpo = "{\"users\":[" + usuarios + "]}";
        return r;
    }
    if (p.metodo == "POST" && p.caminho == base) {
        // The form body is read as Latin-1 text, and its fields are mapped onto Redmine's user
        // object.
        const QUrlQuery f(QString::fromLatin1(p.corpo));
        auto campo = [&](const char* n) { return f.queryItemValue(QLatin1String(n), QUrl::FullyDecoded); };
        const QJsonObject user{{"login", campo("usuario")}, {"firstname", campo("nome")}, {"lastname", campo("sobrenome")},
                               {"mail", campo("email")}, {"password", campo("senha")}};
        const auto [status, corpo] =
            TRedmineTeste::Pedir("POST", m_redmine + QStringLiteral("/users.json"),
                                 admin + QList<QPair<QByteArray, QByteArray>>{{"Content-Type", "application/json"}},
                                 QJsonDocument(QJsonObject{{"user", user}}).toJson(QJsonDocument::Compact));
        TRespostaTeste r;
        r.status = status;
        // Redmine's status and body pass through as they are; any status other than 201 gets the
        // Unprocessable Entity reason.
        r.motivo = status == 201 ? "Created" : "Unprocessable Entity";
        r.corpo = corpo;
        return r;
    }
    return Json(404, "Not Found", QJsonObject{{"error", "not found"}});
}
