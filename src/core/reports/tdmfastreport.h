#pragma once
// The report service: report templates live in REPORTS (KReport's XML in ARQUIVO_RP), grouped by
// the window that prints them. A window creates one service per operation, gives it a connection,
// a title, the dataset to print and its own name, and asks it to print one report directly, to let
// the operator choose among the window's reports, or (support) to edit one in the designer.
// REPORTS and REPORTS_ORDENACAO are read and written only here.
//
// Around every run the service applies the stored sort orders to the window's datasets, detaches
// the window's data sources from the datasets the engine walks, and locks the window's drawing;
// after a run that ends without error it reconnects the sources and restores the orders.
#include "reports/tcomponentesrelatorio.h"
#include "reports/tdialogoordenacao.h"
#include "sql/tksclientdataset.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <QVector>

class IVisaoRelatorio;
class TConexao;

class TdmFastReport {
public:
    // The engine user name of the main dataset.
    static QString NomePrincipal() { return QStringLiteral("frxDBDataset1"); }
    // What SISTEMA_RP gets when a save creates a row.
    static constexpr int CodigoSistema = 17;
    static QString UsuarioSuporte() { return QStringLiteral("TARVO"); }

    TdmFastReport(TComponentesRelatorio& dono, IVisaoRelatorio& visao);
    ~TdmFastReport();
    TdmFastReport(const TdmFastReport&) = delete;
    TdmFastReport& operator=(const TdmFastReport&) = delete;

    // Must come first: the service's statements have no connection of their own.
    void DefinirConexao(TConexao* conexao);

    QString TituloRelatorio, NomeEmpresa, CodEmpresa, Usuario, Formulario;
    // Name of the parent template a template asks for. KReport templates never ask for one, so the
    // engine does not consult it; ModeloPai keeps the rule for loading one by name.
    QString ArquivoBase = QStringLiteral("RelatorioBase2.fr3");
    // The chooser shows "Alterar" (design mode), for the support user's report manager.
    bool AlterarVisivel = false;

    void SetDataSetPrincipal(TKSClientDataSet* ds) { m_principal = ds; }
    TKSClientDataSet* DataSetPrincipal() const { return m_principal; }

    int CodRelatorio = 0;
    QString Ordenacao;    // current order of the main dataset
    QString OrdemInicial; // the main dataset's index field list when the run began
    QString TipoOrdenacao = QStringLiteral("SO");
    bool ModoDesenho = false;

    // --- operations
    // Prints the report once, straight to the default printer.
    void ImprimirDireto(int codigo);
    // Chooser, preview, chooser again... until the operator leaves the chooser without choosing.
    void SelecionarEImprimir();
    // The report in the designer, modal; returns when the designer closes.
    void ModificarRelatorio(int codigo);
    // The designer's save request with the edited template: true when it was stored.
    bool SalvarRelatorio(const QByteArray& modelo);
    // Double-click on the designer's preview: the sort dialog, for the support user.
    void DuploCliquePrevia();

    // --- steps, public for the windows and for tests
    // The chooser's list: opened for Formulario; 0 when there is nothing to choose (with a warning).
    int Escolher();
    // Loads the template by code (1 or more) or, otherwise, by the file-name part of nome. No row:
    // nothing changes. True when a row came back.
    bool CarregarRelatorio(int codigo, const QString& nome = {});
    // The template a template asks for as its parent: ArquivoBase when set, else the asked name.
    QByteArray ModeloPai(const QString& nomePedido);
    void PrepararRelatorio();
    void ReconectarDataSources();
    void RestaurarOrdens();

    // --- state the windows read
    const QByteArray& Modelo() const { return m_modelo; }
    void DefinirModelo(const QByteArray& modelo) { m_modelo = modelo; }
    // TITULO_RELATORIO, NOME_EMPRESA, COD_EMPRESA (texts) and CODIGO_RELATORIO (integer).
    QVariantMap Variaveis() const { return m_variaveis; }
    TKSClientDataSet& ListaRelatorios() { return m_lista; }
    TKSClientDataSet& Ordenacoes() { return m_ordenacoes; }
    TDialogoOrdenacao& DialogoOrdenacao() { return m_dialogo; }
    TComponentesRelatorio& Dono() { return m_dono; }
    IVisaoRelatorio& Visao() { return m_visao; }
    // The dataset behind an engine user name, or null.
    TKSClientDataSet* DataSetDe(const QString& userName) const;
    // Detail datasets of a dataset, as offered by the window.
    QVector<TDataSetRelatorio> DetalhesDe(const TKSClientDataSet* mestre) const;
    // Data sources detached by the current run: (source, dataset, owner).
    struct TDesligado {
        QString NOME_DATASOURCE, NOME_CLIENTDATASET, NOME_OWNER;
    };
    const QVector<TDesligado>& Desligados() const { return m_desligados; }
    // Datasets that serve as masters of others (by Name), from the last listing.
    const QStringList& Mestres() const { return m_mestres; }
    // The code of the report on the chooser's list row, or 0 while the list is closed or empty.
    int CodigoSelecionado() const;

private:
    QString OrdemListaAtual() const;
    void ListarDataSets();
    void CarregarOrdenacoes();
    void AplicarOrdenacoes();
    void DesligarDataSources();
    void LigarDialogo();
    void PreencherDialogo(const QString& userName);
    QString OrdemGuardada(const QString& userName);
    bool LocalizarOrdenacao(const QString& userName);
    void AbrirListaPara(int codigo);
    template <class F> void Executar(F&& passo);

    TComponentesRelatorio& m_dono;
    IVisaoRelatorio& m_visao;
    TConexao* m_conexao = nullptr;
    TKSClientDataSet* m_principal = nullptr;
    QByteArray m_modelo;
    QVariantMap m_variaveis;

    TKSClientDataSet m_lista;      // the chooser's report list
    TKSClientDataSet m_ordenacoes; // REPORTS_ORDENACAO of the report
    TKSClientDataSet m_report;     // the row being saved
    QHash<QString, QString> m_ordemOrig; // ORDEM_ORIG per engine user name
    QVector<TDesligado> m_desligados;
    QStringList m_mestres;
    TDialogoOrdenacao m_dialogo;
};
