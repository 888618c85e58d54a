/*
 * Drives the ticket search window. The filter fields build a TFiltroTickets that TPesqRedmine
 * runs, and TModeloTickets shows that object's ticket list in dbgTickets. The current grid row
 * picks the ticket, and the "Dados Ticket", "Adicionar Notas" and "Anexos" pop-up panels all read
 * and act on it through TicketAtual. Every change TPesqRedmine makes to its list is bracketed by
 * AntesDeMudar and DepoisDeMudar, which suspend and resume the model. After a note or file is
 * added, the ticket is found again by its id rather than by its old row.
 */
#include "tickets/tfrmpesqredmine.h"

#include "componentes/guiutil.h"
#include "componentes/tksbutton.h"
#include "componentes/tksdesignpanel.h"
#include "componentes/tksedit.h"
#include "componentes/tkspanelform.h"
#include "frame/janelassuporte.h"
#include "routines/rotinas.h"
#include "sql/equilarerror.h"
#include "tickets/tconfigtickets.h"
#include "tickets/tdataopcional.h"
#include "tickets/tescolhaarquivo.h"
#include "tickets/tmodelotickets.h"
#include "tickets/tpesqredmine.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Builds a read-only table with whole-row single selection, used for the ticket, note and
// attachment grids. Each row is the font height plus 8 pixels tall, and the last column takes the
// remaining width.
QTableView* Grade(QWidget* pai, const char* nome, QAbstractItemModel* modelo)
{
    auto* g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Read-only line edit for the ticket panel, which only displays data.
QLineEdit* Caixa(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    return e;
}

// The label gets the field's parent, so the field must already have one when this is called;
// setBuddy lets the label's mnemonic move focus to the field.
QLabel* Rotulo(const QString& texto, QWidget* campo)
{
    auto* l = new QLabel(texto, campo->parentWidget());
    l->setBuddy(campo);
    return l;
}

// Creates a named TKSButton; acao is passed to its constructor unchanged.
TKSButton* Botao(QWidget* pai, const char* nome, const QString& texto, const char* acao)
{
    auto* b = new TKSButton(texto, QLatin1String(acao), pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// Day/month/year format for the creation and update dates in the ticket panel; note dates use
// their own format, which adds the time.
const QString FormatoData = QStringLiteral("dd/MM/yyyy");

} // namespace

// Reads the ticket settings with TConfigTickets::Ler and delegates to the constructor below.
TfrmPesqRedmine::TfrmPesqRedmine(QWidget* owner, const QString& usuario, const QString& codEmpresa)
    : TfrmPesqRedmine(owner, usuario, codEmpresa, TConfigTickets::Ler())
{
}

TfrmPesqRedmine::TfrmPesqRedmine(QWidget* owner, const QString& usuario, const QString& codEmpresa,
                                 const TConfigTickets& config)
    : TfMdiChild(owner, QString()), m_pesquisa(std::make_unique<TPesqRedmine>(usuario, codEmpresa, config))
{
    setObjectName(QStringLiteral("frmPesqRedmine"));
    setWindowTitle(QStringLiteral("Consultar Ticket"));
    // The model reads tickets directly from *m_pesquisa and must exist before MontarTela, which
    // hands it to dbgTickets. The two callbacks suspend the model before the search object changes
    // its list and resume it afterwards.
    m_modelo = new TModeloTickets(*m_pesquisa, this);
    m_pesquisa->AntesDeMudar = [this] { m_modelo->Suspender(); };
    m_pesquisa->DepoisDeMudar = [this] { m_modelo->Retomar(); };
    MontarTela();
    // Each panel is a separate TKSPanelForm child that is built once here and shown modally later.
    MontarPainelTicket();
    MontarPainelNotas();
    MontarPainelAnexos();
    resize(1000, 560);
}

TfrmPesqRedmine::~TfrmPesqRedmine()
{
    // The callbacks are cleared before m_pesquisa is destroyed, so nothing it does during teardown
    // can reach this form or its model.
    m_pesquisa->AntesDeMudar = nullptr;
    m_pesquisa->DepoisDeMudar = nullptr;
}

void TfrmPesqRedmine::MontarTela()
{
    gbFiltros = new QGroupBox(QStringLiteral(" Filtros "), this);
    gbFiltros->setObjectName(QStringLiteral("gbFiltros"));
    edTicket = new TKSEdit(gbFiltros);
    edTicket->setObjectName(QStringLiteral("edTicket"));
    // Accepts digits only, at most 9 of them, and the field is sized to fit ten zeros plus
    // padding. An empty field reaches the filter as 0 through toInt.
    edTicket->SetPermitirSomenteNumeros(true);
    edTicket->SetAlignment(Qt::AlignRight);
    edTicket->setMaxLength(9);
    edTicket->setFixedWidth(edTicket->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    cbCampo = new QComboBox(gbFiltros);
    cbCampo->setObjectName(QStringLiteral("cbCampo"));
    // Index 0 searches the subject and index 1 the description; btnPesquisarClick depends on this
    // order.
    cbCampo->addItems({QStringLiteral("Assunto"), QStringLiteral("Descrição")});
    edTexto = new QLineEdit(gbFiltros);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edTexto->setMinimumWidth(220);
    deDataInicial = new TDataOpcional(gbFiltros);
    deDataInicial->setObjectName(QStringLiteral("deDataInicial"));
    deDataFinal = new TDataOpcional(gbFiltros);
    deDataFinal->setObjectName(QStringLiteral("deDataFinal"));
    cbSituacao = new QComboBox(gbFiltros);
    cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
    // Each situation's number is stored as the item's data and sent as TFiltroTickets::Situacao;
    // "Todas" carries 0.
    const std::pair<const char*, int> situacoes[] = {{"Todas", 0},   {"Nova", 1},    {"Em andamento", 2},
                                                     {"Pendente", 7}, {"Resolvida", 3}, {"Fechada", 5},
                                                     {"Rejeitada", 6}, {"Pausada", 8}};
    for (const auto& [texto, id] : situacoes) cbSituacao->addItem(QString::fromUtf8(texto), id);
    btnPesquisar = Botao(gbFiltros, "btnPesquisar", QStringLiteral("Pesquisar"), "PESQUISAR");

    auto* gf = new QGridLayout(gbFiltros);
    gf->addWidget(Rotulo(QStringLiteral("Ticket"), edTicket), 0, 0);
    gf->addWidget(edTicket, 1, 0);
    gf->addWidget(cbCampo, 0, 1);
    gf->addWidget(edTexto, 1, 1);
    gf->addWidget(Rotulo(QStringLiteral("Data Criação Inicial"), deDataInicial), 0, 2);
    gf->addWidget(deDataInicial, 1, 2);
    gf->addWidget(Rotulo(QStringLiteral("Final"), deDataFinal), 0, 3);
    gf->addWidget(deDataFinal, 1, 3);
    gf->addWidget(Rotulo(QStringLiteral("Situação"), cbSituacao), 0, 4);
    gf->addWidget(cbSituacao, 1, 4);
    gf->addWidget(btnPesquisar, 1, 5);
    gf->setColumnStretch(1, 1);

    dbgTickets = Grade(this, "dbgTickets", m_modelo);
    QPalette p = dbgTickets->palette();
    p.setColor(QPalette::Highlight, QColor(0, 128, 255));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // The inactive colours match the active ones, so the selected ticket stays marked while focus
    // is in a pop-up panel.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 128, 255));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    dbgTickets->setPalette(p);
    // Starting widths for the first five columns of the ticket model.
    dbgTickets->setColumnWidth(0, 70);
    dbgTickets->setColumnWidth(1, 300);
    dbgTickets->setColumnWidth(2, 110);
    dbgTickets->setColumnWidth(3, 125);
    dbgTickets->setColumnWidth(4, 165);

    btnAbrir = Botao(this, "btnAbrir", QStringLiteral("Abrir Dados Ticket"), "ABRIR");
    btnFechar = Botao(this, "btnFechar", QStringLiteral("Fechar"), "FECHAR");
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnAbrir);
    botoes->addWidget(btnFechar);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 24, 8, 8); // room for the support button in the corner
    l->addWidget(gbFiltros);
    l->addWidget(dbgTickets, 1);
    l->addLayout(botoes);

    connect(btnPesquisar, &QPushButton::clicked, this, &TfrmPesqRedmine::btnPesquisarClick);
    // Double-clicking a row and pressing the Abrir button both open the ticket panel for the
    // current row.
    connect(dbgTickets, &QTableView::doubleClicked, this, &TfrmPesqRedmine::AbrirTicket);
    connect(btnAbrir, &QPushButton::clicked, this, &TfrmPesqRedmine::AbrirTicket);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmPesqRedmine::MontarPainelTicket()
{
    pfDadosTicket = new TKSPanelForm(this);
    pfDadosTicket->setObjectName(QStringLiteral("pfDadosTicket"));
    pfDadosTicket->ConfigurarJanelaSimples(QStringLiteral("Dados Ticket"));
    auto* pd = new TKSDesignPanel(this);
    edNumTicket = Caixa(pd, "edNumTicket");
    QFont negrito = edNumTicket->font();
    negrito.setBold(true);
    edNumTicket->setFont(negrito);
    edNumTicket->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 225);"));
    edDataCriacao = Caixa(pd, "edDataCriacao");
    edStatus = Caixa(pd, "edStatus");
    edSistema = Caixa(pd, "edSistema");
    edDataAtualizacao = Caixa(pd, "edDataAtualizacao");
    edAssunto = Caixa(pd, "edAssunto");
    mmDescricao = new QPlainTextEdit(pd);
    mmDescricao->setObjectName(QStringLiteral("mmDescricao"));
    mmDescricao->setReadOnly(true);
    // With no wrapping and both scroll bars always visible, the description keeps its own line
    // breaks.
    mmDescricao->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmDescricao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmDescricao->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* gm = new QGroupBox(QStringLiteral(" Mensagens / Observações "), pd);
    gm->setObjectName(QStringLiteral("gbMensagens"));
    // The model has two columns, user and creation date. The note text is not a column:
    // MostrarTicket stores it in the user item's Qt::UserRole.
    m_notas = new QStandardItemModel(0, 2, this);
    m_notas->setHorizontalHeaderLabels({QStringLiteral("Usuário"), QStringLiteral("Data Criação")});
    dbgNotas = Grade(gm, "dbgNotas", m_notas);
    dbgNotas->setAlternatingRowColors(true);
    QPalette pn = dbgNotas->palette();
    pn.setColor(QPalette::AlternateBase, QColor(224, 255, 255));
    dbgNotas->setPalette(pn);
    dbgNotas->setColumnWidth(0, 170);
    mmNota = new QPlainTextEdit(gm);
    mmNota->setObjectName(QStringLiteral("mmNota"));
    mmNota->setReadOnly(true);
    btnAdicionarMensagem = Botao(gm, "btnAdicionarMensagem", QStringLiteral("Adicionar Mensagem / Observação"), "ADICIONAR");
    auto* lm = new QGridLayout(gm);
    lm->addWidget(dbgNotas, 0, 0);
    lm->addWidget(mmNota, 0, 1);
    lm->addWidget(btnAdicionarMensagem, 1, 0, 1, 2, Qt::AlignLeft);
    lm->setColumnStretch(0, 2);
    lm->setColumnStretch(1, 3);

    btnAnexos = Botao(pd, "btnAnexos", QStringLiteral("Anexos"), "ANEXO");
    btnFecharTicket = Botao(pd, "btnFecharTicket", QStringLiteral("Fechar"), "FECHAR");

    auto* g = new QGridLayout(pd);
    g->addWidget(Rotulo(QStringLiteral("Ticket"), edNumTicket), 0, 0);
    g->addWidget(edNumTicket, 1, 0);
    g->addWidget(Rotulo(QStringLiteral("Data Criação"), edDataCriacao), 0, 1);
    g->addWidget(edDataCriacao, 1, 1);
    g->addWidget(Rotulo(QStringLiteral("Status"), edStatus), 0, 2);
    g->addWidget(edStatus, 1, 2);
    g->addWidget(Rotulo(QStringLiteral("Sistema"), edSistema), 0, 3);
    g->addWidget(edSistema, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("Data Atualização"), edDataAtualizacao), 0, 4);
    g->addWidget(edDataAtualizacao, 1, 4);
    g->addWidget(Rotulo(QStringLiteral("Assunto"), edAssunto), 2, 0);
    g->addWidget(edAssunto, 3, 0, 1, 5);
    g->addWidget(Rotulo(QStringLiteral("Descrição"), mmDescricao), 4, 0);
    g->addWidget(mmDescricao, 5, 0, 1, 5);
    g->addWidget(gm, 6, 0, 1, 5);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnAnexos);
    botoes->addStretch(1);
    botoes->addWidget(btnFecharTicket);
    g->addLayout(botoes, 7, 0, 1, 5);
    g->setRowStretch(5, 2);
    g->setRowStretch(6, 3);
    g->setColumnStretch(3, 1);
    pd->resize(897, 538);
    pfDadosTicket->SetPanel(pd);

    // Selecting a different note shows that note's text in mmNota.
    connect(dbgNotas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmPesqRedmine::MostrarNotaSelecionada);
    connect(btnAdicionarMensagem, &QPushButton::clicked, this, [this] { pfAdicionarNotas->ShowModal(); });
    connect(btnAnexos, &QPushButton::clicked, this, [this] { pfAnexos->ShowModal(); });
    connect(btnFecharTicket, &QPushButton::clicked, this, [this] { pfDadosTicket->Form()->close(); });
    // The panel is refilled from the current ticket every time it opens, so it always reflects the
    // grid row at that moment.
    pfDadosTicket->OnShow = [this](QObject*) { MostrarTicket(); };
}

