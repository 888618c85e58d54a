#pragma once
// Maintenance of the machine operations recorded on moulding lines: the operations of a period
// in a grid, the delete of manual entries and the insertion of a manual one.
#include "frame/tfmdichild.h"

class QTableView;
class TEditData;
class TKSButton;
class TOperacoesProd;

class TfrmManutencaoOperacoesProd : public TfMdiChild {
    Q_OBJECT
public:
    TfrmManutencaoOperacoesProd(QWidget* owner, const QString& caminhoTela);
    ~TfrmManutencaoOperacoesProd() override;

    // What the posting screen's "Manutenção Operações" does: creates the window with the given
    // navigation path (the screen's path + " > " + the button's caption), shows it modally and
    // frees it.
    static void Abrir(QWidget* owner, const QString& caminhoTela);

    TOperacoesProd* Lista() const { return m_lista; }

    TEditData* edDataInicial = nullptr;
    TEditData* edDataFinal = nullptr;
    TKSButton* btnPesquisar = nullptr;
    QTableView* grdOperacoes = nullptr;
    TKSButton* btnInserir = nullptr;
    TKSButton* btnExcluir = nullptr;
    TKSButton* btnFechar = nullptr;

    void btnPesquisarClick();
    void btnInserirClick();
    void btnExcluirClick();
    void btnFecharClick();

protected:
    void FormShow() override;

private:
    TOperacoesProd* m_lista = nullptr;
};
