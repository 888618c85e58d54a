#pragma once
// The branch edit bound to a field: a mapper (QDataWidgetMapper) binds it through its text.
#include "componentes/tksfilialedit.h"

class TKSDBFilialEdit : public TKSFilialEdit {
    Q_OBJECT
public:
    explicit TKSDBFilialEdit(QWidget* parent = nullptr) : TKSFilialEdit(parent) {}

    QString DataField() const { return m_dataField; }
    void SetDataField(const QString& campo) { m_dataField = campo; }

private:
    QString m_dataField;
};
