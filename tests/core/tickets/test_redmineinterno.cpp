// The internal task window's logic against the test Redmine: projects with their depth, the
// lookups, the login that may replace the key, and the task body with its watcher rule.
#include "test_tickets_comum.h"
#include "tservidorintegracao.h"
#include "tickets/eticketerror.h"
#include "tickets/tredmineinterno.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

// Starts an integration stub against the test Redmine url and points config.UrlIntegracao at it,
// so TRedmineInterno talks to both servers.
class Interno : public RedmineTest {
protected:
    void SetUp() override
    {
        RedmineTest::SetUp();
        // When the base fixture skipped, no stub is started and the test body does not run.
        if (IsSkipped()) return;
        integracao = std::make_unique<TServidorIntegracao>(url);
        config.UrlIntegracao = integracao->Url();
    }
    // Renders a lookup as "id=description" in the lookup's own order, so contents, order and
    // indentation are checked in one comparison.
    QStringList Itens(const TListaLookup& l)
    {
        QStringList r;
        for (const TItemLookup& i : l.Itens()) r << QString::number(i.ID) + QLatin1Char('=') + i.DESC;
        return r;
    }
    std::unique_ptr<TServidorIntegracao> integracao;
};

TDadosBanco Banco()
{
    return {QStringLiteral("LOCALHOST:/dados/QUILAR.FDB"), QStringLiteral("2"), QStringLiteral("3.0.11"), QStringLiteral("10.1.2.3")};
}

} // namespace

TEST_F(Interno, ListasDoTecnico)
{
    // Ocultos lists user ids the stub leaves out; id 19 must then be missing from Usuarios.
    integracao->Ocultos = {19}; // Carla is a member of 83 but not a ticket-server user of the suite
    TRedmineInterno r(TRedmineTeste::Ana().chave, config);
    r.CarregarUsuarios();
    // The watcher id is known once the users are loaded.
    EXPECT_EQ(r.IdObservador(), 17);
    EXPECT_TRUE(r.Usuarios.Contem(17));
    EXPECT_EQ(r.Usuarios.Item(18)->DESC, QStringLiteral("Bruno Araújo"));
    EXPECT_FALSE(r.Usuarios.Contem(19));
    r.CarregarLookups();
    // The current user's id is known once the lookups are loaded with this key.
    EXPECT_EQ(r.UsuarioAtual(), 17);

    // Depth follows the parents that are in the list; a closed parent is not.
    EXPECT_EQ(r.TodosProjetos.Item(200)->NIVEL, 0);
    EXPECT_EQ(r.TodosProjetos.Item(201)->NIVEL, 1);
    EXPECT_EQ(r.TodosProjetos.Item(202)->NIVEL, 2);
    EXPECT_EQ(r.TodosProjetos.Item(211)->NIVEL, 0);
    EXPECT_EQ(r.TodosProjetos.Item(211)->PARENT, std::optional<int>(210));
    EXPECT_FALSE(r.TodosProjetos.Contem(500)); // beyond the first 100
    // Projetos adds three spaces per level (201 has 3, 202 has 6) and lists children under their
    // parents; 200 itself is absent, while 500 appears with an empty description.
    EXPECT_EQ(Itens(r.Projetos), QStringList({"500=", "83=Central de Suporte", "201=   Clientes Calçados Alfa",
                                              "202=      Alfa Integração", "211=Diretoria Indicadores"}));
    // Lookups are ordered by description, not by id, as Prioridades shows most plainly.
    EXPECT_EQ(Itens(r.Tipos), QStringList({"8=Backlog", "15=Suporte"}));
    EXPECT_EQ(Itens(r.Situacoes), QStringList({"2=Em andamento", "1=Nova"}));
    EXPECT_EQ(Itens(r.Prioridades), QStringList({"3=Alta", "1=Baixa", "5=Imediata", "2=Normal", "4=Urgente"}));
    // Only users kept by CarregarUsuarios can be assigned.
    EXPECT_EQ(Itens(r.Atribuidos), QStringList({"17=Ana Conceição", "18=Bruno Araújo"}));
}

TEST_F(Interno, LoginTrocaAChaveSoQuandoPassa)
{
    integracao->Ocultos = {20};
    // The object starts without any key.
    TRedmineInterno r(QString(), config);
    r.CarregarUsuarios();
    // A user of only spaces counts as empty; the checks stop at the first missing field.
    EXPECT_FALSE(r.ConferirLogin(QStringLiteral(" "), QStringLiteral("x")));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Informe o Usuário."));
    EXPECT_FALSE(r.ConferirLogin(QStringLiteral("ana"), QString()));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Informe a Senha."));

    try {
        // A wrong password comes back from the server as 401 and is thrown as ETicketError; the
        // key stays empty.
        r.Logar(QStringLiteral("ana"), QStringLiteral("errada"));
        ADD_FAILURE() << "accepted";
    } catch (const ETicketError& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Usuário e/ou Senha Inválidos.\rHTTP/1.1 401 Unauthorized"));
    }
    EXPECT_TRUE(r.Chave().isEmpty());
    // A real ticket-server user the suite does not list.
    EXPECT_FALSE(r.Logar(QStringLiteral("diego"), TRedmineTeste::Diego().senha));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Usuário e/ou Senha Inválidos."));
    EXPECT_EQ(mensagens.itens.last().titulo, QStringLiteral("Erro"));
    EXPECT_TRUE(r.Chave().isEmpty());
    EXPECT_TRUE(r.Projetos.Itens().isEmpty());

    // A passing login replaces the key with the user's own and reloads the lookups with it.
    ASSERT_TRUE(r.Logar(QStringLiteral("carla"), TRedmineTeste::Carla().senha));
    EXPECT_EQ(r.Chave(), TRedmineTeste::Carla().chave);
    EXPECT_EQ(r.UsuarioAtual(), 19);
    EXPECT_EQ(Itens(r.Projetos), QStringList({"83=Central de Suporte"})); // lookups loaded with the new key
}

