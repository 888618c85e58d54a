/*
 * Builds the window that lists the production operations of a date period and lets the operator
 * search, delete the current row or open the manual-insert window. A TOperacoesProd list, queried
 * through the system's main connection, is the grid's model: Pesquisar fills it from the two date
 * fields, and Excluir removes a row by index, after which the grid selection moves to a row that
 * still exists. Each handler catches EQuilarError and shows it in the error box, so the window
 * stays open. Abrir is the entry point: it builds the window, shows it modally and deletes it.
 */
#include "operacoes/tfrmmanutencaooperacoesprod.h"

#include "componentes/guiutil.h"
#include "station/toperacoesprod.h"
#include "sql/equilarerror.h"
#include "system/tsistema.h"
#include "operacoes/tfrminseriroperacaomanual.h"
#include "componentes/tksbutton.h"

#include <QDate>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

TfrmManutencaoOperacoesProd::TfrmManutencaoOperacoesProd(QWidget* owner, const QString& caminhoTela)
    : TfMdiChild(owner, caminhoTela)
{
    setObjectName(QStringLiteral("frmManutencaoOperacoesProd"));
    setWindowTitle(QStringLiteral("Manunteção das Operações da Produção"));
    // The list is both the data source and the grid's model, set below; every later search and
    // delete goes through it.
    m_lista = new TOperacoesProd(Sistema().Conexao.get(), this);

    edDataInicial = new TEditData(this);
    edDataInicial->setObjectName(QStringLiteral("edDataInicial"));
    edDataFinal = new TEditData(this);
    edDataFinal->setObjectName(QStringLiteral("edDataFinal"));
    // Both fields start at today, so a search without edits covers today's operations.
    edDataInicial->SetData(QDate::currentDate());
    edDataFinal->SetData(QDate::currentDate());
    btnPesquisar = new TKSButton(QStringLiteral("Pesquisar"), QStringLiteral("PESQUISAR"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));

    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setObjectName(QStringLiteral("gbPeriodo"));
    auto* lp = new QHBoxLayout(periodo);
    auto* lbInicial = new QLabel(QStringLiteral("Período Inicial"), periodo);
    lbInicial->setBuddy(edDataInicial);
    auto* lbFinal = new QLabel(QStringLiteral("Final"), periodo);
    lbFinal->setBuddy(edDataFinal);
    lp->addWidget(lbInicial);
    lp->addWidget(edDataInicial);
    lp->addSpacing(12);
    lp->addWidget(lbFinal);
    lp->addWidget(edDataFinal);
    lp->addSpacing(12);
    lp->addWidget(btnPesquisar);
    lp->addStretch(1);

    grdOperacoes = new QTableView(this);
    grdOperacoes->setObjectName(QStringLiteral("grdOperacoes"));
    grdOperacoes->setModel(m_lista);
    grdOperacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOperacoes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOperacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOperacoes->setAlternatingRowColors(true);
    grdOperacoes->verticalHeader()->setVisible(false);
    // Row height is the font's line height plus 8 px, so rows grow with the font.
    grdOperacoes->verticalHeader()->setDefaultSectionSize(grdOperacoes->fontMetrics().height() + 8);
    grdOperacoes->horizontalHeader()->setHighlightSections(false);
    grdOperacoes->horizontalHeader()->setStretchLastSection(true);
    // Each column fits its caption; the date also fits a whole moment, descriptions get room.
    const QFontMetrics fm(grdOperacoes->horizontalHeader()->font());
    // An empty sample leaves that column sized by its caption alone. The loop runs over the six
    // samples, so Titulos() must hold at least six captions. Example: column 0 gets the wider of
    // its caption and "00/00/0000 00:00:00", plus 16 px.
    const QList<QString> amostras{QStringLiteral("00/00/0000 00:00:00"), {}, QStringLiteral("TROCA DE MATRIZ"), {},
                                  QStringLiteral("ALMOXARIFADO"), {}};
    for (int c = 0; c < amostras.size(); ++c)
        grdOperacoes->setColumnWidth(c, qMax(fm.horizontalAdvance(TOperacoesProd::Titulos()[c]),
                                             fm.horizontalAdvance(amostras[c])) + 16);

    btnInserir = new TKSButton(QStringLiteral("Inserir"), QStringLiteral("INSERIR"), this);
    btnInserir->setObjectName(QStringLiteral("btnInserir"));
    btnExcluir = new TKSButton(QStringLiteral("Excluir"), QStringLiteral("EXCLUIR"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnFechar = new TKSButton(QStringLiteral("Fechar"), QStringLiteral("FECHAR"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnInserir);
    botoes->addWidget(btnExcluir);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(10, 22, 10, 10); // room for the support button in the corner
    principal->addWidget(periodo);
    principal->addWidget(grdOperacoes, 1);
    principal->addLayout(botoes);

    connect(btnPesquisar, &QPushButton::clicked, this, &TfrmManutencaoOperacoesProd::btnPesquisarClick);
    connect(btnInserir, &QPushButton::clicked, this, &TfrmManutencaoOperacoesProd::btnInserirClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmManutencaoOperacoesProd::btnExcluirClick);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmManutencaoOperacoesProd::btnFecharClick);

    resize(1060, 480);
}

TfrmManutencaoOperacoesProd::~TfrmManutencaoOperacoesProd() = default;

void TfrmManutencaoOperacoesProd::FormShow()
{
    // Showing clears the window's edits, date fields excepted.
    const QDate inicial = edDataInicial->Data(), final_ = edDataFinal->Data();
    TfMdiChild::FormShow();
    // A null date saved above empties the field again, so a field left empty stays empty after the
    // window is shown.
    edDataInicial->SetData(inicial);
    edDataFinal->SetData(final_);
}

void TfrmManutencaoOperacoesProd::btnPesquisarClick()
{
    try {
        m_lista->Pesquisar(edDataInicial->Data(), edDataFinal->Data());
        // The first row is selected so that Excluir has a visible target; with no rows nothing is
        // selected.
        if (m_lista->Quantidade() > 0) grdOperacoes->selectRow(0);
    } catch (const EQuilarError& e) {
        ExibirExcecao(e.Mensagem());
    }
}

void TfrmManutencaoOperacoesProd::btnInserirClick()
{
    // The new window's path is this window's path plus " > Inserir", the same convention Abrir's
    // header describes for this window.
    TfrmInserirOperacaoManual::Abrir(this, CaminhoTela + QStringLiteral(" > ") + QStringLiteral("Inserir"));
}

void TfrmManutencaoOperacoesProd::btnExcluirClick()
{
    // There is nothing to delete before a search has made the list active, or when it returned no
    // rows.
    if (!m_lista->Ativa() || m_lista->Quantidade() == 0) return;
    // Like a dataset, the list always has a current row: the first one until another is chosen.
    const QModelIndex atual = grdOperacoes->currentIndex();
    // With no current index, for instance right after a search with no click, row 0 is the one
    // deleted.
    const int linha = atual.isValid() ? atual.row() : 0;
    try {
        // After a delete the selection stays at the same index or falls back to the new last row.
        // Example: deleting row 4 of 5 leaves 4 rows, so row min(4, 3) = 3 is selected. When
        // Excluir returns false the selection is left as it was.
        if (m_lista->Excluir(linha) && m_lista->Quantidade() > 0)
            grdOperacoes->selectRow(qMin(linha, m_lista->Quantidade() - 1));
    } catch (const EQuilarError& e) {
        ExibirExcecao(e.Mensagem());
    }
}

void TfrmManutencaoOperacoesProd::btnFecharClick() { close(); }

void TfrmManutencaoOperacoesProd::Abrir(QWidget* owner, const QString& caminhoTela)
{
    // The QPointer becomes null if the window is destroyed while it is shown, and deleting a null
    // pointer does nothing.
    QPointer<TfrmManutencaoOperacoesProd> f = new TfrmManutencaoOperacoesProd(owner, caminhoTela);
    f->ShowModal();
    delete f.data();
}
