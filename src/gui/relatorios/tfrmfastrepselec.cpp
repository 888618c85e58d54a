/*
 * Lists the service's saved reports in a read-only table whose model reads straight from the
 * service's list dataset by row. Escolher runs the dialog modally and returns the chosen report's
 * code, or 0 when it is closed or the list is empty. PosicionarLista moves the dataset's 1-based
 * record number to the table's 0-based current row before any field is read. Alterar asks the
 * service to edit that report, then reloads the model and reselects the row the list ended on.
 */
#include "relatorios/tfrmfastrepselec.h"

#include "componentes/tksbutton.h"
#include "reports/tdmfastreport.h"
#include "sql/tksclientdataset.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Field names in the table's column order: code, description, default flag.
const char* const kColunas[] = {"CODIGO_RP", "DESCRICAO_RP", "PADRAO_RP"};
}

TModeloListaRelatorios::TModeloListaRelatorios(TKSClientDataSet& lista, QObject* parent)
    : QAbstractTableModel(parent), m_lista(lista)
{
}

void TModeloListaRelatorios::Recarregar()
{
    // The empty reset tells views to re-read row count and data from the dataset after it changed
    // underneath the model.
    beginResetModel();
    endResetModel();
}

int TModeloListaRelatorios::rowCount(const QModelIndex& parent) const
{
    // A closed dataset shows no rows.
    return parent.isValid() || !m_lista.Active() ? 0 : m_lista.RecordCount();
}

int TModeloListaRelatorios::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TModeloListaRelatorios::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const QVariant v = m_lista.ValorNaLinha(index.row(), QString::fromLatin1(kColunas[index.column()]));
    // PADRAO_RP equal to 1 shows "1 - Sim". Any other value, null included since it converts to 0,
    // shows "0 - Não".
    if (index.column() == 2) return v.toInt() == 1 ? QStringLiteral("1 - Sim") : QStringLiteral("0 - Não");
    return v.toString();
}

QVariant TModeloListaRelatorios::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titulos[] = {"Código", "Relatórios", "Padrão"};
    return QString::fromUtf8(titulos[section]);
}

TfrmFastRepSelec::TfrmFastRepSelec(TdmFastReport& servico, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_servico(servico)
{
    setObjectName(QStringLiteral("frmFastRepSelec"));
    setWindowTitle(QStringLiteral("Relatórios disponíveis"));
    setModal(true);

    auto* grupo = new QGroupBox(QStringLiteral(" Selecione o relatório "), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    dbgRelatorios = new QTableView(grupo);
    dbgRelatorios->setObjectName(QStringLiteral("dbgRelatorios"));
    m_modelo = new TModeloListaRelatorios(servico.ListaRelatorios(), this);
    dbgRelatorios->setModel(m_modelo);
    dbgRelatorios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRelatorios->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRelatorios->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRelatorios->verticalHeader()->hide();
    dbgRelatorios->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dbgRelatorios->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Wide enough for their captions in the system's font, not a fixed pixel count.
    for (int c : {0, 2}) dbgRelatorios->setColumnWidth(c, dbgRelatorios->horizontalHeader()->sectionSizeHint(c) + 12);
    auto* lg = new QVBoxLayout(grupo);
    lg->addWidget(dbgRelatorios);

    btnImprimir = new TKSButton(QStringLiteral("Imprimir"), QStringLiteral("IMPRIMIR"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnFechar = new TKSButton(QStringLiteral("Fechar"), QStringLiteral("FECHAR"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnAlterar = new TKSButton(QStringLiteral("Alterar"), QStringLiteral("ALTERAR"), this);
    btnAlterar->setObjectName(QStringLiteral("btnAlterar"));
    // Alterar is shown only when the service allows it.
    btnAlterar->setVisible(servico.AlterarVisivel);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnAlterar);
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnFechar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addLayout(botoes);
    setFixedSize(520, 360);

    connect(btnImprimir, &QPushButton::clicked, this, &TfrmFastRepSelec::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmFastRepSelec::btnFecharClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmFastRepSelec::btnAlterarClick);
    // A double-click on a row acts as Imprimir.
    connect(dbgRelatorios, &QTableView::doubleClicked, this, [this](const QModelIndex&) { btnImprimirClick(); });

    // The row the list is on comes highlighted.
    const TKSClientDataSet& lista = servico.ListaRelatorios();
    // RecNo is 1-based and rows 0-based. The max keeps the row at 0 or above.
    if (lista.Active() && !lista.IsEmpty()) dbgRelatorios->selectRow(std::max(0, lista.RecNo() - 1));
}

bool TfrmFastRepSelec::PosicionarLista()
{
    TKSClientDataSet& lista = m_servico.ListaRelatorios();
    const QModelIndex i = dbgRelatorios->currentIndex();
    if (!lista.Active() || lista.IsEmpty()) return false;
    // With no current row the first record is used.
    lista.SetRecNo((i.isValid() ? i.row() : 0) + 1);
    return true;
}

int TfrmFastRepSelec::Escolher()
{
    m_codigo = 0;
    exec();
    return m_codigo;
}

void TfrmFastRepSelec::btnImprimirClick()
{
    // With an empty list the code stays 0, but the dialog still closes as accepted.
    if (PosicionarLista()) m_codigo = m_servico.ListaRelatorios().AsInteger(QStringLiteral("CODIGO_RP"));
    accept();
}

void TfrmFastRepSelec::btnFecharClick()
{
    // The code is reset so Escolher returns 0 for Fechar.
    m_codigo = 0;
    reject();
}

void TfrmFastRepSelec::btnAlterarClick()
{
    if (!PosicionarLista()) return;
    const int codigo = m_servico.ListaRelatorios().AsInteger(QStringLiteral("CODIGO_RP"));
    // The list is positioned first because the code is read from the current record.
    m_servico.ModificarRelatorio(codigo);
    // A save may have added a report to the list, and left the list on it.
    const int linha = m_servico.ListaRelatorios().RecNo() - 1;
    m_modelo->Recarregar();
    // The clamp keeps the selection inside the reloaded rows, for example when the list shrank
    // during editing.
    dbgRelatorios->selectRow(std::max(0, std::min(linha, m_modelo->rowCount() - 1)));
}
