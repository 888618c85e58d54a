#pragma once
// Read-only grid over one of the station's panel models: columns shown or hidden as the model
// says, cells painted with the model's colour value before they are drawn normally.
#include "station/paineis/tambientepaineis.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>


class TDelegadoPainel : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A colour value of the grids (24 bits, red in the low byte) as a QColor.
    static QColor CorDoValor(int valor);
};

class TGradePainel : public QTableView {
    Q_OBJECT
public:
    explicit TGradePainel(QWidget* parent = nullptr);

    // nullptr detaches the grid from its data.
    void DefinirModelo(TModeloPainel* modelo);
    TModeloPainel* Modelo() const { return m_modelo; }
    // Columns resize to their contents at every reload unless switched off.
    void SetAjustarColunas(bool ajustar) { m_ajustar = ajustar; }

private:
    void AplicarColunas();
    void Recarregado();

    QPointer<TModeloPainel> m_modelo;
    bool m_ajustar = true;
};
