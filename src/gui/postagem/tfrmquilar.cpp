/*
 * Builds and wires the posting screen: a fixed-width left column with the station fields, code
 * entry, manual entry, result and optional blocks; a tab set of grids; the message strip; a button
 * bar; a status bar; and pop-up panels for the production date and the F3/F4 choices. The
 * constructor creates every widget first, then the station (`TEstacao`) that receives this screen
 * as its view, then the database wait object shared by both connections, and only then applies the
 * station configuration to the widgets. Grids display models owned by the station's panels, so
 * teardown detaches them before the station goes. `FormShow` applies the show-time settings and
 * hands control to the station, and Enter in the code field passes each reading to it.
 */
#include "postagem/tfrmquilar.h"

#include "componentes/guiutil.h"
#include "postagem/tfaixamensagem.h"
#include "postagem/tpfbxparcial.h"
#include "postagem/tpffichacorte.h"
#include "station/paineis/tpaineis.h"
#include "station/testacao.h"
#include "station/ttocadoralsa.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "system/tsistema.h"
#include "postagem/timagemproduto.h"
#include "postagem/tgradepainel.h"
#include "componentes/tksbutton.h"
#include "componentes/tksdesignpanel.h"
#include "componentes/tksedit.h"
#include "componentes/tkspanelform.h"
#include "relatorios/timpressaoetiqueta.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Background of the four station display fields (setor, funcionário, operação, tipo).
const QColor kCiano(213, 255, 255);    // station block
// Background of the result and optional-block display fields, and of the manual fields locked by
// `Travar`.
const QColor kAmarelo(255, 255, 187);  // result box, locked manual fields

// Creates a line edit owned by `pai` and gives it an object name; the name goes through
// `QLatin1String`, so callers pass plain ASCII literals.
QLineEdit* Campo(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// Read-only display field: light background, bold text.
void Exibicao(QLineEdit* e, const QColor& fundo, const QColor& texto, Qt::FocusPolicy foco)
{
    // Read-only, but the caller picks the focus policy: `Qt::ClickFocus` still lets a click focus
    // the field and select its text, while `Qt::NoFocus` keeps it out of both click and tab focus.
    e->setReadOnly(true);
    e->setFocusPolicy(foco);
    // The palette is copied, changed in two roles and set back, so every other role keeps the
    // widget's current value.
    QPalette p = e->palette();
    p.setColor(QPalette::Base, fundo);
    p.setColor(QPalette::Text, texto);
    e->setPalette(p);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
}

// Unlike `Exibicao`, this keeps the field's focus policy and font and only makes it read-only on
// the yellow background, so a locked manual field can still be tabbed into.
void Travar(QLineEdit* e)
{
    e->setReadOnly(true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, kAmarelo);
    e->setPalette(p);
}

// Label helper; bold only when `negrito` is set.
QLabel* Rotulo(const QString& texto, QWidget* pai, bool negrito = false)
{
    auto* l = new QLabel(texto, pai);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// The title may be an empty `QString()`, which gives a frame with no caption; the object name is
// set only when one is passed.
QGroupBox* Grupo(const QString& titulo, QWidget* pai, const char* nome = nullptr)
{
    auto* g = new QGroupBox(titulo, pai);
    if (nome) g->setObjectName(QLatin1String(nome));
    return g;
}

// Optional blocks start hidden. In this file `pnBlMat` is shown by `FormShow` in injector mode,
// and `pnBlFoto` follows the photo setting in `AplicarConfiguracao`.
QFrame* Bloco(QWidget* pai, const char* nome)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    f->setFrameShape(QFrame::StyledPanel);
    f->hide();
    return f;
}

// Creates a named `TGradePainel`; it has no model until `AplicarConfiguracao` gives it one.
TGradePainel* Grade(QWidget* pai, const char* nome)
{
    auto* g = new TGradePainel(pai);
    g->setObjectName(QLatin1String(nome));
    return g;
}

// Bold, centred, framed total box; `pixels` sets the font size: 28 for the day-sector page, 18 for
// the two detail pages.
QLabel* Total(QWidget* pai, const char* nome, int pixels)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(pixels);
    l->setFont(f);
    l->setMargin(4);
    return l;
}

} // namespace

// Factory for the screen. It returns the new screen whenever construction succeeds. Only an
// `EQuilarError` reaches the fallback; any other exception propagates to the caller.
TfMdiChild* TfrmQuilar::Criar(QWidget* dono, const QString& caminhoTela)
{
    try {
        return new TfrmQuilar(dono, caminhoTela);
    } catch (const EQuilarError& e) {
        // Without its only screen the program has nothing to show: no empty frame behind the box,
        // and the program ends once the box is closed.
        if (dono) dono->window()->hide();
        ExibirExcecao(e.Mensagem());
    }
    // The zero-delay timer fires only once control is back in the event loop, so `exit(1)` runs
    // after the handler above has returned rather than inside it. If no loop is running yet, it
    // fires as soon as one starts.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
    return nullptr;
}

