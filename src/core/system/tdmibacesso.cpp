/*
 * Gives the access module its InterBase/Firebird bodies and decides where its two connections
 * point. The constructor takes the discovery server's selected database when one is known, and
 * otherwise reads the station file: "InterBase" builds dbExpress parameters and opens connLogin,
 * and a value starting with DEVARTFIREBIRD goes through ConfigurarConexaoDevart. All the queries
 * here run on connLogin; connUser is only configured. Menu groups are numbered per user, and
 * options point at a group code, so option changes first look the group up. Recording a login
 * first makes sure the LOGIN table and its later columns exist.
 */
#include "system/tdmibacesso.h"

#include "sql/equilarerror.h"
#include "system/torvanconnection.h"
#include "system/tsistema.h"

// These members take connLogin.get() while being built; the base TdmAcesso is constructed first
// and has already created connLogin, so the pointer is valid here.
TdmIbAcesso::TdmIbAcesso(TSistema& sistema)
    : connUser(std::make_unique<TConexao>(QStringLiteral("connUser"))),
      sqlTabExiste(connLogin.get(), QStringLiteral("sqlTabExiste")),
      sqlCampoExiste(connLogin.get(), QStringLiteral("sqlCampoExiste")),
      cdsGruposMenu(QStringLiteral("cdsGruposMenu")),
      cdsOpcoesMenu(QStringLiteral("cdsOpcoesMenu")),
      sqlOpcoesUsuario(connLogin.get(), QStringLiteral("sqlOpcoesUsuario")),
      sqlLogin(connLogin.get(), QStringLiteral("sqlLogin")),
      sqlBdPrinc(connLogin.get(), QStringLiteral("sqlBdPrinc")),
      m_sistema(sistema)
{
    // User tables have system flag 0, and a table shows up in RDB$RELATION_FIELDS once per column,
    // so any row means it exists; the name is compared exactly as passed, unlike sqlCampoExiste.
    sqlTabExiste.SetSQL(QStringList{QStringLiteral("SELECT DISTINCT RDB$RELATION_NAME"),
                                    QStringLiteral("  FROM RDB$RELATION_FIELDS"),
                                    QStringLiteral("WHERE RDB$SYSTEM_FLAG=0"),
                                    QStringLiteral("AND RDB$RELATION_NAME=:TAB")});
    // Both sides are uppercased, so a table or column name given in any case still matches the
    // catalog.
    sqlCampoExiste.SetSQL(QStringList{QStringLiteral("SELECT"),
                                      QStringLiteral("  RDB$RELATION_NAME AS TABELA,"),
                                      QStringLiteral("  RDB$FIELD_NAME AS CAMPO"),
                                      QStringLiteral("FROM"),
                                      QStringLiteral("  RDB$RELATION_FIELDS"),
                                      QStringLiteral("WHERE"),
                                      QStringLiteral("  UPPER(RDB$RELATION_NAME) = UPPER(:TABELA)"),
                                      QStringLiteral("  AND UPPER(RDB$FIELD_NAME) = UPPER(:CAMPO);")});
    cdsGruposMenu.SetConexao(connLogin.get());
    cdsGruposMenu.SetSQL(QStringList{QStringLiteral("select * "), QStringLiteral("from GRUPOS_MENU_USUARIO"),
                                     QStringLiteral("where USUARIO_GM=:USU")});
    cdsOpcoesMenu.SetConexao(connLogin.get());
    cdsOpcoesMenu.SetSQL(QStringList{QStringLiteral("select * from OPCOES_MENU_USUARIO"),
                                     QStringLiteral("where USUARIO_OP=:USU"), QStringLiteral("and GRUPO_MENU_OP=:GRUPO"),
                                     QStringLiteral("and OPCAO_OP=:OPCAO")});
    // The join matches on user as well as group code because group codes are only unique per user;
    // being a left join, an option whose group row is gone is still listed, with a null
    // description.
    sqlOpcoesUsuario.SetSQL(QStringList{
        QStringLiteral("select G.DESC_GM as DESC_GRUPO, O.OPCAO_OP"), QStringLiteral("from OPCOES_MENU_USUARIO O"),
        QStringLiteral("left join GRUPOS_MENU_USUARIO G on G.USUARIO_GM = O.USUARIO_OP and G.CODGRUPO_GM = "
                       "O.GRUPO_MENU_OP"),
        QStringLiteral("where USUARIO_OP=:USU")});
    // ID_LN is sent as 0 only to fill the column; the LOGIN_BI0 trigger in ScriptTabelaLogin
    // replaces it from the ID_LOGIN generator, and the timestamp comes from the server clock.
    sqlLogin.SetSQL(QStringList{
        QStringLiteral("insert into LOGIN (ID_LN, USUARIO_LN, DATA_LN, PRIVILEGIO_LN, IP_LN, NOME_COMPUTADOR_LN)"),
        QStringLiteral("values (0, :USUARIO, cast('now' as TIMESTAMP), :PRIVILEGIO, :IP, :NOMECOMPUTADOR)")});
    // SENHA is read as a blob so SenhaBdPrincipalDefinida can test it as raw bytes.
    sqlBdPrinc.SetSQL(QStringLiteral("select cast(SENHA as BLOB)  as SENHA from BD_PRINCIPAL"));

    const QString acesso = TSistema::ExpandirCaminhoMono(sistema.LerIni(QStringLiteral("Paths"), QStringLiteral("ACESSO")));
    const QString usuario = sistema.LerIni(QStringLiteral("Paths"), QStringLiteral("USER"));
    const QString banco = sistema.LerIni(QStringLiteral("Banco"), QStringLiteral("Banco"));

    TOrvanConnection* descoberta = sistema.OrvanConnection.get();
    // The discovered database is used only when the discovery object exists and has a host;
    // otherwise the station file decides.
    TDatabaseInfo* selecionado =
        descoberta && !descoberta->Host().isEmpty() ? descoberta->BancoSelecionado() : nullptr;
    if (selecionado) {
        // The access database of the chosen company; the user database belongs to the chosen main
        // database, or else any of the company's. Without one, the station file's path serves.
        const TDatabaseInfo* a = descoberta->BuscarBanco(selecionado->empresa, TTipoBanco::Acesso, 0, false);
        const TDatabaseInfo* u =
            descoberta->BuscarBanco(selecionado->empresa, TTipoBanco::Usuario, selecionado->id, true);
        // Each connection falls back on its own: if only the access database was found, connLogin
        // uses the discovered host and connUser uses the station-file path with SenhaBanco.
        sistema.ConfigurarConexaoDevart(*connLogin, a ? a->host : acesso, a ? a->password : sistema.SenhaBanco);
        sistema.ConfigurarConexaoDevart(*connUser, u ? u->host : usuario, u ? u->password : sistema.SenhaBanco);
    } else if (banco == QLatin1String("InterBase")) {
        // Both InterBase connections get identical settings apart from their name and database
        // path, always logging in as sysdba with SenhaBanco and dialect 1.
        auto configurar = [&](TConexao& c, const QString& nome, const QString& caminho) {
            c.ConnectionName = nome;
            c.DriverName = QStringLiteral("Interbase");
            c.GetDriverFunc = QStringLiteral("getSQLDriverINTERBASE");
            c.LibraryName = QStringLiteral("dbexpint.dll");
            c.VendorLib = QStringLiteral("gds32.dll");
            c.LoginPrompt = false;
            c.Params = QStringList{QStringLiteral("BlobSize=-1"),
                                   QStringLiteral("CommitRetain=False"),
                                   QStringLiteral("Database=") + caminho,
                                   QStringLiteral("DriverName=Interbase"),
                                   QStringLiteral("LocaleCode=0000"),
                                   QStringLiteral("Password=") + sistema.SenhaBanco,
                                   QStringLiteral("RoleName=RoleName"),
                                   QStringLiteral("SQLDialect=1"),
                                   QStringLiteral("Interbase TransIsolation=ReadCommited"),
                                   QStringLiteral("User_Name=sysdba"),
                                   QStringLiteral("WaitOnLocks=True")};
        };
        configurar(*connLogin, QStringLiteral("ACESSO"), acesso);
        configurar(*connUser, QStringLiteral("USER"), usuario);
        // Only the access connection is opened here, and a failure to connect leaves the
        // constructor with an exception; connUser stays closed.
        connLogin->Abrir();
    } else if (banco.left(14).toUpper() == QLatin1String("DEVARTFIREBIRD")) {
        sistema.ConfigurarConexaoDevart(*connLogin, acesso, sistema.SenhaBanco);
        sistema.ConfigurarConexaoDevart(*connUser, usuario, sistema.SenhaBanco);
    }
}

