// The station's state and dispatch: creation, the message strip and its tones, the station block,
// the decoding of a reading into its path, the manual posting moment and the reading parameters.
#include "station/testacao_p.h"

#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "routines/rotinas.h"
#include "station/tdecodificador.h"
#include "system/tsistema.h"

#include <QTime>

using estacao::empresa;

namespace {

// Tone sequences of the message strip (Hz, ms).
const int kTonsSucesso[][2] = {{2450, 120}, {2800, 140}};
// MostrarErro plays four rows of this table and MostrarMensagem two rows of kTonsSucesso; those
// counts must match the table sizes.
const int kTonsErro[][2] = {{1800, 100}, {1450, 100}, {1800, 100}, {1450, 250}};

// Runs on the catalogue connection, not the posting one. Only IMAGEM_PP is read back.
const char* const kSqlFoto =
    R"(SELECT IMAGEM_PP, THUMB_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = :PROD AND PADRONIZ_PP = :PADRON)";

} // namespace

TEstacao::TEstacao(IVisaoEstacao& visao, ITocadorTom* tocador)
    : m_d(std::make_unique<Privado>(visao, tocador))
{
    // Without a tone player, a silent player owned by Privado is used, so Tons never needs a null
    // check.
    if (!m_d->tocador) {
        m_d->silencioso = std::make_unique<TTocadorSilencioso>();
        m_d->tocador = m_d->silencioso.get();
    }
}

TEstacao::~TEstacao()
{
    // Clears the state callback so a connection that outlives the station is not left holding a
    // callback into it.
    if (m_d->conexao) m_d->conexao->AoMudarEstado = nullptr;
}

TdmQuilar& TEstacao::Dm()
{
    // Dm and Paineis exist only after Criar has run; before that they throw instead of returning a
    // null reference.
    if (!m_d->dm) throw EQuilarError(QStringLiteral("Estação não criada."));
    return *m_d->dm;
}

TPaineis& TEstacao::Paineis()
{
    if (!m_d->paineis) throw EQuilarError(QStringLiteral("Estação não criada."));
    return *m_d->paineis;
}

const TConfigEstacao& TEstacao::Config() const { return m_d->cfg; }
TConfigEstacao& TEstacao::Config() { return m_d->cfg; }
const QString& TEstacao::UltimaRecusa() const { return m_d->ultimaRecusa; }
TBaixaParcial& TEstacao::BaixaParcial() { return m_d->bxParcial; }

// ------------------------------------------------------------------------------------------------
// creation and show

void TEstacao::Criar()
{
    TSistema& sis = Sistema();
    TConexao* con = sis.Conexao.get();
    // The queries are bound to the posting connection before anything reads settings or data.
    m_d->PrepararPostagem(con);
    m_d->PrepararSeletores(con);
    m_d->PrepararTalao(con);
    m_d->PrepararInjetora(con);
    m_d->PrepararParcial(con);
    m_d->conexao = con;
    m_d->sqlFoto.SetConexao(sis.ConexaoCatalogo.get());
    m_d->sqlFoto.SetSQL(QString::fromUtf8(kSqlFoto));

    // Clears the operator's selections so a re-creation starts with no sector, employee, update
    // type or manual moment.
    SetorAtual.clear();
    FuncionarioAtual.clear();
    TipoOperacaoSetor.clear();
    TipoQuilarSetor.clear();
    TipoAtualizacao.clear();
    CampoData.clear();
    CampoHora.clear();
    EhSubFicha = false;
    DataBaixaManual = QDateTime();

    // Ler must come first, because the data module, raw-material issue and panels below are each
    // built from a slice of the settings it fills.
    m_d->cfg.Ler(sis);
    MarcasEmpresa = m_d->cfg.MarcasEmpresa();
    m_d->dm = std::make_unique<TdmQuilar>(con, m_d->cfg.ConfigDm());
    m_d->cfg.MostrarAvisos(sis);
    PrepararConexao();
    m_d->baixaMPrima = std::make_unique<TBaixaMPrima>(con, m_d->cfg.ConfigBaixaMPrima());
    // The panels come last; the two functions given to their environment next reach m_d->dm, which
    // must already exist.
    m_d->paineis = std::make_unique<TPaineis>(m_d->cfg.ConfigPaineis(), con);

    // The lists of the screen, then the panels.
    m_d->operacoes = {{QStringLiteral("I"), QStringLiteral("INTERNO")}, {QStringLiteral("E"), QStringLiteral("EXTERNO")}};
    // One employee list for names and badges: the data module's, kept up to date by the readings.
    m_d->paineis->Ambiente().NomeFuncionario = [this](const QString& codigo) { return m_d->dm->NomeFuncionario(codigo); };
    // The sectors' groupings too: the data module's, brought up to date first.
    m_d->paineis->Ambiente().Agrupamentos = [this] {
        m_d->dm->AtualizarCadastros();
        return m_d->dm->Agrupamentos();
    };
    // This order needs the panels in place: employees, sector panel, pending list, screen lists,
    // then the conveyor.
    FuncionariosDoSetor();
    m_d->paineis->AtualizarPainelSetores();
    m_d->paineis->CarregarPendentes();
    CarregarListas();
    m_d->paineis->PrepararEsteira();
}

