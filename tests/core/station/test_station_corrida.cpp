// Station cores racing for the same tickets on the loopback Firebird server: each core is the
// screen's own station logic with a recording view, on a thread and connection of its own, and
// all of them read the same ticket at a barrier (then a start skew of 0, 10 or 50 ms). Exactly one
// posting per ticket and sector may come out of it, with its follow-ups once; every other station
// shows the refusal the same reading shows a moment later.
#include "test_station_comum.h"

#include "sql/tconexao.h"
#include "system/tsistema.h"

#include <QThread>
#include <barrier>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct CasoCorrida {
    const char* setor;
    bool parcial;
    int estacoes;
};

std::string NomeCaso(const testing::TestParamInfo<CasoCorrida>& i)
{
    return std::string("setor") + i.param.setor + (i.param.parcial ? "_parcial_" : "_inteira_")
           + std::to_string(i.param.estacoes) + "estacoes";
}

constexpr int kRodadas = 6;            // skews 0, 10, 50, 0, 10, 50 ms
constexpr int kAtrasos[] = {0, 10, 50};
const QString kFicha = QStringLiteral("0001");
constexpr double kPares = 12;

QString ProgRodada(int r) { return QStringLiteral("3%1").arg(r, 5, 10, QLatin1Char('0')); }

// What one station showed for one reading.
struct Resultado {
    bool verde = false;
    QString mensagem;
};

class CorridaTest : public DbTest, public testing::WithParamInterface<CasoCorrida> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const QString servidor = ServidorTeste();
        if (servidor.isEmpty()) GTEST_SKIP() << "QUILAR_TEST_SERVER not set (./test.sh starts a server)";
        banco->Ini(U("Paths"), U("DB"), servidor + QLatin1Char(':') + banco->Caminho);
        banco->Ini(U("Paths"), U("DB_CATALOGO"), servidor + QLatin1Char(':') + banco->Caminho);
        f = std::make_unique<TProducaoFixture>(*banco);
        Fabrica();
    }
    void TearDown() override
    {
        f.reset();
        DbTest::TearDown();
    }

    // Sectors 01 (raw material issued by sheet), 02, 08 (finished goods into stock, items to
    // stock when complete), none waiting for another; product P1 with a two-line bill of
    // materials; one fresh sheet of 12 pairs per round, plus a control sheet.
    void Fabrica()
    {
        f->Funcionario(U("001"), U("JOAO"));
        f->Setor({.Cod = U("01"), .Nome = U("CORTE"), .Ordem = 1});
        f->Setor({.Cod = U("02"), .Nome = U("COSTURA"), .Ordem = 2});
        f->Setor({.Cod = U("08"), .Nome = U("EXPEDICAO"), .Ordem = 8, .Liberar = U("S"), .AtuSitItem = U("S")});
        f->Produto(U("P1"), U("TENIS"));
        f->MPrima(10, U("COURO"));
        f->MPrima(20, U("LINHA"));
        for (const auto& [mp, consumo] : {std::pair{10, 0.5}, std::pair{20, 2.0}})
            banco->Exec(U("insert into FICHA_TECNICA (ID_FT, PROD_FT, PADRON_FT, TAM_FT, MPRIMA_FT, COR_FT, CONSUMO_FT) "
                          "values (0, 'P1', '*', '*', :M, '01', :C)"),
                        {mp, consumo});
        f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
        f->Param(U("QUILAR"), U("BX_ESTOQUE_MPRIMA_FICHA"), U("S"));
        f->Param(U("QUILAR"), U("FILIAL_BX_ESTOQUE_FICHA"), U("1"));
        f->Param(U("QUILAR"), U("SETOR_BX_ESTOQUE_FICHA"), U("01"));
        f->Param(U("QUILAR"), U("BAIXA_PARCIAL"), GetParam().parcial ? U("S") : U("N"));
        for (int r = 0; r <= kRodadas; ++r) // round kRodadas: the control sheet
            f->FichaComItem(ProgRodada(r), kFicha, kPares, U("P1"), U("9") + ProgRodada(r).rightJustified(7, QLatin1Char('0')));
    }

    // Rows that a posting of this sheet left behind, by table.
    QVector<int> Rastros(const QString& prog)
    {
        return {banco->Contar(U("PRODUCAO_SETOR"), U("PROG_PS = :P and SETOR_PS = :S"), {prog, QString::fromLatin1(GetParam().setor)}),
                banco->Valor(U("select count(*) from PRODUCAO_SETOR_GRADE G join PRODUCAO_SETOR P on P.ID_PS = "
                               "G.ID_PRODUCAO_SETOR_PG where P.PROG_PS = :P"),
                             {prog})
                    .toInt(),
                banco->Contar(U("SAIDAMP"), U("PROG_SMP = :P"), {prog}),
                banco->Contar(U("PRODUCAO_ESTOQUE"), U("PROG_ES = :P"), {prog}),
                banco->Contar(U("ENTRADAMP"), U("PROG_EMP = :P"), {prog}),
                banco->Contar(U("ITENSPV"), U("PROG_IT = :P and SIT_IT = 'E'"), {prog})};
    }
    double ParesPostados(const QString& prog)
    {
        return banco->Valor(U("select coalesce(sum(QTDE_PS), 0) from PRODUCAO_SETOR where PROG_PS = :P"), {prog}).toDouble();
    }

    std::unique_ptr<TProducaoFixture> f;
};

