// The access module on real embedded databases: connections per driver, the user look-up with a
// bound name, menu groups and options, the login record and the table it creates or completes,
// and the branches of the current user read from the access database.
#include "dbtest.h"
#include "sql/equilarerror.h"
#include "sql/tsqlquery.h"
#include "system/tdmibacesso.h"

#include <QFile>

namespace {
// Fixture over DbTest. dm() returns the access data module held by sis(), so each test drives that
// module directly and checks the result with banco's own queries.
struct Acesso : DbTest {
    TdmIbAcesso& dm() { return *sis().dmIbAcesso; }
    // Columns of a table, in position order.
    QStringList Colunas(const QString& tabela)
    {
        // Reads the Firebird catalog for the table's columns. The names are trimmed because
        // catalog names come back padded with blanks. A table that does not exist gives an empty
        // list.
        QStringList r;
        for (const auto& l : banco->Linhas("select trim(rdb$field_name) from rdb$relation_fields "
                                           "where rdb$relation_name = :T order by rdb$field_position",
                                           {tabela}))
            r << l[0].toString();
        return r;
    }
    // Returns one user's menu groups as code and description rows, sorted by code, so last() is
    // always the group with the highest code.
    QList<QVariantList> Grupos(const QString& usuario)
    {
        return banco->Linhas("select CODGRUPO_GM, DESC_GM from GRUPOS_MENU_USUARIO where USUARIO_GM = :U "
                             "order by CODGRUPO_GM",
                             {usuario});
    }
};
} // namespace

// For each driver value in [Banco] Banco, builds a fresh system and checks how both connections of
// the access module came out.
TEST_F(Acesso, ConexoesConformeBanco)
{
    // configurada is expected of both connections. conectada is whether the login connection is
    // already open after creation. nome is the login connection's expected ConnectionName.
    struct Caso { const char* banco; bool configurada; bool conectada; const char* nome; };
    // The expectations show that a lower-case Devart value with a suffix is still recognised.
    // "Interbase" with a lower-case b is not configured, while "InterBase" is, and only InterBase
    // opens the login connection at once.
    const Caso casos[] = {
        {"DevartFireBird", true, false, "DevartFirebird"},
        {"devartfirebird-qualquer", true, false, "DevartFirebird"},
        {"InterBase", true, true, "ACESSO"},
        {"FireBird", false, false, ""},
        {"Interbase", false, false, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.banco);
        // A new test database per case gives each driver value its own ini, so nothing carries
        // over from the previous case.
        banco = std::make_unique<TBancoTeste>();
        banco->Ini("Banco", "Banco", k.banco);
        banco->Ini("Paths", "USER", "MONO:usuarios.fdb");
        TSistema& s = sis();
        TdmIbAcesso& a = *s.dmIbAcesso;
        EXPECT_EQ(a.connLogin->Configurada(), k.configurada);
        EXPECT_EQ(a.connUser->Configurada(), k.configurada);
        EXPECT_EQ(a.connLogin->Conectada(), k.conectada);
        // In every case the user connection is still closed right after creation.
        EXPECT_FALSE(a.connUser->Conectada());
        EXPECT_EQ(a.connLogin->ConnectionName, k.nome);
        // An unconfigured driver leaves nothing more to compare.
        if (!k.configurada) continue;
        // ACESSO is expanded like the main path, USER is not.
        EXPECT_EQ(a.CaminhoAcesso(), banco->Caminho);
        EXPECT_EQ(a.CaminhoUsuario(), "MONO:usuarios.fdb");
        // Only the InterBase case names the user connection and sets dialect 1 on the login
        // connection.
        if (QLatin1String(k.banco) == QLatin1String("InterBase")) {
            EXPECT_EQ(a.connUser->ConnectionName, "USER");
            EXPECT_TRUE(a.connLogin->Params.contains("SQLDialect=1"));
        }
    }
}

// InterBase opens the login connection while the system is built (see the table above). A missing
// access file therefore makes creation throw, and no access module is left behind.
TEST_F(Acesso, InterBaseSemBancoDeAcessoFalhaNaCriacao)
{
    banco->Ini("Banco", "Banco", "InterBase");
    banco->Ini("Paths", "ACESSO", "MONO:nao-existe.fdb");
    EXPECT_THROW(banco->Sistema(), EDatabaseError);
    EXPECT_FALSE(Sistema().dmIbAcesso);
}

