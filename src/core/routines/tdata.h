#pragma once
// A date with month arithmetic for report periods.
#include <QDate>
#include <QDateTime>

class TData {
public:
    explicit TData(const QDate& data = QDate::currentDate()) : m_data(data) {}

    QDate Data() const { return m_data; }
    void SetData(const QDate& data) { m_data = data; }

    // First day of the held month at 00:00:00.000.
    QDateTime InicioMes() const;
    // Last day of the held month at 23:59:59.999.
    QDateTime FimMes() const;
    // Moves the held date back n months (the day is clamped to the target month's length).
    void VoltarMeses(int n);

private:
    QDate m_data;
};
