#pragma once
// What the report service needs from the screen: its windows (chooser, preview, designer, save
// dialogs, sort dialog) and the printer. The GUI implements it on KReport; core tests record.
#include <QString>
#include <functional>

class TdmFastReport;
class TDialogoOrdenacao;

class IVisaoRelatorio {
public:
    virtual ~IVisaoRelatorio() = default;
    // The chooser over the service's report list, modal. Returns the chosen code with the list on
    // its row, or 0. Its "Alterar" (shown only with AlterarVisivel) runs design mode on the
    // selected row while the chooser stays open.
    virtual int EscolherRelatorio(TdmFastReport& servico) = 0;
    // The prepared run in the preview window, modal.
    virtual void Visualizar(TdmFastReport& servico) = 0;
    // The prepared run straight to the default printer, without a dialog.
    virtual void ImprimirDireto(TdmFastReport& servico) = 0;
    // The designer, modal. Its save requests go to SalvarRelatorio, double-clicks on its preview to
    // DuploCliquePrevia.
    virtual void Desenhar(TdmFastReport& servico) = 0;
    // Design mode, after an order change: render again and refresh the designer's preview.
    virtual void AtualizarDesenho(TdmFastReport& servico) = 0;
    // TfrmFastRepSalvar: 0 "Salvar Relatório", 1 "Criar Novo Relatório", 2 "Cancelar".
    virtual int EscolherOpcaoSalvar() = 0;
    // TfrmFastRepSaveAs, prefilled with the description. "Gravar" closes it only when descricaoExiste
    // refuses nothing. True when it closed with OK; the typed text is then in descricao.
    virtual bool PedirDescricao(QString& descricao, const std::function<bool(const QString&)>& descricaoExiste) = 0;
    // The sort dialog, modal; true when it closed with OK.
    virtual bool MostrarOrdenacao(TDialogoOrdenacao& dialogo) = 0;
};