TdmIbAcesso::~TdmIbAcesso() = default;

// ---------------------------------------------------------------- table checks

bool TdmIbAcesso::TabelaExiste(const QString& tabela)
{
    // The query is closed before the value is bound so the new name is used, and closed afterwards
    // so the shared query is not left open for the next check.
    sqlTabExiste.Close();
    sqlTabExiste.SetParam(QStringLiteral("TAB"), tabela);
    sqlTabExiste.Open();
    const bool existe = !sqlTabExiste.IsEmpty();
    sqlTabExiste.Close();
    return existe;
}

bool TdmIbAcesso::CampoExiste(const QString& tabela, const QString& campo)
{
    sqlCampoExiste.Close();
    sqlCampoExiste.SetParam(QStringLiteral("TABELA"), tabela);
    sqlCampoExiste.SetParam(QStringLiteral("CAMPO"), campo);
    sqlCampoExiste.Open();
    const bool existe = !sqlCampoExiste.IsEmpty();
    sqlCampoExiste.Close();
    return existe;
}

bool TdmIbAcesso::TabelasMenuExistem()
{
    // Both tables must exist; the second lookup is skipped when the first table is missing.
    return TabelaExiste(QStringLiteral("GRUPOS_MENU_USUARIO")) && TabelaExiste(QStringLiteral("OPCOES_MENU_USUARIO"));
}

