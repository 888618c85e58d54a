/*
 * Fetches the list of companies and their databases from the discovery server. CarregarBancos
 * drives the whole path: Requisitar makes one authenticated HTTP GET under size and idle-time
 * limits; when Encrypt is set, Desempacotar inflates the body and XORs it with the configured
 * table; LerLista then parses the JSON into companies that own their databases. Every failure is
 * raised as EQuilarError by falhar and caught in CarregarBancos, which leaves the list empty and
 * keeps the message. The database chooser is one process-wide function shared by all connections,
 * installed through DefinirEscolhaBanco.
 */
#include "system/torvanconnection.h"

#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"
#include "system/tregistrolog.h"
#include "system/tinifile.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextCodec>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <cmath>
#include <limits>
#include <zlib.h>

namespace {
// A function-local static, so the one chooser exists before its first use and is shared by every
// connection.
TOrvanConnection::TEscolhaBanco& Escolha()
{
    static TOrvanConnection::TEscolhaBanco escolha;
    return escolha;
}

// Logs before throwing, so the reason reaches the log even where CarregarBancos only keeps the
// message.
[[noreturn]] void falhar(const QString& msg)
{
    qCWarning(lcRede).noquote() << msg;
    throw EQuilarError(msg);
}

// Only an absent member fails here; a present member of the wrong kind, null included, is refused
// by the typed readers below.
QJsonValue membro(const QJsonObject& o, const char* nome)
{
    const QJsonValue v = o.value(QLatin1String(nome));
    if (v.isUndefined()) falhar(QStringLiteral("Resposta do servidor sem o membro \"%1\".").arg(QLatin1String(nome)));
    return v;
}

// Numbers may also arrive as strings holding a number.
int numero(const QJsonObject& o, const char* nome)
{
    // Examples: 12 and 12.0 give 12; 12.5 and values beyond int are refused; " 7 " gives 7; true
    // is refused.
    const QJsonValue v = membro(o, nome);
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::trunc(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    } else if (v.isString()) {
        bool ok = false;
        const int i = v.toString().trimmed().toInt(&ok);
        if (ok) return i;
    }
    falhar(QStringLiteral("Membro \"%1\" da resposta do servidor não é um número inteiro.").arg(QLatin1String(nome)));
}

QString texto(const QJsonObject& o, const char* nome)
{
    const QJsonValue v = membro(o, nome);
    if (!v.isString()) falhar(QStringLiteral("Membro \"%1\" da resposta do servidor não é texto.").arg(QLatin1String(nome)));
    return v.toString();
}

QJsonArray lista(const QJsonObject& o, const char* nome)
{
    const QJsonValue v = membro(o, nome);
    if (!v.isArray()) falhar(QStringLiteral("Membro \"%1\" da resposta do servidor não é uma lista.").arg(QLatin1String(nome)));
    return v.toArray();
}

// The text is one byte per character; a replacement server may well send UTF-8.
QByteArray comoUtf8(const QByteArray& bytes)
{
    // Example: a lone byte 0xE9 is invalid UTF-8, so the whole text is taken as Latin-1 and
    // becomes 0xC3 0xA9 ("é"); text that is already valid UTF-8 passes unchanged.
    QTextCodec::ConverterState st;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &st);
    if (st.invalidChars == 0) return bytes;
    return QString::fromLatin1(bytes).toUtf8();
}
} // namespace

// ---------------------------------------------------------------- settings

