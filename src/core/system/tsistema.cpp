/*
 * Holds the station's process-wide configuration and database access. The constructor reads the
 * INI file and, when a server host is set, asks the discovery connection for the database; later
 * calls create and configure the named connections, read and write the PARAM table and run small
 * server queries. Code reaches the instance through Sistema(), which prefers an instance bound to
 * the calling thread and otherwise creates a global one on first use. The discovery, support and
 * secrets files sit beside ArquivoIni unless an environment variable overrides them. Conexao, used
 * by every query method here, is created by CriarConexoes, which ConfigurarConexoes calls when it
 * is missing.
 */
#include "system/tsistema.h"

#include "sql/tksclientdataset.h"
#include "sql/tsqlquery.h"
#include "system/salvarsql.h"
#include "sql/equilarerror.h"
#include "system/imensagens.h"
#include "system/tregistrolog.h"
#include "system/tdmibacesso.h"
#include "system/tloginsuporte.h"
#include "system/torvanconnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <cmath>

namespace {
// Global instance, created on first use by Sistema() and destroyed by Liberar.
std::unique_ptr<TSistema> g_sistema;
// Per-thread override set by UsarNaThread and not owned; when set, Sistema() returns it even if
// the global exists.
thread_local TSistema* t_sistemaDaThread = nullptr;
// Both empty until the setters run, meaning the defaults in ArquivoIni and DiretorioExecutavel
// apply.
QString g_arquivoIni;
QString g_dirExecutavel;

// Throws EConvertError instead of using a default: " 12 " gives 12 after trimming, and "12a"
// throws.
int paraInteiro(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return v;
}

// Only an exact uppercase "S" counts as yes; "s" or "Sim" read as no.
bool simNao(const TIniFile& ini, const char* secao, const char* chave, const char* padrao)
{
    return ini.ReadString(QLatin1String(secao), QLatin1String(chave), QLatin1String(padrao)) == QLatin1String("S");
}

// Shared by GetParametro and SetParametro; the newlines are only layout inside the SQL text.
const char* const kSqlParametro = "select VALOR_PA from PARAM\nwhere GRUPO_PA=:GRUPO\nand PARAM_PA=:PARAM";
} // namespace

TSistema& Sistema()
{
    // The thread-bound instance wins, so a worker thread with its own TSistema never touches the
    // global.
    if (t_sistemaDaThread) return *t_sistemaDaThread;
    if (!g_sistema) g_sistema = std::make_unique<TSistema>();
    return *g_sistema;
}

void TSistema::DefinirArquivoIni(const QString& caminho) { g_arquivoIni = caminho; }

QString TSistema::ArquivoIni()
{
    if (!g_arquivoIni.isEmpty()) return g_arquivoIni;
    return DiretorioExecutavel() + QStringLiteral("/Parametros.ini");
}

void TSistema::DefinirDiretorioExecutavel(const QString& dir) { g_dirExecutavel = dir; }

