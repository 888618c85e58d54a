/*
 * A fixed-size modal dialog with three radio buttons whose ids match the enum. btnOkClick records
 * the checked id and marks the choice confirmed, and until then reject and closeEvent both refuse,
 * so Esc and the window system cannot dismiss it.
 */
#include "relatorios/tfrmfastrepsalvar.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmFastRepSalvar::TfrmFastRepSalvar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmFastRepSalvar"));
    setWindowTitle(QStringLiteral("Salvar Fast Report"));
    setModal(true);
    auto* grupo = new QGroupBox(QStringLiteral(" Opções para Salvar o Relatório "), this);
    grupo->setObjectName(QStringLiteral("rgSalvar"));
    rgOpcoes = new QButtonGroup(this);
    auto* lg = new QVBoxLayout(grupo);
    const char* const itens[] = {"Salvar Relatório", "Criar Novo Relatório", "Cancelar"};
    // Each button's id equals its index, so checkedId returns SalvarRelatorio, CriarNovoRelatorio
    // or Cancelar directly.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(itens[i]), grupo);
        r->setObjectName(QStringLiteral("rbOpcao%1").arg(i));
        rgOpcoes->addButton(r, i);
        lg->addWidget(r);
    }
    // "Salvar Relatório" starts checked, so OK always confirms some option.
    rgOpcoes->button(SalvarRelatorio)->setChecked(true);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addLayout(botoes);
    setFixedSize(300, 190);
    connect(btnOk, &QPushButton::clicked, this, &TfrmFastRepSalvar::btnOkClick);
}

void TfrmFastRepSalvar::btnOkClick()
{
    m_confirmado = true;
    m_opcao = rgOpcoes->checkedId();
    // OK accepts rather than rejects, so this path never meets the guard in reject.
    accept();
}

void TfrmFastRepSalvar::reject()
{
    // Esc reaches here and is ignored until OK has confirmed a choice.
    if (m_confirmado) QDialog::reject();
}

void TfrmFastRepSalvar::closeEvent(QCloseEvent* e)
{
    // Ignoring the event keeps the window open.
    if (!m_confirmado) e->ignore();
    else QDialog::closeEvent(e);
}
