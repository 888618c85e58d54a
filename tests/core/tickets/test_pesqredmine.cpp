// The ticket search: what a search lists from the test Redmine (cleaned description, messages
// without field changes, attachments without the screen picture, oldest update first), reloads
// that add without repeating, messages and files added, attachments fetched privately.
#include "test_tickets_comum.h"
#include "tservidorhttpteste.h"
#include "tickets/eticketerror.h"
#include "tickets/tpesqredmine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Joins each message as "author: text" in list order, so one QStringList comparison checks
// authors, texts and their order together.
QStringList Notas(const TTicketPesq& t)
{
    QStringList r;
    for (const TNotaTicket& n : t.LISTA_NOTAS) r << n.USUARIO_NOME + QStringLiteral(": ") + n.DESC_NOTA;
    return r;
}

// Keeps only the file names, in the ticket's own order; ids and other attachment data play no part
// in the comparisons that use it.
QStringList Anexos(const TTicketPesq& t)
{
    QStringList r;
    for (const TAnexoTicket& a : t.LISTA_ANEXOS) r << a.NOME_ARQ;
    return r;
}

} // namespace

// Both tickets carry one fresh company code so the search sees only them; the first gets two
// attachments and a note, the second a note and a status change, and every stored field is then
// checked along with the order by last update.
TEST_F(RedmineTest, PesquisaGuardaCadaTicketComoAJanelaMostra)
{
    // The size check of 2 below depends on no other ticket carrying this code.
    const QString empresa = TRedmineTeste::CodigoUnico();
    // The description ends with a blank line and the picture block; only "Texto do cliente" is
    // expected back, so the trailing line breaks and the block are both removed.
    const int comImagem = TRedmineTeste::CriarTicket(empresa, "JOSE", "Tela travada",
                                                     "Texto do cliente\r\n\r\nImagem da Tela:\r\n![](ImgForm.jpg)\r\n");
    // Only a bare "\r" follows the marker here and the stored description is expected to be empty,
    // so the cleanup must accept a lone carriage return as well as CRLF.
    const int soImagem = TRedmineTeste::CriarTicket(empresa, "JOSE", "Só a imagem", "Imagem da Tela:\r![](ImgForm.jpg)");
    // This file has the name used in the description's picture block and is the one the search
    // hides; log.txt is expected to remain.
    TRedmineTeste::Anexar(comImagem, "ImgForm.jpg", "jpeg");
    TRedmineTeste::Anexar(comImagem, "log.txt", "registro");
    TRedmineTeste::AdicionarNota(comImagem, "Já vamos ver.", TRedmineTeste::Bruno().chave);
    QThread::sleep(1); // updated_on has whole seconds
    // The following PUT to status 3 adds a change with no text, so the second ticket's messages
    // must hold only this note.
    TRedmineTeste::AdicionarNota(soImagem, "Resolvido", TRedmineTeste::Bruno().chave);
    TRedmineTeste::Json("PUT", QStringLiteral("/issues/%1.json").arg(soImagem),
                        QJsonObject{{"issue", QJsonObject{{"status_id", 3}}}});

    TPesqRedmine p(QStringLiteral("JOSE"), empresa, config);
    // An empty filter still returns the ticket moved to status 3, so no status restriction is
    // applied by default.
    p.Pesquisar({});
    ASSERT_EQ(p.Tickets().size(), 2);
    // The first ticket's last change comes before the one-second pause and the second ticket's
    // after it, so ascending update time puts the first ticket first.
    const TTicketPesq& a = p.Tickets()[0]; // oldest update first
    const TTicketPesq& b = p.Tickets()[1];
    EXPECT_EQ(a.ID_REDMINE, comImagem);
    EXPECT_EQ(b.ID_REDMINE, soImagem);
    EXPECT_LE(a.DATA_ATUALIZACAO, b.DATA_ATUALIZACAO);

    EXPECT_EQ(a.TITULO, QStringLiteral("Tela travada"));
    EXPECT_EQ(a.DESCRICAO, QStringLiteral("Texto do cliente"));
    EXPECT_EQ(b.DESCRICAO, QString());
    EXPECT_EQ(a.PROJETO_ID, 124);
    EXPECT_EQ(a.TIPO_DESC, QStringLiteral("Atendimento"));
    EXPECT_EQ(a.STATUS_ID, 1);
    EXPECT_EQ(b.STATUS_DESC, QStringLiteral("Resolvida"));
    EXPECT_EQ(a.PRIORIDADE_DESC, QStringLiteral("Normal"));
    EXPECT_EQ(a.AUTOR_DESC, QStringLiteral("Redmine Admin"));
    // A ticket without an assignee stores 0 here.
    EXPECT_EQ(a.ATRIBUIDO_ID, 0);
    EXPECT_EQ(a.CF_CHAVE_ID, 4);
    EXPECT_EQ(a.CF_CHAVE_DESC, empresa);
    EXPECT_EQ(a.CF_USUARIO_DESC, QStringLiteral("JOSE"));
    EXPECT_EQ(a.CF_EMAIL_DESC, QStringLiteral("cliente@quilar.test"));
    EXPECT_EQ(a.CF_SISTEMA_DESC, QStringLiteral("ORVAN"));
    EXPECT_EQ(a.DATA_INICIO, a.DATA_CRIACAO.date());
    // Field changes are not messages; the screen picture is not an attachment.
    EXPECT_EQ(Notas(a), QStringList({"Bruno Araújo: Já vamos ver."}));
    EXPECT_EQ(Notas(b), QStringList({"Bruno Araújo: Resolvido"}));
    EXPECT_EQ(Anexos(a), QStringList({"log.txt"}));

    // Reloading adds only what is new, and the same text twice is two messages.
    QThread::sleep(1); // a later second than the other ticket's last change, or the order is a tie
    // These notes go out under the integration account, which is why their author differs from the
    // earlier note's.
    ASSERT_TRUE(p.AdicionarNota(comImagem, QStringLiteral("Segue o arquivo")));
    ASSERT_TRUE(p.AdicionarNota(comImagem, QStringLiteral("Segue o arquivo")));
    // The expected list holds the old note once and the new text twice, so the reload appends what
    // is new without dropping entries that share a text.
    p.RecarregarTicket(comImagem);
    // Linha maps a ticket id to its current row; a reload can move the ticket, so the row is
    // looked up again rather than reusing index 0.
    const TTicketPesq& r = p.Tickets()[p.Linha(comImagem)];
    EXPECT_EQ(Notas(r), QStringList({"Bruno Araújo: Já vamos ver.", "Integração Orvan: Segue o arquivo",
                                     "Integração Orvan: Segue o arquivo"}));
    // The new notes give this ticket a later update second than the other ticket's, so it moves to
    // the end of the ascending order.
    EXPECT_EQ(p.Linha(comImagem), 1); // now the most recently updated
    // No warning may have been raised anywhere along the path above.
    EXPECT_TRUE(mensagens.itens.isEmpty());
}