// Order matters here: the widgets exist before the station is given `*this`, and the station
// exists before the wait object, the connections and `AplicarConfiguracao`, which all reach into
// it.
TfrmQuilar::TfrmQuilar(QWidget* owner, const QString& caminhoTela, ITocadorTom* tocador)
    : TfMdiChild(owner, caminhoTela)
{
    setObjectName(QStringLiteral("frmQuilar"));
    setWindowTitle(QStringLiteral("Quilar"));
    // With no injected tone player, the screen owns a default one. The destructor resets the
    // station in its body, so the station is gone before this player is destroyed.
    if (!tocador) {
        m_tocadorProprio = TTocadorAlsa::CriarPadrao();
        tocador = m_tocadorProprio.get();
    }
    // Fetched before `CriarComponentes`, because building the photo block assigns this image to
    // `imgProduto`.
    m_fotoPadrao = TImagemProduto::ImagemPadrao();
    CriarComponentes();
    resize(1272, 776);
    // The station receives the fully built screen and the tone player, either the injected one or
    // the player owned by the screen.
    m_estacao = std::make_unique<TEstacao>(*this, tocador);
    // Partial-posting labels go through the report service.
    auto etiqueta = std::make_shared<TImpressaoEtiqueta>(this);
    m_estacao->ImprimirRelatorioEtiquetaParcial = [this, etiqueta](const TBaixaParcial& b, int codRelatorio) {
        // Reading parameters are taken from the station at print time, not at construction, so
        // later parameter changes still reach the label.
        etiqueta->ImprimirEtiquetaParcial(b, m_estacao->ParametrosLeitura(), codRelatorio);
    };
    m_estacao->Criar();
    // One wait object is shared by both connections; its `LeituraRecusada` signal hands the
    // refused code back to the station.
    m_espera = std::make_unique<TEsperaBanco>();
    connect(m_espera.get(), &TEsperaBanco::LeituraRecusada, this,
            [this](const QString& codigo) { m_estacao->RecusarLeituraEmEspera(codigo); });
    Sistema().Conexao->Espera = m_espera.get();
    Sistema().ConexaoCatalogo->Espera = m_espera.get();
    // Runs last, because it reads the station's configuration and its panels' models.
    AplicarConfiguracao();
}

TfrmQuilar::~TfrmQuilar()
{
    // Each connection's wait pointer is cleared only if it still points at this screen's wait
    // object, so a wait object installed later by someone else is left alone. `TSistema::Existe`
    // guards the case where the system is already gone.
    if (TSistema::Existe()) {
        for (TConexao* c : {Sistema().Conexao.get(), Sistema().ConexaoCatalogo.get()})
            if (c && c->Espera == m_espera.get()) c->Espera = nullptr;
    }
    // What refers to the station goes before it: the cut-sheet panel, and the grids its panels feed.
    delete pfFichaCorte.data();
    delete pfBxParcial.data();
    // Grids are detached from the panel models, which belong to the station, before the station is
    // reset, so no view keeps a pointer into a destroyed model.
    for (TGradePainel* g : findChildren<TGradePainel*>()) g->DefinirModelo(nullptr);
    m_estacao.reset();
}

// ------------------------------------------------------------------------------------------------
// layout

void TfrmQuilar::CriarComponentes()
{
    // Top to bottom: the centre row, the message strip, the button bar and the status bar, with no
    // outer margin or spacing.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* centro = new QHBoxLayout;
    centro->setContentsMargins(6, 6, 6, 6);
    centro->setSpacing(6);
    centro->addWidget(CriarColunaEsquerda());
    // Stretch 1 lets the tab pages take all extra width; the left column keeps its fixed 423
    // pixels.
    centro->addWidget(CriarPaginas(), 1);
    raiz->addLayout(centro, 1);

    pnErro = new TFaixaMensagem(QStringLiteral("pnErro"), QStringLiteral("lbErro"), this);
    lbErro = pnErro->Rotulo();
    // Full height (99 pixels) until `AplicarConfiguracao` applies `EXIBIR_LABEL_MSG_REDUZIDO`.
    pnErro->DefinirReduzida(false);
    raiz->addWidget(pnErro);

    // Button bar.
    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("pnBotoes"));
    barra->setFrameShape(QFrame::StyledPanel);
    auto* lb = new QHBoxLayout(barra);
    lb->setContentsMargins(6, 4, 6, 4);
    btAtuInfo = new TKSButton(QStringLiteral("Atualizar Informações"), QStringLiteral("REFRESH"), barra);
    btAtuInfo->setObjectName(QStringLiteral("btAtuInfo"));
    btParam = new TKSButton(QStringLiteral("Parametros de &Leitura"), QStringLiteral("CONFIGURAR"), barra);
    btParam->setObjectName(QStringLiteral("btParam"));
    // Stays disabled until `AplicarConfiguracao` enables it for the support user.
    btParam->setEnabled(false);
    btnManOper = new TKSButton(QStringLiteral("Manutenção Operações"), QStringLiteral("ABRIR"), barra);
    btnManOper->setObjectName(QStringLiteral("btnManOper"));
    // Hidden until `AplicarConfiguracao` makes it visible in injector mode.
    btnManOper->hide();
    btnDefinirBaixaProducao =
        new TKSButton(QStringLiteral("Definir Data Baixa na Produção"), QStringLiteral("CONFIGURAR"), barra);
    btnDefinirBaixaProducao->setObjectName(QStringLiteral("btnDefinirBaixaProducao"));
    // Hidden until `AplicarConfiguracao` applies `ALTERAR_DATA_BAIXA`.
    btnDefinirBaixaProducao->hide();
    btFechar = new TKSButton(QStringLiteral("Fechar"), QStringLiteral("FECHAR"), barra);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // `Qt::TabFocus` means a mouse click does not move focus onto the button, so clicking one
    // leaves focus where it was, for example in the code field.
    for (TKSButton* b : {btAtuInfo, btParam, btnManOper, btnDefinirBaixaProducao}) {
        b->setFocusPolicy(Qt::TabFocus);
        lb->addWidget(b);
    }
    // The stretch pushes `Fechar` to the far right of the bar.
    lb->addStretch(1);
    btFechar->setFocusPolicy(Qt::TabFocus);
    lb->addWidget(btFechar);
    connect(btAtuInfo, &QPushButton::clicked, this, &TfrmQuilar::btAtuInfoClick);
    connect(btParam, &QPushButton::clicked, this, &TfrmQuilar::btParamClick);
    connect(btnManOper, &QPushButton::clicked, this, &TfrmQuilar::btnManOperClick);
    connect(btnDefinirBaixaProducao, &QPushButton::clicked, this, &TfrmQuilar::btnDefinirBaixaProducaoClick);
    connect(btFechar, &QPushButton::clicked, this, &TfrmQuilar::btFecharClick);
    raiz->addWidget(barra);

    sbPrinc = new QStatusBar(this);
    sbPrinc->setObjectName(QStringLiteral("sbPrinc"));
    sbPrinc->setSizeGripEnabled(false);
    sbPrinc0 = new QLabel(sbPrinc);
    sbPrinc0->setObjectName(QStringLiteral("sbPrinc0"));
    // The build-date label keeps at least 250 pixels; the database path label gets the remaining
    // width through stretch 1 below.
    sbPrinc0->setMinimumWidth(250);
    sbPrinc1 = new QLabel(sbPrinc);
    sbPrinc1->setObjectName(QStringLiteral("sbPrinc1"));
    sbPrinc1->setMinimumWidth(50);
    sbPrinc->addWidget(sbPrinc0);
    sbPrinc->addWidget(sbPrinc1, 1);
    // Red, bold permanent widget at the right end of the status bar; it starts hidden.
    sbConexao = new QLabel(QStringLiteral("Sem conexão com o banco de dados"), sbPrinc);
    sbConexao->setObjectName(QStringLiteral("sbConexao"));
    QPalette pc = sbConexao->palette();
    pc.setColor(QPalette::WindowText, QColor(255, 0, 0));
    sbConexao->setPalette(pc);
    QFont fcx = sbConexao->font();
    fcx.setBold(true);
    sbConexao->setFont(fcx);
    sbConexao->hide();
    sbPrinc->addPermanentWidget(sbConexao);
    raiz->addWidget(sbPrinc);

    // Fires every 30 000 ms (30 s). It starts here, before the station exists, but its first
    // timeout comes 30 s later, long after the constructor has finished.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(30000);
    connect(Timer1, &QTimer::timeout, this, &TfrmQuilar::Timer1Timer);
    Timer1->start();

    // Pop-up panels are built last; they are owned by the screen but are not part of the layout.
    CriarPaineisPopup();
}

