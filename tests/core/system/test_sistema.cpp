// The system object: station file, driver set-up, parameter store, server clock and helpers.
#include "tmensagensgravadas.h"
#include "dbtest.h"

#include "sql/tksclientdataset.h"
#include "sql/tsqlquery.h"
#include "sql/equilarerror.h"
#include "system/tsistema.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>

namespace {

// A station file alone, without a database, in its own folder.
class Estacao {
public:
    Estacao()
    {
        dir = QStringLiteral(QUILAR_TEST_TMP "/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(dir);
        TSistema::DefinirArquivoIni(dir + QStringLiteral("/Parametros.ini"));
        TSistema::DefinirDiretorioExecutavel(dir);
    }
    ~Estacao()
    {
        TSistema::Liberar();
        TSistema::DefinirArquivoIni({});
        TSistema::DefinirDiretorioExecutavel({});
        QDir(dir).removeRecursively();
    }
    void escrever(const QByteArray& texto, const QString& nome = QStringLiteral("Parametros.ini"))
    {
        QFile f(dir + QLatin1Char('/') + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    QString dir;
};

} // namespace

TEST(Sistema, SemArquivoIniFalhaComBancoNaoConfigurado)
{
    Estacao e;
    try {
        Sistema();
        FAIL() << "construction should fail";
    } catch (const ESistemaError& err) {
        EXPECT_EQ(err.Mensagem(), QStringLiteral("Banco de dados não configurado no arquivo INI"));
    }
    EXPECT_FALSE(TSistema::Existe()); // the next call tries again
}

TEST(Sistema, LeChavesSemDiferenciarMaiusculasEUsaPadroes)
{
    Estacao e;
    e.escrever("[banco]\nBANCO=DevartFireBird\n[codigodaempresa]\ncodempresa=ARVELA\n"
               "[TamanhoGrade]\nTamanho=abc\n[Diferenca]\nMaxima=1,5\n[NotaEntrada]\nDiferenca=2.25\n"
               "[TiposNSai]\n01=Venda\n02=Troca\n[PADRONIZACAO]\nCODAUTOINC=s\n");
    TSistema& s = Sistema();
    EXPECT_EQ(s.Banco, QStringLiteral("DevartFireBird"));
    EXPECT_EQ(s.CodEmpresa, QStringLiteral("ARVELA"));
    EXPECT_EQ(s.VersaoFirebird, QStringLiteral("2.5"));
    EXPECT_EQ(s.Config.TamanhoGrade, 25); // not an integer: default
    EXPECT_DOUBLE_EQ(s.Config.DiferencaMaxima, 1.5);
    EXPECT_DOUBLE_EQ(s.Config.NotaEntradaDiferenca, 2.25);
    EXPECT_FALSE(s.Config.CodAutoInc); // "s" is not "S"
    EXPECT_TRUE(s.Config.ExibeFoto);
    EXPECT_EQ(s.FilialEstoque, 100);
    EXPECT_EQ(s.Config.PastaRelato, QStringLiteral("C:\\Temp"));
    EXPECT_EQ(s.Config.TituloRel, QStringLiteral(" "));
    EXPECT_EQ(s.TiposNSai, (QStringList{QStringLiteral("01=Venda"), QStringLiteral("02=Troca")}));
    EXPECT_EQ(s.CaminhoBanco, QStringLiteral("PATHERROR"));
    EXPECT_EQ(s.CaminhoBancoConsulta, QStringLiteral("PATHCONSERROR"));
    EXPECT_EQ(s.Config.Dias, 0);
    EXPECT_EQ(s.LerIni(QStringLiteral("quilar"), QStringLiteral("SETOR_PADRAO")), QStringLiteral("ERRO"));
}

TEST(Sistema, ValoresNaoInteirosFalhamAConstrucao)
{
    const char* casos[] = {"[OBS]\nLinhas=x\n", "[OBS]\nCaracteresLinha=1.5\n", "[Intervalo Dias Dup]\nDias=dez\n",
                           "[Intervalo Dias Dup]\nDiasDeAte=\n"};
    for (const char* c : casos) {
        Estacao e;
        e.escrever(QByteArray("[Banco]\nBanco=FireBird\n") + c);
        EXPECT_THROW(Sistema(), EConvertError) << c;
    }
    Estacao e;
    e.escrever("[Banco]\nBanco=FireBird\n[Intervalo Dias Dup]\nDias=12\nDiasDeAte=INTERRO\n");
    EXPECT_EQ(Sistema().Config.Dias, 12);
    EXPECT_EQ(Sistema().Config.DiasDeAte, 0);
}

TEST(Sistema, ExpandeMonoNosCaminhosPrevistos)
{
    Estacao e;
    e.escrever("[Banco]\nBanco=DevartFireBird\n[Paths]\nDB=mono:empresa.fdb\nDB_CATALOGO=MONO:cat.fdb\n"
               "DB_FABRICA=MONO:fab.fdb\nDBCons=MONO:cons.fdb\nDBCEP=srv:/dados/cep.fdb\n");
    TSistema& s = Sistema();
    EXPECT_EQ(s.CaminhoBanco, e.dir + QStringLiteral("/bdados/empresa.fdb"));
    EXPECT_EQ(s.CaminhoBancoOriginal, QStringLiteral("mono:empresa.fdb"));
    EXPECT_EQ(s.CaminhoBancoCatalogo, e.dir + QStringLiteral("/bdados/cat.fdb"));
    EXPECT_EQ(s.CaminhoBancoFabrica, QStringLiteral("MONO:fab.fdb"));
    EXPECT_EQ(s.CaminhoBancoConsulta, QStringLiteral("MONO:cons.fdb"));
    EXPECT_EQ(s.CaminhoBancoCep, QStringLiteral("srv:/dados/cep.fdb"));
}

TEST(Sistema, SenhaEscolhidaPelaChaveVemDeConfiguracao)
{
    struct Caso { const char* ini; const char* senhas; const char* esperada; };
    const Caso casos[] = {
        {"", "", "masterkey"},
        {"CHAVE=1\n", "[Senhas]\nCHAVE1=outra1\n", "outra1"},
        {"CHAVE=3\n", "[Senhas]\nCHAVE3=Abc12345\n", "Abc12345"},
        {"CHAVE=9\n", "[Senhas]\nCHAVE2=x\nOUTRA=Zz9Zz9Zz\n", "Zz9Zz9Zz"},
        {"CHAVE=4\n", "", ""},
    };
    for (const Caso& c : casos) {
        Estacao e;
        e.escrever(QByteArray("[Banco]\nBanco=DevartFireBird\n") + c.ini);
        e.escrever(c.senhas, QStringLiteral("senhas.ini"));
        EXPECT_EQ(Sistema().SenhaBanco, QString::fromUtf8(c.esperada)) << c.ini;
    }
}

TEST(Sistema, SelecaoDeDriverRegistraAsLinhasDeParametro)
{
    struct Caso { const char* banco; const char* versao; const char* driver; const char* cliente; bool aviso; };
    const Caso casos[] = {
        {"DevartFireBird3", "3", "DevartFirebird", "fbclient_V3.dll", false},
        {"devartfirebird", "2.5", "DevartInterBase", "fbclient.dll", false},
        {"DEVARTFIREBIRD", "3", "DevartFirebird", "fbclient_V3.dll", false},
        {"FireBird", "3", "firebird", "fbclient.dll", true},
        {"InterBase", "3", "interbase", "GDS32.dll", true},
        {"firebird", "3", "", "", false},
        {"Interbase", "3", "", "", false},
    };
    for (const Caso& c : casos) {
        Estacao e;
        e.escrever(QStringLiteral("[Banco]\nBanco=%1\nVersaoFirebird=%2\n[Paths]\nDB=srv:/d/e.fdb\n")
                       .arg(QLatin1String(c.banco), QLatin1String(c.versao)).toUtf8());
        TMensagensGravadas msgs;
        DefinirMensagens(&msgs);
        TSistema& s = Sistema();
        s.CriarConexoes();
        s.ConfigurarConexoes();
        DefinirMensagens(nullptr);
        EXPECT_EQ(s.Conexao->DriverName, QString::fromUtf8(c.driver)) << c.banco;
        EXPECT_EQ(s.Conexao->VendorLib, QString::fromUtf8(c.cliente)) << c.banco;
        EXPECT_EQ(msgs.itens.size(), c.aviso ? 1 : 0) << c.banco;
        if (c.aviso) EXPECT_TRUE(msgs.ultimo().contains(QStringLiteral("DEVART")));
    }
}

TEST(Sistema, DevartFirebird3MantemLinhaDriverInterBase)
{
    Estacao e;
    e.escrever("[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n[Paths]\nDB=srv:/d/e.fdb\nDB_XML=x.fdb\n");
    TSistema& s = Sistema();
    s.CriarConexoes();
    s.ConfigurarConexoes();
    EXPECT_EQ(s.Conexao->Params,
              (QStringList{"DriverName=DevartInterBase", "Database=srv:/d/e.fdb", "User_Name=SYSDBA",
                           "Password=masterkey", "SQLDialect=3", "BlobSize=-1", "LocaleCode=0000",
                           "DevartInterBase TransIsolation=ReadCommited", "WaitOnLocks=True",
                           "OptimizedNumerics=False", "CharLength=0", "EnableBCD=True", "LongStrings=True",
                           "UseQuoteChar=False", "FetchAll=False"}));
    EXPECT_EQ(s.Conexao->GetDriverFunc, QStringLiteral("getSQLDriverFirebird"));
    EXPECT_EQ(s.Conexao->LibraryName, QStringLiteral("dbexpida_V5.dll"));
    EXPECT_FALSE(s.Conexao->LoginPrompt);
    EXPECT_EQ(s.ConexaoXml->CaminhoBanco(), QStringLiteral("x.fdb"));
}

TEST(Sistema, FireBirdAntigoNaoConfiguraFabricaNemXml)
{
    Estacao e;
    e.escrever("[Banco]\nBanco=FireBird\n[Paths]\nDB=srv:/d/e.fdb\n");
    TSistema& s = Sistema();
    s.CriarConexoes();
    s.ConfigurarConexoes();
    EXPECT_EQ(s.Conexao->Params.at(2), QStringLiteral("Database=srv:/d/e.fdb"));
    EXPECT_EQ(s.Conexao->Params.at(3), QStringLiteral("DriverName=interbase"));
    EXPECT_EQ(s.ConexaoConsulta->Params.at(3), QStringLiteral("DriverName=Interbase"));
    EXPECT_EQ(s.Conexao->LibraryName, QStringLiteral("dbexpuibfire15.dll"));
    EXPECT_FALSE(s.ConexaoFabrica->Configurada());
    EXPECT_FALSE(s.ConexaoXml->Configurada());
}

TEST(Sistema, Arredondar)
{
    struct Caso { int casas; double v, esperado; };
    const Caso casos[] = {{2, 2.675, 2.68}, {2, -2.675, -2.68}, {2, 3.0, 3.0}, {0, 2.5, 3.0},
                          {2, 1.004, 1.0},  {8, 0.123456785, 0.12345679}, {3, -0.0005, -0.001}};
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(TSistema::Arredondar(c.casas, c.v), c.esperado) << c.v;
}

TEST(Sistema, FloatParaBcd)
{
    EXPECT_EQ(TSistema::FloatParaBcd(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(TSistema::FloatParaBcd(3.0), QStringLiteral("3"));
    EXPECT_EQ(TSistema::FloatParaBcd(0.1 + 0.2), QStringLiteral("0.3"));
}

TEST(Sistema, FormatarContaContabil)
{
    struct Caso { const char* mascara; const char* codigo; const char* esperado; };
    const Caso casos[] = {{"01010203", "1234567", "1.2.34.567"}, {"01010203", "11A", "11A"},
                          {"0100", "1234567", "1234567"},        {"0102", "1234567", "1.23"},
                          {"01010203", "123", "1.2.3"},          {"0A02", "1234", "1234"}};
    for (const Caso& c : casos)
        EXPECT_EQ(TSistema::FormatarContaContabilComMascara(QLatin1String(c.mascara), QLatin1String(c.codigo)),
                  QLatin1String(c.esperado))
            << c.mascara << " " << c.codigo;
}

// ---------------------------------------------------------------- against the database

TEST_F(DbTest, ParametroAusenteLeVazioSemInserir)
{
    EXPECT_EQ(sis().GetParametro("QUILAR", "NAO_EXISTE"), QString());
    EXPECT_EQ(sis().GetParametroInt("QUILAR", "NAO_EXISTE"), 0);
    EXPECT_EQ(banco->Contar("PARAM", "GRUPO_PA = 'QUILAR' and PARAM_PA = 'NAO_EXISTE'"), 0);
}

TEST_F(DbTest, GetParametroIntConverteOuDaZero)
{
    const std::pair<const char*, int> casos[] = {{" 25 ", 25}, {"25x", 0}, {"", 0}, {"-3", -3}};
    for (const auto& [valor, esperado] : casos) {
        sis().SetParametro("G", "P", QString::fromUtf8(valor));
        EXPECT_EQ(sis().GetParametroInt("G", "P"), esperado) << valor;
    }
    EXPECT_EQ(sis().GetParametro("G", "P"), QStringLiteral("-3"));
}

TEST_F(DbTest, SetParametroInsereUmaVezEAtualizaTodasAsLinhas)
{
    sis().SetParametro("QUILAR", "X", "a");
    EXPECT_EQ(banco->Contar("PARAM", "GRUPO_PA='QUILAR' and PARAM_PA='X'"), 1);
    banco->Exec("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values ('QUILAR', 'X', 'b')");
    sis().SetParametro("QUILAR", "X", "ção ");
    EXPECT_EQ(banco->Contar("PARAM", "GRUPO_PA='QUILAR' and PARAM_PA='X' and VALOR_PA='ção '"), 2);
    EXPECT_EQ(sis().GetParametro("QUILAR", "X"), QStringLiteral("ção ")); // not trimmed
}

TEST_F(DbTest, ErroAoAbrirParamMostraDialogoEPropaga)
{
    banco->Ini("Paths", "DB", "MONO:nao_existe.fdb");
    EXPECT_THROW(sis().GetParametro("QUILAR", "X"), EDatabaseError);
    ASSERT_EQ(mensagens.itens.size(), 1);
    EXPECT_EQ(mensagens.itens[0].titulo, QStringLiteral("Erro"));
    EXPECT_TRUE(mensagens.itens[0].texto.startsWith(QStringLiteral("Erro ao abrir a tabela PARAM\n")));
    EXPECT_GT(mensagens.itens[0].texto.size(), 29);
}

TEST_F(DbTest, DriverNaoConfiguradoFalhaNaPrimeiraLeitura)
{
    banco->Ini("Banco", "Banco", "firebird");
    EXPECT_THROW(sis().GetParametro("QUILAR", "X"), EDatabaseError);
    EXPECT_EQ(mensagens.itens.size(), 1);
}

TEST_F(DbTest, FilialEstoqueProducaoSemeiaParam)
{
    EXPECT_EQ(sis().FilialEstoqueProducao(), 100);
    EXPECT_EQ(sis().GetParametro("PROD_ESTOQUE", "FILIAL"), QStringLiteral("100"));
    sis().SetParametro("PROD_ESTOQUE", "FILIAL", "7");
    EXPECT_EQ(sis().FilialEstoqueProducao(), 7);
}

TEST_F(DbTest, FilialEstoqueDoIniQuandoParamAusente)
{
    banco->Ini("PROD_ESTOQUE", "FILIAL", "12");
    EXPECT_EQ(sis().FilialEstoqueProducao(), 12);
    EXPECT_EQ(sis().GetParametro("PROD_ESTOQUE", "FILIAL"), QStringLiteral("12"));
}

TEST_F(DbTest, FormatoContaContabilSemeiaUmaVezDoIni)
{
    banco->Ini("CODIGO DE CLASSIFICACAO", "Formato", "01010203");
    EXPECT_EQ(sis().FormatarContaContabil("1234567"), QStringLiteral("1.2.34.567"));
    EXPECT_EQ(sis().GetParametro("CONTA_CONTABIL", "FORMATO"), QStringLiteral("01010203"));
    sis().SetParametro("CONTA_CONTABIL", "FORMATO", "0102");
    EXPECT_EQ(sis().FormatoContaContabil(), QStringLiteral("01010203")); // cached for the process
    EXPECT_EQ(banco->Contar("PARAM", "GRUPO_PA='CONTA_CONTABIL'"), 1);
}

TEST_F(DbTest, RelogioGeneratorEVersaoDoServidor)
{
    const QDateTime a = sis().DataHoraServidor();
    EXPECT_LT(std::llabs(a.secsTo(QDateTime::currentDateTime())), 5);
    QThread::msleep(1100);
    EXPECT_GT(sis().DataHoraServidor(), a);
    EXPECT_EQ(sis().DataServidor(), sis().DataHoraServidor().date());
    const int g1 = sis().ProximoValorGenerator("ID_PROD_SETOR");
    EXPECT_EQ(sis().ProximoValorGenerator("ID_PROD_SETOR"), g1 + 1);
    EXPECT_THROW(sis().ProximoValorGenerator("X; drop table PARAM"), EDatabaseError);
    EXPECT_TRUE(sis().VersaoServidor().startsWith(QStringLiteral("3.")));
}

TEST_F(DbTest, ConsultaReutilizadaVeGravacoesDeOutraConexao)
{
    // A prepared statement kept between readings must not read an old snapshot.
    TSQLQuery leitura(sis().Conexao.get(), "leitura");
    leitura.SetSQL("select count(*) as N from PARAM where GRUPO_PA = :G");
    leitura.SetParam("G", "OUTRA");
    leitura.Open();
    EXPECT_EQ(leitura.AsInteger("N"), 0);
    TConexao outra(QStringLiteral("outra"));
    outra.DriverName = QStringLiteral("DevartFirebird");
    outra.Params = sis().Conexao->Params;
    TSQLQuery ins(&outra, "ins");
    ins.SetSQL("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values ('OUTRA', 'P', 'V')");
    ins.ExecSQL();
    leitura.Open();
    EXPECT_EQ(leitura.AsInteger("N"), 1);
}

TEST_F(DbTest, TransacaoPropriaDesfazSemCommitEJuntaSeAAtiva)
{
    TConexao& c = *sis().Conexao;
    {
        TTransacao t(c);
        sis().SetParametro("T", "A", "1");
    } // no commit: rolled back
    EXPECT_EQ(sis().GetParametro("T", "A"), QString());
    c.IniciarTransacao();
    {
        TTransacao interna(c);
        EXPECT_FALSE(interna.Propria());
        sis().SetParametro("T", "B", "1");
        interna.Commit(); // joins: nothing committed yet
    }
    c.Rollback();
    EXPECT_EQ(sis().GetParametro("T", "B"), QString());
}

// Several stations share one database through a Firebird server.
TEST(SistemaServidor, DuasEstacoesCompartilhamParametrosPeloServidor)
{
    const QString servidor = ServidorTeste();
    if (servidor.isEmpty()) GTEST_SKIP() << "QUILAR_TEST_SERVER not set (./test.sh starts a server)";
    TBancoTeste banco;
    banco.Ini("Paths", "DB", servidor + QLatin1Char(':') + banco.Caminho);
    TSistema& s = banco.Sistema();
    s.SetParametro("QUILAR", "SERVIDOR", "ok");
    TConexao outra(QStringLiteral("estacao2"));
    outra.DriverName = QStringLiteral("DevartFirebird");
    outra.Params = s.Conexao->Params;
    TSQLQuery q(&outra, "q");
    q.SetSQL("select VALOR_PA from PARAM where GRUPO_PA = :G and PARAM_PA = :P");
    q.SetParam("G", "QUILAR");
    q.SetParam("P", "SERVIDOR");
    q.Open();
    EXPECT_EQ(q.AsString("VALOR_PA"), QStringLiteral("ok"));
    EXPECT_TRUE(s.VersaoServidor().startsWith(QStringLiteral("3.")));
}

TEST_F(DbTest, ConsultaPreparadaAcompanhaAsTransacoes)
{
    TConexao& c = *sis().Conexao;
    TSQLQuery ler(&c, "ler"), ins(&c, "ins");
    ler.SetSQL("select count(*) as N from PARAM where GRUPO_PA = 'E'");
    ins.SetSQL("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values ('E', :P, 'v')");
    auto contar = [&] { ler.Open(); return ler.AsInteger("N"); };
    EXPECT_EQ(contar(), 0);
    c.IniciarTransacao();
    ins.SetParam("P", "1");
    ins.ExecSQL();
    EXPECT_EQ(contar(), 1); // its own uncommitted write
    ins.SetParam("P", "2");
    ins.ExecSQL();
    c.Commit();
    ins.SetParam("P", "3");
    ins.ExecSQL(); // reused after the commit, auto-committed
    EXPECT_EQ(contar(), 3);
    c.IniciarTransacao();
    ins.SetParam("P", "4");
    ins.ExecSQL();
    c.Rollback();
    EXPECT_EQ(contar(), 3);
}

TEST_F(DbTest, CarregarDataSetSubstituiOsDados)
{
    sis().SetParametro("CDS", "A", "1");
    sis().SetParametro("CDS", "B", "2");
    TKSClientDataSet cds;
    sis().CarregarDataSet(cds, "select PARAM_PA, VALOR_PA from PARAM where GRUPO_PA = 'CDS' order by PARAM_PA");
    EXPECT_EQ(cds.RecordCount(), 2);
    sis().CarregarDataSet(cds, "select PARAM_PA, VALOR_PA from PARAM where GRUPO_PA = 'CDS' and PARAM_PA = 'B'");
    ASSERT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(cds.FieldByName("VALOR_PA").AsString(), QStringLiteral("2"));
}

TEST_F(DbTest, ProcedimentoSemSaidasExecutaPelaConsulta)
{
    TSQLQuery q(sis().Conexao.get(), "proc");
    q.SetSQL("execute procedure GRAVALOG(:CHAVE, :ARQ, :CAMPO, :USUARIO, :DATA, :VRANT, :VRATU)");
    q.SetParam("CHAVE", "K");
    q.SetParam("ARQ", "PARAM");
    q.SetParam("CAMPO", "X");
    q.SetParam("USUARIO", "U");
    q.SetParam("DATA", QDateTime::currentDateTime());
    q.SetParam("VRANT", "a");
    q.SetParam("VRATU", "b");
    q.ExecSQL();
    q.ExecSQL(); // the kept handle runs again
    EXPECT_EQ(banco->Contar("LOG_ALTERACAO"), 2);
}

TEST_F(DbTest, ExecSQLComSaidasDevolveUmaLinha)
{
    banco->Exec("create table T_RET (ID integer generated by default as identity, V varchar(5))");
    TSQLQuery q(sis().Conexao.get(), "ret");
    q.SetSQL("insert into T_RET (V) values (:V) returning ID");
    q.SetParam("V", "a");
    q.ExecSQL();
    ASSERT_EQ(q.RecordCount(), 1);
    const int primeiro = q.AsInteger("ID");
    q.SetParam("V", "b");
    q.ExecSQL();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.AsInteger("ID"), primeiro + 1);
    EXPECT_EQ(banco->Contar("T_RET"), 2);
}
