/*
 * The functions behind the quilar-db command: create a database, bring one up to a newer schema,
 * load the demo factory, set up the station role and users, generate historical postings, and list
 * sample codes to read. Scripts run through isql-fb from temporary files, and each one begins with
 * conectar. Queries go through a TConexao opened by abrir. Both take the administrator from
 * ISC_USER (or SYSDBA) and the password only from ISC_PASSWORD. Atualizar, Demo and Postings end
 * by storing the closed-day totals with GuardarTotais.
 */
#include "dbtool.h"
#include "dbrelatorios.h"

#include "sql/equilarerror.h"
#include "sql/tsqlquery.h"
#include "sql/tconexao.h"
#include "station/paineis/tpainelpendentes.h"
#include "station/paineis/tpainelsetores.h"
#include "station/tcodigoficha.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace dbtool {

namespace {

// Quotes text as an SQL string literal by doubling its apostrophes: O'Brien becomes 'O''Brien'.
QString literal(const QString& texto)
{
    QString t = texto;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Runs a program with stdout and stderr merged and throws with that output if it crashes or exits
// non-zero; the wait for it to finish has no time limit.
void rodar(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForStarted(10000))
        throw std::runtime_error((programa + QStringLiteral(" não encontrado (pacote firebird3.0-utils)")).toStdString());
    p.waitForFinished(-1);
    const QByteArray saida = p.readAll();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((programa.toUtf8() + " falhou:\n" + saida).constData());
}

// Runs a script through isql-fb; stops at the first failing statement.
void rodarIsql(const QByteArray& texto)
{
    // The script lives only while this scope does and is flushed so isql-fb reads all of it.
    QTemporaryFile script(QDir::tempPath() + QStringLiteral("/quilar-db-XXXXXX.sql"));
    if (!script.open()) throw std::runtime_error("não foi possível criar arquivo temporário");
    script.write(texto);
    script.flush();
    // -q quiet, -b stop on error, -ch UTF8 as the connection character set, -i the script file.
    rodar(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                                      QStringLiteral("UTF8"), QStringLiteral("-i"), script.fileName()});
}

// Reads a whole file; oque names it in the error when it cannot be opened.
QByteArray lerArquivo(const QString& caminho, const char* oque)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error((QString::fromLatin1(oque) + QStringLiteral(" ausente: ") + caminho).toStdString());
    return f.readAll();
}

// The database as the client library names it: a file's absolute path, or a server path unchanged.
QString absoluto(const QString& banco) { return NoServidor(banco) ? banco : QFileInfo(banco).absoluteFilePath(); }

// The server's administrator for the scripts; isql-fb and the client library take the password
// from ISC_PASSWORD, so it never appears in a script or a command line.
QString usuarioAdmin()
{
    return qEnvironmentVariableIsEmpty("ISC_USER") ? QStringLiteral("SYSDBA") : qEnvironmentVariable("ISC_USER");
}

// Opening lines of every script: dialect 3 and a CONNECT with the quoted database and user, never
// a password.
QByteArray conectar(const QString& banco)
{
    return QStringLiteral("SET SQL DIALECT 3;\nCONNECT %1 USER %2;\n")
        .arg(literal(absoluto(banco)), literal(usuarioAdmin()))
        .toUtf8();
}

std::unique_ptr<TConexao> abrir(const QString& banco);

} // namespace

// "srv:/data/x.fdb" and "srv/3050:/data/x.fdb" match; "/var/db/x.fdb" does not, and neither does
// "C:/x.fdb", which has one character before its colon.
bool NoServidor(const QString& banco)
{
    // host:/path or host/port:/path (the Firebird client's forms); a local file never starts so.
    static const QRegularExpression servidor(QStringLiteral("^[A-Za-z0-9._\\-]{2,}(/[0-9A-Za-z_]+)?:"));
    return servidor.match(banco).hasMatch() || banco.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive);
}

namespace {
// Where an installed binary finds its data: <prefix>/bin/quilar-db → <prefix>/share/quilar/.
QString dadoInstalado(const QString& nome, const QString& naFonte)
{
    // Linux only. /usr/bin/quilar-db looks for /usr/share/quilar/<nome>; if that file is absent,
    // the path in the source tree is used.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString instalado = QFileInfo(exe).absolutePath() + QStringLiteral("/../share/quilar/") + nome;
    if (QFileInfo::exists(instalado)) return QFileInfo(instalado).canonicalFilePath();
    return naFonte;
}
} // namespace

QString SchemaPadrao()
{
    return dadoInstalado(QStringLiteral("schema.sql"), QStringLiteral(QUILAR_SOURCE_DIR "/db/schema.sql"));
}

QString DemoPadrao() { return dadoInstalado(QStringLiteral("demo.sql"), QStringLiteral(QUILAR_SOURCE_DIR "/db/demo.sql")); }

void PrepararAmbiente()
{
    // Sets a private lock directory under the temp path only when FIREBIRD_LOCK is unset, so a
    // value from the caller wins.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/quilar-fblock");
        QDir().mkpath(dir);
        qputenv("FIREBIRD_LOCK", dir.toLocal8Bit());
    }
}

// Creates the database in two isql-fb runs: one issues CREATE DATABASE with a 16 KiB page size and
// UTF8 as the default character set, the other connects and runs the schema.
int Criar(const QString& banco, const QString& schema, bool rapido)
{
    // The schema is read first, so a missing file fails before any database exists.
    const QByteArray ddl = lerArquivo(schema, "schema");
    // On a server the file's place is the server's business; it refuses an existing file itself.
    if (!NoServidor(banco)) {
        // A local file that already exists is refused; its directory is created when missing.
        if (QFileInfo::exists(banco)) throw std::runtime_error(("banco já existe: " + banco).toStdString());
        QDir().mkpath(QFileInfo(banco).absolutePath());
    }
    const QString caminho = literal(absoluto(banco));
    rodarIsql(QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE %1 USER %2 PAGE_SIZE 16384 "
                             "DEFAULT CHARACTER SET UTF8;\nCOMMIT;\n")
                  .arg(caminho, literal(usuarioAdmin()))
                  .toUtf8());
    // Test and benchmark databases only: no synchronous flush at every commit. A factory file keeps
    // the server's default (forced writes), so a power cut cannot lose committed postings.
    if (rapido)
        rodar(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), absoluto(banco),
                                       QStringLiteral("-user"), usuarioAdmin()});
    // The schema runs in the same session as its final COMMIT; isql-fb's -b stops the run at the
    // first failing statement.
    rodarIsql(conectar(banco) + ddl + "\nCOMMIT;\n");
    return 0;
}

// Splits a script into statements without their terminators, following SET TERM changes and
// dropping -- comments.
QStringList ComandosScript(const QByteArray& script)
{
    QStringList comandos;
    QString termino = QStringLiteral(";");
    QString atual;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (QString linha : QString::fromUtf8(script).split(QLatin1Char('\n'))) {
        // Comments end the line unless inside a quoted text.
        bool aspas = false;
        // Each apostrophe toggles the quoted state, so a doubled '' inside text toggles twice and
        // stays quoted.
        for (int i = 0; i + 1 < linha.size(); ++i) {
            if (linha[i] == QLatin1Char('\'')) aspas = !aspas;
            else if (!aspas && linha[i] == QLatin1Char('-') && linha[i + 1] == QLatin1Char('-')) {
                linha.truncate(i);
                break;
            }
        }
        const QRegularExpressionMatch m = setTerm.match(linha);
        // SET TERM is honoured only between statements and only when its second token is the
        // current terminator: with ";" current, "SET TERM ^ ;" switches to "^", and "SET TERM ; ^"
        // switches back.
        if (m.hasMatch() && atual.trimmed().isEmpty() && m.captured(2) == termino) {
            termino = m.captured(1);
            continue;
        }
        atual += linha + QLatin1Char('\n');
        const QString t = atual.trimmed();
        // Only the end of the text gathered so far is tested, so "A; B;" on one line becomes a
        // single statement "A; B".
        if (t.endsWith(termino)) {
            const QString comando = t.chopped(termino.size()).trimmed();
            if (!comando.isEmpty()) comandos << comando;
            atual.clear();
        }
    }
    // Trailing text with no terminator is still returned as a last statement.
    if (!atual.trimmed().isEmpty()) comandos << atual.trimmed();
    return comandos;
}

