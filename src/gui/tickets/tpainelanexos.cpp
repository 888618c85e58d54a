/*
 * A group box that shows a TListaAnexos in a read-only two-column grid and changes it through its
 * add and remove buttons. The list lives elsewhere and is only referenced here. After each change
 * Atualizar rebuilds the grid's model from the list and keeps the selected row where it can. The
 * third button is only created and enabled or disabled here; its click is not connected in this
 * file.
 */
#include "tickets/tpainelanexos.h"

#include "componentes/tksbutton.h"
#include "routines/rotinas.h"
#include "tickets/tescolhaarquivo.h"
#include "tickets/tlistaanexos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

// The button has no text, so the tooltip and accessible name carry its label; the action string is
// passed to TKSButton as given.
static TKSButton* BotaoIcone(QWidget* pai, const char* nome, const QString& dica, const char* acao)
{
    auto* b = new TKSButton(QString(), QLatin1String(acao), pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->setAccessibleName(dica);
    return b;
}

TPainelAnexos::TPainelAnexos(TListaAnexos& anexos, QWidget* parent)
    : QGroupBox(QStringLiteral("Anexo"), parent), m_anexos(anexos)
{
    setObjectName(QStringLiteral("gbAnexo"));
    m_modelo = new QStandardItemModel(0, 2, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Nome Arquivo")});
    dbgAnexos = new QTableView(this);
    dbgAnexos->setObjectName(QStringLiteral("dbgAnexos"));
    dbgAnexos->setModel(m_modelo);
    dbgAnexos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAnexos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgAnexos->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgAnexos->setAlternatingRowColors(true);
    // Alternating rows use a light cyan instead of the style's colour.
    QPalette p = dbgAnexos->palette();
    p.setColor(QPalette::AlternateBase, QColor(224, 255, 255));
    dbgAnexos->setPalette(p);
    dbgAnexos->verticalHeader()->hide();
    // Each row is the font's height plus 8 pixels.
    dbgAnexos->verticalHeader()->setDefaultSectionSize(dbgAnexos->fontMetrics().height() + 8);
    dbgAnexos->horizontalHeader()->setStretchLastSection(true);
    dbgAnexos->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The path column starts 380 pixels wide and the name column stretches to fill the rest.
    dbgAnexos->setColumnWidth(0, 380);

    btnAdicionarArquivo = BotaoIcone(this, "btnAdicionarArquivo", QStringLiteral("Adicionar Arquivo"), "ADICIONAR");
    btnRemoverArquivo = BotaoIcone(this, "btnRemoverArquivo", QStringLiteral("Remover Arquivo"), "REMOVER");
    btnImagemDescricao =
        BotaoIcone(this, "btnImagemDescricao", QStringLiteral("Adicionar Imagem na Descrição"), "IMAGEM");

    auto* botoes = new QVBoxLayout;
    botoes->addWidget(btnAdicionarArquivo);
    botoes->addWidget(btnRemoverArquivo);
    botoes->addWidget(btnImagemDescricao);
    botoes->addStretch(1);
    auto* l = new QHBoxLayout(this);
    l->addWidget(dbgAnexos, 1);
    l->addLayout(botoes);

    connect(btnAdicionarArquivo, &QPushButton::clicked, this, &TPainelAnexos::btnAdicionarArquivoClick);
    connect(btnRemoverArquivo, &QPushButton::clicked, this, &TPainelAnexos::btnRemoverArquivoClick);
}

void TPainelAnexos::Atualizar()
{
    // The row is read before clearing, because removeRows drops the current index.
    const int atual = Selecionado();
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const TAnexoLocal& a : m_anexos.Itens())
        m_modelo->appendRow({new QStandardItem(a.CAMINHO_ARQUIVO), new QStandardItem(a.NOME_ARQ)});
    if (m_modelo->rowCount() > 0)
        dbgAnexos->setCurrentIndex(m_modelo->index(qBound(0, atual, m_modelo->rowCount() - 1), 0));
}

int TPainelAnexos::Selecionado() const
{
    const QModelIndex i = dbgAnexos->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TPainelAnexos::SetBotoesHabilitados(bool sim)
{
    btnAdicionarArquivo->setEnabled(sim);
    btnRemoverArquivo->setEnabled(sim);
    btnImagemDescricao->setEnabled(sim);
}

void TPainelAnexos::btnAdicionarArquivoClick()
{
    // An empty result means no file was chosen.
    const QString arquivo = TEscolhaArquivo::Escolher(window());
    // When Adicionar returns false the grid is left as it is.
    if (arquivo.isEmpty() || !m_anexos.Adicionar(arquivo)) return;
    Atualizar();
    // The last row is selected, replacing the row Atualizar restored.
    dbgAnexos->setCurrentIndex(m_modelo->index(m_modelo->rowCount() - 1, 0));
}

void TPainelAnexos::btnRemoverArquivoClick()
{
    const int i = Selecionado();
    // With nothing selected there is no prompt and nothing is removed.
    if (i < 0) return;
    if (!Confirmacao(QStringLiteral("Confirma a Exclusão do Arquivo selecionado?"), true)) return;
    // The grid row doubles as the list index, since Atualizar fills the grid in list order.
    m_anexos.Remover(i);
    Atualizar();
}
