/*
 * Implements the report service's view with modal Qt dialogs, each built on the stack over m_pai
 * and handing the user's answer back to the service. Desenhar records the open designer in
 * m_desenho only while its dialog runs, so AtualizarDesenho refreshes it from the service's calls
 * during design and does nothing at any other time.
 */
#include "relatorios/tvisaorelatorioqt.h"

#include "relatorios/tdocumentorelatorio.h"
#include "relatorios/tfrmdesenhorelatorio.h"
#include "relatorios/tfrmfastrepsalvar.h"
#include "relatorios/tfrmfastrepsaveas.h"
#include "relatorios/tfrmfastrepselec.h"
#include "relatorios/tfrmordenacao.h"
#include "relatorios/tfrmvisualizarrelatorio.h"
#include "relatorios/timpressorapadrao.h"
#include "reports/tdmfastreport.h"

int TVisaoRelatorioQt::EscolherRelatorio(TdmFastReport& servico)
{
    TfrmFastRepSelec dlg(servico, m_pai);
    return dlg.Escolher();
}

void TVisaoRelatorioQt::Visualizar(TdmFastReport& servico)
{
    // The preview gets a generator rather than ready data, so it fetches the rows from the service
    // when it needs them; the lambda captures servico by reference, which stays valid because the
    // dialog lives only until exec() returns.
    TfrmVisualizarRelatorio dlg(servico.Modelo(), [&servico] { return TDocumentoRelatorio::Dados(servico); },
                                servico.TituloRelatorio, m_pai);
    dlg.exec();
}

void TVisaoRelatorioQt::ImprimirDireto(TdmFastReport& servico)
{
    auto doc = TDocumentoRelatorio::Gerar(servico);
    // A generation that yields no document prints nothing.
    if (doc->Documento()) TImpressoraPadrao::Imprimir(*doc->Documento());
}

void TVisaoRelatorioQt::Desenhar(TdmFastReport& servico)
{
    TfrmDesenhoRelatorio dlg(servico, m_pai);
    m_desenho = &dlg;
    dlg.exec();
    m_desenho = nullptr;
}

void TVisaoRelatorioQt::AtualizarDesenho(TdmFastReport&)
{
    if (m_desenho) m_desenho->AtualizarVisualizacao();
}

int TVisaoRelatorioQt::EscolherOpcaoSalvar()
{
    TfrmFastRepSalvar dlg(m_pai);
    dlg.exec();
    return dlg.Opcao();
}

bool TVisaoRelatorioQt::PedirDescricao(QString& descricao, const std::function<bool(const QString&)>& descricaoExiste)
{
    TfrmFastRepSaveAs dlg(descricao, descricaoExiste, m_pai);
    if (dlg.exec() != QDialog::Accepted) return false;
    descricao = dlg.Descricao();
    return true;
}

bool TVisaoRelatorioQt::MostrarOrdenacao(TDialogoOrdenacao& dialogo)
{
    TfrmOrdenacao dlg(dialogo, m_pai);
    return dlg.exec() == QDialog::Accepted;
}