QWidget* TfrmQuilar::CriarColunaEsquerda()
{
    auto* coluna = new QWidget(this);
    coluna->setObjectName(QStringLiteral("pnEsquerda"));
    // Fixed width; the resize in the constructor leaves the remaining 849 of 1272 pixels, less
    // spacing and margins, to the pages.
    coluna->setFixedWidth(423);
    auto* v = new QVBoxLayout(coluna);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);

    // Station block.
    auto* estacao = new QFrame(coluna);
    estacao->setObjectName(QStringLiteral("pnEstacao"));
    estacao->setFrameShape(QFrame::StyledPanel);
    auto* ge = new QGridLayout(estacao);
    ge->setContentsMargins(8, 8, 8, 8);
    ge->setVerticalSpacing(4);
    lbSetor = Rotulo(QStringLiteral("F1 - Setor"), estacao, true);
    lbFunc = Rotulo(QStringLiteral("F2 - Funcionário"), estacao, true);
    lbOperacaoSetor = Rotulo(QStringLiteral("F3 - Operação"), estacao, true);
    lbTipoQuilar = Rotulo(QStringLiteral("F4 - Tipo"), estacao, true);
    edSetor = Campo(estacao, "edSetor");
    edFunc = Campo(estacao, "edFunc");
    edOperacaoSetor = Campo(estacao, "edOperacaoSetor");
    edTipoQuilar = Campo(estacao, "edTipoQuilar");
    edTipoQuilar->setToolTip(QStringLiteral("Tabela AP - TIPO QUILAR SETOR"));
    // The sector field opens the sector picker when clicked; the others take no focus at all.
    Exibicao(edSetor, kCiano, Qt::black, Qt::ClickFocus);
    Exibicao(edFunc, kCiano, Qt::black, Qt::NoFocus);
    Exibicao(edOperacaoSetor, kCiano, Qt::black, Qt::NoFocus);
    Exibicao(edTipoQuilar, kCiano, Qt::black, Qt::NoFocus);
    // The screen's own `eventFilter` receives this field's events, like the code field, the manual
    // fields, the pending-program field and the date editor.
    edSetor->installEventFilter(this);
    // Rows go F1 to F4 from the top; column 1 stretches, so the fields take the width the labels
    // leave.
    const QPair<QLabel*, QLineEdit*> linhas[] = {
        {lbSetor, edSetor}, {lbFunc, edFunc}, {lbOperacaoSetor, edOperacaoSetor}, {lbTipoQuilar, edTipoQuilar}};
    int r = 0;
    for (const auto& l : linhas) {
        ge->addWidget(l.first, r, 0);
        ge->addWidget(l.second, r, 1);
        ++r;
    }
    ge->setColumnStretch(1, 1);
    v->addWidget(estacao);

    // Code field: what the reader types into.
    auto* codigo = Grupo(QString(), coluna, "gbCodBar");
    auto* vc = new QVBoxLayout(codigo);
    vc->setContentsMargins(8, 6, 8, 8);
    auto* lbCod = Rotulo(QStringLiteral("&Cód. Barras"), codigo, true);
    edCodBar = new TKSEdit(codigo);
    edCodBar->setObjectName(QStringLiteral("edCodBar"));
    QFont fc = edCodBar->font();
    fc.setPixelSize(26);
    fc.setBold(true);
    edCodBar->setFont(fc);
    edCodBar->setMinimumHeight(44);
    lbCod->setBuddy(edCodBar);
    vc->addWidget(lbCod);
    vc->addWidget(edCodBar);
    // `key` is passed by reference: setting it to 0 swallows the Enter so the edit does not act on
    // it again. Enter on an empty field is passed through unchanged and does not reach the
    // station.
    connect(edCodBar, &TKSEdit::KeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !edCodBar->text().isEmpty()) {
            key = 0;
            Executar([this] { m_estacao->EnterCodigoBarras(); });
        }
    });
    edCodBar->installEventFilter(this);
    v->addWidget(codigo);

    // Manual entry.
    auto* manual = Grupo(QString(), coluna, "gbManual");
    auto* gm = new QGridLayout(manual);
    gm->setContentsMargins(8, 6, 8, 8);
    edProg = Campo(manual, "edProg");
    // Maximum lengths: program 6 characters, ficha 4, sub-ficha 4.
    edProg->setMaxLength(6);
    edFicha = Campo(manual, "edFicha");
    edFicha->setMaxLength(4);
    edSubF = Campo(manual, "edSubF");
    edSubF->setMaxLength(4);
    auto* lbProg = Rotulo(QStringLiteral("&Programação"), manual);
    lbProg->setBuddy(edProg);
    gm->addWidget(lbProg, 0, 0);
    gm->addWidget(Rotulo(QStringLiteral("Ficha"), manual), 0, 1);
    gm->addWidget(Rotulo(QStringLiteral("Sub-Ficha"), manual), 0, 2);
    QFont fmanual = edProg->font();
    // Manual fields use 1.25 times the base point size, for example 9 pt becoming 11.25 pt, in
    // bold.
    fmanual.setPointSizeF(fmanual.pointSizeF() * 1.25);
    fmanual.setBold(true);
    int c = 0;
    for (QLineEdit* e : {edProg, edFicha, edSubF}) {
        e->setFont(fmanual);
        e->setAlignment(Qt::AlignCenter);
        e->installEventFilter(this);
        gm->addWidget(e, 1, c++);
    }
    // Column stretches of 3:2:2 give the program field three sevenths of the row width.
    gm->setColumnStretch(0, 3);
    gm->setColumnStretch(1, 2);
    gm->setColumnStretch(2, 2);
    v->addWidget(manual);

    // Result of the last reading.
    auto* resultado = Grupo(QString(), coluna, "gbResultado");
    auto* gr = new QGridLayout(resultado);
    gr->setContentsMargins(8, 6, 8, 8);
    gr->setVerticalSpacing(2);
    edProd = Campo(resultado, "edProd");
    edPadron = Campo(resultado, "edPadron");
    ceQtPares = Campo(resultado, "ceQtPares");
    ceQtPares->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    deDataBaixa = Campo(resultado, "deDataBaixa");
    deDataBaixa->setAlignment(Qt::AlignCenter);
    // Result fields: yellow background, blue text, and click focus so their text can be selected.
    for (QLineEdit* e : {edProd, edPadron, ceQtPares, deDataBaixa}) Exibicao(e, kAmarelo, Qt::blue, Qt::ClickFocus);
    gr->addWidget(Rotulo(QStringLiteral("Produto"), resultado), 0, 0, 1, 2);
    gr->addWidget(edProd, 1, 0, 1, 2);
    gr->addWidget(Rotulo(QStringLiteral("Padronização"), resultado), 2, 0, 1, 2);
    gr->addWidget(edPadron, 3, 0, 1, 2);
    gr->addWidget(Rotulo(QStringLiteral("Qtde Pares"), resultado), 4, 0);
    gr->addWidget(Rotulo(QStringLiteral("Data Baixa"), resultado), 4, 1);
    gr->addWidget(ceQtPares, 5, 0);
    gr->addWidget(deDataBaixa, 5, 1);
    v->addWidget(resultado);

    // Optional blocks.
    pnBlPed = Bloco(coluna, "pnBlPed");
    auto* fp = new QFormLayout(pnBlPed);
    edNumPed = Campo(pnBlPed, "edNumPed");
    Exibicao(edNumPed, kAmarelo, Qt::blue, Qt::ClickFocus);
    fp->addRow(QStringLiteral("Pedido"), edNumPed);
    v->addWidget(pnBlPed);

    pnBlMat = Bloco(coluna, "pnBlMat");
    auto* fmat = new QFormLayout(pnBlMat);
    edMPrima = Campo(pnBlMat, "edMPrima");
    edCor = Campo(pnBlMat, "edCor");
    edTamanho = Campo(pnBlMat, "edTamanho");
    for (QLineEdit* e : {edMPrima, edCor, edTamanho}) Exibicao(e, kAmarelo, Qt::blue, Qt::ClickFocus);
    fmat->addRow(QStringLiteral("Matéria Prima"), edMPrima);
    fmat->addRow(QStringLiteral("Cor"), edCor);
    fmat->addRow(QStringLiteral("Tamanho"), edTamanho);
    v->addWidget(pnBlMat);

    pnBlBaixa = Bloco(coluna, "pnBlBaixa");
    auto* fb = new QFormLayout(pnBlBaixa);
    deDataBaixaManual = Campo(pnBlBaixa, "deDataBaixaManual");
    // The manual posting date uses dark red text, unlike the blue result fields.
    Exibicao(deDataBaixaManual, kAmarelo, QColor(170, 0, 0), Qt::ClickFocus);
    fb->addRow(Rotulo(QStringLiteral("Data Baixa Manual"), pnBlBaixa, true), deDataBaixaManual);
    v->addWidget(pnBlBaixa);

    pnBlFoto = Bloco(coluna, "pnBlFoto");
    auto* vf = new QVBoxLayout(pnBlFoto);
    vf->setContentsMargins(4, 4, 4, 4);
    imgProduto = new TImagemProduto(pnBlFoto);
    imgProduto->setObjectName(QStringLiteral("imgProduto"));
    imgProduto->SetImagem(m_fotoPadrao);
    vf->addWidget(imgProduto);
    // Stretch 1 gives the photo block the column's remaining height when it is visible; when it is
    // hidden, the trailing stretch below takes the slack.
    v->addWidget(pnBlFoto, 1);

    v->addStretch(0);
    return coluna;
}