// ---------------------------------------------------------------- menu rights

void TdmIbAcesso::IncluirGrupoMenu(const QString& descricao, const QString& usuario)
{
    // Reads all of the user's groups at once, both to detect a duplicate description and to find
    // the highest code in use.
    cdsGruposMenu.Close();
    cdsGruposMenu.SetParam(QStringLiteral("USU"), usuario);
    cdsGruposMenu.Open();
    int maior = 0;
    for (cdsGruposMenu.First(); !cdsGruposMenu.Eof(); cdsGruposMenu.Next()) {
        if (cdsGruposMenu.AsString(QStringLiteral("DESC_GM")) == descricao) {
            // The description already exists for this user, so nothing is written and each
            // description keeps a single code.
            cdsGruposMenu.Close();
            return;
        }
        // The new code is one past the highest seen: codes 1, 2 and 5 give 6, and a user with no
        // groups gets 1.
        maior = qMax(maior, cdsGruposMenu.AsInteger(QStringLiteral("CODGRUPO_GM")));
    }
    cdsGruposMenu.Append();
    cdsGruposMenu.SetFieldValue(QStringLiteral("USUARIO_GM"), usuario);
    cdsGruposMenu.SetFieldValue(QStringLiteral("CODGRUPO_GM"), maior + 1);
    cdsGruposMenu.SetFieldValue(QStringLiteral("DESC_GM"), descricao);
    cdsGruposMenu.Post();
    // Post only changes the in-memory data set; ApplyUpdates is what writes the new row to the
    // database.
    cdsGruposMenu.ApplyUpdates();
    cdsGruposMenu.Close();
}

void TdmIbAcesso::ExcluirGrupoMenu(const QString& descricao, const QString& usuario)
{
    sqlAux.Close();
    // The text is replaced on every call because sqlAux is shared with CodigoGrupoMenu and the
    // base module.
    sqlAux.SetSQL(QStringLiteral("delete from GRUPOS_MENU_USUARIO where USUARIO_GM=:USU and DESC_GM=:GRUPO"));
    sqlAux.SetParam(QStringLiteral("USU"), usuario);
    sqlAux.SetParam(QStringLiteral("GRUPO"), descricao);
    sqlAux.ExecSQL();
}

int TdmIbAcesso::CodigoGrupoMenu(const QString& descricao, const QString& usuario)
{
    sqlAux.Close();
    sqlAux.SetSQL(
        QStringLiteral("select CODGRUPO_GM from GRUPOS_MENU_USUARIO where USUARIO_GM=:USU and DESC_GM=:GRUPO"));
    sqlAux.SetParam(QStringLiteral("USU"), usuario);
    sqlAux.SetParam(QStringLiteral("GRUPO"), descricao);
    sqlAux.Open();
    // -1 marks a missing group; IncluirOpcaoMenu and ExcluirOpcaoMenu stop silently on it.
    const int codigo = sqlAux.IsEmpty() ? -1 : sqlAux.AsInteger(QStringLiteral("CODGRUPO_GM"));
    sqlAux.Close();
    return codigo;
}

