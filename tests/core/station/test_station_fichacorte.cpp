// Cut sheets at the station: F5's sector checks and the reading made in the cut-sheet panel,
// driven as the panel drives them, against a real database.
#include "test_station_comum.h"

#include "station/ipainelfichacorte.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The screen's side of F5: which panels it was asked for and which boxes it showed.
class TVisaoFichaCorte : public TVisaoGravada {
public:
    struct Abertura {
        QString setor, funcionario;
    };
    QList<Abertura> aberturas;
    QList<TIconeDialogo> icones;
    int paginaExibida = 0;
    std::function<void()> aoAbrir; // the operator's work while the panel is open

    void MostrarPainelFichaCorte(const QString& setor, const QString& funcionario) override
    {
        aberturas.append({setor, funcionario});
        if (aoAbrir) aoAbrir();
    }
    void ExibirPaginaFichaCorte() override { ++paginaExibida; }
    void MostrarDialogo(const QString& texto, TIconeDialogo icone) override
    {
        TVisaoGravada::MostrarDialogo(texto, icone);
        icones.append(icone);
    }
};

// The panel's fields and strip as last shown, and whether the reading's transaction was still
// open whenever the panel was drawn on.
class TPainelGravado : public IPainelFichaCorte {
public:
    QString faca, mprima, cor;
    double qtde = -1;
    QString mensagem;
    bool faixaVisivel = false;
    int mensagens = 0;
    TConexao* con = nullptr;
    bool desenhouEmTransacao = false;

    void ExibirFichaCorte(const QString& f, const QString& m, const QString& c, double q) override
    {
        Verificar();
        faca = f;
        mprima = m;
        cor = c;
        qtde = q;
    }
    void MostrarMensagemFichaCorte(const QString& texto) override
    {
        Verificar();
        mensagem = texto;
        faixaVisivel = true;
        ++mensagens;
    }
    void OcultarMensagemFichaCorte() override { faixaVisivel = false; }

private:
    void Verificar()
    {
        if (con && con->EmTransacao()) desenhouEmTransacao = true;
    }
};

QString Codigo(int id) { return U("28") + QStringLiteral("%1").arg(id, 10, 10, QLatin1Char('0')); }

// Sectors 01 CORTE, 02 PESPONTO and 03 MONTAGEM; employee 001 JOAO; a cut sheet of 30 pairs with
// knife, raw material and colour registered.
class FichaCorteTest : public EstacaoBaseTest<TVisaoFichaCorte> {
protected:
    void Cadastrar() override
    {
        f->Funcionario(U("001"), U("JOAO"));
        f->Setor({.Cod = U("01"), .Nome = U("CORTE"), .Ordem = 1});
        f->Setor({.Cod = U("02"), .Nome = U("PESPONTO"), .Ordem = 2});
        f->Setor({.Cod = U("03"), .Nome = U("MONTAGEM"), .Ordem = 3});
        f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
        f->MPrima(70, U("COURO LISO"));
        banco->Exec(U("insert into FACA (COD_FC, DESCRICAO_FC) values ('F12', 'FACA GASPEA 12')"));
        banco->Exec(U("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('23', '005', 'PRETO')"));
        ficha = f->FichaCorte({.MPrima = 70, .Cor = U("005"), .Faca = U("F12"), .QtdeTot = 30});
    }
    // The reading made in the cut-sheet panel.
    void Ler(const QString& codigo)
    {
        painel.con = sis().Conexao.get();
        est().AtualizarFichaCorte(codigo, painel);
    }
    int Passagens() { return banco->Contar(U("FICHA_CORTE_ATU_SETOR")); }

    TPainelGravado painel;
    int ficha = 0;
};

// ---------------------------------------------------------------------------------------------
// F5

