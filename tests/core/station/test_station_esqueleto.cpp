// Every reading kind runs through the one posting skeleton: its ticket's turn written in the
// reading's transaction, the reading's record kept with it, and no more round trips to the server
// than its statements need (counted by the connection, on a warm station: a reading of the same
// kind came first, so nothing is prepared any more).
#include "test_station_leituras.h"

#include "sql/tconexao.h"
#include "sql/tsqlquery.h"
#include "station/ipainelfichacorte.h"

#include <functional>

namespace {

class TPainelMudo : public IPainelFichaCorte {
public:
    QString mensagem;
    void ExibirFichaCorte(const QString&, const QString&, const QString&, double) override {}
    void MostrarMensagemFichaCorte(const QString& texto) override { mensagem = texto; }
    void OcultarMensagemFichaCorte() override {}
};

// Sector 01 first in the sequence; a second sheet 000002/0001 of 100 pairs of the same product.
class EsqueletoTest : public LeiturasTest {
protected:
    void SetUp() override
    {
        LeiturasTest::SetUp();
        f->FichaComItem(U("000002"), U("0001"), 100, U("P1"), U("00000002"));
        banco->Exec(U("update ITENSPV set PADRON_IT = 'AZ'"));
    }

    struct Medida {
        TIdasVoltas idas;
        bool verde = false;
        QString mensagem;
    };
    // One reading, measured.
    Medida Medir(const std::function<void()>& leitura)
    {
        TConexao& con = *sis().Conexao;
        const TIdasVoltas antes = con.IdasVoltas();
        leitura();
        Medida m;
        m.idas = con.IdasVoltas() - antes;
        m.verde = !visao.UltimaFoiErro();
        m.mensagem = visao.UltimaMensagem();
        return m;
    }
    // Turns that carry a reading's id: one more per committed reading of a new ticket.
    int Registros() { return banco->Contar(U("TRAVA_FICHA"), U("ID_LEITURA_TF is not null")); }
    bool Vez(const QString& chave)
    {
        return banco->Contar(U("TRAVA_FICHA"), U("CHAVE_TF = :C and ID_LEITURA_TF is not null"), {chave}) == 1;
    }
    QString Cod(const char* prefixo, int id, int digitos)
    {
        return U(prefixo) + QStringLiteral("%1").arg(id, digitos, 10, QLatin1Char('0'));
    }
};

// For each kind: the warm-up reading and the measured one, the turn's key of the measured one,
// and the most round trips it may take in this factory (executions, fetch batches, begin, commit).
// The reading's id rides on its turn; the turn on the validation's first read where the
// kind's checks start with the sheet's facts (sheet, box, sub-product, the partial saved at once),
// on its own elsewhere.
struct CasoIdas {
    const char* nome;
    std::function<void(EsqueletoTest&)> preparar;
    std::function<void()> aquecer, ler;
    std::function<QString()> chave;
    const char* mensagem; // "": the cut-sheet panel's strip stays empty
    quint64 maxIdas;
};

TEST_F(EsqueletoTest, CadaTipoDeLeituraPeloMesmoEsqueleto)
{
    TPainelMudo painel;
    int caixa1 = 0, caixa2 = 0, sub1 = 0, sub2 = 0, op1 = 0, op2 = 0, corte1 = 0, corte2 = 0, mp1 = 0, mp2 = 0;
    auto subFichaMPrima = [&](int subProd) {
        const int id = f->Gerar(U("ID_SUBPROD_MPRIMA"));
        banco->Exec(U("insert into SUBPROD_MPRIMA (ID_SM, SUBPROD_ID_SM, MPRIMA_SM, COR_SM) values (:I, :S, 500, '01')"),
                    {id, subProd});
        return id;
    };
    auto subProd = [&](const char* prog, const char* subFicha) {
        return f->SubProd({.Prog = U(prog), .Ficha = U("0001"), .SubFicha = U(subFicha), .Tam = U("38"), .Qtde = 12,
                           .Pedido = prog == QLatin1String("000001") ? U("00000001") : U("00000002"),
                           .Item = U("001")});
    };
    const CasoIdas casos[] = {
        {"sheet", [](EsqueletoTest&) {}, [&] { Digitar(U("000001"), U("0001")); },
         [&] { Digitar(U("000002"), U("0001")); }, [] { return U("000002/0001"); }, "Ficha Atualizada.", 11},
        {"box",
         [&](EsqueletoTest&) {
             f->Param(U("QUILAR"), U("BAIXA_POR_TALAO"), U("S"));
             caixa1 = f->Caixa({.Pedido = U("00000001"), .Talao = U("12"), .QtdePar = 12, .Numeracao = U("38"),
                                .QtPares = U("12")});
             caixa2 = f->Caixa({.Pedido = U("00000002"), .Talao = U("12"), .QtdePar = 12, .Numeracao = U("38"),
                                .QtPares = U("12")});
         },
         [&] { Ler(Cod("9", caixa1, 7) + U("00")); }, [&] { Ler(Cod("9", caixa2, 7) + U("00")); }, [] { return U("000002/0001"); },
         "Ficha de Talão Atualizada.", 22},
        {"sub-product",
         [&](EsqueletoTest&) {
             sub1 = subProd("000001", "0001");
             sub2 = subProd("000002", "0001");
         },
         [&] { Ler(Cod("9", sub1, 8)); }, [&] { Ler(Cod("9", sub2, 8)); }, [] { return U("000002/0001"); }, "SubFicha Atualizada.",
         22},
        {"operation sheet",
         [&](EsqueletoTest&) {
             f->Param(U("GERAR_FICHA_PRODUCAO"), U("FICHA_SETOR_OPERACAO_TEMPO"), U("S"));
             op1 = f->OpSetor(U("000001"), U("0001"), U("01"), U("10"));
             op2 = f->OpSetor(U("000002"), U("0001"), U("01"), U("10"));
         },
         [&] { Ler(U("OP0000") + Cod("", op1, 7)); }, [&] { Ler(U("OP0000") + Cod("", op2, 7)); }, [] { return U("000002/0001"); },
         "Ficha Atualizada.", 36},
        {"moulding line",
         [&](EsqueletoTest&) {
             f->Param(U("EFICIENCIA_PRODUCAO"), U("TIPO"), U("INJETORA"));
             f->MPrima(500, U("PU PRETO"));
             mp1 = subFichaMPrima(subProd("000001", "0001"));
             mp2 = subFichaMPrima(subProd("000002", "0001"));
         },
         [&] { Ler(QString::number(mp1)); }, [&] { Ler(QString::number(mp2)); }, [] { return U("000002/0001"); },
         "Ficha de Corte Atualizada.", 14},
        {"cut sheet",
         [&](EsqueletoTest&) {
             f->MPrima(70, U("COURO LISO"));
             corte1 = f->FichaCorte({.MPrima = 70, .Cor = U("005"), .QtdeTot = 30});
             corte2 = f->FichaCorte({.MPrima = 70, .Cor = U("005"), .QtdeTot = 30});
         },
         [&] { est().AtualizarFichaCorte(Cod("28", corte1, 10), painel); },
         [&] { est().AtualizarFichaCorte(Cod("28", corte2, 10), painel); },
         [&] { return U("FC/") + QString::number(corte2); }, "", 8},
        {"partial, saved at once",
         [&](EsqueletoTest&) {
             f->Param(U("QUILAR"), U("BAIXA_PARCIAL"), U("S"));
             f->Param(U("QUILAR"), U("BAIXA_PARCIAL_GRAVAR_DIRETO"), U("S"));
         },
         [&] { Digitar(U("000001"), U("0001")); }, [&] { Digitar(U("000002"), U("0001")); },
         [] { return U("000002/0001"); }, "Ficha Atualizada.", 19},
    };
    for (const CasoIdas& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        painel.mensagem.clear();
        c.preparar(*this);
        Posto(U("01"));
        c.aquecer();
        ASSERT_FALSE(visao.UltimaFoiErro()) << qPrintable(visao.UltimaMensagem()) << qPrintable(painel.mensagem);
        const int registros = Registros();
        const Medida m = Medir(c.ler);
        if (*c.mensagem) {
            EXPECT_TRUE(m.verde);
            EXPECT_EQ(m.mensagem, U(c.mensagem));
        } else {
            EXPECT_TRUE(painel.mensagem.isEmpty()) << qPrintable(painel.mensagem);
        }
        EXPECT_EQ(Registros(), registros + 1) << "the reading's record";
        EXPECT_TRUE(Vez(c.chave())) << "the ticket's turn";
        EXPECT_EQ(m.idas.Preparos, 0u);
        EXPECT_EQ(m.idas.Commits, 1u);
        EXPECT_LE(m.idas.Total(), c.maxIdas)
            << "executions " << m.idas.Execucoes << ", batches " << m.idas.Lotes << ", begins " << m.idas.Inicios;
    }
}

} // namespace