TEST_F(Acesso, SemCaminhoDeAcessoAPrimeiraConsultaFalha)
{
    QFile ini(banco->ArquivoIni);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The write replaces the whole ini and leaves no ACESSO or USER path.
    ini.write("[Banco]\nBanco=DevartFireBird\n[Paths]\nDB=MONO:quilar.fdb\n");
    ini.close();
    // Missing paths read as "ERRO" instead of failing, so the error only surfaces at the first
    // query, as the next line shows.
    EXPECT_EQ(dm().CaminhoAcesso(), "ERRO");
    EXPECT_EQ(dm().CaminhoUsuario(), "ERRO");
    EXPECT_THROW(sis().FiliaisUsuario(), EDatabaseError);
}

TEST_F(Acesso, FiliaisDoUsuarioVemDoBancoDeAcesso)
{
    // An access database apart from the main one: the branches must come from it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILAR_TEMPLATE_DB), banco->Dir + "/bdados/acesso.fdb"));
    // Makes the copy writable by its owner, whatever permissions the template file had, so the
    // inserts below can run.
    QFile::setPermissions(banco->Dir + "/bdados/acesso.fdb", QFile::ReadOwner | QFile::WriteOwner);
    banco->Ini("Paths", "ACESSO", "MONO:acesso.fdb");
    // This row goes to the main database. Branch 9 is absent from the result, which shows the main
    // database is not read.
    banco->Exec("insert into FILIAL_USUARIOS (USUARIO_FU, FILIAL_FU) values ('ANA', 9)");
    // The query runs on connLogin, so these rows land in the separate access copy.
    TSQLQuery q(dm().connLogin.get());
    q.SetSQL("insert into FILIAL_USUARIOS (USUARIO_FU, FILIAL_FU) values (:U, :F)");
    // Two rows for the searched user (3 and 1) and one for another user (2). The expected result
    // is exactly {"1", "3"}.
    const QList<QPair<QString, int>> linhas = {{"ANA", 3}, {"BETO", 2}, {"ANA", 1}};
    for (const auto& [u, f] : linhas) {
        q.SetParam("U", u);
        q.SetParam("F", f);
        q.ExecSQL();
    }
    sis().Usuario = "ANA";
    QStringList l = sis().FiliaisUsuario();
    // The order of the branches is not asserted, so the list is sorted before comparing.
    l.sort();
    EXPECT_EQ(l, QStringList({"1", "3"}));
    // With no current user the list is empty rather than failing.
    sis().Usuario = "";
    EXPECT_TRUE(sis().FiliaisUsuario().isEmpty());
}

TEST_F(Acesso, LocalizarUsuarioComApostrofo)
{
    // The name carries an apostrophe and an accented letter, and is inserted with bound values.
    banco->Exec("insert into USUARIOS (NOME_US, NOME_COMPLETO_US, EMAIL_US) values (:N, :C, :E)",
                {QString::fromUtf8("D'ÁVILA"), "Ana D'Ávila", "ana@example.com"});
    banco->Exec("insert into USUARIOS (NOME_US, NOME_COMPLETO_US) values ('OUTRO', 'Outro')");
    struct Caso { QString nome; int linhas; };
    // Cases: the exact accented name and a plain name find one row each. The prefix "D'" finds
    // none, so the match is exact. A quote-laden text that would match every row if pasted into
    // SQL finds none. An empty name finds none.
    const Caso casos[] = {{QString::fromUtf8("D'ÁVILA"), 1}, {"OUTRO", 1}, {"D'", 0}, {"X' OR '1'='1", 0}, {"", 0}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome.toStdString());
        dm().LocalizarUsuario(k.nome);
        EXPECT_EQ(dm().cdsUsu.RecordCount(), k.linhas);
        // The name read back equals the searched one, so the accent survives the round trip.
        if (k.linhas) EXPECT_EQ(dm().cdsUsu.AsString("NOME_US"), k.nome);
    }
    // The ticket registration completes the record through this dataset.
    dm().LocalizarUsuario(QString::fromUtf8("D'ÁVILA"));
    dm().cdsUsu.Edit();
    dm().cdsUsu.SetFieldValue("EMAIL_US", "novo@example.com");
    dm().cdsUsu.Post();
    dm().cdsUsu.ApplyUpdates();
    // The email is read back from the table after Edit, SetFieldValue, Post and ApplyUpdates.
    EXPECT_EQ(banco->Valor("select EMAIL_US from USUARIOS where NOME_US = :N", {QString::fromUtf8("D'ÁVILA")}).toString(),
              "novo@example.com");
    // The other user's row keeps its empty email, so only the located record was written.
    EXPECT_EQ(banco->Valor("select EMAIL_US from USUARIOS where NOME_US = 'OUTRO'").toString(), "");
}