TEST_F(FichaCorteTest, F5ConfereSetorAntesDeAbrirOPainel)
{
    const QString semSetor = U("Informe o setor antes de atualizar a ficha de corte.");
    const QString naoAutorizado = U("Setor não está autorizado para atualizar a ficha de corte.");
    struct Caso {
        const char* setoresFC;
        const char* setor;
        QString aviso; // empty: the panel opens
    } casos[] = {
        {"01,02", "", semSetor},
        {"", "99", semSetor}, // a code without a sector row leaves the sector name empty
        {"01,02", "03", naoAutorizado},
        {"01, 03", "03", {}},
        {"", "03", {}}, // no list: every sector posts cut sheets
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.setoresFC) + " / " + c.setor);
        f->Param(U("QUILAR"), U("SETOR_BX_FICHA_CORTE"), U(c.setoresFC));
        m_est.reset();
        visao = TVisaoFichaCorte();
        Posto(U(c.setor));
        est().AbrirFichaCorte();
        if (c.aviso.isEmpty()) {
            EXPECT_TRUE(visao.dialogos.isEmpty());
            ASSERT_EQ(visao.aberturas.size(), 1);
            EXPECT_EQ(visao.aberturas[0].setor, U("MONTAGEM"));
            EXPECT_EQ(visao.aberturas[0].funcionario, U("JOAO"));
        } else {
            EXPECT_EQ(visao.dialogos, QStringList{c.aviso});
            EXPECT_EQ(visao.icones, QList<TIconeDialogo>{TIconeDialogo::Aviso});
            EXPECT_TRUE(visao.aberturas.isEmpty());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// the reading in the panel

TEST_F(FichaCorteTest, LeituraGravaPassagemEAtualizaPainelEContadores)
{
    f->Param(U("QUILAR"), U("SETOR_BX_FICHA_CORTE"), U("01"));
    Posto(U("01"));
    // The operator scans while the panel is open, as F5 leaves it.
    visao.aoAbrir = [&] { Ler(Codigo(ficha)); };
    est().AbrirFichaCorte();
    ASSERT_EQ(visao.aberturas.size(), 1);

    const auto linhas =
        banco->Linhas(U("select ID_FICHA_CORTE_FS, SETOR_FS, FUNCIONARIO_FS, DATA_SAIDA_FS, ID_FS from FICHA_CORTE_ATU_SETOR"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0][0].toInt(), ficha);
    EXPECT_EQ(linhas[0][1].toString(), U("01"));
    EXPECT_EQ(linhas[0][2].toString(), U("001"));
    const QDateTime saida = linhas[0][3].toDateTime();
    ASSERT_TRUE(saida.isValid());
    EXPECT_GT(linhas[0][4].toInt(), 0);
    EXPECT_EQ(banco->Contar(U("PRODUCAO_SETOR")), 0);

    // No message: the filled fields are the confirmation.
    EXPECT_EQ(painel.faca, U("FACA GASPEA 12"));
    EXPECT_EQ(painel.mprima, U("COURO LISO"));
    EXPECT_EQ(painel.cor, U("PRETO"));
    EXPECT_DOUBLE_EQ(painel.qtde, 30);
    EXPECT_EQ(painel.mensagens, 0);
    EXPECT_FALSE(painel.faixaVisivel);
    EXPECT_TRUE(visao.mensagens.isEmpty());
    EXPECT_TRUE(tocador.tons.isEmpty());
    EXPECT_EQ(visao.dataBaixa, saida.toString(U("dd/MM/yyyy hh:mm")));
    EXPECT_EQ(visao.paginaExibida, 1);

    // Counters: the sector's day, the cut-sheet hour and detail rows.
    const TSetorPainel* s = est().Paineis().Setores().LocalizarSetor(U("01"));
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->QTDE_DIA.value_or(0), 30);
    EXPECT_EQ(s->FICHAS_DIA.value_or(0), 1);
    TPainelDia& dia = est().Paineis().Dia();
    EXPECT_DOUBLE_EQ(dia.TotalDiaFichaCorte(), 30);
    EXPECT_EQ(dia.TextoTotalDiaFichaCorte(), U("Total Dia: 30"));
    ASSERT_EQ(dia.HorasFichaCorte().Quantidade(), 1);
    EXPECT_EQ(dia.HorasFichaCorte().Hora(0), saida.toString(U("hh")));
    ASSERT_EQ(dia.DetalheFichaCorte().Quantidade(), 1);
    const TPainelDetalhe& det = dia.DetalheFichaCorte();
    EXPECT_EQ(det.Valor(0, U("HORA")).toString(), saida.toString(U("hh:mm")));
    EXPECT_EQ(det.Valor(0, U("COD_BARRA")).toString(), Codigo(ficha));
    EXPECT_EQ(det.Valor(0, U("FACA")).toString(), U("F12"));
    EXPECT_EQ(det.Valor(0, U("MPRIMA")).toInt(), 70);
    EXPECT_EQ(det.Valor(0, U("COR")).toString(), U("005"));
    EXPECT_EQ(det.Valor(0, U("DESC_COR")).toString(), U("PRETO"));
    EXPECT_EQ(det.Valor(0, U("NOME_FUNC")).toString(), U("JOAO"));

    // The same cut sheet again in this sector: refused in the panel's strip, nothing changes.
    Ler(Codigo(ficha));
    EXPECT_EQ(painel.mensagem, U("Ficha já atualizada em ") + saida.toString(U("dd/MM/yyyy hh:mm:ss")) + U(". Func: JOAO"));
    EXPECT_TRUE(painel.faixaVisivel);
    EXPECT_DOUBLE_EQ(painel.qtde, 0);
    EXPECT_TRUE(painel.faca.isEmpty());
    EXPECT_EQ(Passagens(), 1);
    EXPECT_DOUBLE_EQ(s->QTDE_DIA.value_or(0), 30);
    EXPECT_DOUBLE_EQ(dia.TotalDiaFichaCorte(), 30);
    EXPECT_EQ(dia.DetalheFichaCorte().Quantidade(), 1);
    EXPECT_TRUE(visao.mensagens.isEmpty());
    EXPECT_TRUE(tocador.tons.isEmpty());

    // Another sector still takes it; the next good reading hides the strip.
    Posto(U("02"));
    Ler(Codigo(ficha));
    EXPECT_FALSE(painel.faixaVisivel);
    EXPECT_EQ(Passagens(), 2);
    EXPECT_FALSE(painel.desenhouEmTransacao);
}