QWidget* TfrmQuilar::CriarPaginas()
{
    pgDadosQuilar = new QTabWidget(this);
    pgDadosQuilar->setObjectName(QStringLiteral("pgDadosQuilar"));
    pgDadosQuilar->setDocumentMode(false);

    // "Geral": sector totals beside the conveyor, the ticket's postings, pending by program.
    tsGeral = new QWidget(pgDadosQuilar);
    tsGeral->setObjectName(QStringLiteral("tsGeral"));
    auto* vg = new QVBoxLayout(tsGeral);
    vg->setContentsMargins(4, 4, 4, 4);
    // Sector totals with the conveyor at the right edge; below, the ticket's postings beside the
    // pending pairs per program.
    auto* divisor = new QSplitter(Qt::Vertical, tsGeral);
    divisor->setObjectName(QStringLiteral("spGeral"));
    divisor->setChildrenCollapsible(false);

    auto* topo = new QWidget(divisor);
    auto* ht = new QHBoxLayout(topo);
    ht->setContentsMargins(0, 0, 0, 0);
    auto* gbSetores = Grupo(QStringLiteral("Qtde pares atualizada por Setor"), topo, "gbSetores");
    auto* vs = new QVBoxLayout(gbSetores);
    vs->setContentsMargins(4, 4, 4, 4);
    dbgSetores = Grade(gbSetores, "dbgSetores");
    vs->addWidget(dbgSetores);
    ht->addWidget(gbSetores, 1);
    gbEsteira = Grupo(QStringLiteral("Qtde pares atualizada por Setor e Esteira"), topo, "gbEsteira");
    auto* vest = new QVBoxLayout(gbEsteira);
    vest->setContentsMargins(4, 4, 4, 4);
    dbgEsteira = Grade(gbEsteira, "dbgEsteira");
    // Conveyor columns share the grid width equally, and automatic column fitting is off. The
    // group's width is set by `AjustarLarguraEsteira`, and `FormShow` decides whether the group is
    // shown.
    dbgEsteira->horizontalHeader()->setStretchLastSection(false);
    dbgEsteira->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    dbgEsteira->SetAjustarColunas(false);
    vest->addWidget(dbgEsteira);
    gbEsteira->hide();
    ht->addWidget(gbEsteira);
    divisor->addWidget(topo);

    auto* baixo = new QSplitter(Qt::Horizontal, divisor);
    baixo->setObjectName(QStringLiteral("spGeralBaixo"));
    baixo->setChildrenCollapsible(false);
    auto* gbAtualizados = Grupo(QStringLiteral("Setores atualizados"), baixo, "gbSetoresAtualizados");
    auto* va = new QVBoxLayout(gbAtualizados);
    va->setContentsMargins(4, 4, 4, 4);
    dbgSetoresAtualizados = Grade(gbAtualizados, "dbgSetoresAtualizados");
    va->addWidget(dbgSetoresAtualizados);
    baixo->addWidget(gbAtualizados);

    auto* gbPendentes = Grupo(QStringLiteral("Qtde Pendente por Programação"), baixo, "gbPendentes");
    auto* vp = new QVBoxLayout(gbPendentes);
    vp->setContentsMargins(4, 4, 4, 4);
    auto* hp = new QHBoxLayout;
    edProgPendente = Campo(gbPendentes, "edProgPendente");
    edProgPendente->setMaxLength(6);
    // Width of seven zeros plus 16 pixels, so six digits fit with room for the frame.
    edProgPendente->setFixedWidth(edProgPendente->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    edProgPendente->setToolTip(QStringLiteral("Programação: Enter atualiza a linha do programa"));
    auto* lbProgPend = Rotulo(QStringLiteral("Programação"), gbPendentes);
    lbProgPend->setBuddy(edProgPendente);
    hp->addWidget(lbProgPend);
    hp->addWidget(edProgPendente);
    hp->addStretch(1);
    vp->addLayout(hp);
    dbgPendentes = Grade(gbPendentes, "dbgPendentes");
    vp->addWidget(dbgPendentes);
    baixo->addWidget(gbPendentes);
    baixo->setStretchFactor(0, 3);
    baixo->setStretchFactor(1, 5);
    // `QSplitter` spreads sizes in proportion to these numbers. On a 1000-pixel splitter, for
    // example, the panes start at 380 and 620 pixels; the 3:5 stretch factors govern later
    // resizes.
    baixo->setSizes({3800, 6200});
    divisor->addWidget(baixo);
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
    // Likewise a 60/40 split between top and bottom, for example 300 and 200 pixels on a 500-pixel
    // height.
    divisor->setSizes({3000, 2000});
    vg->addWidget(divisor);
    pgDadosQuilar->addTab(tsGeral, QStringLiteral("Geral"));

    // "Atualização Dia Setor": pairs per hour, large.
    tsAtuDiaSetor = new QWidget(pgDadosQuilar);
    tsAtuDiaSetor->setObjectName(QStringLiteral("tsAtuDiaSetor"));
    auto* vd = new QVBoxLayout(tsAtuDiaSetor);
    vd->setContentsMargins(4, 4, 4, 4);
    dbgDiaSetor = Grade(tsAtuDiaSetor, "dbgDiaSetor");
    QFont fd = dbgDiaSetor->font();
    fd.setPixelSize(22);
    fd.setBold(true);
    dbgDiaSetor->setFont(fd);
    // Each row is the 22-pixel bold font's height plus 10 pixels.
    dbgDiaSetor->verticalHeader()->setDefaultSectionSize(QFontMetrics(fd).height() + 10);
    dbgDiaSetor->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    dbgDiaSetor->SetAjustarColunas(false);
    vd->addWidget(dbgDiaSetor, 1);
    pnTotalPares = Total(tsAtuDiaSetor, "pnTotalPares", 28);
    vd->addWidget(pnTotalPares);
    pgDadosQuilar->addTab(tsAtuDiaSetor, QStringLiteral("Atualização Dia Setor"));

    // The two detail pages (tickets, cut sheets): pairs per hour with the day total beside the postings.
    auto paginaDetalhe = [this](const char* pagina, const char* horas, const char* gradeHoras, const char* total,
                                const char* gradeDetalhe, const QString& titulo, QWidget*& ts, QWidget*& pnHoras,
                                TGradePainel*& dbgHoras, QLabel*& pnTotal, TGradePainel*& dbgDetalhe) {
        ts = new QWidget(pgDadosQuilar);
        ts->setObjectName(QLatin1String(pagina));
        auto* h = new QHBoxLayout(ts);
        h->setContentsMargins(4, 4, 4, 4);
        pnHoras = new QWidget(ts);
        pnHoras->setObjectName(QLatin1String(horas));
        pnHoras->setFixedWidth(280);
        auto* v = new QVBoxLayout(pnHoras);
        v->setContentsMargins(0, 0, 0, 0);
        dbgHoras = Grade(pnHoras, gradeHoras);
        v->addWidget(dbgHoras, 1);
        pnTotal = Total(pnHoras, total, 18);
        v->addWidget(pnTotal);
        h->addWidget(pnHoras);
        dbgDetalhe = Grade(ts, gradeDetalhe);
        h->addWidget(dbgDetalhe, 1);
        pgDadosQuilar->addTab(ts, titulo);
    };
    paginaDetalhe("tsDetSetor", "pnHorasSetor", "dbgHorasSetor", "pnTotalDia", "dbgDetalheSetor",
                  QStringLiteral("Detalhamento do Setor"), tsDetSetor, pnHorasSetor, dbgHorasSetor, pnTotalDia,
                  dbgDetalheSetor);
    // The cut-sheet hours column is only kept locally. `pnHorasSetor` is kept as a member because
    // `AplicarConfiguracao` toggles it.
    QWidget* pnHorasFC = nullptr;
    paginaDetalhe("tsDetFichaCorte", "pnHorasFichaCorte", "dbgHorasFichaCorte", "pnTotalDiaFichaCorte",
                  "dbgDetalheFichaCorte", QStringLiteral("Detalhamento do Setor - Ficha Corte"), tsDetFichaCorte,
                  pnHorasFC, dbgHorasFichaCorte, pnTotalDiaFichaCorte, dbgDetalheFichaCorte);

    edProgPendente->installEventFilter(this);
    return pgDadosQuilar;
}

void TfrmQuilar::CriarPaineisPopup()
{
    // "Definir Data Baixa na Produção": a manual posting moment for the following postings.
    pfDefinirData = new TKSPanelForm(this);
    // Dialog with a date, an optional hour, and buttons for Cancel, Ok and the server date; the
    // button handlers live in `Button1Click`, `Button2Click` and `Button3Click`.
    pfDefinirData->setObjectName(QStringLiteral("pfDefinirData"));
    pfDefinirData->FormConfig.Caption = QStringLiteral("Definir Data Baixa na Produção");
    pfDefinirData->FormConfig.BorderStyle = TFormConfig::TBorderStyle::bsDialog;
    pfDefinirData->FormConfig.BorderIcons = TFormConfig::biSystemMenu;
    pfDefinirData->FormConfig.Position = TFormConfig::TPosition::poMainFormCenter;
    auto* pd = new TKSDesignPanel(this);
    auto* gd = new QGridLayout(pd);
    gd->setContentsMargins(10, 10, 10, 10);
    deDataProducao = new QDateEdit(pd);
    deDataProducao->setObjectName(QStringLiteral("deDataProducao"));
    deDataProducao->setCalendarPopup(true);
    deDataProducao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The minimum stands for "no date" and shows as an empty editor.
    deDataProducao->setMinimumDate(QDate(1899, 12, 30));
    deDataProducao->setSpecialValueText(QStringLiteral(" "));
    deDataProducao->setDate(deDataProducao->minimumDate());
    // The screen filters events of both the date editor and its calendar pop-up.
    deDataProducao->calendarWidget()->installEventFilter(this);
    deDataProducao->installEventFilter(this);
    // Minimum width based on "00/00/00000", plus 40 pixels for the calendar button.
    deDataProducao->setMinimumWidth(deDataProducao->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
    mkHoraProducao = new QLineEdit(pd);
    mkHoraProducao->setObjectName(QStringLiteral("mkHoraProducao"));
    // In a Qt input mask, `0` is a required digit and `9` an optional one, and `; ` makes the
    // blank character a space; so at least the first hour digit is required once anything is
    // typed.
    mkHoraProducao->setInputMask(QStringLiteral("09:99; "));
    mkHoraProducao->setMaxLength(5);
    mkHoraProducao->setFixedWidth(mkHoraProducao->fontMetrics().horizontalAdvance(QStringLiteral("000:000")) + 16);
    gd->addWidget(Rotulo(QStringLiteral("Data"), pd), 0, 0);
    gd->addWidget(deDataProducao, 1, 0);
    gd->addWidget(Rotulo(QStringLiteral("Hora"), pd), 0, 1);
    gd->addWidget(mkHoraProducao, 1, 1);
    gd->setColumnStretch(2, 1);
    auto* hb = new QHBoxLayout;
    Button1 = new TKSButton(QStringLiteral("Cancelar"), QStringLiteral("CANCELAR"), pd);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new TKSButton(QStringLiteral("Ok"), QStringLiteral("OK"), pd);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new TKSButton(QStringLiteral("Usar Data do Servidor"), QStringLiteral("DATA"), pd);
    Button3->setObjectName(QStringLiteral("Button3"));
    hb->addWidget(Button3);
    hb->addStretch(1);
    hb->addWidget(Button2);
    hb->addWidget(Button1);
    gd->addLayout(hb, 2, 0, 1, 3);
    connect(Button1, &QPushButton::clicked, this, &TfrmQuilar::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmQuilar::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmQuilar::Button3Click);
    // The panel is at least 394 by 101 pixels, or larger if its size hint asks for more.
    pd->resize(qMax(394, pd->sizeHint().width()), qMax(101, pd->sizeHint().height()));
    pfDefinirData->SetPanel(pd);
    // Each time the dialog opens, the date is reset to the blank minimum and the hour is cleared,
    // so no earlier entry carries over.
    pfDefinirData->OnShow = [this](QObject*) {
        deDataProducao->setDate(deDataProducao->minimumDate());
        mkHoraProducao->clear();
        deDataProducao->setFocus();
    };

    // F3 and F4 panels: a list, Enter takes the row, Esc clears the choice.
    auto criarEscolha = [this](const char* nome, const QString& titulo, const char* nomeGrade, QSize tam,
                               QStandardItemModel*& modelo, QTableView*& grade) {
        auto* pf = new TKSPanelForm(this);
        pf->setObjectName(QLatin1String(nome));
        pf->ConfigurarJanelaSimples(titulo);
        auto* painel = new TKSDesignPanel(this);
        auto* l = new QVBoxLayout(painel);
        l->setContentsMargins(0, 0, 0, 0);
        modelo = new QStandardItemModel(0, 2, this);
        modelo->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
        grade = new QTableView(painel);
        grade->setObjectName(QLatin1String(nomeGrade));
        grade->setModel(modelo);
        grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->setSelectionMode(QAbstractItemView::SingleSelection);
        grade->setTabKeyNavigation(false);
        grade->verticalHeader()->hide();
        grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 10);
        grade->horizontalHeader()->setStretchLastSection(true);
        grade->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->addWidget(grade);
        painel->resize(tam);
        pf->SetPanel(painel);
        pf->SetKeyPreview(true);
        QTableView* g = grade;
        pf->SetOnKeyDown([this, pf, g](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The chosen row is stored in `m_escolhaPainel`, or -1 when the list is empty or
                // has no current row. Modal result 1 means Enter and 2 means Esc, and zeroing
                // `key` consumes the key.
                m_escolhaPainel = g->model()->rowCount() > 0 && g->currentIndex().isValid() ? g->currentIndex().row()
                                                                                          : -1;
                key = 0;
                pf->Form()->SetModalResult(1);
            } else if (key == Qt::Key_Escape) {
                m_escolhaPainel = -1;
                key = 0;
                pf->Form()->SetModalResult(2);
            }
        });
        // Focus goes to the table on every show, so arrow keys and Enter work at once.
        pf->OnShow = [g](QObject*) { g->setFocus(); };
        return pf;
    };
    // F3 panel: 282 by 94 pixels.
    pfOperacaoSetor = criarEscolha("pfOperacaoSetor", QStringLiteral("Operação Setor"), "dbgOperacaoSetor",
                                   QSize(282, 94), m_modeloOperacao, dbgOperacaoSetor);
    pfTipoQuilar = criarEscolha("pfTipoQuilar", QStringLiteral("Tipo Atualização"), "dbgTipoQuilar", QSize(491, 296),
                                m_modeloTipo, dbgTipoQuilar);
    // F4 panel: the code column is fixed at 80 pixels, and the description column stretches to
    // fill the rest.
    dbgTipoQuilar->setColumnWidth(0, 80);
}