// The watcher 17 is added to each task except when 17 is the author; the first case also carries a
// ticket number and a screen path, the second neither.
TEST_F(Interno, TarefaComObservadorMenosParaOProprio)
{
    QTemporaryDir dir;
    const QString figura = dir.filePath(QStringLiteral("ImgForm.jpg"));
    QFile f(figura);
    f.open(QIODevice::WriteOnly);
    f.write("jpeg");
    f.close();
    // The same picture path goes to both cases, yet only the first ends with the picture attached
    // and its block in the description.
    const struct {
        TUsuarioSeed usuario;
        QString caminho;
        QString ticket;
        bool observador;
        QString assunto;
        QString descricao;
        QStringList anexos;
    } casos[] = {
        {TRedmineTeste::Bruno(), QStringLiteral("Quilar.exe > Apontamento"), QStringLiteral("4521"), true,
         QStringLiteral("Ticket 4521 - Etiqueta cortada"),
         QStringLiteral("Caminho da Tela: Quilar.exe > Apontamento\r\nFormulário: frmQuilar\r\n"
                        "Banco Dados: 10.1.2.3:/dados/quilar.fdb Chave: 2 Versão Firebird: 3.0\r\n\r\n"
                        "Olhar a impressora\r\n\r\nImagem da Tela:\r\n![](ImgForm.jpg)"),
         {"ImgForm.jpg"}},
        {TRedmineTeste::Ana(), QStringLiteral("   "), QString(), false, QStringLiteral("Etiqueta cortada"),
         QStringLiteral("Banco Dados: 10.1.2.3:/dados/quilar.fdb Chave: 2 Versão Firebird: 3.0\r\n\r\nOlhar a impressora"),
         {}},
    };
    for (const auto& c : casos) {
        TRedmineInterno r(c.usuario.chave, config);
        r.CarregarUsuarios();
        r.CarregarLookups();
        // PrepararTarefa creates Tarefa, whose fields are filled below.
        r.PrepararTarefa();
        // The assignee is checked before the title; a failed check returns an empty optional and
        // leaves a warning.
        EXPECT_FALSE(r.Enviar(c.ticket, c.caminho, "frmQuilar", Banco(), figura));
        EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Informe o Atribuído para da Tarefa"));
        r.Tarefa->ID_ATRIBUIDO = 18;
        EXPECT_FALSE(r.Enviar(c.ticket, c.caminho, "frmQuilar", Banco(), figura));
        EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Informe o Título da Tarefa"));
        r.Tarefa->TITULO = QStringLiteral("Etiqueta cortada");
        r.Tarefa->DESCRICAO = QStringLiteral("Olhar a impressora");
        const std::optional<QString> texto = r.Enviar(c.ticket, c.caminho, "frmQuilar", Banco(), figura);
        ASSERT_TRUE(texto.has_value()) << c.usuario.login.toStdString();
        ASSERT_TRUE(texto->startsWith(QStringLiteral("Suporte #")));
        // "Suporte #" is 9 characters, so mid(9) reads the new issue id.
        const int id = texto->mid(9).toInt();
        const QJsonObject i = TRedmineTeste::Json("GET", QStringLiteral("/issues/%1.json?include=watchers,attachments").arg(id))
                                  .value("issue").toObject();
        // Project, tracker, status and priority are never set by the test, so these values come
        // from PrepararTarefa.
        EXPECT_EQ(i.value("project").toObject().value("id").toInt(), 83);
        EXPECT_EQ(i.value("tracker").toObject().value("id").toInt(), 15);
        EXPECT_EQ(i.value("status").toObject().value("id").toInt(), 1);
        EXPECT_EQ(i.value("priority").toObject().value("id").toInt(), 2);
        EXPECT_EQ(i.value("assigned_to").toObject().value("id").toInt(), 18);
        EXPECT_EQ(i.value("author").toObject().value("id").toInt(), c.usuario.id);
        EXPECT_EQ(i.value("subject").toString(), c.assunto);
        // The ticket number becomes the "Ticket 4521 - " subject prefix; a path of only spaces
        // drops the path and form lines, leaving the database line first.
        EXPECT_EQ(i.value("description").toString(), c.descricao);
        for (const QJsonValue& cf : i.value("custom_fields").toArray()) // none is sent
            EXPECT_TRUE(cf.toObject().value("value").toString().isEmpty());
        const QJsonArray w = i.value("watchers").toArray();
        EXPECT_EQ(w.size(), c.observador ? 1 : 0) << c.usuario.login.toStdString();
        // Guards w[0] when the size check above has already failed.
        if (c.observador && !w.isEmpty()) {
            EXPECT_EQ(w[0].toObject().value("id").toInt(), 17);
        }
        QStringList anexos;
        for (const QJsonValue& a : i.value("attachments").toArray()) anexos << a.toObject().value("filename").toString();
        EXPECT_EQ(anexos, c.anexos);
    }
}

// No users or lookups are loaded; with all fields filled, the missing key alone stops the send.
TEST_F(Interno, SemChaveNadaSeEnvia)
{
    TRedmineInterno r(QString(), config);
    r.PrepararTarefa();
    r.Tarefa->ID_ATRIBUIDO = 18;
    r.Tarefa->TITULO = QStringLiteral("t");
    r.Tarefa->DESCRICAO = QStringLiteral("d");
    EXPECT_FALSE(r.Enviar({}, {}, "f", Banco(), {}));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Chave de acesso à API não informada."));
}
