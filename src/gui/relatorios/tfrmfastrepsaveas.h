#pragma once
// "Descrição do relatório": the description of a report saved as a new one. "Gravar" refuses a
// description the window's reports already use; "Desistir" gives up.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TfrmFastRepSaveAs : public QDialog {
    Q_OBJECT
public:
    TfrmFastRepSaveAs(const QString& descricao, std::function<bool(const QString&)> descricaoExiste,
                      QWidget* parent = nullptr);

    QString Descricao() const;

    QLineEdit* edDescricao;
    QPushButton* btnGravar;
    QPushButton* btnDesistir;

    void btnGravarClick();

private:
    std::function<bool(const QString&)> m_existe;
};
