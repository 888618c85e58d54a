/*
 * Builds the parameter editor for one window: a scrolling, pale-yellow column of TParamItem
 * widgets above a bar with Gravar, the search type and text, Pesquisar and Fechar.
 * ParametrosSistema supplies the parameter list once per opening (m_temLista guards this), and one
 * item is built for each parameter. Items are held through QPointer, so Itens() skips any that are
 * already destroyed. Pesquisar rebuilds the items when a filter is active and then hides those
 * whose chosen field lacks the text. Gravar writes every item's value and closes only when all
 * writes succeed, and FormClose drops the list so the next build fetches it again.
 */
#include "parametros/tfrmparametrosformulario.h"

#include "componentes/guiutil.h"
#include "frame/janelassuporte.h"
#include "params/tparametrossistema.h"
#include "parametros/tparamitem.h"
#include "sql/equilarerror.h"
#include "componentes/tksbutton.h"
#include "componentes/tksedit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The path is the owner's path plus "/Parametros"; an owner that is null or not a TfMdiChild gives
// just "/Parametros".
QString CaminhoDoDono(QWidget* dono)
{
    auto* janela = qobject_cast<TfMdiChild*>(dono);
    return (janela ? janela->CaminhoTela : QString()) + QStringLiteral("/Parametros");
}

} // namespace

TfrmParametrosFormulario::TfrmParametrosFormulario(QWidget* dono, const QString& formulario)
    : TfMdiChild(dono, CaminhoDoDono(dono)), m_formulario(formulario)
{
    setObjectName(QStringLiteral("frmParametrosFormulario"));
    setWindowTitle(QStringLiteral("Parametros do Fomulário"));
    resize(741, 446);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    scParametros = new QScrollArea(this);
    scParametros->setObjectName(QStringLiteral("scParametros"));
    scParametros->setFrameShape(QFrame::NoFrame);
    scParametros->setWidgetResizable(true);
    scParametros->setFocusPolicy(Qt::StrongFocus);
    // The content widget has no parent here; setWidget below makes the scroll area own it.
    m_conteudo = new QWidget;
    m_conteudo->setAutoFillBackground(true);
    QPalette fundo = m_conteudo->palette();
    fundo.setColor(QPalette::Window, QColor(255, 255, 223));
    m_conteudo->setPalette(fundo);
    m_layoutItens = new QVBoxLayout(m_conteudo);
    m_layoutItens->setContentsMargins(0, 0, 0, 0);
    m_layoutItens->setSpacing(0);
    // The trailing stretch keeps the items packed at the top; items are always inserted at index
    // 0, so they stay before it.
    m_layoutItens->addStretch(1);
    scParametros->setWidget(m_conteudo);
    layout->addWidget(scParametros, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumHeight(41);
    layout->addWidget(Panel1);

    // The bar keeps the order and the least widths of the original layout, and grows with the font.
    auto* barra = new QHBoxLayout(Panel1);
    barra->setContentsMargins(8, 4, 8, 4);
    barra->setSpacing(4);

    btnGravar = new TKSButton(QStringLiteral("&Gravar"), QStringLiteral("GRAVAR"), Panel1);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnGravar->setMinimumSize(qMax(80, btnGravar->sizeHint().width()), 27);
    btnGravar->setFocusPolicy(Qt::ClickFocus);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmParametrosFormulario::btnGravarClick);
    barra->addWidget(btnGravar);
    barra->addSpacing(12);

    cbTipoPesq = new QComboBox(Panel1);
    cbTipoPesq->setObjectName(QStringLiteral("cbTipoPesq"));
    cbTipoPesq->addItems({QStringLiteral("Nome / Descrição Parâmetro"), QStringLiteral("Nome Parâmetro"),
                          QStringLiteral("Descrição Parâmetro")});
    cbTipoPesq->setCurrentIndex(0);
    cbTipoPesq->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbTipoPesq->setMinimumContentsLength(14);
    cbTipoPesq->setMinimumWidth(168);
    cbTipoPesq->setFocusPolicy(Qt::ClickFocus);
    barra->addWidget(cbTipoPesq);

    edPesq = new TKSEdit(Panel1);
    edPesq->setObjectName(QStringLiteral("edPesq"));
    edPesq->setMinimumWidth(200);
    ForcarMaiusculas(edPesq);
    // Return or Enter in the search text runs the search by clicking Pesquisar, so a key press
    // follows the same path as a click.
    connect(edPesq, &TKSEdit::KeyPress, this, [this](QChar& ch) {
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            ch = QChar();
            btPesquisar->click();
        }
    });
    barra->addWidget(edPesq, 1);

    btPesquisar = new TKSButton(QStringLiteral("Pesquisar"), QStringLiteral("PESQUISAR"), Panel1);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    btPesquisar->setMinimumSize(qMax(80, btPesquisar->sizeHint().width()), 27);
    btPesquisar->setFocusPolicy(Qt::ClickFocus);
    connect(btPesquisar, &QPushButton::clicked, this, &TfrmParametrosFormulario::btPesquisarClick);
    barra->addWidget(btPesquisar);
    barra->addSpacing(12);

    KSButton1 = new TKSButton(QStringLiteral("Fechar"), QStringLiteral("FECHAR"), Panel1);
    KSButton1->setObjectName(QStringLiteral("KSButton1"));
    KSButton1->setMinimumSize(qMax(80, KSButton1->sizeHint().width()), 27);
    KSButton1->setFocusPolicy(Qt::ClickFocus);
    connect(KSButton1, &QPushButton::clicked, this, &QWidget::close);
    barra->addWidget(KSButton1);

    // The bar's buttons and combo take focus only on click, so Tab from the search text goes
    // straight to the parameter list.
    setTabOrder(edPesq, scParametros);
    CriarItens();
}