QString TSistema::DiretorioExecutavel()
{
    if (!g_dirExecutavel.isEmpty()) return g_dirExecutavel;
    // Before a QCoreApplication exists applicationDirPath cannot be used, so the current directory
    // is returned.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString TSistema::ArquivoDescoberta()
{
    const QString arq = qEnvironmentVariable("QUILAR_DESCOBERTA");
    // The environment variable takes precedence; otherwise the file sits in the same folder as the
    // INI file.
    return arq.isEmpty() ? QFileInfo(ArquivoIni()).absolutePath() + QStringLiteral("/descoberta.ini") : arq;
}

QString TSistema::ArquivoSuporte()
{
    const QString arq = qEnvironmentVariable("QUILAR_SUPORTE");
    return arq.isEmpty() ? QFileInfo(ArquivoIni()).absolutePath() + QStringLiteral("/suporte.ini") : arq;
}

// Destroys only the global instance; a thread-bound one is left alone, and the next Sistema()
// builds a fresh global.
void TSistema::Liberar() { g_sistema.reset(); }

void TSistema::FixarFusoHorario()
{
    // Does nothing when TZ is already set or /etc/localtime is absent. The leading ':' makes the C
    // library read the zone from that file.
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime"))) return;
    qputenv("TZ", ":/etc/localtime");
}
void TSistema::UsarNaThread(TSistema* s) { t_sistemaDaThread = s; }
bool TSistema::Existe() { return g_sistema != nullptr; }

TSistema::TSistema()
{
    // Built before the INI is read because LerConfiguracao may call LocalizarBancoNoServidor,
    // which dereferences it.
    OrvanConnection = std::make_unique<TOrvanConnection>(TConfigDescoberta::Ler(ArquivoDescoberta()));
    m_ini = TIniFile(ArquivoIni());
    // Can throw on a bad integer, a missing [Banco] Banco, an invalid user or role, or a discovery
    // failure; Sistema() then keeps no instance.
    LerConfiguracao();
}

TSistema::~TSistema() = default;

QString TSistema::ExpandirCaminhoMono(const QString& caminho)
{
    // Only a case-insensitive "MONO:" prefix is expanded: "mono:dados.fdb" becomes "<executable
    // dir>/bdados/dados.fdb", and any other path is returned unchanged.
    if (caminho.left(5).compare(QLatin1String("MONO:"), Qt::CaseInsensitive) != 0) return caminho;
    return DiretorioExecutavel() + QStringLiteral("/bdados/") + caminho.mid(5);
}

QString TSistema::ArquivoSenhas()
{
    QString arq = qEnvironmentVariable("QUILAR_SENHAS");
    if (arq.isEmpty()) arq = QFileInfo(ArquivoIni()).absolutePath() + QStringLiteral("/senhas.ini");
    return arq;
}

QString TSistema::SenhaPorChave(const QString& chave)
{
    // The passwords are deployment settings kept outside the program: section [Senhas] of the
    // secrets file with keys CHAVE1..CHAVE4 and OUTRA.
    const TIniFile senhas(ArquivoSenhas());
    // Key "1" maps to CHAVE1 and "2" to "4" map to CHAVE2..CHAVE4; anything else, including an
    // empty key, maps to OUTRA.
    QString chaveIni;
    if (chave == QLatin1String("1")) chaveIni = QStringLiteral("CHAVE1");
    else if (chave == QLatin1String("2") || chave == QLatin1String("3") || chave == QLatin1String("4"))
        chaveIni = QStringLiteral("CHAVE") + chave;
    else chaveIni = QStringLiteral("OUTRA");
    // "1" is the server's well-known factory default unless the deployment says otherwise.
    const QString padrao = chaveIni == QLatin1String("CHAVE1") ? QStringLiteral("masterkey") : QString();
    // Only CHAVE1 has a non-empty default, so a missing CHAVE2..4 or OUTRA yields an empty
    // password.
    return senhas.ReadString(QStringLiteral("Senhas"), chaveIni, padrao);
}

// String defaults such as "ERRO", "INTERRO" and "PATHERROR" mark a missing key. Only Banco and the
// two day intervals are checked against them here.
void TSistema::LerConfiguracao()
{
    const TIniFile& ini = m_ini;
    auto S = [&](const char* s, const char* k, const char* d) {
        return ini.ReadString(QLatin1String(s), QLatin1String(k), QString::fromUtf8(d));
    };
    auto I = [&](const char* s, const char* k, int d) { return ini.ReadInteger(QLatin1String(s), QLatin1String(k), d); };
    auto F = [&](const char* s, const char* k, double d) { return ini.ReadFloat(QLatin1String(s), QLatin1String(k), d); };
    TConfigSuite& c = Config;

    Banco = S("Banco", "Banco", "ERRO");
    VersaoFirebird = S("Banco", "VersaoFirebird", "2.5");
    // paraInteiro throws on a non-numeric value, so a typo in [OBS] aborts construction.
    c.ObsLinhas = paraInteiro(S("OBS", "Linhas", "0"));
    c.ObsCaracteresLinha = paraInteiro(S("OBS", "CaracteresLinha", "0"));
    c.ForCli = S("MovtoLancto", "ForCli", "ERRO");
    c.LancAdd = S("Lancamento", "Add", "ADDERRO");
    c.LancAddRec = S("Lancamento", "AddRec", "ADDERRO");
    c.DiasTexto = S("Intervalo Dias Dup", "Dias", "INTERRO");
    c.DiasDeAteTexto = S("Intervalo Dias Dup", "DiasDeAte", "INTERRO");
    CaminhoBanco = S("Paths", "DB", "PATHERROR");
    // Keeps the path as written in the INI, before MONO: expansion or replacement by the server's
    // answer.
    CaminhoBancoOriginal = CaminhoBanco;
    CaminhoBancoFabrica = S("Paths", "DB_FABRICA", "PATHERROR");
    CaminhoBancoCep = S("Paths", "DBCEP", "PATHERROR");
    CaminhoBancoCatalogo = S("Paths", "DB_CATALOGO", "PATHERROR");
    CaminhoBancoXml = S("Paths", "DB_XML", "PATHERROR");
    CaminhoBancoConsulta = S("Paths", "DBCons", "PATHCONSERROR");
    c.DtBaseProrr = I("Intervalo Dias Dup", "DtBaseProrr", 0);
    c.Juros = S("QuitacaoDup", "Juros", "S");
    c.Desconto = S("QuitacaoDup", "Desconto", "S");
    c.Despesa = S("QuitacaoDup", "Despesa", "S");
    c.TamanhoGrade = I("TamanhoGrade", "Tamanho", 25);
    c.DiferencaMaxima = F("Diferenca", "Maxima", 0);
    c.ComGrade = S("Grade", "ComGrade", "S");
    c.TituloRel = S("CabecPad", "TituloRel", " ");
    c.FilialPad = S("FilialPadrao", "FilialPad", "");
    c.FilialPad2 = S("FilialPadrao", "FilialPad2", "");
    c.FilialPad3 = S("FilialPadrao", "FilialPad3", "");
    c.FilialPad4 = S("FilialPadrao", "FilialPad4", "");
    c.AvisoSituacao = S("AvisoDeb", "Situacao", "00");
    c.AvisoDiasLimite = I("AvisoDeb", "DiasLimite", 0);
    c.GradePedVend = S("GradePedVend", "Grade", "S");
    c.GrupoSolado = S("GrupoSolado", "GrupoSd", "08");
    c.GrupoSalto = S("GrupoSalto", "Salto", "09");
    c.GradePad = S("UsaGradePad", "Gradepad", "");
    c.PastaRelato = S("DirRelato", "Pasta", "C:\\Temp");
    c.EstoqueNegativo = S("Estoque", "Negativo", "N");
    c.CodAutoInc = simNao(ini, "PADRONIZACAO", "CODAUTOINC", "S");
    c.BancoNota = S("BancoNota", "Banco", "");
    c.BancoNotaSit = S("BancoNota", "Sit", "");
    c.NotaEntradaSituacao = S("NotaEntrada", "Situacao", "");
    c.NotaEntradaTipoDocto = S("NotaEntrada", "TIPO_DOCTO", "");
    c.SerieNota = S("SerieNota", "Serie", "1");
    c.PedNumAutomatico = simNao(ini, "PEDVENDA", "NUM_AUTOMATICO", "S");
    c.CadProdForaDeLinha = S("PEDVENDA", "CADPRODFORADELINHA", "N");
    c.ExibeFoto = simNao(ini, "GERAL", "EXIBE_FOTO", "S");
    // Two keys of an older production-update section are no longer read.
    c.NPadroniz = I("QtdeMAXPadroniz", "NPadroniz", 6);
    c.MPNLinhas = I("QtdeMPFprod", "Nlinhas", 30);
    c.MPNColunas = I("QtdeMPFprod", "Ncolunas", 2);
    static const char* const kRelatorios[] = {"Duplicatas", "FichaProd", "FichaAux", "FichaComp", "RotuloCaixa",
                                              "EtiqAvulsa", "EtiqColetiva", "EtiqIndiv", "Rconserto", "FichaTecnica",
                                              "Etiquetas", "NotaFiscal", "Orcamento", "RankVendas", "RankVLinha",
                                              "MalaDireta", "PastaFotos"};
    c.RelatoriosMDL.clear();
    // One entry per name in kRelatorios, in that order, so RelatoriosMDL[i] belongs to
    // kRelatorios[i]; a missing key gives an empty string.
    for (const char* k : kRelatorios) c.RelatoriosMDL.append(S("RelatorioMDL", k, ""));
    c.EmissNumLinhas = I("EmissNota", "NumLinhas", 3);
    c.EmissTamLinha = I("EmissNota", "TamLinha", 30);
    c.EmissNumLinhasExt = I("EmissNota", "NumLinhasExt", 5);
    c.EmissTamLinhaExt = I("EmissNota", "TamLinhaExt", 100);
    c.EmissNumDups = I("EmissNota", "NumDups", 3);
    c.EmissImprimirDireto = S("EmissNota", "ImprimirDireto", "");
    c.DescrProdNF = S("DescrProdNF", "Descr", "");
    c.DirEmitidas = S("DirEmissNota", "Emitidas", "");
    c.DirSalvas = S("DirEmissNota", "Salvas", "");
    c.DirOrcamento = S("DirEmissNota", "Orcamento", "");
    c.TemSubFicha = S("UsarSubFicha", "TemSubFicha", "S");
    c.NotaEntradaDiferenca = F("NotaEntrada", "Diferenca", 0);
    c.QuitarDups = simNao(ini, "AvisoDeb", "QuitarDups", "S");
    c.Carteira = S("AvisoDeb", "Carteira", "C");
    c.PastaContabil = S("PastaContabil", "PastaCont", " ");
    CodEmpresa = S("CodigoDaEmpresa", "CodEmpresa", " ");
    c.TemSubFicha2 = S("UsarSubFicha", "TemSubFicha", "S");
    c.AutorizPed = S("PedAutoriz", "AutorizPed", " ");
    c.TipoPV = S("TipoPvNF", "TipoPV", "");
    c.PercAbat = F("TipoPvNF", "PercAbat", 0);
    c.GradeProd = S("GradeFichaProd", "GradeProd", "");
    c.CoresCodAuto = S("CadCores", "CodAuto", "N");
    c.MudaPagina = S("FichaAuxiliar", "MudaPagina", "S");
    FilialEstoque = I("PROD_ESTOQUE", "FILIAL", 100);

    // A non-empty host switches to server discovery, which supplies the main path, the password
    // and the catalog path when one is listed. Otherwise the INI key chooses the password and the
    // MONO: paths are expanded.
    HostServidor = S("ORVANSERVER", "HOST", "").trimmed();
    if (!HostServidor.isEmpty()) {
        LocalizarBancoNoServidor();
    } else {
        Chave = S("Banco", "CHAVE", "1");
        SenhaBanco = SenhaPorChave(Chave);
        CaminhoBanco = ExpandirCaminhoMono(CaminhoBanco);
        CaminhoBancoCatalogo = ExpandirCaminhoMono(CaminhoBancoCatalogo);
        CaminhoBancoCep = ExpandirCaminhoMono(CaminhoBancoCep);
        CaminhoBancoXml = ExpandirCaminhoMono(CaminhoBancoXml);
    }
    // Runs on both branches and throws if the user or role from the INI is not a plain identifier.
    LerUsuarioBanco(ini);
    // Registered after both branches so whichever password was chosen is masked in the log; a
    // password shorter than the log's minimum is not registered.
    TRegistroLog::Segredo(SenhaBanco);

    c.RelBarras = static_cast<quint8>(I("MPCorOuCor", "RelBarras", 1));
    c.EtiqIndiv = static_cast<quint8>(I("MPCorOuCor", "EtiqIndiv", 1));
    c.SitQ = S("AvisoDeb", "SitQ", "10");
    c.PathFigura = S("PathFigura", "pathF", "");
    TiposNSai = ini.ReadSectionValues(QStringLiteral("TiposNSai"));
    BloqueioCliente = ini.ReadSectionValues(QStringLiteral("BloqueioCliente"));
    SituacaoItemPedidoVenda = ini.ReadSectionValues(QStringLiteral("SituacaoItemPedidoVenda"));
    // Converted only when the key exists; a present but non-numeric value throws EConvertError.
    if (c.DiasDeAteTexto != QLatin1String("INTERRO")) c.DiasDeAte = paraInteiro(c.DiasDeAteTexto);
    if (c.DiasTexto != QLatin1String("INTERRO")) c.Dias = paraInteiro(c.DiasTexto);

    // Checked last, so every other field has already been read when this throws.
    if (Banco == QLatin1String("ERRO"))
        throw ESistemaError(QStringLiteral("Banco de dados não configurado no arquivo INI"));
}

// Any EQuilarError from the discovery connection is rethrown as EDescobertaError carrying the same
// message; a cancelled choice passes through unchanged.
void TSistema::LocalizarBancoNoServidor()
{
    TOrvanConnection& oc = *OrvanConnection;
    try {
        oc.SetHost(HostServidor);
        oc.CarregarBancos();
        // Without a QCoreApplication the name is empty, which counts as a different executable.
        const QString exe = QCoreApplication::instance()
                                ? QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower()
                                : QString();
        // The user chooses only when the executable is not the one named here and the first
        // company offers more than one main database. Otherwise the first main database of the
        // first company is taken without asking.
        const bool escolher = exe != QLatin1String("orvan.exe") && oc.QuantidadeEmpresas() > 0
                              && oc.ListarBancos(oc.Empresa(0), TTipoBanco::Principal, 0).size() > 1;
        if (escolher) {
            if (oc.EscolherBanco(TTipoBanco::Principal) != TModalResult::mrOk) throw EDescobertaCancelada(QString());
        } else {
            // An empty company list gets a different message depending on whether the server could
            // be reached at all.
            if (oc.QuantidadeEmpresas() == 0) {
                if (oc.Offline())
                    throw EQuilarError(QStringLiteral("Não foi possível obter a lista de bancos de dados do servidor %1.\n%2")
                                           .arg(HostServidor, oc.UltimoErro()));
                throw EQuilarError(QStringLiteral("O servidor %1 não informou nenhuma empresa.").arg(HostServidor));
            }
            oc.SetBancoSelecionado(oc.BuscarBanco(oc.Empresa(0), TTipoBanco::Principal, 0, false));
        }
        const TDatabaseInfo* selecionado = oc.BancoSelecionado();
        if (!selecionado)
            throw EQuilarError(
                QStringLiteral("O servidor %1 não informou nenhum banco de dados principal.").arg(HostServidor));
        CaminhoBanco = selecionado->host;
        // The catalog path changes only when the server lists one; otherwise the INI value stays,
        // unexpanded.
        if (const TDatabaseInfo* catalogo = oc.BuscarBanco(oc.Empresa(0), TTipoBanco::Catalogo, 0, false))
            CaminhoBancoCatalogo = catalogo->host;
        SenhaBanco = selecionado->password;
    } catch (const EDescobertaCancelada&) {
        throw;
    } catch (const EQuilarError& e) {
        throw EDescobertaError(e.Mensagem());
    }
}

QString TSistema::LerIni(const QString& secao, const QString& chave) const
{
    // Reopens the INI on each call instead of using m_ini, so it sees edits made after
    // construction; a missing key returns "ERRO".
    return TIniFile(ArquivoIni()).ReadString(secao, chave, QStringLiteral("ERRO"));
}

void TSistema::CriarDataModules()
{
    // Reset first so the old data module is destroyed before the new one is constructed.
    dmIbAcesso.reset();
    dmIbAcesso = std::make_unique<TdmIbAcesso>(*this);
}

QStringList TSistema::FiliaisUsuario()
{
    QStringList filiais;
    // Returns an empty list until CriarDataModules has run.
    if (!dmIbAcesso) return filiais;
    TKSClientDataSet& cds = dmIbAcesso->cdsFilialUsu;
    cds.Close();
    cds.Open();
    // Reads every row and filters on the client; the comparison with Usuario is exact and
    // case-sensitive.
    for (cds.First(); !cds.Eof(); cds.Next())
        if (cds.AsString(QStringLiteral("usuario_fu")) == Usuario) filiais.append(cds.AsString(QStringLiteral("filial_fu")));
    cds.Close();
    return filiais;
}

TLoginSuporte& TSistema::LoginSuporte()
{
    // Created on first use and kept for the life of this instance.
    if (!m_loginSuporte) m_loginSuporte = std::make_unique<TLoginSuporte>(ArquivoSuporte());
    return *m_loginSuporte;
}

QString TSistema::EnderecoLocal()
{
    // Returns the first IPv4 address of the first interface that is up and not loopback, in the
    // order Qt lists them; the result is empty when none qualifies.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack)) continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) return e.ip().toString();
    }
    return QString();
}

