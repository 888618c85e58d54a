// The station on a Firebird server of the test's own that stops, restarts, dies or falls silent:
// the red strip in the station's language, "disconnected" for the status bar, the next action
// reconnecting by itself, the response limit, and the truth about a reading whose commit got no
// answer, exactly as the database has it.
#include "test_station_comum.h"

#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "sql/tsqlquery.h"
#include "tproxytcp.h"
#include "tservidorfirebird.h"

#include <QElapsedTimer>
#include <chrono>
#include <thread>

namespace {

const QString kSemConexao = QStringLiteral("Sem conexão com o banco de dados. Tente novamente.");

class ConexaoTest : public EstacaoBaseTest<> {
protected:
    void SetUp() override
    {
        srv = std::make_unique<TServidorFirebird>();
        if (!srv->Disponivel()) GTEST_SKIP() << "no Firebird server on this machine";
        EstacaoBaseTest::SetUp();
    }
    void TearDown() override
    {
        EstacaoBaseTest::TearDown();
        srv.reset();
    }
    void Cadastrar() override
    {
        // Every connection of the station goes through the server.
        banco->Ini(U("Paths"), U("DB"), CaminhoEstacao());
        banco->Ini(U("Paths"), U("DB_CATALOGO"), CaminhoEstacao());
        banco->Ini(U("QUILAR"), U("TEMPO_LIMITE_LEITURA"), U("2"));
        FabricaPequena();
        f->FichaComItem(U("000001"), U("0002"), 50, U("P1"), U("00000002"));
        f->FichaComItem(U("000001"), U("0003"), 30, U("P1"), U("00000003"));
        f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
        // Ticket codes "1" + program + sheet + sub-sheet.
        for (const auto& [k, v] : {std::pair{"PROG_POSINI", "2"}, {"PROG_TAM", "6"}, {"FICHA_POSINI", "8"},
                                   {"FICHA_TAM", "4"}, {"SUBFICHA_POSINI", "12"}, {"SUBFICHA_TAM", "4"}})
            f->Param(U("QUILAR"), U(k), U(v));
    }
    // A row that a second connection of the test keeps locked, and a trigger that makes the
    // reading wait for it at `momento`: while it waits, the test can pause or kill the server.
    void TravarLeituraEm(const char* momento)
    {
        banco->Exec(U("create table TESTE_TRAVA (N integer)"));
        banco->Exec(U("insert into TESTE_TRAVA (N) values (0)"));
        if (QByteArray(momento) == "commit") {
            banco->Exec(U("create trigger T_TESTE_MARCA for TRAVA_FICHA after insert or update as declare x integer; "
                          "begin x = rdb$set_context('USER_TRANSACTION', 'LEITURA', '1'); end"));
            banco->Exec(U("create trigger T_TESTE_COMMIT on transaction commit as begin "
                          "if (rdb$get_context('USER_TRANSACTION', 'LEITURA') = '1') then "
                          "update TESTE_TRAVA set N = N + 1; end"));
        } else {
            banco->Exec(U("create trigger T_TESTE_INSERT for PRODUCAO_SETOR before insert as begin "
                          "update TESTE_TRAVA set N = N + 1; end"));
        }
        trava = std::make_unique<TConexao>(U("trava"));
        trava->DriverName = sis().Conexao->DriverName;
        trava->Params = sis().Conexao->Params;
        trava->IniciarTransacao();
        TSQLQuery q(trava.get());
        q.SetSQL(U("update TESTE_TRAVA set N = N + 1"));
        q.ExecSQL();
    }
    virtual QString CaminhoEstacao() { return srv->Caminho(banco->Caminho); }
    std::unique_ptr<TServidorFirebird> srv;
    std::unique_ptr<TConexao> trava;
};

TEST_F(ConexaoTest, ServidorParadoEReiniciadoEntreLeituras)
{
    Posto(U("01"));
    Digitar(U("1"), U("1"));
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_TRUE(visao.conectada);

    srv->Parar();
    Digitar(U("1"), U("2"));
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_EQ(visao.UltimaMensagem(), kSemConexao);
    EXPECT_FALSE(visao.conectada);
    EXPECT_TRUE(est().LeituraEmDuvida().isEmpty()); // nothing had been committed
    // Every action says the same while the server is away, none with an error box.
    est().AtualizarInformacoes();
    EXPECT_EQ(visao.UltimaMensagem(), kSemConexao);
    Ler(U("100000100020000"));
    EXPECT_EQ(visao.UltimaMensagem(), kSemConexao);
    EXPECT_TRUE(mensagens.itens.isEmpty());

    ASSERT_TRUE(srv->Iniciar());
    Digitar(U("1"), U("2"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_TRUE(visao.conectada);
    EXPECT_EQ(Postagens(), 2);
    EXPECT_EQ(banco->Contar(U("TRAVA_FICHA"), U("ID_LEITURA_TF is not null")), 2);
    // The statements prepared on the old link work on the new one, again and again.
    est().AtualizarInformacoes();
    EXPECT_DOUBLE_EQ(Hoje(U("01")), 150);
    Ler(U("100000100030000"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_EQ(Postagens(), 3);
}

TEST_F(ConexaoTest, ServidorMortoAntesDaLeitura)
{
    Posto(U("01"));
    Digitar(U("1"), U("1"));
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    srv->Matar();
    Ler(U("100000100020000"));
    EXPECT_EQ(visao.UltimaMensagem(), kSemConexao);
    EXPECT_FALSE(visao.conectada);
    ASSERT_TRUE(srv->Iniciar());
    Ler(U("100000100020000"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_EQ(Postagens(), 2);
}

// The server falls silent (SIGSTOP) or dies (SIGKILL) while a reading waits in it, before its
// commit or during it. Within the limit the operator is told; a reading that was not committed is
// reported as not posted, and one in doubt is looked up on the next action after the server is
// back, the answer matching the rows in the database.
struct CasoFalha {
    const char* momento; // "insert": a statement before the commit; "commit": the commit itself
    bool matar;          // SIGKILL, else SIGSTOP
};

void PrintTo(const CasoFalha& c, std::ostream* os) { *os << c.momento << (c.matar ? "/SIGKILL" : "/SIGSTOP"); }

class FalhaDuranteLeituraTest : public ConexaoTest, public testing::WithParamInterface<CasoFalha> {};

TEST_P(FalhaDuranteLeituraTest, LimiteEVerdadeDepois)
{
    const CasoFalha c = GetParam();
    Posto(U("01"));
    TravarLeituraEm(c.momento);
    const bool noCommit = QByteArray(c.momento) == "commit";
    const QVariant anexo = banco->Valor(U("select CURRENT_CONNECTION from RDB$DATABASE"));

    std::thread falha([this, &c] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        if (c.matar) srv->Matar();
        else srv->Pausar();
    });
    QElapsedTimer relogio;
    relogio.start();
    Ler(U("100000100010000"));
    const qint64 ms = relogio.elapsed();
    falha.join();

    // Bounded: the 2 s limit (a kill answers at once), never the lock wait or the TCP timeout.
    EXPECT_LT(ms, 4500);
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_FALSE(visao.conectada);
    EXPECT_TRUE(mensagens.itens.isEmpty());
    if (noCommit) {
        EXPECT_EQ(est().LeituraEmDuvida(), U("100000100010000"));
        EXPECT_TRUE(visao.UltimaMensagem().contains(U("ao gravar a leitura 100000100010000"))) << visao.UltimaMensagem().toStdString();
    } else {
        EXPECT_TRUE(est().LeituraEmDuvida().isEmpty());
        EXPECT_EQ(visao.UltimaMensagem(),
                  c.matar ? kSemConexao
                          : U("O banco de dados não respondeu em 2 s. Leitura não gravada: 100000100010000. Tente novamente."));
    }

    // The server comes back and the lock goes.
    if (c.matar) {
        trava.reset();
        ASSERT_TRUE(srv->Iniciar());
    } else {
        srv->Continuar();
        trava->Rollback();
    }
    // The database has made up its mind once the reading's attachment is gone.
    const auto postadas = [&] { return banco->Contar(U("PRODUCAO_SETOR"), U("SETOR_PS = '01'")); };
    const auto anexoVivo = [&] {
        // The monitoring tables are a snapshot per transaction: a fresh one each time.
        TTransacao tr(*sis().Conexao);
        return banco->Contar(U("MON$ATTACHMENTS"), U("MON$ATTACHMENT_ID = :ID"), {anexo}) > 0;
    };
    for (int i = 0; i < 100 && anexoVivo(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int n = postadas();
    if (!noCommit) EXPECT_EQ(n, 0); // never committed

    // The next action tells the truth and does nothing else.
    Ler(U("100000100010000"));
    EXPECT_TRUE(visao.conectada);
    EXPECT_TRUE(est().LeituraEmDuvida().isEmpty());
    if (noCommit) {
        if (n == 1) {
            EXPECT_EQ(visao.UltimaMensagem(), U("Leitura anterior gravada: 100000100010000."));
            EXPECT_FALSE(visao.UltimaFoiErro());
        } else {
            EXPECT_EQ(visao.UltimaMensagem(),
                      U("Leitura anterior não gravada: 100000100010000. Leia novamente: 100000100010000."));
            EXPECT_TRUE(visao.UltimaFoiErro());
        }
        EXPECT_EQ(postadas(), n);
        Ler(U("100000100010000"));
    }
    // A rescan posts what was not posted and refuses what was, as always.
    EXPECT_EQ(postadas(), 1);
    if (n == 1) {
        EXPECT_TRUE(visao.UltimaFoiErro());
        EXPECT_TRUE(visao.UltimaMensagem().startsWith(U("Ficha já atualizada"))) << visao.UltimaMensagem().toStdString();
    } else {
        EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    }
}

// The server keeps the commit but its answer never reaches the station (a relay between them
// swallows it): the reading is in doubt, and the next action finds it posted, says so in green,
// and posts nothing more.
class CommitSemRespostaTest : public ConexaoTest {
protected:
    QString CaminhoEstacao() override
    {
        if (!proxy) {
            const int portaServidor = srv->Caminho(QString()).section(QLatin1Char('/'), 1).section(QLatin1Char(':'), 0, 0).toInt();
            proxy = std::make_unique<TProxyTcp>(portaServidor);
        }
        return QStringLiteral("127.0.0.1/%1:%2").arg(proxy->Porta()).arg(banco->Caminho);
    }
    // Sheet 0001 read in sector 01: committed, the answer swallowed.
    void LeituraEmDuvida()
    {
        ASSERT_GT(proxy->Porta(), 0);
        Posto(U("01"));
        TravarLeituraEm("commit");
        // The lock holder talks to the server directly: its answers must not be swallowed.
        ASSERT_TRUE(trava->Parametro(U("Database")).contains(QStringLiteral("/%1:").arg(proxy->Porta())));
        trava.reset();
        trava = std::make_unique<TConexao>(U("trava"));
        trava->DriverName = sis().Conexao->DriverName;
        for (const QString& p : sis().Conexao->Params)
            trava->Params << (p.startsWith(U("Database="), Qt::CaseInsensitive) ? U("Database=") + srv->Caminho(banco->Caminho) : p);
        trava->IniciarTransacao();
        TSQLQuery q(trava.get());
        q.SetSQL(U("update TESTE_TRAVA set N = N + 1"));
        q.ExecSQL();

        std::thread soltar([this] {
            // The reading now waits in its commit: from here on the station hears nothing, and the
            // commit goes through.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            proxy->DescartarRespostas(true);
            trava->Rollback();
        });
        Ler(U("100000100010000"));
        soltar.join();
        EXPECT_TRUE(visao.UltimaFoiErro());
        EXPECT_EQ(est().LeituraEmDuvida(), U("100000100010000"));
        EXPECT_TRUE(visao.UltimaMensagem().contains(U("ao gravar a leitura 100000100010000"))) << visao.UltimaMensagem().toStdString();
        proxy->DescartarRespostas(false);
        EXPECT_EQ(banco->Contar(U("PRODUCAO_SETOR"), U("SETOR_PS = '01'")), 1); // kept by the server
    }
    std::unique_ptr<TProxyTcp> proxy;
};

TEST_F(CommitSemRespostaTest, LeituraGravadaEncontradaNaProximaAcao)
{
    LeituraEmDuvida();
    if (HasFatalFailure()) return;

    Ler(U("100000100020000"));
    EXPECT_TRUE(visao.conectada);
    EXPECT_FALSE(visao.UltimaFoiErro());
    EXPECT_EQ(visao.UltimaMensagem(), U("Leitura anterior gravada: 100000100010000. Leia novamente: 100000100020000."));
    EXPECT_TRUE(est().LeituraEmDuvida().isEmpty());
    EXPECT_EQ(banco->Contar(U("PRODUCAO_SETOR"), U("SETOR_PS = '01'")), 1); // that action only asked

    Ler(U("100000100010000"));
    EXPECT_TRUE(visao.UltimaMensagem().startsWith(U("Ficha já atualizada"))) << visao.UltimaMensagem().toStdString();
    Ler(U("100000100020000"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_EQ(banco->Contar(U("PRODUCAO_SETOR"), U("SETOR_PS = '01'")), 2);
}

// Another station reads the same ticket before this one's next action: the turn now holds that
// reading's id, so the answer is "not posted", and reading it again is refused as already posted
// in the sector: nothing doubled, nothing lost.
TEST_F(CommitSemRespostaTest, OutraLeituraDaFichaAntesDaConferencia)
{
    LeituraEmDuvida();
    if (HasFatalFailure()) return;
    banco->Exec(U("update TRAVA_FICHA set ID_LEITURA_TF = 'outra-estacao-1' where CHAVE_TF = '000001/0001'"));

    Ler(U("100000100020000"));
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_EQ(visao.UltimaMensagem(),
              U("Leitura anterior não gravada: 100000100010000. Leia novamente: 100000100010000 e 100000100020000."));
    Ler(U("100000100010000"));
    EXPECT_TRUE(visao.UltimaMensagem().startsWith(U("Ficha já atualizada"))) << visao.UltimaMensagem().toStdString();
    EXPECT_EQ(banco->Contar(U("PRODUCAO_SETOR"), U("SETOR_PS = '01' and FICHA_PS = '0001'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, FalhaDuranteLeituraTest,
                         testing::Values(CasoFalha{"insert", false}, CasoFalha{"insert", true},
                                         CasoFalha{"commit", false}, CasoFalha{"commit", true}),
                         [](const testing::TestParamInfo<CasoFalha>& i) {
                             return std::string(i.param.momento) + (i.param.matar ? "_morto" : "_pausado");
                         });

} // namespace
