// The update-log client against a real HTTP server on loopback: the request it sends, the answer
// it accepts, every way the service can fail, and the company and text filters of the viewer.
#include "logatualizacao/tclientelogatualizacao.h"
#include "sql/equilarerror.h"
#include "tservidorhttpteste.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 literal to QString, so that accented literals such as "é" and "não" reach the
// client and the expected messages as the same characters the client produces.
QString U(const char* s) { return QString::fromUtf8(s); }

// Runs a fixed Listar call and returns the EQuilarError message. If the call succeeds it returns
// "<sem erro>", which contains none of the expected fragments, so the caller's check fails.
// Exceptions of any other type escape and fail the test.
QString ErroDe(const TClienteLogAtualizacao& c)
{
    try {
        c.Listar(QStringLiteral("ORVAN"), QStringLiteral("FRMQUILAR"));
    } catch (const EQuilarError& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<sem erro>");
}

} // namespace

TEST(ClienteLogAtualizacao, EnviaOFormularioELeAsVersoes)
{
    TServidorHttpTeste servidor;
    // The two entries differ on purpose: versao is a number in one and a string in the other, and
    // data is date-only in one and date-time in the other. Only the second entry carries a
    // company.
    servidor.Responder(200, QByteArray(R"({"success": true, "message": "", "result": [
        {"versao": 41, "data": "05/03/2024", "descricao": "<p>Corre\u00e7\u00e3o &amp; ajuste</p>", "empresa": ""},
        {"versao": "42", "data": "28/02/2025 14:30:00", "descricao": "<b>Nova</b>", "empresa": "ARVELA"}]})"));
    // A path prefix and a trailing slash in the setting are kept and folded.
    const TClienteLogAtualizacao cliente(servidor.Url() + QStringLiteral("/orvan/"));
    // The form value holds '&', '=', a space and a non-ASCII letter, so the client must encode it
    // as one field value.
    const QList<TVersaoAplicativo> v = cliente.Listar(QStringLiteral("ORVAN"), U("FRMQUILAR&X=1 é"));

    const QList<TPedidoTeste> pedidos = servidor.Pedidos();
    ASSERT_EQ(pedidos.size(), 1);
    const TPedidoTeste& r = pedidos[0];
    EXPECT_EQ(r.metodo, QByteArray("POST"));
    // The configured "/orvan/" prefix is kept, and its trailing slash merges with the service path
    // without producing "//".
    EXPECT_EQ(r.alvo, QByteArray("/orvan/services/index.php/aplicativolog/listar"));
    EXPECT_EQ(r.cabecalhos.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(r.cabecalhos.value("accept"), QByteArray("text/html, */*"));
    EXPECT_EQ(r.CampoFormulario(QStringLiteral("programa")), QStringLiteral("ORVAN"));
    EXPECT_EQ(r.CampoFormulario(QStringLiteral("form")), U("FRMQUILAR&X=1 é"));
    // No field X reaches the server, which shows the '&' inside the value was encoded rather than
    // sent raw.
    EXPECT_TRUE(r.CampoFormulario(QStringLiteral("X")).isNull());

    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0].Versao, 41);
    // A date-only value becomes midnight of that day.
    EXPECT_EQ(v[0].Data, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(v[0].Descricao, U("<p>Correção &amp; ajuste</p>"));
    EXPECT_EQ(v[0].Empresa, QString());
    EXPECT_EQ(v[1].Versao, 42);
    EXPECT_EQ(v[1].Data, QDateTime(QDate(2025, 2, 28), QTime(14, 30)));
    EXPECT_EQ(v[1].Empresa, QStringLiteral("ARVELA"));
}

TEST(ClienteLogAtualizacao, ListaVaziaOuSemResult)
{
    TServidorHttpTeste servidor;
    const TClienteLogAtualizacao cliente(servidor.Url());
    // An empty array, a missing result and a null result all yield an empty list, not an error.
    for (const char* corpo : {R"({"success": true, "result": []})", R"({"success": true})",
                              R"({"success": true, "result": null})"}) {
        SCOPED_TRACE(corpo);
        servidor.Responder(200, corpo);
        EXPECT_TRUE(cliente.Listar(QStringLiteral("ORVAN"), QStringLiteral("FRMQUILAR")).isEmpty());
    }
}