TResultadoLogin TSistema::EntrarSuporte(const QString& usuario, const QString& senha)
{
    const TResultadoLogin r = LoginSuporte().Verificar(usuario, senha);
    // A rejected login returns before any data module, login row or user change.
    if (r != TResultadoLogin::Aceito) return r;
    if (!dmIbAcesso) CriarDataModules();
    // The host name is cut to 50 characters.
    dmIbAcesso->RegistrarLogin(TLoginSuporte::UsuarioSuporte, QStringLiteral("S"), EnderecoLocal(),
                               QHostInfo::localHostName().left(50));
    // Set only after the login row is recorded, so a failure in RegistrarLogin leaves Usuario
    // unchanged.
    Usuario = TLoginSuporte::UsuarioSuporte;
    return r;
}

void TSistema::LerUsuarioBanco(const TIniFile& ini)
{
    UsuarioBanco = ini.ReadString(QStringLiteral("Banco"), QStringLiteral("USUARIO"), QString()).trimmed().toUpper();
    // A named user other than SYSDBA gets a default role; an empty user or SYSDBA gets none unless
    // PAPEL says otherwise.
    const QString padrao = UsuarioBanco.isEmpty() || UsuarioBanco == QLatin1String("SYSDBA")
                               ? QString() : QStringLiteral("QUILAR_ESTACAO");
    PapelBanco = ini.ReadString(QStringLiteral("Banco"), QStringLiteral("PAPEL"), padrao).trimmed().toUpper();
    // Both end up in the driver's option text, where ';' separates options.
    static const QRegularExpression nome(QStringLiteral("^([A-Z][A-Z0-9_$]{0,62})?$"));
    // Accepts an empty name, or an uppercase letter followed by up to 62 letters, digits, "_" or
    // "$" (63 characters at most). Both values were uppercased, so lowercase INI input passes.
    if (!nome.match(UsuarioBanco).hasMatch())
        throw ESistemaError(QStringLiteral("[Banco] USUARIO inválido no arquivo INI: %1").arg(UsuarioBanco));
    if (!nome.match(PapelBanco).hasMatch())
        throw ESistemaError(QStringLiteral("[Banco] PAPEL inválido no arquivo INI: %1").arg(PapelBanco));
}

