// Stations that log in as their own user with the stations' role instead of the server's
// superuser: the station-file settings, the postings such a user makes, what it is refused, and
// several stations on one server database made by quilar-db.
#include "dbtest.h"
#include "quilardb.h"
#include "tvisaogravada.h"

#include "sql/equilarerror.h"
#include "sql/tsqlquery.h"
#include "station/testacao.h"
#include "system/tsistema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Posts every demo code that "quilar-db codigos" prints in the sector it names, as the screen
// does. Returns the codes that did not end green (the closed program's sheet is expected there).
QStringList PostarCodigosDemo(const QString& saidaCodigos)
{
    TVisaoGravada visao;
    TEstacao est(visao);
    est.Criar();
    est.Mostrar();
    const QRegularExpression setor(U("setor (\\d\\d) "));
    QStringList vermelhos;
    for (const QString& l : saidaCodigos.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The cut sheet is read in its own panel, the badge only in badge mode.
        if (l.contains(U("ficha de corte")) || l.contains(U("crachá"))) continue;
        const auto m = setor.match(l);
        est.SelecionarSetor(m.hasMatch() ? m.captured(1) : U("01"));
        est.SelecionarFuncionario(U("027"));
        visao.codBar = l.section(QLatin1Char(' '), 0, 0);
        est.EnterCodigoBarras();
        if (visao.UltimaFoiErro()) vermelhos << l + U(" -> ") + visao.UltimaMensagem();
    }
    return vermelhos;
}

// In a transaction of its own: the server refuses some statements (users) only at commit.
void Executar(TConexao& c, const QString& sql)
{
    TTransacao t(c);
    TSQLQuery q(&c);
    q.SetSQL(sql);
    q.ExecSQL();
    t.Commit();
}

} // namespace