void TdmIbAcesso::IncluirOpcaoMenu(const QString& descricao, const QString& usuario, const QString& opcao)
{
    // An option needs its group: without one it would hang under a group code nobody has.
    const int grupo = CodigoGrupoMenu(descricao, usuario);
    if (grupo < 0) return;
    cdsOpcoesMenu.Close();
    cdsOpcoesMenu.SetParam(QStringLiteral("USU"), usuario);
    cdsOpcoesMenu.SetParam(QStringLiteral("GRUPO"), grupo);
    cdsOpcoesMenu.SetParam(QStringLiteral("OPCAO"), opcao);
    cdsOpcoesMenu.Open();
    // The insert happens only when this exact user, group and option triple is absent, so
    // repeating the call adds no second row.
    if (cdsOpcoesMenu.IsEmpty()) {
        cdsOpcoesMenu.Append();
        cdsOpcoesMenu.SetFieldValue(QStringLiteral("USUARIO_OP"), usuario);
        cdsOpcoesMenu.SetFieldValue(QStringLiteral("GRUPO_MENU_OP"), grupo);
        cdsOpcoesMenu.SetFieldValue(QStringLiteral("OPCAO_OP"), opcao);
        cdsOpcoesMenu.Post();
        cdsOpcoesMenu.ApplyUpdates();
    }
    cdsOpcoesMenu.Close();
}

void TdmIbAcesso::ExcluirOpcaoMenu(const QString& descricao, const QString& usuario, const QString& opcao)
{
    const int grupo = CodigoGrupoMenu(descricao, usuario);
    if (grupo < 0) return;
    cdsOpcoesMenu.Close();
    cdsOpcoesMenu.SetParam(QStringLiteral("USU"), usuario);
    cdsOpcoesMenu.SetParam(QStringLiteral("GRUPO"), grupo);
    cdsOpcoesMenu.SetParam(QStringLiteral("OPCAO"), opcao);
    cdsOpcoesMenu.Open();
    if (!cdsOpcoesMenu.IsEmpty()) {
        // Delete acts on the current row, which right after Open is the first match.
        cdsOpcoesMenu.Delete();
        cdsOpcoesMenu.ApplyUpdates();
    }
    cdsOpcoesMenu.Close();
}

QList<TOpcaoUsuario> TdmIbAcesso::OpcoesUsuario(const QString& usuario)
{
    sqlOpcoesUsuario.Close();
    sqlOpcoesUsuario.SetParam(QStringLiteral("USU"), usuario);
    sqlOpcoesUsuario.Open();
    QList<TOpcaoUsuario> r;
    // Rows come in whatever order the server returns them, since the query has no ORDER BY.
    for (sqlOpcoesUsuario.First(); !sqlOpcoesUsuario.Eof(); sqlOpcoesUsuario.Next())
        r.append(TOpcaoUsuario{sqlOpcoesUsuario.AsString(QStringLiteral("DESC_GRUPO")),
                               sqlOpcoesUsuario.AsString(QStringLiteral("OPCAO_OP"))});
    sqlOpcoesUsuario.Close();
    return r;
}

// ---------------------------------------------------------------- login record

QStringList TdmIbAcesso::ScriptTabelaLogin()
{
    // The table is created with only its first four columns; IP_LN and NOME_COMPUTADOR_LN come
    // from VerificarTabelaLogin. SET TERM switches to ^ so the semicolon inside the trigger body
    // does not end the statement.
    return QStringList{QStringLiteral("CREATE GENERATOR ID_LOGIN;"),
                       QString(),
                       QStringLiteral("CREATE TABLE LOGIN ("),
                       QStringLiteral("    ID_LN          INTEGER NOT NULL,"),
                       QStringLiteral("    USUARIO_LN     VARCHAR(10),"),
                       QStringLiteral("    DATA_LN        TIMESTAMP,"),
                       QStringLiteral("    PRIVILEGIO_LN  VARCHAR(1)"),
                       QStringLiteral(");"),
                       QStringLiteral("ALTER TABLE LOGIN ADD CONSTRAINT PK_LOGIN PRIMARY KEY (ID_LN);"),
                       QString(),
                       QStringLiteral("SET TERM ^ ;"),
                       QString(),
                       QStringLiteral("CREATE TRIGGER LOGIN_BI0 FOR LOGIN"),
                       QStringLiteral("ACTIVE BEFORE INSERT POSITION 0"),
                       QStringLiteral("AS"),
                       QStringLiteral("begin"),
                       QStringLiteral("  NEW.ID_LN = gen_id(ID_LOGIN, 1);"),
                       QStringLiteral("end"),
                       QStringLiteral("^"),
                       QString(),
                       QStringLiteral("SET TERM ; ^")};
}

