/*
 * Builds a fixed-size tool dialog listing databases and, through Escolher, lets the user pick one
 * for a TOrvanConnection. Escolher fills the combo with each database of the requested kind for
 * every company of the connection, storing the TDatabaseInfo pointer as item data, and then runs
 * the dialog modally. Instalar registers Escolher as the connection's chooser.
 */
#include "suporte/tfrmselecionarbanco.h"

#include "componentes/guiutil.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// Lets TDatabaseInfo pointers travel inside the combo items' QVariant data.
Q_DECLARE_METATYPE(TDatabaseInfo*)

TfrmSelecionarBanco::TfrmSelecionarBanco(QWidget* pai) : QDialog(pai, Qt::Tool)
{
    IniciarRecursosGui();
    setObjectName(QStringLiteral("frmSelecionarBanco"));
    setWindowTitle(QStringLiteral("Selecionar empresa"));
    setFixedSize(297, 177);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 280, 85);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(QStringLiteral(":/quilar/icons/logsis.png"))
                          .scaled(280, 85, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    Label1 = new QLabel(QStringLiteral("Selecione uma empresa"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 100);
    Label1->adjustSize();

    cbSelecionarEmpresa = new QComboBox(this);
    cbSelecionarEmpresa->setObjectName(QStringLiteral("cbSelecionarEmpresa"));
    cbSelecionarEmpresa->setEditable(false);
    cbSelecionarEmpresa->setGeometry(8, 116, 281, cbSelecionarEmpresa->sizeHint().height());

    BitBtn1 = new QPushButton(QStringLiteral("Entrar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(63, 145, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(151, 145, 75, 25);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Centres the dialog on the primary screen's available area; without a screen it stays where
    // Qt places it.
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
}

TModalResult TfrmSelecionarBanco::Escolher(TOrvanConnection& conexao, TTipoBanco tipo)
{
    TfrmSelecionarBanco dlg;
    dlg.cbSelecionarEmpresa->clear();
    for (int i = 0; i < conexao.QuantidadeEmpresas(); ++i) {
        for (TDatabaseInfo* banco : conexao.ListarBancos(conexao.Empresa(i), tipo, -1)) {
            dlg.cbSelecionarEmpresa->addItem(banco->description, QVariant::fromValue(banco));
            // Makes sure the first item listed is current, so currentData holds a database
            // whenever the list is not empty.
            if (dlg.cbSelecionarEmpresa->currentIndex() < 0) dlg.cbSelecionarEmpresa->setCurrentIndex(0);
        }
    }
    // Cancelling leaves the connection's selection untouched.
    if (dlg.exec() != QDialog::Accepted) return TModalResult::mrCancel;
    auto* escolhido = dlg.cbSelecionarEmpresa->currentData().value<TDatabaseInfo*>();
    // With an empty list currentData holds no pointer, so Entrar still returns mrOk without
    // selecting anything.
    if (escolhido) conexao.SetBancoSelecionado(escolhido);
    return TModalResult::mrOk;
}

void TfrmSelecionarBanco::Instalar() { TOrvanConnection::DefinirEscolhaBanco(&TfrmSelecionarBanco::Escolher); }
