#pragma once
// Branch-code edit: digits only, checked against the user's authorised branches on leaving.
#include <QLineEdit>
#include <QStringList>

class TKSFilialEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TKSFilialEdit(QWidget* parent = nullptr);

    QStringList Filial_Autorizada() const { return m_autorizadas; }
    void SetFilial_Autorizada(const QStringList& lista) { m_autorizadas = lista; }
    // The text as a whole number; 0 when it is not one.
    int Value() const;
    void SetValue(int v) { setText(QString::number(v)); }

    enum class TEstado { Normal, Valida, Invalida };
    TEstado Estado() const { return m_estado; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Pintar(TEstado estado);
    void Recusar();

    QStringList m_autorizadas;
    TEstado m_estado = TEstado::Normal;
};
