// The log: one timestamped line per message in its area's category, on standard error and in a
// size-capped file, debug output per area on request, and never a password or key.
#include "dbtest.h"

#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"
#include "sql/tsqlquery.h"
#include "station/tnotificadoretiqueta.h"
#include "system/tregistrolog.h"
#include "system/tsistema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// The log installed on a file of its own, Qt's handler and rules back afterwards.
class RegistroLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = U(QUILAR_TEST_TMP "/log-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        arquivo = dir + U("/estado/quilar/quilar.log");
        TRegistroLog::Instalar(arquivo, 1 << 20, false);
    }
    void TearDown() override
    {
        TRegistroLog::Desinstalar();
        QLoggingCategory::setFilterRules(QString());
        QDir(dir).removeRecursively();
    }
    QStringList Linhas(const QString& qual = {}) const
    {
        QFile f(qual.isEmpty() ? arquivo : qual);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString dir, arquivo;
};

} // namespace

TEST(RegistroLogMascara, SenhasEChavesNuncaSaemComoSao)
{
    TRegistroLog::Segredo(U("Qu1l@r!Segredo"));
    TRegistroLog::Segredo(U("ab")); // too short to tell from ordinary text: not taken
    const struct {
        const char* entrada;
        const char* esperado;
    } casos[] = {
        {"Params: User_Name=ESTACAO1, Password=masterkey, SQLDialect=3",
         "Params: User_Name=ESTACAO1, Password=***, SQLDialect=3"},
        {"CREATE OR ALTER USER E1 PASSWORD 'a''b c' USING PLUGIN Srp", "CREATE OR ALTER USER E1 PASSWORD '***' USING PLUGIN Srp"},
        {"CONNECT 'srv:/d.fdb' USER 'SYSDBA' PASSWORD 'x'", "CONNECT 'srv:/d.fdb' USER 'SYSDBA' PASSWORD '***'"},
        {"X-Redmine-API-Key: 0123abcd", "X-Redmine-API-Key: ***"},
        {"GET /issues.json?key=abc123&limit=5", "GET /issues.json?key=***&limit=5"},
        {"Authorization: Basic b3J2YW46c2VjcmV0", "Authorization: Basic ***"},
        {"http://orvan:segredo@descoberta:8080/bancos", "http://orvan:***@descoberta:8080/bancos"},
        {"senha = 'duas palavras' e mais", "senha = *** e mais"},
        {"ISC_PASSWORD=abc falhou", "ISC_PASSWORD=*** falhou"},
        {"Your user name and password are not defined (Qu1l@r!Segredo)",
         "Your user name and password are not defined (***)"},
        // Nothing to hide: the text stays as it was.
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_SAIDAMP\" on table \"SAIDAMP\"",
         "violation of PRIMARY or UNIQUE KEY constraint \"PK_SAIDAMP\" on table \"SAIDAMP\""},
        {"Problematic key value is (\"ID\" = 5)", "Problematic key value is (\"ID\" = 5)"},
        {"abacate na tabela", "abacate na tabela"},
    };
    for (const auto& c : casos) EXPECT_EQ(TRegistroLog::Mascarar(U(c.entrada)), U(c.esperado)) << c.entrada;
}

