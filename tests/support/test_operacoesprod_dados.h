#pragma once
// Smallest moulding-line catalogue for the operations windows, shared with the widget tests.
#include "dbfixture.h"

// Sectors "05" INJETORA and "01" CORTE are production sectors, "09" ALMOXARIFADO is not.
// Catalogue: "01" LIMPEZA (manual, standard time 1.25 from its raw-material-change row),
// "03" AJUSTE (manual, no time row), "02" TROCA COR (colour change only), "04" (manual but for
// sector "05" only, not "*").
inline void InserirCatalogoOperacoes(TBancoTeste& b)
{
    const char* setor = "insert into SETOR (COD_SE, NOME_SE, SEQPROD_SE) values (:C, :N, :S)";
    b.Exec(setor, {"05", "INJETORA", "S"});
    b.Exec(setor, {"01", "CORTE", "S"});
    b.Exec(setor, {"09", "ALMOXARIFADO", "N"});
    const char* tabela = "insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('OP', :C, :D)";
    b.Exec(tabela, {"01", "LIMPEZA"});
    b.Exec(tabela, {"02", "TROCA COR"});
    b.Exec(tabela, {"03", "AJUSTE"});
    b.Exec(tabela, {"04", "REGULAGEM"});
    const char* cat = "insert into PRODUCAO_OPERACAO_SETOR (OPERACAO_PS, SETOR_PS, ATUALIZAR_PS, TEMPO_PS) "
                      "values (:O, :S, :A, :T)";
    b.Exec(cat, {"01", "*", "MA", 0.0});
    b.Exec(cat, {"01", "*", "TM", 1.25});
    b.Exec(cat, {"01", "*", "TC", 7.0});
    b.Exec(cat, {"03", "*", "MA", 4.0});
    b.Exec(cat, {"02", "*", "TC", 2.5});
    b.Exec(cat, {"04", "05", "MA", 0.0});
}

// One recorded operation; returns its key.
inline int InserirOperacaoRegistrada(TBancoTeste& b, const QDateTime& quando, const QString& operacao,
                                     const QString& setor, const QString& atualizar)
{
    b.Exec("insert into PRODUCAO_SETOR_OP (ID_PO, DTBAIXA_PO, OPERACAO_PO, SETOR_PO, ATUALIZAR_PO, TEMPO_PO) "
           "values (0, :D, :O, :S, :A, 1)",
           {quando, operacao, setor, atualizar});
    return b.Valor("select max(ID_PO) from PRODUCAO_SETOR_OP").toInt();
}
