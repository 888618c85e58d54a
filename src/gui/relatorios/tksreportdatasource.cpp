/*
 * Presents a master TKSClientDataSet, at most one detail dataset and named variables to KReport as
 * a single flat source. The constructor builds the field list: master fields first, then detail
 * fields, then the variables. open() builds the list of rows as pairs of master and detail records
 * matched on the link fields, and sorts it by the order from setSorting. Each move sets both
 * datasets to the records of the row, and value() reads through the pair and formats the result
 * for display.
 */
#include "relatorios/tksreportdatasource.h"

#include "sql/tksclientdataset.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace {

// Integer and floating-point types count as numbers; strings, booleans and every other type do
// not.
bool Numerico(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Nulls sort first and two nulls are equal. Numbers compare as doubles, so 2 equals 2.0. A date on
// the left compares both values as date-times, and anything else uses the locale's string order.
int Comparar(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (Numerico(a) && Numerico(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.userType() == QMetaType::QDateTime || a.userType() == QMetaType::QDate) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::localeAwareCompare(a.toString(), b.toString());
}

} // namespace

TKSReportDataSource::TKSReportDataSource(TKSClientDataSet* principal, const QVector<TDataSetRelatorio>& detalhes,
                                         const QVariantMap& variaveis, const QString& nome)
    : m_principal(principal), m_variaveis(variaveis), m_nome(nome)
{
    QStringList nomes;
    if (m_principal)
        for (int i = 0; i < m_principal->FieldCount(); ++i) {
            m_campos.append({m_principal->FieldNames()[i], Origem::Principal, i});
            nomes << m_principal->FieldNames()[i].toUpper();
        }
    for (const TDataSetRelatorio& d : detalhes) {
        // Only a detail whose master is this principal is used, and only the first one found; the
        // rest are ignored.
        if (!m_principal || d.Mestre != m_principal || !d.DataSet) continue;
        m_detalhe = d.DataSet;
        // "A; B;" gives the link fields A and B: empty parts are dropped and spaces trimmed.
        m_ligacao = d.CamposMestre.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& c : m_ligacao) c = c.trimmed();
        for (int i = 0; i < m_detalhe->FieldCount(); ++i) {
            QString n = m_detalhe->FieldNames()[i];
            // A name already taken, compared without case, gets the detail's UserName as prefix.
            // For example, CODIGO in both datasets with UserName "Itens" gives "Itens.CODIGO".
            if (nomes.contains(n.toUpper())) n = d.UserName + QLatin1Char('.') + n;
            m_campos.append({n, Origem::Detalhe, i});
            nomes << n.toUpper();
        }
        break; // KReport prints one detail band
    }
    // A variable whose name matches a field is left out, so the field wins.
    int v = 0;
    for (auto it = m_variaveis.cbegin(); it != m_variaveis.cend(); ++it, ++v)
        if (!nomes.contains(it.key().toUpper())) m_campos.append({it.key(), Origem::Variavel, v});
}

// Null shows as an empty string; dates, date-times and times use fixed patterns. A whole double
// below 9e15 prints as an integer, so 3.0 gives "3". Other doubles get three decimals in the
// locale and lose their trailing zeros, so 2.5 gives "2,500" and then "2,5" where the comma is the
// decimal mark.
QVariant TKSReportDataSource::Exibir(const QVariant& v)
{
    if (v.isNull()) return QString();
    switch (v.userType()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm"));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return QString::number(qint64(d));
        QString s = QLocale().toString(d, 'f', 3);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        return s;
    }
    default:
        return v;
    }
}

