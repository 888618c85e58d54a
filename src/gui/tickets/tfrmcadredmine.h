#pragma once
// "Cadastro de Ticket": the customer opens a support ticket about the window it was called from:
// subject, description, attachments and optionally that window's picture. The requester's name and
// validated e-mail come first ("Dados Solicitante", "Validar Email").
#include "frame/tfmdichild.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TCadRedmine;
class TKSButton;
class TKSEdit;
class TKSPanelForm;
class TPainelAnexos;
class IUsuarioSolicitante;
struct TConfigTickets;

class TfrmCadRedmine : public TfMdiChild {
    Q_OBJECT
public:
    TfrmCadRedmine(QWidget* owner, const QString& caminhoTela, const QString& classe, const QString& usuario,
                   const QString& codEmpresa);
    TfrmCadRedmine(QWidget* owner, const QString& caminhoTela, const QString& classe, const QString& usuario,
                   const QString& codEmpresa, const TConfigTickets& config,
                   std::unique_ptr<IUsuarioSolicitante> registro);
    ~TfrmCadRedmine() override;

    static void Registrar();
    TCadRedmine& Cadastro() { return *m_cad; }
    // The picture taken when the window was created; empty when none could be saved.
    const QString& ArquivoImagemTela() const { return m_imagemTela; }

    QGroupBox* gbSolicitante = nullptr;
    QLineEdit* edNome = nullptr;
    QLineEdit* edEmail = nullptr;
    TKSButton* btnAtualizarCadastro = nullptr;
    QLineEdit* edAssunto = nullptr;
    QPlainTextEdit* mmDescricao = nullptr;
    TPainelAnexos* pnAnexos = nullptr;
    QCheckBox* ckEnviarImagem = nullptr;
    TKSButton* btnEnviar = nullptr;
    TKSButton* btnFechar = nullptr;

    // "Dados Solicitante"
    TKSPanelForm* pfDadosSolicitante = nullptr;
    QLineEdit* edNomeSolicitante = nullptr;
    QLineEdit* edSobrenome = nullptr;
    QLineEdit* edEmailSolicitante = nullptr;
    TKSButton* btnGravarDados = nullptr;
    TKSButton* btnFecharDados = nullptr;
    // "Validar Email"
    TKSPanelForm* pfValidarEmail = nullptr;
    QLabel* lbEmailValidar = nullptr;
    TKSEdit* edCodigo = nullptr;
    TKSButton* btnValidarEmail = nullptr;
    TKSButton* btnFecharValidar = nullptr;

    void btnAtualizarCadastroClick();
    void btnGravarDadosClick();
    void btnValidarEmailClick();
    void btnEnviarClick();

protected:
    void FormShow() override;

private:
    void MontarTela();
    void MontarPaineis();
    void MostrarSolicitante();
    void ResetarTarefa();
    void SetBotoesHabilitados(bool sim);

    std::unique_ptr<IUsuarioSolicitante> m_registro;
    std::unique_ptr<TCadRedmine> m_cad;
    QString m_imagemTela;
    QString m_formulario;
    bool m_mostrado = false;
};