// ------------------------------------------------------------------------------------------------
// settings applied to the widgets (creation)

void TfrmQuilar::AplicarConfiguracao()
{
    const TConfigEstacao& c = m_estacao->Config();
    TPaineis& p = m_estacao->Paineis();

    // Starts on the first tab; the loop further down moves to the first visible one.
    pgDadosQuilar->setCurrentIndex(0);
    // Only the support user can open the reading parameters.
    btParam->setEnabled(c.UsuarioSuporte());
    btnManOper->setVisible(c.ModoInjetora);
    btnDefinirBaixaProducao->setVisible(c.ALTERAR_DATA_BAIXA);
    pnErro->DefinirReduzida(c.EXIBIR_LABEL_MSG_REDUZIDO);
    pnBlFoto->setVisible(c.EXIBIR_FOTO_PRODUTO_BAIXADO);

    // Scan-only mode: the sector, conveyor and pending grids get no data.
    if (!c.MODO_BIPAGEM) {
        dbgSetores->DefinirModelo(&p.Setores());
        dbgEsteira->DefinirModelo(&p.Esteira());
        dbgPendentes->DefinirModelo(&p.Pendentes());
    }
    // These grids always get models. The day's hours model feeds two grids: `dbgDiaSetor` and the
    // hours column of the sector detail page.
    dbgSetoresAtualizados->DefinirModelo(&p.SetoresAtualizados());
    dbgDiaSetor->DefinirModelo(&p.Dia().Horas());
    dbgHorasSetor->DefinirModelo(&p.Dia().Horas());
    dbgDetalheSetor->DefinirModelo(&p.Dia().Detalhe());
    dbgHorasFichaCorte->DefinirModelo(&p.Dia().HorasFichaCorte());
    dbgDetalheFichaCorte->DefinirModelo(&p.Dia().DetalheFichaCorte());
    // Totals are refreshed whenever the day panel reports new totals, and once right below for the
    // initial values.
    connect(&p.Dia(), &TPainelDia::TotaisAlterados, this, &TfrmQuilar::AtualizarTotais);
    // A new conveyor layout can change the grid's width, so the group is resized on every model
    // reset.
    connect(&p.Esteira(), &QAbstractItemModel::modelReset, this, &TfrmQuilar::AjustarLarguraEsteira);
    connect(&p.Esteira(), &TPainelEsteira::ErroAtualizacao, this, [this](const QString& m) {
        // A lost link is told on the strip and in the status bar, as for every action of the screen.
        if (m == EConexaoPerdida::Texto()) m_estacao->MostrarErro(m);
        else ExibirExcecao(m);
    });
    // The conveyor timer is named for lookup; it belongs to the panel, not to the screen.
    p.Esteira().Timer().setObjectName(QStringLiteral("tmEsteira"));
    AtualizarTotais();

    // Each tab's visibility follows its own setting.
    pgDadosQuilar->setTabVisible(pgDadosQuilar->indexOf(tsGeral), c.EXIBIR_PAG_GERAL);
    pgDadosQuilar->setTabVisible(pgDadosQuilar->indexOf(tsAtuDiaSetor), c.EXIBIR_PAG_ATU_DIA_SETOR);
    // When the day-sector page is shown, the detail page hides its hours column, since both would
    // show the same hours model.
    pnHorasSetor->setVisible(!c.EXIBIR_PAG_ATU_DIA_SETOR);
    pgDadosQuilar->setTabVisible(pgDadosQuilar->indexOf(tsDetSetor), c.EXIBIR_PAG_DET_SETOR);
    pgDadosQuilar->setTabVisible(pgDadosQuilar->indexOf(tsDetFichaCorte), c.EXIBIR_PAG_DET_FICHA_CORTE);
    // Selects the first visible tab; if every tab is hidden, the current index stays 0.
    for (int i = 0; i < pgDadosQuilar->count(); ++i)
        if (pgDadosQuilar->isTabVisible(i)) {
            pgDadosQuilar->setCurrentIndex(i);
            break;
        }
    AjustarLarguraEsteira();
}

