#pragma once
// The cut-sheet pop-up panel (pfFichaCorte, F5 of the posting screen): a code field whose Enter
// posts the cut sheet through the station, the cut sheet's knife / raw material / colour /
// quantity, and its own red message strip for refusals. It stays open for the next cut sheet
// until "Fechar".
#include "station/ipainelfichacorte.h"
#include "componentes/tkspanelform.h"
#include "postagem/tfaixamensagem.h"

class QLabel;
class QLineEdit;
class TEstacao;
class TKSButton;

class TPfFichaCorte : public TKSPanelForm, public IPainelFichaCorte {
    Q_OBJECT
public:
    // The station must outlive the panel.
    TPfFichaCorte(QWidget* owner, TEstacao& estacao);
    ~TPfFichaCorte() override;

    // Copies the names into the panel and shows it modally; returns when it closes.
    void Mostrar(const QString& nomeSetor, const QString& nomeFuncionario);

    // --- IPainelFichaCorte
    void ExibirFichaCorte(const QString& faca, const QString& mprima, const QString& cor, double qtde) override;
    void MostrarMensagemFichaCorte(const QString& texto) override;
    void OcultarMensagemFichaCorte() override;

    // --- handlers
    void edCodBarrasFCKeyPress(); // Enter
    void pfFichaCorteShow();
    void KSButton1Click();

    // Components, by the names the layout gives them.
    QLineEdit *edDescSetorFC, *edDescFuncFC, *edCodBarrasFC;
    QLineEdit *edFacaFC, *edMPrimaFC, *edCorFC, *edQtdeFC;
    TFaixaMensagem* pnMsgFichaCorte;
    QLabel* lbMsgFichaCorte;
    TKSButton* KSButton1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TEstacao& m_estacao;
};
