// The integration service (a loopback server answering from the test Redmine's users): lists,
// searches and creates ticket-server users with the day's token in the Token header.
#include "test_tickets_comum.h"
#include "tservidorintegracao.h"
#include "tickets/eticketerror.h"
#include "tickets/tclienteintegracao.h"
#include "tickets/tclienteredmine.h"

TEST_F(RedmineTest, IntegracaoListaProcuraECriaUsuarios)
{
    // The server answers from the users of the test Redmine at url.
    TServidorIntegracao s(url);
    s.NomeLatin1[20] = QByteArray("Di\xe9go"); // this service's own text, not UTF-8
    // The third argument is the password given to created users; it is checked by the login below.
    TClienteIntegracao c(s.Url(), QStringLiteral("vemtul"), QStringLiteral("senha-nova-2024"));

    QMap<int, TUsuarioTicket> porId;
    // The users are keyed by id, so the checks do not depend on the listing order.
    for (const TUsuarioTicket& u : c.ListarUsuariosTicket()) porId[u.id] = u;
    EXPECT_EQ(porId.value(17).firstname, QStringLiteral("Ana"));
    EXPECT_EQ(porId.value(17).lastname, QStringLiteral("Conceição")); // UTF-8 beside the Latin-1 text
    EXPECT_EQ(porId.value(20).firstname, QStringLiteral("Diégo"));    // kept as received
    // The token goes in the header recorded as "token" and is made from today's date and the word.
    EXPECT_EQ(s.Pedidos().value(0).cabecalhos.value("token"), TServidorIntegracao::TokenEsperado(QDate::currentDate(), "vemtul"));

    const QVector<TUsuarioTicket> ana = c.ProcurarUsuarioTicket(QStringLiteral("ana@quilar.test"));
    ASSERT_EQ(ana.size(), 1);
    EXPECT_EQ(ana[0].id, 17);
    // The search is by e-mail, and the login it returns, "ana", differs from the address.
    EXPECT_EQ(ana[0].login, QStringLiteral("ana"));
    EXPECT_EQ(ana[0].mail, QStringLiteral("ana@quilar.test"));

    const QString email = TRedmineTeste::CodigoUnico(QStringLiteral("novo")).toLower() + QStringLiteral("@cliente.test");
    // The address is unique on each run, so the first search finds nobody.
    EXPECT_TRUE(c.ProcurarUsuarioTicket(email).isEmpty());
    c.CriarUsuarioTicket(QStringLiteral("Zé"), QStringLiteral("da Silva"), email); // answered 201 Created
    const QVector<TUsuarioTicket> novo = c.ProcurarUsuarioTicket(email);
    ASSERT_EQ(novo.size(), 1);
    EXPECT_EQ(novo[0].login, email);
    EXPECT_EQ(novo[0].firstname, QStringLiteral("Zé"));
    // The password of created users is the configured one.
    TClienteRedmine redmine(url, QString());
    // The login uses a client with an empty API key and only the user's own password.
    EXPECT_EQ(redmine.Login(email, QStringLiteral("senha-nova-2024")).id, novo[0].id);

    try {
        // A second user with the same login gets a 422, which is reported as ETicketError under
        // the generic label.
        c.CriarUsuarioTicket(QStringLiteral("Zé"), QStringLiteral("da Silva"), email);
        ADD_FAILURE() << "a second user with the same login was accepted";
    } catch (const ETicketError& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Erro na Requisição.\rHTTP/1.1 422"))) << e.Mensagem().toStdString();
    }
}

TEST_F(RedmineTest, IntegracaoRecusaOTokenDeOutroDiaOuOutraPalavra)
{
    TServidorIntegracao s(url);
    const QDate hoje = QDate::currentDate();
    const struct {
        const char* caso;
        QDate dia;
        const char* palavra;
        bool aceito;
    } casos[] = {
        {"hoje", hoje, "vemtul", true},
        {"ontem", hoje.addDays(-1), "vemtul", false},
        {"amanhã", hoje.addDays(1), "vemtul", false},
        {"outra palavra", hoje, "outra", false},
    };
    for (const auto& caso : casos) {
        // Each case uses a new client with its own word. Only today's date together with "vemtul"
        // is accepted, and each refusal is a 401 under the "Usuários" label.
        TClienteIntegracao c(s.Url(), QString::fromUtf8(caso.palavra), QStringLiteral("x"));
        // The lambda holds caso by reference; that is valid because c lives only for this loop
        // pass.
        c.Hoje = [&] { return caso.dia; };
        try {
            EXPECT_FALSE(c.ListarUsuariosTicket().isEmpty()) << caso.caso;
            EXPECT_TRUE(caso.aceito) << caso.caso;
        } catch (const ETicketError& e) {
            EXPECT_FALSE(caso.aceito) << caso.caso;
            EXPECT_EQ(e.Mensagem(), QStringLiteral("Erro na Requisição - Usuários\rHTTP/1.1 401 Unauthorized")) << caso.caso;
        }
    }
    TClienteIntegracao c(s.Url(), QStringLiteral("outra"), QStringLiteral("x"));
    try {
        // The search reports a refused token under its own label, "Pesquisa Usuário".
        c.ProcurarUsuarioTicket(QStringLiteral("a@b.test"));
        ADD_FAILURE() << "accepted";
    } catch (const ETicketError& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Erro na Requisição - Pesquisa Usuário\rHTTP/1.1 401 Unauthorized"));
    }
}