void TEstacao::Mostrar()
{
    // For two particular company codes, sector "01" and an employee choice are applied first. When
    // badge posting is off, the defaults below may then replace them.
    if (empresa(m_d->cfg, "MOSSEL") || empresa(m_d->cfg, "MOSSEL_SOLADO")) {
        SelecionarSetor(QStringLiteral("01"));
        EscolherFuncionario();
    }
    // With badge posting the badge sets the operator, so the default sector and employee are not
    // applied.
    if (!m_d->cfg.BAIXA_POR_CRACHA) {
        if (!m_d->cfg.SETOR_PADRAO.isEmpty()) SelecionarSetor(m_d->cfg.SETOR_PADRAO);
        if (!m_d->cfg.FUNCIONARIO_PADRAO.isEmpty()) SelecionarFuncionario(m_d->cfg.FUNCIONARIO_PADRAO);
    }
    Paineis().AtualizarDiaSetor(SetorAtual);
    if (m_d->cfg.EXIBIR_ATU_CODCXUNIT) Paineis().AtualizarEsteira();
    m_d->visao.Focar(m_d->cfg.PostagemSomenteCodigo() ? TCampoEstacao::CodBarras : TCampoEstacao::Prog);
}

void TEstacao::AtualizarInformacoes()
{
    // The refresh runs through ExecutarNaConexao with an empty code as its label.
    ExecutarNaConexao(QString(), [this] { Paineis().AtualizarInformacoes(SetorAtual); });
}

// ------------------------------------------------------------------------------------------------
// messages, timer, station block

void TEstacao::Tons(const int (*tons)[2], int n)
{
    // When sound is disabled, the message is still shown; only the tones are skipped.
    if (m_d->cfg.DESABILITAR_SOM_MENSAGEM) return;
    for (int i = 0; i < n; ++i) m_d->tocador->Tocar(tons[i][0], tons[i][1]);
}

void TEstacao::AtualizarTimer1PorSetor()
{
    // Timer1 runs only while a sector is selected, and each message re-applies that rule.
    m_d->timer1 = !SetorAtual.isEmpty();
    m_d->visao.DefinirTimer1(m_d->timer1);
}

void TEstacao::MostrarMensagem(const QString& texto)
{
    qCDebug(lcEstacao).noquote() << "setor" << SetorAtual << "verde:" << texto;
    m_d->visao.ExibirMensagem(texto, TTipoMensagem::Sucesso);
    Tons(kTonsSucesso, 2);
    AtualizarTimer1PorSetor();
}

void TEstacao::MostrarErro(const QString& texto)
{
    qCDebug(lcEstacao).noquote() << "setor" << SetorAtual << "vermelho:" << texto;
    m_d->visao.ExibirMensagem(texto, TTipoMensagem::Erro);
    Tons(kTonsErro, 4);
    AtualizarTimer1PorSetor();
}

void TEstacao::SelecionarSetor(const QString& codigo)
{
    SetorAtual = codigo;
    // An empty code clears the sector name and operation type and stops timer1.
    if (codigo.isEmpty()) {
        m_d->timer1 = false;
        m_d->visao.DefinirTimer1(false);
        m_d->visao.ExibirSetor(QString());
        DefinirOperacaoSetor(QString());
        return;
    }
    m_d->timer1 = true;
    m_d->visao.DefinirTimer1(true);
    // Before Criar builds the panels, or for a code missing from the sector list, the name and
    // operation type are shown empty while SetorAtual still takes the code.
    const TSetorPainel* s = m_d->paineis ? m_d->paineis->Setores().LocalizarSetor(codigo) : nullptr;
    if (s) {
        m_d->visao.ExibirSetor(s->NOME_SE);
        DefinirOperacaoSetor(s->TIPO_OPERACAO_SE);
    } else {
        m_d->visao.ExibirSetor(QString());
        DefinirOperacaoSetor(QString());
    }
}