namespace {
// The column definitions of a CREATE TABLE, by column name (constraints left out).
QList<QPair<QString, QString>> ColunasTabela(const QString& criacao)
{
    // For "CREATE TABLE T (A INTEGER, B NUMERIC(15,2) DEFAULT 0, PRIMARY KEY (A))" it gives (A, "A
    // INTEGER") and (B, "B NUMERIC(15,2) DEFAULT 0").
    QList<QPair<QString, QString>> colunas;
    const int abre = criacao.indexOf(QLatin1Char('('));
    const int fecha = criacao.lastIndexOf(QLatin1Char(')'));
    if (abre < 0 || fecha < abre) return colunas;
    QStringList partes;
    QString atual;
    int nivel = 0;
    // Depth counting keeps commas inside nested parentheses, such as NUMERIC(15,2), from splitting
    // a column.
    for (const QChar c : criacao.mid(abre + 1, fecha - abre - 1)) {
        if (c == QLatin1Char('(')) ++nivel;
        else if (c == QLatin1Char(')')) --nivel;
        if (c == QLatin1Char(',') && nivel == 0) {
            partes << atual.trimmed();
            atual.clear();
        } else {
            atual += c;
        }
    }
    partes << atual.trimmed();
    static const QRegularExpression restricao(QStringLiteral("^(CONSTRAINT|PRIMARY|UNIQUE|FOREIGN|CHECK)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString& p : std::as_const(partes)) {
        if (p.isEmpty() || restricao.match(p).hasMatch()) continue;
        // The column name is the first word, stripped of double quotes and uppercased to match the
        // catalogue.
        QString nome = p.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
        nome.remove(QLatin1Char('"'));
        colunas << qMakePair(nome.toUpper(), p.simplified());
    }
    return colunas;
}
} // namespace

// Applies the schema's plain CREATE statements for objects the catalogue lacks, adds missing
// columns to existing tables, and keeps a statement that matches neither form only when it is an
// INSERT into a new table or a GRANT to a new procedure or trigger. Returns the "KIND NAME" of
// each object or column added.
QStringList Atualizar(const QString& banco, const QString& schema)
{
    const QStringList comandos = ComandosScript(lerArquivo(schema, "schema"));
    static const QRegularExpression criacao(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?"
                       "(TABLE|SEQUENCE|GENERATOR|INDEX|PROCEDURE|VIEW|TRIGGER|EXCEPTION|DOMAIN)\\s+\"?(\\w+)\"?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insercao(QStringLiteral("^INSERT\\s+INTO\\s+\"?(\\w+)\"?"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Rights a new routine or trigger is given to work whoever calls it.
    static const QRegularExpression concessao(QStringLiteral("^GRANT\\s.+\\sTO\\s+(PROCEDURE|TRIGGER)\\s+\"?(\\w+)\"?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Where the catalogue keeps each kind's names.
    const QHash<QString, QString> catalogo{
        {QStringLiteral("TABLE"), QStringLiteral("select count(*) as N from RDB$RELATIONS where RDB$RELATION_NAME = :N")},
        {QStringLiteral("VIEW"), QStringLiteral("select count(*) as N from RDB$RELATIONS where RDB$RELATION_NAME = :N")},
        {QStringLiteral("SEQUENCE"), QStringLiteral("select count(*) as N from RDB$GENERATORS where RDB$GENERATOR_NAME = :N")},
        {QStringLiteral("GENERATOR"), QStringLiteral("select count(*) as N from RDB$GENERATORS where RDB$GENERATOR_NAME = :N")},
        {QStringLiteral("INDEX"), QStringLiteral("select count(*) as N from RDB$INDICES where RDB$INDEX_NAME = :N")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("select count(*) as N from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :N")},
        {QStringLiteral("TRIGGER"), QStringLiteral("select count(*) as N from RDB$TRIGGERS where RDB$TRIGGER_NAME = :N")},
        {QStringLiteral("EXCEPTION"), QStringLiteral("select count(*) as N from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = :N")},
        {QStringLiteral("DOMAIN"), QStringLiteral("select count(*) as N from RDB$FIELDS where RDB$FIELD_NAME = :N")},
    };
    // Entries look like "TABLE X", "PROCEDURE Y" or "COLUMN T.C"; the grant check below looks up
    // the same form.
    QStringList criados;
    QByteArray script;
    QSet<QString> tabelasNovas;
    bool papel = false;
    {
        auto con = abrir(banco);
        TSQLQuery q(con.get(), QStringLiteral("atualizar"));
        // Counts catalogue rows for the uppercased name; the query is closed each time, so q is
        // reused.
        const auto existe = [&](const QString& sql, const QString& nome) {
            q.SetSQL(sql);
            q.SetParam(QStringLiteral("N"), nome.toUpper());
            q.Open();
            const bool sim = q.AsInteger(QStringLiteral("N")) > 0;
            q.Close();
            return sim;
        };
        for (const QString& c : comandos) {
            const QRegularExpressionMatch m = criacao.match(c);
            if (m.hasMatch()) {
                const QString tipo = m.captured(1).toUpper();
                const QString nome = m.captured(2).toUpper();
                // An existing object other than a table is left as it is, even if its definition
                // in the schema differs.
                if (existe(catalogo.value(tipo), nome)) {
                    if (tipo != QLatin1String("TABLE")) continue;
                    // Our own tables get the columns a newer schema gave them (nullable, or with a
                    // default: rows already there stay valid).
                    for (const auto& [coluna, definicao] : ColunasTabela(c)) {
                        q.SetSQL(QStringLiteral("select count(*) as N from RDB$RELATION_FIELDS "
                                                "where RDB$RELATION_NAME = :T and RDB$FIELD_NAME = :C"));
                        q.SetParam(QStringLiteral("T"), nome);
                        q.SetParam(QStringLiteral("C"), coluna);
                        q.Open();
                        const bool tem = q.AsInteger(QStringLiteral("N")) > 0;
                        q.Close();
                        if (tem) continue;
                        criados << QStringLiteral("COLUMN %1.%2").arg(nome, coluna);
                        // Each addition becomes its own ALTER TABLE, terminated with ^ to suit the
                        // SET TERM in the final script.
                        script += QStringLiteral("ALTER TABLE %1 ADD %2").arg(nome, definicao).toUtf8() + "^\n";
                    }
                    continue;
                }
                // Recorded so the seed INSERTs into this table are kept further down.
                if (tipo == QLatin1String("TABLE")) tabelasNovas.insert(nome);
                criados << tipo + QLatin1Char(' ') + nome;
            } else {
                // Rows the script seeds belong to the tables it creates, rights to the routines and
                // triggers it creates; other statements are the creation's business only.
                const QRegularExpressionMatch i = insercao.match(c);
                const QRegularExpressionMatch g = concessao.match(c);
                // Matching is by uppercased name against what this run creates, so rows or rights
                // for objects already present are not applied again.
                const bool linhasNovas = i.hasMatch() && tabelasNovas.contains(i.captured(1).toUpper());
                const bool direitosNovos =
                    g.hasMatch() && criados.contains(g.captured(1).toUpper() + QLatin1Char(' ') + g.captured(2).toUpper());
                if (!linhasNovas && !direitosNovos) continue;
            }
            script += c.toUtf8() + "^\n";
        }
        // Checked before the connection closes; the role is granted on new objects only if it
        // already exists.
        papel = existe(QStringLiteral("select count(*) as N from RDB$ROLES where RDB$ROLE_NAME = :N"), PapelEstacao());
        con->Fechar();
    }
    // Nothing is run when the database already matches the schema.
    if (!script.isEmpty()) {
        // One object at a time, each committed: a failure leaves what came before in place and says where.
        rodarIsql(conectar(banco) + "SET AUTODDL ON;\nSET TERM ^ ;\n" + script + "COMMIT^\nSET TERM ; ^\n");
        // Papel walks the catalogue again, so the objects just created are granted to the station
        // role.
        if (papel) Papel(banco);
    }
    // Runs even when nothing changed, so totals are stored for databases that lack them.
    GuardarTotais(banco);
    return criados;
}

// Stores the closed-day totals the station panels use and returns false instead of throwing when
// that fails.
bool GuardarTotais(const QString& banco)
{
    try {
        auto con = abrir(banco);
        TTransacao t(*con);
        TSQLQuery q(con.get());
        q.SetSQL(QStringLiteral("select VALOR_PA from PARAM where GRUPO_PA = 'QUILAR' and PARAM_PA = 'QTDE_DIAS_PROG_PEND'"));
        q.Open();
        // The stations' default window when the setting is absent or 0.
        int dias = q.IsEmpty() ? 0 : q.AsString(QStringLiteral("VALOR_PA")).trimmed().toInt();
        q.Close();
        t.Commit();
        // An absent setting or a 0 both give 5 days.
        if (dias == 0) dias = 5;
        // The read transaction is committed before the panels write their totals on the same
        // connection.
        TPainelSetores::GuardarDiasFechados(con.get());
        TPainelPendentes::GuardarPassado(con.get(), dias);
        con->Fechar();
        return true;
    } catch (const std::exception& e) {
        // The stations sum what is missing themselves; only their first start-up is slower.
        std::fprintf(stderr, "quilar-db: totais dos dias fechados não guardados: %s\n", e.what());
        return false;
    }
}

// Loads the demo factory into an empty database, then stores its reports and totals.
int Demo(const QString& banco, const QString& script)
{
    const QByteArray dados = lerArquivo(script, "script");
    {
        auto con = abrir(banco);
        TSQLQuery q(con.get());
        q.SetSQL(QStringLiteral("select count(*) as N from SETOR"));
        q.Open();
        // Any row in SETOR is taken as a sign the demo data is already there, and the load is
        // refused.
        if (q.AsInteger(QStringLiteral("N")) > 0)
            throw std::runtime_error(("o banco já tem setores cadastrados (demonstração já carregada?): " + banco)
                                         .toStdString());
        con->Fechar();
    }
    // The demo script runs as one isql-fb session ending in a COMMIT.
    rodarIsql(conectar(banco) + dados + "\nCOMMIT;\n");
    RelatoriosDemo(banco);
    GuardarTotais(banco);
    return 0;
}

QString PapelEstacao() { return QStringLiteral("QUILAR_ESTACAO"); }

// 1 to 31 characters, a letter followed by letters, digits or underscores, and neither SYSDBA nor
// the role's name in any case. Usuario splices the name into DDL unquoted, so only names of this
// form reach it.
bool NomeUsuarioValido(const QString& nome)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    return valido.match(nome).hasMatch() && nome.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) != 0 &&
           nome.compare(PapelEstacao(), Qt::CaseInsensitive) != 0;
}

// The role's rights come from the catalogue, so a table added to the schema is covered by running
// the command again. Nothing about the structure is granted: no CREATE, ALTER or DROP, no admin role.
const char* kGrantsPapel = R"(SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'QUILAR_ESTACAO')) THEN
    EXECUTE STATEMENT 'CREATE ROLE QUILAR_ESTACAO';
END^
COMMIT^
EXECUTE BLOCK AS
DECLARE N VARCHAR(80);
DECLARE V SMALLINT;
BEGIN
  FOR SELECT '"' || REPLACE(TRIM(RDB$RELATION_NAME), '"', '""') || '"', IIF(RDB$VIEW_BLR IS NULL, 0, 1)
      FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :N, :V DO
    IF (V = 0) THEN
      EXECUTE STATEMENT 'GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE ' || N || ' TO ROLE QUILAR_ESTACAO';
    ELSE
      EXECUTE STATEMENT 'GRANT SELECT ON ' || N || ' TO ROLE QUILAR_ESTACAO';
  FOR SELECT '"' || REPLACE(TRIM(RDB$PROCEDURE_NAME), '"', '""') || '"' FROM RDB$PROCEDURES
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL INTO :N DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE ' || N || ' TO ROLE QUILAR_ESTACAO';
  FOR SELECT '"' || REPLACE(TRIM(RDB$FUNCTION_NAME), '"', '""') || '"' FROM RDB$FUNCTIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL AND COALESCE(RDB$LEGACY_FLAG, 0) = 0 INTO :N DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION ' || N || ' TO ROLE QUILAR_ESTACAO';
  FOR SELECT '"' || REPLACE(TRIM(RDB$PACKAGE_NAME), '"', '""') || '"' FROM RDB$PACKAGES
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :N DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON PACKAGE ' || N || ' TO ROLE QUILAR_ESTACAO';
  FOR SELECT '"' || REPLACE(TRIM(RDB$GENERATOR_NAME), '"', '""') || '"' FROM RDB$GENERATORS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :N DO
    EXECUTE STATEMENT 'GRANT USAGE ON GENERATOR ' || N || ' TO ROLE QUILAR_ESTACAO';
END^
SET TERM ; ^
COMMIT;
)";

// The existence check applies only to local files; a server path is left for the server to
// resolve.
void Papel(const QString& banco)
{
    if (!NoServidor(banco) && !QFileInfo::exists(banco))
        throw std::runtime_error(("banco não existe: " + banco).toStdString());
    rodarIsql(conectar(banco) + kGrantsPapel);
}

// Creates or updates the user (on a server only) and grants the station role, all in one
// transaction.
void Usuario(const QString& banco, const QString& nome, const QString& senha)
{
    if (!NomeUsuarioValido(nome)) throw std::runtime_error(("nome de usuário inválido: " + nome).toStdString());
    // The role is created and granted first, so the GRANT below finds it.
    Papel(banco);
    auto con = abrir(banco);
    // One explicit transaction: the server refuses user changes only at commit.
    TTransacao t(*con);
    TSQLQuery q(con.get(), QStringLiteral("usuario"));
    auto exec = [&](const QString& sql, const QString& falha) {
        try {
            q.SetSQL(sql);
            q.ExecSQL();
        } catch (const EDatabaseError& e) {
            throw std::runtime_error((falha + ": " + e.Mensagem()).toStdString());
        }
    };
    // An embedded file trusts the name it is opened with, so only the grant matters there; creating
    // the user would write into this machine's own security database.
    if (NoServidor(banco)) {
        // DDL takes no parameters: the password goes in as a literal with its apostrophes doubled.
        exec(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD %2 USING PLUGIN Srp").arg(nome, literal(senha)),
             QStringLiteral("não foi possível criar o usuário ") + nome);
    }
    // Granted both for embedded files and on a server.
    exec(QStringLiteral("GRANT %1 TO USER %2").arg(PapelEstacao(), nome),
         QStringLiteral("não foi possível dar o papel ao usuário ") + nome);
    try {
        // Server errors at commit get the same user-facing message as the ones from exec.
        t.Commit();
    } catch (const EDatabaseError& e) {
        throw std::runtime_error(("não foi possível criar o usuário " + nome + ": " + e.Mensagem()).toStdString());
    }
    con->Fechar();
}

namespace {

// Returns an unopened connection description; a local file that does not exist throws first.
std::unique_ptr<TConexao> abrir(const QString& banco)
{
    if (!NoServidor(banco) && !QFileInfo::exists(banco))
        throw std::runtime_error(("banco não existe: " + banco).toStdString());
    auto c = std::make_unique<TConexao>(QStringLiteral("quilar-db"));
    // Connection and driver names as the TConexao layer expects them.
    c->ConnectionName = QStringLiteral("DevartFirebird");
    c->DriverName = QStringLiteral("DevartFirebird");
    c->LoginPrompt = false;
    // Embedded access needs no password; a server path takes it from the usual client variables.
    c->Params << QStringLiteral("Database=") + absoluto(banco)
              << QStringLiteral("User_Name=") + usuarioAdmin()
              << QStringLiteral("Password=") + qEnvironmentVariable("ISC_PASSWORD");
    return c;
}

} // namespace

// The public name for abrir, used by the reports code.
std::unique_ptr<TConexao> Conectar(const QString& banco)
{
    return abrir(banco);
}

namespace {

// Generator of historical postings, created for one run and dropped afterwards. Sheet S of the run
// (global index, 0 .. TOTAL-1) is dated DIAS days back for the first sheet down to yesterday for
// the last; it passes every sector of one of the routes. A route is NSETORES entries of 12
// characters: sector (2), operation kind (1), three employees (3 each).
const char* kProcGerar = R"(SET TERM ^ ;
CREATE OR ALTER PROCEDURE QUILAR_DB_GERAR_POSTAGENS (
  S0 INTEGER, S1 INTEGER, TOTAL INTEGER, LIMITE INTEGER, DIAS INTEGER,
  ROTAS VARCHAR(8000), NROTAS INTEGER, NSETORES INTEGER,
  PROD VARCHAR(20), PADRON VARCHAR(10), FICHAS_PROG INTEGER)
RETURNS (GERADAS INTEGER, PROGRAMAS INTEGER)
AS
DECLARE VARIABLE S INTEGER;
DECLARE VARIABLE F INTEGER;
DECLARE VARIABLE K INTEGER;
DECLARE VARIABLE NPROG INTEGER;
DECLARE VARIABLE PROG VARCHAR(6);
DECLARE VARIABLE PEDIDO VARCHAR(8);
DECLARE VARIABLE FICHA VARCHAR(4);
DECLARE VARIABLE ITEM VARCHAR(3);
DECLARE VARIABLE DIA DATE;
DECLARE VARIABLE QT INTEGER;
DECLARE VARIABLE BASE INTEGER;
DECLARE VARIABLE MINUTOS INTEGER;
DECLARE VARIABLE SETOR VARCHAR(2);
DECLARE VARIABLE TIPOOP VARCHAR(1);
DECLARE VARIABLE FUNC VARCHAR(3);
DECLARE VARIABLE ULTIMO VARCHAR(6);
BEGIN
  GERADAS = 0;
  PROGRAMAS = 0;
  SELECT MAX(NUM_PO) FROM PROGRAMACAO
  WHERE NUM_PO BETWEEN '200000' AND '999999' AND CHAR_LENGTH(NUM_PO) = 6
  INTO :ULTIMO;
  NPROG = COALESCE(CAST(ULTIMO AS INTEGER), 199999);
  PROG = LPAD(CAST(NPROG AS VARCHAR(6)), 6, '0');
  PEDIDO = 'G' || PROG;
  S = S0;
  WHILE (S < S1 AND GERADAS < LIMITE) DO
  BEGIN
    DIA = CURRENT_DATE - (DIAS - CAST(CAST(S AS BIGINT) * DIAS / TOTAL AS INTEGER));
    IF (DIA >= CURRENT_DATE) THEN DIA = CURRENT_DATE - 1;
    F = MOD(S, FICHAS_PROG);
    IF (F = 0) THEN
    BEGIN
      NPROG = NPROG + 1;
      PROG = LPAD(CAST(NPROG AS VARCHAR(6)), 6, '0');
      PEDIDO = 'G' || PROG;
      INSERT INTO PROGRAMACAO (NUM_PO, DATA_PO, DESCRICAO_PO, ENCERRADA_PO, FILIAL_PO)
      VALUES (:PROG, :DIA, 'GERADA PELO QUILAR-DB', 'N', 1);
      INSERT INTO PEDVENDA (NUM_PV, CODCLI_PV, TIPO_PV, EMISSAO_PV, FILIAL_PV)
      VALUES (:PEDIDO, NULL, '01', :DIA, 1);
      PROGRAMAS = PROGRAMAS + 1;
    END
    FICHA = LPAD(CAST(F + 1 AS VARCHAR(4)), 4, '0');
    ITEM = LPAD(CAST(F + 1 AS VARCHAR(3)), 3, '0');
    QT = 12 + MOD(S * 7, 25);
    INSERT INTO PRODUCAO (PROG_PR, FICHA_PR, QTDE_PR) VALUES (:PROG, :FICHA, :QT);
    INSERT INTO ITENSPV (PEDIDO_IT, ITEM_IT, PROG_IT, FICHA_IT, PROD_IT, PADRON_IT, MARCA_IT, SIT_IT, STATUS_IT, PRECO_IT)
    VALUES (:PEDIDO, :ITEM, :PROG, :FICHA, :PROD, :PADRON, '', 'F', '', 0);
    INSERT INTO ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT, ORDEM_IT, CODESTOQUE_IT)
    VALUES (:PEDIDO, :ITEM, '37', :QT / 2, 1, 0);
    INSERT INTO ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT, ORDEM_IT, CODESTOQUE_IT)
    VALUES (:PEDIDO, :ITEM, '38', :QT - :QT / 2, 2, 0);
    BASE = MOD(S, NROTAS) * NSETORES * 12;
    K = 0;
    WHILE (K < NSETORES AND GERADAS < LIMITE) DO
    BEGIN
      SETOR = SUBSTRING(ROTAS FROM BASE + K * 12 + 1 FOR 2);
      TIPOOP = SUBSTRING(ROTAS FROM BASE + K * 12 + 3 FOR 1);
      FUNC = SUBSTRING(ROTAS FROM BASE + K * 12 + 4 + 3 * MOD(S, 3) FOR 3);
      MINUTOS = 360 + (K * 600) / NSETORES + MOD(S, 30);
      INSERT INTO PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, DTSAIDA_PS, HORASAIDA_PS,
                                  FUNCIONAR_PS, QTDE_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS,
                                  DATA_BAIXA_MANUAL_PS)
      VALUES (0, :PROG, :FICHA, '0000', :SETOR, DATEADD(MINUTE, :MINUTOS, CAST(:DIA AS TIMESTAMP)),
              LPAD(CAST(:MINUTOS / 60 AS VARCHAR(2)), 2, '0') || ':' || LPAD(CAST(MOD(:MINUTOS, 60) AS VARCHAR(2)), 2, '0'),
              :FUNC, :QT, :TIPOOP, 'F', 'N');
      GERADAS = GERADAS + 1;
      K = K + 1;
    END
    S = S + 1;
  END
  SUSPEND;
