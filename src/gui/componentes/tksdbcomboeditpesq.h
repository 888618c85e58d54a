#pragma once
// The look-up combo bound to a field: a mapper (QDataWidgetMapper) binds it through its text.
#include "componentes/tkscomboeditpesq.h"

class TKSDBComboEditPesq : public TKSComboEditPesq {
    Q_OBJECT
public:
    explicit TKSDBComboEditPesq(QWidget* parent = nullptr) : TKSComboEditPesq(parent) {}

    QString DataField() const { return m_dataField; }
    void SetDataField(const QString& campo) { m_dataField = campo; }

private:
    QString m_dataField;
};
