#pragma once
// Client of the suite's discovery server: asks it for the companies and their databases so that a
// station configured with only a server name finds its main, catalogue and access databases.
// The unpacking table and the HTTP password are shared with the server and are deployment settings
// (TConfigDescoberta), never constants of the program.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;

// Kind of a database, from the one-letter "type" of the answer.
enum class TTipoBanco { Principal = 0, Acesso = 1, Usuario = 2, Catalogo = 3, TipoF = 4, TipoX = 5 };

// Which system of the suite is asking; only Orvan (the default) and Auxiliar carry the credentials.
enum class TSistemaOrvan { Orvan, Auxiliar, Terceiro, Quarto };

enum class TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TCompanyInfo;

class TDatabaseInfo {
public:
    int id = 0;
    QString host;     // path as the database client takes it
    QString password;
    TTipoBanco type = TTipoBanco::Principal;
    QString description;
    int parent = 0;   // id of the database this one belongs to
    TCompanyInfo* empresa = nullptr;
};
using TDatabaseInfoArray = QVector<TDatabaseInfo*>;

class TCompanyInfo {
public:
    TCompanyInfo() = default;
    TCompanyInfo(const TCompanyInfo&) = delete;
    TCompanyInfo& operator=(const TCompanyInfo&) = delete;

    int codigo = 0;
    QString nome;
    TDatabaseInfoArray bancos; // in the answer's order; owned below

private:
    friend class TOrvanConnection;
    std::vector<std::unique_ptr<TDatabaseInfo>> m_donos;
};

struct TProxyOrvan {
    QString Servidor; // empty: no proxy
    int Porta = 0;
    QString Usuario;
    QString Senha;
    bool AutenticacaoBasica = false;
};

// Settings shared with the server, read from a small INI file beside the station file:
//   [Descoberta]  SENHA=<HTTP password>  TABELA=<base64 of the 4096-byte table>  ENCRYPT=S|N
struct TConfigDescoberta {
    QString SenhaHttp;
    QByteArray Tabela; // 4096 bytes when valid
    bool Encrypt = true;
    QString Problema;  // why the file cannot serve packed answers (never holds a secret)

    static constexpr int TamanhoTabela = 4096;
    static TConfigDescoberta Ler(const QString& arquivo);
};

class TOrvanConnection {
public:
    explicit TOrvanConnection(const TConfigDescoberta& config = {});
    ~TOrvanConnection();
    TOrvanConnection(const TOrvanConnection&) = delete;
    TOrvanConnection& operator=(const TOrvanConnection&) = delete;

    bool Offline() const { return m_offline; }

    QString Host() const { return m_host; }
    // "name" or "name:port"; a port that is not a valid number becomes 8080.
    void SetHost(const QString& valor);
    int Porta() const { return m_porta; }
    QString UrlBase() const { return m_urlBase; }

    TSistemaOrvan Sistema() const { return m_sistema; }
    void SetSistema(TSistemaOrvan s);
    QString UsuarioHttp() const { return m_usuarioHttp; }

    TProxyOrvan Proxy;
    bool Encrypt = true;
    // Guards against a slow or hostile server: no data for this long ends the request, and
    // answers larger than these limits are refused before they are unpacked.
    int TempoLimiteLeituraMs = 5000;
    qint64 TamanhoMaximoResposta = 8 * 1024 * 1024;
    qint64 TamanhoMaximoTexto = 16 * 1024 * 1024;

    // Loads the list. Any failure leaves it empty and Offline true; UltimoErro() says why.
    void CarregarBancos();
    QString UltimoErro() const { return m_ultimoErro; }

    int QuantidadeEmpresas() const { return static_cast<int>(m_empresas.size()); }
    // Throws EQuilarError for an index outside the list.
    TCompanyInfo* Empresa(int indice) const;

    TDatabaseInfo* BancoSelecionado() const { return m_selecionado; }
    void SetBancoSelecionado(TDatabaseInfo* banco) { m_selecionado = banco; }

    // The company's databases of this kind whose parent is the given one (any parent when <= 0).
    TDatabaseInfoArray ListarBancos(const TCompanyInfo* empresa, TTipoBanco tipo, int pai) const;
    TDatabaseInfo* BuscarBanco(const TCompanyInfo* empresa, TTipoBanco tipo, int pai, bool qualquerPai) const;

    // The database choice dialog; the GUI installs it (without one the choice is cancelled).
    using TEscolhaBanco = std::function<TModalResult(TOrvanConnection&, TTipoBanco)>;
    static void DefinirEscolhaBanco(TEscolhaBanco escolha);
    TModalResult EscolherBanco(TTipoBanco tipo);

    // Unpacks an answer body: 8-byte header (start index, text length), zlib stream, XOR with the
    // table. Throws EQuilarError on anything malformed or beyond the limit.
    static QByteArray Desempacotar(const QByteArray& corpo, const QByteArray& tabela, qint64 maxTexto);
    static TTipoBanco TipoDaLetra(const QString& letra);

private:
    QByteArray Requisitar(const QString& url);
    void LerLista(const QByteArray& texto);

    TConfigDescoberta m_config;
    bool m_offline = true;
    QString m_host;
    int m_porta = 8080;
    QString m_urlBase;
    TSistemaOrvan m_sistema = TSistemaOrvan::Orvan;
    QString m_usuarioHttp;
    QString m_senhaHttp;
    std::unique_ptr<QNetworkAccessManager> m_http;
    std::vector<std::unique_ptr<TCompanyInfo>> m_empresas;
    TDatabaseInfo* m_selecionado = nullptr;
    QString m_ultimoErro;
};