QString TEstacao::NomeFuncionarioLista(const QString& codigo) const
{
    // Searches the employee list linearly; an unknown code shows an empty name.
    for (const TFuncionarioLista& f : m_d->listaFuncionarios)
        if (f.COD_TA == codigo) return f.DESC_TA;
    return {};
}

void TEstacao::SelecionarFuncionario(const QString& codigo)
{
    FuncionarioAtual = codigo;
    m_d->visao.ExibirFuncionario(NomeFuncionarioLista(codigo));
}

void TEstacao::DefinirOperacaoSetor(const QString& codigo)
{
    TipoOperacaoSetor = codigo;
    // "I" and "E" are shown by name; any other code is shown as it stands.
    if (codigo == QLatin1String("I")) m_d->visao.ExibirOperacaoSetor(QStringLiteral("INTERNO"));
    else if (codigo == QLatin1String("E")) m_d->visao.ExibirOperacaoSetor(QStringLiteral("EXTERNO"));
    else m_d->visao.ExibirOperacaoSetor(codigo);
}

void TEstacao::Timer1Timer()
{
    // Only for one particular company code does the tick clear sector and employee; for every
    // other code it does nothing.
    if (!empresa(m_d->cfg, "SERAFO")) return;
    SelecionarSetor(QString());
    SelecionarFuncionario(QString());
}

void TEstacao::ExibirFotoProduto(const QString& prod, const QString& padron)
{
    // With both keys empty no query runs and the photo is cleared.
    if (prod.isEmpty() && padron.isEmpty()) {
        m_d->visao.ExibirFoto({});
        return;
    }
    m_d->sqlFoto.SetParam(QStringLiteral("PROD"), prod);
    m_d->sqlFoto.SetParam(QStringLiteral("PADRON"), padron);
    m_d->sqlFoto.Open();
    // An empty result clears the photo. Only the full image column is shown, never the thumbnail.
    const QByteArray imagem = m_d->sqlFoto.IsEmpty() ? QByteArray() : m_d->sqlFoto.Campo(QStringLiteral("IMAGEM_PP")).toByteArray();
    m_d->sqlFoto.Close();
    m_d->visao.ExibirFoto(imagem);
}

// ------------------------------------------------------------------------------------------------
// decoding

void TEstacao::EnterCodigoBarras()
{
    const QString codigo = m_d->visao.CodigoBarras();
    if (codigo.isEmpty()) return;
    qCDebug(lcEstacao).noquote() << "leitura" << codigo;
    // The field is cleared only after processing, because ProcessarCodigoBarras and LerCracha read
    // it again from the view.
    ExecutarNaConexao(codigo, [this] { ProcessarCodigoBarras(); });
    m_d->visao.DefinirCodigoBarras(QString());
}

void TEstacao::ProcessarCodigoBarras()
{
    const QString codigo = m_d->visao.CodigoBarras();
    // The code is read again from the view inside the connection call rather than passed in.
    TLeituraCodigo l = TDecodificador(m_d->cfg).Classificar(codigo);
    // An ignored code only returns focus to the bar-code field; the order block and message strip
    // stay as they were.
    if (l.Forma == TFormaCodigo::Ignorado) {
        m_d->visao.Focar(TCampoEstacao::CodBarras);
        return;
    }
    // The order block is hidden before any refusal or posting, so it never shows data from the
    // previous reading.
    m_d->visao.ExibirBlocoPedido(false);
    if (!l.Recusa.isEmpty()) {
        // Nothing of a code that names no ticket is shown or selected, and nothing of it is queried.
        MostrarErro(l.Recusa);
        return;
    }
    switch (l.Forma) {
    case TFormaCodigo::Ignorado:
        return;
    case TFormaCodigo::FichaOperacao:
        AtualizarFichaOperacao(l);
        return;
    case TFormaCodigo::Injetora:
        AtualizarInjetora(l);
        return;
    case TFormaCodigo::Cracha:
        LerCracha();
        return;
    case TFormaCodigo::Talao:
        AtualizarTalao(l);
        return;
    case TFormaCodigo::SubProduto:
        AtualizarSubProd(l);
        return;
    case TFormaCodigo::LayoutCliente:
    case TFormaCodigo::Posicional:
        if (!l.CamposDefinidos) {
            if (l.TemSetor) SelecionarSetor(l.Setor);
            AtualizarFicha(); // a blank code: the ticket is the one typed in the fields
            return;
        }
        // The fields show the code's parts as read; the posting takes them normalised.
        m_d->visao.DefinirProg(l.Prog);
        m_d->visao.DefinirFicha(l.Ficha);
        m_d->visao.DefinirSubFicha(l.SubFicha);
        if (l.TemSetor) SelecionarSetor(l.Setor);
        // The view shows the raw parts, while DefinirTicket pads them in l. For example, program
        // "123" is shown as read but posted as "000123".
        TDecodificador::DefinirTicket(l, l.Prog, l.Ficha, l.SubFicha, m_d->cfg.BLOQUEAR_SUBFICHA);
        AtualizarFicha(l);
        return;
    }
}

