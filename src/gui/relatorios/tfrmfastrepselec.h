#pragma once
// The report chooser "Relatórios disponíveis": the reports of one window in a read-only grid.
// "Imprimir" or a double-click hands back the selected report's code; "Fechar" or the window's
// close button hands back 0. "Alterar" (design mode on the selected row) is there but hidden unless
// the service asks for it.
#include <QAbstractTableModel>
#include <QDialog>

class QTableView;
class TKSButton;
class TdmFastReport;
class TKSClientDataSet;

// The service's report list as grid rows; PADRAO_RP shows as "0 - Não" / "1 - Sim".
class TModeloListaRelatorios : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloListaRelatorios(TKSClientDataSet& lista, QObject* parent = nullptr);
    void Recarregar();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TKSClientDataSet& m_lista;
};

class TfrmFastRepSelec : public QDialog {
    Q_OBJECT
public:
    TfrmFastRepSelec(TdmFastReport& servico, QWidget* parent = nullptr);

    // Modal; the chosen code with the service's list on its row, or 0.
    int Escolher();

    QTableView* dbgRelatorios;
    TKSButton* btnImprimir;
    TKSButton* btnFechar;
    TKSButton* btnAlterar;

    void btnImprimirClick();
    void btnFecharClick();
    void btnAlterarClick();

private:
    // The grid's row on the list; false without a row.
    bool PosicionarLista();

    TdmFastReport& m_servico;
    TModeloListaRelatorios* m_modelo;
    int m_codigo = 0;
};
