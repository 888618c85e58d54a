/*
 * Window for entering one manual operation: a date with a popup calendar, a time, and operation
 * and sector codes, each paired with a combo box of descriptions loaded by TOperacaoManual. Code
 * box and combo follow each other only on the operator's own edits. Gravar hands the four fields
 * to TOperacaoManual::Gravar and ends the modal run with mrOk only when it returns true; an
 * EQuilarError is shown and the window stays open. Abrir builds, runs and deletes the window,
 * returning whether it saved.
 */
#include "operacoes/tfrminseriroperacaomanual.h"

#include "componentes/guiutil.h"
#include "station/toperacaomanual.h"
#include "sql/equilarerror.h"
#include "system/tsistema.h"
#include "componentes/tksbutton.h"
#include "componentes/tksimagelist.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// ---------------------------------------------------------------- date field

TEditData::TEditData(QWidget* parent) : QLineEdit(parent)
{
    // Two, two and four required digits; blank positions show as underscores.
    setInputMask(QStringLiteral("99/99/9999;_"));
    const TKSImageList& lista = imPadrao();
    // A missing "DATA" image (index below 0) leaves the calendar action without an icon, but it
    // still works.
    const int i = lista.IndiceAcao(QStringLiteral("DATA"));
    QAction* calendario = addAction(i >= 0 ? QIcon(QPixmap::fromImage(lista.Images[i].Image)) : QIcon(),
                                    QLineEdit::TrailingPosition);
    calendario->setObjectName(QStringLiteral("actCalendario"));
    calendario->setToolTip(QStringLiteral("Calendário"));
    connect(calendario, &QAction::triggered, this, &TEditData::AbrirCalendario);
    // Width of a slightly wider sample text plus room for the trailing action icon.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 32);
}

// "d/M/yyyy" also reads the zero-padded text that SetData writes; an incomplete or impossible
// entry gives an invalid QDate.
QDate TEditData::Data() const { return QDate::fromString(text(), QStringLiteral("d/M/yyyy")); }

void TEditData::SetData(const QDate& data)
{
    // An invalid date empties the field instead of writing a placeholder.
    if (data.isValid()) setText(data.toString(QStringLiteral("dd/MM/yyyy")));
    else clear();
}

void TEditData::AbrirCalendario()
{
    auto* cal = new QCalendarWidget(this);
    // A popup closes on a click outside it, and WA_DeleteOnClose frees it either way, so each use
    // of the action builds a new calendar.
    cal->setWindowFlags(Qt::Popup);
    cal->setAttribute(Qt::WA_DeleteOnClose);
    cal->setGridVisible(true);
    // Opens on the field's date when it holds a valid one; otherwise the calendar keeps its own
    // initial selection.
    if (Data().isValid()) cal->setSelectedDate(Data());
    connect(cal, &QCalendarWidget::clicked, this, [this, cal](const QDate& d) {
        SetData(d);
        cal->close();
        setFocus();
    });
    cal->adjustSize();
    // Placed under the field's bottom-left corner, in screen coordinates, since a popup is a
    // top-level window.
    cal->move(mapToGlobal(QPoint(0, height())));
    cal->show();
}

// ---------------------------------------------------------------- window