void TSistema::CriarConexoes()
{
    Conexao = std::make_unique<TConexao>(QStringLiteral("Conexao"));
    ConexaoConsulta = std::make_unique<TConexao>(QStringLiteral("ConexaoConsulta"));
    ConexaoCep = std::make_unique<TConexao>(QStringLiteral("ConexaoCep"));
    ConexaoFabrica = std::make_unique<TConexao>(QStringLiteral("ConexaoFabrica"));
    ConexaoCatalogo = std::make_unique<TConexao>(QStringLiteral("ConexaoCatalogo"));
    ConexaoXml = std::make_unique<TConexao>(QStringLiteral("ConexaoXml"));
}

void TSistema::ConfigurarConexoes()
{
    // The connections are created on the first call and reused afterwards, so a later call only
    // reconfigures them.
    if (!Conexao) CriarConexoes();
    // "InterBase" and "FireBird" must match exactly, while the third family is recognised by a
    // case-insensitive 14-character prefix. Any other Banco value leaves the connections
    // unconfigured.
    if (Banco == QLatin1String("InterBase")) ConfigurarInterBase(false);
    else if (Banco == QLatin1String("FireBird")) ConfigurarInterBase(true);
    else if (Banco.left(14).toUpper() == QLatin1String("DEVARTFIREBIRD")) {
        ConfigurarConexaoDevart(*Conexao, CaminhoBanco, SenhaBanco);
        ConfigurarConexaoDevart(*ConexaoConsulta, CaminhoBancoConsulta, SenhaBanco);
        ConfigurarConexaoDevart(*ConexaoCep, CaminhoBancoCep, SenhaBanco);
        ConfigurarConexaoDevart(*ConexaoFabrica, CaminhoBancoFabrica, SenhaBanco);
        ConfigurarConexaoDevart(*ConexaoCatalogo, CaminhoBancoCatalogo, SenhaBanco);
        ConfigurarConexaoDevart(*ConexaoXml, CaminhoBancoXml, SenhaBanco);
    }
}

