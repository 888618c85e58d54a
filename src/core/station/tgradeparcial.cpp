/*
 * Keeps the partial-posting size grid as a two-column table model: a size and an optional quantity
 * per row, stored as a double or null. Quantities display rounded to m_casas decimals in m_locale
 * and are edited as plain locale text. Edits and subtractions are parsed and stored through
 * DefinirQtde. Each change emits TotalAlterado, so the panel can re-read TotQtde or TextoTotal.
 * NadaPendente compares the formatted total with formatted zero.
 */
#include "station/tgradeparcial.h"

#include <cmath>

TGradeParcial::TGradeParcial(QObject* parent) : QAbstractTableModel(parent) {}

void TGradeParcial::DefinirFormato(int casasDecimais, const QLocale& locale)
{
    m_casas = casasDecimais;
    m_locale = locale;
    // Only the quantity column depends on the format, so only it is repainted; the total text
    // changes too, hence the signal.
    if (!m_linhas.isEmpty()) Q_EMIT dataChanged(index(0, ColQtde), index(m_linhas.size() - 1, ColQtde));
    Q_EMIT TotalAlterado();
}

QString TGradeParcial::FormatarQtde(double valor) const
{
    // With 3 decimals, 2.34567 becomes 2.346. With 0 decimals, 2.5 becomes 3, since std::round
    // rounds halves away from zero.
    const double fator = std::pow(10.0, m_casas);
    double v = std::round(valor * fator) / fator;
    if (v == 0) v = 0; // no "-0"
    return m_locale.toString(v, 'f', m_casas);
}

void TGradeParcial::Limpar()
{
    beginResetModel();
    m_linhas.clear();
    endResetModel();
    Q_EMIT TotalAlterado();
}

void TGradeParcial::Adicionar(const QString& tamanho, const QVariant& qtde)
{
    const int n = m_linhas.size();
    beginInsertRows(QModelIndex(), n, n);
    // Any non-null value is stored as its double; a variant that does not convert becomes 0.
    m_linhas.append({tamanho, qtde.isNull() ? QVariant() : QVariant(qtde.toDouble())});
    endInsertRows();
    Q_EMIT TotalAlterado();
}

int TGradeParcial::Localizar(const QString& tamanho) const
{
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas.at(i).Tamanho == tamanho) return i;
    return -1;
}

void TGradeParcial::Subtrair(int linha, double qtde)
{
    // Out-of-range rows are ignored. An empty quantity counts as 0, so subtracting 2 from it
    // stores -2.
    if (linha < 0 || linha >= m_linhas.size()) return;
    DefinirQtde(linha, QtdeValor(linha) - qtde);
}

void TGradeParcial::CopiarDe(const TGradeParcial& origem)
{
    beginResetModel();
    m_linhas = origem.m_linhas;
    endResetModel();
    Q_EMIT TotalAlterado();
}

bool TGradeParcial::DefinirQtde(int linha, const QVariant& qtde)
{
    if (linha < 0 || linha >= m_linhas.size()) return false;
    QVariant novo;
    // Text is parsed in the screen's locale first; if that fails, it is retried in the C format.
    if (qtde.type() == QVariant::String) {
        const QString t = qtde.toString().trimmed();
        // Blank text leaves novo null: the size is emptied and the call still succeeds.
        if (!t.isEmpty()) {
            bool ok = false;
            double v = m_locale.toDouble(t, &ok);
            if (!ok) v = QLocale::c().toDouble(t, &ok);
            // Infinity and NaN are refused, so the total stays finite.
            if (!ok || !std::isfinite(v)) return false;
            novo = v;
        }
    } else if (!qtde.isNull()) {
        bool ok = false;
        const double v = qtde.toDouble(&ok);
        if (!ok || !std::isfinite(v)) return false;
        novo = v;
    }
    m_linhas[linha].Qtde = novo;
    const QModelIndex i = index(linha, ColQtde);
    Q_EMIT dataChanged(i, i);
    Q_EMIT TotalAlterado();
    return true;
}

// Null quantities are skipped, e.g. rows null, 2 and 3 give 5. The total is null only when there
// are no rows or every row is null.
QVariant TGradeParcial::TotQtde() const
{
    double soma = 0;
    bool algum = false;
    for (const TLinhaGradeParcial& l : m_linhas)
        if (!l.Qtde.isNull()) {
            soma += l.Qtde.toDouble();
            algum = true;
        }
    return algum ? QVariant(soma) : QVariant();
}

QString TGradeParcial::TextoTotal() const
{
    const QVariant t = TotQtde();
    return t.isNull() ? QString() : FormatarQtde(t.toDouble());
}

bool TGradeParcial::NadaPendente() const
{
    // With 3 decimals, a total of 0.0004 formats as 0.000 and counts as nothing pending; a null
    // total never counts.
    const QVariant t = TotQtde();
    // Compared as shown: a remainder below the format's last digit is nothing to post.
    return !t.isNull() && FormatarQtde(t.toDouble()) == FormatarQtde(0);
}

int TGradeParcial::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_linhas.size(); }

int TGradeParcial::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : NumColunas; }

QVariant TGradeParcial::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.size()) return {};
    const TLinhaGradeParcial& l = m_linhas.at(index.row());
    const bool qtde = index.column() == ColQtde;
    switch (role) {
    case Qt::DisplayRole:
        if (!qtde) return l.Tamanho;
        return l.Qtde.isNull() ? QString() : FormatarQtde(l.Qtde.toDouble());
    case Qt::EditRole:
        // Text without group separators, so that the editor shows what can be typed back.
        if (!qtde) return l.Tamanho;
        if (l.Qtde.isNull()) return QString();
        // Uses 'g' with 15 significant digits to keep the stored precision rather than the display
        // rounding. Group separators are removed, so the text parses back through DefinirQtde.
        return m_locale.toString(l.Qtde.toDouble(), 'g', 15).remove(m_locale.groupSeparator());
    case Qt::TextAlignmentRole:
        return int((qtde ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool TGradeParcial::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only EditRole on the quantity column is accepted, matching the editable flag set in flags().
    if (role != Qt::EditRole || !index.isValid() || index.column() != ColQtde) return false;
    return DefinirQtde(index.row(), value);
}

Qt::ItemFlags TGradeParcial::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColQtde) f |= Qt::ItemIsEditable;
    return f;
}

QVariant TGradeParcial::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    // Row headers number the sizes from 1.
    if (orientation == Qt::Vertical) return section + 1;
    return section == ColTamanho ? QStringLiteral("TAMANHO") : QStringLiteral("QTDE");
}
