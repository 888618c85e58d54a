/*
 * Builds and drives the modal partial-posting panel. Mostrar copies the reading's fields from a
 * TBaixaParcial and points a transposing proxy at its Edicao model, so each size becomes a column.
 * It then tracks the total, runs ShowModal, and undoes all of this when the panel closes. The show
 * hook attaches the proxy to the grid and opens an editor on the first size's quantity. Enter, in
 * the editor or on the grid, moves to the next size and gives the focus to "Gravar", where Enter
 * clicks that button. "Gravar" and "Etiqueta" first post any quantity still being typed, then call
 * the callbacks in baixa.
 */
#include "postagem/tpfbxparcial.h"

#include "componentes/guiutil.h"
#include "station/tgradeparcial.h"
#include "sql/equilarerror.h"
#include "system/imensagens.h"
#include "componentes/tksbutton.h"
#include "componentes/tksdesignpanel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTransposeProxyModel>
#include <QVBoxLayout>

// The quantity editor of a size (dbeQtde). Enter is the grid's: it posts the quantity and hands
// over to the panel before the standard delegate would close the editor on its own.
class TDelegadoQtdeParcial : public QStyledItemDelegate {
public:
    // m_painel receives Enter from the editor. The delegate does not own it.
    TDelegadoQtdeParcial(TPfBxParcial* painel, QObject* parent) : QStyledItemDelegate(parent), m_painel(painel) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("dbeQtde"));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setFrame(false);
        // Remembers the latest editor so that ConfirmarEdicao can post its text. createEditor is
        // const, so the field is mutable. Being a QPointer, it reads null once the view deletes
        // the editor.
        m_editor = e;
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* e = static_cast<QLineEdit*>(editor);
        e->setText(index.data(Qt::EditRole).toString());
        // The whole text is selected, so typing replaces the old quantity instead of adding to it.
        e->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // A text the grid does not take leaves the size as it was.
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }
    QLineEdit* Editor() const { return m_editor; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The delegate filters events on every editor it creates. Enter commits the text before
        // closing the editor, so the value reaches the model before the editor is destroyed.
        // NoHint stops the view from moving by itself. Returning true keeps the standard delegate
        // from also handling the key.
        if (e->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* w = qobject_cast<QWidget*>(o);
                Q_EMIT commitData(w);
                Q_EMIT closeEditor(w, QAbstractItemDelegate::NoHint);
                // The key is passed by reference because the handler clears it. The cleared value
                // is not used here.
                m_painel->dbcGradeBxParcialKeyDown(key);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    TPfBxParcial* m_painel;
    mutable QPointer<QLineEdit> m_editor;
};

namespace {

QLineEdit* CampoLeitura(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // Being read-only and unable to take focus, the display fields are skipped by Tab and by
    // clicks.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Label above its field.
void Colocar(QGridLayout* g, int linha, int coluna, const QString& rotulo, QWidget* campo, int span = 1)
{
    // The label is parented to the field's parent, so the field must already have a parent.
    auto* l = new QLabel(rotulo, campo->parentWidget());
    l->setBuddy(campo);
    g->addWidget(l, linha, coluna, 1, span);
    g->addWidget(campo, linha + 1, coluna, 1, span);
}

} // namespace

TPfBxParcial::TPfBxParcial(QWidget* owner) : TKSPanelForm(owner)
{
    setObjectName(QStringLiteral("pfBxParcial"));
    SetFormWidth(789);
    SetFormHeight(235);
    ConfigurarJanelaSimples(QStringLiteral("Baixa Parcial"));
    FormConfig.AlphaBlendValue = 0;

    auto* painel = new TKSDesignPanel(owner);
    auto* raiz = new QVBoxLayout(painel);
    raiz->setContentsMargins(8, 8, 8, 8);

    auto* gc = new QGridLayout;
    edProdBxParcial = CampoLeitura(painel, "edProdBxParcial");
    edPadBxParcial = CampoLeitura(painel, "edPadBxParcial");
    edProgBxParcial = CampoLeitura(painel, "edProgBxParcial");
    edFichaBxParcial = CampoLeitura(painel, "edFichaBxParcial");
    edSubFBxParcial = CampoLeitura(painel, "edSubFBxParcial");
    Colocar(gc, 0, 0, QStringLiteral("Produto"), edProdBxParcial);
    Colocar(gc, 0, 1, QStringLiteral("Padronização"), edPadBxParcial);
    Colocar(gc, 0, 2, QStringLiteral("Programação"), edProgBxParcial);
    Colocar(gc, 0, 3, QStringLiteral("Ficha"), edFichaBxParcial);
    Colocar(gc, 0, 4, QStringLiteral("Sub-Ficha"), edSubFBxParcial);
    // The 4:4:1:1:1 stretch gives product and pattern the wide columns.
    gc->setColumnStretch(0, 4);
    gc->setColumnStretch(1, 4);
    gc->setColumnStretch(2, 1);
    gc->setColumnStretch(3, 1);
    gc->setColumnStretch(4, 1);
    raiz->addLayout(gc);

    // One column per size: the size above, its quantity below.
    gbGrade = new QGroupBox(QStringLiteral(" Grade "), painel);
    gbGrade->setObjectName(QStringLiteral("gbGrade"));
    auto* hg = new QHBoxLayout(gbGrade);
    dbcGradeBxParcial = new QTableView(gbGrade);
    dbcGradeBxParcial->setObjectName(QStringLiteral("dbcGradeBxParcial"));
    dbcGradeBxParcial->horizontalHeader()->hide();
    // Each size column is 56 px wide. The header is hidden because the grid's first row shows the
    // sizes.
    dbcGradeBxParcial->horizontalHeader()->setDefaultSectionSize(56);
    dbcGradeBxParcial->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dbcGradeBxParcial->setSelectionMode(QAbstractItemView::SingleSelection);
    dbcGradeBxParcial->setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing a digit on a cell open the editor straight away.
    dbcGradeBxParcial->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                       | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // With this off, Tab leaves the grid for the buttons instead of moving between cells.
    dbcGradeBxParcial->setTabKeyNavigation(false);
    m_delegado = new TDelegadoQtdeParcial(this, this);
    dbcGradeBxParcial->setItemDelegate(m_delegado);
    // This filter catches Enter on the grid when no editor is open.
    dbcGradeBxParcial->installEventFilter(this);
    // The proxy swaps rows and columns. A view index (ColQtde, n) is therefore the quantity of the
    // source's size n.
    m_transposta = new QTransposeProxyModel(this);
    hg->addWidget(dbcGradeBxParcial, 1);
    auto* vt = new QVBoxLayout;
    dbeTotalQtBxParc = CampoLeitura(gbGrade, "dbeTotalQtBxParc");
    dbeTotalQtBxParc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The field is wide enough for "000.000.000,000" plus 12 px of padding.
    dbeTotalQtBxParc->setFixedWidth(
        dbeTotalQtBxParc->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,000")) + 12);
    auto* lt = new QLabel(QStringLiteral("Total"), gbGrade);
    lt->setBuddy(dbeTotalQtBxParc);
    vt->addWidget(lt);
    vt->addWidget(dbeTotalQtBxParc);
    vt->addStretch(1);
    hg->addLayout(vt);
    raiz->addWidget(gbGrade, 1);

    auto* barra = new QHBoxLayout;
    btnEtiq = new TKSButton(QStringLiteral("Etiqueta"), QStringLiteral("ETIQUETA"), painel);
    btnEtiq->setObjectName(QStringLiteral("btnEtiq"));
    btGravarBxParcial = new TKSButton(QStringLiteral("Gravar"), QStringLiteral("GRAVAR"), painel);
    btGravarBxParcial->setObjectName(QStringLiteral("btGravarBxParcial"));
    btCancelar = new TKSButton(QStringLiteral("Cancelar"), QStringLiteral("CANCELAR"), painel);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    // Without autoDefault, Enter does not trigger a button by default; the event filters handle
    // Enter instead.
    for (TKSButton* b : {btnEtiq, btGravarBxParcial, btCancelar}) b->setAutoDefault(false);
    barra->addWidget(btnEtiq);
    barra->addStretch(1);
    barra->addWidget(btGravarBxParcial);
    barra->addWidget(btCancelar);
    raiz->addLayout(barra);
    // Enter on the focused "Gravar" (where Enter in the grid leaves the focus) saves.
    btGravarBxParcial->installEventFilter(this);

    connect(btGravarBxParcial, &QPushButton::clicked, this, &TPfBxParcial::btGravarBxParcialClick);
    connect(btCancelar, &QPushButton::clicked, this, &TPfBxParcial::btCancelarClick);
    connect(btnEtiq, &QPushButton::clicked, this, &TPfBxParcial::btnEtiqClick);

    painel->resize(789, 235);
    SetPanel(painel);
    OnShow = [this](QObject*) { pfBxParcialShow(); };
    OnClose = [this](QObject*, TCloseAction&) { pfBxParcialClose(); };
}

TPfBxParcial::~TPfBxParcial() = default;

bool TPfBxParcial::Mostrar(TBaixaParcial& baixa)
{
    // m_baixa is non-null only while Mostrar runs. The total, "Gravar" and "Etiqueta" check it
    // before using the data.
    m_baixa = &baixa;
    m_gravou = false;
    edProdBxParcial->setText(baixa.Produto);
    edPadBxParcial->setText(baixa.Padronizacao);
    edProgBxParcial->setText(baixa.Prog);
    edFichaBxParcial->setText(baixa.Ficha);
    edSubFBxParcial->setText(baixa.SubFicha);
    btnEtiq->setVisible(baixa.EtiquetaVisivel);
    m_transposta->setSourceModel(&baixa.Edicao);
    // The connection is stored so that exactly this link can be removed after the modal loop.
    m_conexaoTotal = connect(&baixa.Edicao, &TGradeParcial::TotalAlterado, this, &TPfBxParcial::AtualizarTotal);
    AtualizarTotal();
    // ShowModal blocks until the panel closes.
    ShowModal();
    // The panel drops its connection, source model and pointer, so nothing refers to baixa after
    // the call.
    disconnect(m_conexaoTotal);
    m_transposta->setSourceModel(nullptr);
    m_baixa = nullptr;
    // Stays false unless a save answered with Fechar.
    return m_gravou;
}

// The total is left empty when no posting is open.
void TPfBxParcial::AtualizarTotal() { dbeTotalQtBxParc->setText(m_baixa ? m_baixa->Edicao.TextoTotal() : QString()); }

void TPfBxParcial::pfBxParcialShow()
{
    // The grid holds the proxy only while the panel is shown, and pfBxParcialClose detaches it.
    dbcGradeBxParcial->setModel(m_transposta);
    dbcGradeBxParcial->verticalHeader()->setDefaultSectionSize(dbcGradeBxParcial->fontMetrics().height() + 10);
    // For example, index(ColQtde, 0) is the first size's quantity. It is invalid when there are no
    // sizes, and then no editor opens.
    const QModelIndex primeira = m_transposta->index(TGradeParcial::ColQtde, 0);
    dbcGradeBxParcial->setFocus(Qt::OtherFocusReason);
    if (primeira.isValid()) {
        dbcGradeBxParcial->setCurrentIndex(primeira);
        dbcGradeBxParcial->edit(primeira);
    }
}

void TPfBxParcial::pfBxParcialClose() { dbcGradeBxParcial->setModel(nullptr); }

void TPfBxParcial::ConfirmarEdicao()
{
    // Posts only when an editor exists and is shown. Text typed without pressing Enter still
    // reaches the model before saving or printing.
    if (QLineEdit* e = m_delegado->Editor(); e && e->isVisible()) Q_EMIT m_delegado->commitData(e);
}

void TPfBxParcial::btGravarBxParcialClick()
{
    // Nothing happens without an open posting and a save callback.
    if (!m_baixa || !m_baixa->Gravar) return;
    ConfirmarEdicao();
    TResultadoGravarParcial r;
    try {
        // If the callback throws, the message is shown and the panel stays open.
        r = m_baixa->Gravar();
    } catch (const EQuilarError& e) {
        ExibirExcecao(e.Mensagem());
        return;
    } catch (const std::exception& e) {
        ExibirExcecao(QString::fromLocal8Bit(e.what()));
        return;
    }
    // The dialog text is shown whether or not Fechar is set, so one save can both show an error
    // and close the panel.
    if (!r.Dialogo.isEmpty()) Mensagens().Mostrar(QStringLiteral("Erro"), r.Dialogo, TIconeMensagem::Erro);
    if (r.Fechar) {
        m_gravou = true;
        // Modal result 1 ends ShowModal, and Mostrar then returns true.
        if (Form()) Form()->SetModalResult(1);
    }
}

void TPfBxParcial::btCancelarClick()
{
    // Modal result 2 leaves m_gravou false.
    if (Form()) Form()->SetModalResult(2);
}

void TPfBxParcial::btnEtiqClick()
{
    // Only EQuilarError is caught here; any other exception passes to the caller.
    if (!m_baixa || !m_baixa->Etiqueta) return;
    ConfirmarEdicao();
    try {
        m_baixa->Etiqueta();
    } catch (const EQuilarError& e) {
        ExibirExcecao(e.Mensagem());
    }
}

void TPfBxParcial::dbcGradeBxParcialKeyDown(int& key)
{
    // Keys other than Enter are left untouched.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    const QModelIndex atual = dbcGradeBxParcial->currentIndex();
    // For example, with 4 sizes the proxy has 4 columns. From column 1 the current cell moves to
    // the quantity of column 2, and from column 3 it stays put. In both cases the focus then goes
    // to "Gravar".
    if (atual.isValid() && atual.column() + 1 < m_transposta->columnCount())
        dbcGradeBxParcial->setCurrentIndex(m_transposta->index(TGradeParcial::ColQtde, atual.column() + 1));
    btGravarBxParcial->setFocus(Qt::OtherFocusReason);
    // Setting the key to 0 marks it as handled for the caller.
    key = 0;
}

bool TPfBxParcial::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Returning true keeps QTableView from handling Enter itself.
        if (o == dbcGradeBxParcial && enter) {
            dbcGradeBxParcialKeyDown(key);
            return true;
        }
        if (o == btGravarBxParcial && enter) {
            // click() emits clicked, which runs btGravarBxParcialClick.
            btGravarBxParcial->click();
            return true;
        }
    }
    return TKSPanelForm::eventFilter(o, e);
}
