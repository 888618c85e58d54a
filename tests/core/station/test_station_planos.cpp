// Readings on a database whose index statistics are still those of empty tables, as a factory's
// are after it grew (the test database's are): every statement the readings run (validation,
// posting, raw-material issue, stock entry, partial sizes, panels and their reload) reads the big tables through
// an index, whatever the optimizer makes of the statistics.
#include "test_station_comum.h"

#include "sql/tconexao.h"

#include <gtest/gtest.h>

namespace {

class PlanosTest : public EstacaoBaseTest<> {
protected:
    // Sectors 01 (raw material issued by sheet), 02, 08 (finished goods into stock, items to stock
    // when complete, in-process raw-material entry); product P1 with a bill of materials; a few
    // sheets so the tables are not empty.
    void Cadastrar() override
    {
        f->Funcionario(U("001"), U("JOAO"));
        f->Setor({.Cod = U("01"), .Nome = U("CORTE"), .Ordem = 1});
        f->Setor({.Cod = U("02"), .Nome = U("COSTURA"), .Ordem = 2});
        f->Setor({.Cod = U("08"), .Nome = U("EXPEDICAO"), .Ordem = 8, .Liberar = U("S"), .AtuSitItem = U("S")});
        f->Produto(U("P1"), U("TENIS"));
        f->MPrima(10, U("COURO"));
        banco->Exec(U("update MPRIMA set COD_PRODUTO_MP = 'P1' where COD_MP = 10"));
        banco->Exec(U("insert into FICHA_TECNICA (ID_FT, PROD_FT, PADRON_FT, TAM_FT, MPRIMA_FT, COR_FT, CONSUMO_FT) "
                      "values (0, 'P1', '*', '*', 10, '01', 0.5)"));
        f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
        f->Param(U("QUILAR"), U("BX_ESTOQUE_MPRIMA_FICHA"), U("S"));
        f->Param(U("QUILAR"), U("FILIAL_BX_ESTOQUE_FICHA"), U("1"));
        f->Param(U("QUILAR"), U("SETOR_BX_ESTOQUE_FICHA"), U("01"));
        f->Param(U("QUILAR"), U("SETOR_ENTRADA_ESTOQUE_MPRIMA"), U("08"));
        f->Param(U("QUILAR"), U("FILIAL_ENTRADA_ESTOQUE_MPRIMA"), U("1"));
        f->Param(U("QUILAR"), U("UTILIZAR_PARES_PEND_SETOR_PROD"), U("S"));
        // Other programs' items in bulk: tables of some size after the statistics were taken.
        banco->Exec(U("execute block as declare i integer = 0; declare p varchar(7); begin "
                      "while (i < 4000) do begin p = lpad(i, 7, '0'); "
                      "insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROG_IT, FICHA_IT, PROD_IT, SIT_IT) "
                      "values ('X' || :p, '001', lpad(mod(:i, 900) + 1000, 6, '0'), lpad(mod(:i, 50) + 1, 4, '0'), 'P1', 'F'); "
                      "insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) values ('X' || :p, '001', '37', 6); "
                      "insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) values ('X' || :p, '001', '38', 6); "
                      "insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, QTDE_PS, DTSAIDA_PS) "
                      "values (0, lpad(mod(:i, 900) + 1000, 6, '0'), lpad(mod(:i, 50) + 1, 4, '0'), '0000', '01', 12, "
                      "current_timestamp - 40); i = i + 1; end end"));
        for (int i = 1; i <= 6; ++i)
            f->FichaComItem(U("000100"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), 12, U("P1"),
                            U("00000100"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    }

    // Plan lines of this connection's statements that read a big table in full, with the statement.
    QStringList Varreduras(int& vistas)
    {
        TTransacao t(*sis().Conexao); // a fresh monitoring snapshot
        const auto linhas = banco->Linhas(U(
            "select MON$SQL_TEXT, MON$EXPLAINED_PLAN from MON$STATEMENTS where MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        // With the tables the panels' marks and kept totals read, which grow with every day.
        const QStringList grandes{U("PRODUCAO_SETOR"),    U("ITENSPV"),         U("ITENSPVGRADE"), U("PRODUCAO_ESTOQUE"),
                                  U("ENTRADAMP"),         U("SAIDAMP"),         U("PRODUCAO"),     U("ALTERACAO_PASSADO"),
                                  U("ALTERACAO_ITENS"),   U("TOTAL_PENDENTE_PROG"), U("TOTAL_DIA_SETOR")};
        QStringList r;
        vistas = 0;
        for (const QVariantList& l : linhas) {
            const QString sql = l.value(0).toString(), plano = l.value(1).toString();
            if (sql.contains(U("MON$"))) continue;
            ++vistas;
            for (const QString& linha : plano.split(QLatin1Char('\n')))
                for (const QString& g : grandes)
                    if (linha.contains(U("Full Scan")) && linha.contains(QLatin1Char('"') + g + QLatin1Char('"')))
                        r << linha.trimmed() + U("\n  in: ") + sql.simplified();
        }
        return r;
    }
};

TEST_F(PlanosTest, LeiturasLeemAsTabelasGrandesPorIndice)
{
    struct Leitura {
        const char* setor;
        const char* ficha;
        bool parcial;
    } leituras[] = {{"01", "0001", false}, {"02", "0001", false}, {"08", "0001", false},
                    {"08", "0002", false}, {"02", "0003", true}};
    for (const Leitura& l : leituras) {
        SCOPED_TRACE(std::string(l.setor) + "/" + l.ficha);
        if (l.parcial) {
            f->Param(U("QUILAR"), U("BAIXA_PARCIAL"), U("S"));
            f->Param(U("QUILAR"), U("BAIXA_PARCIAL_GRAVAR_DIRETO"), U("S"));
            m_est.reset();
        }
        Posto(U(l.setor));
        Digitar(U("000100"), U(l.ficha));
        ASSERT_FALSE(visao.mensagens.isEmpty());
        EXPECT_EQ(visao.mensagens.last().texto, U("Ficha Atualizada."));
    }
    // "Atualizar Informações" after the day's readings: the panels read from today on, and a
    // program another station posted today brings its earlier days.
    banco->Exec(U("insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, QTDE_PS, DTSAIDA_PS) "
                  "values (0, '001000', '0001', '0000', '02', 12, current_timestamp)"));
    m_est->AtualizarInformacoes();
    int vistas = 0;
    const QStringList varreduras = Varreduras(vistas);
    EXPECT_TRUE(varreduras.isEmpty()) << varreduras.join(U("\n")).toStdString();
    EXPECT_GE(vistas, 20);
}

} // namespace
