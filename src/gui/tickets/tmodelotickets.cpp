/*
 * A table model that reads the search object's ticket list on every call and keeps no copy of its
 * own. Rows are the list's entries and the six columns are fixed. Suspender and Retomar wrap a
 * model reset, and a caller changing the list between them makes views rebuild from the new
 * contents.
 */
#include "tickets/tmodelotickets.h"

#include "tickets/tpesqredmine.h"

#include <QColor>

TModeloTickets::TModeloTickets(TPesqRedmine& pesquisa, QObject* parent)
    : QAbstractTableModel(parent), m_pesquisa(pesquisa)
{
}

int TModeloTickets::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so child indexes have no rows.
    return parent.isValid() ? 0 : m_pesquisa.Tickets().size();
}

int TModeloTickets::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QColor TModeloTickets::CorSituacao(int status)
{
    switch (status) {
    case 6: return QColor(251, 197, 187); // rejected
    case 5: return QColor(225, 225, 225); // closed
    case 7: return QColor(255, 255, 196); // pending
    case 3: return QColor(185, 255, 183); // resolved
    default: return QColor();
    }
}

QVariant TModeloTickets::data(const QModelIndex& index, int role) const
{
    // The row check keeps data from indexing past the list if it shrank without a reset.
    if (!index.isValid() || index.row() >= m_pesquisa.Tickets().size()) return {};
    const TTicketPesq& t = m_pesquisa.Tickets()[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return t.ID_REDMINE;
        case 1: return t.TITULO;
        case 2: return t.STATUS_DESC;
        // Both dates show only the day, month and year; the time is dropped.
        case 3: return t.DATA_CRIACAO.date().toString(QStringLiteral("dd/MM/yyyy"));
        case 4: return t.DATA_ATUALIZACAO.date().toString(QStringLiteral("dd/MM/yyyy"));
        case 5: return t.CF_SISTEMA_DESC;
        }
    } else if (role == Qt::BackgroundRole) {
        // Statuses without a colour return nothing, which leaves the view's own background,
        // alternating rows included.
        const QColor c = CorSituacao(t.STATUS_ID);
        if (c.isValid()) return c;
    } else if (role == Qt::ForegroundRole) {
        // The text is black for every row, whatever background the status gives it.
        return QColor(Qt::black);
    } else if (role == Qt::TextAlignmentRole && index.column() == 0) {
        // Only the ticket number column is right-aligned.
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant TModeloTickets::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titulos[] = {"Ticket", "Assunto", "Status", "Data Criação", "Data Atualização", "Sistema"};
    // Sections outside 0 to 5 get no title.
    return section >= 0 && section < 6 ? QString::fromUtf8(titulos[section]) : QVariant();
}