TEST_F(Acesso, IncluirGrupoMenuUsaOProximoCodigoDoUsuario)
{
    banco->Exec("insert into GRUPOS_MENU_USUARIO (USUARIO_GM, CODGRUPO_GM, DESC_GM) values ('ANA', 1, 'Cadastros')");
    banco->Exec("insert into GRUPOS_MENU_USUARIO (USUARIO_GM, CODGRUPO_GM, DESC_GM) values ('ANA', 4, 'Vendas')");
    banco->Exec("insert into GRUPOS_MENU_USUARIO (USUARIO_GM, CODGRUPO_GM, DESC_GM) values ('BETO', 9, 'Estoque')");
    struct Caso { const char* usuario; const char* descricao; int codigoNovo; };
    // The first user holds codes 1 and 4, so the next is 5: highest code plus one, not count plus
    // one (which would be 3). A user with no groups starts at 1, even though another user has 9. A
    // repeated description adds nothing. The last case gets 6 because 5 now exists.
    const Caso casos[] = {
        {"ANA", "Produção", 5},   // codes 1 and 4
        {"CARLA", "Produção", 1}, // no group yet (another user's code 9 does not count)
        {"ANA", "Vendas", 0},     // existing description: nothing
        {"ANA", "Relatórios", 6},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.descricao);
        // The count is taken before the call so the repeated-description case can show that
        // nothing was added.
        const int antes = Grupos(k.usuario).size();
        dm().IncluirGrupoMenu(QString::fromUtf8(k.descricao), k.usuario);
        const auto depois = Grupos(k.usuario);
        if (!k.codigoNovo) {
            EXPECT_EQ(depois.size(), antes);
            continue;
        }
        ASSERT_EQ(depois.size(), antes + 1);
        EXPECT_EQ(depois.last()[0].toInt(), k.codigoNovo);
        EXPECT_EQ(depois.last()[1].toString(), QString::fromUtf8(k.descricao));
    }
    // After the loop the first user has four groups. Removing "Vendas" leaves three. "Estoque"
    // belongs only to another user, so removing it for this user changes nothing.
    dm().ExcluirGrupoMenu("Vendas", "ANA");
    dm().ExcluirGrupoMenu("Estoque", "ANA"); // BETO's group of that name stays
    EXPECT_EQ(Grupos("ANA").size(), 3);
    EXPECT_EQ(Grupos("BETO").size(), 1);
}

TEST_F(Acesso, OpcoesDoMenu)
{
    // Groups get codes per user in order of creation: "Cadastros" is 1 and "Vendas" is 2 for the
    // first user.
    dm().IncluirGrupoMenu("Cadastros", "ANA");
    dm().IncluirGrupoMenu("Vendas", "ANA");
    dm().IncluirGrupoMenu("Cadastros", "BETO");
    dm().IncluirOpcaoMenu("Vendas", "ANA", "Pedidos");
    dm().IncluirOpcaoMenu("Vendas", "ANA", "Pedidos"); // once only
    dm().IncluirOpcaoMenu("Cadastros", "ANA", "Clientes");
    dm().IncluirOpcaoMenu("Cadastros", "BETO", "Produtos");
    dm().IncluirOpcaoMenu("Sem grupo", "ANA", "Órfã"); // no such group: nothing
    EXPECT_EQ(banco->Contar("OPCOES_MENU_USUARIO", "USUARIO_OP = 'ANA'"), 2);
    // The option stores the group's code, not its description: "Vendas" was the user's second
    // group, so code 2.
    EXPECT_EQ(banco->Valor("select GRUPO_MENU_OP from OPCOES_MENU_USUARIO where OPCAO_OP = 'Pedidos'").toInt(), 2);

    QList<TOpcaoUsuario> ana = dm().OpcoesUsuario("ANA");
    // OpcoesUsuario's order is not asserted, so the options are sorted by name ("Clientes" before
    // "Pedidos").
    std::sort(ana.begin(), ana.end(), [](auto& a, auto& b) { return a.OPCAO_OP < b.OPCAO_OP; });
    EXPECT_EQ(ana, (QList<TOpcaoUsuario>{{"Cadastros", "Clientes"}, {"Vendas", "Pedidos"}}));

    dm().ExcluirOpcaoMenu("Vendas", "ANA", "Pedidos");
    // Removing an option that is already gone is a no-op and does not throw.
    dm().ExcluirOpcaoMenu("Vendas", "ANA", "Pedidos");
    EXPECT_EQ(dm().OpcoesUsuario("ANA"), (QList<TOpcaoUsuario>{{"Cadastros", "Clientes"}}));
    EXPECT_EQ(dm().OpcoesUsuario("BETO"), (QList<TOpcaoUsuario>{{"Cadastros", "Produtos"}}));
}