void TfrmQuilar::AjustarLarguraEsteira()
{
    // Resize events and model resets can arrive while there is no station, for example from the
    // `resize` call in the constructor, which runs before the station is created.
    if (!m_estacao) return;
    const QMargins m = gbEsteira->contentsMargins();
    const QMargins ml = gbEsteira->layout()->contentsMargins();
    // Width = grid width + group margins + layout margins (4 + 4) + two grid frames. For example,
    // with a 300-pixel grid, group margins of 9 + 9 and a 1-pixel frame, the width is 300 + 18 + 8
    // + 2 = 328.
    gbEsteira->setFixedWidth(m_estacao->Paineis().Esteira().LarguraGrade() + m.left() + m.right() + ml.left()
                             + ml.right() + 2 * dbgEsteira->frameWidth());
}

void TfrmQuilar::AtualizarTotais()
{
    // The three total boxes take their texts from the day panel, so they stay in step with its
    // grids.
    TPainelDia& d = m_estacao->Paineis().Dia();
    pnTotalDia->setText(d.TextoTotalDia());
    pnTotalPares->setText(d.TextoTotalPares());
    pnTotalDiaFichaCorte->setText(d.TextoTotalDiaFichaCorte());
}

void TfrmQuilar::AtualizarBarraStatus()
{
    // The program itself (not a test or another tool built on this screen) shows its build and database.
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString nome = exe.fileName().toUpper();
    const bool programa = nome == QLatin1String("QUILAR.EXE") || nome == QLatin1String("QUILAR");
    sbPrinc->setVisible(programa);
    if (!programa) return;
    // The version date shown is the executable file's last-modified time.
    sbPrinc0->setText(QStringLiteral("Data Versão : ")
                      + exe.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    sbPrinc1->setText(Sistema().CaminhoBanco);
}

// ------------------------------------------------------------------------------------------------
// show, resize

void TfrmQuilar::FormShow()
{
    // The base show runs first; the settings below apply on every show, not only at creation.
    TfMdiChild::FormShow();
    const TConfigEstacao& c = m_estacao->Config();
    // `BLOQ_DIG_CAMPO_CODBARRAS` decides whether the code field runs in reader mode.
    edCodBar->SetLeitorCodBarras(c.BLOQ_DIG_CAMPO_CODBARRAS);
    // Only the first matching case applies. Code-only posting locks all three manual fields in
    // yellow; injector mode shows the materials block and disables them; otherwise
    // `BLOQUEAR_SUBFICHA` locks only the sub-ficha.
    if (c.PostagemSomenteCodigo()) {
        for (QLineEdit* e : {edProg, edFicha, edSubF}) Travar(e);
    } else if (c.ModoInjetora) {
        pnBlMat->show();
        for (QLineEdit* e : {edProg, edFicha, edSubF}) e->setEnabled(false);
    } else if (c.BLOQUEAR_SUBFICHA) {
        Travar(edSubF);
    }
    AtualizarBarraStatus();
    // The conveyor group is shown only with `EXIBIR_ATU_CODCXUNIT` and outside scan-only mode,
    // where its grid has no model.
    gbEsteira->setVisible(c.EXIBIR_ATU_CODCXUNIT && !c.MODO_BIPAGEM);
    // The station is shown last, once every widget reflects the configuration.
    Executar([this] { m_estacao->Mostrar(); });
}

void TfrmQuilar::resizeEvent(QResizeEvent* e)
{
    TfMdiChild::resizeEvent(e);
    // The conveyor group's width is recomputed after each resize of the screen.
    AjustarLarguraEsteira();
}
