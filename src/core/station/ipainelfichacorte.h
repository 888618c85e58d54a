#pragma once
// What the cut-sheet reading needs from its pop-up panel (pfFichaCorte). The panel widget
// implements it; tests use a recording implementation. Refusals go to the panel's own strip,
// never to the screen's, and make no sound.
#include <QString>

class IPainelFichaCorte {
public:
    virtual ~IPainelFichaCorte() = default;

    // Knife, raw material and colour descriptions and the quantity of the cut sheet just posted;
    // empty texts and 0 clear the fields before a reading.
    virtual void ExibirFichaCorte(const QString& faca, const QString& mprima, const QString& cor, double qtde) = 0;
    // pnMsgFichaCorte / lbMsgFichaCorte: the text, strip shown and drawn at once.
    virtual void MostrarMensagemFichaCorte(const QString& texto) = 0;
    virtual void OcultarMensagemFichaCorte() = 0;
};
