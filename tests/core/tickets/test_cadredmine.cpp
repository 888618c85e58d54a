// The ticket registration: the requester's record (through the access module), the e-mail code of
// the mail service, the ticket-server user made by the integration service, and one ticket whose
// attachments survive a failed creation, against the test Redmine.
#include "dbfixture.h"
#include "tcertificadosteste.h"
#include "test_tickets_comum.h"
#include "tservidoremail.h"
#include "tservidorintegracao.h"
#include "system/tdmibacesso.h"
#include "system/tsistema.h"
#include "tickets/eticketerror.h"
#include "tickets/tcadredmine.h"
#include "tickets/tusuariosolicitanteacesso.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <memory>

namespace {

// Each test gets a new test database, an integration server that answers from the test Redmine at
// url, and a TLS mail server built on the test certificates; config receives their addresses
// before any TCadRedmine is made through Novo.
class Cadastro : public RedmineTest {
protected:
    void SetUp() override
    {
        RedmineTest::SetUp();
        // When the base SetUp has skipped the test, nothing else is built, and TearDown then
        // resets empty pointers.
        if (IsSkipped()) return;
        // The mail server cannot run without the generated certificate and key, so the test stops
        // here and shows the generator's error text.
        ASSERT_TRUE(cert.Ok()) << cert.Erro().toStdString();
        banco = std::make_unique<TBancoTeste>();
        integracao = std::make_unique<TServidorIntegracao>(url);
        email = std::make_unique<TServidorEmail>(cert.Servidor(), cert.ChaveServidor());
        // Both servers must exist before this point, since their Url() is read here; the CA file
        // lets the registration's mail client accept the test server's certificate.
        config.UrlIntegracao = integracao->Url();
        config.UrlEmail = email->Url();
        config.ArquivoCa = cert.ArquivoCa();
        // The requester register is built from the test database's access module; it works on the
        // USUARIOS rows that Usuario inserts.
        registro = std::make_unique<TUsuarioSolicitanteAcesso>(*banco->Sistema().dmIbAcesso);
    }
    void TearDown() override
    {
        // registro was built from banco's access module, so it is released before banco is.
        registro.reset();
        banco.reset();
        RedmineTest::TearDown();
    }
    // Each call makes a new registration for the given user, and every one shares the fixture's
    // company code, config and register; the default screen path has no '&', while
    // TicketEnviadoComAnexosUmaVezSo passes one and expects it to be gone from the description.
    std::unique_ptr<TCadRedmine> Novo(const QString& usuario, const QString& caminho = QStringLiteral("Quilar.exe > Apontamento"))
    {
        return std::make_unique<TCadRedmine>(usuario, empresa, caminho, config, *registro);
    }
    void Usuario(const QString& nome, const QString& completo, const QString& mail)
    {
        // The values bind in order to N, C and E; an empty mail is stored as it is, and the tests
        // use that for users without an e-mail.
        banco->Exec("insert into USUARIOS (NOME_US, NOME_COMPLETO_US, EMAIL_US) values (:N, :C, :E)", {nome, completo, mail});
    }
    QString Arquivo(const QString& nome, const QByteArray& conteudo)
    {
        // Files go into the fixture's QTemporaryDir, which is removed together with the fixture,
        // so tests may reuse the same names.
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }

    TCertificadosTeste cert;
    std::unique_ptr<TBancoTeste> banco;
    std::unique_ptr<TServidorIntegracao> integracao;
    std::unique_ptr<TServidorEmail> email;
    std::unique_ptr<IUsuarioSolicitante> registro;
    // A new code for each fixture keeps this test's tickets and e-mail addresses apart from those
    // of earlier runs on the shared Redmine.
    QString empresa = TRedmineTeste::CodigoUnico();
    QTemporaryDir dir;
};

} // namespace

