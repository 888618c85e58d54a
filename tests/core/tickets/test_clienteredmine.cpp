// The ticket server's requests against the private test Redmine: what is sent arrives as typed,
// what is read comes back whole, and every failure carries its message and never the key.
#include "test_tickets_comum.h"
#include "tservidorhttpteste.h"
#include "tickets/eticketerror.h"
#include "tickets/tclienteredmine.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTcpServer>
#include <QJsonArray>
#include <QTimer>
#include <set>

namespace {

// A set compares the ids without regard to order.
std::set<int> Ids(const QVector<int>& v) { return std::set<int>(v.cbegin(), v.cend()); }

// A port nothing listens on: opened and closed again.
quint16 PortaFechada()
{
    // Port 0 lets the system pick a free port. s closes when the function returns, so the tests
    // expect "Connection refused" there.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

TEST_F(RedmineTest, TicketCriadoVoltaComoFoiEscrito)
{
    TClienteRedmine c(url, config.ChaveApi);
    const QString empresa = TRedmineTeste::CodigoUnico();
    // This binary body of 3008 bytes, 8 fixed bytes plus 3000 'x', must come back byte for byte on
    // download.
    const QByteArray figura = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'x');
    // The token of the uploaded content is attached to the new ticket through uploads.
    const QString token = c.EnviarArquivo(figura, QStringLiteral("tela.png"));
    ASSERT_FALSE(token.isEmpty());

    TNovoTicket n;
    n.project_id = 124;
    n.tracker_id = 40;
    n.status_id = 1;
    n.priority_id = 2;
    // The quotes, percent sign, slash, tag-like text and non-ASCII symbol must all come back
    // unchanged.
    n.subject = QStringLiteral("Ação: \"erro\" em 50% / <b>€</b>");
    // The lone CRs, the tab and the backslash test escaping in the JSON body.
    n.description = QStringLiteral("Solicitante: José\r\rLinha 2\tcom tab\\barra\r\rImagem da Tela:\r![](ImgForm.jpg)");
    n.watcher_user_id = 18;
    // The upload is given with a full path, and the server lists only "tela.png".
    n.uploads = {{token, QStringLiteral("/tmp/pasta/tela.png")}};
    n.custom_fields = {{4, empresa}, {5, QStringLiteral("JOÃO")}, {6, QStringLiteral("joao@cliente.test")}, {7, QStringLiteral("ORVAN")}};
    const TTicketCriado criado = c.CriarTicket(n); // answered 201 Created
    ASSERT_GT(criado.id, 0);
    // Tracker 40 is answered by name, "Atendimento".
    EXPECT_EQ(criado.tracker, QStringLiteral("Atendimento"));

    const TTicketRedmine t = c.ObterTicket(criado.id);
    EXPECT_EQ(t.subject, n.subject);
    // Carriage returns are stored as CR LF by the server.
    EXPECT_EQ(t.description, QString(n.description).replace(QStringLiteral("\r"), QStringLiteral("\r\n")));
    EXPECT_EQ(t.project.id, 124);
    EXPECT_EQ(t.tracker.name, QStringLiteral("Atendimento"));
    EXPECT_EQ(t.status.id, 1);
    EXPECT_EQ(t.status.name, QStringLiteral("Nova"));
    EXPECT_EQ(t.priority.name, QStringLiteral("Normal"));
    ASSERT_TRUE(t.author.has_value());
    // The author is the user of the API key, not the requester.
    EXPECT_EQ(t.author->name, QStringLiteral("Integração Orvan"));
    EXPECT_FALSE(t.assigned_to.has_value());
    // The start date is the day the ticket was created.
    EXPECT_EQ(t.start_date.date(), t.created_on.date());
    EXPECT_TRUE(t.created_on.isValid());
    QMap<int, QString> campos;
    for (const TCampoRedmine& cf : t.custom_fields) campos[cf.id] = cf.value;
    EXPECT_EQ(campos.value(4), empresa);
    EXPECT_EQ(campos.value(5), QStringLiteral("JOÃO"));
    EXPECT_EQ(campos.value(6), QStringLiteral("joao@cliente.test"));
    EXPECT_EQ(campos.value(7), QStringLiteral("ORVAN"));
    ASSERT_EQ(t.attachments.size(), 1);
    EXPECT_EQ(t.attachments[0].filename, QStringLiteral("tela.png"));
    EXPECT_EQ(c.BaixarAnexo(t.attachments[0].content_url), figura);

    // Watchers are read straight from the server, since TTicketRedmine is not checked for them.
    const QJsonObject w = TRedmineTeste::Json("GET", QStringLiteral("/issues/%1.json?include=watchers").arg(criado.id));
    const QJsonArray watchers = w.value("issue").toObject().value("watchers").toArray();
    ASSERT_EQ(watchers.size(), 1);
    EXPECT_EQ(watchers[0].toObject().value("id").toInt(), 18);
}

TEST_F(RedmineTest, NotasEAnexosDoTicket)
{
    TClienteRedmine c(url, config.ChaveApi);
    const int id = TRedmineTeste::CriarTicket(TRedmineTeste::CodigoUnico(), QStringLiteral("U"), QStringLiteral("notas"));
    TRedmineTeste::Json("PUT", QStringLiteral("/issues/%1.json").arg(id),
                        QJsonObject{{"issue", QJsonObject{{"status_id", 2}}}}); // a journal without notes
    // This note has a lone CR and non-ASCII text. Unlike the description above, it comes back
    // without CR LF.
    c.AdicionarNota(id, QStringLiteral("Observação do cliente:\rsegue o ARQUIVO ç"));
    const QString token = c.EnviarArquivo("conteúdo do relatório", QStringLiteral("relatorio.txt"));
    c.AnexarArquivo(id, token, QStringLiteral("/home/op/Relatório Mensal.txt"));

    const TTicketRedmine t = c.ObterTicket(id);
    EXPECT_EQ(t.status.name, QStringLiteral("Em andamento"));
    ASSERT_EQ(t.journals.size(), 3); // status change, note, attachment
    EXPECT_TRUE(t.journals[0].notes.isEmpty());
    EXPECT_EQ(t.journals[1].notes, QStringLiteral("Observação do cliente:\rsegue o ARQUIVO ç"));
    // The note's author, id 5, has the same name as the ticket author in the test above.
    EXPECT_EQ(t.journals[1].user.id, 5);
    EXPECT_EQ(t.journals[1].user.name, QStringLiteral("Integração Orvan"));
    EXPECT_TRUE(t.journals[1].created_on.isValid());
    ASSERT_EQ(t.attachments.size(), 1);
    EXPECT_EQ(t.attachments[0].filename, QStringLiteral("Relatório Mensal.txt")); // the path's file part
    EXPECT_EQ(c.BaixarAnexo(t.attachments[0].content_url), QByteArray("conteúdo do relatório"));
}

TEST_F(RedmineTest, FiltrosDaPesquisa)
{
    TClienteRedmine c(url, config.ChaveApi);
    const QString empresa = TRedmineTeste::CodigoUnico();
    const QString outra = TRedmineTeste::CodigoUnico();
    // MARIA's three tickets for empresa differ in status: a keeps the initial one, b gets 5 and d
    // gets 7. The PEDRO ticket and the one under the other code must never be returned.
    const int a = TRedmineTeste::CriarTicket(empresa, QStringLiteral("MARIA"), QStringLiteral("Erro na impressora"),
                                             QStringLiteral("A etiqueta sai cortada"));
    const int b = TRedmineTeste::CriarTicket(empresa, QStringLiteral("MARIA"), QStringLiteral("Dúvida de relatório"),
                                             QStringLiteral("Como tirar o relatório de impressora?"), 5);
    const int d = TRedmineTeste::CriarTicket(empresa, QStringLiteral("MARIA"), QStringLiteral("Lentidão & travamento"),
                                             QStringLiteral("texto"), 7);
    TRedmineTeste::CriarTicket(empresa, QStringLiteral("PEDRO"), QStringLiteral("Erro na impressora"));
    TRedmineTeste::CriarTicket(outra, QStringLiteral("MARIA"), QStringLiteral("Erro na impressora"));
    // "Today" is taken from the server's creation date, so the date ranges follow the server's
    // day.
    const QDate hoje = c.ObterTicket(a).created_on.date();

    // F builds a filter from the values in order: ticket, search in the description, text, start,
    // end and status.
    auto F = [](int ticket, bool desc, const char* texto, QDate ini, QDate fim, int situacao) {
        TFiltroTickets f;
        f.Ticket = ticket;
        f.NaDescricao = desc;
        f.Texto = QString::fromUtf8(texto);
        f.Inicio = ini;
        f.Fim = fim;
        f.Situacao = situacao;
        return f;
    };
    const struct {
        const char* caso;
        TFiltroTickets filtro;
        std::set<int> esperado;
    } casos[] = {
        {"todas", F(0, false, "", {}, {}, 0), {a, b, d}},
        {"nova", F(0, false, "", {}, {}, 1), {a}},
        {"fechada", F(0, false, "", {}, {}, 5), {b}},
        {"assunto", F(0, false, "impressora", {}, {}, 0), {a}},
        {"descricao", F(0, true, "impressora", {}, {}, 0), {b}},
        {"ticket", F(d, false, "", {}, {}, 0), {d}},
        {"ticket de outra empresa", F(a, false, "", {}, {}, 0), {a}},
        {"periodo", F(0, false, "", hoje.addDays(-1), hoje.addDays(1), 0), {a, b, d}},
        {"periodo passado", F(0, false, "", hoje.addDays(-30), hoje.addDays(-2), 0), {}},
        {"so uma data", F(0, false, "", hoje.addDays(-30), {}, 0), {a, b, d}},
        {"e comercial no texto", F(0, false, "& travamento", {}, {}, 0), {d}},
        {"texto que tenta trocar a empresa", F(0, false, "x&cf_4=", {}, {}, 0), {}},
    };
    // Every case asks for project 124, empresa and MARIA. A case that returns nothing must still
    // match its empty set, as the text with "&cf_4=" does, so that text is not read as another
    // query field.
    for (const auto& caso : casos)
        EXPECT_EQ(Ids(c.ListarTickets(124, empresa, QStringLiteral("MARIA"), caso.filtro)), caso.esperado) << caso.caso;
    // The same filter seen as the query text of the search.
    EXPECT_EQ(F(7, false, "erro", QDate(2024, 1, 2), QDate(2024, 1, 31), 0).TextoConsulta(),
              QStringLiteral("&issue_id=7&subject=~erro&created_on=><2024-01-02|2024-01-31&status_id=*"));
    // A blank text is dropped, and a start date with no end is dropped too; Situacao 3 becomes
    // status_id=3. With 0, the line above ends in status_id=*, which is why "todas" includes the
    // closed ticket b.
    EXPECT_EQ(F(0, true, "  ", QDate(2024, 1, 2), {}, 3).TextoConsulta(), QStringLiteral("&status_id=3"));
}

TEST_F(RedmineTest, LoginEListasDoTecnico)
{
    // The empty key is enough for logins, which send the user's own password.
    TClienteRedmine c(url, QString());
    // Each seed user's login must return that user's id and API key.
    for (const TUsuarioSeed& u : {TRedmineTeste::Ana(), TRedmineTeste::Carla()}) {
        const TUsuarioRedmine l = c.Login(u.login, u.senha);
        EXPECT_EQ(l.id, u.id) << u.login.toStdString();
        EXPECT_EQ(l.api_key, u.chave) << u.login.toStdString();
    }

    // SetChave changes the key for later requests, so UsuarioAtual answers for the key's user, 17.
    c.SetChave(TRedmineTeste::Ana().chave);
    const TUsuarioRedmine atual = c.UsuarioAtual();
    EXPECT_EQ(atual.id, 17);
    // The memberships include 500, which ListarProjetos leaves out below.
    EXPECT_EQ(std::set<int>(atual.projetos.cbegin(), atual.projetos.cend()), (std::set<int>{83, 201, 202, 211, 500}));

    const QVector<TProjetoRedmine> projetos = c.ListarProjetos();
    // The count is exact, so any extra or missing project fails the test.
    EXPECT_EQ(projetos.size(), 100);
    QMap<int, TProjetoRedmine> porId;
    for (const TProjetoRedmine& p : projetos) porId[p.id] = p;
    EXPECT_EQ(porId.value(202).name, QStringLiteral("Alfa Integração"));
    EXPECT_EQ(porId.value(202).parent, std::optional<int>(201));
    EXPECT_EQ(porId.value(201).parent, std::optional<int>(200));
    EXPECT_EQ(porId.value(211).parent, std::optional<int>(210)); // closed, so not listed itself
    // Neither 210 nor 500 is listed, although 500 is among the user's projects.
    EXPECT_FALSE(porId.contains(210));
    EXPECT_FALSE(porId.contains(500));
    // A top-level project has no parent.
    EXPECT_FALSE(porId.value(83).parent.has_value());

    QVector<int> membros;
    for (const TRefRedmine& m : c.ListarMembros(83)) membros.append(m.id);
    EXPECT_EQ(membros, (QVector<int>{17, 18, 19})); // the group membership is skipped
    QVector<int> tipos;
    for (const TRefRedmine& t : c.ListarTipos(83)) tipos.append(t.id);
    // A set is used because the order of the types is not checked.
    EXPECT_EQ(std::set<int>(tipos.cbegin(), tipos.cend()), (std::set<int>{15, 8, 9}));
    QStringList prioridades;
    for (const TRefRedmine& p : c.ListarPrioridades()) prioridades << QString::number(p.id) + QLatin1Char('=') + p.name;
    // The priorities come in id order, each with its name.
    EXPECT_EQ(prioridades, QStringList({"1=Baixa", "2=Normal", "3=Alta", "4=Urgente", "5=Imediata"}));
}

TEST_F(RedmineTest, ErrosComAMensagemDeCadaPedido)
{
    const QString chave = config.ChaveApi;
    // An address on a closed port, used for the connection failures.
    const QString fechado = QStringLiteral("http://127.0.0.1:%1").arg(PortaFechada());
    TClienteRedmine ok(url, chave), semChave(url, QStringLiteral("0000000000000000000000000000000000000000")),
        semServidor(fechado, chave);
    TNovoTicket semAssunto;
    semAssunto.project_id = 124;
    semAssunto.tracker_id = 40;
    semAssunto.status_id = 1;
    semAssunto.priority_id = 2;

    // Each case gives the start of the expected message and whether it must be a transport error.
    // The "upload sem servidor" case shows that EnviarArquivo puts its own label before
    // "Connection refused" and is not a transport error, while ObterTicket and CriarTicket let
    // ETransporteError through. "anexo de outro servidor" is refused because the address is not on
    // the client's server.
    const struct {
        const char* caso;
        std::function<void()> pedido;
        QString inicio; // the message starts with this
        bool transporte;
    } casos[] = {
        {"ticket inexistente", [&] { ok.ObterTicket(99999999); },
         QStringLiteral("Erro na Requisição - Pesquisa Ticket \"99999999\"\rHTTP/1.1 404 Not Found"), false},
        {"pesquisa sem acesso", [&] { semChave.ListarTickets(124, "X", "Y", {}); },
         QStringLiteral("Erro na Requisição - Pesquisa Tickets\rHTTP/1.1 401 Unauthorized"), false},
        {"projetos sem acesso", [&] { semChave.ListarProjetos(); },
         QStringLiteral("Erro na Requisição - Projetos\rHTTP/1.1 401"), false},
        {"usuario sem acesso", [&] { semChave.UsuarioAtual(); }, QStringLiteral("Erro na Requisição - Projetos\rHTTP/1.1 401"), false},
        {"membros", [&] { ok.ListarMembros(99999999); }, QStringLiteral("Erro na Requisição - Usuários do Projeto\rHTTP/1.1 404"), false},
        {"tipos", [&] { ok.ListarTipos(99999999); }, QStringLiteral("Erro na Requisição - Tipos do Projeto\rHTTP/1.1 404"), false},
        {"prioridades", [&] { semChave.ListarPrioridades(); }, QStringLiteral("Erro na Requisição - Prioridades\rHTTP/1.1 401"), false},
        {"nota", [&] { ok.AdicionarNota(99999999, "x"); }, QStringLiteral("Erro na Requisição.\rHTTP/1.1 404 Not Found"), false},
        {"anexar", [&] { ok.AnexarArquivo(99999999, "1.abc", "a.png"); }, QStringLiteral("Erro na Requisição.\rHTTP/1.1 404"), false},
        // The server says why; its reasons follow the status line.
        {"ticket sem assunto", [&] { ok.CriarTicket(semAssunto); },
         QStringLiteral("Erro na Requisição.\rHTTP/1.1 422 Unprocessable Entity\rTítulo não pode ficar vazio"), false},
        {"upload sem acesso", [&] { semChave.EnviarArquivo("x", "a.png"); },
         QStringLiteral("Erro ao gerar Token do arquivo a.png\rHTTP/1.1 401 Unauthorized"), false},
        {"upload sem servidor", [&] { semServidor.EnviarArquivo("x", "a.png"); },
         QStringLiteral("Erro ao gerar Token do arquivo a.png\rConnection refused"), false},
        {"login errado", [&] { ok.Login("ana", "errada"); },
         QStringLiteral("Usuário e/ou Senha Inválidos.\rHTTP/1.1 401 Unauthorized"), false},
        {"get sem servidor", [&] { semServidor.ObterTicket(1); }, QStringLiteral("Connection refused"), true},
        {"post sem servidor", [&] { semServidor.CriarTicket(semAssunto); }, QStringLiteral("Connection refused"), true},
        {"anexo de outro servidor", [&] { ok.BaixarAnexo(fechado + "/attachments/download/1/a.png"); },
         QStringLiteral("Endereço do anexo fora do servidor de tickets: ") + fechado, false},
    };
    // ETransporteError is caught first so transport failures are told apart. A call that throws
    // nothing leaves msg empty, which fails startsWith, since every expected start is non-empty.
    for (const auto& c : casos) {
        QString msg;
        bool transporte = false;
        try {
            c.pedido();
        } catch (const ETransporteError& e) {
            msg = e.Mensagem();
            transporte = true;
        } catch (const EQuilarError& e) {
            msg = e.Mensagem();
        }
        EXPECT_TRUE(msg.startsWith(c.inicio)) << c.caso << ": " << msg.toStdString();
        EXPECT_EQ(transporte, c.transporte) << c.caso;
        // No message, whatever the failure, may contain the API key.
        EXPECT_FALSE(msg.contains(chave)) << c.caso;
    }
}

TEST(ClienteRedmine, LoginRecusadoNaoDeixaCredencialParaOProximoPedido)
{
    // The server refuses any request with an authorization header and otherwise answers with a
    // list of one project.
    TServidorHttpTeste s([](const TPedidoTeste& p) {
        TRespostaTeste r;
        if (p.cabecalhos.contains("authorization")) {
            r.status = 401;
            r.motivo = "Unauthorized";
        } else {
            r.corpo = R"({"projects":[{"id":1,"name":"P"}]})";
        }
        return r;
    });
    TClienteRedmine c(s.Url(), QStringLiteral("chave-de-teste"));
    EXPECT_THROW(c.Login(QStringLiteral("ana"), QStringLiteral("errada")), ETicketError);
    EXPECT_EQ(c.ListarProjetos().size(), 1);
    const QList<TPedidoTeste> p = s.Pedidos();
    ASSERT_EQ(p.size(), 2);
    // The login sends Basic credentials: "ana:errada" in base64.
    EXPECT_EQ(p[0].cabecalhos.value("authorization"), "Basic " + QByteArray("ana:errada").toBase64());
    // The next request has no authorization header, so the refused login left no credentials
    // behind, and it still gets the one project.
    EXPECT_FALSE(p[1].cabecalhos.contains("authorization"));
    // The second request is checked to carry this accept header.
    EXPECT_EQ(p[1].cabecalhos.value("accept"), "text/html, */*");
}

TEST(ClienteRedmine, RespostaSemOMembroEsperadoOuSemJson)
{
    QByteArray corpo;
    // corpo is captured by reference, so the handler serves whichever body the loop set last.
    TServidorHttpTeste s([&](const TPedidoTeste&) {
        TRespostaTeste r;
        r.corpo = corpo;
        return r;
    });
    TClienteRedmine c(s.Url(), QStringLiteral("k"));
    // The three bodies are a JSON object without "upload", HTML that is not JSON, and cut-off
    // JSON. EnviarArquivo must throw EJsonError for each of them.
    for (const QByteArray& resposta : {QByteArray(R"({"uploadx":{}})"), QByteArray("<html>erro</html>"), QByteArray(R"({"upload":)")}) {
        corpo = resposta;
        EXPECT_THROW(c.EnviarArquivo("x", "a.png"), EJsonError) << resposta.constData();
    }
}

TEST(ClienteRedmine, TempoLimiteComAJanelaViva)
{
    // The server holds the answer; the request gives up after its time-out, and timers (the
    // window's repaints) keep running meanwhile.
    QSemaphore liberar;
    TServidorHttpTeste s([&](const TPedidoTeste&) {
        // The handler holds the answer for up to 5 s, or until it is released below.
        liberar.tryAcquire(1, 5000);
        return TRespostaTeste();
    });
    TConfigHttp http;
    // The 600 ms limit is well below the handler's 5 s hold.
    http.TempoLimiteMs = 600;
    TClienteRedmine c(s.Url(), QStringLiteral("segredo-123"), http);
    int batidas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    // A tick every 50 ms: at least 5 ticks during the wait show that the event loop keeps running
    // while the request waits.
    relogio.start(50);
    QElapsedTimer t;
    t.start();
    try {
        c.ListarPrioridades();
        FAIL() << "no time-out";
    } catch (const ETransporteError& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Tempo de espera esgotado"))) << e.Mensagem().toStdString();
        // The key must not appear in the time-out message either.
        EXPECT_FALSE(e.Mensagem().contains(QStringLiteral("segredo-123")));
    }
    // Releasing the handler lets it return at once, so the server does not keep holding for the
    // rest of its 5 s.
    liberar.release();
    // An elapsed time under 4 s shows the client gave up on its own limit and did not wait for the
    // handler.
    EXPECT_LT(t.elapsed(), 4000);
    EXPECT_GE(batidas, 5);
}