TConfigDescoberta TConfigDescoberta::Ler(const QString& arquivo)
{
    TConfigDescoberta c;
    const TIniFile ini(arquivo);
    const QString secao = QStringLiteral("Descoberta");
    c.SenhaHttp = ini.ReadString(secao, QStringLiteral("SENHA"), QString()).trimmed();
    // Anything but "N", including an absent key, means answers arrive packed.
    c.Encrypt = ini.ReadString(secao, QStringLiteral("ENCRYPT"), QStringLiteral("S")).trimmed() != QLatin1String("N");
    const QString tabela = ini.ReadString(secao, QStringLiteral("TABELA"), QString()).trimmed();
    // A base64 error aborts to an empty result, which fails the size check below.
    const QByteArray bytes = QByteArray::fromBase64(tabela.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The first problem found wins: missing file, then empty table, then wrong size. Tabela is set
    // only when none applies, so it is either empty or exactly 4096 bytes.
    if (!ini.Existe()) c.Problema = QStringLiteral("Arquivo %1 não encontrado.").arg(arquivo);
    else if (tabela.isEmpty()) c.Problema = QStringLiteral("Tabela de desempacotamento ausente em %1.").arg(arquivo);
    else if (bytes.size() != TamanhoTabela)
        c.Problema = QStringLiteral("Tabela de desempacotamento inválida em %1 (são necessários %2 bytes em base64).")
                         .arg(arquivo)
                         .arg(TamanhoTabela);
    else c.Tabela = bytes;
    return c;
}

// ---------------------------------------------------------------- client

TOrvanConnection::TOrvanConnection(const TConfigDescoberta& config) : m_config(config)
{
    Encrypt = config.Encrypt;
    SetHost(QString());
    SetSistema(TSistemaOrvan::Orvan);
}

TOrvanConnection::~TOrvanConnection() = default;

void TOrvanConnection::SetHost(const QString& valor)
{
    // Examples: "srv:9090" gives srv and 9090; "srv:abc" and "srv:70000" give srv and 8080; "srv"
    // gives 8080.
    const int dois = valor.indexOf(QLatin1Char(':'));
    m_porta = 8080;
    if (dois >= 0) {
        m_host = valor.left(dois);
        bool ok = false;
        const int p = valor.mid(dois + 1).trimmed().toInt(&ok);
        if (ok && p > 0 && p <= 65535) m_porta = p;
    } else {
        m_host = valor;
    }
    m_urlBase = QStringLiteral("http://") + m_host + QLatin1Char(':') + QString::number(m_porta);
}

void TOrvanConnection::SetSistema(TSistemaOrvan s)
{
    m_sistema = s;
    // For Terceiro and Quarto the user and password keep whatever they held before.
    if (s == TSistemaOrvan::Orvan || s == TSistemaOrvan::Auxiliar) {
        m_usuarioHttp = QStringLiteral("orvan");
        m_senhaHttp = m_config.SenhaHttp;
        TRegistroLog::Segredo(m_senhaHttp);
    }
}

TCompanyInfo* TOrvanConnection::Empresa(int indice) const
{
    // Throws rather than returning null, so callers never receive a dangling index.
    if (indice < 0 || indice >= QuantidadeEmpresas())
        falhar(QStringLiteral("Empresa %1 não existe na lista do servidor de descoberta (%2 empresas).")
                   .arg(indice)
                   .arg(QuantidadeEmpresas()));
    return m_empresas[static_cast<size_t>(indice)].get();
}

TDatabaseInfoArray TOrvanConnection::ListarBancos(const TCompanyInfo* empresa, TTipoBanco tipo, int pai) const
{
    TDatabaseInfoArray r;
    if (!empresa) return r;
    // With pai 0 or below every database of the kind matches; otherwise only those whose parent id
    // equals pai.
    for (TDatabaseInfo* b : empresa->bancos)
        if (b->type == tipo && (pai <= 0 || b->parent == pai)) r.append(b);
    return r;
}

TDatabaseInfo* TOrvanConnection::BuscarBanco(const TCompanyInfo* empresa, TTipoBanco tipo, int pai,
                                             bool qualquerPai) const
{
    TDatabaseInfoArray r = ListarBancos(empresa, tipo, pai);
    // When no database has the wanted parent, the first one of the kind under any parent is taken
    // instead.
    if (r.isEmpty() && qualquerPai) r = ListarBancos(empresa, tipo, -1);
    return r.isEmpty() ? nullptr : r.first();
}

void TOrvanConnection::DefinirEscolhaBanco(TEscolhaBanco escolha) { Escolha() = std::move(escolha); }

TModalResult TOrvanConnection::EscolherBanco(TTipoBanco tipo)
{
    // Without an installed dialog the choice counts as cancelled instead of calling an empty
    // function.
    if (!Escolha()) return TModalResult::mrCancel;
    return Escolha()(*this, tipo);
}

TTipoBanco TOrvanConnection::TipoDaLetra(const QString& letra)
{
    if (letra == QLatin1String("A")) return TTipoBanco::Acesso;
    if (letra == QLatin1String("O")) return TTipoBanco::Usuario;
    if (letra == QLatin1String("C")) return TTipoBanco::Catalogo;
    if (letra == QLatin1String("F")) return TTipoBanco::TipoF;
    if (letra == QLatin1String("X")) return TTipoBanco::TipoX;
    // Any unknown letter, including an empty one, becomes Principal.
    return TTipoBanco::Principal;
}

void TOrvanConnection::CarregarBancos()
{
    // State is reset first because a failure at any later step must leave no list, no selection
    // pointing into the freed list, and the connection offline. Offline turns false only after
    // LerLista succeeds.
    m_offline = true;
    m_selecionado = nullptr;
    m_empresas.clear();
    m_ultimoErro.clear();
    try {
        if (m_host.trimmed().isEmpty()) falhar(QStringLiteral("Servidor de descoberta não informado."));
        const QByteArray corpo = Requisitar(m_urlBase + QStringLiteral("/services/rest/TAccessMethods/ListDatabases"));
        QByteArray textoLista;
        if (Encrypt) {
            // Checked here too because a configuration need not come from Ler. The message from
            // Ler is reused when it explains why the table is missing.
            if (m_config.Tabela.size() != TConfigDescoberta::TamanhoTabela)
                falhar(m_config.Problema.isEmpty() ? QStringLiteral("Tabela de desempacotamento não configurada.")
                                                   : m_config.Problema);
            textoLista = Desempacotar(corpo, m_config.Tabela, TamanhoMaximoTexto);
        } else {
            textoLista = corpo;
        }
        LerLista(textoLista);
        m_offline = false;
    } catch (const EQuilarError& e) {
        m_empresas.clear();
        m_ultimoErro = e.Mensagem();
    } catch (const std::bad_alloc&) {
        m_empresas.clear();
        m_ultimoErro = QStringLiteral("Resposta do servidor de descoberta grande demais.");
    }
}

QByteArray TOrvanConnection::Requisitar(const QString& url)
{
    // Created on first use and kept. The proxy is set on every request because the public Proxy
    // field may change between calls.
    if (!m_http) m_http = std::make_unique<QNetworkAccessManager>();
    if (Proxy.Servidor.isEmpty()) {
        m_http->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        m_http->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, Proxy.Servidor, static_cast<quint16>(Proxy.Porta),
                                       Proxy.Usuario, Proxy.Senha));
    }

    QNetworkRequest req{QUrl(url)};
    const QByteArray credenciais = (m_usuarioHttp + QLatin1Char(':') + m_senhaHttp).toUtf8();
    // Basic credentials go with the first request; authenticationRequired only fires if the server
    // still answers 401.
    req.setRawHeader("Authorization", "Basic " + credenciais.toBase64());
    // Redirects are not followed: a 3xx answer ends with a status other than 200 and fails below.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QNetworkReply* r = m_http->get(req);
    // Disconnects before the delayed delete, so no lambda capturing this function's locals can run
    // after it returns.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> dono(r, [](QNetworkReply* x) {
        x->disconnect();
        x->deleteLater();
    });
    int pedidosSenha = 0;
    // Connected on the shared manager, so it is disconnected explicitly after the loop; it
    // captures locals by reference.
    QMetaObject::Connection autenticacao = QObject::connect(
        m_http.get(), &QNetworkAccessManager::authenticationRequired,
        [&, r](QNetworkReply* de, QAuthenticator* a) {
            // Offered once: the same credentials again would only repeat the refusal.
            if (de != r || pedidosSenha++ > 0) return;
            a->setUser(m_usuarioHttp);
            a->setPassword(m_senhaHttp);
        });

    // Runs network and timer events but not user input, so the screen cannot act while the request
    // is pending.
    QEventLoop laco;
    QTimer ocioso;
    ocioso.setSingleShot(true);
    // Restarted on each readyRead, so the limit bounds silence between chunks, not the total time:
    // with 5000 ms, a server that sends a byte every 4 s is never cut off.
    ocioso.setInterval(TempoLimiteLeituraMs);
    QByteArray corpo;
    bool grande = false, expirou = false;
    // Aborting makes the reply emit finished, which ends the loop; grande tells that case apart
    // from a network error.
    const auto excedeu = [&](qint64 tamanho) {
        if (tamanho <= TamanhoMaximoResposta) return false;
        grande = true;
        r->abort();
        return true;
    };
    // Refuses an oversized answer from its announced Content-Length, before any of the body is
    // read.
    QObject::connect(r, &QNetworkReply::metaDataChanged, [&] {
        bool ok = false;
        const qint64 anunciado = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok) excedeu(anunciado);
    });
    QObject::connect(r, &QNetworkReply::readyRead, [&] {
        ocioso.start();
        if (grande) return;
        // Data is appended only while the total stays within the limit, so corpo never exceeds it.
        if (!excedeu(corpo.size() + r->bytesAvailable())) corpo += r->readAll();
    });
    QObject::connect(&ocioso, &QTimer::timeout, [&] {
        expirou = true;
        r->abort();
    });
    QObject::connect(r, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    ocioso.start();
    // A reply that is already finished would not emit finished again, and the loop would wait
    // forever.
    if (!r->isFinished()) laco.exec(QEventLoop::ExcludeUserInputEvents);
    ocioso.stop();
    QObject::disconnect(autenticacao);

    if (grande) falhar(QStringLiteral("Resposta do servidor de descoberta maior que %1 bytes.").arg(TamanhoMaximoResposta));
    if (expirou)
        falhar(QStringLiteral("O servidor de descoberta %1 não respondeu em %2 ms.").arg(m_host).arg(TempoLimiteLeituraMs));
    // Collects bytes that arrived after the last readyRead and applies the same size limit to
    // them.
    if (!excedeu(corpo.size() + r->bytesAvailable())) corpo += r->readAll();
    if (grande) falhar(QStringLiteral("Resposta do servidor de descoberta maior que %1 bytes.").arg(TamanhoMaximoResposta));
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (r->error() != QNetworkReply::NoError || status != 200) {
        // The status is 0 when no HTTP answer arrived; the reply's error text explains the failure
        // then.
        const QString motivo = status > 0 ? QStringLiteral("HTTP %1").arg(status) : r->errorString();
        falhar(QStringLiteral("Servidor de descoberta %1: %2").arg(m_urlBase, motivo));
    }
    return corpo;
}