bool TKSReportDataSource::open()
{
    m_linhas.clear();
    m_pos = 0;
    // Without a master there is one empty row (-1, -1), so the variables print once; an inactive
    // master gives no rows.
    if (!m_principal || !m_principal->Active()) {
        if (!m_principal) m_linhas.append({-1, -1});
        return true;
    }
    QVector<int> ligMestre, ligDetalhe;
    if (m_detalhe)
        for (const QString& c : m_ligacao) {
            ligMestre << m_principal->FieldIndex(c);
            ligDetalhe << m_detalhe->FieldIndex(c);
        }
    // Each master row is paired with every matching detail row, or kept once with detail -1 when
    // none matches. For example, master row 0 with two items and row 1 with none gives (0,0),
    // (0,1), (1,-1). With no link fields every detail row matches.
    const int nDet = m_detalhe && m_detalhe->Active() ? m_detalhe->RecordCount() : 0;
    for (int m = 0; m < m_principal->RecordCount(); ++m) {
        bool algum = false;
        for (int d = 0; d < nDet; ++d) {
            bool igual = true;
            for (int k = 0; k < ligMestre.size() && igual; ++k)
                igual = ligMestre[k] >= 0 && ligDetalhe[k] >= 0 &&
                        Comparar(m_principal->ValorNaLinha(m, ligMestre[k]), m_detalhe->ValorNaLinha(d, ligDetalhe[k])) == 0;
            if (!igual) continue;
            m_linhas.append({m, d});
            algum = true;
        }
        if (!algum) m_linhas.append({m, -1});
    }
    if (!m_ordem.isEmpty()) {
        QVector<int> campos;
        for (const SortedField& s : m_ordem) campos << fieldNumber(s.field());
        // A stable sort keeps the join order for ties. Unknown sort fields are skipped, and
        // descending order inverts the comparison.
        std::stable_sort(m_linhas.begin(), m_linhas.end(), [&](const TLinha& a, const TLinha& b) {
            for (int k = 0; k < campos.size(); ++k) {
                if (campos[k] < 0) continue;
                const int c = Comparar(Valor(a, campos[k]), Valor(b, campos[k]));
                if (c != 0) return m_ordem[k].order() == Qt::AscendingOrder ? c < 0 : c > 0;
            }
            return false;
        });
    }
    Posicionar();
    return true;
}

bool TKSReportDataSource::close()
{
    return true;
}

void TKSReportDataSource::Posicionar()
{
    if (m_pos < 0 || m_pos >= m_linhas.size()) return;
    const TLinha& l = m_linhas[m_pos];
    // SetRecNo counts from 1 while the rows count from 0.
    if (l.mestre >= 0) m_principal->SetRecNo(l.mestre + 1);
    if (l.detalhe >= 0) m_detalhe->SetRecNo(l.detalhe + 1);
}

bool TKSReportDataSource::moveNext()
{
    // At the last row the master is moved past its end with Last and then Next, and m_pos does not
    // change.
    if (m_pos + 1 >= m_linhas.size()) {
        // Walked off the end, as the engine leaves a dataset.
        if (m_principal && m_principal->Active() && !m_principal->IsEmpty()) {
            m_principal->Last();
            m_principal->Next();
        }
        return false;
    }
    ++m_pos;
    Posicionar();
    return true;
}

bool TKSReportDataSource::movePrevious()
{
    if (m_pos <= 0) return false;
    --m_pos;
    Posicionar();
    return true;
}

bool TKSReportDataSource::moveFirst()
{
    if (m_linhas.isEmpty()) return false;
    m_pos = 0;
    Posicionar();
    return true;
}

bool TKSReportDataSource::moveLast()
{
    if (m_linhas.isEmpty()) return false;
    m_pos = m_linhas.size() - 1;
    Posicionar();
    return true;
}

qint64 TKSReportDataSource::at() const
{
    return m_pos;
}

qint64 TKSReportDataSource::recordCount() const
{
    return m_linhas.size();
}

int TKSReportDataSource::fieldNumber(const QString& field) const
{
    // The comparison ignores case, and the first match wins.
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].nome.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList TKSReportDataSource::fieldNames() const
{
    QStringList r;
    for (const TCampo& c : m_campos) r << c.nome;
    return r;
}

QVariant TKSReportDataSource::Valor(const TLinha& l, int campo) const
{
    // An index out of range or a missing detail row gives a null value, which value() shows as an
    // empty string.
    if (campo < 0 || campo >= m_campos.size()) return {};
    const TCampo& c = m_campos[campo];
    switch (c.origem) {
    case Origem::Principal:
        return l.mestre < 0 ? QVariant() : m_principal->ValorNaLinha(l.mestre, c.indice);
    case Origem::Detalhe:
        return l.detalhe < 0 ? QVariant() : m_detalhe->ValorNaLinha(l.detalhe, c.indice);
    case Origem::Variavel:
        return m_variaveis.value(c.nome);
    }
    return {};
}

QVariant TKSReportDataSource::value(int pos) const
{
    if (m_pos < 0 || m_pos >= m_linhas.size()) return {};
    return Exibir(Valor(m_linhas[m_pos], pos));
}

QVariant TKSReportDataSource::value(const QString& field) const
{
    return value(fieldNumber(field));
}

// Entries without a field name are dropped; the order takes effect at the next open().
void TKSReportDataSource::setSorting(const QList<SortedField>& sorting)
{
    m_ordem.clear();
    for (const SortedField& s : sorting)
        if (!s.field().isEmpty()) m_ordem.append(s);
}