TEST_F(Cadastro, SolicitanteConhecidoPeloServidorDeTickets)
{
    // ANA's address belongs to ticket-server user 17; SEMCONTA's address is new on each run;
    // SEMEMAIL has an empty mail; NAOEXISTE has no row.
    Usuario("ANA", "Ana Conceição", "ana@quilar.test");
    Usuario("SEMCONTA", "Sem Conta", "ninguem-" + empresa.toLower() + "@cliente.test");
    Usuario("SEMEMAIL", "Só Nome", "");
    const struct {
        const char* usuario;
        int id;
        bool validado;
    } casos[] = {{"ANA", 17, true}, {"SEMCONTA", 0, true}, {"SEMEMAIL", 0, false}, {"NAOEXISTE", 0, false}};
    for (const auto& c : casos) {
        // The count is taken before each case, so the difference holds only this case's requests:
        // one search when the user has an e-mail, none otherwise.
        const int pedidos = integracao->Pedidos().size();
        auto cad = Novo(QString::fromUtf8(c.usuario));
        cad->CarregarSolicitante();
        EXPECT_EQ(cad->IdUsuarioTicket(), c.id) << c.usuario;
        EXPECT_EQ(cad->EmailValidado(), c.validado) << c.usuario;
        // Without an e-mail nothing is asked.
        EXPECT_EQ(integracao->Pedidos().size() - pedidos, c.validado ? 1 : 0) << c.usuario;
    }
    auto cad = Novo(QStringLiteral("ANA"));
    cad->CarregarSolicitante();
    QString nome, sobrenome;
    // A full name of two words splits into the first word as nome and the second as sobrenome.
    cad->SepararNome(nome, sobrenome);
    EXPECT_EQ(nome, QStringLiteral("Ana"));
    EXPECT_EQ(sobrenome, QStringLiteral("Conceição"));
    EXPECT_FALSE(cad->PrecisaValidar(QStringLiteral("ana@quilar.test"))); // only the name may change
    // A different address needs a new code before it can be saved.
    EXPECT_TRUE(cad->PrecisaValidar(QStringLiteral("ana2@quilar.test")));
}

TEST_F(Cadastro, EmailNovoValidadoGravadoECriadoNoServidor)
{
    // JOANA starts with an empty mail, so the requester is not complete yet.
    Usuario("JOANA", "Joana", "");
    auto cad = Novo(QStringLiteral("JOANA"));
    cad->CarregarSolicitante();
    EXPECT_FALSE(cad->SolicitanteCompleto());

    // The checks of the requester panel, in order.
    const struct {
        const char* nome;
        const char* sobrenome;
        const char* email;
        const char* aviso;
    } avisos[] = {{" ", "B", "c", "Informe o Nome do Solicitante."},
                  {"A", " ", "", "Informe o Sobrenome do Solicitante."},
                  {"A", "B", " ", "Informe o Email do Solicitante."}};
    // Each row fills a field with a single space, so the check has to trim it. The warnings show
    // the order: the second row has both surname and e-mail blank, and the surname warning comes
    // first.
    for (const auto& a : avisos) {
        EXPECT_FALSE(cad->ConferirDados(a.nome, a.sobrenome, a.email));
        EXPECT_EQ(mensagens.ultimo(), QString::fromUtf8(a.aviso));
    }

    // The address is built from the unique company code, so it is new on the ticket server on each
    // run.
    const QString mail = empresa.toLower() + QStringLiteral("@cliente.test");
    ASSERT_TRUE(cad->PrecisaValidar(mail));
    ASSERT_TRUE(cad->SolicitarCodigo(mail, QStringLiteral("Joana D'Arc Souza")));
    // A wrong code gives false and an "Erro" message with the service's text. It does not throw,
    // and the e-mail stays unvalidated.
    EXPECT_FALSE(cad->ValidarCodigo(mail, QStringLiteral("999999x")));
    EXPECT_EQ(mensagens.itens.last().titulo, QStringLiteral("Erro"));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Código de validação inválido."));
    EXPECT_FALSE(cad->EmailValidado());
    // The right code is the one the mail test server generated for this address.
    ASSERT_TRUE(cad->ValidarCodigo(mail, email->Codigo(mail)));

    // The spaces around the name and surname are trimmed, and the parts are joined with one space
    // into "Joana D'Arc Souza".
    cad->GravarSolicitante(QStringLiteral(" Joana "), QStringLiteral("D'Arc Souza "), mail);
    EXPECT_EQ(banco->Linhas("select NOME_COMPLETO_US, EMAIL_US from USUARIOS where NOME_US = 'JOANA'").value(0),
              (QVariantList{"Joana D'Arc Souza", mail}));
    EXPECT_EQ(cad->NomeCompleto(), QStringLiteral("Joana D'Arc Souza"));
    EXPECT_TRUE(cad->SolicitanteCompleto());
    ASSERT_GT(cad->IdUsuarioTicket(), 0); // created by the integration service
    // The new user is read straight from the test Redmine. Its login must be the e-mail, and its
    // last name must be the saved surname.
    const QJsonObject u = TRedmineTeste::Json("GET", QStringLiteral("/users/%1.json").arg(cad->IdUsuarioTicket()));
    EXPECT_EQ(u.value("user").toObject().value("login").toString(), mail);
    EXPECT_EQ(u.value("user").toObject().value("lastname").toString(), QStringLiteral("D'Arc Souza"));

    // Saving the same data again changes nothing and creates nobody.
    const int pedidos = integracao->Pedidos().size();
    // Only GET requests may follow here: the existing user is looked up again, and no POST creates
    // a second one.
    cad->GravarSolicitante(QStringLiteral("Joana"), QStringLiteral("D'Arc Souza"), mail);
    for (const TPedidoTeste& p : integracao->Pedidos().mid(pedidos)) EXPECT_EQ(p.metodo, QByteArray("GET"));

    // A refused request shows the service's own message.
    email->Hoje = [] { return QDate::currentDate().addDays(3); };
    // The mail server's clock is set three days ahead, so the client's day token no longer
    // matches. The refusal shows the service's text as it is, and it clears the validation gained
    // above.
    EXPECT_FALSE(cad->SolicitarCodigo(mail, QStringLiteral("Joana")));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Token inválido."));
    EXPECT_FALSE(cad->EmailValidado());
}