END^
SET TERM ; ^
)";

// Texto holds Quantidade routes of Setores entries of 12 characters each, the layout the generator
// procedure reads.
struct TRotas {
    QString Texto;
    int Quantidade = 0;
    int Setores = 0;
};

// Production sequence without the grouping sectors; each route takes a different member of every
// group, so the sheets are spread over the parallel lines.
TRotas montarRotas(TConexao& con)
{
    // Production sectors in order, leaving out every sector that other sectors name as their
    // group.
    TSQLQuery q(&con);
    q.SetSQL(QStringLiteral(
        "select S.COD_SE, S.SETOR_AGRUP_SE, coalesce(S.TIPO_OPERACAO_SE, 'I') as TIPO_OPERACAO_SE from SETOR S "
        "where S.SEQPROD_SE = 'S' and not exists (select 1 from SETOR M where M.SETOR_AGRUP_SE = S.COD_SE) "
        "order by S.ORDEM_SE, S.COD_SE"));
    q.Open();
    struct TPasso {
        QStringList setores; // members of one group, or one sector
        QStringList tipos;
    };
    QVector<TPasso> passos;
    QHash<QString, int> grupo;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString cod = q.AsString(QStringLiteral("COD_SE"));
        const QString agrup = q.AsString(QStringLiteral("SETOR_AGRUP_SE")).trimmed();
        const QString tipo = q.AsString(QStringLiteral("TIPO_OPERACAO_SE")).left(1);
        // Route fields hold 2 characters, so codes of any other length are skipped.
        if (cod.size() != 2) continue;
        // Members of the same group share one step: the first member creates the step and records
        // its index, and later members are added to it.
        if (!agrup.isEmpty() && grupo.contains(agrup)) {
            passos[grupo[agrup]].setores << cod;
            passos[grupo[agrup]].tipos << tipo;
            continue;
        }
        if (!agrup.isEmpty()) grupo.insert(agrup, passos.size());
        passos.append({{cod}, {tipo}});
    }
    if (passos.isEmpty())
        throw std::runtime_error("nenhum setor de produção (SEQPROD_SE = 'S'): carregue a fábrica com 'quilar-db demo'");

    TSQLQuery f(&con);
    f.SetSQL(QStringLiteral("select SF.FUNCIONARIO_SF from SETOR_FUNCIONARIO SF "
                            "join FUNCIONARIO F on F.CODIGO_FU = SF.FUNCIONARIO_SF "
                            "where SF.SETOR_SF = :SETOR and F.ATIVO_FU is distinct from 'N' "
                            "order by SF.FUNCIONARIO_SF"));
    TSQLQuery todos(&con);
    todos.SetSQL(QStringLiteral("select CODIGO_FU from FUNCIONARIO where ATIVO_FU is distinct from 'N' "
                                "and char_length(CODIGO_FU) = 3 order by CODIGO_FU"));
    todos.Open();
    QStringList ativos;
    for (todos.First(); !todos.Eof(); todos.Next()) ativos << todos.AsString(QStringLiteral("CODIGO_FU"));
    // With no active employee at all, "001" fills every team.
    if (ativos.isEmpty()) ativos << QStringLiteral("001");

    QHash<QString, QString> funcionarios; // sector -> 9 characters
    // Three codes taken in a cycle starting at the sector's number: sector "21" with A, B, C, D
    // starts at 21 % 4 = 1 and gives BCD; one code is repeated three times; results are cached per
    // sector.
    auto equipe = [&](const QString& setor) {
        if (funcionarios.contains(setor)) return funcionarios[setor];
        f.SetParam(QStringLiteral("SETOR"), setor);
        f.Open();
        QStringList cods;
        for (f.First(); !f.Eof(); f.Next()) {
            const QString c = f.AsString(QStringLiteral("FUNCIONARIO_SF"));
            if (c.size() == 3) cods << c;
        }
        if (cods.isEmpty()) cods = ativos;
        QString t;
        for (int i = 0; i < 3; ++i) t += cods[(i + setor.toInt()) % cods.size()];
        funcionarios.insert(setor, t);
        return t;
    };

    // There are as many routes as the largest group has members, and at least one.
    int nrotas = 1;
    for (const TPasso& p : passos) nrotas = std::max<int>(nrotas, p.setores.size());
    TRotas r;
    r.Quantidade = nrotas;
    r.Setores = passos.size();
    // Route v takes member v mod the group's size at each step: with steps {10}, {21,22,23}, {30},
    // route 1 is 10, 22, 30; a missing operation kind becomes "I".
    for (int v = 0; v < nrotas; ++v)
        for (const TPasso& p : passos) {
            const int i = v % p.setores.size();
            const QString tipo = p.tipos[i].isEmpty() ? QStringLiteral("I") : p.tipos[i];
            r.Texto += p.setores[i] + tipo + equipe(p.setores[i]);
        }
    // Must fit the procedure's ROTAS VARCHAR(8000).
    if (r.Texto.size() > 8000) throw std::runtime_error("sequência de produção longa demais para o gerador");
    return r;
}