void TSistema::ConfigurarInterBase(bool firebird)
{
    // The notice appears on every call that reaches this path.
    Mensagens().Mostrar(QStringLiteral("Aviso"),
                        QStringLiteral("A versão da biblioteca de acesso ao banco de dados está desatualizada.\n"
                                       "Solicite ao suporte a atualização de seu sistema para versão DEVART."),
                        TIconeMensagem::Aviso);
    auto configurar = [&](TConexao& c, const QString& nomeConexao, const QString& driver, const QString& linhaDriver,
                          const QString& cliente, const QString& caminho) {
        c.ConnectionName = nomeConexao;
        c.DriverName = driver;
        c.GetDriverFunc = QStringLiteral("getSQLDriverINTERBASE");
        c.LibraryName = firebird ? QStringLiteral("dbexpuibfire15.dll") : QStringLiteral("dbexpint.dll");
        c.VendorLib = cliente;
        c.LoginPrompt = false;
        // An empty UsuarioBanco connects as sysdba.
        c.Params = QStringList{QStringLiteral("BlobSize=-1"),
                               QStringLiteral("CommitRetain= False"),
                               QStringLiteral("Database=") + caminho,
                               linhaDriver,
                               QStringLiteral("LocaleCode=0000"),
                               QStringLiteral("Password=") + SenhaBanco,
                               QStringLiteral("RoleName=") + (PapelBanco.isEmpty() ? QStringLiteral("RoleName") : PapelBanco),
                               QStringLiteral("SQLDialect=3"),
                               QStringLiteral("Interbase TransIsolation=ReadCommited"),
                               QStringLiteral("User_Name=") + (UsuarioBanco.isEmpty() ? QStringLiteral("sysdba") : UsuarioBanco),
                               QStringLiteral("WaitOnLocks=True")};
    };
    const QString ib = QStringLiteral("DriverName=interbase");
    const QString IB = QStringLiteral("DriverName=Interbase");
    if (!firebird) {
        const QString n = QStringLiteral("IBLocal"), d = QStringLiteral("interbase");
        configurar(*Conexao, n, d, ib, QStringLiteral("GDS32.dll"), CaminhoBanco);
        configurar(*ConexaoFabrica, QStringLiteral("IBRemoto"), d, ib, QStringLiteral("firebirdclient.dll"),
                   CaminhoBancoFabrica);
        configurar(*ConexaoConsulta, n, QStringLiteral("Interbase"), IB, QStringLiteral("gds32.dll"),
                   CaminhoBancoConsulta);
        configurar(*ConexaoCep, n, d, ib, QStringLiteral("GDS32.dll"), CaminhoBancoCep);
        configurar(*ConexaoCatalogo, n, d, ib, QStringLiteral("GDS32.dll"), CaminhoBancoCatalogo);
    } else {
        const QString n = QStringLiteral("FBLocal"), d = QStringLiteral("firebird"), cl = QStringLiteral("fbclient.dll");
        configurar(*Conexao, n, d, ib, cl, CaminhoBanco);
        configurar(*ConexaoConsulta, n, d, IB, cl, CaminhoBancoConsulta);
        configurar(*ConexaoCep, n, d, ib, cl, CaminhoBancoCep);
        configurar(*ConexaoCatalogo, n, d, ib, cl, CaminhoBancoCatalogo);
    }
}

