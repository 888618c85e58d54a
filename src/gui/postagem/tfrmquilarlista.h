#pragma once
// Base of the sector and employee pickers: a small dialog whose only control is a read-only
// whole-row grid. Enter or Esc closes it; the row highlighted then is the answer either way.
#include <QDialog>
#include <QStringList>
#include <QVector>

class QStandardItemModel;
class QTableView;

class TfrmQuilarLista : public QDialog {
    Q_OBJECT
public:
    TfrmQuilarLista(const QString& titulo, const QStringList& colunas, QWidget* parent = nullptr);

    QTableView* Grade() const { return m_grade; }
    // Replaces the rows (one text per column) and highlights the first.
    void DefinirLinhas(const QVector<QStringList>& linhas);
    // Row highlighted now; -1 when the list is empty.
    int LinhaAtual() const;
    // Shows the dialog modally and returns the highlighted row when it closes.
    int Escolher();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Keys seen before the grid (the dialog previews keys); true swallows the key.
    virtual bool TeclaPrevia(int key) { return false; }

private:
    QTableView* m_grade;
    QStandardItemModel* m_modelo;
};