// The generated sheets pass every sector: a product without a sector list (and with a bill of
// materials) fits them best.
void produtoPadrao(TConexao& con, QString& prod, QString& padron)
{
    // Orders products by fewest sector-list entries, then by most bill-of-materials entries, then
    // by code, and takes the first.
    TSQLQuery q(&con);
    q.SetSQL(QStringLiteral("select first 1 P.COD_PR, (select first 1 PP.PADRONIZ_PP from PADRONIZ_PRODUTO PP "
                            "where PP.PROD_PP = P.COD_PR order by PP.PADRONIZ_PP) as PADRON "
                            "from PRODUTO P order by (select count(*) from PRODUTO_SETOR S where S.CODIGO_PRODUTO_PS = P.COD_PR), "
                            "(select count(*) from FICHA_TECNICA F where F.PROD_FT = P.COD_PR) desc, P.COD_PR"));
    q.Open();
    prod = q.IsEmpty() ? QStringLiteral("GEN-001") : q.AsString(QStringLiteral("COD_PR"));
    padron = q.IsEmpty() ? QStringLiteral("001") : q.AsString(QStringLiteral("PADRON"));
    // A product without any standardisation, or an empty database, falls back to "001".
    if (padron.isEmpty()) padron = QStringLiteral("001");
}