TEST_F(Cadastro, TicketEnviadoComAnexosUmaVezSo)
{
    Usuario("ANA", "Ana Conceição", "ana@quilar.test");
    // The '&' in this path does not reach the description, which reads "Quilar.exe > Apontamento".
    auto cad = Novo(QStringLiteral("ANA"), QStringLiteral("Quilar.exe > &Apontamento"));
    cad->CarregarSolicitante();
    // This starts an empty task. Enviar checks the title and then the description before it sends
    // anything.
    cad->ResetarTarefa();
    // The checks, in order, before anything is sent.
    EXPECT_FALSE(cad->Enviar({}, "frmQuilar", "v"));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Informe o Título da Tarefa"));
    cad->Tarefa->TITULO = QStringLiteral("Não imprime etiqueta");
    EXPECT_FALSE(cad->Enviar({}, "frmQuilar", "v"));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Informe a Descrição da Tarefa"));
    // The lone CR here comes back from the server as CR LF; see the expected description.
    cad->Tarefa->DESCRICAO = QStringLiteral("Ao apontar a ficha\ra etiqueta não sai.");

    // The picture is not added by hand. Enviar receives it, puts it into Anexos, uploads it as
    // ImgForm.jpg and links it in the description.
    const QString figura = Arquivo(QStringLiteral("ImgForm.jpg"), "figura");
    ASSERT_TRUE(cad->Anexos.Adicionar(Arquivo(QStringLiteral("Log de Erros.txt"), "erro 1")));
    // Adding the same path a second time is refused.
    EXPECT_FALSE(cad->Anexos.Adicionar(dir.filePath(QStringLiteral("Log de Erros.txt"))));
    ASSERT_TRUE(cad->Anexos.Adicionar(Arquivo(QStringLiteral("config.ini"), "[a]")));
    // The local name drops the spaces, so "Log de Erros.txt" becomes "LogdeErros.txt". The server
    // still lists the file under its original name.
    EXPECT_EQ(cad->Anexos.Itens()[0].NOME_ARQ, QStringLiteral("LogdeErros.txt"));

    // A creation refused by the server keeps the tokens already obtained.
    cad->Tarefa->ID_PRIORIDADE = 999;
    // The server refuses priority 999, and Enviar throws ETicketError; the uploads done before
    // that keep their tokens in Anexos.
    EXPECT_THROW(cad->Enviar(figura, "frmQuilar", "01/02/2024 - 10:20 - 1.0.0"), ETicketError);
    // Two files were added by hand; the third is the screen picture that Enviar added, and the
    // retry must not add it again.
    ASSERT_EQ(cad->Anexos.Quantidade(), 3);
    QStringList tokens;
    for (const TAnexoLocal& a : cad->Anexos.Itens()) {
        EXPECT_FALSE(a.TOKEN.isEmpty()) << a.NOME_ARQ.toStdString();
        tokens << a.TOKEN;
    }
    cad->Tarefa->ID_PRIORIDADE = 2;
    // Clearing the messages makes the last one the notice of this Enviar.
    mensagens.itens.clear();
    const std::optional<TTicketCriado> criado = cad->Enviar(figura, "frmQuilar", "01/02/2024 - 10:20 - 1.0.0");
    ASSERT_TRUE(criado.has_value());
    QStringList depois;
    for (const TAnexoLocal& a : cad->Anexos.Itens()) depois << a.TOKEN;
    EXPECT_EQ(depois, tokens); // the picture once, and nothing uploaded twice
    // The success notice carries the new ticket's id and the title "Informação".
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Atendimento #%1 criado com Sucesso.").arg(criado->id));
    EXPECT_EQ(mensagens.itens.last().titulo, QStringLiteral("Informação"));

    const QJsonObject i = TRedmineTeste::Json("GET", QStringLiteral("/issues/%1.json?include=attachments,watchers").arg(criado->id))
                              .value("issue").toObject();
    EXPECT_EQ(i.value("subject").toString(), QStringLiteral("Não imprime etiqueta"));
    // The layout is: requester, a blank line, the path, form and version lines, a blank line, the
    // task text with its CR turned into CR LF, a blank line, and the picture link.
    EXPECT_EQ(i.value("description").toString(),
              QStringLiteral("Solicitante: Ana Conceição\r\n\r\n"
                             "Caminho da Tela: Quilar.exe > Apontamento\r\nFormulário: frmQuilar\r\n"
                             "Versão Sistema: 01/02/2024 - 10:20 - 1.0.0\r\n\r\n"
                             "Ao apontar a ficha\r\na etiqueta não sai.\r\n\r\n"
                             "Imagem da Tela:\r\n![](ImgForm.jpg)"));
    QStringList anexos;
    for (const QJsonValue& a : i.value("attachments").toArray()) anexos << a.toObject().value("filename").toString();
    // Sorting keeps the check from depending on the order the server lists attachments in.
    anexos.sort();
    EXPECT_EQ(anexos, QStringList({"ImgForm.jpg", "Log de Erros.txt", "config.ini"}));
    const QJsonArray watchers = i.value("watchers").toArray();
    ASSERT_EQ(watchers.size(), 1);
    // The requester's ticket-server id, 17, is the only watcher.
    EXPECT_EQ(watchers[0].toObject().value("id").toInt(), 17);
    QMap<int, QString> campos;
    for (const QJsonValue& c : i.value("custom_fields").toArray())
        campos[c.toObject().value("id").toInt()] = c.toObject().value("value").toString();
    // Fields 4 to 7 carry the company code, the user name, the e-mail and a fixed code.
    EXPECT_EQ(campos, (QMap<int, QString>{{4, empresa}, {5, "ANA"}, {6, "ana@quilar.test"}, {7, "ORVAN"}}));
    EXPECT_EQ(i.value("tracker").toObject().value("id").toInt(), 40);
    EXPECT_FALSE(i.contains("assigned_to"));
}