void TSistema::ConfigurarConexaoDevart(TConexao& c, const QString& caminho, const QString& senha)
{
    // Firebird3() alone chooses between the two driver sets; the parameter list below is the same
    // for both.
    if (Firebird3()) {
        c.ConnectionName = QStringLiteral("DevartFirebird");
        c.DriverName = QStringLiteral("DevartFirebird");
        c.GetDriverFunc = QStringLiteral("getSQLDriverFirebird");
        c.LibraryName = QStringLiteral("dbexpida_V5.dll");
        c.VendorLib = QStringLiteral("fbclient_V3.dll");
    } else {
        c.ConnectionName = QStringLiteral("Devart InterBase");
        c.DriverName = QStringLiteral("DevartInterBase");
        c.GetDriverFunc = QStringLiteral("getSQLDriverInterBase");
        c.LibraryName = QStringLiteral("dbexpida.dll");
        c.VendorLib = QStringLiteral("fbclient.dll");
    }
    c.LoginPrompt = false;
    c.Params = QStringList{QStringLiteral("DriverName=DevartInterBase"),
                           QStringLiteral("Database=") + caminho,
                           QStringLiteral("User_Name=") + (UsuarioBanco.isEmpty() ? QStringLiteral("SYSDBA") : UsuarioBanco),
                           QStringLiteral("Password=") + senha,
                           QStringLiteral("SQLDialect=3"),
                           QStringLiteral("BlobSize=-1"),
                           QStringLiteral("LocaleCode=0000"),
                           QStringLiteral("DevartInterBase TransIsolation=ReadCommited"),
                           QStringLiteral("WaitOnLocks=True"),
                           QStringLiteral("OptimizedNumerics=False"),
                           QStringLiteral("CharLength=0"),
                           QStringLiteral("EnableBCD=True"),
                           QStringLiteral("LongStrings=True"),
                           QStringLiteral("UseQuoteChar=False"),
                           QStringLiteral("FetchAll=False")};
    // The role is appended only when set, so an empty role sends no RoleName option.
    if (!PapelBanco.isEmpty()) c.Params << QStringLiteral("RoleName=") + PapelBanco;
}