void TfrmParametrosFormulario::Registrar()
{
    // Argument 0 is the window's component name; a missing argument gives an empty string. A
    // construction error is shown, and nullptr is returned in place of a window.
    DefinirFabricaJanelaSuporte(TJanelaSuporte::ParametrosFormulario,
                                [](TfMdiChild* dono, const QStringList& argumentos) -> TfMdiChild* {
                                    try {
                                        return new TfrmParametrosFormulario(dono, argumentos.value(0));
                                    } catch (const EQuilarError& e) {
                                        ExibirExcecao(e.Mensagem());
                                        return nullptr;
                                    }
                                });
}

QList<TParamItem*> TfrmParametrosFormulario::Itens() const
{
    QList<TParamItem*> r;
    // An entry whose widget was destroyed, for example after the deleteLater in a search, reads as
    // null and is left out.
    for (const auto& i : m_itens)
        if (i) r.append(i);
    return r;
}

void TfrmParametrosFormulario::CriarItens()
{
    if (!m_temLista) {
        // The list is fetched only when none is held, so a search that rebuilds the items reuses
        // it and makes no new query.
        m_parametros = ParametrosSistema().ParametrosFormulario(m_formulario);
        m_temLista = true;
    }
    // This only forgets the old pointers; btPesquisarClick hides the old widgets and schedules
    // their deletion before calling here.
    m_itens.clear();
    for (TParametro* p : std::as_const(m_parametros)) {
        TParamItem* item = nullptr;
        try {
            item = new TParamItem(p, m_conteudo);
        } catch (const EDatabaseError&) {
            // Parameters after the one that failed get no item, while the items already made stay
            // in the window.
            break; // the parameter store has shown its error box
        }
        // Each new item goes above the earlier ones: the descending list reads ascending.
        m_layoutItens->insertWidget(0, item);
        item->show(); // at once, not when the layout gets round to it
        m_itens.append(item);
    }
    RolarParaOTopo();
}

void TfrmParametrosFormulario::RolarParaOTopo()
{
    scParametros->verticalScrollBar()->setValue(0);
}

void TfrmParametrosFormulario::FormShow()
{
    TfMdiChild::FormShow();
    // The scroll area takes focus so that the keyboard scrolls the list straight away.
    scParametros->setFocus();
    RolarParaOTopo();
}

void TfrmParametrosFormulario::btPesquisarClick()
{
    // Painting is paused so that the rebuild and the hiding show up as a single repaint.
    setUpdatesEnabled(false);
    if (m_filtroAtivo) {
        // Built again from the store: edits not yet saved are dropped.
        for (TParamItem* item : Itens()) {
            item->hide();
            item->deleteLater();
        }
        CriarItens();
        m_filtroAtivo = false;
    }
    // Both sides are upper-cased, so matching ignores case. Empty text after a filtered search
    // just brings back the full list; empty text with no filter changes nothing.
    const QString texto = edPesq->text().toUpper();
    if (!texto.isEmpty()) {
        m_filtroAtivo = true;
        const int tipo = cbTipoPesq->currentIndex();
        for (TParamItem* item : Itens()) {
            const TParametro* p = item->Parametro();
            // The index follows the combo's entries: 1 is the name, 2 the description, and any
            // other index the name joined to the description. So under index 0, name "ABC" and
            // description "DEF" match the text "CD".
            const QString campo = tipo == 1 ? p->Parametro : tipo == 2 ? p->Descricao : p->Parametro + p->Descricao;
            item->setVisible(campo.toUpper().contains(texto));
        }
        RolarParaOTopo();
    }
    setUpdatesEnabled(true);
}

void TfrmParametrosFormulario::btnGravarClick()
{
    try {
        // Values are written in list order, each from the descriptor that its item's input keeps
        // up to date.
        for (TParamItem* item : Itens()) item->Parametro()->Gravar();
    } catch (const EQuilarError& e) {
        // Values handled before the failure stay written; the window stays open.
        ExibirExcecao(e.Mensagem());
        return;
    }
    close();
}

void TfrmParametrosFormulario::FormClose()
{
    TfMdiChild::FormClose();
    // Resetting m_temLista makes the next CriarItens fetch the parameter list again.
    m_parametros.clear();
    m_temLista = false;
    m_itens.clear();
}