// One filter object is refined step by step, so each Pesquisar runs with every earlier setting
// plus the new one.
TEST_F(RedmineTest, FiltroSoComUmaDataEStatusTodas)
{
    const QString empresa = TRedmineTeste::CodigoUnico();
    const int nova = TRedmineTeste::CriarTicket(empresa, "U", "nova");
    // The last argument is the status the ticket is created with; Situacao = 5 later selects
    // exactly this one.
    const int fechada = TRedmineTeste::CriarTicket(empresa, "U", "fechada", "d", 5);
    TPesqRedmine p(QStringLiteral("U"), empresa, config);
    TFiltroTickets f;
    // With only a start date and no end date the range is ignored, so both tickets return.
    f.Inicio = QDate(2000, 1, 1); // alone: no date filter
    p.Pesquisar(f);
    EXPECT_EQ(p.Tickets().size(), 2);
    // Status 1 keeps only the ticket created without an explicit status.
    f.Situacao = 1;
    p.Pesquisar(f);
    ASSERT_EQ(p.Tickets().size(), 1);
    EXPECT_EQ(p.Tickets()[0].ID_REDMINE, nova);
    f.Situacao = 5;
    p.Pesquisar(f);
    ASSERT_EQ(p.Tickets().size(), 1);
    EXPECT_EQ(p.Tickets()[0].ID_REDMINE, fechada);
    // The text is added on top of Situacao 5; nothing matches, and the list becomes empty instead
    // of keeping the previous result.
    f.Texto = QStringLiteral("nada disso");
    p.Pesquisar(f);
    EXPECT_TRUE(p.Tickets().isEmpty());
}

