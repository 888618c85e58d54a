#pragma once
// The process-wide system object: station configuration, the suite's database connections, the
// parameter store, the server clock and generators. Reached through Sistema().
#include "sql/tconexao.h"
#include "system/tinifile.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class TSQLQuery;
class TKSClientDataSet;
class TOrvanConnection;
class TdmIbAcesso;
class TLoginSuporte;
enum class TResultadoLogin;

class TSistema {
public:
    TSistema(); // reads the station file; throws ESistemaError / EConvertError
    ~TSistema();

    // Where the station file is looked for: set before the first Sistema() call (--ini FILE).
    // Empty means the executable's directory + "/Parametros.ini".
    static void DefinirArquivoIni(const QString& caminho);
    static QString ArquivoIni();
    // Directory of the executable (MONO: expansion, SQL dumps). Overridable for tests.
    static void DefinirDiretorioExecutavel(const QString& dir);
    static QString DiretorioExecutavel();
    // Settings files beside the station file (each may be moved by an environment variable):
    // descoberta.ini (QUILAR_DESCOBERTA) holds what the discovery server shares with its clients,
    // suporte.ini (QUILAR_SUPORTE) the support password's hash.
    static QString ArquivoDescoberta();
    static QString ArquivoSuporte();
    // Ends the current instance (tests; a later Sistema() builds a new one).
    static void Liberar();
    // Several station cores in one process (tests, the benchmark), each on a thread of its own with
    // its own connections: Sistema() on that thread gives `s` (nullptr: the process's instance).
    static void UsarNaThread(TSistema* s);
    static bool Existe();
    // At a process's start: the local time zone read once. With TZ unset, glibc reads the zone
    // file's status again at every local-time conversion (each timestamp a reading fetches); a
    // change of the machine's zone then needs a restart.
    static void FixarFusoHorario();

    // --- configuration read from the station file
    QString Banco;
    QString VersaoFirebird;
    QString CaminhoBanco;
    QString CaminhoBancoOriginal; // [Paths] DB as read, before expansion
    QString CaminhoBancoFabrica;
    QString CaminhoBancoCep;
    QString CaminhoBancoCatalogo;
    QString CaminhoBancoXml;
    QString CaminhoBancoConsulta;
    QString SenhaBanco;
    // Who the stations log in as: [Banco] USUARIO (default SYSDBA) and [Banco] PAPEL (default the
    // stations' role QUILAR_ESTACAO for any user but SYSDBA).
    QString UsuarioBanco;
    QString PapelBanco;
    QString Chave;
    QString CodEmpresa;
    QString Usuario;
    int FilialEstoque = 100;
    QString HostServidor; // [ORVANSERVER] HOST
    QStringList TiposNSai, BloqueioCliente, SituacaoItemPedidoVenda;

    // Remaining keys of the station file, kept for the suite's modules.
    struct TConfigSuite {
        int ObsLinhas = 0, ObsCaracteresLinha = 0;
        QString ForCli, LancAdd, LancAddRec, DiasTexto, DiasDeAteTexto;
        int Dias = 0, DiasDeAte = 0, DtBaseProrr = 0;
        QString Juros, Desconto, Despesa;
        int TamanhoGrade = 25;
        double DiferencaMaxima = 0;
        QString ComGrade, TituloRel, FilialPad, FilialPad2, FilialPad3, FilialPad4, AvisoSituacao;
        int AvisoDiasLimite = 0;
        QString GradePedVend, GrupoSolado, GrupoSalto, GradePad, PastaRelato, EstoqueNegativo;
        bool CodAutoInc = true;
        QString BancoNota, BancoNotaSit, NotaEntradaSituacao, NotaEntradaTipoDocto, SerieNota;
        bool PedNumAutomatico = true;
        QString CadProdForaDeLinha;
        bool ExibeFoto = true;
        int NPadroniz = 6, MPNLinhas = 30, MPNColunas = 2;
        QStringList RelatoriosMDL; // 17 values, in the order of [RelatorioMDL]
        int EmissNumLinhas = 3, EmissTamLinha = 30, EmissNumLinhasExt = 5, EmissTamLinhaExt = 100, EmissNumDups = 3;
        QString EmissImprimirDireto, DescrProdNF, DirEmitidas, DirSalvas, DirOrcamento;
        QString TemSubFicha, TemSubFicha2;
        double NotaEntradaDiferenca = 0;
        bool QuitarDups = true;
        QString Carteira, PastaContabil, AutorizPed, TipoPV;
        double PercAbat = 0;
        QString GradeProd, CoresCodAuto, MudaPagina;
        quint8 RelBarras = 1, EtiqIndiv = 1;
        QString SitQ, PathFigura;
    } Config;

