#pragma once
// The report service's screen on Qt and KReport: chooser, preview, designer, save dialogs, sort
// dialog and the default printer. Windows open over the given parent.
#include "reports/ivisaorelatorio.h"

#include <QPointer>

class QWidget;
class TfrmDesenhoRelatorio;

class TVisaoRelatorioQt : public IVisaoRelatorio {
public:
    explicit TVisaoRelatorioQt(QWidget* pai = nullptr) : m_pai(pai) {}

    int EscolherRelatorio(TdmFastReport& servico) override;
    void Visualizar(TdmFastReport& servico) override;
    void ImprimirDireto(TdmFastReport& servico) override;
    void Desenhar(TdmFastReport& servico) override;
    void AtualizarDesenho(TdmFastReport& servico) override;
    int EscolherOpcaoSalvar() override;
    bool PedirDescricao(QString& descricao, const std::function<bool(const QString&)>& descricaoExiste) override;
    bool MostrarOrdenacao(TDialogoOrdenacao& dialogo) override;

private:
    QPointer<QWidget> m_pai;
    QPointer<TfrmDesenhoRelatorio> m_desenho;
};