TEST(ClienteLogAtualizacao, FalhasDoServicoViramErrosClaros)
{
    struct Caso {
        const char* nome;
        int status;
        QByteArray corpo;
        QString contem;
    };
    // Each case pairs an HTTP status and body with a fragment the error message must contain. The
    // check uses contains rather than equality so the client may wrap the fragment in its own
    // wording.
    const Caso casos[] = {
        {"success false", 200, R"({"success": false, "message": "Programa n\u00e3o cadastrado.", "result": []})",
         U("Programa não cadastrado.")},
        {"success false sem mensagem", 200, R"({"success": false})", U("recusou a consulta")},
        {"não é JSON", 200, "<html>Erro interno</html>", U("não é um JSON válido")},
        {"JSON que não é objeto", 200, "[1, 2]", U("não é um JSON válido")},
        {"sem success", 200, R"({"result": []})", U("não traz o campo success")},
        {"result não é lista", 200, R"({"success": true, "result": {"versao": 1}})", U("não é uma lista")},
        {"versão que não é número", 200, R"({"success": true, "result": [{"versao": "x", "data": "01/01/2024"}]})",
         U("versão inválida")},
        {"data inválida", 200, R"({"success": true, "result": [{"versao": 1, "data": "31/02/2024"}]})",
         U("data inválida na resposta: 31/02/2024")},
        {"HTTP 500", 500, R"({"success": true, "result": []})", U("falha ao consultar o serviço")},
        {"HTTP 404", 404, "nada aqui", U("falha ao consultar o serviço")},
    };
    TServidorHttpTeste servidor;
    const TClienteLogAtualizacao cliente(servidor.Url());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        servidor.Responder(c.status, c.corpo);
        const QString erro = ErroDe(cliente);
        EXPECT_TRUE(erro.contains(c.contem)) << erro.toStdString();
    }
    // The service's own message is shown as it is.
    servidor.Responder(200, R"({"success": false, "message": "Fora do ar."})");
    // Here equality is checked, so the service's message must come back with no prefix or suffix
    // added.
    EXPECT_EQ(ErroDe(cliente), QStringLiteral("Fora do ar."));
}

TEST(ClienteLogAtualizacao, EnderecoAusenteInvalidoOuSemServidor)
{
    // Listening on port 0 lets the system pick a free port. The server closes at the end of the
    // block, leaving a port nobody listens on.
    quint16 portaLivre = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        portaLivre = s.serverPort();
    }
    struct Caso { QString url; QString contem; };
    // Blank or whitespace-only settings count as unconfigured. A non-http scheme or a missing
    // scheme is rejected as invalid.
    const Caso casos[] = {
        {QString(), U("não está configurado")},
        {QStringLiteral("   "), U("não está configurado")},
        {QStringLiteral("ftp://127.0.0.1"), U("endereço do serviço inválido")},
        {QStringLiteral("127.0.0.1:80"), U("endereço do serviço inválido")},
        {QStringLiteral("http://127.0.0.1:%1").arg(portaLivre), U("falha ao consultar o serviço")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url.toStdString());
        // The client is built outside ErroDe's try, so its constructor must not throw for any of
        // these URLs. The errors surface only from Listar.
        const QString erro = ErroDe(TClienteLogAtualizacao(c.url));
        EXPECT_TRUE(erro.contains(c.contem)) << erro.toStdString();
    }
}

TEST(ClienteLogAtualizacao, EmpresaDoUsuario)
{
    // Version 1 has no company, and version 4 repeats ARVELA in lower case.
    const QList<TVersaoAplicativo> todas = {
        {1, {}, QStringLiteral("a"), QString()},
        {2, {}, QStringLiteral("b"), QStringLiteral("ARVELA")},
        {3, {}, QStringLiteral("c"), QStringLiteral("TORIMA")},
        {4, {}, QStringLiteral("d"), QStringLiteral("arvela")},
    };
    struct Caso { const char* usuario; const char* empresa; QList<int> versoes; };
    // Entries with no company are seen by everyone. Only "TARVO" in exact case sees all versions,
    // even with no company, while "tarvo" is filtered like anyone else. The company comparison is
    // case-sensitive, since ARVELA never sees version 4.
    const Caso casos[] = {
        {"", "ARVELA", {1, 2}},
        {"OPERADOR", "TORIMA", {1, 3}},
        {"tarvo", "ARVELA", {1, 2}},
        {"", "OUTRA", {1}},
        {"TARVO", "ARVELA", {1, 2, 3, 4}},
        {"TARVO", "", {1, 2, 3, 4}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + "/" + c.empresa);
        QList<int> vistas;
        // The expected lists are in input order, so VersoesVisiveis must keep the order of its
        // input.
        for (const auto& v : VersoesVisiveis(todas, QString::fromLatin1(c.usuario), QString::fromLatin1(c.empresa)))
            vistas.append(v.Versao);
        EXPECT_EQ(vistas, c.versoes);
    }
}

TEST(ClienteLogAtualizacao, FiltroDeTextoLiteral)
{
    // The apostrophe, '%' and '_' are characters with special meaning in SQL LIKE patterns and
    // quoting, placed here to test literal matching.
    const QString descricao = U("<p>Ajuste no campo D'ÁGUA: 100% dos pedidos_novos</p>");
    struct Caso { const char* texto; bool acha; };
    // Blank text matches everything. The search ignores case, including accented letters, and
    // trims only the outer spaces. "''" failing shows the apostrophe is not treated as an escape.
    // "1%0", "AJUSTE%CAMPO" and "PEDIDOS_NOVO_" failing shows '%' and '_' are not wildcards.
    const Caso casos[] = {
        {"", true},
        {"   ", true},
        {"D'ÁGUA", true},
        {"d'água", true},
        {"  AJUSTE NO  ", true},
        {"'", true},
        {"''", false},
        {"100%", true},
        {"%", true},
        {"1%0", false},
        {"PEDIDOS_NOVOS", true},
        {"PEDIDOS_NOVO_", false},
        {"AJUSTE%CAMPO", false},
        {"DAGUA", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(DescricaoContem(descricao, U(c.texto)), c.acha);
    }
}