// Active indexes on PRODUCAO_SETOR that no constraint owns, which can be deactivated without
// touching keys.
QStringList indicesSecundarios(TConexao& con)
{
    TSQLQuery q(&con);
    q.SetSQL(QStringLiteral(
        "select trim(I.RDB$INDEX_NAME) as NOME from RDB$INDICES I "
        "where I.RDB$RELATION_NAME = 'PRODUCAO_SETOR' and coalesce(I.RDB$INDEX_INACTIVE, 0) = 0 "
        "and not exists (select 1 from RDB$RELATION_CONSTRAINTS C where C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"));
    q.Open();
    QStringList r;
    for (q.First(); !q.Eof(); q.Next()) r << q.AsString(QStringLiteral("NOME"));
    return r;
}

} // namespace

// Generates n postings through a temporary stored procedure in batches and returns how many were
// made.
long long Postings(const QString& banco, long long n)
{
    if (n <= 0) return 0;
    // Keeping n at or below 2 000 000 000 keeps sheet counts and LIMITE within the int parameters
    // passed below.
    if (n > 2000000000LL) throw std::runtime_error("quantidade de postagens grande demais");
    auto con = abrir(banco);
    const TRotas rotas = montarRotas(*con);
    QString prod, padron;
    produtoPadrao(*con, prod, padron);

    // A bulk load is faster with the secondary indexes of the postings rebuilt once at the end.
    const QStringList indices = n >= 100000 ? indicesSecundarios(*con) : QStringList();
    con->Fechar();

    // One isql-fb run that sets every listed index to the given state and commits.
    auto alterarIndices = [&](const char* estado) {
        QByteArray ddl = conectar(banco);
        for (const QString& i : indices)
            ddl += "ALTER INDEX \"" + i.toUtf8() + "\" " + estado + ";\n";
        rodarIsql(ddl + "COMMIT;\n");
    };
    QElapsedTimer relogio;
    relogio.start();
    // The procedure is created before the guard that drops it, so the drop only runs once there is
    // something to drop.
    rodarIsql(conectar(banco) + kProcGerar + "COMMIT;\n");
    // Its destructor drops the procedure on any way out of this function, ignoring errors.
    struct TFinal {
        std::function<void()> f;
        ~TFinal() { f(); }
    } final{[&] {
        try {
            rodarIsql(conectar(banco) + "DROP PROCEDURE QUILAR_DB_GERAR_POSTAGENS;\nCOMMIT;\n");
        } catch (...) {
        }
    }};
    bool inativos = false;
    // Deactivation may fail; inativos then stays false, and nothing is reactivated later.
    if (!indices.isEmpty()) {
        try {
            alterarIndices("INACTIVE");
            inativos = true;
        } catch (const std::exception&) {
            // Another attachment uses the table: generate with the indexes in place.
        }
    }
    // Declared after the drop guard, so it is destroyed first and reactivates the indexes before
    // the procedure is dropped; it acts only while inativos is still true, that is, when leaving
    // early.
    struct TReativar {
        bool& ativar;
        std::function<void()> f;
        ~TReativar()
        {
            if (ativar) f();
        }
    } reativar{inativos, [&] {
                   try {
                       alterarIndices("ACTIVE");
                   } catch (const std::exception& e) {
                       std::fprintf(stderr, "quilar-db: falha ao reativar os índices de PRODUCAO_SETOR: %s\n", e.what());
                   }
               }};

    // Sheets needed for n postings at one per sector, rounded up: 1000 postings over 7 sectors
    // need 143 sheets.
    const long long folhas = (n + rotas.Setores - 1) / rotas.Setores;
    // About 5 000 postings a day, between one month and five years back.
    const int dias = int(std::clamp<long long>(n / 5000, 30, 1825));
    // About 250 000 postings per batch: 10 sectors give 25 000 sheets a batch. The date span is n
    // / 5000 clamped to 30..1825 days, so 1 000 000 postings span 200 days and 100 000 span 30.
    const long long porLote = std::max<long long>(1, 250000 / rotas.Setores);

    long long geradas = 0;
    long long programas = 0;
    {
        TSQLQuery q(con.get());
        q.SetSQL(QStringLiteral("select GERADAS, PROGRAMAS from QUILAR_DB_GERAR_POSTAGENS(:S0, :S1, :TOTAL, :LIMITE, "
                                ":DIAS, :ROTAS, :NROTAS, :NSETORES, :PROD, :PADRON, :FICHAS_PROG)"));
        // Stops at the last sheet or as soon as n postings exist.
        for (long long s0 = 0; s0 < folhas && geradas < n; s0 += porLote) {
            q.SetParam(QStringLiteral("S0"), int(s0));
            q.SetParam(QStringLiteral("S1"), int(std::min(folhas, s0 + porLote)));
            q.SetParam(QStringLiteral("TOTAL"), int(folhas));
            // The remaining count caps the procedure, so the last sheet may pass only some of its
            // sectors.
            q.SetParam(QStringLiteral("LIMITE"), int(n - geradas));
            q.SetParam(QStringLiteral("DIAS"), dias);
            q.SetParam(QStringLiteral("ROTAS"), rotas.Texto);
            q.SetParam(QStringLiteral("NROTAS"), rotas.Quantidade);
            q.SetParam(QStringLiteral("NSETORES"), rotas.Setores);
            q.SetParam(QStringLiteral("PROD"), prod);
            q.SetParam(QStringLiteral("PADRON"), padron);
            // Each generated programme holds 50 sheets.
            q.SetParam(QStringLiteral("FICHAS_PROG"), 50);
            // Each batch is committed on its own.
            TTransacao t(*con);
            q.Open();
            geradas += q.Campo(QStringLiteral("GERADAS")).toLongLong();
            programas += q.Campo(QStringLiteral("PROGRAMAS")).toLongLong();
            t.Commit();
        }
    }
    con->Fechar();
    // Cleared before the call, so the guard does not reactivate a second time, even if this call
    // throws.
    if (inativos) {
        inativos = false;
        alterarIndices("ACTIVE");
    }
    // At least 1 ms, so the rate never divides by zero.
    const double seg = std::max<qint64>(1, relogio.elapsed()) / 1000.0;
    std::printf("%lld postagens em %lld programas (%d dias) em %.1f s: %.0f postagens/s\n", geradas, programas, dias,
                seg, geradas / seg);
    std::fflush(stdout);
    // The new history changes the closed-day totals, so they are stored again.
    GuardarTotais(banco);
    return geradas;
}