QByteArray TOrvanConnection::Desempacotar(const QByteArray& corpo, const QByteArray& tabela, qint64 maxTexto)
{
    if (tabela.size() != TConfigDescoberta::TamanhoTabela) falhar(QStringLiteral("Tabela de desempacotamento inválida."));
    if (corpo.size() < 8) falhar(QStringLiteral("Resposta do servidor de descoberta incompleta."));
    const auto* p = reinterpret_cast<const uchar*>(corpo.constData());
    // Header: a little-endian start offset into the table, then a little-endian text length.
    const quint32 inicio = qFromLittleEndian<quint32>(p);
    const qint32 n = qFromLittleEndian<qint32>(p + 4);
    if (n < 0 || n > maxTexto)
        falhar(QStringLiteral("Resposta do servidor de descoberta anuncia um tamanho inválido ou grande demais (%1 bytes).").arg(n));

    // One byte more than announced: a stream that fills it is longer than it says.
    QByteArray saida(n + 1, '\0');
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) falhar(QStringLiteral("Falha ao iniciar a descompactação."));
    zs.next_in = const_cast<Bytef*>(p + 8);
    zs.avail_in = static_cast<uInt>(corpo.size() - 8);
    zs.next_out = reinterpret_cast<Bytef*>(saida.data());
    // One byte beyond the announced length (see above). A failed inflate then tells overflow from
    // truncation by checking whether that spare byte was written.
    zs.avail_out = static_cast<uInt>(saida.size());
    const int rc = inflate(&zs, Z_FINISH);
    const qint64 produzidos = static_cast<qint64>(zs.total_out);
    inflateEnd(&zs);
    // Without Z_STREAM_END, producing more than n bytes means the stream is longer than announced;
    // anything else is a corrupt or cut-off stream.
    if (rc != Z_STREAM_END) {
        if (produzidos > n) falhar(QStringLiteral("Resposta do servidor de descoberta maior que o tamanho anunciado."));
        falhar(QStringLiteral("Resposta do servidor de descoberta compactada de forma inválida ou incompleta."));
    }
    // The stream ended cleanly but short: for example 90 bytes produced for 100 announced.
    if (produzidos != n)
        falhar(QStringLiteral("Resposta do servidor de descoberta com %1 bytes em vez dos %2 anunciados.")
                   .arg(produzidos)
                   .arg(n));
    saida.truncate(n);
    const auto* t = reinterpret_cast<const uchar*>(tabela.constData());
    for (qint32 k = 0; k < n; ++k)
        saida[k] = static_cast<char>(static_cast<uchar>(saida[k]) ^ t[(static_cast<quint64>(inicio) + k) % 4096]);
    return saida;
}