TEST_F(FichaCorteTest, RecusasNaFaixaDoPainelSemGravar)
{
    const int cancelada = f->FichaCorte({.QtdeTot = 12, .DataCancelamento = QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))});
    struct Caso {
        QString codigo;
        const char* funcionario;
        QString mensagem;
    } casos[] = {
        {Codigo(123), "001", U("Ficha 280000000123 não encontrada.")},
        {U("28ABC"), "001", U("Ficha 280000000000 não encontrada.")}, // a tail that is not a number is id 0
        {U("2"), "001", U("Ficha 280000000000 não encontrada.")},
        {Codigo(cancelada), "001", U("Ficha Cancelada em 05/03/2024 08:09:10.")},
        {Codigo(ficha), "", U("O Funcionário não foi informado.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        Posto(U("01"), U(c.funcionario));
        painel = TPainelGravado();
        Ler(c.codigo);
        EXPECT_EQ(painel.mensagem, c.mensagem);
        EXPECT_TRUE(painel.faixaVisivel);
        EXPECT_DOUBLE_EQ(painel.qtde, 0);
        EXPECT_FALSE(painel.desenhouEmTransacao);
    }
    EXPECT_EQ(Passagens(), 0);
    EXPECT_TRUE(visao.mensagens.isEmpty());
    EXPECT_TRUE(tocador.tons.isEmpty());
    EXPECT_DOUBLE_EQ(est().Paineis().Setores().LocalizarSetor(U("01"))->QTDE_DIA.value_or(0), 0);
    EXPECT_EQ(est().Paineis().Dia().DetalheFichaCorte().Quantidade(), 0);
    EXPECT_EQ(visao.paginaExibida, 0);
}

TEST_F(FichaCorteTest, MomentoManualValeParaAFichaDeCorte)
{
    Posto(U("01"));
    ASSERT_TRUE(est().ConfirmarDataBaixa(QDate(2024, 3, 5), U("14:07")));
    Ler(Codigo(ficha));
    EXPECT_EQ(banco->Valor(U("select DATA_SAIDA_FS from FICHA_CORTE_ATU_SETOR")).toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    EXPECT_EQ(visao.dataBaixa, U("05/03/2024 14:07"));
    EXPECT_EQ(est().Paineis().Dia().HorasFichaCorte().Hora(0), U("14"));
}

// The write fails in the database: nothing stays written and nothing is shown as posted.
TEST_F(FichaCorteTest, FalhaAoGravarNaoDeixaPassagemNemContadores)
{
    FalharAoGravar("FICHA_CORTE_ATU_SETOR");
    Posto(U("01"));
    EXPECT_THROW(Ler(Codigo(ficha)), EDatabaseError);
    EXPECT_EQ(Passagens(), 0);
    EXPECT_FALSE(sis().Conexao->EmTransacao());
    EXPECT_DOUBLE_EQ(painel.qtde, 0);
    EXPECT_TRUE(painel.faca.isEmpty());
    EXPECT_TRUE(visao.dataBaixa.isEmpty());
    EXPECT_DOUBLE_EQ(est().Paineis().Setores().LocalizarSetor(U("01"))->QTDE_DIA.value_or(0), 0);
    EXPECT_EQ(est().Paineis().Dia().DetalheFichaCorte().Quantidade(), 0);
}

} // namespace
