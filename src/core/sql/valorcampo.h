#pragma once
// Field values read the way the data-aware code of the suite expects: null reads as empty text, 0 or
// an invalid date-time; dates print day/month/year; a text that is no number is a conversion error.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace valorcampo {
QString Texto(const QVariant& v);
// How a text bound to a statement is written when empty: as NULL, like an unset field of a posting
// row, or as the empty text, as procedure arguments, the change log and the data modules expect.
enum class TTextoVazio { Nulo, Vazio };
QVariant TextoGravado(const QString& texto, TTextoVazio vazio = TTextoVazio::Vazio);
int Inteiro(const QVariant& v);
double Real(const QVariant& v);
QDateTime DataHora(const QVariant& v);
} // namespace valorcampo
