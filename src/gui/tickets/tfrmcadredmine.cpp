/*
 * Builds the ticket-creation window and routes its actions to m_cad, which holds the ticket, the
 * attachments and the requester data. On first show the requester is loaded; if it is incomplete,
 * the requester-data panel opens, and saving it may first require an emailed code entered in a
 * second modal panel. Only when the requester is complete is a fresh ticket started and are the
 * send and attachment buttons enabled; a successful send disables them again until ResetarTarefa
 * runs once more.
 */
#include "tickets/tfrmcadredmine.h"

#include "componentes/guiutil.h"
#include "componentes/tksbutton.h"
#include "componentes/tksdesignpanel.h"
#include "componentes/tksedit.h"
#include "componentes/tkspanelform.h"
#include "frame/janelassuporte.h"
#include "sql/equilarerror.h"
#include "system/tdmibacesso.h"
#include "system/tsistema.h"
#include "tickets/tcadredmine.h"
#include "tickets/timagemtela.h"
#include "tickets/tpainelanexos.h"
#include "tickets/tusuariosolicitanteacesso.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

TKSButton* Botao(QWidget* pai, const char* nome, const QString& texto, const char* acao)
{
    auto* b = new TKSButton(texto, QLatin1String(acao), pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

QLineEdit* Edit(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// Requester registry over the system's access data module, creating the data modules first when
// they do not exist yet.
std::unique_ptr<IUsuarioSolicitante> RegistroDoSistema()
{
    TSistema& s = Sistema();
    if (!s.dmIbAcesso) s.CriarDataModules();
    return std::make_unique<TUsuarioSolicitanteAcesso>(*s.dmIbAcesso);
}

} // namespace

// Reads the ticket configuration and uses the system's requester registry, then delegates to the
// full constructor.
TfrmCadRedmine::TfrmCadRedmine(QWidget* owner, const QString& caminhoTela, const QString& classe,
                               const QString& usuario, const QString& codEmpresa)
    : TfrmCadRedmine(owner, caminhoTela, classe, usuario, codEmpresa, TConfigTickets::Ler(), RegistroDoSistema())
{
}

// m_cad is built over a reference to *m_registro, so m_registro must be declared before m_cad for
// it to be initialised first.
TfrmCadRedmine::TfrmCadRedmine(QWidget* owner, const QString& caminhoTela, const QString&, const QString& usuario,
                               const QString& codEmpresa, const TConfigTickets& config,
                               std::unique_ptr<IUsuarioSolicitante> registro)
    : TfMdiChild(owner, caminhoTela),
      m_registro(std::move(registro)),
      m_cad(std::make_unique<TCadRedmine>(usuario, codEmpresa, caminhoTela, config, *m_registro))
{
    setObjectName(QStringLiteral("frmCadRedmine"));
    setWindowTitle(QStringLiteral("Cadastro de Ticket"));
    // The owner's object name is kept and sent with the ticket as the form it was opened from.
    m_formulario = owner ? owner->objectName() : QString();
    // Taken before this window is shown: the window the ticket is about, as it looks now.
    m_imagemTela = TImagemTela::SalvarJanela(owner);
    MontarTela();
    MontarPaineis();
    // Sending and attachments stay disabled until the requester is complete and a ticket exists.
    SetBotoesHabilitados(false);
    resize(760, 560);
}

TfrmCadRedmine::~TfrmCadRedmine() = default;

void TfrmCadRedmine::MontarTela()
{
    gbSolicitante = new QGroupBox(QStringLiteral(" Solicitante "), this);
    gbSolicitante->setObjectName(QStringLiteral("gbSolicitante"));
    edNome = Edit(gbSolicitante, "edNome");
    edEmail = Edit(gbSolicitante, "edEmail");
    // Name and email here are display-only; they change only through the requester-data panel.
    for (QLineEdit* e : {edNome, edEmail}) {
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 225);"));
    }
    btnAtualizarCadastro = Botao(gbSolicitante, "btnAtualizarCadastro", QStringLiteral("Atualizar Cadastro"), "USUARIO");
    auto* gs = new QGridLayout(gbSolicitante);
    gs->addWidget(new QLabel(QStringLiteral("Nome "), gbSolicitante), 0, 0);
    gs->addWidget(edNome, 0, 1);
    gs->addWidget(new QLabel(QStringLiteral("Email "), gbSolicitante), 1, 0);
    gs->addWidget(edEmail, 1, 1);
    gs->addWidget(btnAtualizarCadastro, 0, 2, 2, 1, Qt::AlignVCenter);
    gs->setColumnStretch(1, 1);

    edAssunto = Edit(this, "edAssunto");
    edAssunto->setMaxLength(255);
    mmDescricao = new QPlainTextEdit(this);
    mmDescricao->setObjectName(QStringLiteral("mmDescricao"));
    pnAnexos = new TPainelAnexos(m_cad->Anexos, this);
    pnAnexos->btnImagemDescricao->setVisible(false);
    ckEnviarImagem = new QCheckBox(QStringLiteral("Enviar Imagem da Tela"), this);
    ckEnviarImagem->setObjectName(QStringLiteral("ckEnviarImagem"));
    ckEnviarImagem->setChecked(false);
    btnEnviar = Botao(this, "btnEnviar", QStringLiteral("Enviar Tarefa Redmine"), "ENVIAR");
    btnFechar = Botao(this, "btnFechar", QStringLiteral("Fechar"), "FECHAR");

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 24, 8, 8);
    l->addWidget(gbSolicitante);
    l->addWidget(new QLabel(QStringLiteral("Assunto"), this));
    l->addWidget(edAssunto);
    l->addWidget(new QLabel(QStringLiteral("Descrição"), this));
    l->addWidget(mmDescricao, 2);
    l->addWidget(pnAnexos, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(ckEnviarImagem);
    rodape->addStretch(1);
    rodape->addWidget(btnEnviar);
    rodape->addWidget(btnFechar);
    l->addLayout(rodape);

    // Typing writes straight into the current ticket; while there is no ticket, the text is not
    // stored anywhere.
    connect(edAssunto, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (m_cad->Tarefa) m_cad->Tarefa->TITULO = t;
    });
    connect(mmDescricao, &QPlainTextEdit::textChanged, this, [this] {
        if (m_cad->Tarefa) m_cad->Tarefa->DESCRICAO = mmDescricao->toPlainText();
    });
    connect(btnAtualizarCadastro, &QPushButton::clicked, this, &TfrmCadRedmine::btnAtualizarCadastroClick);
    connect(btnEnviar, &QPushButton::clicked, this, &TfrmCadRedmine::btnEnviarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmCadRedmine::MontarPaineis()
{
    pfDadosSolicitante = new TKSPanelForm(this);
    pfDadosSolicitante->setObjectName(QStringLiteral("pfDadosSolicitante"));
    pfDadosSolicitante->ConfigurarJanelaSimples(QStringLiteral("Dados Solicitante"));
    auto* pd = new TKSDesignPanel(this);
    edNomeSolicitante = Edit(pd, "edNomeSolicitante");
    edSobrenome = Edit(pd, "edSobrenome");
    edEmailSolicitante = Edit(pd, "edEmailSolicitante");
    btnGravarDados = Botao(pd, "btnGravarDados", QStringLiteral("Gravar Dados Solicitante"), "GRAVAR");
    btnFecharDados = Botao(pd, "btnFecharDados", QStringLiteral("Fechar"), "FECHAR");
    auto* g = new QGridLayout(pd);
    g->addWidget(new QLabel(QStringLiteral("Nome "), pd), 0, 0);
    g->addWidget(edNomeSolicitante, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Sobrenome"), pd), 0, 2);
    g->addWidget(edSobrenome, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Email"), pd), 1, 0);
    g->addWidget(edEmailSolicitante, 1, 1, 1, 3);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(btnGravarDados);
    b->addWidget(btnFecharDados);
    g->addLayout(b, 2, 0, 1, 4);
    pd->resize(444, 136);
    pfDadosSolicitante->SetPanel(pd);
    // Each opening refills the fields from the current requester, splitting the stored name into
    // first name and surname.
    pfDadosSolicitante->OnShow = [this](QObject*) {
        edEmailSolicitante->setText(m_cad->EmailSolicitante());
        QString nome, sobrenome;
        m_cad->SepararNome(nome, sobrenome);
        edNomeSolicitante->setText(nome);
        edSobrenome->setText(sobrenome);
        edNomeSolicitante->setFocus();
    };
    connect(btnGravarDados, &QPushButton::clicked, this, &TfrmCadRedmine::btnGravarDadosClick);
    connect(btnFecharDados, &QPushButton::clicked, this, [this] { pfDadosSolicitante->Form()->close(); });

    pfValidarEmail = new TKSPanelForm(this);
    pfValidarEmail->setObjectName(QStringLiteral("pfValidarEmail"));
    pfValidarEmail->ConfigurarJanelaSimples(QStringLiteral("Validar Email"));
    auto* pv = new TKSDesignPanel(this);
    auto* informe = new QLabel(QStringLiteral("Informe o Código de Validação que foi enviado para o Email:"), pv);
    QFont negrito = informe->font();
    negrito.setBold(true);
    informe->setFont(negrito);
    lbEmailValidar = new QLabel(pv);
    lbEmailValidar->setObjectName(QStringLiteral("lbEmailValidar"));
    lbEmailValidar->setFont(negrito);
    lbEmailValidar->setStyleSheet(QStringLiteral("color: navy;"));
    lbEmailValidar->setAlignment(Qt::AlignCenter);
    lbEmailValidar->setFixedWidth(570);
    edCodigo = new TKSEdit(pv);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->SetAlignment(Qt::AlignHCenter);
    QFont grande = edCodigo->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.8);
    grande.setBold(true);
    edCodigo->setFont(grande);
    edCodigo->setFixedWidth(220);
    btnValidarEmail = Botao(pv, "btnValidarEmail", QStringLiteral("Validar Email"), "VALIDAR");
    btnFecharValidar = Botao(pv, "btnFecharValidar", QStringLiteral("Fechar"), "FECHAR");
    auto* lv = new QVBoxLayout(pv);
    lv->addWidget(informe);
    lv->addWidget(lbEmailValidar, 0, Qt::AlignHCenter);
    lv->addWidget(edCodigo, 0, Qt::AlignHCenter);
    auto* bv = new QHBoxLayout;
    bv->addStretch(1);
    bv->addWidget(btnValidarEmail);
    bv->addWidget(btnFecharValidar);
    lv->addLayout(bv);
    pv->resize(598, 171);
    pfValidarEmail->SetPanel(pv);
    // Each opening starts with an empty code field.
    pfValidarEmail->OnShow = [this](QObject*) {
        edCodigo->clear();
        edCodigo->setFocus();
    };
    // Enter in the code presses "Validar Email".
    connect(edCodigo, &TKSEdit::KeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            btnValidarEmail->click();
        }
    });
    connect(btnValidarEmail, &QPushButton::clicked, this, &TfrmCadRedmine::btnValidarEmailClick);
    connect(btnFecharValidar, &QPushButton::clicked, this, [this] { pfValidarEmail->Form()->close(); });
}

void TfrmCadRedmine::SetBotoesHabilitados(bool sim)
{
    pnAnexos->SetBotoesHabilitados(sim);
    btnEnviar->setEnabled(sim);
}

void TfrmCadRedmine::MostrarSolicitante()
{
    edNome->setText(m_cad->NomeCompleto());
    edEmail->setText(m_cad->EmailSolicitante());
}

void TfrmCadRedmine::ResetarTarefa()
{
    // The edits are cleared after the new ticket exists, so any change signals from clearing write
    // empty text into the new ticket rather than the old one.
    m_cad->ResetarTarefa();
    edAssunto->clear();
    mmDescricao->clear();
    pnAnexos->Atualizar();
    SetBotoesHabilitados(true);
}

void TfrmCadRedmine::FormShow()
{
    TfMdiChild::FormShow();
    // FormShow can run on each show; the requester is loaded and the ticket started only the first
    // time.
    if (m_mostrado) return;
    m_mostrado = true;
    try {
        m_cad->CarregarSolicitante();
    } catch (const EQuilarError& e) {
        // On a load error the fields still show whatever was loaded, and the buttons stay
        // disabled.
        MostrarSolicitante();
        ExibirExcecao(e.Mensagem());
        return;
    }
    MostrarSolicitante();
    // When the requester is incomplete no ticket is started here; the data panel's outcome decides
    // it.
    if (!m_cad->SolicitanteCompleto())
        QTimer::singleShot(0, this, &TfrmCadRedmine::btnAtualizarCadastroClick); // once the window is up
    else
        ResetarTarefa();
}

void TfrmCadRedmine::btnAtualizarCadastroClick()
{
    // ShowModal blocks until the panel closes, so the check below sees whatever
    // btnGravarDadosClick saved; closing without saving leaves the buttons as they were.
    pfDadosSolicitante->ShowModal();
    MostrarSolicitante();
    if (m_cad->SolicitanteCompleto()) ResetarTarefa();
}

void TfrmCadRedmine::btnGravarDadosClick()
{
    const QString nome = edNomeSolicitante->text();
    const QString sobrenome = edSobrenome->text();
    // Only the email is trimmed before checking; the name parts are passed as typed and trimmed
    // only for the full name sent with the code request.
    const QString email = edEmailSolicitante->text().trimmed();
    if (!m_cad->ConferirDados(nome, sobrenome, email)) return;
    try {
        // An email that needs validation must be confirmed through the code panel before anything
        // is saved: a failed code request, or closing the code panel without a validated code,
        // leaves the data unsaved and this panel open.
        if (m_cad->PrecisaValidar(email)) {
            if (!m_cad->SolicitarCodigo(email, nome.trimmed() + QLatin1Char(' ') + sobrenome.trimmed())) return;
            lbEmailValidar->setText(email);
            pfValidarEmail->ShowModal();
            if (!m_cad->EmailValidado()) return;
        }
        m_cad->GravarSolicitante(nome, sobrenome, email);
    } catch (const EQuilarError& e) {
        ExibirExcecao(e.Mensagem());
        return;
    }
    MostrarSolicitante();
    // Closing the panel here is what lets btnAtualizarCadastroClick continue past its ShowModal.
    pfDadosSolicitante->Form()->close();
}

void TfrmCadRedmine::btnValidarEmailClick()
{
    try {
        // The code is checked against the email shown in the label, which btnGravarDadosClick set;
        // on success the panel closes and btnGravarDadosClick resumes after its ShowModal.
        if (m_cad->ValidarCodigo(lbEmailValidar->text(), edCodigo->text().trimmed())) {
            pfValidarEmail->Form()->close();
            return;
        }
    } catch (const EQuilarError& e) {
        ExibirExcecao(e.Mensagem());
    }
    // On a wrong code or an error the panel stays open, with focus back on the code.
    edCodigo->setFocus();
}

void TfrmCadRedmine::btnEnviarClick()
{
    // The screen image taken at construction is sent only when the box is checked; otherwise an
    // empty string is passed.
    const QString imagem = ckEnviarImagem->isChecked() ? m_imagemTela : QString();
    std::optional<TTicketCriado> criado;
    try {
        criado = m_cad->Enviar(imagem, m_formulario, VersaoSistemaTicket(QCoreApplication::applicationFilePath()));
    } catch (const EQuilarError& e) {
        pnAnexos->Atualizar();
        ExibirExcecao(e.Mensagem());
        return;
    }
    pnAnexos->Atualizar();
    // A created ticket disables sending and attachments so the same ticket cannot be sent twice; a
    // send that returns no ticket leaves them enabled for another try.
    if (criado) SetBotoesHabilitados(false);
}

void TfrmCadRedmine::Registrar()
{
    // The factory takes the owner and up to four arguments in the order screen path, class, user
    // and company; missing ones become empty strings through value(). A constructor error is shown
    // and yields no window.
    DefinirFabricaJanelaSuporte(TJanelaSuporte::CadRedmine, [](TfMdiChild* dono, const QStringList& a) -> TfMdiChild* {
        try {
            return new TfrmCadRedmine(dono, a.value(0), a.value(1), a.value(2), a.value(3));
        } catch (const EQuilarError& e) {
            ExibirExcecao(e.Mensagem());
            return nullptr;
        }
    });
}
