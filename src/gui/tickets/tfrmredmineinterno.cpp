/*
 * Drives the internal task window. The key from the ini file and the ticket settings build a
 * TRedmineInterno, which holds the lookup lists, the attachments and the optional task being
 * edited. On first show the users are loaded; with a key the lookups load and a task is prepared,
 * and without one the login panel opens. The combos, title and description write directly into the
 * task whenever one exists, and PreencherCombo blocks those writes while it refills a combo. A
 * successful send disables the send controls until another task is prepared.
 */
#include "tickets/tfrmredmineinterno.h"

#include "componentes/guiutil.h"
#include "componentes/tksbutton.h"
#include "componentes/tksdesignpanel.h"
#include "componentes/tksedit.h"
#include "componentes/tkspanelform.h"
#include "frame/janelassuporte.h"
#include "routines/rotinas.h"
#include "sql/equilarerror.h"
#include "system/tinifile.h"
#include "system/tsistema.h"
#include "tickets/timagemtela.h"
#include "tickets/tpainelanexos.h"
#include "tickets/tredmineinterno.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Creates a named TKSButton; acao is passed to its constructor unchanged.
TKSButton* Botao(QWidget* pai, const char* nome, const QString& texto, const char* acao)
{
    auto* b = new TKSButton(texto, QLatin1String(acao), pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// Bold combo at least 220 pixels wide that grows horizontally but not vertically; used for every
// lookup.
QComboBox* Lookup(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    QFont f = c->font();
    f.setBold(true);
    c->setFont(f);
    c->setMinimumWidth(220);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return c;
}

// Reads KEY from the REDMINE section of the system's ini file and trims it; a missing entry gives
// an empty string.
QString ChaveDoArquivoIni()
{
    const TIniFile ini(TSistema::ArquivoIni());
    return ini.ReadString(QStringLiteral("REDMINE"), QStringLiteral("KEY"), QString()).trimmed();
}

} // namespace

// Delegates with the stored ticket settings and the key from the ini file.
TfrmRedmineInterno::TfrmRedmineInterno(QWidget* owner, const QString& caminhoTela, const QString& classe)
    : TfrmRedmineInterno(owner, caminhoTela, classe, TConfigTickets::Ler(), ChaveDoArquivoIni())
{
}

TfrmRedmineInterno::TfrmRedmineInterno(QWidget* owner, const QString& caminhoTela, const QString& classe,
                                       const TConfigTickets& config, const QString& chave)
    : TfMdiChild(owner, caminhoTela), m_interno(std::make_unique<TRedmineInterno>(chave, config))
{
    setObjectName(QStringLiteral("frmRedmineInterno"));
    setWindowTitle(QStringLiteral("Enviar Tarefa Redmine"));
    // The caller's object name is kept and passed to Enviar; it is empty when there is no owner.
    m_formulario = owner ? owner->objectName() : QString();
    // The screen picture is saved now, before this window builds any of its widgets.
    m_imagemTela = TImagemTela::SalvarTela(classe);
    MontarTela();
    MontarPaineis();
    // The send controls start disabled; PrepararTarefa enables them once a task exists.
    SetBotoesHabilitados(false);
    resize(780, 620);
}

TfrmRedmineInterno::~TfrmRedmineInterno() = default;

void TfrmRedmineInterno::MontarTela()
{
    cbProjeto = Lookup(this, "cbProjeto");
    cbTipo = Lookup(this, "cbTipo");
    cbSituacao = Lookup(this, "cbSituacao");
    cbPrioridade = Lookup(this, "cbPrioridade");
    cbAtribuido = Lookup(this, "cbAtribuido");
    cbUsuario = Lookup(this, "cbUsuario");
    // The user combo only displays the chosen user; it is changed through the login panel.
    cbUsuario->setEnabled(false);
    btnAlterarUsuario = Botao(this, "btnAlterarUsuario", QStringLiteral("Alterar Usuário"), "LOGIN");
    edTicket = new TKSEdit(this);
    edTicket->setObjectName(QStringLiteral("edTicket"));
    edTicket->SetPermitirSomenteNumeros(true);
    edTicket->setMaxLength(9);
    edCaminhoTela = new QLineEdit(this);
    edCaminhoTela->setObjectName(QStringLiteral("edCaminhoTela"));
    edTitulo = new QLineEdit(this);
    edTitulo->setObjectName(QStringLiteral("edTitulo"));
    edTitulo->setMaxLength(255);
    mmDescricao = new QPlainTextEdit(this);
    mmDescricao->setObjectName(QStringLiteral("mmDescricao"));
    // The attachment panel works directly on m_interno->Anexos, so it and the image picker share
    // the same items.
    pnAnexos = new TPainelAnexos(m_interno->Anexos, this);
    ckImagemTela = new QCheckBox(QStringLiteral("Adicionar Imagem da Tela na Tarefa"), this);
    ckImagemTela->setObjectName(QStringLiteral("ckImagemTela"));
    ckImagemTela->setChecked(true);
    btnEnviar = Botao(this, "btnEnviar", QStringLiteral("Enviar Tarefa Redmine"), "ENVIAR");
    btnFechar = Botao(this, "btnFechar", QStringLiteral("Fechar"), "FECHAR");

    auto* g = new QGridLayout;
    auto rotulo = [this](const QString& t, QWidget* w) {
        auto* l = new QLabel(t, this);
        l->setBuddy(w);
        return l;
    };
    g->addWidget(rotulo(QStringLiteral("Projeto"), cbProjeto), 0, 0);
    g->addWidget(cbProjeto, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Tipo"), cbTipo), 0, 2);
    g->addWidget(cbTipo, 0, 3);
    g->addWidget(rotulo(QStringLiteral("Situação"), cbSituacao), 1, 0);
    g->addWidget(cbSituacao, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Prioridade"), cbPrioridade), 1, 2);
    g->addWidget(cbPrioridade, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Atribuído para"), cbAtribuido), 2, 0);
    g->addWidget(cbAtribuido, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Ticket"), edTicket), 2, 2);
    g->addWidget(edTicket, 2, 3);
    g->addWidget(rotulo(QStringLiteral("Usuário"), cbUsuario), 3, 0);
    auto* usuario = new QHBoxLayout;
    usuario->addWidget(cbUsuario, 1);
    usuario->addWidget(btnAlterarUsuario);
    g->addLayout(usuario, 3, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Caminho Tela"), edCaminhoTela), 4, 0);
    g->addWidget(edCaminhoTela, 4, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Título"), edTitulo), 5, 0);
    g->addWidget(edTitulo, 5, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Descrição"), mmDescricao), 6, 0, Qt::AlignTop);
    g->addWidget(mmDescricao, 6, 1, 1, 3);
    g->setRowStretch(6, 2);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 24, 8, 8);
    l->addLayout(g, 3);
    l->addWidget(pnAnexos, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(ckImagemTela);
    rodape->addStretch(1);
    rodape->addWidget(btnEnviar);
    rodape->addWidget(btnFechar);
    l->addLayout(rodape);

    // Binds a combo to one int field of the task through a pointer to member. The write happens
    // only while Tarefa holds a task, so choices made before a task is prepared are dropped. For
    // example, choosing a type whose item data is 4 sets Tarefa->ID_TIPO to 4.
    auto ligar = [this](QComboBox* c, int TTarefaTicket::*campo) {
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, c, campo] {
            if (m_interno->Tarefa) m_interno->Tarefa.value().*campo = c->currentData().toInt();
        });
    };
    ligar(cbProjeto, &TTarefaTicket::ID_PROJETO);
    ligar(cbTipo, &TTarefaTicket::ID_TIPO);
    ligar(cbSituacao, &TTarefaTicket::ID_SITUACAO);
    ligar(cbPrioridade, &TTarefaTicket::ID_PRIORIDADE);
    ligar(cbAtribuido, &TTarefaTicket::ID_ATRIBUIDO);
    // Title and description follow the same rule: they are copied into the task on every edit and
    // ignored when there is no task.
    connect(edTitulo, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (m_interno->Tarefa) m_interno->Tarefa->TITULO = t;
    });
    connect(mmDescricao, &QPlainTextEdit::textChanged, this, [this] {
        if (m_interno->Tarefa) m_interno->Tarefa->DESCRICAO = mmDescricao->toPlainText();
    });
    connect(btnAlterarUsuario, &QPushButton::clicked, this, &TfrmRedmineInterno::btnAlterarUsuarioClick);
    connect(pnAnexos->btnImagemDescricao, &QPushButton::clicked, this, &TfrmRedmineInterno::btnImagemDescricaoClick);
    connect(btnEnviar, &QPushButton::clicked, this, &TfrmRedmineInterno::btnEnviarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmRedmineInterno::MontarPaineis()
{
    pfLogin = new TKSPanelForm(this);
    pfLogin->setObjectName(QStringLiteral("pfLogin"));
    pfLogin->ConfigurarJanelaSimples(QStringLiteral("Login Redmine"));
    auto* pl = new TKSDesignPanel(this);
    edUsuarioLogin = new QLineEdit(pl);
    edUsuarioLogin->setObjectName(QStringLiteral("edUsuarioLogin"));
    edSenha = new TKSEdit(pl);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    edSenha->setEchoMode(QLineEdit::Password);
    btnLogar = Botao(pl, "btnLogar", QStringLiteral("Logar"), "LOGIN");
    btnFecharLogin = Botao(pl, "btnFecharLogin", QStringLiteral("Fechar"), "FECHAR");
    auto* gl = new QGridLayout(pl);
    gl->addWidget(new QLabel(QStringLiteral("Usuário"), pl), 0, 0);
    gl->addWidget(edUsuarioLogin, 0, 1);
    gl->addWidget(new QLabel(QStringLiteral("Senha"), pl), 1, 0);
    gl->addWidget(edSenha, 1, 1);
    auto* bl = new QHBoxLayout;
    bl->addStretch(1);
    bl->addWidget(btnLogar);
    bl->addWidget(btnFecharLogin);
    gl->addLayout(bl, 2, 0, 1, 2);
    pl->resize(272, 124);
    pfLogin->SetPanel(pl);
    // Each opening starts with empty credentials and focus on the user name.
    pfLogin->OnShow = [this](QObject*) {
        edUsuarioLogin->clear();
        edSenha->clear();
        edUsuarioLogin->setFocus();
    };
    // Enter or Return in the password field sets key, which is passed by reference, to 0 and
    // clicks Logar.
    connect(edSenha, &TKSEdit::KeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            btnLogar->click();
        }
    });
    connect(btnLogar, &QPushButton::clicked, this, &TfrmRedmineInterno::btnLogarClick);
    connect(btnFecharLogin, &QPushButton::clicked, this, [this] { pfLogin->Form()->close(); });

    pfImagemDescricao = new TKSPanelForm(this);
    pfImagemDescricao->setObjectName(QStringLiteral("pfImagemDescricao"));
    pfImagemDescricao->ConfigurarJanelaSimples(QStringLiteral("Adicionar Imagem na Descrição"));
    auto* pi = new TKSDesignPanel(this);
    m_imagens = new QStandardItemModel(0, 1, this);
    m_imagens->setHorizontalHeaderLabels({QStringLiteral("Nome Arquivo")});
    dbgImagens = new QTableView(pi);
    dbgImagens->setObjectName(QStringLiteral("dbgImagens"));
    dbgImagens->setModel(m_imagens);
    dbgImagens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgImagens->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgImagens->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgImagens->verticalHeader()->hide();
    dbgImagens->horizontalHeader()->setStretchLastSection(true);
    btnSelecionarImagem = Botao(pi, "btnSelecionarImagem", QStringLiteral("Selecionar Imagem"), "IMAGEM");
    btnFecharImagem = Botao(pi, "btnFecharImagem", QStringLiteral("Fechar"), "FECHAR");
    auto* li = new QVBoxLayout(pi);
    li->addWidget(dbgImagens, 1);
    auto* bi = new QHBoxLayout;
    bi->addStretch(1);
    bi->addWidget(btnSelecionarImagem);
    bi->addWidget(btnFecharImagem);
    li->addLayout(bi);
    pi->resize(336, 159);
    pfImagemDescricao->SetPanel(pi);
    // The list is rebuilt from the current attachments each time the panel opens, with the first
    // one selected.
    pfImagemDescricao->OnShow = [this](QObject*) {
        m_imagens->removeRows(0, m_imagens->rowCount());
        for (const TAnexoLocal& a : m_interno->Anexos.Itens()) m_imagens->appendRow(new QStandardItem(a.NOME_ARQ));
        if (m_imagens->rowCount() > 0) dbgImagens->setCurrentIndex(m_imagens->index(0, 0));
        dbgImagens->setFocus();
    };
    connect(btnSelecionarImagem, &QPushButton::clicked, this, &TfrmRedmineInterno::btnSelecionarImagemClick);
    connect(btnFecharImagem, &QPushButton::clicked, this, [this] { pfImagemDescricao->Form()->close(); });
}

void TfrmRedmineInterno::SetBotoesHabilitados(bool sim)
{
    pnAnexos->SetBotoesHabilitados(sim);
    ckImagemTela->setEnabled(sim);
    btnEnviar->setEnabled(sim);
}

void TfrmRedmineInterno::PreencherCombo(QComboBox* combo, const TListaLookup& lista, int atual)
{
    // Signals are blocked so that clearing and refilling the combo do not run the bindings from
    // MontarTela and overwrite the task's ids. findData returns -1 when atual is not among the
    // items, which leaves the combo with no selection; for example, atual 0 with no item of id 0
    // shows a blank combo.
    const QSignalBlocker b(combo);
    combo->clear();
    for (const TItemLookup& i : lista.Itens()) combo->addItem(i.DESC, i.ID);
    combo->setCurrentIndex(combo->findData(atual));
}

void TfrmRedmineInterno::MostrarLookups()
{
    // Without a task every combo looks for id 0, except the user combo, which falls back to
    // UsuarioAtual.
    const std::optional<TTarefaTicket>& t = m_interno->Tarefa;
    PreencherCombo(cbProjeto, m_interno->Projetos, t ? t->ID_PROJETO : 0);
    PreencherCombo(cbTipo, m_interno->Tipos, t ? t->ID_TIPO : 0);
    PreencherCombo(cbSituacao, m_interno->Situacoes, t ? t->ID_SITUACAO : 0);
    PreencherCombo(cbPrioridade, m_interno->Prioridades, t ? t->ID_PRIORIDADE : 0);
    PreencherCombo(cbAtribuido, m_interno->Atribuidos, t ? t->ID_ATRIBUIDO : 0);
    PreencherCombo(cbUsuario, m_interno->Usuarios, t ? t->ID_USUARIO : m_interno->UsuarioAtual());
}

void TfrmRedmineInterno::PrepararTarefa()
{
    // The task must exist before the fields are cleared, because clearing the title and
    // description fires their bindings, which then write empty text into the new task.
    m_interno->PrepararTarefa();
    edTitulo->clear();
    mmDescricao->clear();
    edTicket->clear();
    pnAnexos->Atualizar();
    MostrarLookups();
    // Project, type and situation are fixed for the prepared task and shown disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{cbProjeto, cbTipo, cbSituacao}) w->setEnabled(false);
    // Focus moves to the assignee combo only when it can take focus.
    if (cbAtribuido->isEnabled() && cbAtribuido->isVisible()) cbAtribuido->setFocus();
    SetBotoesHabilitados(true);
}

void TfrmRedmineInterno::FormShow()
{
    TfMdiChild::FormShow();
    // The loading below runs only on the first show.
    if (m_mostrado) return;
    m_mostrado = true;
    // Shows the screen path with every '&' removed; this field's text is what Enviar receives as
    // the path.
    edCaminhoTela->setText(QString(CaminhoTela).remove(QLatin1Char('&')));
    try {
        m_interno->CarregarUsuarios();
        // With a key, the lookups load and a task is prepared. Without one, the combos show what
        // has loaded so far and the login panel opens on the next event-loop pass.
        if (!m_interno->Chave().isEmpty()) {
            m_interno->CarregarLookups();
            PrepararTarefa();
        } else {
            MostrarLookups();
            QTimer::singleShot(0, this, &TfrmRedmineInterno::btnAlterarUsuarioClick); // once the window is up
        }
    } catch (const EQuilarError& e) {
        MostrarLookups();
        ExibirExcecao(e.Mensagem());
    }
}

void TfrmRedmineInterno::btnAlterarUsuarioClick() { pfLogin->ShowModal(); }

void TfrmRedmineInterno::btnLogarClick()
{
    // ConferirLogin checks the input before Logar is called. On failure, focus goes to the user
    // name if it is blank and to the password otherwise.
    if (!m_interno->ConferirLogin(edUsuarioLogin->text(), edSenha->text())) {
        (edUsuarioLogin->text().trimmed().isEmpty() ? static_cast<QWidget*>(edUsuarioLogin) : edSenha)->setFocus();
        return;
    }
    try {
        // The user name is trimmed but the password is sent as typed. A false result leaves the
        // panel open; an error is shown and the combos are refreshed.
        if (!m_interno->Logar(edUsuarioLogin->text().trimmed(), edSenha->text())) return;
    } catch (const EQuilarError& e) {
        ExibirExcecao(e.Mensagem());
        MostrarLookups();
        return;
    }
    // A new task is prepared and the panel closed only after a successful login.
    PrepararTarefa();
    pfLogin->Form()->close();
}

void TfrmRedmineInterno::btnImagemDescricaoClick()
{
    // The picker lists attachments, so it is refused when there are none.
    if (m_interno->Anexos.Quantidade() == 0) {
        Alerta(QStringLiteral("Não existe arquivos em Anexo."));
        return;
    }
    pfImagemDescricao->ShowModal();
}

void TfrmRedmineInterno::btnSelecionarImagemClick()
{
    const QModelIndex i = dbgImagens->currentIndex();
    // Appends a Markdown image reference to the end of the description, for example ![](tela.png)
    // for a file named tela.png; the textChanged binding then copies it into the task. The panel
    // closes whether or not a row was chosen.
    if (i.isValid())
        mmDescricao->setPlainText(mmDescricao->toPlainText() + QStringLiteral("![](")
                                  + m_imagens->item(i.row(), 0)->text() + QLatin1Char(')'));
    pfImagemDescricao->Form()->close();
}

void TfrmRedmineInterno::btnEnviarClick()
{
    TSistema& s = Sistema();
    // Builds the database data from the running system. The server version is read inside the try,
    // so its errors are reported in the same way as send errors.
    TDadosBanco banco{s.CaminhoBanco, s.Chave, QString(), TSistema::EnderecoLocal()};
    std::optional<QString> texto;
    try {
        banco.VersaoServidor = s.VersaoServidor();
        // The saved picture is sent only when the box is checked; otherwise an empty name is
        // passed.
        texto = m_interno->Enviar(edTicket->text().trimmed(), edCaminhoTela->text(), m_formulario, banco,
                                  ckImagemTela->isChecked() ? m_imagemTela : QString());
    } catch (const EQuilarError& e) {
        // The attachment panel is refreshed on both the failure and success paths before anything
        // else happens.
        pnAnexos->Atualizar();
        ExibirExcecao(e.Mensagem());
        return;
    }
    pnAnexos->Atualizar();
    // Without a returned text the method ends here. Otherwise the text is copied to the clipboard
    // and shown, and the send controls are disabled.
    if (!texto) return;
    QApplication::clipboard()->setText(*texto);
    Informacao(*texto + QStringLiteral(" criado com Sucesso."));
    SetBotoesHabilitados(false);
}

void TfrmRedmineInterno::Registrar()
{
    // Registers the factory for TJanelaSuporte::RedmineInterno, with the screen path and class as
    // its arguments. An EQuilarError during construction is shown, and the factory then returns
    // nullptr.
    DefinirFabricaJanelaSuporte(TJanelaSuporte::RedmineInterno,
                                [](TfMdiChild* dono, const QStringList& a) -> TfMdiChild* {
                                    try {
                                        return new TfrmRedmineInterno(dono, a.value(0), a.value(1));
                                    } catch (const EQuilarError& e) {
                                        ExibirExcecao(e.Mensagem());
                                        return nullptr;
                                    }
                                });
}
