#pragma once
// Window in which the operator records a manual machine operation: date, hour, operation and
// sector, each code field kept in step with its look-up list.
#include "frame/tfmdichild.h"

#include <QDate>
#include <QLineEdit>
#include <memory>

class QComboBox;
class TKSButton;
class TOperacaoManual;

// Date field: a "dd/mm/yyyy" masked edit with a calendar button; it may stay empty.
class TEditData : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditData(QWidget* parent = nullptr);
    // The date typed; null when the field is empty or does not hold a real date.
    QDate Data() const;
    // A null date empties the field.
    void SetData(const QDate& data);

private:
    void AbrirCalendario();
};

class TfrmInserirOperacaoManual : public TfMdiChild {
    Q_OBJECT
public:
    // Loads the operation and sector lists from the main connection. Throws EDatabaseError.
    TfrmInserirOperacaoManual(QWidget* owner, const QString& caminhoTela);
    ~TfrmInserirOperacaoManual() override;

    // Creates the window with the given navigation path, shows it modally and frees it; returns
    // true when an operation was recorded. Database errors are shown in the error box.
    static bool Abrir(QWidget* owner, const QString& caminhoTela);

    TEditData* edData = nullptr;
    QLineEdit* edHora = nullptr;
    QLineEdit* edOperacao = nullptr;
    QComboBox* cbOperacao = nullptr;
    QLineEdit* edSetor = nullptr;
    QComboBox* cbSetor = nullptr;
    TKSButton* btnGravar = nullptr;
    TKSButton* btnCancelar = nullptr;

    void btnGravarClick();
    void btnCancelarClick();

    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

protected:
    void FormShow() override;

private:
    void CodigoEditado(QLineEdit* codigo, QComboBox* lista);
    void ListaEscolhida(QComboBox* lista, QLineEdit* codigo);

    std::unique_ptr<TOperacaoManual> m_operacao;
};
