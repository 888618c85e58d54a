/*
 * Normalizes QVariant values by kind so that equality, hash keys and ordering agree. Tipo maps a
 * QMetaType to a kind; De converts a value to that kind, marking text that fails to convert as
 * invalid; Iguais and AcrescentarChave then give the same verdict for any two normalized values.
 * Comparar orders raw values with the same conversions but works on the variants directly. Whole
 * numbers are kept as integers whatever their stored type, so the int 3 and the double 3.0 match.
 */
#include "sql/tvalornormalizado.h"

#include <cmath>

namespace {

bool Inteiro(int metaTipo)
{
    // Every numeric meta type except Double and Float counts as integral, Bool and the char types
    // included.
    return TValorNormalizado::Tipo(metaTipo) == TTipoValor::Numero && metaTipo != QMetaType::Double && metaTipo != QMetaType::Float;
}

} // namespace

TTipoValor TValorNormalizado::Tipo(int metaTipo)
{
    switch (metaTipo) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return TTipoValor::Numero;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TTipoValor::Data;
    case QMetaType::QTime:
        return TTipoValor::Hora;
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return TTipoValor::Texto;
    default:
        return TTipoValor::Desconhecido;
    }
}

bool TValorNormalizado::ParaNumero(const QVariant& v, double& d)
{
    // A numeric variant converts directly; anything else goes through its trimmed text.
    if (Tipo(v.userType()) == TTipoValor::Numero) {
        d = v.toDouble();
        return true;
    }
    QString s = v.toString().trimmed();
    bool ok = false;
    d = s.toDouble(&ok);
    // Only one comma and no dot may be read as a decimal comma: "1,5" gives 1.5, while "1.234,5"
    // fails.
    if (!ok && s.count(QLatin1Char(',')) == 1 && !s.contains(QLatin1Char('.')))
        d = s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

QDateTime TValorNormalizado::ParaDataHora(const QVariant& v)
{
    if (v.userType() == QMetaType::QDateTime) return v.toDateTime();
    if (v.userType() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.userType() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Day/month/year forms are tried from the most precise down, then ISO with milliseconds,
        // then an ISO date alone at midnight.
        for (const char* f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
            if (dt.isValid()) return dt;
        }
        const QDateTime iso = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (iso.isValid()) return iso;
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    // Other types, and strings no form matched, fall back to QVariant's own conversion, which may
    // be invalid.
    return v.toDateTime();
}

TValorNormalizado TValorNormalizado::De(const QVariant& v, TTipoValor tipo)
{
    TValorNormalizado n;
    // Null wins over kind: a null value carries no kind and equals only another null.
    if (v.isNull()) {
        n.nulo = true;
        return n;
    }
    n.tipo = tipo == TTipoValor::Desconhecido ? Tipo(v.userType()) : tipo;
    switch (n.tipo) {
    case TTipoValor::Numero:
        if (Inteiro(v.userType())) {
            n.inteiro = true;
            n.i = v.toLongLong();
        } else if (!ParaNumero(v, n.d)) {
            n.invalido = true;
            n.s = v.toString();
        } else if (std::isfinite(n.d) && n.d == std::floor(n.d) && std::fabs(n.d) < 9.0e15) {
            n.inteiro = true;
            n.i = static_cast<qint64>(n.d);
        }
        break;
    case TTipoValor::Data: {
        const QDateTime dt = ParaDataHora(v);
        if (!dt.isValid()) {
            n.invalido = true;
            n.s = v.toString();
        } else {
            n.data = dt.date();
            n.hora = dt.time();
        }
        break;
    }
    case TTipoValor::Hora:
        // A time given as text must be in ISO form; other types use QVariant's conversion.
        n.hora = v.userType() == QMetaType::QString ? QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs)
                                                     : v.toTime();
        if (!n.hora.isValid()) {
            n.invalido = true;
            n.s = v.toString();
        }
        break;
    default:
        // Text and unknown kinds keep the value's text for comparison.
        n.s = v.toString();
        break;
    }
    return n;
}

bool TValorNormalizado::Iguais(const TValorNormalizado& a, const TValorNormalizado& b, bool semCaixa)
{
    if (a.nulo || b.nulo) return a.nulo == b.nulo;
    // Different kinds never match, and neither do an invalid and a valid value.
    if (a.tipo != b.tipo || a.invalido != b.invalido) return false;
    if (a.invalido) return a.s == b.s;
    switch (a.tipo) {
    case TTipoValor::Numero:
        // An integer and a non-integer never match; 2.5 against 2 compares inteiro flags and fails
        // there.
        return a.inteiro == b.inteiro && (a.inteiro ? a.i == b.i : a.d == b.d);
    case TTipoValor::Data:
        return a.data == b.data && a.hora == b.hora;
    case TTipoValor::Hora:
        return a.hora == b.hora;
    default:
        return a.s.compare(b.s, semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
    }
}

bool TValorNormalizado::MesmoValor(const QVariant& a, const QVariant& b, TTipoValor tipo)
{
    return Iguais(De(a, tipo), De(b, tipo), false);
}

void TValorNormalizado::AcrescentarChave(QString& k, const TValorNormalizado& n, bool semCaixa)
{
    if (n.nulo) {
        k += QLatin1Char('0');
    } else {
        // Kind tag from the enum position: Numero is 'b', so the int 3 gives "b3" and 2.5 gives
        // "b.2.5", each followed by the 0x1F separator. The '.' prefix keeps fractions apart from
        // integers, as Iguais does.
        k += QChar(u'a' + int(n.tipo));
        if (n.invalido) {
            k += QLatin1Char('!') + n.s;
        } else {
            switch (n.tipo) {
            case TTipoValor::Numero:
                k += n.inteiro ? QString::number(n.i) : QLatin1Char('.') + QString::number(n.d, 'g', 17);
                break;
            case TTipoValor::Data:
                k += QString::number(n.data.toJulianDay()) + QLatin1Char(' ') + QString::number(n.hora.msecsSinceStartOfDay());
                break;
            case TTipoValor::Hora:
                k += QString::number(n.hora.msecsSinceStartOfDay());
                break;
            default:
                // Case folding makes keys equal exactly when the case-blind compare does.
                k += semCaixa ? n.s.toCaseFolded() : n.s;
                break;
            }
        }
    }
    // The separator lets keys of several fields be concatenated without one value running into the
    // next.
    k += QChar(0x1F);
}

int TValorNormalizado::Comparar(const QVariant& a, const QVariant& b, TTipoValor tipo)
{
    const bool na = a.isNull(), nb = b.isNull();
    // Null sorts before any value; two nulls are equal.
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    if (tipo == TTipoValor::Desconhecido) tipo = Tipo(a.userType());
    switch (tipo) {
    case TTipoValor::Numero: {
        if (Inteiro(a.userType()) && Inteiro(b.userType())) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        double x = 0, y = 0;
        const bool okx = ParaNumero(a, x), oky = ParaNumero(b, y);
        // A value that is no number sorts after numbers; two such values order by their text.
        if (!okx || !oky) return okx == oky ? a.toString().compare(b.toString()) : (okx ? -1 : 1);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TTipoValor::Data: {
        const QDateTime x = ParaDataHora(a), y = ParaDataHora(b);
        // Only operator< is used, in both directions.
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case TTipoValor::Hora: {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default:
        return a.toString().compare(b.toString(), Qt::CaseSensitive);
    }
}
