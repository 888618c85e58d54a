#include "sql/valorcampo.h"

#include "sql/equilarerror.h"

namespace valorcampo {

// Reads field values with the suite's conventions: Texto prints dates day/month/year, Inteiro and
// Real read null as 0 and throw EConvertError for text that is no number, DataHora widens a date
// to midnight, and TextoGravado picks how an empty text is bound.
QString Texto(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.userType() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (v.userType() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

QVariant TextoGravado(const QString& texto, TTextoVazio vazio)
{
    if (!texto.isEmpty()) return texto;
    // QVariant(QVariant::String) is a null string, bound as NULL; the other branch binds an empty,
    // non-null text.
    return vazio == TTextoVazio::Nulo ? QVariant(QVariant::String) : QVariant(QStringLiteral(""));
}

int Inteiro(const QVariant& v)
{
    if (v.isNull()) return 0;
    bool ok = false;
    // A value toInt rejects may still be a real number: "3.7" gives 3, truncated toward zero.
    const int i = v.toInt(&ok);
    if (ok) return i;
    const double d = v.toDouble(&ok);
    if (ok) return static_cast<int>(d);
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
}

double Real(const QVariant& v)
{
    if (v.isNull()) return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok) return d;
    // A decimal comma is accepted by replacing every comma: "1,5" gives 1.5.
    const double l = QString(v.toString()).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (ok) return l;
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
}

QDateTime DataHora(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.userType() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    // Other types use QVariant's conversion, which gives an invalid date-time when none applies.
    return v.toDateTime();
}

} // namespace valorcampo
