#pragma once
// The database choice of the discovery path: every database of one kind of every company the
// server listed, by description; Entrar makes the chosen one the selected database.
#include "system/torvanconnection.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TfrmSelecionarBanco : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionarBanco(QWidget* pai = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QComboBox* cbSelecionarEmpresa;
    QPushButton* BitBtn1; // Entrar
    QPushButton* BitBtn2; // Cancelar

    // Fills the list from the client, shows the dialog modally and, on Entrar, selects the database.
    static TModalResult Escolher(TOrvanConnection& conexao, TTipoBanco tipo);
    // Makes this dialog the client's database choice.
    static void Instalar();
};
