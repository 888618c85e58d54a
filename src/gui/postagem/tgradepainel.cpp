/*
 * Shows a panel model in a read-only table whose rows are selected one at a time. The delegate
 * paints any cell that carries a PapelCor value with that colour, then draws the cell normally
 * over it. The view hides every column whose header does not mark it visible through PapelVisivel,
 * and it can resize columns to fit their contents. DefinirModelo connects the model's column,
 * header, reset and row-insert signals to AplicarColunas and Recarregado, so the grid stays in
 * step with the model.
 */
#include "postagem/tgradepainel.h"

#include "station/paineis/tambientepaineis.h"

#include <QHeaderView>
#include <QPainter>

QColor TDelegadoPainel::CorDoValor(int valor)
{
    return QColor(CoresPainel::Vermelho(valor), CoresPainel::Verde(valor), CoresPainel::Azul(valor));
}

void TDelegadoPainel::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Cells without a colour value are drawn the standard way, so they keep the alternating row
    // colours.
    const QVariant cor = index.data(PapelCor);
    if (!cor.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->fillRect(option.rect, CorDoValor(cor.toInt()));
    // A copy of the option is changed so that dropping the selected flag and forcing black text
    // affect only this cell's drawing. Black text stays readable on the painted fill whatever the
    // palette is.
    QStyleOptionViewItem opt(option);
    const bool selecionada = opt.state & QStyle::State_Selected;
    // The cell's colour carries the meaning: the selection only tints it.
    opt.state &= ~QStyle::State_Selected;
    opt.palette.setColor(QPalette::Text, Qt::black);
    QStyledItemDelegate::paint(painter, opt, index);
    // The highlight goes on after the text, at alpha 70 of 255, so the cell's own colour still
    // shows through it.
    if (selecionada) {
        QColor realce = option.palette.color(QPalette::Highlight);
        realce.setAlpha(70);
        painter->fillRect(option.rect, realce);
    }
}

TGradePainel::TGradePainel(QWidget* parent) : QTableView(parent)
{
    // The delegate is parented to the view, so it is destroyed with the view.
    setItemDelegate(new TDelegadoPainel(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    // Rows are the font height plus 8 px of padding. This is set even though the vertical header
    // is hidden, because that header still decides the row height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
}

void TGradePainel::DefinirModelo(TModeloPainel* modelo)
{
    // Removes every connection from the previous model to this grid, so a model that has been
    // replaced no longer triggers column updates. m_modelo is a QPointer, so it reads null if that
    // model was already destroyed, and the disconnect is then skipped.
    if (m_modelo) disconnect(m_modelo, nullptr, this, nullptr);
    m_modelo = modelo;
    setModel(modelo);
    // With nullptr, setModel has already cleared the view, and there is nothing to connect.
    if (!modelo) return;
    connect(modelo, &TModeloPainel::ColunasAlteradas, this, &TGradePainel::AplicarColunas);
    connect(modelo, &QAbstractItemModel::headerDataChanged, this, &TGradePainel::AplicarColunas);
    connect(modelo, &QAbstractItemModel::modelReset, this, &TGradePainel::Recarregado);
    // Rows added after a load (this station's postings) may be wider than the loaded ones.
    connect(modelo, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_ajustar) resizeColumnsToContents();
    });
    // Applies the columns for the model's current contents, because connecting fires no reset.
    Recarregado();
}

void TGradePainel::AplicarColunas()
{
    if (!m_modelo) return;
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        setColumnHidden(c, !m_modelo->headerData(c, Qt::Horizontal, PapelVisivel).toBool());
}

void TGradePainel::Recarregado()
{
    AplicarColunas();
    if (m_ajustar) resizeColumnsToContents();
}
