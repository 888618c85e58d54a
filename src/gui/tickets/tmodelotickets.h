#pragma once
// The search window's result grid over the ticket list: "Ticket", "Assunto", "Status",
// "Data Criação", "Data Atualização", "Sistema", each row coloured by its status.
#include <QAbstractTableModel>

class TPesqRedmine;

class TModeloTickets : public QAbstractTableModel {
    Q_OBJECT
public:
    TModeloTickets(TPesqRedmine& pesquisa, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Background of a status; invalid for the grid's own.
    static QColor CorSituacao(int status);

    void Suspender() { beginResetModel(); }
    void Retomar() { endResetModel(); }

private:
    TPesqRedmine& m_pesquisa;
};
