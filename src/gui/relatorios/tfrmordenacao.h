#pragma once
// The sort dialog "dpOrdenacao": available fields on the left, sort fields on the right in order,
// "descending" for the whole order and, for orders per dataset, the dataset combo. The state lives
// in TDialogoOrdenacao; this window shows it and forwards the clicks.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QToolButton;
class TDialogoOrdenacao;

class TfrmOrdenacao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOrdenacao(TDialogoOrdenacao& dialogo, QWidget* parent = nullptr);

    QListWidget* listDisp;
    QListWidget* listSelec;
    QToolButton* sbUp;
    QToolButton* sbDown;
    QCheckBox* cbOrdenarDecrescente;
    QComboBox* cbListaDB;

    // The widgets from the state.
    void Atualizar();

private:
    TDialogoOrdenacao& m_dialogo;
    bool m_atualizando = false;
};