namespace {

// A sheet reading that can only open the partial-posting panel writes nothing, so it takes no
// turn: its turn's row, inserted and rolled back while another station's save waited on the same
// new key, held that station for whole lock waits. Here another station holds the turn: the
// panel still opens at once, and its "Gravar" posts once that station is done.
TEST_F(EsqueletoTest, LeituraQueSoAbreOPainelParcialNaoTomaAVez)
{
    f->Param(U("QUILAR"), U("BAIXA_PARCIAL"), U("S"));
    Posto(U("01"));
    sis().Conexao->EsperaTravaSegundos = 1;
    TConexao outra(U("outra_estacao"));
    outra.DriverName = sis().Conexao->DriverName;
    outra.Params = sis().Conexao->Params;
    TTransacao tr(outra);
    TSQLQuery q(&outra);
    q.SetSQL(U("update or insert into TRAVA_FICHA (CHAVE_TF) values ('000001/0001') matching (CHAVE_TF)"));
    q.ExecSQL();

    Digitar(U("000001"), U("0001"));
    EXPECT_EQ(visao.paineisParciais, 1) << qPrintable(visao.UltimaMensagem());

    EXPECT_EQ(Postagens(), 0);

    tr.Commit();
    visao.digitacoesParcial = {{{}, true}};
    Digitar(U("000001"), U("0001"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_EQ(Postagens(), 1);
}

} // namespace
