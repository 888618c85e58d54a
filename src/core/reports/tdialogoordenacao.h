#pragma once
// The sort dialog "dpOrdenacao": the fields still available, the chosen sort fields in order, the
// descending flag and, for orders per dataset, the list of datasets. The window shows this state
// and forwards its clicks here.
#include <QString>
#include <QStringList>
#include <functional>

class TDialogoOrdenacao {
public:
    QStringList listDisp;        // available fields
    QStringList listSelec;       // sort fields, in order
    int ItemSelec = -1;          // selected row of listSelec
    bool cbOrdenarDecrescente = false;
    QStringList cbListaDB;       // datasets (orders per dataset only)
    int ItemListaDB = -1;

    // Set by the report service when it binds the dialog; unbound, the clicks do nothing.
    bool Ligado = false;
    // A different dataset chosen in cbListaDB.
    std::function<void(const QString& dataSet)> OnMudarDataSet;

    void Limpar();
    // Double-click in listDisp: the item goes to the end of listSelec.
    void DuploCliqueDisp(int i);
    // Double-click in listSelec: the item goes back to the end of listDisp.
    void DuploCliqueSelec(int i);
    // One place up / down; the item stays selected. Nothing on the first / last item or without selection.
    void sbUpClick();
    void sbDownClick();
    void SelecionarDataSet(int i);
    QString DataSetSelecionado() const { return cbListaDB.value(ItemListaDB); }
};