// Traced over ScriptTabelaLogin this gives four statements: the generator, the table, the primary
// key and the trigger, each without its terminator; blank lines between statements are dropped.
QStringList TdmIbAcesso::DividirScript(const QStringList& linhas)
{
    QStringList comandos;
    QString terminador = QStringLiteral(";");
    QString atual;
    for (const QString& linha : linhas) {
        const QString t = linha.trimmed();
        // SET TERM is recognised only at the start of a statement; inside one it is kept as
        // ordinary text.
        if (atual.trimmed().isEmpty() && t.startsWith(QLatin1String("SET TERM "), Qt::CaseInsensitive)) {
            // "SET TERM <new> <old>"
            const QStringList partes = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // "SET TERM ^ ;" splits into four words, and the third, "^", becomes the terminator;
            // with fewer than three words the old one stays.
            if (partes.size() >= 3) terminador = partes[2];
            atual.clear();
            continue;
        }
        if (!atual.isEmpty()) atual += QLatin1Char('\n');
        atual += linha;
        // Only the end of the trimmed line counts, so "a; b;" on one line becomes the single
        // statement "a; b".
        if (t.endsWith(terminador)) {
            QString comando = atual.trimmed();
            comando.chop(terminador.size());
            comando = comando.trimmed();
            // A line holding only the terminator, with nothing gathered before it, yields no empty
            // statement.
            if (!comando.isEmpty()) comandos.append(comando);
            atual.clear();
        }
    }
    // Text left without a terminator at the end of the script is still returned as a last
    // statement.
    if (!atual.trimmed().isEmpty()) comandos.append(atual.trimmed());
    return comandos;
}

void TdmIbAcesso::CriarTabelaLogin()
{
    for (const QString& comando : DividirScript(ScriptTabelaLogin())) {
        TSQLQuery q(connLogin.get(), QStringLiteral("IBScript"));
        q.SetSQL(comando);
        try {
            // Only EDatabaseError is caught; any other exception ends the run and leaves the
            // remaining statements unexecuted.
            q.ExecSQL();
        } catch (const EDatabaseError&) {
            // As the script runner was told: a statement that fails (an object that already
            // exists, say) is skipped and the rest runs.
        }
    }
}

void TdmIbAcesso::VerificarTabelaLogin()
{
    // The table must exist before the column checks; a freshly created LOGIN lacks both later
    // columns, so both ALTERs then run.
    if (!TabelaExiste(QStringLiteral("LOGIN"))) CriarTabelaLogin();
    auto adicionar = [&](const QString& campo, const QString& ddl) {
        if (CampoExiste(QStringLiteral("LOGIN"), campo)) return;
        TSQLQuery q(connLogin.get(), QStringLiteral("sqlAlterLogin"));
        q.SetSQL(ddl);
        // Unlike CriarTabelaLogin, a failing ALTER is not caught and reaches the caller of
        // RegistrarLogin.
        q.ExecSQL();
    };
    adicionar(QStringLiteral("IP_LN"), QStringLiteral("ALTER TABLE LOGIN ADD IP_LN VARCHAR(20)"));
    adicionar(QStringLiteral("NOME_COMPUTADOR_LN"), QStringLiteral("ALTER TABLE LOGIN ADD NOME_COMPUTADOR_LN VARCHAR(50)"));
}

void TdmIbAcesso::RegistrarLogin(const QString& usuario, const QString& privilegio, const QString& ip,
                                 const QString& nomeComputador)
{
    // The insert names IP_LN and NOME_COMPUTADOR_LN, so the table check runs before every login
    // record.
    VerificarTabelaLogin();
    sqlLogin.Close();
    sqlLogin.SetParam(QStringLiteral("USUARIO"), usuario);
    sqlLogin.SetParam(QStringLiteral("PRIVILEGIO"), privilegio);
    sqlLogin.SetParam(QStringLiteral("IP"), ip);
    sqlLogin.SetParam(QStringLiteral("NOMECOMPUTADOR"), nomeComputador);
    sqlLogin.ExecSQL();
}

bool TdmIbAcesso::SenhaBdPrincipalDefinida()
{
    // False when the table is missing, has no rows, or the first row's SENHA is null or empty;
    // later rows are not looked at.
    if (!TabelaExiste(QStringLiteral("BD_PRINCIPAL"))) return false;
    sqlBdPrinc.Close();
    sqlBdPrinc.Open();
    const bool definida = !sqlBdPrinc.IsEmpty() && !sqlBdPrinc.Campo(QStringLiteral("SENHA")).toByteArray().isEmpty();
    sqlBdPrinc.Close();
    return definida;
}
