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
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <memory>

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
// quilar-db on host/port:/path, the stations' user, and two stations running side by side as two
// processes of the station program — one as that user, one as SYSDBA — posting the same ticket
// through consecutive sectors.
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

    // A station's folder as the README's step 4 has it: its station file (sector 01 or 02, employee
    // 027) and senhas.ini beside it.
    auto arquivosEstacao = [&](const QString& nome, const QStringList& banco_, const QString& senhas,
                               const QString& setor) {
        const QString d = dir + QLatin1Char('/') + nome;
        QDir().mkpath(d);
        QFile ini(d + U("/Parametros.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write((U("[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n") + banco_.join(QLatin1Char('\n')) +
                   U("\n[Paths]\nDB=%1\nDB_CATALOGO=%1\n[CodigoDaEmpresa]\nCodEmpresa=DEMO\n"
                     "[QUILAR]\nSETOR_PADRAO=%2\nFUNCIONARIO_PADRAO=027\n")
                       .arg(banco, setor))
                      .toUtf8());
        ini.close();
        QFile s(d + U("/senhas.ini"));
        EXPECT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(senhas.toUtf8());
        s.close();
        return d + U("/Parametros.ini");
    };
    // The station program itself, one process per station, without a window: a code per line in,
    // one JSON line out per reading. It logs in with its own files only (no ISC_* of the tool).
    auto iniciar = [&](const QString& ini) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ISC_USER", "ISC_PASSWORD"})
            env.remove(U(v));
        env.insert(U("XDG_STATE_HOME"), dir + U("/estado"));
        p->setProcessEnvironment(env);
        p->start(U(QUILAR_BINARY_DIR "/src/app/quilar"), {U("--sem-tela"), U("--ini"), ini});
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    };
    auto ler = [&](QProcess& p) {
        p.write(m.captured(1).toLatin1() + "\n");
        while (!p.canReadLine() && p.waitForReadyRead(60000)) {
        }
        const QByteArray linha = p.readLine();
        const QJsonObject o = QJsonDocument::fromJson(linha).object();
        EXPECT_FALSE(o.isEmpty()) << linha.toStdString() << p.readAllStandardError().toStdString();
        return o;
    };
    auto terminar = [&](QProcess& p) {
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return p.exitCode();
    };
    // In this process, for what the stations' user may see and do.
    auto conectar = [&](const QString& ini) {
        TSistema::Liberar();
        TSistema::DefinirArquivoIni(ini);
        TSistema::DefinirDiretorioExecutavel(QFileInfo(ini).absolutePath());
        TSistema& sis = Sistema();
        sis.CriarConexoes();
        sis.ConfigurarConexoes();
        return &sis;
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

    // Station 1 in sector 01 as the stations' user, its password chosen by CHAVE=2 in senhas.ini;
    // station 2 in sector 02 as SYSDBA (the default). Both are running before either reads.
    const QString ini1 = arquivosEstacao(U("estacao1"), {U("CHAVE=2"), U("USUARIO=estacao1")},
                                         U("[Senhas]\nCHAVE2=") + senha + U("\n"), U("01"));
    const QString ini2 = arquivosEstacao(U("estacao2"), {}, U("[Senhas]\nCHAVE1=") + SenhaServidorTeste() + U("\n"),
                                         U("02"));
    auto p1 = iniciar(ini1);
    auto p2 = iniciar(ini2);
    struct Leitura {
        QProcess* estacao;
        const char* resultado;
        const char* mensagem; // start of it
    } leituras[] = {
        {p1.get(), "verde", "Ficha Atualizada."},
        // Station 2 sees station 1's posting, or the sequence check would refuse the sheet in 02.
        {p2.get(), "verde", "Ficha Atualizada."},
        {p1.get(), "vermelho", "Ficha já atualizada"},
    };
    for (const Leitura& l : leituras) {
        const QJsonObject o = ler(*l.estacao);
        EXPECT_EQ(o.value(U("resultado")).toString(), U(l.resultado)) << o.value(U("mensagem")).toString().toStdString();
        EXPECT_TRUE(o.value(U("mensagem")).toString().startsWith(U(l.mensagem)))
            << o.value(U("mensagem")).toString().toStdString();
    }
    EXPECT_EQ(terminar(*p1), 0) << p1->readAllStandardError().toStdString();
    EXPECT_EQ(terminar(*p2), 0) << p2->readAllStandardError().toStdString();

    TSistema* s1 = conectar(ini1);
    EXPECT_EQ(s1->VersaoServidor().left(2), U("3."));
    EXPECT_EQ(contar(s1, U("01")), 1);
    EXPECT_EQ(contar(s1, U("02")), 1);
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
    TSistema* s2 = conectar(ini2);
    {
        TSQLQuery q(s2->Conexao.get());
        q.SetSQL(U("select count(*) as N from SEC$USERS where SEC$USER_NAME = 'INTRUSO'"));
        q.Open();
        EXPECT_EQ(q.AsInteger(U("N")), 0);
    }
    TSistema::Liberar();
    TSistema::DefinirArquivoIni({});
    TSistema::DefinirDiretorioExecutavel({});

    // A wrong password: the server refuses the station, which ends with 1 and the reason as its last
    // line (the log's warnings come before it); the refusal is in the user's log file too.
    const QString errada = U("Errada#7x");
    auto p3 = iniciar(arquivosEstacao(U("estacao3"), {U("CHAVE=2"), U("USUARIO=estacao1")},
                                      U("[Senhas]\nCHAVE2=") + errada + U("\n"), U("01")));
    EXPECT_EQ(terminar(*p3), 1);
    const QString erro = QString::fromLocal8Bit(p3->readAllStandardError());
    const QString ultima = erro.trimmed().section(QLatin1Char('\n'), -1);
    EXPECT_TRUE(ultima.startsWith(U("quilar: ")) && ultima.contains(U("password"))) << erro.toStdString();
    EXPECT_TRUE(p3->readAllStandardOutput().isEmpty());
    QFile log(dir + U("/estado/quilar/quilar.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QString registrado = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(registrado.contains(U("como ESTACAO1"))) << registrado.toStdString();
    // No password of either station in what the stations wrote or logged.
    for (const QString& segredo : {senha, errada}) {
        EXPECT_FALSE(erro.contains(segredo));
        EXPECT_FALSE(registrado.contains(segredo));
    }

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
