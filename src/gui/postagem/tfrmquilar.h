#pragma once
// The posting screen: the station's only window. It shows the state of the station's logic
// (TEstacao) and forwards the operator's events to it; every decision is taken there.
#include "station/ivisaoestacao.h"
#include "frame/tfmdichild.h"
#include "postagem/tfaixamensagem.h"

#include "componentes/tesperabanco.h"

#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>

class ITocadorTom;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTabWidget;
class QTimer;
class QDateEdit;
class QTableView;
class QStandardItemModel;
class TEstacao;
class TGradePainel;
class TImagemProduto;
class TKSButton;
class TKSDesignPanel;
class TKSEdit;
class TKSPanelForm;
class TPfBxParcial;
class TPfFichaCorte;

class TfrmQuilar : public TfMdiChild, public IVisaoEstacao {
    Q_OBJECT
public:
    // Reads the settings and loads the panels (start-up boxes through Mensagens()). Without a tone
    // player the sound device is used when there is one. Database errors propagate.
    TfrmQuilar(QWidget* owner, const QString& caminhoTela, ITocadorTom* tocador = nullptr);
    ~TfrmQuilar() override;

    // How the main frame creates the screen.
    static TfMdiChild* Criar(QWidget* dono, const QString& caminhoTela);

    TEstacao& Estacao() { return *m_estacao; }

    // --- IVisaoEstacao
    void ExibirMensagem(const QString& texto, TTipoMensagem tipo) override;
    void OcultarMensagem() override;
    void DefinirTimer1(bool ativo) override;
    QString CodigoBarras() const override;
    void DefinirCodigoBarras(const QString& texto) override;
    QString Prog() const override;
    void DefinirProg(const QString& texto) override;
    QString Ficha() const override;
    void DefinirFicha(const QString& texto) override;
    QString SubFicha() const override;
    void DefinirSubFicha(const QString& texto) override;
    void Focar(TCampoEstacao campo) override;
    void ExibirSetor(const QString& nome) override;
    void ExibirFuncionario(const QString& nome) override;
    void ExibirOperacaoSetor(const QString& texto) override;
    void ExibirTipoQuilar(const QString& descricao) override;
    void ExibirProduto(const QString& texto) override;
    void ExibirPadronizacao(const QString& texto) override;
    void ExibirQuantidade(double pares) override;
    void ExibirDataBaixa(const QString& texto) override;
    void ExibirBlocoPedido(bool visivel, const QString& pedidoItem = {}) override;
    void ExibirMateriaPrima(const QString& mprima, const QString& cor, const QString& tamanho) override;
    void ExibirDataBaixaManual(bool visivel, const QString& texto = {}) override;
    void ExibirFoto(const QByteArray& imagem) override;
    void MostrarDialogo(const QString& texto, TIconeDialogo icone) override;
    bool Perguntar(const QString& texto) override;
    int EscolherSetor(const QVector<TSetorLista>& setores) override;
    int EscolherFuncionario(QVector<TFuncionarioLista>& lista, IPesquisaFuncionarioParent& pai) override;
    int EscolherOperacaoSetor(const QVector<TCodigoDescricao>& opcoes) override;
    int EscolherTipoQuilar(const QVector<TCodigoDescricao>& tipos) override;
    bool EditarParametrosLeitura(TParametrosLeitura& valores) override;
    bool MostrarBaixaParcial(TBaixaParcial& baixa) override;
    void MostrarPainelFichaCorte(const QString& nomeSetor, const QString& nomeFuncionario) override;
    void ExibirPaginaFichaCorte() override;
    void ExibirConexao(bool conectada) override;

    // --- key preview of the window (F1 … F5, Enter)
    bool PreVisualizarTecla(QWidget* ativo, QKeyEvent* e) override;

    // The picture shown when a product has no photo.
    QImage FotoPadrao() const { return m_fotoPadrao; }
    // The picture in the photo box now.
    QImage FotoAtual() const;

