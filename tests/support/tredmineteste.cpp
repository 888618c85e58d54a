/*
 * Helpers that reach the test Redmine over plain HTTP. Url finds its address, and Pedir sends one
 * request and waits for it in a local event loop. Json wraps Pedir with the API key header and a
 * JSON body, and turns statuses outside 2xx into exceptions. CriarTicket, AdicionarNota and Anexar
 * build ticket operations on top of Json. The seed accessors return fixed records of users the
 * server already holds, and CodigoUnico gives random codes so that tests don't see each other's
 * tickets.
 */
#include "tredmineteste.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>
#include <stdexcept>

QString TRedmineTeste::Url()
{
    // The environment variable wins; the port file in the build folder is the fallback. An empty
    // result makes RedmineTest skip.
    QString url = qEnvironmentVariable("QUILAR_TEST_REDMINE");
    if (!url.isEmpty()) return url;
    QFile f(QStringLiteral(QUILAR_BINARY_DIR "/redmine.port"));
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray porta = f.readAll().trimmed();
        if (!porta.isEmpty()) return QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(porta);
    }
    return {};
}

QString TRedmineTeste::MotivoSemServidor()
{
    return QStringLiteral("test Redmine not running (tools/redmine.sh start)");
}

TUsuarioSeed TRedmineTeste::Ana()
{
    return {17, QStringLiteral("ana"), QStringLiteral("ana-senha-2024"),
            QStringLiteral("17171717171717171717171717171717abcdef17"), QStringLiteral("Ana Conceição")};
}
TUsuarioSeed TRedmineTeste::Bruno()
{
    return {18, QStringLiteral("bruno"), QStringLiteral("bruno-senha-2024"),
            QStringLiteral("18181818181818181818181818181818abcdef18"), QStringLiteral("Bruno Araújo")};
}
TUsuarioSeed TRedmineTeste::Carla()
{
    return {19, QStringLiteral("carla"), QStringLiteral("Peçanha-ção-2024"),
            QStringLiteral("19191919191919191919191919191919abcdef19"), QStringLiteral("Carla Peçanha")};
}
TUsuarioSeed TRedmineTeste::Diego()
{
    return {20, QStringLiteral("diego"), QStringLiteral("diego-senha-2024"), QString(), QStringLiteral("Diego Sá")};
}

QString TRedmineTeste::CodigoUnico(const QString& prefixo)
{
    // The random 64-bit value is reduced below 0xFFFFFFFFFF (about 1.1e12) and written in base 36,
    // so the suffix has at most 8 characters. For example, 36 becomes 10.
    return prefixo + QString::number(QRandomGenerator::global()->generate64() % 0xFFFFFFFFFFULL, 36).toUpper();
}

QPair<int, QByteArray> TRedmineTeste::Pedir(const QByteArray& metodo, const QString& url,
                                            const QList<QPair<QByteArray, QByteArray>>& cabecalhos,
                                            const QByteArray& corpo)
{
    // Each call has its own manager and event loop, so Pedir needs no shared manager; both are
    // destroyed on return.
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl::fromEncoded(url.toUtf8()));
    for (const auto& [n, v] : cabecalhos) req.setRawHeader(n, v);
    QNetworkReply* r = nam.sendCustomRequest(req, metodo, corpo);
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // After 60 seconds the reply is aborted, which emits finished and ends the loop; the status
    // read below is then 0.
    QTimer::singleShot(60000, &loop, [r] { r->abort(); });
    // A reply that has already finished would not wake the loop, so the loop runs only while the
    // request is still in flight.
    if (!r->isFinished()) loop.exec();
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = r->readAll();
    // The reply is deleted while nam is still alive.
    delete r;
    return {status, body};
}

QJsonObject TRedmineTeste::Json(const QByteArray& metodo, const QString& caminho, const QJsonObject& corpo,
                                const QString& chave)
{
    QList<QPair<QByteArray, QByteArray>> h = {{"X-Redmine-API-Key", chave.toUtf8()}};
    QByteArray dados;
    // Content-Type and a body are sent only for a non-empty object, so GET requests carry neither.
    if (!corpo.isEmpty()) {
        h.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
        dados = QJsonDocument(corpo).toJson(QJsonDocument::Compact);
    }
    const auto [status, body] = Pedir(metodo, Url() + caminho, h, dados);
    // Any status outside 200 to 299, including 0 after a timeout, throws with the method, path,
    // status and body.
    if (status < 200 || status > 299)
        throw std::runtime_error(QStringLiteral("test Redmine %1 %2: %3 %4")
                                     .arg(QString::fromLatin1(metodo), caminho)
                                     .arg(status)
                                     .arg(QString::fromUtf8(body))
                                     .toStdString());
    return QJsonDocument::fromJson(body).object();
}

int TRedmineTeste::CriarTicket(const QString& codEmpresa, const QString& usuario, const QString& assunto,
                               const QString& descricao, int status)
{
    QJsonArray campos;
    campos.append(QJsonObject{{"id", 4}, {"value", QJsonValue(codEmpresa)}});
    campos.append(QJsonObject{{"id", 5}, {"value", QJsonValue(usuario)}});
    campos.append(QJsonObject{{"id", 6}, {"value", QJsonValue("cliente@quilar.test")}});
    campos.append(QJsonObject{{"id", 7}, {"value", QJsonValue("ORVAN")}});
    const QJsonObject issue{{"project_id", 124}, {"tracker_id", 40}, {"status_id", 1}, {"priority_id", 2},
                            {"subject", assunto}, {"description", descricao}, {"custom_fields", campos}};
    const QJsonObject r = Json("POST", QStringLiteral("/issues.json"), QJsonObject{{"issue", issue}});
    // The new issue's id is read from the POST answer and used by the status update below.
    const int id = r.value("issue").toObject().value("id").toInt();
    // A new ticket always starts as "Nova"; other statuses come from an update.
    if (status != 1)
        Json("PUT", QStringLiteral("/issues/%1.json").arg(id), QJsonObject{{"issue", QJsonObject{{"status_id", status}}}});
    return id;
}

void TRedmineTeste::AdicionarNota(int ticket, const QString& notas, const QString& chave)
{
    // The notes are sent under the given key, so they are recorded for the user that key belongs
    // to.
    Json("PUT", QStringLiteral("/issues/%1.json").arg(ticket), QJsonObject{{"issue", QJsonObject{{"notes", notas}}}},
         chave);
}

void TRedmineTeste::Anexar(int ticket, const QString& nome, const QByteArray& conteudo)
{
    // Attaching takes two steps. The raw bytes go to /uploads.json, which must answer 201 with a
    // token, and then the token is linked to the issue in a PUT.
    const auto [status, body] =
        Pedir("POST", Url() + QStringLiteral("/uploads.json?filename=") + QString::fromLatin1(QUrl::toPercentEncoding(nome)),
              {{"X-Redmine-API-Key", ChaveAdmin.toUtf8()}, {"Content-Type", "application/octet-stream"}}, conteudo);
    if (status != 201) throw std::runtime_error("test Redmine upload failed");
    const QString token = QJsonDocument::fromJson(body).object().value("upload").toObject().value("token").toString();
    QJsonArray uploads;
    uploads.append(QJsonObject{{"token", token}, {"filename", nome}, {"content_type", "application/octet-stream"}});
    Json("PUT", QStringLiteral("/issues/%1.json").arg(ticket), QJsonObject{{"issue", QJsonObject{{"uploads", uploads}}}});
}