TfrmInserirOperacaoManual::TfrmInserirOperacaoManual(QWidget* owner, const QString& caminhoTela)
    : TfMdiChild(owner, caminhoTela), m_operacao(std::make_unique<TOperacaoManual>(Sistema().Conexao.get()))
{
    setObjectName(QStringLiteral("frmInserirOperacaoManual"));
    setWindowTitle(QStringLiteral("Inserir Operação Manual"));

    edData = new TEditData(this);
    edData->setObjectName(QStringLiteral("edData"));
    edHora = new QLineEdit(this);
    edHora->setObjectName(QStringLiteral("edHora"));
    edHora->setInputMask(QStringLiteral("09:99;_")); // first hour digit optional, the rest required
    edHora->setMaxLength(5);
    edHora->setFixedWidth(edHora->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
    edOperacao = new QLineEdit(this);
    edOperacao->setObjectName(QStringLiteral("edOperacao"));
    edOperacao->setMaxLength(2);
    edOperacao->setFixedWidth(edOperacao->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    cbOperacao = new QComboBox(this);
    cbOperacao->setObjectName(QStringLiteral("cbOperacao"));
    edSetor = new QLineEdit(this);
    edSetor->setObjectName(QStringLiteral("edSetor"));
    edSetor->setMaxLength(2);
    // After setFixedWidth, width() is the fixed width, so both code boxes end up equally wide.
    edSetor->setFixedWidth(edOperacao->width());
    cbSetor = new QComboBox(this);
    cbSetor->setObjectName(QStringLiteral("cbSetor"));
    for (QComboBox* c : {cbOperacao, cbSetor}) {
        c->setMinimumWidth(220);
        c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    auto rotulo = [this](const QString& texto, QWidget* campo) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(campo);
        return l;
    };
    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(8);
    campos->setVerticalSpacing(8);
    campos->addWidget(rotulo(QStringLiteral("Data"), edData), 0, 0);
    campos->addWidget(edData, 0, 1, 1, 2, Qt::AlignLeft);
    campos->addWidget(rotulo(QStringLiteral("Hora"), edHora), 1, 0);
    campos->addWidget(edHora, 1, 1, 1, 2, Qt::AlignLeft);
    campos->addWidget(rotulo(QStringLiteral("Operação"), edOperacao), 2, 0);
    campos->addWidget(edOperacao, 2, 1);
    campos->addWidget(cbOperacao, 2, 2);
    campos->addWidget(rotulo(QStringLiteral("Setor"), edSetor), 3, 0);
    campos->addWidget(edSetor, 3, 1);
    campos->addWidget(cbSetor, 3, 2);
    // Column 2, holding the combo boxes, takes all extra width.
    campos->setColumnStretch(2, 1);

    btnGravar = new TKSButton(QStringLiteral("Gravar"), QStringLiteral("GRAVAR"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnCancelar = new TKSButton(QStringLiteral("Cancelar"), QStringLiteral("CANCELAR"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(12, 24, 12, 12); // room for the support button in the corner
    principal->addLayout(campos);
    principal->addStretch(1);
    principal->addLayout(botoes);

    setTabOrder(edData, edHora);
    setTabOrder(edHora, edOperacao);
    setTabOrder(edOperacao, cbOperacao);
    setTabOrder(cbOperacao, edSetor);
    setTabOrder(edSetor, cbSetor);
    setTabOrder(cbSetor, btnGravar);
    setTabOrder(btnGravar, btnCancelar);

    // Any EQuilarError from here or from creating TOperacaoManual leaves the constructor; Abrir
    // then shows it and opens no window.
    m_operacao->CarregarListas();
    for (const TItemLista& i : m_operacao->Operacoes()) cbOperacao->addItem(i.Descricao, i.Codigo);
    for (const TItemLista& i : m_operacao->Setores()) cbSetor->addItem(i.Descricao, i.Codigo);
    // No item is chosen at the start, matching the empty code boxes.
    cbOperacao->setCurrentIndex(-1);
    cbSetor->setCurrentIndex(-1);

    // Only the operator's own edits and choices move the other control of the pair.
    connect(edOperacao, &QLineEdit::textEdited, this, [this] { CodigoEditado(edOperacao, cbOperacao); });
    connect(edSetor, &QLineEdit::textEdited, this, [this] { CodigoEditado(edSetor, cbSetor); });
    connect(cbOperacao, QOverload<int>::of(&QComboBox::activated), this,
            [this] { ListaEscolhida(cbOperacao, edOperacao); });
    connect(cbSetor, QOverload<int>::of(&QComboBox::activated), this, [this] { ListaEscolhida(cbSetor, edSetor); });
    connect(btnGravar, &QPushButton::clicked, this, &TfrmInserirOperacaoManual::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmInserirOperacaoManual::btnCancelarClick);

    resize(460, 210);
    edData->setFocus();
}

TfrmInserirOperacaoManual::~TfrmInserirOperacaoManual() = default;

void TfrmInserirOperacaoManual::FormShow()
{
    // Showing clears the window's edits, date fields excepted.
    const QDate data = edData->Data();
    TfMdiChild::FormShow();
    // The date is read before the base call and written back after it, so it survives the reset.
    edData->SetData(data);
}

void TfrmInserirOperacaoManual::CodigoEditado(QLineEdit* codigo, QComboBox* lista)
{
    // A code not in the list gives -1 from findData, which leaves the combo with no choice.
    lista->setCurrentIndex(lista->findData(codigo->text().trimmed()));
}

void TfrmInserirOperacaoManual::ListaEscolhida(QComboBox* lista, QLineEdit* codigo)
{
    // Guards the case of no current item, which would otherwise write an empty code.
    if (lista->currentIndex() >= 0) codigo->setText(lista->currentData().toString());
}

void TfrmInserirOperacaoManual::btnGravarClick()
{
    try {
        // The date goes as a QDate (invalid if incomplete) and the other fields as raw text;
        // validating them is left to Gravar. A false return leaves the window open without a
        // result.
        if (m_operacao->Gravar(edData->Data(), edHora->text(), edOperacao->text(), edSetor->text()))
            SetModalResult(mrOk);
    } catch (const EQuilarError& e) {
        ExibirExcecao(e.Mensagem());
    }
}

// Ends the modal run without saving.
void TfrmInserirOperacaoManual::btnCancelarClick() { SetModalResult(mrCancel); }

bool TfrmInserirOperacaoManual::Abrir(QWidget* owner, const QString& caminhoTela)
{
    // A QPointer reads null if the window is destroyed during the modal run, and deleting null
    // does nothing.
    QPointer<TfrmInserirOperacaoManual> f;
    try {
        f = new TfrmInserirOperacaoManual(owner, caminhoTela);
    } catch (const EQuilarError& e) {
        ExibirExcecao(e.Mensagem());
        return false;
    }
    // ShowModal runs until SetModalResult is called; only mrOk, set after a successful Gravar,
    // counts as saved.
    const bool gravou = f->ShowModal() == mrOk;
    delete f.data();
    return gravou;
}