void TEstacao::LerCracha()
{
    const QString codigo = m_d->visao.CodigoBarras();
    // The field is cleared before the look-up so the badge text never stays on screen.
    m_d->visao.DefinirCodigoBarras(QString());
    // Only an active employee's badge identifies; a badge given out since the last reading counts.
    Dm().AtualizarCadastros();
    SelecionarFuncionario(Dm().FuncionarioPorCracha(codigo));
    // One company code with this one badge goes straight to a fixed sector; every other badge
    // opens the sector choice.
    if (empresa(m_d->cfg, "SERAFO") && codigo == QLatin1String("6781498306")) SelecionarSetor(QStringLiteral("IN"));
    else EscolherSetor();
}

// Pads the program to 6 digits on leaving the field, unless it is blank.
void TEstacao::SairProg() { m_d->visao.DefinirProg(TDecodificador::SairCampo(m_d->visao.Prog(), 6)); }

void TEstacao::SairFicha() { m_d->visao.DefinirFicha(TDecodificador::SairCampo(m_d->visao.Ficha(), 4)); }

void TEstacao::EnterSubFicha()
{
    // On Enter, a sub-sheet of 1 to 3 characters is padded to 4 (for example, "7" becomes "0007");
    // an empty one stays empty.
    const QString s = m_d->visao.SubFicha();
    if (!s.isEmpty() && s.size() < 4) m_d->visao.DefinirSubFicha(TDecodificador::PreencherZeros(s, 4));
    // The typed ticket only labels the connection call. ProcessarCodigoBarras reads the bar-code
    // field itself, and a blank code there falls through to the typed fields.
    const QString digitada =
        m_d->visao.Prog() + QLatin1Char('/') + m_d->visao.Ficha() + QLatin1Char('/') + m_d->visao.SubFicha();
    ExecutarNaConexao(digitada, [this] { ProcessarCodigoBarras(); });
    m_d->visao.Focar(m_d->cfg.PostagemSomenteCodigo() ? TCampoEstacao::CodBarras : TCampoEstacao::Prog);
}

bool TEstacao::RecusaMenuCodigoBarras() const
{
    // Badge posting or blocked typing refuses the bar-code field's context menu.
    return m_d->cfg.BAIXA_POR_CRACHA || m_d->cfg.BLOQ_DIG_CAMPO_CODBARRAS;
}

bool TEstacao::CliqueDireitoCodigoBarras()
{
    // Returning true tells the view the click was handled and the menu must not open.
    if (!RecusaMenuCodigoBarras()) return false;
    m_d->visao.MostrarDialogo(MensagemOpcaoInvalida(), TIconeDialogo::Erro);
    return true;
}

// ------------------------------------------------------------------------------------------------
// manual posting moment

