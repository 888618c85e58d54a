#pragma once
// "Enviar Tarefa Redmine": the support staff's own task on the ticket server, with the staff
// member's key (station file or login), project 83, type "Suporte", status "Nova", an assignee and
// priority, the calling screen's path, the database in use and an optional screen picture.
#include "frame/tfmdichild.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class TKSButton;
class TKSEdit;
class TKSPanelForm;
class TListaLookup;
class TPainelAnexos;
class TRedmineInterno;
struct TConfigTickets;

class TfrmRedmineInterno : public TfMdiChild {
    Q_OBJECT
public:
    TfrmRedmineInterno(QWidget* owner, const QString& caminhoTela, const QString& classe);
    TfrmRedmineInterno(QWidget* owner, const QString& caminhoTela, const QString& classe, const TConfigTickets& config,
                       const QString& chave);
    ~TfrmRedmineInterno() override;

    static void Registrar();
    TRedmineInterno& Interno() { return *m_interno; }
    const QString& ArquivoImagemTela() const { return m_imagemTela; }

    QComboBox* cbProjeto = nullptr;
    QComboBox* cbTipo = nullptr;
    QComboBox* cbSituacao = nullptr;
    QComboBox* cbPrioridade = nullptr;
    QComboBox* cbAtribuido = nullptr;
    QComboBox* cbUsuario = nullptr;
    TKSButton* btnAlterarUsuario = nullptr;
    TKSEdit* edTicket = nullptr;
    QLineEdit* edCaminhoTela = nullptr;
    QLineEdit* edTitulo = nullptr;
    QPlainTextEdit* mmDescricao = nullptr;
    TPainelAnexos* pnAnexos = nullptr;
    QCheckBox* ckImagemTela = nullptr;
    TKSButton* btnEnviar = nullptr;
    TKSButton* btnFechar = nullptr;

    // "Login Redmine"
    TKSPanelForm* pfLogin = nullptr;
    QLineEdit* edUsuarioLogin = nullptr;
    TKSEdit* edSenha = nullptr;
    TKSButton* btnLogar = nullptr;
    TKSButton* btnFecharLogin = nullptr;
    // "Adicionar Imagem na Descrição"
    TKSPanelForm* pfImagemDescricao = nullptr;
    QTableView* dbgImagens = nullptr;
    TKSButton* btnSelecionarImagem = nullptr;
    TKSButton* btnFecharImagem = nullptr;

    void btnLogarClick();
    void btnAlterarUsuarioClick();
    void btnImagemDescricaoClick();
    void btnSelecionarImagemClick();
    void btnEnviarClick();

protected:
    void FormShow() override;

private:
    void MontarTela();
    void MontarPaineis();
    void MostrarLookups();
    void PrepararTarefa();
    void SetBotoesHabilitados(bool sim);
    void PreencherCombo(QComboBox* combo, const TListaLookup& lista, int atual);

    std::unique_ptr<TRedmineInterno> m_interno;
    QString m_imagemTela;
    QString m_formulario;
    QStandardItemModel* m_imagens = nullptr;
    bool m_mostrado = false;
};
