/*
 * Derives a posting moment's clock and display texts once from one instant, beside its manual
 * flag.
 */
#include "station/tdatabaixa.h"

TDataBaixa::TDataBaixa(const QString& manual, const QDateTime& momento)
    : Stamp(momento),
      Hora(momento.toString(QStringLiteral("hh:mm"))),
      Exibicao(momento.toString(QStringLiteral("dd/MM/yyyy hh:mm"))),
      Manual(manual)
{
}
