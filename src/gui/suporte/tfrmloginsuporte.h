#pragma once
// "Login de suporte": asks the support user's name and password; only a password that matches the
// station's stored hash makes "TARVO" the current user (and so shows the support entries of
// every window's menu). Refusals make the next attempt wait.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TfrmLoginSuporte : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoginSuporte(QWidget* pai = nullptr);

    QLineEdit* edUsuario;
    QLineEdit* edSenha;
    QLabel* lbMensagem;
    QPushButton* btnEntrar;
    QPushButton* btnCancelar;

    void Entrar();

    // Opens the dialog; without a hash configured only says so. True when support mode began.
    static bool Executar(QWidget* pai);
    // Makes this dialog the "Login de suporte" entry of every window's support menu.
    static void Instalar();

private:
    void AtualizarEspera();

    QTimer* m_espera;
};
