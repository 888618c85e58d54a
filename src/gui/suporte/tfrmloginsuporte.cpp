/*
 * Builds the support login dialog and drives it against the system's support-login state. Entrar
 * hands the typed credentials to Sistema().EntrarSuporte and reacts to its result; after a
 * refusal, AtualizarEspera reads the remaining wait from the same state, disables Entrar and runs
 * a 250 ms timer that updates the countdown until the wait ends. Executar checks that a hash is
 * configured before showing the dialog, and Instalar hooks Executar into the child-window frame.
 */
#include "suporte/tfrmloginsuporte.h"

#include "componentes/guiutil.h"
#include "frame/tfmdichild.h"
#include "sql/equilarerror.h"
#include "system/imensagens.h"
#include "system/tloginsuporte.h"
#include "system/tsistema.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmLoginSuporte::TfrmLoginSuporte(QWidget* pai) : QDialog(pai), m_espera(new QTimer(this))
{
    IniciarRecursosGui();
    setObjectName(QStringLiteral("frmLoginSuporte"));
    setWindowTitle(QStringLiteral("Login de suporte"));
    setMinimumWidth(340);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edUsuario = new QLineEdit(this);
    edUsuario->setObjectName(QStringLiteral("edUsuario"));
    edUsuario->setText(TLoginSuporte::UsuarioSuporte);
    edSenha = new QLineEdit(this);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    edSenha->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Usuário"), edUsuario);
    form->addRow(QStringLiteral("Senha"), edSenha);
    layout->addLayout(form);
    lbMensagem = new QLabel(this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setWordWrap(true);
    layout->addWidget(lbMensagem);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnEntrar = new QPushButton(QStringLiteral("Entrar"), this);
    btnEntrar->setObjectName(QStringLiteral("btnEntrar"));
    btnEntrar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnEntrar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnEntrar, &QPushButton::clicked, this, &TfrmLoginSuporte::Entrar);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_espera->setInterval(250);
    connect(m_espera, &QTimer::timeout, this, &TfrmLoginSuporte::AtualizarEspera);
    edSenha->setFocus();
    // Called once here so that a wait still pending from an earlier refusal disables Entrar as
    // soon as the dialog opens.
    AtualizarEspera();
}

void TfrmLoginSuporte::AtualizarEspera()
{
    const qint64 resta = Sistema().LoginSuporte().EsperaRestanteMs();
    btnEntrar->setEnabled(resta <= 0);
    if (resta > 0) {
        lbMensagem->setText(QStringLiteral("Usuário ou senha inválidos. Aguarde %1 s para tentar novamente.")
                                .arg((resta + 999) / 1000));
        if (!m_espera->isActive()) m_espera->start();
    } else if (m_espera->isActive()) {
        m_espera->stop();
        lbMensagem->setText(QStringLiteral("Usuário ou senha inválidos."));
    }
}

void TfrmLoginSuporte::Entrar()
{
    const QString senha = edSenha->text();
    // The password field is cleared before the attempt, so every try needs the password typed
    // again.
    edSenha->clear();
    TResultadoLogin r;
    // The hash is slow on purpose.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        r = Sistema().EntrarSuporte(edUsuario->text(), senha);
        // The cursor is restored on both paths; after an EQuilarError the dialog stays open once
        // the message is shown.
        QApplication::restoreOverrideCursor();
    } catch (const EQuilarError& e) {
        QApplication::restoreOverrideCursor();
        Mensagens().Mostrar(QStringLiteral("Erro"),
                            QStringLiteral("Não foi possível registrar o login de suporte.\n") + e.Mensagem(),
                            TIconeMensagem::Erro);
        return;
    }
    switch (r) {
    case TResultadoLogin::Aceito: accept(); return;
    case TResultadoLogin::SemHash:
        lbMensagem->setText(QStringLiteral("Login de suporte não configurado nesta estação."));
        return;
    case TResultadoLogin::Recusado:
    // A refusal and a pending wait both fall through to AtualizarEspera, which shows the countdown
    // when the state reports time left.
    case TResultadoLogin::Aguardar: break;
    }
    AtualizarEspera();
    edSenha->setFocus();
}

bool TfrmLoginSuporte::Executar(QWidget* pai)
{
    TLoginSuporte& login = Sistema().LoginSuporte();
    if (!login.HashConfigurado()) {
        Mensagens().Mostrar(QStringLiteral("Alerta"),
                            QStringLiteral("O login de suporte não está configurado nesta estação.\n"
                                           "Defina a senha de suporte com \"quilar-db senha-suporte %1\".")
                                .arg(login.Arquivo()),
                            TIconeMensagem::Aviso);
        return false;
    }
    TfrmLoginSuporte dlg(pai);
    return dlg.exec() == QDialog::Accepted;
}

void TfrmLoginSuporte::Instalar()
{
    // The frame receives a callback that discards Executar's result.
    TfMdiChild::DefinirLoginSuporte([](QWidget* dono) { Executar(dono); });
}