// One station core: its own system object (and so its own connections) on the calling thread.
class EstacaoNaThread {
public:
    explicit EstacaoNaThread(const QString& setor)
    {
        TSistema::UsarNaThread(&m_sis);
        m_sis.CriarConexoes();
        m_sis.ConfigurarConexoes();
        m_est = std::make_unique<TEstacao>(visao, &m_tocador);
        m_est->Criar();
        m_est->Mostrar();
        m_est->SelecionarSetor(setor);
        m_est->SelecionarFuncionario(U("001"));
    }
    ~EstacaoNaThread()
    {
        m_est.reset();
        TSistema::UsarNaThread(nullptr);
    }
    Resultado Ler(const QString& prog, const QString& ficha)
    {
        visao.mensagens.clear();
        visao.dialogos.clear();
        visao.digitacoesParcial = {{{}, true}}; // the panel opens with what is pending: "Gravar"
        visao.prog = prog;
        visao.ficha = ficha;
        visao.subFicha.clear();
        m_est->EnterSubFicha();
        Resultado r;
        r.verde = !visao.mensagens.isEmpty() && !visao.UltimaFoiErro();
        r.mensagem = visao.mensagens.isEmpty() ? visao.dialogos.join(U(" | ")) : visao.UltimaMensagem();
        return r;
    }
    TVisaoGravada visao;

private:
    TSistema m_sis;
    TTocadorGravado m_tocador;
    std::unique_ptr<TEstacao> m_est;
};

TEST_P(CorridaTest, UmaPostagemPorFichaESetorEORecusadoVeARecusaDeDepois)
{
    const CasoCorrida caso = GetParam();
    const QString setor = QString::fromLatin1(caso.setor);
    sis(); // the station file and the process's own system object, for the checks

    // A lone posting of the control sheet: what one posting leaves behind.
    QVector<int> controle;
    {
        std::thread t([&] {
            EstacaoNaThread e(setor);
            const Resultado r = e.Ler(ProgRodada(kRodadas), kFicha);
            EXPECT_TRUE(r.verde) << r.mensagem.toStdString();
        });
        t.join();
        controle = Rastros(ProgRodada(kRodadas));
        ASSERT_EQ(controle[0], 1);
        if (caso.parcial) {
            ASSERT_GT(controle[1], 0);
        }
        if (setor == U("01") && !caso.parcial) {
            ASSERT_GT(controle[2], 0);
        }
        if (setor == U("08") && !caso.parcial) {
            ASSERT_GT(controle[3], 0);
        }
    }

    const int n = caso.estacoes;
    std::barrier barreira(n);
    QVector<QVector<Resultado>> resultados(n, QVector<Resultado>(kRodadas));
    QVector<Resultado> depois(kRodadas);
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            EstacaoNaThread e(setor);
            for (int r = 0; r < kRodadas; ++r) {
                barreira.arrive_and_wait();
                QThread::msleep(ulong(i * kAtrasos[r % 3]));
                resultados[i][r] = e.Ler(ProgRodada(r), kFicha);
            }
            barreira.arrive_and_wait();
            // The same readings once more, alone: the refusal a later reading shows.
            if (i == 0)
                for (int r = 0; r < kRodadas; ++r) depois[r] = e.Ler(ProgRodada(r), kFicha);
        });
    for (auto& t : threads) t.join();

    for (int r = 0; r < kRodadas; ++r) {
        const QString prog = ProgRodada(r);
        const std::string onde = "rodada " + std::to_string(r) + " (atraso " + std::to_string(kAtrasos[r % 3]) + " ms)";
        int verdes = 0;
        for (int i = 0; i < n; ++i) verdes += resultados[i][r].verde;
        EXPECT_EQ(verdes, 1) << onde;
        EXPECT_FALSE(depois[r].verde) << onde;
        for (int i = 0; i < n; ++i) {
            if (resultados[i][r].verde) continue;
            // With partial posting a station whose panel opened before the other's "Gravar" hears
            // from its own "Gravar" that nothing is left; one that read later is refused at once.
            const QString& m = resultados[i][r].mensagem;
            if (caso.parcial && m == U("Ficha já atualizada neste setor.")) continue;
            EXPECT_EQ(m, depois[r].mensagem) << onde << ", estação " << i;
        }
        EXPECT_EQ(Rastros(prog), controle) << onde;
        EXPECT_DOUBLE_EQ(ParesPostados(prog), kPares) << onde;
    }
}

INSTANTIATE_TEST_SUITE_P(Estacoes, CorridaTest,
                         testing::Values(CasoCorrida{"01", false, 2}, CasoCorrida{"02", false, 2},
                                         CasoCorrida{"08", false, 2}, CasoCorrida{"01", true, 2},
                                         CasoCorrida{"02", true, 2}, CasoCorrida{"08", true, 2},
                                         CasoCorrida{"01", false, 4}, CasoCorrida{"02", false, 4},
                                         CasoCorrida{"08", false, 4}, CasoCorrida{"02", true, 4}),
                         NomeCaso);

} // namespace