void TfrmPesqRedmine::MontarPainelNotas()
{
    pfAdicionarNotas = new TKSPanelForm(this);
    pfAdicionarNotas->setObjectName(QStringLiteral("pfAdicionarNotas"));
    pfAdicionarNotas->ConfigurarJanelaSimples(QStringLiteral("Adicionar Notas"));
    auto* pd = new TKSDesignPanel(this);
    mmNovaNota = new QPlainTextEdit(pd);
    mmNovaNota->setObjectName(QStringLiteral("mmNovaNota"));
    btnGravarNota = Botao(pd, "btnGravarNota", QStringLiteral("Gravar Nota"), "GRAVAR");
    btnFecharNota = Botao(pd, "btnFecharNota", QStringLiteral("Fechar"), "FECHAR");
    auto* l = new QVBoxLayout(pd);
    l->addWidget(mmNovaNota, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(btnGravarNota);
    b->addWidget(btnFecharNota);
    l->addLayout(b);
    pd->resize(757, 264);
    pfAdicionarNotas->SetPanel(pd);
    // Each opening starts with an empty note and the cursor inside it.
    pfAdicionarNotas->OnShow = [this](QObject*) {
        mmNovaNota->clear();
        mmNovaNota->setFocus();
    };
    connect(btnGravarNota, &QPushButton::clicked, this, &TfrmPesqRedmine::btnGravarNotaClick);
    connect(btnFecharNota, &QPushButton::clicked, this, [this] { pfAdicionarNotas->Form()->close(); });
}

void TfrmPesqRedmine::MontarPainelAnexos()
{
    pfAnexos = new TKSPanelForm(this);
    pfAnexos->setObjectName(QStringLiteral("pfAnexos"));
    pfAnexos->ConfigurarJanelaSimples(QStringLiteral("Anexos"));
    auto* pd = new TKSDesignPanel(this);
    // The model has one column of file names; each item's Qt::UserRole holds the attachment id
    // that btnDownloadArquivoClick looks up.
    m_anexos = new QStandardItemModel(0, 1, this);
    m_anexos->setHorizontalHeaderLabels({QStringLiteral("Nome Arquivo")});
    dbgAnexos = Grade(pd, "dbgAnexos", m_anexos);
    btnAdicionarArquivo = Botao(pd, "btnAdicionarArquivo", QStringLiteral("Adicionar Arquivo"), "ADICIONAR");
    btnDownloadArquivo = Botao(pd, "btnDownloadArquivo", QStringLiteral("Download Arquivo"), "DOWNLOAD");
    btnFecharAnexos = Botao(pd, "btnFecharAnexos", QStringLiteral("Fechar"), "FECHAR");
    auto* l = new QVBoxLayout(pd);
    l->addWidget(dbgAnexos, 1);
    auto* b = new QHBoxLayout;
    b->addWidget(btnAdicionarArquivo);
    b->addWidget(btnDownloadArquivo);
    b->addStretch(1);
    b->addWidget(btnFecharAnexos);
    l->addLayout(b);
    pd->resize(585, 270);
    pfAnexos->SetPanel(pd);
    connect(btnAdicionarArquivo, &QPushButton::clicked, this, &TfrmPesqRedmine::btnAdicionarArquivoClick);
    connect(btnDownloadArquivo, &QPushButton::clicked, this, &TfrmPesqRedmine::btnDownloadArquivoClick);
    connect(btnFecharAnexos, &QPushButton::clicked, this, [this] { pfAnexos->Form()->close(); });
}

void TfrmPesqRedmine::FormShow()
{
    TfMdiChild::FormShow();
    // Runs on every show, so the situation filter returns to its first entry each time the window
    // is shown.
    cbSituacao->setCurrentIndex(0); // "Todas"
}

int TfrmPesqRedmine::TicketAtual() const
{
    // With no current index the first row is used, so a non-empty list with nothing selected gives
    // the first ticket's id. The method returns 0 only for an empty list or a row past its end.
    // For example, with three tickets and no selection it returns Tickets()[0].ID_REDMINE.
    const QModelIndex i = dbgTickets->currentIndex();
    const auto& t = m_pesquisa->Tickets();
    if (t.isEmpty()) return 0;
    const int linha = i.isValid() ? i.row() : 0;
    return linha < t.size() ? t[linha].ID_REDMINE : 0;
}

void TfrmPesqRedmine::IrPara(int idRedmine)
{
    // A negative row means the id is not in the current list, and the selection is left unchanged.
    const int linha = m_pesquisa->Linha(idRedmine);
    if (linha >= 0) dbgTickets->setCurrentIndex(m_modelo->index(linha, 0));
}

void TfrmPesqRedmine::btnPesquisarClick()
{
    TFiltroTickets f;
    // toInt returns 0 for empty or unparsable text.
    f.Ticket = edTicket->text().toInt();
    f.NaDescricao = cbCampo->currentIndex() == 1;
    f.Texto = edTexto->text();
    f.Inicio = deDataInicial->Data();
    f.Fim = deDataFinal->Data();
    f.Situacao = cbSituacao->currentData().toInt();
    // If an EQuilarError is thrown, the grid still moves to the first row when the list holds
    // tickets, and then the message is shown. On success the same row is selected without a
    // message.
    try {
        m_pesquisa->Pesquisar(f);
    } catch (const EQuilarError& e) {
        if (!m_pesquisa->Tickets().isEmpty()) dbgTickets->setCurrentIndex(m_modelo->index(0, 0));
        ExibirExcecao(e.Mensagem());
        return;
    }
    if (!m_pesquisa->Tickets().isEmpty()) dbgTickets->setCurrentIndex(m_modelo->index(0, 0));
}

void TfrmPesqRedmine::AbrirTicket()
{
    // Nothing opens on an empty result. When there are rows but none is current, the first row is
    // selected so the panel has a ticket to show.
    if (m_pesquisa->Tickets().isEmpty()) return;
    if (!dbgTickets->currentIndex().isValid()) dbgTickets->setCurrentIndex(m_modelo->index(0, 0));
    // ShowModal runs pfDadosTicket's OnShow, which calls MostrarTicket.
    pfDadosTicket->ShowModal();
}

void TfrmPesqRedmine::MostrarTicket()
{
    // The id is mapped back to a row. When there is no ticket, the fields keep whatever they
    // showed last.
    const int linha = m_pesquisa->Linha(TicketAtual());
    if (linha < 0) return;
    const TTicketPesq& t = m_pesquisa->Tickets()[linha];
    edNumTicket->setText(QString::number(t.ID_REDMINE));
    edDataCriacao->setText(t.DATA_CRIACAO.toString(FormatoData));
    edStatus->setText(t.STATUS_DESC);
    edSistema->setText(t.CF_SISTEMA_DESC);
    edDataAtualizacao->setText(t.DATA_ATUALIZACAO.toString(FormatoData));
    edAssunto->setText(t.TITULO);
    mmDescricao->setPlainText(t.DESCRICAO);
    // Notes and attachments are rebuilt from scratch for this ticket; removeRows on an empty model
    // does nothing.
    m_notas->removeRows(0, m_notas->rowCount());
    for (const TNotaTicket& n : t.LISTA_NOTAS) {
        auto* usuario = new QStandardItem(n.USUARIO_NOME);
        // The full note text is stored on the user item so MostrarNotaSelecionada can show it
        // without searching the ticket list.
        usuario->setData(n.DESC_NOTA, Qt::UserRole);
        m_notas->appendRow({usuario, new QStandardItem(n.DATA_CRIACAO.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))});
    }
    m_anexos->removeRows(0, m_anexos->rowCount());
    for (const TAnexoTicket& a : t.LISTA_ANEXOS) {
        auto* item = new QStandardItem(a.NOME_ARQ);
        // The attachment id, which btnDownloadArquivoClick reads back to find the matching
        // TAnexoTicket.
        item->setData(a.ID, Qt::UserRole);
        m_anexos->appendRow(item);
    }
    // When there are notes, the first one is selected; when there are none, the note box is
    // cleared.
    if (m_notas->rowCount() > 0) dbgNotas->setCurrentIndex(m_notas->index(0, 0));
    else mmNota->clear();
    if (m_anexos->rowCount() > 0) dbgAnexos->setCurrentIndex(m_anexos->index(0, 0));
    // Called directly so mmNota matches the current note even if selecting the first row emits no
    // row-change signal.
    MostrarNotaSelecionada();
}

