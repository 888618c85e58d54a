#pragma once
// "Salvar Fast Report": how the designer's save request is stored. The window has no close button
// and refuses to close until "OK" confirms a choice.
#include <QDialog>

class QButtonGroup;
class QPushButton;
class QRadioButton;

class TfrmFastRepSalvar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFastRepSalvar(QWidget* parent = nullptr);

    enum { SalvarRelatorio = 0, CriarNovoRelatorio = 1, Cancelar = 2 };
    // The choice confirmed with OK; 0 when none was.
    int Opcao() const { return m_confirmado ? m_opcao : SalvarRelatorio; }
    bool Confirmado() const { return m_confirmado; }

    QButtonGroup* rgOpcoes;
    QPushButton* btnOk;

    void btnOkClick();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_confirmado = false;
    int m_opcao = SalvarRelatorio;
};