bool TEstacao::ConfirmarDataBaixa(const QDate& data, const QString& hora)
{
    if (!data.isValid()) {
        m_d->visao.MostrarDialogo(QStringLiteral("O campo Data deve ser preenchido!"), TIconeDialogo::Erro);
        return false;
    }
    // The exact unfilled text "  :  " gets its own message; any other hour that fails to parse
    // gets the general message below.
    if (hora == QLatin1String("  :  ")) {
        m_d->visao.MostrarDialogo(QStringLiteral("O campo Hora deve ser preenchido!"), TIconeDialogo::Erro);
        return false;
    }
    // The "h:mm" format accepts one-digit hours, so "7:05" parses, and after trimming so does "
    // 7:05".
    const QTime t = QTime::fromString(hora.trimmed(), QStringLiteral("h:mm"));
    if (!t.isValid()) {
        m_d->visao.MostrarDialogo(QStringLiteral("Campo de Data e Hora inválido, verifique os dados e tente novamente."),
                               TIconeDialogo::Erro);
        return false;
    }
    // Seconds are zero. The manual moment stays in force until UsarDataServidor clears it.
    DataBaixaManual = QDateTime(data, t);
    m_d->visao.ExibirDataBaixaManual(true, DataBaixaManual.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    return true;
}

void TEstacao::UsarDataServidor()
{
    // A null moment means postings take the database server's clock again.
    DataBaixaManual = QDateTime();
    m_d->visao.ExibirDataBaixaManual(false);
}

// ------------------------------------------------------------------------------------------------
// reading parameters

TParametrosLeitura TEstacao::ParametrosLeitura() const
{
    TParametrosLeitura p;
    p.PROG_POSINI = m_d->cfg.PROG_POSINI;
    p.PROG_TAM = m_d->cfg.PROG_TAM;
    p.FICHA_POSINI = m_d->cfg.FICHA_POSINI;
    p.FICHA_TAM = m_d->cfg.FICHA_TAM;
    p.SUBFICHA_POSINI = m_d->cfg.SUBFICHA_POSINI;
    p.SUBFICHA_TAM = m_d->cfg.SUBFICHA_TAM;
    p.SETOR_POSINI = m_d->cfg.SETOR_POSINI;
    p.SETOR_TAM = m_d->cfg.SETOR_TAM;
    p.ESTEIRA_QTDE = m_d->cfg.ESTEIRA_QTDE;
    p.ESTEIRA_TEMPO = m_d->cfg.ESTEIRA_TEMPO;
    return p;
}

void TEstacao::EditarParametrosLeitura()
{
    // Only the support user may edit the reading layout; for everyone else the action does
    // nothing.
    if (!m_d->cfg.UsuarioSuporte()) return;
    TParametrosLeitura p = ParametrosLeitura();
    if (m_d->visao.EditarParametrosLeitura(p)) SalvarParametrosLeitura(p);
}

void TEstacao::SalvarParametrosLeitura(const TParametrosLeitura& p)
{
    TSistema& sis = Sistema();
    const QString g = QStringLiteral("QUILAR");
    const QPair<const char*, int> valores[] = {
        {"PROG_POSINI", p.PROG_POSINI},         {"PROG_TAM", p.PROG_TAM},       {"FICHA_POSINI", p.FICHA_POSINI},
        {"FICHA_TAM", p.FICHA_TAM},             {"SUBFICHA_POSINI", p.SUBFICHA_POSINI},
        {"SUBFICHA_TAM", p.SUBFICHA_TAM},       {"SETOR_POSINI", p.SETOR_POSINI}, {"SETOR_TAM", p.SETOR_TAM},
        {"ESTEIRA_QTDE", p.ESTEIRA_QTDE},       {"ESTEIRA_TEMPO", p.ESTEIRA_TEMPO}};
    // Values are saved to the QUILAR group first and then applied to the live settings. The next
    // Classificar already uses the new layout without re-creating the station.
    for (const auto& v : valores) sis.SetParametro(g, QString::fromLatin1(v.first), QString::number(v.second));
    m_d->cfg.PROG_POSINI = p.PROG_POSINI;
    m_d->cfg.PROG_TAM = p.PROG_TAM;
    m_d->cfg.FICHA_POSINI = p.FICHA_POSINI;
    m_d->cfg.FICHA_TAM = p.FICHA_TAM;
    m_d->cfg.SUBFICHA_POSINI = p.SUBFICHA_POSINI;
    m_d->cfg.SUBFICHA_TAM = p.SUBFICHA_TAM;
    m_d->cfg.SETOR_POSINI = p.SETOR_POSINI;
    m_d->cfg.SETOR_TAM = p.SETOR_TAM;
    m_d->cfg.ESTEIRA_QTDE = p.ESTEIRA_QTDE;
    m_d->cfg.ESTEIRA_TEMPO = p.ESTEIRA_TEMPO;
    // Before Criar there are no panels to update. Only the conveyor's count and time are pushed;
    // the layout is read from cfg on every reading.
    if (m_d->paineis) {
        m_d->paineis->Esteira().DefinirEsteiraQtde(p.ESTEIRA_QTDE);
        m_d->paineis->Esteira().DefinirEsteiraTempo(p.ESTEIRA_TEMPO);
    }
}
