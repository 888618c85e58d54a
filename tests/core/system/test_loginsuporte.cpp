// The support login: the salted hash record, the check and its growing delay after refusals,
// the station becoming the support user only with the right password (and the login recorded),
// and the quilar-db command that stores the hash.
#include "dbtest.h"
#include "sql/equilarerror.h"
#include "system/tloginsuporte.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
// 2000 is also the count that appears in the record's prefix, checked below.
constexpr int kIteracoesTeste = 2000; // the record keeps its count; tests need not be slow

// Returns an empty directory under the test temporary folder, first removing anything left by an
// earlier run.
QString PastaTeste(const char* nome)
{
    const QString dir = QStringLiteral(QUILAR_TEST_TMP "/") + nome;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}
} // namespace

TEST(LoginSuporteHash, RegistroComSalEConferencia)
{
    const QString a = TLoginSuporte::GerarRegistro("s3nha forte", kIteracoesTeste);
    const QString b = TLoginSuporte::GerarRegistro("s3nha forte", kIteracoesTeste);
    // The record has four '$'-separated fields: scheme, iterations, salt and hash.
    EXPECT_NE(a, b); // fresh salt each time
    EXPECT_TRUE(a.startsWith("pbkdf2-sha256$2000$"));
    EXPECT_FALSE(a.contains("s3nha"));
    EXPECT_TRUE(TLoginSuporte::ConferirRegistro(a, "s3nha forte"));
    EXPECT_TRUE(TLoginSuporte::ConferirRegistro(b, "s3nha forte"));
    // Matching is exact: one character short, a trailing space, different case and an empty
    // password are all refused.
    for (const char* errada : {"s3nha fort", "s3nha forte ", "S3NHA FORTE", ""})
        EXPECT_FALSE(TLoginSuporte::ConferirRegistro(a, errada)) << errada;

    // Each variant alters one field. Every one of them must fail both as a record and as a
    // password check.
    QStringList partes = a.split('$');
    const QString semSal = QStringList{partes[0], partes[1], "", partes[3]}.join('$');
    const QString outroEsquema = QStringList{"md5", partes[1], partes[2], partes[3]}.join('$');
    const QString poucasIteracoes = QStringList{partes[0], "10", partes[2], partes[3]}.join('$');
    const QString hashCurto = QStringList{partes[0], partes[1], partes[2], "AAAA"}.join('$');
    const QString iteracoesTrocadas = QStringList{partes[0], "2001", partes[2], partes[3]}.join('$');
    for (const QString& ruim : {QString(), QString("TARVO"), semSal, outroEsquema, poucasIteracoes, hashCurto}) {
        EXPECT_FALSE(TLoginSuporte::RegistroValido(ruim)) << ruim.toStdString();
        EXPECT_FALSE(TLoginSuporte::ConferirRegistro(ruim, "s3nha forte")) << ruim.toStdString();
    }
    // 2001 is still well-formed but no longer verifies, so the iteration count takes part in the
    // hash.
    EXPECT_TRUE(TLoginSuporte::RegistroValido(iteracoesTrocadas));
    EXPECT_FALSE(TLoginSuporte::ConferirRegistro(iteracoesTrocadas, "s3nha forte"));
}

TEST(LoginSuporteHash, VerificacaoEEsperaQueDobra)
{
    const QString dir = PastaTeste("login-suporte");
    TLoginSuporte login(dir + "/suporte.ini");
    qint64 agora = 1000000;
    // The clock is replaced so the test sets the time and no real waiting happens.
    login.Relogio = [&] { return agora; };
    login.AtrasoBaseMs = 1000;
    login.AtrasoMaximoMs = 5000;

    EXPECT_FALSE(login.HashConfigurado());
    EXPECT_EQ(login.Verificar("TARVO", "x"), TResultadoLogin::SemHash);
    QFile f(dir + "/suporte.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A plain value that is not a valid record counts as no hash, even when the typed password
    // equals it.
    f.write("[Suporte]\nSENHA_HASH=TARVO\n");
    f.close();
    EXPECT_EQ(login.Verificar("TARVO", "TARVO"), TResultadoLogin::SemHash);

    TLoginSuporte::GravarHash(dir + "/suporte.ini", "certa", kIteracoesTeste);
    EXPECT_TRUE(login.HashConfigurado());
    // After GravarHash, neither group nor others can read the file.
    EXPECT_EQ(QFile::permissions(dir + "/suporte.ini") & (QFile::ReadOther | QFile::ReadGroup), 0);

    struct Passo { const char* usuario; const char* senha; qint64 avanco; TResultadoLogin esperado; qint64 espera; };
    // Each step advances time by exactly the previous wait. Refusals double the wait: 1000, 2000,
    // 4000, then 8000 capped at 5000. The right password while waiting gives Aguardar with 1 ms
    // left and does not add a refusal. A wrong user name also counts as a refusal. " tarvo " is
    // accepted, so the name is trimmed and compared without case, and acceptance resets the wait
    // to 1000.
    const Passo passos[] = {
        {"TARVO", "errada", 0, TResultadoLogin::Recusado, 1000},
        {"TARVO", "certa", 999, TResultadoLogin::Aguardar, 1}, // right password, but still waiting
        {"TARVO", "errada", 1, TResultadoLogin::Recusado, 2000},
        {"OUTRO", "certa", 2000, TResultadoLogin::Recusado, 4000}, // the name counts too
        {"TARVO", "errada", 4000, TResultadoLogin::Recusado, 5000}, // ceiling
        {"TARVO", "errada", 5000, TResultadoLogin::Recusado, 5000},
        {" tarvo ", "certa", 5000, TResultadoLogin::Aceito, 0},
        {"TARVO", "errada", 0, TResultadoLogin::Recusado, 1000}, // acceptance starts the count again
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(std::string(p.usuario) + "/" + p.senha);
        agora += p.avanco;
        EXPECT_EQ(login.Verificar(p.usuario, p.senha), p.esperado);
        EXPECT_EQ(login.EsperaRestanteMs(), p.espera);
    }
    QFile texto(dir + "/suporte.ini");
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly));
    // The stored file never contains the password text.
    EXPECT_FALSE(texto.readAll().contains("certa"));
    EXPECT_THROW(TLoginSuporte::GravarHash(dir + "/suporte.ini", "", kIteracoesTeste), EQuilarError);
    QDir(dir).removeRecursively();
}

