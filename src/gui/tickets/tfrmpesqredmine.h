/*
 * Declares the ticket search window, with its filter and grid widgets, three pop-up panels and
 * their handlers. The widget pointers are public and stay null until the constructor builds them.
 * m_pesquisa owns the search and its ticket list, which m_modelo, m_notas and m_anexos present.
 */
#pragma once
// "Consultar Ticket": the company's support tickets on the ticket server, searched with filters;
// one ticket's data, messages and attachments in pop-up panels; adding a message or a file and
// downloading an attachment.
#include "frame/tfmdichild.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class QLineEdit;
class TDataOpcional;
class TKSButton;
class TKSEdit;
class TKSPanelForm;
class TModeloTickets;
class TPesqRedmine;
struct TConfigTickets;

class TfrmPesqRedmine : public TfMdiChild {
    Q_OBJECT
public:
    TfrmPesqRedmine(QWidget* owner, const QString& usuario, const QString& codEmpresa);
    TfrmPesqRedmine(QWidget* owner, const QString& usuario, const QString& codEmpresa, const TConfigTickets& config);
    ~TfrmPesqRedmine() override;

    static void Registrar();
    // Returns the search object whose ticket list the grid displays.
    TPesqRedmine& Pesquisa() { return *m_pesquisa; }

    // Filters
    QGroupBox* gbFiltros = nullptr;
    TKSEdit* edTicket = nullptr;
    QComboBox* cbCampo = nullptr;
    QLineEdit* edTexto = nullptr;
    TDataOpcional* deDataInicial = nullptr;
    TDataOpcional* deDataFinal = nullptr;
    QComboBox* cbSituacao = nullptr;
    TKSButton* btnPesquisar = nullptr;
    // Result
    QTableView* dbgTickets = nullptr;
    TKSButton* btnAbrir = nullptr;
    TKSButton* btnFechar = nullptr;

    // "Dados Ticket"
    TKSPanelForm* pfDadosTicket = nullptr;
    QLineEdit* edNumTicket = nullptr;
    QLineEdit* edDataCriacao = nullptr;
    QLineEdit* edStatus = nullptr;
    QLineEdit* edSistema = nullptr;
    QLineEdit* edDataAtualizacao = nullptr;
    QLineEdit* edAssunto = nullptr;
    QPlainTextEdit* mmDescricao = nullptr;
    QTableView* dbgNotas = nullptr;
    QPlainTextEdit* mmNota = nullptr;
    TKSButton* btnAdicionarMensagem = nullptr;
    TKSButton* btnAnexos = nullptr;
    TKSButton* btnFecharTicket = nullptr;
    // "Adicionar Notas"
    TKSPanelForm* pfAdicionarNotas = nullptr;
    QPlainTextEdit* mmNovaNota = nullptr;
    TKSButton* btnGravarNota = nullptr;
    TKSButton* btnFecharNota = nullptr;
    // "Anexos"
    TKSPanelForm* pfAnexos = nullptr;
    QTableView* dbgAnexos = nullptr;
    TKSButton* btnAdicionarArquivo = nullptr;
    TKSButton* btnDownloadArquivo = nullptr;
    TKSButton* btnFecharAnexos = nullptr;

    void btnPesquisarClick();
    void AbrirTicket();
    void btnGravarNotaClick();
    void btnAdicionarArquivoClick();
    void btnDownloadArquivoClick();

    // When rows are loaded but none is current, this returns the first row's id.
    int TicketAtual() const; // ID_REDMINE of the current row; 0 when none

protected:
    void FormShow() override;

private:
    void MontarTela();
    void MontarPainelTicket();
    void MontarPainelNotas();
    void MontarPainelAnexos();
    void MostrarTicket();
    void MostrarNotaSelecionada();
    void IrPara(int idRedmine);

    // Owned by the form. m_modelo reads its ticket list by reference, and the destructor clears
    // its change callbacks.
    std::unique_ptr<TPesqRedmine> m_pesquisa;
    TModeloTickets* m_modelo = nullptr;
    // Qt children of the form; MostrarTicket refills this model and m_anexos for each ticket it
    // shows.
    QStandardItemModel* m_notas = nullptr;
    QStandardItemModel* m_anexos = nullptr;
};