void TfrmPesqRedmine::MostrarNotaSelecionada()
{
    const QModelIndex i = dbgNotas->currentIndex();
    // Reads the note text from Qt::UserRole of column 0 in the current row; shows an empty string
    // when no note is current.
    mmNota->setPlainText(i.isValid() ? m_notas->item(i.row(), 0)->data(Qt::UserRole).toString() : QString());
}

void TfrmPesqRedmine::btnGravarNotaClick()
{
    // The id is taken before the call. A false result returns with the panel still open and the
    // typed text kept.
    const int id = TicketAtual();
    try {
        if (!m_pesquisa->AdicionarNota(id, mmNovaNota->toPlainText())) return;
    } catch (const EQuilarError& e) {
        // The panel stays open with the text, so nothing typed is lost.
        ExibirExcecao(e.Mensagem());
        return;
    }
    // Re-selects the ticket by its id, refreshes the ticket panel only if it is on screen, and
    // closes the note panel last.
    IrPara(id);
    if (pfDadosTicket->Form() && pfDadosTicket->Form()->isVisible()) MostrarTicket();
    pfAdicionarNotas->Form()->close();
}

void TfrmPesqRedmine::btnAdicionarArquivoClick()
{
    const int id = TicketAtual();
    // Requires a ticket (id 0 means none) and a chosen file; an empty name from TEscolhaArquivo
    // returns without any change.
    if (id == 0) return;
    const QString arquivo = TEscolhaArquivo::Escolher(pfAnexos->Form());
    if (arquivo.isEmpty()) return;
    // A false result returns at once. An EQuilarError is shown and then falls through, so the
    // ticket is still re-selected and redrawn.
    try {
        if (!m_pesquisa->AdicionarArquivo(id, arquivo)) return;
    } catch (const EQuilarError& e) {
        ExibirExcecao(e.Mensagem());
    }
    IrPara(id);
    MostrarTicket();
}

