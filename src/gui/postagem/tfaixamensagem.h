#pragma once
// The station's large message strip (pnErro of the posting screen, pnMsgFichaCorte of the cut-sheet
// panel): white bold text on the outcome's colour. It owns its colours, its height and the rule that
// a message too long for the strip is drawn smaller until it fits.
#include "station/ivisaoestacao.h"

#include <QFrame>

class QLabel;

class TFaixaMensagem : public QFrame {
    Q_OBJECT
public:
    // The strip is named `nome`, its text label `nomeRotulo`; hidden, red, until the first message.
    TFaixaMensagem(const QString& nome, const QString& nomeRotulo, QWidget* pai);

    QLabel* Rotulo() const { return m_rotulo; }
    static QColor Cor(TTipoMensagem tipo);

    // Shows the text on the outcome's colour and draws it at once: the tones that follow block
    // the event loop.
    void Exibir(const QString& texto, TTipoMensagem tipo);
    void Ocultar() { hide(); }
    // A fixed height: 99 pixels, or 60 for the reduced strip.
    void DefinirReduzida(bool reduzida);
    // Pixel size of the text as last fitted: 40 unless the message had to shrink.
    int TamanhoFonte() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Pintar(TTipoMensagem tipo);
    void Ajustar();

    QLabel* m_rotulo;
};