TEST_F(Cadastro, SemCaminhoESemImagemSemObservadorDesconhecido)
{
    Usuario("OUTRO", "Outro Cliente", "nao-cadastrado-" + empresa.toLower() + "@cliente.test");
    // This e-mail is unknown to the ticket server, and the path is blank.
    auto cad = Novo(QStringLiteral("OUTRO"), QStringLiteral("  "));
    cad->CarregarSolicitante();
    ASSERT_EQ(cad->IdUsuarioTicket(), 0);
    cad->ResetarTarefa();
    cad->Tarefa->TITULO = QStringLiteral("Dúvida");
    cad->Tarefa->DESCRICAO = QStringLiteral("Como faço?");
    const std::optional<TTicketCriado> criado = cad->Enviar({}, "frmX", "v");
    ASSERT_TRUE(criado.has_value());
    const QJsonObject i =
        TRedmineTeste::Json("GET", QStringLiteral("/issues/%1.json?include=watchers,attachments").arg(criado->id)).value("issue").toObject();
    // With a blank path and no picture, only the requester and the text remain; the form and
    // version given to Enviar do not appear either.
    EXPECT_EQ(i.value("description").toString(), QStringLiteral("Solicitante: Outro Cliente\r\n\r\nComo faço?\r\n\r\n"));
    // No watcher is added, because the requester's ticket-server id is 0.
    EXPECT_TRUE(i.value("watchers").toArray().isEmpty());
    EXPECT_TRUE(i.value("attachments").toArray().isEmpty());
}
