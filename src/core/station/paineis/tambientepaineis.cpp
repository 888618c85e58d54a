/*
 * Implements the panel settings' clamps, the environment's services with their fallbacks when no
 * function is set, number formatting in the environment's locale, and the base model's role
 * dispatch. data() and headerData() route each Qt role to the virtual Valor, Texto, Cor, Titulo
 * and visibility hooks that each panel model fills in.
 */
#include "station/paineis/tambientepaineis.h"

#include "system/tsistema.h"

#include <cmath>

void TConfigPaineis::Normalizar()
{
    // Out-of-range day counts are clamped, e.g. 0 → 1 and 45 → 30; a zero pending-program count
    // becomes 5, and other values pass unchanged.
    if (QtdeDiasAnterior < 1) QtdeDiasAnterior = 1;
    if (QtdeDiasAnterior > 30) QtdeDiasAnterior = 30;
    if (QtdeDiasProgPend == 0) QtdeDiasProgPend = 5;
}

QDateTime TAmbientePaineis::Agora() const
{
    return AgoraServidor ? AgoraServidor() : Sistema().DataHoraServidor();
}

QDate TAmbientePaineis::Hoje() const { return HojeEstacao ? HojeEstacao() : QDate::currentDate(); }

QString TAmbientePaineis::Funcionario(const QString& codigo) const
{
    return NomeFuncionario ? NomeFuncionario(codigo) : QString();
}

QString TAmbientePaineis::FormatarNumero(double valor, int decimais) const
{
    // Rounds half away from zero at the given decimals: 2.3456 with 3 → 2345.6 → 2346 → 2.346.
    const double fator = std::pow(10.0, decimais);
    double v = std::round(valor * fator) / fator;
    // -0.0004 with 3 decimals rounds to -0.0, which compares equal to 0 and is replaced by +0, so
    // the locale prints no minus sign.
    if (v == 0) v = 0; // no "-0"
    return Locale.toString(v, 'f', decimais);
}

QString TAmbientePaineis::FormatarQtde(double valor) const
{
    return FormatarNumero(valor, Config.CampoQtdeCasaDecimal ? 3 : 0);
}

// ---------------------------------------------------------------- TModeloPainel

QString TModeloPainel::Texto(int linha, int coluna) const
{
    const QVariant v = Valor(linha, coluna);
    return v.isNull() ? QString() : v.toString();
}

int TModeloPainel::IndiceColuna(const QString& nome) const
{
    return NomesColunas().indexOf(nome.toUpper());
}

int TModeloPainel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : NomesColunas().size();
}

QVariant TModeloPainel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return Texto(index.row(), index.column());
    case Qt::EditRole:
    case PapelValor:
        return Valor(index.row(), index.column());
    case PapelCor: {
        const int c = Cor(index.row(), index.column());
        // A cell drawn normally gives an invalid colour, so the grid keeps its default look.
        return c == CoresPainel::Nenhuma ? QVariant() : QVariant(c);
    }
    case Qt::TextAlignmentRole:
        if (ColunaNumerica(index.column())) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant TModeloPainel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers fall through to Qt's default.
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= columnCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return Titulo(section);
    case PapelNomeCampo:
        return NomesColunas().at(section);
    case PapelVisivel:
        return ColunaVisivel(section);
    default:
        return {};
    }
}
