// The mail service over TLS: a certificate authority named in the settings is trusted, anything
// else is refused before a byte of the request leaves; codes and the day's token travel as the
// service expects.
#include "tcertificadosteste.h"
#include "test_tickets_comum.h"
#include "tservidoremail.h"
#include "tickets/eticketerror.h"
#include "tickets/tclienteemail.h"

TEST(ClienteEmail, CodigoPedidoEConferidoSobreTls)
{
    // The test certificates are generated on the spot; when that fails, the test stops and shows
    // the reason.
    const TCertificadosTeste cert;
    ASSERT_TRUE(cert.Ok()) << cert.Erro().toStdString();
    TServidorEmail s(cert.Servidor(), cert.ChaveServidor());
    TConfigHttp http;
    http.ArquivoCa = cert.ArquivoCa();
    // The token is computed with the word "vemtul", the same word the server's TokenEsperado uses
    // below.
    TClienteEmail c(s.Url(), QStringLiteral("vemtul"), http);
    // The '+' in the address checks that the query string is encoded so that the '+' is not read
    // back as a space.
    const QString email = QStringLiteral("jose+1@cliente.test");

    const TRespostaEmail pedido = c.SolicitarCodigoEmail(email, QStringLiteral("José da Silva"));
    EXPECT_TRUE(pedido.success) << pedido.message.toStdString();
    // The server is new, so its first recorded request is this one.
    const TPedidoTeste p = s.Pedidos().value(0);
    EXPECT_EQ(p.caminho, QStringLiteral("/mail/index.php/email/solicitar/codigo"));
    EXPECT_EQ(p.Consulta(QStringLiteral("email")), email); // "+" arrives as itself
    EXPECT_EQ(p.Consulta(QStringLiteral("nome")), QStringLiteral("José da Silva"));
    // The token is made from the address, today's date and the word, and it is compared as Latin-1
    // bytes.
    EXPECT_EQ(p.Consulta(QStringLiteral("token")).toLatin1(), TServidorEmail::TokenEsperado(email, QDate::currentDate(), "vemtul"));

    // A wrong code is an answer and not an exception: success is false, and the message is the
    // service's own.
    const TRespostaEmail errado = c.ValidarCodigoEmail(email, QStringLiteral("000000"));
    EXPECT_FALSE(errado.success);
    EXPECT_EQ(errado.message, QStringLiteral("Código de validação inválido."));
    EXPECT_TRUE(c.ValidarCodigoEmail(email, s.Codigo(email)).success);

    // Yesterday's token is the service's to refuse.
    c.Hoje = [] { return QDate::currentDate().addDays(-1); };
    // The client's clock is one day behind, so its token differs from the one the server expects.
    const TRespostaEmail ontem = c.SolicitarCodigoEmail(email, QStringLiteral("José da Silva"));
    EXPECT_FALSE(ontem.success);
    EXPECT_EQ(ontem.message, QStringLiteral("Token inválido."));
}

TEST(ClienteEmail, SoConfiaNaAutoridadeConfigurada)
{
    const TCertificadosTeste cert;
    ASSERT_TRUE(cert.Ok()) << cert.Erro().toStdString();
    const struct {
        const char* caso;
        bool servidorConfiavel;
        QString ca;
        const char* erro; // start of the message; null when it must work
    } casos[] = {
        {"certificado da autoridade configurada", true, cert.ArquivoCa(), nullptr},
        {"sem a autoridade nas configurações", true, QString(), "Falha na conexão segura com localhost: "},
        {"certificado de outra origem", false, cert.ArquivoCa(), "Falha na conexão segura com localhost: "},
        {"arquivo da autoridade inexistente", true, QStringLiteral("/nao/existe/ca.pem"),
         "Certificado de autoridade não encontrado ou inválido: /nao/existe/ca.pem"},
    };
    // Each case gets a new server. An empty ArquivoCa fails just like a foreign certificate, so
    // only the configured authority is accepted; a missing CA file fails with a message that names
    // the path.
    for (const auto& c : casos) {
        TServidorEmail s(c.servidorConfiavel ? cert.Servidor() : cert.Estranho(),
                         c.servidorConfiavel ? cert.ChaveServidor() : cert.ChaveEstranho());
        TConfigHttp http;
        http.ArquivoCa = c.ca;
        TClienteEmail cliente(s.Url(), QStringLiteral("vemtul"), http);
        // A success must match a case with no expected error. A transport error must match a case
        // that expects one, start with that text, and leave the server with no recorded request.
        try {
            const TRespostaEmail r = cliente.SolicitarCodigoEmail(QStringLiteral("a@b.test"), QStringLiteral("A B"));
            EXPECT_EQ(c.erro, nullptr) << c.caso;
            EXPECT_TRUE(r.success) << c.caso;
        } catch (const ETransporteError& e) {
            ASSERT_NE(c.erro, nullptr) << c.caso << ": " << e.Mensagem().toStdString();
            EXPECT_TRUE(e.Mensagem().startsWith(QString::fromUtf8(c.erro))) << c.caso << ": " << e.Mensagem().toStdString();
            EXPECT_TRUE(s.Pedidos().isEmpty()) << c.caso; // nothing was sent to an untrusted peer
        }
    }
}

TEST(ClienteEmail, ErroHttpComORotuloDaOperacao)
{
    const TCertificadosTeste cert;
    ASSERT_TRUE(cert.Ok()) << cert.Erro().toStdString();
    TServidorEmail s(cert.Servidor(), cert.ChaveServidor());
    TConfigHttp http;
    http.ArquivoCa = cert.ArquivoCa();
    TClienteEmail c(s.Url() + QStringLiteral("/outro"), QStringLiteral("vemtul"), http); // nothing lives there
    const struct {
        std::function<void()> pedido;
        QString mensagem;
    } casos[] = {
        {[&] { c.SolicitarCodigoEmail("a@b.test", "A"); }, QStringLiteral("Erro na Requisição - Validação Email\rHTTP/1.1 404 Not Found")},
        {[&] { c.ValidarCodigoEmail("a@b.test", "1"); }, QStringLiteral("Erro na Requisição - Validar Código Ativação\rHTTP/1.1 404 Not Found")},
    };
    for (const auto& caso : casos) {
        try {
            caso.pedido();
            // Reaching this line means the call threw nothing, which counts as a failure.
            ADD_FAILURE() << "no error";
        } catch (const ETicketError& e) {
            EXPECT_EQ(e.Mensagem(), caso.mensagem);
        }
    }
}
