/*
 * Uses the edit's minimum date as the empty marker: the special-value text shows it as blank, and
 * Data and SetData translate it to and from a null QDate.
 */
#include "tickets/tdataopcional.h"

static const QDate Vazia(1899, 12, 30);

TDataOpcional::TDataOpcional(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setMinimumDate(Vazia);
    setSpecialValueText(QStringLiteral(" "));
    setDate(Vazia);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
}

QDate TDataOpcional::Data() const { return date() == Vazia ? QDate() : date(); }

void TDataOpcional::SetData(const QDate& data) { setDate(data.isValid() ? data : Vazia); }