// ---------------------------------------------------------------- parameter store

QString TSistema::GetParametro(const QString& grupo, const QString& param)
{
    // Runs on Conexao and returns an empty string when no row matches the group and name.
    TSQLQuery q(Conexao.get(), QStringLiteral("sqlParametro"));
    q.SetSQL(QString::fromUtf8(kSqlParametro));
    q.SetParam(QStringLiteral("GRUPO"), grupo);
    q.SetParam(QStringLiteral("PARAM"), param);
    try {
        q.Open();
    } catch (const EConexaoPerdida&) {
        throw; // the station's strip says so
    } catch (const EDatabaseError& e) {
        Mensagens().Mostrar(QStringLiteral("Erro"), QStringLiteral("Erro ao abrir a tabela PARAM\n") + e.Mensagem(),
                            TIconeMensagem::Erro);
        throw;
    }
    return q.IsEmpty() ? QString() : q.AsString(QStringLiteral("VALOR_PA"));
}

int TSistema::GetParametroInt(const QString& grupo, const QString& param)
{
    // Empty, missing or non-integer values all yield 0, while " 7 " yields 7 after trimming.
    const QString v = GetParametro(grupo, param).trimmed();
    if (v.isEmpty()) return 0;
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : 0;
}

void TSistema::SetParametro(const QString& grupo, const QString& param, const QString& valor)
{
    TSQLQuery q(Conexao.get(), QStringLiteral("sqlParametro"));
    q.SetSQL(QString::fromUtf8(kSqlParametro));
    q.SetParam(QStringLiteral("GRUPO"), grupo);
    q.SetParam(QStringLiteral("PARAM"), param);
    // The select decides between insert and update, so repeated calls update the one existing row
    // instead of adding another.
    q.Open();
    const bool existe = !q.IsEmpty();
    q.Close();
    if (!existe)
        q.SetSQL(QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA)\nvalues (:GRUPO, :PARAM, :VALOR)"));
    else
        q.SetSQL(QStringLiteral("update PARAM set VALOR_PA=:VALOR\nwhere GRUPO_PA=:GRUPO\nand PARAM_PA=:PARAM"));
    // All three parameters are bound after the SQL is replaced, whichever statement was chosen.
    q.SetParam(QStringLiteral("GRUPO"), grupo);
    q.SetParam(QStringLiteral("PARAM"), param);
    q.SetParam(QStringLiteral("VALOR"), valor);
    q.ExecSQL();
}

int TSistema::FilialEstoqueProducao()
{
    // A stored 0, an absent row or a non-numeric value makes this fall back to the INI's
    // PROD_ESTOQUE FILIAL (default 100). That value is then written to PARAM, so later calls read
    // it from the database.
    int filial = GetParametroInt(QStringLiteral("PROD_ESTOQUE"), QStringLiteral("FILIAL"));
    if (filial == 0) {
        filial = FilialEstoque;
        SetParametro(QStringLiteral("PROD_ESTOQUE"), QStringLiteral("FILIAL"), QString::number(filial));
    }
    return filial;
}

// ---------------------------------------------------------------- server

QDateTime TSistema::DataHoraServidor()
{
    // Built once and reused, bound to the Conexao that existed at the first call.
    if (!m_sqlDataServidor) {
        m_sqlDataServidor = std::make_unique<TSQLQuery>(Conexao.get(), QStringLiteral("sqlDataServidor"));
        m_sqlDataServidor->SetSQL(
            QStringLiteral("select cast('now' as timestamp) as DATA_SERVIDOR from CONFIG"));
    }
    // Opened and closed on each call, so every result is read fresh from the server.
    m_sqlDataServidor->Open();
    const QDateTime r = m_sqlDataServidor->AsDateTime(QStringLiteral("DATA_SERVIDOR"));
    m_sqlDataServidor->Close();
    return r;
}

QDate TSistema::DataServidor() { return DataHoraServidor().date(); }

int TSistema::ProximoValorGenerator(const QString& generator)
{
    // A generator name is an identifier, not a value: refuse anything else rather than paste it.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // The name is pasted into the SQL, so anything other than a letter followed by letters,
    // digits, "_" or "$" throws EDatabaseError before a query is built.
    if (!nome.match(generator).hasMatch())
        throw EDatabaseError(QStringLiteral("Nome de generator inválido: %1").arg(generator));
    TSQLQuery q(Conexao.get(), QStringLiteral("sqlGenerator"));
    // Each call advances the generator by one and returns the new value.
    q.SetSQL(QStringLiteral("select gen_id(") + generator + QStringLiteral(", 1) from rdb$database"));
    q.Open();
    return q.AsInteger(QStringLiteral("GEN_ID"));
}

