#pragma once
// One parameter in the editor: its name (the group in the hint, double-click copies a sentence
// about it), its help text and an input for its value — a list when the catalogue gives values.
#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class TParametro;

class TParamItem : public QFrame {
    Q_OBJECT
public:
    // Reads the stored value into the descriptor first (Valor and ValorAnterior); a database
    // error propagates and no item is made.
    TParamItem(TParametro* parametro, QWidget* parent);

    TParametro* Parametro() const { return m_parametro; }
    QLabel* lbNome = nullptr;
    QLabel* lbDescricao = nullptr;
    QLineEdit* edValor = nullptr; // free text
    QComboBox* cbValor = nullptr; // allowed values
    QWidget* Entrada() const;

    // "Parâmetro Grupo: <group> Param: <name> que <description>", put on the clipboard.
    QString TextoCopia() const;
    void CopiarTexto();

    static constexpr int Altura = 85;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TParametro* m_parametro;
};
