/*
 * Builds the shared picker dialog: a read-only grid with one column per heading, filling the whole
 * window and selecting whole rows, one at a time. A caller fills it with DefinirLinhas, then calls
 * Escolher, which runs the modal loop and reads back the highlighted row. Key presses on the grid
 * pass first through eventFilter, which offers them to the subclass hook TeclaPrevia before Enter,
 * Return or Esc end the dialog.
 */
#include "postagem/tfrmquilarlista.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

// CustomizeWindowHint with only WindowTitleHint gives a title bar without system or close buttons,
// so the keys handled in eventFilter are the way out.
TfrmQuilarLista::TfrmQuilarLista(const QString& titulo, const QStringList& colunas, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_grade(new QTableView(this)), m_modelo(new QStandardItemModel(0, colunas.size(), this))
{
    setWindowTitle(titulo);
    setModal(true);
    resize(336, 301);
    m_modelo->setHorizontalHeaderLabels(colunas);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setModel(m_modelo);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setTabKeyNavigation(false);
    m_grade->verticalHeader()->hide();
    // Rows are the font height plus 10 pixels, for a touch- and scan-friendly list.
    m_grade->verticalHeader()->setDefaultSectionSize(m_grade->fontMetrics().height() + 10);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->horizontalHeader()->setHighlightSections(false);
    m_grade->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The filter sees the grid's key presses before the grid does, so Enter and Esc never reach
    // its own navigation.
    m_grade->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grade);
}

void TfrmQuilarLista::DefinirLinhas(const QVector<QStringList>& linhas)
{
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const QStringList& l : linhas) {
        QList<QStandardItem*> itens;
        // QStringList::value gives an empty text for a missing column, and texts past the column
        // count are dropped; e.g. {"7"} in a two-column picker shows "7" and a blank.
        for (int c = 0; c < m_modelo->columnCount(); ++c) itens << new QStandardItem(l.value(c));
        m_modelo->appendRow(itens);
    }
    // Only the code column is fitted to its texts; the last column stretches over the rest.
    m_grade->resizeColumnToContents(0);
    if (m_modelo->rowCount() > 0) m_grade->setCurrentIndex(m_modelo->index(0, 0));
}

int TfrmQuilarLista::LinhaAtual() const
{
    const QModelIndex i = m_grade->currentIndex();
    // An empty list answers -1 whatever the current index; with rows but no current index the
    // answer is row 0.
    if (m_modelo->rowCount() == 0) return -1;
    return i.isValid() ? i.row() : 0;
}

int TfrmQuilarLista::Escolher()
{
    m_grade->setFocus();
    // The result of exec is not used: Esc also accepts, so the answer is whatever row is
    // highlighted when the loop ends.
    exec();
    return LinhaAtual();
}

bool TfrmQuilarLista::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_grade && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The subclass sees the key first; e.g. the employee picker takes F2 here and the grid
        // never gets it.
        if (TeclaPrevia(key)) return true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Esc accepts rather than rejects, which is why closing with Esc still returns a row.
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
