// Operations maintenance: the list of a period, the delete of manual entries only, and the manual
// insertion with its checks in order and the standard time from the catalogue.
#include "dbtest.h"
#include "station/toperacoesprod.h"
#include "station/toperacaomanual.h"
#include "test_operacoesprod_dados.h"

namespace {

// Builds a moment in a fixed year and month from the day, hour, minute and optional second.
QDateTime Em(int d, int h, int m, int s = 0) { return QDateTime(QDate(2024, 3, d), QTime(h, m, s)); }

class OperacoesProd : public DbTest {
protected:
    // The catalogue provides the operation and sector descriptions that the list looks up, and the
    // standard times that manual insertion copies.
    void SetUp() override
    {
        DbTest::SetUp();
        InserirCatalogoOperacoes(*banco);
    }
    TConexao* con() { return sis().Conexao.get(); }
    // The ids are sorted so the comparison does not depend on the order the query returns rows in.
    static QList<int> Ids(const TOperacoesProd& l)
    {
        QList<int> r;
        for (int i = 0; i < l.Quantidade(); ++i) r << l.Linha(i).ID_PO;
        std::sort(r.begin(), r.end());
        return r;
    }
};

// The four rows sit one second before the day, at its first second, at its last second, and at the
// next day's start. An empty date sets no bound, and the end date covers up to 23:59:59.
TEST_F(OperacoesProd, PesquisaRespeitaOPeriodoAteOFimDoUltimoDia)
{
    const int antes = InserirOperacaoRegistrada(*banco, Em(9, 23, 59, 59), "01", "05", "TM");
    const int inicio = InserirOperacaoRegistrada(*banco, Em(10, 0, 0), "01", "05", "MA");
    const int fimDia = InserirOperacaoRegistrada(*banco, Em(10, 23, 59, 59), "02", "05", "TC");
    const int depois = InserirOperacaoRegistrada(*banco, Em(11, 0, 0), "01", "01", "TT");

    struct Caso {
        QDate ini, fim;
        QList<int> esperado;
    };
    const QDate dia(2024, 3, 10);
    const QList<Caso> casos{
        {{}, {}, {antes, inicio, fimDia, depois}},
        {dia, dia, {inicio, fimDia}},
        {{}, dia, {antes, inicio, fimDia}},
        {dia, {}, {inicio, fimDia, depois}},
    };
    TOperacoesProd lista(con());
    for (const Caso& c : casos) {
        // The same list is searched again for each case, and each search replaces its rows.
        lista.Pesquisar(c.ini, c.fim);
        EXPECT_TRUE(lista.Ativa());
        EXPECT_EQ(Ids(lista), c.esperado) << c.ini.toString().toStdString() << " - " << c.fim.toString().toStdString();
    }
}

TEST_F(OperacoesProd, LinhaTrazDescricoesDaOperacaoDoSetorEDaAtualizacao)
{
    InserirOperacaoRegistrada(*banco, Em(10, 8, 15, 30), "02", "05", "TC");
    // Codes that match nothing in the catalogue leave all three descriptions empty instead of
    // dropping the row.
    InserirOperacaoRegistrada(*banco, Em(10, 9, 0), "77", "88", "XX"); // nothing to look up
    TOperacoesProd lista(con());
    lista.Pesquisar({}, {});
    ASSERT_EQ(lista.Quantidade(), 2);
    // The row order is not fixed, so the row is found by its operation code.
    const int i = lista.Linha(0).OPERACAO_PO == "02" ? 0 : 1;
    const TOperacaoProd& r = lista.Linha(i);
    EXPECT_EQ(r.DTBAIXA_PO, Em(10, 8, 15, 30));
    EXPECT_EQ(r.DESCOPER, "TROCA COR");
    EXPECT_EQ(r.NOMESETOR, "INJETORA");
    EXPECT_EQ(r.DESC_ATUALIZACAO(), "Ao Trocar a Cor");
    EXPECT_DOUBLE_EQ(r.TEMPO_PO, 1.0);
    // The model shows column 0 as dd/MM/yyyy hh:mm:ss and column 6 as the update-kind description.
    EXPECT_EQ(lista.data(lista.index(i, 0)).toString(), "10/03/2024 08:15:30");
    EXPECT_EQ(lista.data(lista.index(i, 6)).toString(), "Ao Trocar a Cor");

    const TOperacaoProd& vazia = lista.Linha(1 - i);
    EXPECT_EQ(vazia.DESCOPER, "");
    EXPECT_EQ(vazia.NOMESETOR, "");
    EXPECT_EQ(vazia.DESC_ATUALIZACAO(), "");
}

TEST_F(OperacoesProd, ExcluiSomenteManualEDepoisDeConfirmar)
{
    const int setup = InserirOperacaoRegistrada(*banco, Em(10, 8, 0), "02", "05", "TC");
    const int manual = InserirOperacaoRegistrada(*banco, Em(10, 9, 0), "01", "05", "MA");
    TOperacoesProd lista(con());
    // Without a search there is no row to delete; the call returns false and shows no message.
    EXPECT_FALSE(lista.Excluir(0)); // no search yet
    EXPECT_TRUE(mensagens.itens.isEmpty());

    lista.Pesquisar({}, {});
    auto linhaDe = [&](int id) {
        for (int i = 0; i < lista.Quantidade(); ++i)
            if (lista.Linha(i).ID_PO == id) return i;
        return -1;
    };

    // A setup row (kind TC) is refused with a warning before any question is asked.
    EXPECT_FALSE(lista.Excluir(linhaDe(setup)));
    ASSERT_EQ(mensagens.itens.size(), 1);
    EXPECT_EQ(mensagens.itens[0].titulo, "Alerta");
    EXPECT_EQ(mensagens.itens[0].texto, "Só é permitido excluir lançamentos do tipo Manual!");
    EXPECT_EQ(mensagens.itens[0].icone, TIconeMensagem::Aviso);

    mensagens.itens.clear();
    // Scripts a "no" to the confirmation, so the row stays in both the table and the list.
    mensagens.respostas = {false};
    EXPECT_FALSE(lista.Excluir(linhaDe(manual)));
    ASSERT_EQ(mensagens.itens.size(), 1);
    EXPECT_EQ(mensagens.itens[0].texto, "Tem certeza que deseja excluir esse lançamento?");
    EXPECT_EQ(mensagens.itens[0].icone, TIconeMensagem::Pergunta);
    EXPECT_EQ(banco->Contar("PRODUCAO_SETOR_OP"), 2);
    EXPECT_EQ(lista.Quantidade(), 2);

    mensagens.itens.clear();
    mensagens.respostas = {true};
    // With a "yes", the question is the only message. The row leaves both the table and the list,
    // and the setup row stays.
    EXPECT_TRUE(lista.Excluir(linhaDe(manual)));
    EXPECT_EQ(mensagens.itens.size(), 1);
    EXPECT_EQ(banco->Contar("PRODUCAO_SETOR_OP", "ID_PO = :I", {manual}), 0);
    EXPECT_EQ(banco->Contar("PRODUCAO_SETOR_OP", "ID_PO = :I", {setup}), 1);
    ASSERT_EQ(lista.Quantidade(), 1);
    EXPECT_EQ(lista.Linha(0).ID_PO, setup);
}

TEST_F(OperacoesProd, ListasOferecemOperacoesManuaisGeraisESetoresDeProducao)
{
    TOperacaoManual m(con());
    m.CarregarListas();
    QStringList ops, setores;
    for (const TItemLista& i : m.Operacoes()) ops << i.Codigo + "=" + i.Descricao;
    for (const TItemLista& i : m.Setores()) setores << i.Codigo + "=" + i.Descricao;
    // The expected order puts 03 before 01, so the list is not in code order.
    EXPECT_EQ(ops, (QStringList{"03=AJUSTE", "01=LIMPEZA"}));
    EXPECT_EQ(setores, (QStringList{"01=CORTE", "05=INJETORA"}));
}

// Only the first failing check is reported. "25:70" with no date gets the date message, and ":"
// counts as an empty hour, not as an invalid one.
TEST_F(OperacoesProd, GravarRecusaNaOrdemDasVerificacoes)
{
    struct Caso {
        QDate data;
        QString hora, operacao, setor, mensagem;
    };
    const QDate d(2024, 3, 10);
    const QList<Caso> casos{
        {{}, "25:70", "", "", "O campo Data deve ser preenchido!"},
        {d, "  :  ", "", "", "O campo Hora deve ser preenchido!"},
        {d, ":", "99", "99", "O campo Hora deve ser preenchido!"},
        {d, "25:70", "", "", "Data ou Hora Inválida!"},
        {d, "12:60", "01", "05", "Data ou Hora Inválida!"},
        {d, "12:  ", "01", "05", "Data ou Hora Inválida!"},
        {d, "1a:30", "01", "05", "Data ou Hora Inválida!"},
        {d, "10:30", " ", "", "O campo Operação deve ser preenchido!"},
        {d, "10:30", "01", "", "O campo Setor deve ser preenchido!"},
        {d, "10:30", "02", "ZZ", "Código de Operação inválido!"}, // colour change only
        {d, "10:30", "04", "05", "Código de Operação inválido!"}, // manual for one sector only
        {d, "10:30", "01", "09", "Código do Setor inválido!"},    // not a production sector
        {d, "10:30", "01", "07", "Código do Setor inválido!"},
    };
    TOperacaoManual m(con());
    // Loads the lists first, as the screen does before saving.
    m.CarregarListas();
    for (const Caso& c : casos) {
        mensagens.itens.clear();
        EXPECT_FALSE(m.Gravar(c.data, c.hora, c.operacao, c.setor));
        ASSERT_EQ(mensagens.itens.size(), 1) << c.mensagem.toStdString();
        EXPECT_EQ(mensagens.itens[0].texto, c.mensagem) << c.hora.toStdString();
        EXPECT_EQ(mensagens.itens[0].titulo, "Alerta");
        EXPECT_EQ(mensagens.itens[0].icone, TIconeMensagem::Aviso);
    }
    // No case wrote a row.
    EXPECT_EQ(banco->Contar("PRODUCAO_SETOR_OP"), 0);
}

// A leading space in the hour is accepted and the operation code is trimmed. The time is copied
// from the catalogue, or 0 when no row matches.
TEST_F(OperacoesProd, GravarInsereManualComOTempoPadrao)
{
    struct Caso {
        QString hora, operacao, setor;
        QDateTime momento;
        double tempo;
    };
    const QList<Caso> casos{
        {"07:05", "01", "05", Em(10, 7, 5), 1.25}, // time of the raw-material-change row
        {" 9:30", "03", "01", Em(10, 9, 30), 0.0}, // no such row
        {"23:59", " 01 ", "01", Em(10, 23, 59), 1.25},
    };
    TOperacaoManual m(con());
    m.CarregarListas();
    for (const Caso& c : casos) {
        // The table is emptied before each case so that the check finds exactly one row.
        banco->Exec("delete from PRODUCAO_SETOR_OP");
        EXPECT_TRUE(m.Gravar(QDate(2024, 3, 10), c.hora, c.operacao, c.setor)) << c.hora.toStdString();
        const auto linhas =
            banco->Linhas("select DTBAIXA_PO, OPERACAO_PO, SETOR_PO, ATUALIZAR_PO, TEMPO_PO, ID_PO from PRODUCAO_SETOR_OP");
        ASSERT_EQ(linhas.size(), 1);
        EXPECT_EQ(linhas[0][0].toDateTime(), c.momento);
        EXPECT_EQ(linhas[0][1].toString(), c.operacao.trimmed());
        EXPECT_EQ(linhas[0][2].toString(), c.setor);
        EXPECT_EQ(linhas[0][3].toString(), "MA");
        EXPECT_DOUBLE_EQ(linhas[0][4].toDouble(), c.tempo);
        EXPECT_GT(linhas[0][5].toInt(), 0); // key from the generator
    }
    // Successful inserts show no message at all.
    EXPECT_TRUE(mensagens.itens.isEmpty());
}

TEST_F(OperacoesProd, InseridaAparecaNaProximaPesquisaComoManualExcluivel)
{
    TOperacaoManual m(con());
    m.CarregarListas();
    ASSERT_TRUE(m.Gravar(QDate(2024, 3, 10), "10:00", "01", "05"));
    TOperacoesProd lista(con());
    lista.Pesquisar(QDate(2024, 3, 10), QDate(2024, 3, 10));
    ASSERT_EQ(lista.Quantidade(), 1);
    EXPECT_EQ(lista.Linha(0).DESC_ATUALIZACAO(), "Manual");
    EXPECT_EQ(lista.Linha(0).DESCOPER, "LIMPEZA");
    // With no scripted answer, the confirmation goes through here, and the manual row is deleted.
    EXPECT_TRUE(lista.Excluir(0));
    EXPECT_EQ(banco->Contar("PRODUCAO_SETOR_OP"), 0);
}

} // namespace
