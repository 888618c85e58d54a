#pragma once
// The posting screen's live panels, owned together: sector totals, pending by program, sectors
// updated by the last reading, conveyor belts, and the day/detail pages (with cut-sheet twins).
// The screen attaches grids to the models; the posting flow calls the in-memory updates after
// each reading's commit.
#include "station/paineis/tpainelsetoresatualizados.h"
#include "station/paineis/tambientepaineis.h"
#include "station/paineis/tpaineldia.h"
#include "station/paineis/tpainelesteira.h"
#include "station/paineis/tpainelpendentes.h"
#include "station/paineis/tpainelsetores.h"

#include <QObject>
#include <memory>

class TSQLQuery;

class TPaineis : public QObject {
    Q_OBJECT
public:
    // The settings are normalised; the connection is used by every statement of the panels.
    TPaineis(const TConfigPaineis& config, TConexao* conexao, QObject* parent = nullptr);
    ~TPaineis() override;

    TAmbientePaineis& Ambiente() { return m_amb; }
    const TConfigPaineis& Config() const { return m_amb.Config; }

    TPainelSetores& Setores() { return *m_setores; }
    TPainelPendentes& Pendentes() { return *m_pendentes; }
    TPainelSetoresAtualizados& SetoresAtualizados() { return *m_atualizados; }
    TPainelEsteira& Esteira() { return *m_esteira; }
    TPainelDia& Dia() { return *m_dia; }

    // --- sector totals and pending by program
    // Full reload of the sector panel (in scan-only mode only the sector rows).
    void AtualizarPainelSetores();
    void DefinirColunasPendentes();
    void AtualizarPendenteProg(const QString& prog);
    // After this station's own posting: the pending row from what was written.
    void DescontarPostagemPendente(const QString& prog, const QString& setor, double qtde);
    void CarregarPendentes();
    // One posting of this station into the sector's row (absent sector skipped).
    void SomarPostagemSetor(const QString& setor, double qtde);
    // The same for the sector and then, when it has one in the panel, its grouping sector.
    void SomarPostagemSetorAgrupado(const QString& setor, double qtde);
    void MostrarSetoresAtualizados(const QString& prog, const QString& ficha, const QString& setor,
                                   int idSubProd, const QString& subFicha, bool ehSubFicha,
                                   const TSQLQuery* carregadas = nullptr, int idSubProdMPrima = 0);

    // --- conveyor
    void PrepararEsteira();
    void AtualizarEsteira();

    // --- day and detail pages
    void AtualizarDiaSetor(const QString& setor);
    void SomarHoraSetor(const QString& horaTexto, double qtde);
    void SomarHoraFichaCorte(const QString& horaTexto, double qtde);
    void AdicionarDetalhe(const QString& horaTexto, const QString& prog, const QString& ficha,
                          const QString& subFicha, const QString& funcionario, double qtde,
                          const TSQLQuery* itens = nullptr);
    void AdicionarDetalheFichaCorte(const QString& horaTexto, const QString& codBarra, double qtde,
                                    const QString& funcionario, const QString& cor, const QString& descCor,
                                    int mprima, const QString& descMPrima, const QString& faca,
                                    const QString& descFaca);

    // "Atualizar Informações": sector panel, pending, conveyor and day pages, in this order.
    void AtualizarInformacoes(const QString& setor);


private:
    TAmbientePaineis m_amb;
    std::unique_ptr<TPainelSetores> m_setores;
    std::unique_ptr<TPainelPendentes> m_pendentes;
    std::unique_ptr<TPainelSetoresAtualizados> m_atualizados;
    std::unique_ptr<TPainelEsteira> m_esteira;
    std::unique_ptr<TPainelDia> m_dia;
};
