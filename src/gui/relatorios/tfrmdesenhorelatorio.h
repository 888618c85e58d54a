#pragma once
// Design mode: KReport's designer in a modal window with its item tool bar, the property editor
// and a preview of the design on the run's data. "Salvar" hands the template to the report
// service's SalvarRelatorio; a double-click on the preview asks the service for the sort dialog.
#include <QByteArray>
#include <QDialog>
#include <memory>

class KPropertyEditorView;
class KReportDesigner;
class QAction;
class QLabel;
class QTabWidget;
class TDocumentoRelatorio;
class TdmFastReport;
class TVisualizacaoPaginas;

class TfrmDesenhoRelatorio : public QDialog {
    Q_OBJECT
public:
    TfrmDesenhoRelatorio(TdmFastReport& servico, QWidget* parent = nullptr);
    ~TfrmDesenhoRelatorio() override;

    // The template as the designer has it now, as KReport saves it.
    QByteArray Modelo() const;
    // The designer's save request; true when the service stored the template.
    bool Salvar();
    // Renders the design again on the run's data (the preview tab).
    void AtualizarVisualizacao();

    KReportDesigner* Designer() const { return m_designer; }
    TVisualizacaoPaginas* frxPreview;
    QTabWidget* pcPaginas;
    QAction* acSalvar;
    QAction* acFechar;
    QLabel* lbStatus;

protected:
    // Closing (also with the window's button) offers to save a changed design.
    void reject() override;

private:
    bool PodeFechar();

    TdmFastReport& m_servico;
    KReportDesigner* m_designer;
    KPropertyEditorView* m_propriedades;
    std::unique_ptr<TDocumentoRelatorio> m_documento;
};
