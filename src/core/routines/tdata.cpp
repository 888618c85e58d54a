/*
 * Month bounds and month stepping over one held QDate; the bounds cover the whole first and last
 * day of that month.
 */
#include "routines/tdata.h"

QDateTime TData::InicioMes() const
{
    return QDateTime(QDate(m_data.year(), m_data.month(), 1), QTime(0, 0));
}

QDateTime TData::FimMes() const
{
    // daysInMonth follows the held year, so February ends on day 29 in a leap year and day 28
    // otherwise.
    return QDateTime(QDate(m_data.year(), m_data.month(), m_data.daysInMonth()), QTime(23, 59, 59, 999));
}

void TData::VoltarMeses(int n) { m_data = m_data.addMonths(-n); }
