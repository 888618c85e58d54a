/*
 * Moves field names between the two lists and keeps ItemSelec on a row of listSelec; every click
 * except the dataset choice is ignored while unbound.
 */
#include "reports/tdialogoordenacao.h"

void TDialogoOrdenacao::Limpar()
{
    listDisp.clear();
    listSelec.clear();
    ItemSelec = -1;
}

void TDialogoOrdenacao::DuploCliqueDisp(int i)
{
    if (!Ligado || i < 0 || i >= listDisp.size()) return;
    listSelec.append(listDisp.takeAt(i));
}

void TDialogoOrdenacao::DuploCliqueSelec(int i)
{
    if (!Ligado || i < 0 || i >= listSelec.size()) return;
    listDisp.append(listSelec.takeAt(i));
    // Keeps the selection on a real row: with three selected and ItemSelec 2, removing one leaves
    // ItemSelec 1; emptying the list gives -1.
    if (ItemSelec >= listSelec.size()) ItemSelec = listSelec.size() - 1;
}

void TDialogoOrdenacao::sbUpClick()
{
    if (!Ligado || ItemSelec <= 0 || ItemSelec >= listSelec.size()) return;
    listSelec.move(ItemSelec, ItemSelec - 1);
    --ItemSelec;
}

void TDialogoOrdenacao::sbDownClick()
{
    if (!Ligado || ItemSelec < 0 || ItemSelec >= listSelec.size() - 1) return;
    listSelec.move(ItemSelec, ItemSelec + 1);
    ++ItemSelec;
}

void TDialogoOrdenacao::SelecionarDataSet(int i)
{
    // Choosing the current dataset again fires nothing; the index is stored even while unbound,
    // but OnMudarDataSet only runs when bound.
    if (i < 0 || i >= cbListaDB.size() || i == ItemListaDB) return;
    ItemListaDB = i;
    if (Ligado && OnMudarDataSet) OnMudarDataSet(cbListaDB[i]);
}
