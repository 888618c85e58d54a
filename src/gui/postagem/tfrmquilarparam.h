#pragma once
// Reading-parameters window of the support user: the bar-code layout (start and length of
// program, sheet, sub-sheet and sector) and the conveyor settings.
#include "station/ivisaoestacao.h"

#include <QDialog>

class QSpinBox;
class TKSButton;

class TfrmQuilarParam : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQuilarParam(QWidget* parent = nullptr);

    void Carregar(const TParametrosLeitura& p);
    TParametrosLeitura Valores() const;

    QSpinBox *ceProgPI, *ceProgTam, *ceFichaPI, *ceFichaTam, *ceSubFPI, *ceSubFTam, *ceSetorPI, *ceSetorTam;
    QSpinBox *ceEsteiraQt, *ceEsteiraTempo;
    TKSButton *btOk, *btCancelar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
