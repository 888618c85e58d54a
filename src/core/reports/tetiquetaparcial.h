#pragma once
// The label of a partial posting: one row (cdsImpBxParc) with the reading, its product, pattern
// and quantity, and a nested table DADOS_PROG_FICHA with the sheet's orders and customers, also
// offered to reports as "frxDadosProgFichaImpBxParc". KReport has no nested bands: the label's
// template prints the row in a group header and the nested rows as detail lines below it.
#include "reports/tcomponentesrelatorio.h"
#include "sql/tksclientdataset.h"

#include <QString>

class TConexao;

struct TDadosEtiquetaParcial {
    QString Prog, Ficha, SubFicha, Produto, Padron, QtdeTotal;
    // The ticket code of the reading in the station's layout, for the label's bar code.
    QString CodigoBarras;
};

class TEtiquetaParcial {
public:
    TEtiquetaParcial();

    TKSClientDataSet cdsImpBxParc;
    TKSClientDataSet DadosProgFicha; // DADOS_PROG_FICHA

    // Empties the label and fills it for this reading (orders and customers of program and sheet).
    void PrepararEtiquetaParcial(const TDadosEtiquetaParcial& dados, TConexao* conexao);
    // The posting screen's datasets as the report service sees them.
    TComponentesRelatorio& Componentes() { return m_componentes; }

private:
    TComponentesRelatorio m_componentes;
};