namespace {

// A missing setting, or one that is not an integer, reads as 0.
int parametroInt(TConexao& con, const QString& nome)
{
    TSQLQuery q(&con);
    q.SetSQL(QStringLiteral("select VALOR_PA from PARAM where GRUPO_PA = 'QUILAR' and PARAM_PA = :PARAM"));
    q.SetParam(QStringLiteral("PARAM"), nome);
    q.Open();
    return q.IsEmpty() ? 0 : q.AsString(QStringLiteral("VALOR_PA")).trimmed().toInt();
}

// Without a layout the parts are printed for the manual fields.
QString codigoFicha(const TParametrosLeitura& l, const QString& prog, const QString& ficha, const QString& sub)
{
    // With an invalid layout, the parts are joined as programme/sheet/sub-sheet.
    if (!TCodigoFicha::LayoutValido(l)) return prog + QLatin1Char('/') + ficha + QLatin1Char('/') + sub;
    return TCodigoFicha::Montar(l, prog, ficha, sub);
}

// The code is padded to 18 characters, the width CodigosComLegenda cuts at.
QString linha(const QString& codigo, const QString& texto)
{
    return codigo.leftJustified(18) + QStringLiteral("  ") + texto;
}

} // namespace

// Lists readable sample codes from the database, one line per code in the 18-wide layout, covering
// sheets, sub-sheets, sub-products, boxes, operation sheets, cut sheets, a badge and one closed
// programme.
QStringList Codigos(const QString& banco)
{
    auto con = abrir(banco);
    TParametrosLeitura l;
    l.PROG_POSINI = parametroInt(*con, QStringLiteral("PROG_POSINI"));
    l.PROG_TAM = parametroInt(*con, QStringLiteral("PROG_TAM"));
    l.FICHA_POSINI = parametroInt(*con, QStringLiteral("FICHA_POSINI"));
    l.FICHA_TAM = parametroInt(*con, QStringLiteral("FICHA_TAM"));
    l.SUBFICHA_POSINI = parametroInt(*con, QStringLiteral("SUBFICHA_POSINI"));
    l.SUBFICHA_TAM = parametroInt(*con, QStringLiteral("SUBFICHA_TAM"));
    QStringList r;
    // The note begins with "(", so CodigosComLegenda skips it.
    if (!TCodigoFicha::LayoutValido(l))
        r << QStringLiteral("(PARAM QUILAR PROG_POSINI/PROG_TAM… não configurados: digite programa/ficha/subficha)");

    TSQLQuery q(con.get());
    // Returns the code followed by the sector's name, or the bare code and a space when the sector
    // is unknown.
    auto nomeSetor = [&](const QString& cod) {
        TSQLQuery s(con.get());
        s.SetSQL(QStringLiteral("select NOME_SE from SETOR where COD_SE = :COD"));
        s.SetParam(QStringLiteral("COD"), cod);
        s.Open();
        return cod + QLatin1Char(' ') + (s.IsEmpty() ? QString() : s.AsString(QStringLiteral("NOME_SE")));
    };
    // First production sector after the last one that posted the sheet (grouping sectors stand for
    // their members; sectors outside the product's list are skipped).
    auto proximoSetor = [&](const QString& prog, const QString& ficha) {
        // An empty result means no later production sector fits the sheet.
        TSQLQuery s(con.get());
        s.SetSQL(QStringLiteral(
            "select first 1 S.COD_SE from SETOR S "
            "where S.SEQPROD_SE = 'S' and not exists (select 1 from SETOR M where M.SETOR_AGRUP_SE = S.COD_SE) "
            "and S.ORDEM_SE > coalesce((select max(X.ORDEM_SE) from PRODUCAO_SETOR P join SETOR X on X.COD_SE = P.SETOR_PS "
            "  where P.PROG_PS = :PROG and P.FICHA_PS = :FICHA), -999999) "
            "and (not exists (select 1 from ITENSPV I join PRODUTO_SETOR PS on PS.CODIGO_PRODUTO_PS = I.PROD_IT "
            "                 where I.PROG_IT = :PROG and I.FICHA_IT = :FICHA) "
            "     or exists (select 1 from ITENSPV I join PRODUTO_SETOR PS on PS.CODIGO_PRODUTO_PS = I.PROD_IT "
            "                where I.PROG_IT = :PROG and I.FICHA_IT = :FICHA and PS.CODIGO_SETOR_PS = S.COD_SE)) "
            "order by S.ORDEM_SE, S.COD_SE"));
        s.SetParam(QStringLiteral("PROG"), prog);
        s.SetParam(QStringLiteral("FICHA"), ficha);
        s.Open();
        return s.IsEmpty() ? QString() : s.AsString(QStringLiteral("COD_SE"));
    };

    // Whole sheets: one never posted, one half-way through the sequence.
    q.SetSQL(QStringLiteral(
        "select first 1 P.PROG_PR, P.FICHA_PR, P.QTDE_PR from PRODUCAO P "
        "join PROGRAMACAO G on G.NUM_PO = P.PROG_PR and G.ENCERRADA_PO is distinct from 'S' "
        "where not exists (select 1 from PRODUCAO_SETOR S where S.PROG_PS = P.PROG_PR and S.FICHA_PS = P.FICHA_PR) "
        "and P.PROG_PR < '200000' order by P.PROG_PR desc, P.FICHA_PR"));
    // Programmes from '200000' upward, which the generator numbers its own from, are left out here
    // and in the next queries.
    q.Open();
    QString fichaNova;
    if (!q.IsEmpty()) {
        const QString prog = q.AsString(QStringLiteral("PROG_PR")), ficha = q.AsString(QStringLiteral("FICHA_PR"));
        fichaNova = prog + ficha;
        r << linha(codigoFicha(l, prog, ficha, QStringLiteral("0000")),
                   QStringLiteral("ficha inteira %1/%2 (%3 pares), ainda sem baixa: setor %4")
                       .arg(prog, ficha, QString::number(q.AsFloat(QStringLiteral("QTDE_PR")), 'f', 0),
                            nomeSetor(proximoSetor(prog, ficha))));
    }
    // Sheets half-way through the sequence, one per next sector (sheets with a per-sector operation
    // sheet are posted through its codes below).
    q.SetSQL(QStringLiteral(
        "select P.PROG_PR, P.FICHA_PR, P.QTDE_PR from PRODUCAO P "
        "join PROGRAMACAO G on G.NUM_PO = P.PROG_PR and G.ENCERRADA_PO is distinct from 'S' "
        "where exists (select 1 from PRODUCAO_SETOR S where S.PROG_PS = P.PROG_PR and S.FICHA_PS = P.FICHA_PR "
        "              and S.SUBFICHA_PS = '0000' and S.CODCXCOLET_PS is null) "
        "and not exists (select 1 from PRODUCAO_OP_SETOR O where O.PROG_OS = P.PROG_PR and O.FICHA_OS = P.FICHA_PR) "
        "and P.PROG_PR < '200000' order by P.PROG_PR, P.FICHA_PR"));
    q.Open();
    QStringList proximos;
    // At most 6 lines, one per distinct next sector, skipping sheets that have no next sector.
    for (q.First(); !q.Eof() && proximos.size() < 6; q.Next()) {
        const QString prog = q.AsString(QStringLiteral("PROG_PR")), ficha = q.AsString(QStringLiteral("FICHA_PR"));
        const QString prox = proximoSetor(prog, ficha);
        if (prox.isEmpty() || proximos.contains(prox)) continue;
        proximos << prox;
        r << linha(codigoFicha(l, prog, ficha, QStringLiteral("0000")),
                   QStringLiteral("ficha inteira %1/%2 (%3 pares): próximo setor %4")
                       .arg(prog, ficha, QString::number(q.AsFloat(QStringLiteral("QTDE_PR")), 'f', 0),
                            nomeSetor(prox)));
    }

    // A sub-sheet and a sub-product of sheets without postings (other than the whole sheet above).
    q.SetSQL(QStringLiteral(
        "select S.PROG_PR, S.FICHA_PR, S.SUBFICHA_PR, S.TAMA_PR, S.QTDE_PR, S.ID_PR from SUBPROD S "
        "where not exists (select 1 from PRODUCAO_SETOR P where P.PROG_PS = S.PROG_PR and P.FICHA_PS = S.FICHA_PR) "
        "order by S.PROG_PR, S.FICHA_PR, S.SUBFICHA_PR, S.TAMA_PR"));
    q.Open();
    QString fichaSub;
    // The first sheet other than fichaNova gives a sub-sheet line, and its other rows are skipped;
    // the first row of any further sheet gives a sub-product line, and the loop ends.
    for (q.First(); !q.Eof(); q.Next()) {
        const QString prog = q.AsString(QStringLiteral("PROG_PR")), ficha = q.AsString(QStringLiteral("FICHA_PR"));
        if (prog + ficha == fichaNova) continue;
        if (fichaSub.isEmpty()) {
            fichaSub = prog + ficha;
            const QString sub = q.AsString(QStringLiteral("SUBFICHA_PR"));
            r << linha(codigoFicha(l, prog, ficha, sub),
                       QStringLiteral("subficha %1/%2/%3: setor %4").arg(prog, ficha, sub, nomeSetor(proximoSetor(prog, ficha))));
            continue;
        }
        if (prog + ficha == fichaSub) continue;
        // Sub-product code: "2" followed by the ID zero-padded to 8 digits.
        const QString id = QString::number(q.AsInteger(QStringLiteral("ID_PR"))).rightJustified(8, QLatin1Char('0'));
        r << linha(QLatin1Char('2') + id,
                   QStringLiteral("subproduto %1 (%2/%3/%4, tamanho %5, %6 pares): setor %7")
                       .arg(q.AsString(QStringLiteral("ID_PR")), prog, ficha, q.AsString(QStringLiteral("SUBFICHA_PR")),
                            q.AsString(QStringLiteral("TAMA_PR")),
                            QString::number(q.AsFloat(QStringLiteral("QTDE_PR")), 'f', 0),
                            nomeSetor(proximoSetor(prog, ficha))));
        break;
    }

    // Collective boxes: the sector part "00" keeps the station's sector.
    q.SetSQL(QStringLiteral(
        "select C.CODIGO_CX, C.TALAO_CX, C.QTDEPAR_CX, I.PROG_IT, I.FICHA_IT, "
        "(select max(X.ORDEM_SE) from PRODUCAO_SETOR P join SETOR X on X.COD_SE = P.SETOR_PS "
        " where P.CODCXCOLET_PS = C.CODIGO_CX) as ORDEM "
        "from CODCXCOLET C join ITENSPV I on I.PEDIDO_IT = C.PEDIDO_CX and I.ITEM_IT = C.ITEMPED_CX "
        "where C.CODIGO_CX between 1 and 9999999 order by C.CODIGO_CX"));
    q.Open();
    int mostradas = 0;
    // At most two boxes, and the first one shown must not have been posted yet; the code is "1",
    // the box number padded to 7 digits, and the next sector after the box's last posting.
    for (q.First(); !q.Eof() && mostradas < 2; q.Next()) {
        const bool nova = q.IsNull(QStringLiteral("ORDEM"));
        if (!nova && mostradas == 0) continue;
        TSQLQuery s(con.get());
        s.SetSQL(QStringLiteral(
            "select first 1 S.COD_SE from SETOR S where S.SEQPROD_SE = 'S' "
            "and not exists (select 1 from SETOR M where M.SETOR_AGRUP_SE = S.COD_SE) "
            "and S.ORDEM_SE > :ORDEM order by S.ORDEM_SE, S.COD_SE"));
        s.SetParam(QStringLiteral("ORDEM"), nova ? -999999 : q.AsInteger(QStringLiteral("ORDEM")));
        s.Open();
        if (s.IsEmpty()) continue;
        const QString setor = s.AsString(QStringLiteral("COD_SE"));
        const QString cod = QString::number(q.AsInteger(QStringLiteral("CODIGO_CX"))).rightJustified(7, QLatin1Char('0'));
        r << linha(QLatin1Char('1') + cod + setor,
                   QStringLiteral("caixa coletiva (talão %1 de %2/%3, %4 pares), lida no setor %5 "
                                  "(o código escolhe o setor; com final 00 vale o setor da estação)")
                       .arg(q.AsString(QStringLiteral("TALAO_CX")), q.AsString(QStringLiteral("PROG_IT")),
                            q.AsString(QStringLiteral("FICHA_IT")),
                            QString::number(q.AsFloat(QStringLiteral("QTDEPAR_CX")), 'f', 0), nomeSetor(setor)));
        ++mostradas;
    }

    // Per-sector operation sheet: one code per planned operation still to record.
    q.SetSQL(QStringLiteral(
        "select O.ID_OS, O.PROG_OS, O.FICHA_OS, O.SETOR_OS, O.OPERACAO_OS, "
        "(select DESC_TA from TABELA where NUM_TA = 'OP' and COD_TA = O.OPERACAO_OS) as DESCRICAO "
        "from PRODUCAO_OP_SETOR O where O.ID_OS between 1 and 9999999 and not exists (select 1 from PRODUCAO_SETOR_OPERACAO R "
        "where R.PROG_SO = O.PROG_OS and R.FICHA_SO = O.FICHA_OS and R.SETOR_SO = O.SETOR_OS "
        "and R.OPERACAO_SO = O.OPERACAO_OS) order by O.PROG_OS, O.FICHA_OS, O.ID_OS"));
    q.Open();
    // Operation codes are "OP0000" followed by the ID padded to 7 digits, limited by the query's
    // record number.
    for (q.First(); !q.Eof() && q.RecNo() < 3; q.Next())
        r << linha(QStringLiteral("OP0000") + QString::number(q.AsInteger(QStringLiteral("ID_OS"))).rightJustified(7, QLatin1Char('0')),
                   QStringLiteral("ficha de operação %1/%2, operação %3 %4: define o setor %5 (a última operação baixa a ficha)")
                       .arg(q.AsString(QStringLiteral("PROG_OS")), q.AsString(QStringLiteral("FICHA_OS")),
                            q.AsString(QStringLiteral("OPERACAO_OS")), q.AsString(QStringLiteral("DESCRICAO")),
                            nomeSetor(q.AsString(QStringLiteral("SETOR_OS")))));

    // Cut sheet, read in the F5 panel.
    q.SetSQL(QStringLiteral(
        "select first 2 F.ID_FC, F.QTDE_TOT_FC, (select DESC_MP from MPRIMA where COD_MP = F.MPRIMA_FC) as DESC_MP "
        "from FICHA_CORTE F where F.DATA_CANCELAMENTO_FC is null "
        "and not exists (select 1 from FICHA_CORTE_ATU_SETOR A where A.ID_FICHA_CORTE_FS = F.ID_FC) order by F.ID_FC"));
    q.Open();
    // The cut sector setting is read once for all cut-sheet lines; when it is absent, the text
    // says any sector.
    const QString setoresCorte = [&] {
        TSQLQuery s(con.get());
        s.SetSQL(QStringLiteral("select VALOR_PA from PARAM where GRUPO_PA = 'QUILAR' and PARAM_PA = 'SETOR_BX_FICHA_CORTE'"));
        s.Open();
        return s.IsEmpty() ? QString() : s.AsString(QStringLiteral("VALOR_PA"));
    }();
    // Cut-sheet codes are "28" followed by the sheet ID padded to 10 digits, for at most two
    // sheets.
    for (q.First(); !q.Eof(); q.Next())
        r << linha(QStringLiteral("28") + QString::number(q.AsInteger(QStringLiteral("ID_FC"))).rightJustified(10, QLatin1Char('0')),
                   QStringLiteral("ficha de corte %1 (%2, %3): tecla F5 no setor %4")
                       .arg(q.AsString(QStringLiteral("ID_FC")), q.AsString(QStringLiteral("DESC_MP")),
                            QString::number(q.AsFloat(QStringLiteral("QTDE_TOT_FC")), 'f', 0),
                            setoresCorte.isEmpty() ? QStringLiteral("(qualquer)") : setoresCorte));

    // Badge of an active employee.
    q.SetSQL(QStringLiteral("select first 1 CODIGO_FU, NOME_FU, CRACHA_FU from FUNCIONARIO "
                            "where ATIVO_FU = 'S' and CRACHA_FU <> '' order by CODIGO_FU"));
    q.Open();
    // The badge value is printed as it is stored.
    if (!q.IsEmpty())
        r << linha(q.AsString(QStringLiteral("CRACHA_FU")),
                   QStringLiteral("crachá de %1 %2 (lido no modo crachá: PARAM QUILAR BAIXA_POR_CRACHA = S)")
                       .arg(q.AsString(QStringLiteral("CODIGO_FU")), q.AsString(QStringLiteral("NOME_FU"))));

    // A reading the station refuses.
    q.SetSQL(QStringLiteral("select first 1 P.PROG_PR, P.FICHA_PR from PRODUCAO P join PROGRAMACAO G "
                            "on G.NUM_PO = P.PROG_PR where G.ENCERRADA_PO = 'S' order by P.PROG_PR, P.FICHA_PR"));
    // A sheet of a closed programme, listed so the station's refusal can be seen.
    q.Open();
    if (!q.IsEmpty())
        r << linha(codigoFicha(l, q.AsString(QStringLiteral("PROG_PR")), q.AsString(QStringLiteral("FICHA_PR")),
                               QStringLiteral("0000")),
                   QStringLiteral("ficha %1/%2 de programação encerrada: recusada em qualquer setor")
                       .arg(q.AsString(QStringLiteral("PROG_PR")), q.AsString(QStringLiteral("FICHA_PR"))));
    con->Fechar();
    return r;
}

} // namespace dbtool