void TfrmPesqRedmine::btnDownloadArquivoClick()
{
    // Requires both a ticket in the list and a current attachment row.
    const int linha = m_pesquisa->Linha(TicketAtual());
    const QModelIndex i = dbgAnexos->currentIndex();
    if (linha < 0 || !i.isValid()) return;
    const int idAnexo = m_anexos->item(i.row(), 0)->data(Qt::UserRole).toInt();
    // Finds the attachment by the id kept in Qt::UserRole. Only the first match is downloaded, and
    // the method returns after it whether or not an error occurred; if nothing matches, nothing
    // happens.
    for (const TAnexoTicket& a : m_pesquisa->Tickets()[linha].LISTA_ANEXOS) {
        if (a.ID != idAnexo) continue;
        try {
            const QString arquivo = m_pesquisa->BaixarAnexo(a);
            // Opens the downloaded file with the desktop's default application for that file.
            QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
        } catch (const EQuilarError& e) {
            ExibirExcecao(e.Mensagem());
        }
        return;
    }
}

void TfrmPesqRedmine::Registrar()
{
    // Registers the factory for TJanelaSuporte::PesqRedmine. The first argument is the user and
    // the second the company code; QStringList::value returns an empty string for a missing one.
    DefinirFabricaJanelaSuporte(TJanelaSuporte::PesqRedmine,
                                [](TfMdiChild* dono, const QStringList& a) -> TfMdiChild* {
                                    return new TfrmPesqRedmine(dono, a.value(0), a.value(1));
                                });
}
