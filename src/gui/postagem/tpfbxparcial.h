#pragma once
// The partial-posting pop-up panel (pfBxParcial): the reading's product, pattern, program, sheet
// and sub-sheet, the size grid whose quantities the operator types, the total, and "Gravar",
// "Cancelar" and "Etiqueta". The station decides; the panel shows its answers.
#include "componentes/tkspanelform.h"

#include <QPointer>

class QGroupBox;
class QLineEdit;
class QTableView;
class QTransposeProxyModel;
class TBaixaParcial;
class TDelegadoQtdeParcial;
class TKSButton;

class TPfBxParcial : public TKSPanelForm {
    Q_OBJECT
public:
    explicit TPfBxParcial(QWidget* owner);
    ~TPfBxParcial() override;

    // Shows the partial posting modally and returns when the panel closes: true when "Gravar"
    // closed it, false for "Cancelar" or the window's close button. `baixa` must outlive the call.
    bool Mostrar(TBaixaParcial& baixa);

    // --- handlers
    void pfBxParcialShow();
    void pfBxParcialClose();
    void btGravarBxParcialClick();
    void btCancelarClick();
    void btnEtiqClick();
    // Enter in the grid (also while a quantity is being typed): the next size, then "Gravar".
    void dbcGradeBxParcialKeyDown(int& key);

    // Components, by the names the layout gives them. The quantity editor of a size is "dbeQtde".
    QLineEdit *edProdBxParcial, *edPadBxParcial, *edProgBxParcial, *edFichaBxParcial, *edSubFBxParcial;
    QGroupBox* gbGrade;
    QTableView* dbcGradeBxParcial;
    QLineEdit* dbeTotalQtBxParc;
    TKSButton *btGravarBxParcial, *btCancelar, *btnEtiq;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AtualizarTotal();
    // Posts a quantity still in its editor.
    void ConfirmarEdicao();

    TBaixaParcial* m_baixa = nullptr;
    QTransposeProxyModel* m_transposta = nullptr;
    TDelegadoQtdeParcial* m_delegado = nullptr;
    QMetaObject::Connection m_conexaoTotal;
    bool m_gravou = false;
};