TEST(UsuarioEstacao, ArquivoDaEstacaoEscolheUsuarioEPapel)
{
    struct Caso {
        const char* ini;  // lines of [Banco] besides Banco/VersaoFirebird
        const char* usuario;
        const char* papel; // "" = no role line
        const char* erro;  // "" = builds
    } casos[] = {
        {"", "SYSDBA", "", ""},
        {"USUARIO=estacao1", "ESTACAO1", "QUILAR_ESTACAO", ""},
        {"USUARIO=Estacao1\nPAPEL=outro_papel", "ESTACAO1", "OUTRO_PAPEL", ""},
        {"USUARIO=sysdba", "SYSDBA", "", ""},
        {"USUARIO=SYSDBA\nPAPEL=QUILAR_ESTACAO", "SYSDBA", "QUILAR_ESTACAO", ""},
        {"USUARIO=estacao1;ISC_DPB_SQL_ROLE_NAME=RDB$ADMIN", "", "", "[Banco] USUARIO inválido"},
        {"USUARIO=estacao1\nPAPEL=a b", "", "", "[Banco] PAPEL inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ini);
        TBancoTeste banco; // only for its station file
        QFile f(banco.ArquivoIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n") + c.ini + "\n[Paths]\nDB=srv:/d/e.fdb\n");
        f.close();
        TSistema::DefinirArquivoIni(banco.ArquivoIni);
        if (*c.erro) {
            try {
                Sistema();
                ADD_FAILURE() << "built";
            } catch (const ESistemaError& e) {
                EXPECT_TRUE(e.Mensagem().startsWith(U(c.erro))) << e.Mensagem().toStdString();
            }
            continue;
        }
        TSistema& s = Sistema();
        s.CriarConexoes();
        s.ConfigurarConexoes();
        for (TConexao* con : {s.Conexao.get(), s.ConexaoCatalogo.get(), s.ConexaoConsulta.get()}) {
            EXPECT_EQ(con->Parametro(U("User_Name")), U(c.usuario));
            EXPECT_EQ(con->Parametro(U("RoleName")), U(c.papel));
            EXPECT_EQ(con->Params.filter(U("RoleName=")).size(), *c.papel ? 1 : 0);
        }
    }
}

// On a file the embedded engine trusts the name it is opened with and still checks its rights,
// so the whole posting path can be shown to work with the role's rights alone.
TEST_F(DbTest, UsuarioComPapelPostaENaoMexeNaEstrutura)
{
    // Set up through the tool before the station opens the file (one process at a time on a file).
    ASSERT_EQ(RodarQuilarDb({U("demo"), banco->Caminho}).codigo, 0);
    const TSaidaQuilarDb codigos = RodarQuilarDb({U("codigos"), banco->Caminho});
    ASSERT_EQ(codigos.codigo, 0);
    const TSaidaQuilarDb usuario = RodarQuilarDb({U("usuario"), banco->Caminho, U("estacao1")});
    ASSERT_EQ(usuario.codigo, 0) << usuario.erros.toStdString();

    banco->Ini(U("Banco"), U("USUARIO"), U("estacao1"));
    EXPECT_EQ(banco->Linhas(U("select current_user, current_role from rdb$database")).value(0),
              (QVariantList{U("ESTACAO1"), U("QUILAR_ESTACAO")}));
    const int antes = banco->Contar(U("PRODUCAO_SETOR"));
    const QStringList vermelhos = PostarCodigosDemo(codigos.saida);
    ASSERT_EQ(vermelhos.size(), 1) << vermelhos.join(U("\n")).toStdString();
    EXPECT_TRUE(vermelhos[0].endsWith(U("Programação Encerrada."))) << vermelhos[0].toStdString();
    EXPECT_GE(banco->Contar(U("PRODUCAO_SETOR")) - antes, 8);
    EXPECT_GT(banco->Contar(U("SAIDAMP")), 0);          // raw-material issue
    EXPECT_GT(banco->Contar(U("PRODUCAO_ESTOQUE")), 0); // finished goods

    // Nothing about the structure, and no passing of rights on.
    const char* recusados[] = {
        "drop table PARAM",
        "alter table PARAM add X integer",
        "create table T_INTRUSA (A integer)",
        "drop procedure GRAVALOG",
        "alter sequence ID_PROD_SETOR restart with 1",
        "grant select on PARAM to public",
        "grant QUILAR_ESTACAO to OUTRO",
    };
    for (const char* sql : recusados) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(Executar(*sis().Conexao, U(sql)), EDatabaseError);
    }
    EXPECT_EQ(banco->Contar(U("RDB$RELATIONS"), U("RDB$RELATION_NAME = 'PARAM'")), 1);

    // The same file opened without the role: the user alone has no rights at all.
    TSistema::Liberar();
    banco->Ini(U("Banco"), U("PAPEL"), U("NENHUM"));
    EXPECT_THROW(banco->Contar(U("PARAM")), EDatabaseError);
}

// The walkthrough of the README on the private server: the database and the demo factory made by
// quilar-db on host/port:/path, the stations' user, and two stations — one as that user, one as
// SYSDBA — posting the same ticket through consecutive sectors.
TEST(UsuarioEstacaoServidor, DuasEstacoesPostamNoBancoCriadoPelaFerramenta)
{
    const QString servidor = ServidorTeste();
    if (servidor.isEmpty()) GTEST_SKIP() << "QUILAR_TEST_SERVER not set (./test.sh starts a server)";
    const QString dir = U(QUILAR_TEST_TMP "/servidor-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(dir);
    const QString banco = servidor + QLatin1Char(':') + dir + U("/fabrica.fdb");
    const QProcessEnvironment admin = AmbienteServidorTeste();
    const QString senha = U("Est'1 $enha");

    auto ferramenta = [&](const QStringList& args, const QByteArray& entrada = {}) {
        const TSaidaQuilarDb r = RodarQuilarDb(args, entrada, admin);
        EXPECT_EQ(r.codigo, 0) << args.join(QLatin1Char(' ')).toStdString() << "\n" << r.erros.toStdString();
        return r.saida;
    };
    ferramenta({U("criar"), banco, U("--rapido")});
    ferramenta({U("demo"), banco});
    ferramenta({U("usuario"), banco, U("estacao1")}, senha.toUtf8() + "\n");
    // Without the administrator's password the server refuses the tool.
    EXPECT_EQ(RodarQuilarDb({U("papel"), banco}, {}, [] {
                  QProcessEnvironment e;
                  e.insert(U("ISC_USER"), U("SYSDBA"));
                  e.insert(U("ISC_PASSWORD"), U("errada"));
                  return e;
              }()).codigo, 1);
    const QString codigos = ferramenta({U("codigos"), banco});
    // The first whole sheet without postings: its code and the first sector.
    const QRegularExpression nova(U("^(\\d{15}) +ficha inteira (\\d{6})/(\\d{4}).*ainda sem baixa"),
                                  QRegularExpression::MultilineOption);
    const auto m = nova.match(codigos);
    ASSERT_TRUE(m.hasMatch()) << codigos.toStdString();

    auto estacao = [&](const QString& nome, const QStringList& banco_, const QString& senhas) {
        const QString d = dir + QLatin1Char('/') + nome;
        QDir().mkpath(d);
        QFile ini(d + U("/Parametros.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write((U("[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n") + banco_.join(QLatin1Char('\n')) +
                   U("\n[Paths]\nDB=%1\nDB_CATALOGO=%1\n[CodigoDaEmpresa]\nCodEmpresa=DEMO\n").arg(banco))
                      .toUtf8());
        ini.close();
        QFile s(d + U("/senhas.ini"));
        EXPECT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(senhas.toUtf8());
        s.close();
        TSistema::Liberar();
        TSistema::DefinirArquivoIni(d + U("/Parametros.ini"));
        TSistema::DefinirDiretorioExecutavel(d);
        TSistema& sis = Sistema();
        sis.CriarConexoes();
        sis.ConfigurarConexoes();
        return &sis;
    };
    auto postar = [&](const QString& setor) {
        TVisaoGravada visao;
        TEstacao est(visao);
        est.Criar();
        est.Mostrar();
        est.SelecionarSetor(setor);
        est.SelecionarFuncionario(U("027"));
        visao.codBar = m.captured(1);
        est.EnterCodigoBarras();
        return visao.UltimaMensagem();
    };
    auto contar = [&](TSistema* sis, const QString& setor) {
        TSQLQuery q(sis->Conexao.get());
        q.SetSQL(U("select count(*) as N from PRODUCAO_SETOR where PROG_PS = :P and FICHA_PS = :F and SETOR_PS = :S"));
        q.SetParam(U("P"), m.captured(2));
        q.SetParam(U("F"), m.captured(3));
        q.SetParam(U("S"), setor);
        q.Open();
        return q.AsInteger(U("N"));
    };

    // Station 1: the stations' user, its password chosen by CHAVE=2 in senhas.ini.
    TSistema* s1 = estacao(U("estacao1"), {U("CHAVE=2"), U("USUARIO=estacao1")},
                           U("[Senhas]\nCHAVE2=") + senha + U("\n"));
    EXPECT_EQ(s1->VersaoServidor().left(2), U("3."));
    EXPECT_EQ(postar(U("01")), U("Ficha Atualizada."));
    // It sees only its own login in the server's user list and cannot add one.
    {
        TSQLQuery q(s1->Conexao.get());
        q.SetSQL(U("select trim(SEC$USER_NAME) as N from SEC$USERS"));
        q.Open();
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.AsString(U("N")), U("ESTACAO1"));
        EXPECT_THROW(Executar(*s1->Conexao, U("create user INTRUSO password 'x1y2z3'")), EDatabaseError);
        EXPECT_THROW(Executar(*s1->Conexao, U("drop table PRODUCAO_SETOR")), EDatabaseError);
    }
    // Nor open the security database itself with its login.
    {
        TConexao seg(U("seguranca"));
        seg.DriverName = U("DevartFirebird");
        seg.Params << U("Database=") + servidor + U(":security.db") << U("User_Name=ESTACAO1") << U("Password=") + senha;
        EXPECT_THROW(seg.Abrir(), EDatabaseError);
    }
    // Station 2, as SYSDBA (the default), takes the sheet on to the next sector: it sees station
    // 1's posting, or the sequence check would refuse the reading.
    TSistema* s2 = estacao(U("estacao2"), {}, U("[Senhas]\nCHAVE1=") + SenhaServidorTeste() + U("\n"));
    EXPECT_EQ(postar(U("02")), U("Ficha Atualizada."));
    EXPECT_EQ(contar(s2, U("01")), 1);
    EXPECT_EQ(contar(s2, U("02")), 1);
    {
        TSQLQuery q(s2->Conexao.get());
        q.SetSQL(U("select count(*) as N from SEC$USERS where SEC$USER_NAME = 'INTRUSO'"));
        q.Open();
        EXPECT_EQ(q.AsInteger(U("N")), 0);
    }
    // A wrong password is refused by the server.
    estacao(U("estacao3"), {U("CHAVE=2"), U("USUARIO=estacao1")}, U("[Senhas]\nCHAVE2=outra\n"));
    EXPECT_THROW(Sistema().Conexao->Abrir(), EDatabaseError);

    TSistema::Liberar();
    TSistema::DefinirArquivoIni({});
    TSistema::DefinirDiretorioExecutavel({});
    QDir(dir).removeRecursively();
}

// A backup taken with gbak restores into a database the station posts on.
TEST_F(DbTest, CopiaDoGbakRestauradaRecebePostagens)
{
    ASSERT_EQ(RodarQuilarDb({U("demo"), banco->Caminho}).codigo, 0);
    const TSaidaQuilarDb codigos = RodarQuilarDb({U("codigos"), banco->Caminho});
    ASSERT_EQ(codigos.codigo, 0);
    const QString copia = banco->Dir + U("/fabrica.fbk");
    const QString restaurada = banco->Dir + U("/bdados/restaurada.fdb");
    auto gbak = [](const QStringList& args) {
        QProcess p;
        p.start(U("gbak"), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << "\n" << p.readAll().toStdString();
    };
    gbak({U("-b"), U("-user"), U("SYSDBA"), banco->Caminho, copia});
    gbak({U("-c"), U("-user"), U("SYSDBA"), copia, restaurada});
    QFile::remove(banco->Caminho); // the station can only be working on the restored file
    banco->Ini(U("Paths"), U("DB"), U("MONO:restaurada.fdb"));
    banco->Ini(U("Paths"), U("DB_CATALOGO"), U("MONO:restaurada.fdb"));
    EXPECT_EQ(sis().CaminhoBanco, restaurada);
    const int antes = banco->Contar(U("PRODUCAO_SETOR"));
    EXPECT_GT(antes, 0); // the demo's postings came back
    const QStringList vermelhos = PostarCodigosDemo(codigos.saida);
    ASSERT_EQ(vermelhos.size(), 1) << vermelhos.join(U("\n")).toStdString();
    EXPECT_GE(banco->Contar(U("PRODUCAO_SETOR")) - antes, 8);
}
