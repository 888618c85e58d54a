/*
 * Fetches an application's version log from the web service whose address is read from the ini
 * file. The client posts the program and form as a URL-encoded form and waits in a local event
 * loop for the reply, bounded by a timeout and a size limit. It then turns the JSON reply's result
 * list into version records, throwing EQuilarError on any failure. Free functions filter those
 * records by company, match a search text in descriptions, and parse the service's date formats.
 */
#include "logatualizacao/tclientelogatualizacao.h"

#include "sql/equilarerror.h"
#include "system/tloginsuporte.h"
#include "system/tsistema.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

QString Prefixo() { return QStringLiteral("Log de versões: "); }

// Failures raised here carry the common prefix; only the service's own refusal message is thrown
// without it.
[[noreturn]] void Falhar(const QString& texto) { throw EQuilarError(Prefixo() + texto); }

QByteArray CampoFormulario(const char* nome, const QString& valor)
{
    return QByteArray(nome) + '=' + QUrl::toPercentEncoding(valor);
}

// Accepts a whole number sent either as a JSON number or as a numeric string: 12.0 gives 12 and "
// 7 " gives 7, while 12.5, "abc", true or null clear ok and return 0.
int InteiroJson(const QJsonValue& v, bool& ok)
{
    ok = true;
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == static_cast<int>(d)) return static_cast<int>(d);
    } else if (v.isString()) {
        const int i = v.toString().trimmed().toInt(&ok);
        if (ok) return i;
    }
    ok = false;
    return 0;
}

// A null or missing value becomes an empty string instead of failing.
QString TextoJson(const QJsonValue& v) { return v.isNull() || v.isUndefined() ? QString() : v.toString(); }

} // namespace

TClienteLogAtualizacao::TClienteLogAtualizacao(const QString& baseUrl) : m_baseUrl(baseUrl.trimmed()) {}

QString TClienteLogAtualizacao::UrlConfigurada()
{
    const QString url = Sistema().LerIni(QStringLiteral("LOGATUALIZACAO"), QStringLiteral("URL")).trimmed();
    // A configured value of ERRO is treated as no address, so Listar reports the service as not
    // configured.
    return url == QLatin1String("ERRO") ? QString() : url;
}

QList<TVersaoAplicativo> TClienteLogAtualizacao::Listar(const QString& programa, const QString& form) const
{
    if (m_baseUrl.isEmpty())
        Falhar(QStringLiteral("o endereço do serviço não está configurado (Parametros.ini, seção [LOGATUALIZACAO], "
                              "chave URL)."));
    QString base = m_baseUrl;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QUrl url(base + QLatin1String(Caminho), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        Falhar(QStringLiteral("endereço do serviço inválido: %1").arg(m_baseUrl));

    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    req.setRawHeader("Accept", "text/html, */*");
    req.setTransferTimeout(TempoLimiteMs);
    const QByteArray corpo = CampoFormulario("programa", programa) + '&' + CampoFormulario("form", form);

    QNetworkAccessManager rede;
    QNetworkReply* resposta = rede.post(req, corpo);
    bool grande = false;
    // The download is aborted as soon as either the bytes received or the announced total pass
    // TamanhoMaximo. The flag is needed because the abort also leaves an error on the reply;
    // checking it first yields the "too large" message instead of a generic network failure.
    QObject::connect(resposta, &QNetworkReply::downloadProgress, resposta, [&](qint64 recebido, qint64 total) {
        if (recebido > TamanhoMaximo || total > TamanhoMaximo) {
            grande = true;
            resposta->abort();
        }
    });
    QEventLoop laco;
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // Waits only when the reply is still pending, and ignores user input while blocked. The
    // transfer timeout on the request ends the wait if the service stalls.
    if (!resposta->isFinished()) laco.exec(QEventLoop::ExcludeUserInputEvents);
    const QNetworkReply::NetworkError erro = resposta->error();
    const QString textoErro = resposta->errorString();
    const QByteArray dados = resposta->readAll();
    resposta->deleteLater();
    if (grande) Falhar(QStringLiteral("a resposta do serviço é grande demais."));
    if (erro != QNetworkReply::NoError) Falhar(QStringLiteral("falha ao consultar o serviço: %1").arg(textoErro));

    QJsonParseError erroJson;
    const QJsonDocument doc = QJsonDocument::fromJson(dados, &erroJson);
    if (erroJson.error != QJsonParseError::NoError || !doc.isObject())
        Falhar(QStringLiteral("a resposta do serviço não é um JSON válido."));
    const QJsonObject raiz = doc.object();
    if (!raiz.value(QStringLiteral("success")).isBool())
        Falhar(QStringLiteral("a resposta do serviço não traz o campo success."));
    // On a refusal, the service's message is shown verbatim; the prefixed generic text is used
    // only when no message is given.
    if (!raiz.value(QStringLiteral("success")).toBool()) {
        const QString msg = TextoJson(raiz.value(QStringLiteral("message")));
        throw EQuilarError(msg.isEmpty() ? Prefixo() + QStringLiteral("o serviço recusou a consulta.") : msg);
    }
    const QJsonValue result = raiz.value(QStringLiteral("result"));
    // A null or missing result is accepted and yields an empty list; any other non-array value is
    // an error.
    if (!result.isArray() && !result.isNull() && !result.isUndefined())
        Falhar(QStringLiteral("o campo result da resposta não é uma lista."));

    QList<TVersaoAplicativo> versoes;
    for (const QJsonValue& item : result.toArray()) {
        if (!item.isObject()) Falhar(QStringLiteral("um item da resposta não é um objeto."));
        const QJsonObject o = item.toObject();
        TVersaoAplicativo v;
        bool ok = false;
        v.Versao = InteiroJson(o.value(QStringLiteral("versao")), ok);
        if (!ok) Falhar(QStringLiteral("versão inválida na resposta."));
        const QString data = TextoJson(o.value(QStringLiteral("data")));
        v.Data = DataLogAtualizacao(data);
        if (!v.Data.isValid()) Falhar(QStringLiteral("data inválida na resposta: %1").arg(data));
        v.Descricao = TextoJson(o.value(QStringLiteral("descricao")));
        v.Empresa = TextoJson(o.value(QStringLiteral("empresa")));
        versoes.append(v);
    }
    return versoes;
}

QList<TVersaoAplicativo> VersoesVisiveis(const QList<TVersaoAplicativo>& versoes, const QString& usuario,
                                         const QString& codEmpresa)
{
    // The support user sees every version. Everyone else sees only entries with no company or with
    // their own company code.
    if (usuario == TLoginSuporte::UsuarioSuporte) return versoes;
    QList<TVersaoAplicativo> r;
    for (const TVersaoAplicativo& v : versoes)
        if (v.Empresa.isEmpty() || v.Empresa == codEmpresa) r.append(v);
    return r;
}

bool DescricaoContem(const QString& descricao, const QString& texto)
{
    const QString t = texto.trimmed();
    // A blank or whitespace-only search text matches every description.
    return t.isEmpty() || descricao.contains(t, Qt::CaseInsensitive);
}

QDateTime DataLogAtualizacao(const QString& texto)
{
    const QString t = texto.trimmed();
    // The formats are tried in order and the first valid parse wins. A day or month without a
    // leading zero matches only d/M/yyyy. Text that fits none gives an invalid QDateTime, which
    // Listar rejects.
    static const char* const formatos[] = {"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy",
                                           "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"};
    for (const char* f : formatos) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return {};
}