void TOrvanConnection::LerLista(const QByteArray& textoLista)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(comoUtf8(textoLista), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isArray())
        falhar(QStringLiteral("Resposta do servidor de descoberta não é uma lista JSON válida."));
    // Built in a local vector, so a bad member halfway leaves m_empresas as it was. Each database
    // is owned by its company's m_donos; bancos holds raw pointers in answer order, and the back
    // pointer empresa stays valid while the company lives.
    std::vector<std::unique_ptr<TCompanyInfo>> empresas;
    for (const QJsonValue& ve : doc.array()) {
        if (!ve.isObject()) falhar(QStringLiteral("Empresa da resposta do servidor não é um objeto."));
        const QJsonObject oe = ve.toObject();
        auto empresa = std::make_unique<TCompanyInfo>();
        empresa->codigo = numero(oe, "codigo");
        empresa->nome = texto(oe, "nome");
        for (const QJsonValue& vb : lista(oe, "bancos")) {
            if (!vb.isObject()) falhar(QStringLiteral("Banco da resposta do servidor não é um objeto."));
            const QJsonObject ob = vb.toObject();
            auto banco = std::make_unique<TDatabaseInfo>();
            banco->id = numero(ob, "id");
            banco->host = texto(ob, "host");
            banco->password = texto(ob, "password");
            TRegistroLog::Segredo(banco->password);
            banco->type = TipoDaLetra(texto(ob, "type"));
            banco->description = texto(ob, "description");
            banco->parent = numero(ob, "parent");
            banco->empresa = empresa.get();
            empresa->bancos.append(banco.get());
            empresa->m_donos.push_back(std::move(banco));
        }
        empresas.push_back(std::move(empresa));
    }
    // Only the default system of the suite builds the list.
    if (m_sistema == TSistemaOrvan::Orvan) m_empresas = std::move(empresas);
}