TEST_F(RedmineTest, NotaEArquivoComAvisos)
{
    const QString empresa = TRedmineTeste::CodigoUnico();
    const int id = TRedmineTeste::CriarTicket(empresa, "U", "anexos");
    TPesqRedmine p(QStringLiteral("U"), empresa, config);
    // Before any search the ticket is not in the list, so the note is refused with a warning
    // instead of being sent.
    EXPECT_FALSE(p.AdicionarNota(id, QStringLiteral("antes de pesquisar")));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Pesquise o Ticket antes de Adicionar as Notas."));
    p.Pesquisar({});
    // Text of only spaces and line breaks counts as empty.
    EXPECT_FALSE(p.AdicionarNota(id, QStringLiteral(" \r\n ")));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Informe a Descrição da Nota."));
    // Input warnings use the title "Alerta"; the login test shows refusals titled "Erro".
    EXPECT_EQ(mensagens.itens.last().titulo, QStringLiteral("Alerta"));

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("Relatório Diário.txt"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("linha 1\nlinha 2\n");
    f.close();
    // Clearing here leaves ultimo() below pointing at the duplicate refusal and nothing earlier.
    mensagens.itens.clear();
    // The upload updates the ticket's attachment list in place, without another Pesquisar.
    ASSERT_TRUE(p.AdicionarArquivo(id, arquivo));
    const TTicketPesq& t = p.Tickets()[p.Linha(id)];
    ASSERT_EQ(t.LISTA_ANEXOS.size(), 1);
    // A second file of the same (cleaned) name is refused.
    QDir().mkpath(dir.filePath(QStringLiteral("outra")));
    // A different folder, runs of spaces and no accents: the name cleaning drops accents and
    // blanks, so both paths reduce to "RelatorioDiario.txt".
    const QString outro = dir.filePath(QStringLiteral("outra/Relatorio   Diario.txt"));
    QFile::copy(arquivo, outro);
    // The comparison is made on cleaned names before uploading, so the list stays at one
    // attachment.
    EXPECT_FALSE(p.AdicionarArquivo(id, outro));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Já existe um Anexo com esse Nome de Arquivo."));
    EXPECT_EQ(p.Tickets()[p.Linha(id)].LISTA_ANEXOS.size(), 1);

    // The attachment is fetched with the key in a header, into a file only this user can read.
    const QString baixado = p.BaixarAnexo(p.Tickets()[p.Linha(id)].LISTA_ANEXOS[0]);
    QFile b(baixado);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("linha 1\nlinha 2\n"));
    // Neither group nor others may read the downloaded file.
    EXPECT_EQ(QFileInfo(baixado).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    // The folder holding it also denies read and search to others.
    EXPECT_EQ(QFileInfo(QFileInfo(baixado).path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    // The API key must not appear in the returned path.
    EXPECT_FALSE(baixado.contains(config.ChaveApi));
}

// A local HTTP stub replaces the test Redmine: the list gives three ids, the detail of 13 answers
// 500, and the other details succeed.
TEST(PesqRedmine, ErroNoMeioDaPesquisaDeixaOQueJaFoiLidoEmOrdem)
{
    TServidorHttpTeste s([](const TPedidoTeste& p) {
        TRespostaTeste r;
        if (p.caminho == QLatin1String("/issues.json")) {
            // The list carries only ids and every other field comes from each ticket's own
            // request, so the search fetches tickets one at a time.
            r.corpo = R"({"issues":[{"id":11},{"id":12},{"id":13}]})";
        } else if (p.caminho == QLatin1String("/issues/13.json")) {
            r.status = 500;
            r.motivo = "Internal Server Error";
        } else {
            // "/issues/" is 8 characters, so mid(8, 2) takes the two-digit id, e.g.
            // "/issues/11.json" gives "11".
            const QByteArray id = p.caminho.mid(8, 2).toLatin1();
            // Ticket 11 is updated on the 5th and 12 on the 2nd, so ascending order puts 12 first
            // although the list gives 11 first.
            const QByteArray dia = id == "11" ? "05" : "02";
            r.corpo = R"({"issue":{"id":)" + id + R"(,"subject":"s","description":"d","start_date":"2024-03-01",)"
                      R"("created_on":"2024-03-01T10:00:00Z","updated_on":"2024-03-)" + dia + R"(T10:00:00Z",)"
                      R"("project":{"id":124,"name":"P"},"tracker":{"id":40,"name":"T"},"status":{"id":1,"name":"Nova"},)"
                      R"("priority":{"id":2,"name":"Normal"}}})";
        }
        return r;
    });
    TConfigTickets config;
    config.UrlRedmine = s.Url();
    TPesqRedmine p(QStringLiteral("U"), QStringLiteral("E"), config);
    int antes = 0, depois = 0;
    // The hooks count change notices; the error must still close the single AntesDeMudar with one
    // DepoisDeMudar.
    p.AntesDeMudar = [&] { ++antes; };
    p.DepoisDeMudar = [&] { ++depois; };
    try {
        p.Pesquisar({});
        FAIL() << "no error";
    } catch (const ETicketError& e) {
        // The message names the failing id in quotes, then, after a lone "\r", the HTTP status
        // line.
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Erro na Requisição - Pesquisa Ticket \"13\"\rHTTP/1.1 500 Internal Server Error"));
    }
    // Tickets read before the failure are kept, already sorted.
    ASSERT_EQ(p.Tickets().size(), 2);
    EXPECT_EQ(p.Tickets()[0].ID_REDMINE, 12);
    EXPECT_EQ(p.Tickets()[1].ID_REDMINE, 11);
    EXPECT_EQ(antes, 1);
    EXPECT_EQ(depois, 1);
    // Sent with the company and user restriction, every status.
    const TPedidoTeste lista = s.Pedidos().value(0);
    EXPECT_EQ(lista.Consulta(QStringLiteral("project_id")), QStringLiteral("124"));
    EXPECT_EQ(lista.Consulta(QStringLiteral("cf_4")), QStringLiteral("E"));
    EXPECT_EQ(lista.Consulta(QStringLiteral("cf_5")), QStringLiteral("U"));
    // "*" asks for every status, matching the empty filter.
    EXPECT_EQ(lista.Consulta(QStringLiteral("status_id")), QStringLiteral("*"));
    EXPECT_FALSE(lista.consulta.hasQueryItem(QStringLiteral("limit")));
}
