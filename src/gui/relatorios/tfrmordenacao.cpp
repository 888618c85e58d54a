/*
 * Shows and edits a TDialogoOrdenacao state object, which holds the field lists, the selected row,
 * the descending flag and the dataset choice. Each user action calls the matching state method and
 * then Atualizar, which rebuilds every widget from the state. While it rebuilds, m_atualizando is
 * set, so the signals that clear(), addItems() and setCurrentRow() fire do not write back into the
 * state. OK and Cancel only accept or reject; the caller reads the state afterwards.
 */
#include "relatorios/tfrmordenacao.h"

#include "reports/tdialogoordenacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrmOrdenacao::TfrmOrdenacao(TDialogoOrdenacao& dialogo, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dialogo(dialogo)
{
    setObjectName(QStringLiteral("dpOrdenacao"));
    setWindowTitle(QStringLiteral("Ordenação"));
    setModal(true);

    cbListaDB = new QComboBox(this);
    cbListaDB->setObjectName(QStringLiteral("cbListaDB"));
    listDisp = new QListWidget(this);
    listDisp->setObjectName(QStringLiteral("listDisp"));
    listSelec = new QListWidget(this);
    listSelec->setObjectName(QStringLiteral("listSelec"));
    sbUp = new QToolButton(this);
    sbUp->setObjectName(QStringLiteral("sbUp"));
    sbUp->setArrowType(Qt::UpArrow);
    sbDown = new QToolButton(this);
    sbDown->setObjectName(QStringLiteral("sbDown"));
    sbDown->setArrowType(Qt::DownArrow);
    cbOrdenarDecrescente = new QCheckBox(QStringLiteral("Ordenar decrescente"), this);
    cbOrdenarDecrescente->setObjectName(QStringLiteral("cbOrdenarDecrescente"));
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->setObjectName(QStringLiteral("botoes"));

    auto* grade = new QGridLayout;
    auto* lbDataSet = new QLabel(QStringLiteral("Dados:"), this);
    grade->addWidget(lbDataSet, 0, 0);
    grade->addWidget(cbListaDB, 0, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), this), 1, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Ordenar por"), this), 1, 2);
    grade->addWidget(listDisp, 2, 0, 3, 2);
    grade->addWidget(listSelec, 2, 2, 3, 1);
    grade->addWidget(sbUp, 2, 3);
    grade->addWidget(sbDown, 3, 3);
    grade->addWidget(cbOrdenarDecrescente, 5, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grade);
    layout->addWidget(botoes);
    resize(460, 340);
    // The dataset label and combo appear only when the state offers datasets; with an empty list
    // both stay hidden and the grid row is left empty.
    lbDataSet->setVisible(!dialogo.cbListaDB.isEmpty());
    cbListaDB->setVisible(!dialogo.cbListaDB.isEmpty());

    // The clicked row's index goes to the state, which moves the field between the lists; the
    // widgets are then rebuilt from the new lists.
    connect(listDisp, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        m_dialogo.DuploCliqueDisp(listDisp->row(i));
        Atualizar();
    });
    connect(listSelec, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        m_dialogo.DuploCliqueSelec(listSelec->row(i));
        Atualizar();
    });
    // listSelec->clear() in Atualizar emits currentRowChanged(-1); without the guard ItemSelec
    // would become -1 and the row restored afterwards would be lost.
    connect(listSelec, &QListWidget::currentRowChanged, this, [this](int r) {
        if (!m_atualizando) m_dialogo.ItemSelec = r;
    });
    connect(sbUp, &QToolButton::clicked, this, [this] {
        m_dialogo.sbUpClick();
        Atualizar();
    });
    connect(sbDown, &QToolButton::clicked, this, [this] {
        m_dialogo.sbDownClick();
        Atualizar();
    });
    connect(cbOrdenarDecrescente, &QCheckBox::toggled, this, [this](bool v) {
        if (!m_atualizando) m_dialogo.cbOrdenarDecrescente = v;
    });
    // clear() and addItems() in Atualizar change the index; without the guard this would call
    // SelecionarDataSet(-1) and start Atualizar again from inside itself.
    connect(cbListaDB, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (m_atualizando) return;
        m_dialogo.SelecionarDataSet(i);
        Atualizar();
    });
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fills the widgets from the state before the dialog is shown.
    Atualizar();
}

void TfrmOrdenacao::Atualizar()
{
    m_atualizando = true;
    listDisp->clear();
    listDisp->addItems(m_dialogo.listDisp);
    listSelec->clear();
    listSelec->addItems(m_dialogo.listSelec);
    // An index outside the list, such as -1 or one past a removed last item, leaves no current
    // row.
    if (m_dialogo.ItemSelec >= 0 && m_dialogo.ItemSelec < listSelec->count()) listSelec->setCurrentRow(m_dialogo.ItemSelec);
    cbOrdenarDecrescente->setChecked(m_dialogo.cbOrdenarDecrescente);
    cbListaDB->clear();
    cbListaDB->addItems(m_dialogo.cbListaDB);
    cbListaDB->setCurrentIndex(m_dialogo.ItemListaDB);
    m_atualizando = false;
}