    // --- handlers
    void FormKeyDown(int key);
    void btAtuInfoClick();
    void btParamClick();
    void btnManOperClick();
    void btnDefinirBaixaProducaoClick();
    void btFecharClick();
    void edSetorEnter();
    void Timer1Timer();
    void Button1Click(); // pfDefinirData: Cancelar
    void Button2Click(); // pfDefinirData: Ok
    void Button3Click(); // pfDefinirData: Usar Data do Servidor

    // Components, by the names the layout gives them.
    QLabel *lbSetor, *lbFunc, *lbOperacaoSetor, *lbTipoQuilar;
    QLineEdit *edSetor, *edFunc, *edOperacaoSetor, *edTipoQuilar;
    TKSEdit* edCodBar;
    QLineEdit *edProg, *edFicha, *edSubF;
    QLineEdit *edProd, *edPadron, *ceQtPares, *deDataBaixa;
    QFrame *pnBlPed, *pnBlMat, *pnBlBaixa, *pnBlFoto;
    QLineEdit *edNumPed, *edMPrima, *edCor, *edTamanho, *deDataBaixaManual;
    TImagemProduto* imgProduto;
    QTabWidget* pgDadosQuilar;
    QWidget *tsGeral, *tsAtuDiaSetor, *tsDetSetor, *tsDetFichaCorte;
    TGradePainel *dbgSetores, *dbgEsteira, *dbgSetoresAtualizados, *dbgPendentes;
    QGroupBox* gbEsteira;
    QLineEdit* edProgPendente;
    TGradePainel *dbgDiaSetor, *dbgHorasSetor, *dbgDetalheSetor, *dbgHorasFichaCorte, *dbgDetalheFichaCorte;
    QWidget* pnHorasSetor;
    QLabel *pnTotalPares, *pnTotalDia, *pnTotalDiaFichaCorte;
    TFaixaMensagem* pnErro;
    QLabel* lbErro;
    TKSButton *btAtuInfo, *btParam, *btnManOper, *btnDefinirBaixaProducao, *btFechar;
    QStatusBar* sbPrinc;
    QLabel *sbPrinc0, *sbPrinc1;
    QLabel* sbConexao; // shown while the main connection is lost
    QTimer* Timer1;
    // pop-up panels
    TKSPanelForm *pfDefinirData, *pfOperacaoSetor, *pfTipoQuilar;
    QDateEdit* deDataProducao;
    QLineEdit* mkHoraProducao;
    TKSButton *Button1, *Button2, *Button3;
    QTableView *dbgOperacaoSetor, *dbgTipoQuilar;
    // The partial-posting and cut-sheet (F5) panels, created on first use.
    QPointer<TPfBxParcial> pfBxParcial;
    QPointer<TPfFichaCorte> pfFichaCorte;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool TratarEnter(QWidget* ativo) override;

private:
    void CriarComponentes();
    QWidget* CriarColunaEsquerda();
    QWidget* CriarPaginas();
    void CriarPaineisPopup();
    void AplicarConfiguracao();
    void AjustarLarguraEsteira();
    void AtualizarTotais();
    void AtualizarBarraStatus();
    int EscolherNoPainel(TKSPanelForm* painel, QTableView* grade, QStandardItemModel* modelo,
                         const QVector<TCodigoDescricao>& linhas);
    // Runs a forwarded event; an error reaches the application's standard error box.
    void Executar(const std::function<void()>& f);

    std::unique_ptr<ITocadorTom> m_tocadorProprio;
    std::unique_ptr<TEstacao> m_estacao;
    // Database calls wait here, so the window paints and scans meanwhile are refused.
    std::unique_ptr<TEsperaBanco> m_espera;
    QStandardItemModel *m_modeloOperacao = nullptr, *m_modeloTipo = nullptr;
    QImage m_fotoPadrao;
    int m_escolhaPainel = -1;
    bool m_escolhendoSetor = false;
    ulong m_solturaEnter = 0; // time of the last Enter release: a press at that same time repeats it
};
