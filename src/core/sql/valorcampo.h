#pragma once
// Field values read the way the data-aware code of the suite expects: null reads as empty text, 0 or
// an invalid date-time; dates print day/month/year; a text that is no number is a conversion error.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace valorcampo {
QString Texto(const QVariant& v);
int Inteiro(const QVariant& v);
double Real(const QVariant& v);
QDateTime DataHora(const QVariant& v);
} // namespace valorcampo
