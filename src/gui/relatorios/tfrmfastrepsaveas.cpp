/*
 * A modal dialog that asks for a report description, pre-filled with the caller's text and limited
 * to 255 characters. Gravar asks the caller's callback whether the description is taken and
 * accepts only when it is not, while Desistir rejects. After exec, Descricao reads the field back.
 */
#include "relatorios/tfrmfastrepsaveas.h"

#include "system/imensagens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// When descricaoExiste is empty, every description is accepted.
TfrmFastRepSaveAs::TfrmFastRepSaveAs(const QString& descricao, std::function<bool(const QString&)> descricaoExiste,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_existe(std::move(descricaoExiste))
{
    setObjectName(QStringLiteral("frmFastRepSaveAs"));
    setWindowTitle(QStringLiteral("Descrição do relatório"));
    setModal(true);
    edDescricao = new QLineEdit(descricao, this);
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setMaxLength(255);
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnGravar->setDefault(true);
    btnDesistir = new QPushButton(QStringLiteral("Desistir"), this);
    btnDesistir->setObjectName(QStringLiteral("btnDesistir"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnDesistir);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
    layout->addWidget(edDescricao);
    layout->addLayout(botoes);
    setFixedSize(420, 120);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmFastRepSaveAs::btnGravarClick);
    connect(btnDesistir, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmFastRepSaveAs::Descricao() const
{
    return edDescricao->text();
}

void TfrmFastRepSaveAs::btnGravarClick()
{
    // The callback receives the text exactly as typed. When it answers true, a warning is shown,
    // focus returns to the field and the dialog stays open.
    if (m_existe && m_existe(edDescricao->text())) {
        Mensagens().Mostrar(QStringLiteral("Alerta"),
                            QStringLiteral("A descrição informada já existe. Informe uma descrição diferente."),
                            TIconeMensagem::Aviso);
        edDescricao->setFocus();
        return;
    }
    accept();
}