QString TSistema::VersaoServidor()
{
    TSQLQuery q(Conexao.get(), QStringLiteral("sqlVersao"));
    q.SetSQL(QStringLiteral("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') as version from rdb$database"));
    q.Open();
    // Empty when no row comes back.
    return q.IsEmpty() ? QString() : q.AsString(QStringLiteral("VERSION"));
}

// ---------------------------------------------------------------- helpers

double TSistema::Arredondar(int casas, double valor)
{
    double inteira = 0;
    // Whole numbers return unchanged and skip the text round trip.
    if (std::modf(valor, &inteira) == 0.0) return valor;
    const double p = std::pow(10.0, casas);
    // Through text with 15 significant digits, as the general float format does, to drop representation noise.
    const double x = QString::number(p * valor, 'g', 15).toDouble();
    double i = 0;
    const double f = std::modf(x, &i);
    // Halves round away from zero. With 2.345 and casas 2, p*valor is 234.49999999999997, printed
    // as 234.5, so f is 0.5, i becomes 235 and the result is 2.35; -2.345 likewise gives -2.35.
    if (f >= 0.5) i += 1;
    else if (f <= -0.5) i -= 1;
    return i / p;
}

QString TSistema::FloatParaBcd(double valor)
{
    // Twelve fixed decimals, then trailing zeros and a bare point are dropped: 1.5 gives
    // "1.500000000000", then "1.5"; 2.0 gives "2".
    QString s = QString::number(valor, 'f', 12);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // Negative zero, or a negative value that rounds to zero at twelve decimals, prints as "-0"
    // and is turned into "0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

QString TSistema::FormatoContaContabil()
{
    // Cached after the first lookup; an empty result is not cached, so the next call looks it up
    // again.
    if (!m_formatoConta.isEmpty()) return m_formatoConta;
    TSQLQuery q(Conexao.get(), QStringLiteral("sqlFormato"));
    q.SetSQL(QStringLiteral("select VALOR_PA from PARAM where GRUPO_PA='CONTA_CONTABIL' and PARAM_PA = 'FORMATO' "));
    q.Open();
    if (q.IsEmpty()) {
        // With no row in PARAM, the INI value is stored there (LerIni's "ERRO" when the key is
        // absent), so later lookups read it from the database.
        m_formatoConta = LerIni(QStringLiteral("CODIGO DE CLASSIFICACAO"), QStringLiteral("Formato"));
        TSQLQuery ins(Conexao.get(), QStringLiteral("sqlFormatoIns"));
        ins.SetSQL(QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values (:GRUPO, :PARAM, :VALOR)"));
        ins.SetParam(QStringLiteral("GRUPO"), QStringLiteral("CONTA_CONTABIL"));
        ins.SetParam(QStringLiteral("PARAM"), QStringLiteral("FORMATO"));
        ins.SetParam(QStringLiteral("VALOR"), m_formatoConta);
        ins.ExecSQL();
    } else {
        m_formatoConta = q.AsString(QStringLiteral("VALOR_PA"));
    }
    return m_formatoConta;
}

QString TSistema::FormatarContaContabil(const QString& codigo)
{
    return FormatarContaContabilComMascara(FormatoContaContabil(), codigo);
}

QString TSistema::FormatarContaContabilComMascara(const QString& mascara, const QString& codigo)
{
    // A code with any non-digit is returned unchanged; an empty code yields an empty string.
    for (const QChar ch : codigo)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return codigo;
    QStringList grupos;
    int pm = 0, pc = 0;
    // The mask is read as two-digit widths. Mask "010203" with code "123456" gives "1.23.456", and
    // code "1234" gives "1.23.4" because the last width is cut to what remains. The loop stops
    // when either the mask or the code runs out, and an odd trailing mask character is ignored.
    while (pm + 2 <= mascara.size() && pc < codigo.size()) {
        bool ok = false;
        int largura = mascara.mid(pm, 2).toInt(&ok);
        // A non-numeric or zero width returns the code unformatted instead of looping without
        // progress.
        if (!ok || largura == 0) return codigo;
        largura = std::min(largura, static_cast<int>(codigo.size()) - pc);
        grupos.append(codigo.mid(pc, largura));
        pc += largura;
        pm += 2;
    }
    return grupos.join(QLatin1Char('.'));
}

void TSistema::Alerta(const QString& msg) { Mensagens().Mostrar(QStringLiteral("Alerta"), msg, TIconeMensagem::Aviso); }
void TSistema::Erro(const QString& msg) { Mensagens().Mostrar(QStringLiteral("Erro"), msg, TIconeMensagem::Erro); }

// An empty nome falls back to the query's own Name.
void TSistema::SalvarSQL(TSQLQuery& query, const QString& nome)
{
    ::SalvarSQL(query, nome.isEmpty() ? query.Name : nome);
}

// Runs the SQL on Conexao and copies the rows into cds through CarregarDe.
void TSistema::CarregarDataSet(TKSClientDataSet& cds, const QString& sql)
{
    TSQLQuery q(Conexao.get(), QStringLiteral("sqlCarregarDataSet"));
    q.SetSQL(sql);
    q.Open();
    cds.CarregarDe(q);
}