    // --- discovery client and access module
    std::unique_ptr<TOrvanConnection> OrvanConnection;
    std::unique_ptr<TdmIbAcesso> dmIbAcesso;
    // Creates the access module (replacing a previous one); the suite's other modules are not built.
    void CriarDataModules();
    // Branches authorised for the current user, read afresh through the access module.
    QStringList FiliaisUsuario();

    // --- support login
    TLoginSuporte& LoginSuporte();
    // Checks the password; when accepted, records the login in the access database and only then
    // makes "TARVO" the current user.
    TResultadoLogin EntrarSuporte(const QString& usuario, const QString& senha);
    void SairSuporte() { Usuario.clear(); }

    // --- connections, in creation order
    std::unique_ptr<TConexao> Conexao, ConexaoConsulta, ConexaoCep, ConexaoFabrica, ConexaoCatalogo, ConexaoXml;
    void CriarConexoes();
    void ConfigurarConexoes();
    void ConfigurarConexaoDevart(TConexao& c, const QString& caminho, const QString& senha);
    bool Firebird3() const { return VersaoFirebird == QLatin1String("3"); }

    // --- station file
    QString LerIni(const QString& secao, const QString& chave) const; // default "ERRO", read afresh
    static QString ExpandirCaminhoMono(const QString& caminho);

    // --- parameter store
    QString GetParametro(const QString& grupo, const QString& param);
    int GetParametroInt(const QString& grupo, const QString& param);
    void SetParametro(const QString& grupo, const QString& param, const QString& valor);
    int FilialEstoqueProducao();

    // --- server
    QDateTime DataHoraServidor();
    QDate DataServidor();
    int ProximoValorGenerator(const QString& generator);
    QString VersaoServidor();
    int IdTransacao() const { return 1; }

    // --- helpers
    static double Arredondar(int casas, double valor);
    static QString FloatParaBcd(double valor); // decimal text as "#0.############" gives it
    QString FormatoContaContabil();
    QString FormatarContaContabil(const QString& codigo);
    static QString FormatarContaContabilComMascara(const QString& mascara, const QString& codigo);
    void SalvarSQL(TSQLQuery& query, const QString& nome = {});
    void CarregarDataSet(TKSClientDataSet& cds, const QString& sql);

    // --- message boxes
    void Alerta(const QString& msg);
    void Erro(const QString& msg);

    // Database passwords chosen by CHAVE; settings with the deployment's defaults (see senhas.ini).
    static QString SenhaPorChave(const QString& chave);
    // The deployment's secrets file: QUILAR_SENHAS, or senhas.ini beside the station file.
    static QString ArquivoSenhas();
    // One IPv4 address of this machine's network interfaces (not loopback); empty when none.
    static QString EnderecoLocal();

private:
    void LerConfiguracao();
    void LocalizarBancoNoServidor();
    void ConfigurarInterBase(bool firebird);
    void LerUsuarioBanco(const TIniFile& ini);

    TIniFile m_ini;
    QString m_formatoConta;
    std::unique_ptr<TSQLQuery> m_sqlDataServidor;
    std::unique_ptr<TLoginSuporte> m_loginSuporte;
};

TSistema& Sistema();