TEST_F(RegistroLog, UmaLinhaComDataNivelECategoriaPorMensagem)
{
    qCWarning(lcBanco) << "banco caiu";
    qCWarning(lcEstacao) << "início recusado";
    qCCritical(lcRede) << "UDP\nfalhou";
    qCWarning(lcRelatorios) << "relatório 7";
    qCDebug(lcBanco) << "invisível sem regra";
    const QStringList l = Linhas();
    ASSERT_EQ(l.size(), 4) << l.join('\n').toStdString();
    const QRegularExpression forma(U("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\S* (aviso|erro) "
                                     "quilar\\.(banco|estacao|rede|relatorios): .+$"));
    for (const QString& linha : l) EXPECT_TRUE(forma.match(linha).hasMatch()) << linha.toStdString();
    EXPECT_TRUE(l[0].endsWith(U(" aviso quilar.banco: banco caiu")));
    EXPECT_TRUE(l[2].endsWith(U(" erro quilar.rede: UDP | falhou"))) << l[2].toStdString();
    // Other users of the machine cannot read it.
    EXPECT_EQ(QFile(arquivo).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // Debug output of one area on request, the others stay quiet.
    QLoggingCategory::setFilterRules(U("quilar.banco.debug=true"));
    qCDebug(lcBanco) << "agora sim";
    qCDebug(lcEstacao) << "ainda não";
    EXPECT_EQ(Linhas().size(), 5);
    EXPECT_TRUE(Linhas().last().endsWith(U(" debug quilar.banco: agora sim")));
}

TEST_F(RegistroLog, ArquivoNaoPassaDoLimite)
{
    TRegistroLog::Instalar(arquivo, 2000, false);
    for (int i = 0; i < 100; ++i) qCWarning(lcEstacao).noquote() << QStringLiteral("linha %1 ").arg(i, 3, 10, QLatin1Char('0')) + QString(40, 'x');
    EXPECT_LE(QFileInfo(arquivo).size(), 2000);
    EXPECT_LE(QFileInfo(arquivo + U(".1")).size(), 2000);
    EXPECT_FALSE(QFileInfo::exists(arquivo + U(".2")));
    // The newest lines are kept, whole; the oldest went away.
    ASSERT_FALSE(Linhas().isEmpty());
    EXPECT_TRUE(Linhas().last().contains(U("linha 099 ")));
    const QStringList todas = Linhas(arquivo + U(".1")) + Linhas();
    EXPECT_FALSE(todas.join('\n').contains(U("linha 000 ")));
    for (const QString& l : todas) EXPECT_TRUE(l.endsWith(QString(40, 'x'))) << l.toStdString();
}

TEST_F(RegistroLog, PastaDeEstadoDoUsuario)
{
    const QByteArray antes = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/srv/estado");
    EXPECT_EQ(TRegistroLog::ArquivoPadrao(), U("/srv/estado/quilar/quilar.log"));
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(TRegistroLog::ArquivoPadrao(), QDir::homePath() + U("/.local/state/quilar/quilar.log"));
    if (!antes.isEmpty()) qputenv("XDG_STATE_HOME", antes);
}

// A failed UDP notification is logged in the network area.
TEST_F(RegistroLog, FalhaDeEnvioUdpVaiParaORegistro)
{
    TNotificadorEtiqueta n;
    n.Destino = QHostAddress(U("127.0.0.1"));
    EXPECT_THROW(n.NotificarPortaSetor(U("000001"), U("0001"), 0), EQuilarError);
    const QStringList l = Linhas();
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].contains(U(" aviso quilar.rede: Erro ao enviar notificação UDP para a porta 0"))) << l[0].toStdString();
}

// A station's whole session with every area's debug output on: the database password of the
// station file shows up nowhere, while the failures are there.
TEST_F(RegistroLog, SessaoDaEstacaoNaoRegistraASenha)
{
    QLoggingCategory::setFilterRules(U("quilar.*.debug=true"));
    const QString senha = U("S3nh@DaEstacao");
    TBancoTeste banco;
    banco.Ini(U("Banco"), U("CHAVE"), U("2"));
    QFile s(banco.Dir + U("/senhas.ini"));
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("[Senhas]\nCHAVE2=" + senha.toUtf8() + "\n");
    s.close();
    TSistema& sis = banco.Sistema();
    ASSERT_EQ(sis.SenhaBanco, senha);
    sis.SetParametro(U("QUILAR"), U("X"), U("1"));
    TSQLQuery q(sis.Conexao.get(), U("qFalha"));
    q.SetSQL(U("select NADA from PARAM"));
    EXPECT_THROW(q.Open(), EDatabaseError);
    // Someone logging a connection's parameters would still not leak it.
    qCDebug(lcBanco) << sis.Conexao->Params;
    // A station file pointing at a database that is not there.
    TConexao ausente(U("ausente"));
    ausente.DriverName = U("DevartFirebird");
    ausente.Params = sis.Conexao->Params;
    ausente.Params.replaceInStrings(QRegularExpression(U("^Database=.*")), U("Database=") + banco.Dir + U("/nada.fdb"));
    EXPECT_THROW(ausente.Abrir(), EDatabaseError);

    const QString texto = Linhas().join('\n');
    EXPECT_TRUE(texto.contains(U("debug quilar.banco: Conexao: aberta "))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(U("aviso quilar.banco: qFalha : "))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(U("aviso quilar.banco: ausente: não abriu "))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(U("Password=***")));
    EXPECT_FALSE(texto.contains(senha)) << texto.toStdString();
}