namespace {
struct LoginSuporteEstacao : DbTest {
    void SetUp() override
    {
        DbTest::SetUp();
        // Before each test, the hash for "certa" is written into the test database directory,
        // which is where LoginSuporte() reads it.
        TLoginSuporte::GravarHash(banco->Dir + "/suporte.ini", "certa", kIteracoesTeste);
    }
    // Counts login rows recorded for the support user with privilege 'S'.
    int Logins() { return banco->Contar("LOGIN", "USUARIO_LN = 'TARVO' and PRIVILEGIO_LN = 'S'"); }
};
} // namespace

TEST_F(LoginSuporteEstacao, SoASenhaCertaTornaAEstacaoSuporte)
{
    // With no base delay, an accepted attempt right after a refusal is not answered with Aguardar.
    sis().LoginSuporte().AtrasoBaseMs = 0;
    EXPECT_EQ(sis().LoginSuporte().Arquivo(), banco->Dir + "/suporte.ini");
    EXPECT_EQ(sis().EntrarSuporte("TARVO", "errada"), TResultadoLogin::Recusado);
    EXPECT_EQ(sis().Usuario, "");
    EXPECT_EQ(Logins(), 0);

    EXPECT_EQ(sis().EntrarSuporte("TARVO", "certa"), TResultadoLogin::Aceito);
    EXPECT_EQ(sis().Usuario, "TARVO");
    // Acceptance records exactly one login row with privilege 'S'.
    EXPECT_EQ(Logins(), 1);
    sis().SairSuporte();
    EXPECT_EQ(sis().Usuario, "");
}

TEST_F(LoginSuporteEstacao, LoginQueNaoPodeSerRegistradoNaoEntra)
{
    banco->Exec("drop table LOGIN");
    // The two-character user column cannot hold the support user's name, so recording the login
    // fails. The exception propagates and the station does not become the support user.
    banco->Exec("create table LOGIN (ID_LN integer not null, USUARIO_LN varchar(2))"); // name too short
    EXPECT_THROW(sis().EntrarSuporte("TARVO", "certa"), EDatabaseError);
    EXPECT_EQ(sis().Usuario, "");
}

TEST_F(LoginSuporteEstacao, ArquivoSemHashNaoPermiteLogin)
{
    // Without the file, every password, empty or right, gives SemHash and records no login.
    QFile::remove(banco->Dir + "/suporte.ini");
    EXPECT_FALSE(sis().LoginSuporte().HashConfigurado());
    EXPECT_EQ(sis().EntrarSuporte("TARVO", ""), TResultadoLogin::SemHash);
    EXPECT_EQ(sis().EntrarSuporte("TARVO", "certa"), TResultadoLogin::SemHash);
    EXPECT_EQ(sis().Usuario, "");
    EXPECT_EQ(Logins(), 0);
}

TEST(LoginSuporteComando, QuilarDbGravaOHash)
{
    const QString dir = PastaTeste("login-suporte-cmd");
    const QString arquivo = dir + "/estacao/suporte.ini";
    QProcess p;
    // The target file sits in a subdirectory that does not exist yet. The password is sent on
    // standard input.
    p.start(QStringLiteral(QUILAR_BINARY_DIR "/db/quilar-db"), {"senha-suporte", arquivo});
    ASSERT_TRUE(p.waitForStarted());
    p.write("minha senha\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QByteArray saida = p.readAllStandardOutput() + p.readAllStandardError();
    // Neither output stream echoes the password.
    EXPECT_FALSE(saida.contains("minha senha"));
    TLoginSuporte login(arquivo);
    login.AtrasoBaseMs = 0;
    // The record that quilar-db wrote is accepted for the right password and refused for a shorter
    // one.
    EXPECT_EQ(login.Verificar("TARVO", "minha senha"), TResultadoLogin::Aceito);
    EXPECT_EQ(login.Verificar("TARVO", "minha"), TResultadoLogin::Recusado);

    QProcess vazio;
    vazio.start(QStringLiteral(QUILAR_BINARY_DIR "/db/quilar-db"), {"senha-suporte", dir + "/outro.ini"});
    ASSERT_TRUE(vazio.waitForStarted());
    // Closing an empty input must end with a nonzero exit and no file written.
    vazio.closeWriteChannel();
    ASSERT_TRUE(vazio.waitForFinished(60000));
    EXPECT_NE(vazio.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(dir + "/outro.ini"));
    QDir(dir).removeRecursively();
}
