/*
 * Builds the design window: a KReport designer loaded from the service's stored template in a
 * scroll area, a vertical bar of item tools, a property editor that follows the selection, and a
 * preview tab. The template travels as XML. Modelo serialises the designer's document, Salvar
 * hands it to the service and clears the modified flag on success, and AtualizarVisualizacao
 * renders it on the service's data whenever the preview tab is shown. Closing through reject asks
 * about unsaved changes first.
 */
#include "relatorios/tfrmdesenhorelatorio.h"

#include "relatorios/tdocumentorelatorio.h"
#include "relatorios/tvisualizacaopaginas.h"
#include "reports/tdmfastreport.h"
#include "system/imensagens.h"

#include <KPropertyEditorView>
#include <KReportDesigner>
#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDomDocument>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Accepts a document whose root is report:content or one holding it as a direct child. An empty,
// unparsable or unmatched template opens a blank design.
KReportDesigner* CriarDesigner(const QByteArray& modelo, QWidget* pai)
{
    QDomDocument xml;
    if (!modelo.trimmed().isEmpty() && xml.setContent(modelo)) {
        QDomElement raiz = xml.documentElement();
        if (raiz.tagName() != QLatin1String("report:content"))
            raiz = raiz.firstChildElement(QStringLiteral("report:content"));
        if (!raiz.isNull()) return new KReportDesigner(pai, raiz);
    }
    return new KReportDesigner(pai);
}

} // namespace

TfrmDesenhoRelatorio::TfrmDesenhoRelatorio(TdmFastReport& servico, QWidget* parent)
    : QDialog(parent, Qt::Window), m_servico(servico)
{
    setObjectName(QStringLiteral("frmDesenhoRelatorio"));
    setWindowTitle(QStringLiteral("Desenho do relatório %1").arg(servico.CodRelatorio));
    setModal(true);
    resize(1200, 800);

    auto* desenho = new QScrollArea;
    desenho->setObjectName(QStringLiteral("sbDesenho"));
    // The designer is created with the scroll area as its parent and then installed as its widget.
    m_designer = CriarDesigner(servico.Modelo(), desenho);
    m_designer->setObjectName(QStringLiteral("frxDesigner"));
    desenho->setWidget(m_designer);
    // The fields the design can use: those of the run's main dataset, its detail and the variables.
    m_designer->setDataSource(TDocumentoRelatorio::Dados(servico));
    // Cleared after the template and data are attached, so PodeFechar asks only about the user's
    // own edits.
    m_designer->setModified(false);

    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("tbDesenho"));
    acSalvar = barra->addAction(QStringLiteral("Salvar"));
    acSalvar->setObjectName(QStringLiteral("acSalvar"));
    acSalvar->setShortcut(QKeySequence::Save);
    barra->addSeparator();
    // The designer's own actions sit between Salvar and Fechar.
    for (QAction* a : m_designer->designerActions()) barra->addAction(a);
    barra->addSeparator();
    acFechar = barra->addAction(QStringLiteral("Fechar"));
    acFechar->setObjectName(QStringLiteral("acFechar"));

    auto* itens = new QToolBar(this);
    itens->setObjectName(QStringLiteral("tbItens"));
    itens->setOrientation(Qt::Vertical);
    // The group makes the item actions exclusive, so one kind of item is chosen at a time.
    auto* grupo = new QActionGroup(this);
    const QList<QAction*> acoesItens = KReportDesigner::itemActions(grupo);
    for (QAction* a : acoesItens) itens->addAction(a);
    m_designer->plugItemActions(acoesItens);
    // Once an item is placed, its tool is unchecked, matched by the action's object name against
    // the id the signal carries.
    connect(m_designer, &KReportDesigner::itemInserted, this, [acoesItens](const QString& id) {
        for (QAction* a : acoesItens)
            if (a->objectName() == id) a->setChecked(false);
    });

    frxPreview = new TVisualizacaoPaginas;
    pcPaginas = new QTabWidget;
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    pcPaginas->addTab(desenho, QStringLiteral("Desenho"));
    pcPaginas->addTab(frxPreview, QStringLiteral("Visualização"));

    m_propriedades = new KPropertyEditorView;
    m_propriedades->setObjectName(QStringLiteral("Propriedades"));
    // The editor starts on the report's own properties and afterwards follows the selected item.
    m_propriedades->changeSet(m_designer->propertySet());
    connect(m_designer, &KReportDesigner::propertySetChanged, this,
            [this] { m_propriedades->changeSet(m_designer->selectedItemPropertySet()); });

    auto* divisor = new QSplitter(Qt::Horizontal);
    auto* centro = new QWidget;
    auto* lc = new QHBoxLayout(centro);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(itens);
    lc->addWidget(pcPaginas, 1);
    divisor->addWidget(centro);
    divisor->addWidget(m_propriedades);
    divisor->setStretchFactor(0, 1);
    // The splitter starts at 900/300, and the stretch factor gives any extra width to the design
    // side.
    divisor->setSizes({900, 300});

    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(barra);
    layout->addWidget(divisor, 1);
    layout->addWidget(lbStatus);

    connect(acSalvar, &QAction::triggered, this, &TfrmDesenhoRelatorio::Salvar);
    connect(acFechar, &QAction::triggered, this, &QDialog::close);
    // The preview is rebuilt every time its tab (index 1) becomes current, so it shows the design
    // as it stands, saved or not.
    connect(pcPaginas, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) AtualizarVisualizacao();
    });
    connect(frxPreview, &TVisualizacaoPaginas::DuploClique, this, [this] { m_servico.DuploCliquePrevia(); });
}

// Defined here, where TDocumentoRelatorio is complete, so the unique_ptr can destroy it.
TfrmDesenhoRelatorio::~TfrmDesenhoRelatorio() = default;

QByteArray TfrmDesenhoRelatorio::Modelo() const
{
    QDomDocument xml;
    // The designer's element is deep-copied into a fresh document so it can be serialised on its
    // own.
    xml.appendChild(xml.importNode(m_designer->document(), true));
    // The argument 1 indents nested elements by one space.
    return xml.toByteArray(1);
}

bool TfrmDesenhoRelatorio::Salvar()
{
    const bool salvo = m_servico.SalvarRelatorio(Modelo());
    // The modified flag is cleared only when the service stored the template, so a failed save
    // still counts as unsaved at close.
    if (salvo) m_designer->setModified(false);
    lbStatus->setText(salvo ? QStringLiteral("Relatório gravado.") : QStringLiteral("Relatório não gravado."));
    return salvo;
}

void TfrmDesenhoRelatorio::AtualizarVisualizacao()
{
    // The new document is built and handed to the preview before replacing m_documento, so the old
    // one is destroyed only after the preview no longer shows it.
    auto novo = std::make_unique<TDocumentoRelatorio>(Modelo(), TDocumentoRelatorio::Dados(m_servico));
    frxPreview->DefinirDocumento(novo->Documento());
    m_documento = std::move(novo);
}

bool TfrmDesenhoRelatorio::PodeFechar()
{
    // An unchanged design closes at once. Answering no closes without saving, and answering yes
    // closes only if the save succeeds.
    if (!m_designer->isModified()) return true;
    if (!Mensagens().Perguntar(QStringLiteral("Confirmação"), QStringLiteral("O relatório foi alterado. Deseja salvá-lo?"),
                               false))
        return true;
    return Salvar();
}

void TfrmDesenhoRelatorio::reject()
{
    // When PodeFechar refuses, the dialog stays open.
    if (PodeFechar()) QDialog::reject();
}