TEST_F(Acesso, TabelasDoMenu)
{
    EXPECT_TRUE(dm().TabelasMenuExistem());
    // Dropping only the options table is enough for the check to report false.
    banco->Exec("drop table OPCOES_MENU_USUARIO");
    EXPECT_FALSE(dm().TabelasMenuExistem());
}

TEST_F(Acesso, VerificarTabelaLoginAcrescentaSoOQueFalta)
{
    const QStringList completa = Colunas("LOGIN");
    ASSERT_EQ(completa.size(), 6);
    // The template's LOGIN has six columns. One is dropped, leaving five.
    banco->Exec("alter table LOGIN drop NOME_COMPUTADOR_LN");
    ASSERT_EQ(Colunas("LOGIN").size(), 5);
    dm().VerificarTabelaLogin();
    // Equal lists include order. The re-added column is the last one, so the table matches the
    // original again.
    EXPECT_EQ(Colunas("LOGIN"), completa);
    // A second call finds nothing missing and changes nothing.
    dm().VerificarTabelaLogin();
    EXPECT_EQ(Colunas("LOGIN"), completa);
}

TEST_F(Acesso, RegistrarLoginCriaATabelaQuandoFalta)
{
    // The generator stays: its CREATE in the script fails and the rest still runs.
    banco->Exec("drop table LOGIN");
    ASSERT_FALSE(dm().TabelaExiste("LOGIN"));
    // The privilege flag is stored as given, and an empty IP is accepted.
    dm().RegistrarLogin("TARVO", "S", "10.0.0.7", "estacao-01");
    dm().RegistrarLogin("ANA", "N", "", "estacao-02");
    EXPECT_EQ(Colunas("LOGIN"),
              QStringList({"ID_LN", "USUARIO_LN", "DATA_LN", "PRIVILEGIO_LN", "IP_LN", "NOME_COMPUTADOR_LN"}));
    const auto linhas = banco->Linhas(
        "select ID_LN, USUARIO_LN, PRIVILEGIO_LN, IP_LN, NOME_COMPUTADOR_LN, DATA_LN from LOGIN order by ID_LN");
    ASSERT_EQ(linhas.size(), 2);
    // IDs are positive and grow with each insert although none is passed in. The trigger counted
    // below is the one on the recreated table.
    EXPECT_GT(linhas[0][0].toInt(), 0);
    EXPECT_GT(linhas[1][0].toInt(), linhas[0][0].toInt());
    EXPECT_EQ(linhas[0][1].toString(), "TARVO");
    EXPECT_EQ(linhas[0][2].toString(), "S");
    EXPECT_EQ(linhas[0][3].toString(), "10.0.0.7");
    EXPECT_EQ(linhas[0][4].toString(), "estacao-01");
    // DATA_LN is filled even though RegistrarLogin is given no date.
    EXPECT_TRUE(linhas[0][5].toDateTime().isValid());
    EXPECT_EQ(banco->Contar("rdb$triggers", "rdb$relation_name = 'LOGIN'"), 1);
    EXPECT_EQ(banco->Contar("rdb$relation_constraints",
                            "rdb$relation_name = 'LOGIN' and rdb$constraint_type = 'PRIMARY KEY'"), 1);
}

TEST_F(Acesso, SenhaDoBancoPrincipal)
{
    struct Caso { const char* nome; const char* preparo; bool definida; };
    // Cases run in order on the same database, and each preparation builds on the previous state.
    // No row, an empty password and a null password all count as undefined. A missing table gives
    // false rather than an exception.
    const Caso casos[] = {
        {"sem linha", nullptr, false},
        {"senha vazia", "insert into BD_PRINCIPAL (SENHA) values ('')", false},
        {"senha nula", "update BD_PRINCIPAL set SENHA = null", false},
        {"senha", "update BD_PRINCIPAL set SENHA = 'x'", true},
        {"sem tabela", "drop table BD_PRINCIPAL", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        if (k.preparo) banco->Exec(k.preparo);
        EXPECT_EQ(dm().SenhaBdPrincipalDefinida(), k.definida);
    }
}
