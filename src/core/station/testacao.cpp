#include "station/testacao.h"

#include "data/tbaixamprima.h"
#include "data/tdmquilar.h"
#include "station/itocadortom.h"
#include "station/paineis/tpaineis.h"
#include "station/tnotificadoretiqueta.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "system/tsistema.h"

#include <QTime>
#include <optional>
#include <cmath>

namespace {

const QString kDtSaida = QStringLiteral("DTSAIDA_PS");
const QString kDtEntrada = QStringLiteral("DTENTRADA_PS");

// Tone sequences of the message strip (Hz, ms).
const int kTonsSucesso[][2] = {{2450, 120}, {2800, 140}};
const int kTonsErro[][2] = {{1800, 100}, {1450, 100}, {1800, 100}, {1450, 250}};

// Empty texts are stored as NULL, like an unset dataset field.
QVariant texto(const QString& s) { return s.isEmpty() ? QVariant(QVariant::String) : QVariant(s); }

bool empresa(const TConfigEstacao& c, const char* codigo) { return c.CodEmpresa == QLatin1String(codigo); }

// ---- statements of the posting write
const char* const kSqlDataBaixa = R"(select cast('now' as TIMESTAMP) as DATA_HORA from CONFIG)";

const char* const kSqlItens =
    R"(select PROD_IT, PADRON_IT, (select DESC_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as DESC_PROD, (select DESC_PP from PADRONIZ_PRODUTO PA where PA.PROD_PP = IT.PROD_IT and PA.PADRONIZ_PP = IT.PADRON_IT) as DESC_PAD, (select SETORINICIAL_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as SETOR_INICIAL from ITENSPV IT where PROG_IT=:PROG and FICHA_IT=:FICHA)";

// A new posting; the date/hour pair is the one validation named (exit, or entry in entry/exit mode).
const char* const kSqlInserirSaida =
    R"(insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, TIPO_QUILAR_SETOR_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS, DATA_BAIXA_MANUAL_PS, CODCXCOLET_PS, ID_SUBPROD_PS, SUBPROD_MPRIMA_ID_PS)
values (0, :PROG, :FICHA, :SUBFICHA, :SETOR, :FUNCIONARIO, :TIPO_OPERACAO, :TIPO_ATUALIZACAO, :TIPO_QUILAR, :STAMP, :HORA, :QTDE, :MANUAL, :CODCXCOLET, :ID_SUBPROD, :SUBPROD_MPRIMA))";
const char* const kSqlInserirEntrada =
    R"(insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, TIPO_QUILAR_SETOR_PS, DTENTRADA_PS, HORAENTRADA_PS, QTDE_PS, DATA_BAIXA_MANUAL_PS, CODCXCOLET_PS, ID_SUBPROD_PS, SUBPROD_MPRIMA_ID_PS)
values (0, :PROG, :FICHA, :SUBFICHA, :SETOR, :FUNCIONARIO, :TIPO_OPERACAO, :TIPO_ATUALIZACAO, :TIPO_QUILAR, :STAMP, :HORA, :QTDE, :MANUAL, :CODCXCOLET, :ID_SUBPROD, :SUBPROD_MPRIMA))";
// The exit of an entry posting: the row is addressed by program, sheet, sub-sheet and sector.
const char* const kSqlCompletarEntrada =
    R"(update PRODUCAO_SETOR set DTSAIDA_PS = :STAMP, HORASAIDA_PS = :HORA
where PROG_PS = :PROG and FICHA_PS = :FICHA and SUBFICHA_PS = :SUBFICHA and SETOR_PS = :SETOR)";

const char* const kSqlReplicar =
    R"(SELECT DISTINCT RP.PROG_RP PROG_ORIG, RF.FICHA_RF FICHA_ORIG, (SELECT SUM(G.QTPED_IT) FROM ITENSPVGRADE G WHERE G.PEDIDO_IT = IR.PEDIDO_IR AND G.ITEM_IT = IR.ITEM_IR) TOT_PARES_FICHA, (SELECT SUM(GO.QTPED_IT) FROM ITENSPVGRADE GO INNER JOIN ITENSPV IO ON IO.PEDIDO_IT = GO.PEDIDO_IT AND GO.ITEM_IT = IO.ITEM_IT WHERE IO.PROG_IT = RP.PROG_RP AND IO.FICHA_IT = RF.FICHA_RF) TOT_PARES_FICHA_ORIG, (SELECT SUM(PS.QTDE_PS) FROM PRODUCAO_SETOR PS WHERE PS.PROG_PS = :PROG AND PS.FICHA_PS = :FICHA AND PS.SETOR_PS = :SETOR) TOT_PROD_SETOR, (SELECT COUNT(*) FROM PRODUCAO_SETOR PS WHERE PS.PROG_PS = RP.PROG_RP AND PS.FICHA_PS = RF.FICHA_RF AND PS.SETOR_PS = :SETOR) TOT_PROD_SETOR_ORIG, PS.* FROM ITENSPVGRADE_REQ_PROD_FICHA IR INNER JOIN ITENSPV I ON IR.PEDIDO_IR = I.PEDIDO_IT AND IR.ITEM_IR = I.ITEM_IT AND I.PROG_IT = :PROG AND I.FICHA_IT = :FICHA INNER JOIN REQUISICAO_PRODUCAO_FICHA RF ON RF.ID_RF = IR.ID_REQ_PRODUCAO_FICHA_IR INNER JOIN REQUISICAO_PRODUCAO RP ON RP.ID_RP = RF.ID_REQUISICAO_PRODUCAO_RF INNER JOIN PRODUCAO_SETOR PS ON PS.PROG_PS = :PROG AND PS.FICHA_PS = :FICHA AND PS.SETOR_PS = :SETOR WHERE IR.ID_IR > 0)";

// Columns of a replica copied from the industrialisation order's posting (ID_PS, PROG_PS,
// FICHA_PS and SUBFICHA_PS are set).
const char* const kColunasReplica[] = {
    "SETOR_PS",      "DTENTRADA_PS",  "DTSAIDA_PS",           "HORAENTRADA_PS",         "HORASAIDA_PS",
    "FUNCIONAR_PS",  "QTREAL_PS",     "CODCXCOLET_PS",        "ID_SUBPROD_PS",          "SUBPROD_MPRIMA_ID_PS",
    "QTDE_PS",       "TIPO_OPERACAO_SETOR_PS", "TIPO_ATUALIZACAO_PS", "DATA_BAIXA_MANUAL_PS", "VOLUME_PS",
    "TIPO_QUILAR_SETOR_PS"};
const char* const kSqlInserirReplica =
    R"(insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, DTENTRADA_PS, DTSAIDA_PS, HORAENTRADA_PS, HORASAIDA_PS, FUNCIONAR_PS, QTREAL_PS, CODCXCOLET_PS, ID_SUBPROD_PS, SUBPROD_MPRIMA_ID_PS, QTDE_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, DATA_BAIXA_MANUAL_PS, VOLUME_PS, TIPO_QUILAR_SETOR_PS)
values (0, :PROG_PS, :FICHA_PS, '0000', :SETOR_PS, :DTENTRADA_PS, :DTSAIDA_PS, :HORAENTRADA_PS, :HORASAIDA_PS, :FUNCIONAR_PS, :QTREAL_PS, :CODCXCOLET_PS, :ID_SUBPROD_PS, :SUBPROD_MPRIMA_ID_PS, :QTDE_PS, :TIPO_OPERACAO_SETOR_PS, :TIPO_ATUALIZACAO_PS, :DATA_BAIXA_MANUAL_PS, :VOLUME_PS, :TIPO_QUILAR_SETOR_PS))";

const char* const kSqlMPrimaProcesso =
    R"(SELECT M.COD_MP MPRIMA, I.PADRON_IT COR, G.TAM_IT TAM, I.MARCA_IT MARCA, SUM(G.QTPED_IT) QTDE FROM ITENSPV I INNER JOIN ITENSPVGRADE G ON I.PEDIDO_IT = G.PEDIDO_IT AND I.ITEM_IT = G.ITEM_IT INNER JOIN MPRIMA M ON M.COD_PRODUTO_MP = I.PROD_IT WHERE I.PROG_IT = :PROG AND I.FICHA_IT = :FICHA GROUP BY M.COD_MP, I.PADRON_IT, G.TAM_IT, I.MARCA_IT ORDER BY G.TAM_IT)";
const char* const kSqlOrdemEntradaMP =
    R"(SELECT MAX(E.ordem_emp) AS ULTIMA_ORDEM FROM entradamp E WHERE E.docto_emp = :DOCTO AND E.filial_emp = :FILIAL AND E.item_emp = :ITEM)";
const char* const kSqlInserirEntradaMP =
    R"(INSERT INTO ENTRADAMP (FILIAL_EMP, FORNEC_EMP, DOCTO_EMP, SERIE_EMP, ITEM_EMP, ORDEM_EMP, MPRIMA_EMP, COR_EMP, PROD_EMP, PADRON_EMP, TAMANHO_EMP, MARCA_EMP, DATA_EMP, USUARIO_EMP, COMGRADE_EMP, PRECO_EMP, QTDE_EMP, ATUEST_EMP, ID_PROD_ITEM_ESTOQUE_EMP, INFADIC_EMP, PROG_EMP, FICHA_EMP) VALUES (:FILIAL, -1, :DOCTO, 'PS', :ITEM, :ORDEM, :MPRIMA, :COR, :PROD, :PADRON, :TAMANHO, :MARCA, :DATA, :USUARIO, :COMGRADE, :PRECO, :QTDE, 'S', :ID_PROD_ITEM_ESTOQUE, :INFADIC, :PROG, :FICHA))";

const char* const kSqlCodCxUnit =
    R"(update CODCXUNIT set DTBAIXA_CX=cast('now' as timestamp) where PROG_CX=:PROG and FICHA_CX=:FICHA and DTBAIXA_CX is null)";

const char* const kSqlFoto =
    R"(SELECT IMAGEM_PP, THUMB_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = :PROD AND PADRONIZ_PP = :PADRON)";

const char* const kSqlCrachas = R"(select CODIGO_FU COD_TA, NOME_FU DESC_TA, CRACHA_FU from FUNCIONARIO order by NOME_FU)";
const char* const kSqlCores = R"(Select COD_TA, DESC_TA from TABELA where NUM_TA='23')";
const char* const kSqlTiposQuilar = R"(Select COD_TA, DESC_TA from TABELA where NUM_TA='AP' ORDER BY DESC_TA)";

} // namespace

TEstacao::TEstacao(IVisaoEstacao& visao, ITocadorTom* tocador)
    : m_visao(visao), m_tocador(tocador), m_notificador(std::make_unique<TNotificadorEtiqueta>())
{
    if (!m_tocador) {
        m_silencioso = std::make_unique<TTocadorSilencioso>();
        m_tocador = m_silencioso.get();
    }
    // Timer1 is enabled at design time.
    m_timer1 = true;
}

TEstacao::~TEstacao() = default;

TdmQuilar& TEstacao::Dm()
{
    if (!m_dm) throw EQuilarError(QStringLiteral("Estação não criada."));
    return *m_dm;
}

TPaineis& TEstacao::Paineis()
{
    if (!m_paineis) throw EQuilarError(QStringLiteral("Estação não criada."));
    return *m_paineis;
}

TNotificadorEtiqueta& TEstacao::Notificador() { return *m_notificador; }

// ------------------------------------------------------------------------------------------------
// creation and show

void TEstacao::Criar()
{
    TSistema& sis = Sistema();
    TConexao* con = sis.Conexao.get();
    for (TSQLQuery* q : {&m_sqlDataBaixa, &m_sqlItens, &m_sqlInserirSaida, &m_sqlInserirEntrada,
                         &m_sqlCompletarEntrada, &m_sqlExterno, &m_sqlReplicar, &m_sqlInserirReplica,
                         &m_sqlMPrimaProcesso, &m_sqlOrdemEntradaMP, &m_sqlInserirEntradaMP, &m_sqlCodCxUnit,
                         &m_sqlSetoresFunc, &m_sqlFuncSetor, &m_sqlLista})
        q->SetConexao(con);
    m_sqlFoto.SetConexao(sis.ConexaoCatalogo.get());
    m_sqlDataBaixa.SetSQL(QString::fromUtf8(kSqlDataBaixa));
    m_sqlItens.SetSQL(QString::fromUtf8(kSqlItens));
    m_sqlInserirSaida.SetSQL(QString::fromUtf8(kSqlInserirSaida));
    m_sqlInserirEntrada.SetSQL(QString::fromUtf8(kSqlInserirEntrada));
    m_sqlCompletarEntrada.SetSQL(QString::fromUtf8(kSqlCompletarEntrada));
    m_sqlReplicar.SetSQL(QString::fromUtf8(kSqlReplicar));
    m_sqlInserirReplica.SetSQL(QString::fromUtf8(kSqlInserirReplica));
    m_sqlMPrimaProcesso.SetSQL(QString::fromUtf8(kSqlMPrimaProcesso));
    m_sqlOrdemEntradaMP.SetSQL(QString::fromUtf8(kSqlOrdemEntradaMP));
    m_sqlInserirEntradaMP.SetSQL(QString::fromUtf8(kSqlInserirEntradaMP));
    m_sqlCodCxUnit.SetSQL(QString::fromUtf8(kSqlCodCxUnit));
    m_sqlFoto.SetSQL(QString::fromUtf8(kSqlFoto));

    m_dm = std::make_unique<TdmQuilar>(con);

    SetorAtual.clear();
    FuncionarioAtual.clear();
    TipoOperacaoSetor.clear();
    TipoQuilarSetor.clear();
    TipoAtualizacao.clear();
    CampoData.clear();
    CampoHora.clear();
    EhSubFicha = false;
    DataBaixaManual = QDateTime();

    m_cfg.Ler(sis);
    MarcasEmpresa = m_cfg.MarcasEmpresa();

    TConfigBaixaMPrima cb;
    cb.BX_ESTOQUE_MPRIMA_TALAO = m_cfg.BX_ESTOQUE_MPRIMA_TALAO;
    cb.FILIAL_BX_ESTOQUE_TALAO = m_cfg.FILIAL_BX_ESTOQUE_TALAO;
    cb.TIPOPED_BX_ESTOQUE_TALAO = m_cfg.TIPOPED_BX_ESTOQUE_TALAO;
    cb.SETOR_BX_ESTOQUE_TALAO = m_cfg.SETOR_BX_ESTOQUE_TALAO;
    cb.BX_ESTOQUE_MPRIMA_FICHA = m_cfg.BX_ESTOQUE_MPRIMA_FICHA;
    cb.FILIAL_BX_ESTOQUE_FICHA = m_cfg.FILIAL_BX_ESTOQUE_FICHA;
    cb.TIPOPED_BX_ESTOQUE_FICHA = m_cfg.TIPOPED_BX_ESTOQUE_FICHA;
    cb.SETOR_BX_ESTOQUE_FICHA = m_cfg.SETOR_BX_ESTOQUE_FICHA;
    m_baixaMPrima = std::make_unique<TBaixaMPrima>(con, cb);

    TConfigPaineis cp;
    cp.ModoBipagem = m_cfg.MODO_BIPAGEM;
    cp.QtdeDiasAnterior = m_cfg.QTDE_DIAS_ANTERIOR;
    cp.QtdeDiasProgPend = m_cfg.QTDE_DIAS_PROG_PEND;
    cp.ExibirPagDetFichaCorte = m_cfg.EXIBIR_PAG_DET_FICHA_CORTE;
    cp.CampoQtdeCasaDecimal = m_cfg.CAMPO_QTDE_CASA_DECIMAL;
    cp.BaixaSetorEntrada = m_cfg.BAIXA_SETOR_ENTRADA;
    cp.CodEmpresa = m_cfg.CodEmpresa;
    cp.ExibirAtuCodCxUnit = m_cfg.EXIBIR_ATU_CODCXUNIT;
    cp.EsteiraQtde = m_cfg.ESTEIRA_QTDE;
    cp.EsteiraTempo = m_cfg.ESTEIRA_TEMPO;
    cp.Esteira1TempoSetor = m_cfg.ESTEIRA1_TEMPO_SETOR;
    m_paineis = std::make_unique<TPaineis>(cp, con);

    // The lists of the screen, then the panels.
    m_operacoes = {{QStringLiteral("I"), QStringLiteral("INTERNO")}, {QStringLiteral("E"), QStringLiteral("EXTERNO")}};
    CarregarFuncionarios();
    m_paineis->Ambiente().NomeFuncionario = [this](const QString& codigo) {
        for (const TFuncionarioLista& f : std::as_const(m_crachas))
            if (f.COD_TA == codigo) return f.DESC_TA;
        return QString();
    };
    FuncionariosDoSetor();
    m_paineis->AtualizarPainelSetores();
    m_paineis->CarregarPendentes();
    CarregarListas();
    m_paineis->PrepararEsteira();
}

void TEstacao::CarregarFuncionarios()
{
    m_sqlLista.SetSQL(QString::fromUtf8(kSqlCrachas));
    m_sqlLista.Open();
    m_crachas.clear();
    for (m_sqlLista.First(); !m_sqlLista.Eof(); m_sqlLista.Next())
        m_crachas.append({m_sqlLista.AsString(QStringLiteral("COD_TA")), m_sqlLista.AsString(QStringLiteral("DESC_TA")),
                          m_sqlLista.AsString(QStringLiteral("CRACHA_FU"))});
    m_sqlLista.Close();
}

void TEstacao::CarregarListas()
{
    auto carregar = [this](const char* sql, QVector<TCodigoDescricao>& destino) {
        m_sqlLista.SetSQL(QString::fromUtf8(sql));
        m_sqlLista.Open();
        destino.clear();
        for (m_sqlLista.First(); !m_sqlLista.Eof(); m_sqlLista.Next())
            destino.append({m_sqlLista.AsString(QStringLiteral("COD_TA")), m_sqlLista.AsString(QStringLiteral("DESC_TA"))});
        m_sqlLista.Close();
    };
    carregar(kSqlCores, m_cores);
    carregar(kSqlTiposQuilar, m_tiposQuilar);
}

void TEstacao::Mostrar()
{
    if (empresa(m_cfg, "MOSSEL") || empresa(m_cfg, "MOSSEL_SOLADO")) {
        SelecionarSetor(QStringLiteral("01"));
        EscolherFuncionario();
    }
    if (!m_cfg.BAIXA_POR_CRACHA) {
        if (!m_cfg.SETOR_PADRAO.isEmpty()) SelecionarSetor(m_cfg.SETOR_PADRAO);
        if (!m_cfg.FUNCIONARIO_PADRAO.isEmpty()) SelecionarFuncionario(m_cfg.FUNCIONARIO_PADRAO);
    }
    Paineis().AtualizarDiaSetor(SetorAtual);
    if (m_cfg.EXIBIR_ATU_CODCXUNIT) Paineis().AtualizarEsteira();
    m_visao.Focar(m_cfg.PostagemSomenteCodigo() ? TCampoEstacao::CodBarras : TCampoEstacao::Prog);
}

void TEstacao::AtualizarInformacoes() { Paineis().AtualizarInformacoes(SetorAtual); }

// ------------------------------------------------------------------------------------------------
// messages, timer, station block

void TEstacao::Tons(const int (*tons)[2], int n)
{
    if (m_cfg.DESABILITAR_SOM_MENSAGEM) return;
    for (int i = 0; i < n; ++i) m_tocador->Tocar(tons[i][0], tons[i][1]);
}

void TEstacao::AtualizarTimer1PorSetor()
{
    m_timer1 = !SetorAtual.isEmpty();
    m_visao.DefinirTimer1(m_timer1);
}

void TEstacao::MostrarMensagem(const QString& texto)
{
    m_visao.ExibirMensagem(texto, TTipoMensagem::Sucesso);
    Tons(kTonsSucesso, 2);
    AtualizarTimer1PorSetor();
}

void TEstacao::MostrarErro(const QString& texto)
{
    m_visao.ExibirMensagem(texto, TTipoMensagem::Erro);
    Tons(kTonsErro, 4);
    AtualizarTimer1PorSetor();
}

void TEstacao::SelecionarSetor(const QString& codigo)
{
    SetorAtual = codigo;
    if (codigo.isEmpty()) {
        m_timer1 = false;
        m_visao.DefinirTimer1(false);
        m_visao.ExibirSetor(QString());
        DefinirOperacaoSetor(QString());
        return;
    }
    m_timer1 = true;
    m_visao.DefinirTimer1(true);
    const TSetorPainel* s = m_paineis ? m_paineis->Setores().LocalizarSetor(codigo) : nullptr;
    if (s) {
        m_visao.ExibirSetor(s->NOME_SE);
        DefinirOperacaoSetor(s->TIPO_OPERACAO_SE);
    } else {
        m_visao.ExibirSetor(QString());
        DefinirOperacaoSetor(QString());
    }
}

QString TEstacao::NomeFuncionarioLista(const QString& codigo) const
{
    for (const TFuncionarioLista& f : m_listaFuncionarios)
        if (f.COD_TA == codigo) return f.DESC_TA;
    return {};
}

void TEstacao::SelecionarFuncionario(const QString& codigo)
{
    FuncionarioAtual = codigo;
    m_visao.ExibirFuncionario(NomeFuncionarioLista(codigo));
}

void TEstacao::DefinirOperacaoSetor(const QString& codigo)
{
    TipoOperacaoSetor = codigo;
    if (codigo == QLatin1String("I")) m_visao.ExibirOperacaoSetor(QStringLiteral("INTERNO"));
    else if (codigo == QLatin1String("E")) m_visao.ExibirOperacaoSetor(QStringLiteral("EXTERNO"));
    else m_visao.ExibirOperacaoSetor(codigo);
}

void TEstacao::Timer1Timer()
{
    if (!empresa(m_cfg, "SERAFO")) return;
    SelecionarSetor(QString());
    SelecionarFuncionario(QString());
}

void TEstacao::ExibirFotoProduto(const QString& prod, const QString& padron)
{
    if (prod.isEmpty() && padron.isEmpty()) {
        m_visao.ExibirFoto({});
        return;
    }
    m_sqlFoto.SetParam(QStringLiteral("PROD"), prod);
    m_sqlFoto.SetParam(QStringLiteral("PADRON"), padron);
    m_sqlFoto.Open();
    const QByteArray imagem = m_sqlFoto.IsEmpty() ? QByteArray() : m_sqlFoto.Campo(QStringLiteral("IMAGEM_PP")).toByteArray();
    m_sqlFoto.Close();
    m_visao.ExibirFoto(imagem);
}

// ------------------------------------------------------------------------------------------------
// decoding

void TEstacao::EnterCodigoBarras()
{
    if (m_visao.CodigoBarras().isEmpty()) return;
    ProcessarCodigoBarras();
    m_visao.DefinirCodigoBarras(QString());
}

void TEstacao::ProcessarCodigoBarras()
{
    const QString codigo = m_visao.CodigoBarras();
    const TLeituraCodigo l = TDecodificador(m_cfg).Classificar(codigo);
    if (l.Forma == TFormaCodigo::Ignorado) {
        m_visao.Focar(TCampoEstacao::CodBarras);
        return;
    }
    m_visao.ExibirBlocoPedido(false);
    switch (l.Forma) {
    case TFormaCodigo::Ignorado:
        return;
    case TFormaCodigo::FichaOperacao:
        AtualizarFichaOperacao(codigo);
        return;
    case TFormaCodigo::Injetora:
        AtualizarInjetora();
        return;
    case TFormaCodigo::Cracha:
        LerCracha();
        return;
    case TFormaCodigo::Talao:
        AtualizarTalao(codigo);
        return;
    case TFormaCodigo::SubProduto:
        AtualizarSubProd(codigo);
        return;
    case TFormaCodigo::LayoutCliente:
    case TFormaCodigo::Posicional:
        if (l.CamposDefinidos) {
            m_visao.DefinirProg(l.Prog);
            m_visao.DefinirFicha(l.Ficha);
            m_visao.DefinirSubFicha(l.SubFicha);
        }
        if (l.TemSetor) SelecionarSetor(l.Setor);
        AtualizarFicha();
        return;
    }
}

void TEstacao::LerCracha()
{
    const QString codigo = m_visao.CodigoBarras();
    m_visao.DefinirCodigoBarras(QString());
    QString funcionario;
    for (const TFuncionarioLista& f : std::as_const(m_crachas))
        if (f.CRACHA_FU == codigo) {
            funcionario = f.COD_TA;
            break;
        }
    SelecionarFuncionario(funcionario);
    if (empresa(m_cfg, "SERAFO") && codigo == QLatin1String("6781498306")) SelecionarSetor(QStringLiteral("IN"));
    else EscolherSetor();
}

void TEstacao::SairProg() { m_visao.DefinirProg(TDecodificador::SairCampo(m_visao.Prog(), 6)); }

void TEstacao::SairFicha() { m_visao.DefinirFicha(TDecodificador::SairCampo(m_visao.Ficha(), 4)); }

void TEstacao::EnterSubFicha()
{
    const QString s = m_visao.SubFicha();
    if (!s.isEmpty() && s.size() < 4) m_visao.DefinirSubFicha(TDecodificador::PreencherZeros(s, 4));
    ProcessarCodigoBarras();
    m_visao.Focar(m_cfg.PostagemSomenteCodigo() ? TCampoEstacao::CodBarras : TCampoEstacao::Prog);
}

void TEstacao::CliqueDireitoCodigoBarras()
{
    if (m_cfg.BAIXA_POR_CRACHA || m_cfg.BLOQ_DIG_CAMPO_CODBARRAS)
        m_visao.MostrarDialogo(QStringLiteral("Opção inválida!"), TIconeDialogo::Erro);
}

// ------------------------------------------------------------------------------------------------
// reading kinds of the paths still to come

QString TEstacao::MensagemNaoDisponivel()
{
    return QStringLiteral("Este tipo de leitura ainda não está disponível nesta estação.");
}

// ------------------------------------------------------------------------------------------------
// validation and the posting moment

bool TEstacao::ValidarLeitura(const TDadosValidacaoSetor& d, double& qtde)
{
    TdmQuilar& dm = Dm();
    TDadosQuilar dados;
    TdmQuilar::LimparDados(dados);
    dados.Setor = SetorAtual;
    dados.Funcionario = FuncionarioAtual;
    dados.Tipo = d.Tipo;
    dados.TipoOperacaoSetor = TipoOperacaoSetor;
    dados.Prog = d.Prog;
    dados.Ficha = d.Ficha;
    dados.SubFicha = d.SubFicha;
    dados.Operacao = d.Operacao;
    dados.IdSubProd = d.IdSubProd;
    dados.IdFichaCorte = d.IdFichaCorte;
    dados.CodCxColet = d.CodCxColet;
    dados.BaixaPorSubFicha = EhSubFicha;

    const TRetorno r = dm.ValidarAtualizacao(dados);
    if (!r.Ok) {
        // A cut-sheet refusal is shown inside the cut-sheet panel by its caller.
        m_ultimaRecusa = r.Mensagem;
        if (d.Tipo != QLatin1String("FC") && !m_adiarErro) MostrarErro(r.Mensagem);
        return false;
    }
    qtde = dados.Qtde;
    CampoData = dados.CampoData;
    CampoHora = dados.CampoHora;
    TipoAtualizacao = dados.TipoAtualizacao;
    m_dataHoraValidacao = dados.DataHora;
    if (d.Tipo != QLatin1String("FC")) {
        // The validation of these kinds has just read the same order items; reuse them.
        TSQLQuery& itensDm = dm.ItensFicha();
        const bool mesmos = itensDm.Active() && itensDm.ParamByName(QStringLiteral("PROG")).Value.toString() == d.Prog
                            && itensDm.ParamByName(QStringLiteral("FICHA")).Value.toString() == d.Ficha;
        if (mesmos) {
            m_itens = &itensDm;
        } else {
            m_sqlItens.SetParam(QStringLiteral("PROG"), d.Prog);
            m_sqlItens.SetParam(QStringLiteral("FICHA"), d.Ficha);
            m_sqlItens.Open();
            m_itens = &m_sqlItens;
        }
        m_itens->First();
        Paineis().MostrarSetoresAtualizados(d.Prog, d.Ficha, QString(), d.IdSubProd, d.SubFicha, EhSubFicha,
                                            dm.PostagensDaValidacao() ? &dm.Postagens() : nullptr);
    }
    return true;
}

TDataBaixa TEstacao::ObterDataBaixa()
{
    if (DataBaixaManual.isValid()) return TDataBaixa(QStringLiteral("S"), DataBaixaManual);
    m_sqlDataBaixa.Open();
    const QDateTime agora = m_sqlDataBaixa.AsDateTime(QStringLiteral("DATA_HORA"));
    m_sqlDataBaixa.Close();
    return TDataBaixa(QStringLiteral("N"), agora);
}

bool TEstacao::ConfirmarDataBaixa(const QDate& data, const QString& hora)
{
    if (!data.isValid()) {
        m_visao.MostrarDialogo(QStringLiteral("O campo Data deve ser preenchido!"), TIconeDialogo::Erro);
        return false;
    }
    if (hora == QLatin1String("  :  ")) {
        m_visao.MostrarDialogo(QStringLiteral("O campo Hora deve ser preenchido!"), TIconeDialogo::Erro);
        return false;
    }
    const QTime t = QTime::fromString(hora.trimmed(), QStringLiteral("h:mm"));
    if (!t.isValid()) {
        m_visao.MostrarDialogo(QStringLiteral("Campo de Data e Hora inválido, verifique os dados e tente novamente."),
                               TIconeDialogo::Erro);
        return false;
    }
    DataBaixaManual = QDateTime(data, t);
    m_visao.ExibirDataBaixaManual(true, DataBaixaManual.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    return true;
}

void TEstacao::UsarDataServidor()
{
    DataBaixaManual = QDateTime();
    m_visao.ExibirDataBaixaManual(false);
}

// ------------------------------------------------------------------------------------------------
// the sheet / sub-sheet posting

void TEstacao::ExibirItemFicha()
{
    QString prod, padron, descProd, descPad;
    if (m_itens && !m_itens->IsEmpty()) {
        m_itens->First();
        prod = m_itens->AsString(QStringLiteral("PROD_IT"));
        padron = m_itens->AsString(QStringLiteral("PADRON_IT"));
        descProd = m_itens->AsString(QStringLiteral("DESC_PROD"));
        descPad = m_itens->AsString(QStringLiteral("DESC_PAD"));
    }
    m_visao.ExibirProduto(prod + QLatin1Char(' ') + descProd);
    m_visao.ExibirPadronizacao(padron + QLatin1Char(' ') + descPad);
    if (m_cfg.EXIBIR_FOTO_PRODUTO_BAIXADO) ExibirFotoProduto(prod, padron);
}

void TEstacao::AtualizarFicha()
{
    TSistema& sis = Sistema();
    m_timer1 = false;
    m_visao.DefinirTimer1(false);
    if (empresa(m_cfg, "ARVELA") || empresa(m_cfg, "TORIMA")) SelecionarFuncionario(QStringLiteral("001"));
    m_visao.OcultarMensagem();
    m_visao.ExibirQuantidade(0);

    if (m_cfg.BLOQUEAR_SUBFICHA) m_visao.DefinirSubFicha(QStringLiteral("0000"));
    const QString prog = TDecodificador::NormalizarProg(m_visao.Prog());
    const QString ficha = TDecodificador::NormalizarFicha(m_visao.Ficha());
    const QString subFicha = TDecodificador::NormalizarSubFicha(m_visao.SubFicha(), m_cfg.BLOQUEAR_SUBFICHA);
    EhSubFicha = subFicha != QLatin1String("0000");
    const QString tipo = EhSubFicha ? QStringLiteral("S") : QStringLiteral("F");

    // Validation, the posting and every database write of its follow-ups: one transaction.
    std::optional<TTransacao> tr(std::in_place, *sis.Conexao);
    m_itens = nullptr;
    TDadosValidacaoSetor d;
    d.Prog = prog;
    d.Ficha = ficha;
    d.SubFicha = subFicha;
    d.Tipo = tipo;
    double qtde = 0;
    m_adiarErro = true;
    const bool aceita = [&] {
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{m_adiarErro};
        return ValidarLeitura(d, qtde);
    }();
    if (!aceita) {
        // The refusal sounds after the (read-only) transaction has ended.
        tr.reset();
        MostrarErro(m_ultimaRecusa);
        return;
    }

    m_visao.ExibirQuantidade(qtde);
    ExibirItemFicha();

    if (m_cfg.BAIXA_PARCIAL) {
        tr.reset(); // nothing written: the partial-posting dialog must not hold the transaction open
        AbrirBaixaParcial(prog, ficha, subFicha);
        return;
    }

    const TDataBaixa db = ObterDataBaixa();
    const QString setor = SetorAtual;
    const TSetorPainel* sp = Paineis().Setores().LocalizarSetor(setor);

    GravarPostagem(prog, ficha, subFicha, qtde, db);

    if (m_cfg.BX_ESTOQUE_MPRIMA_FICHA && tipo == QLatin1String("F") && m_cfg.SETOR_BX_ESTOQUE_FICHA == setor)
        m_baixaMPrima->BaixaMPrimaFicha(prog, ficha, m_cfg.Usuario);
    // The validation read the server's clock moments ago: its date serves the stock entry.
    Dm().EntradaEstoqueProducao(m_cfg.FILIAL_ESTOQUE, setor, m_dataHoraValidacao, m_cfg.Usuario, subFicha, ficha,
                                prog);
    if (tipo == QLatin1String("F") && m_cfg.SETOR_ENTRADA_ESTOQUE_MPRIMA == setor)
        EntradaMPrimaProcesso(prog, ficha, db.Stamp, setor);
    Dm().AtualizarSitItensFicha(prog, ficha, setor);
    if (m_cfg.REPLICAR_ATU_PED_IND_PROG_ORIG) ReplicarProgOrigem(setor, prog, ficha);
    if (sp && sp->RETORNO_EXTERNO_SE == QLatin1String("S"))
        RetornarExterno(prog, ficha, subFicha, 0, sp->TIPO_SERVICO_EXTERNO_SE, sp->SETOR_SAIDA_EXTERNO_SE);
    MarcarCodCxUnitFicha(setor, prog, ficha, subFicha);
    tr->Commit();

    // Only what is committed reaches the screen, the panels and the network.
    m_visao.ExibirDataBaixa(db.Exibicao);
    Paineis().SetoresAtualizados().RegistrarLinha(m_linhaGravada);
    Paineis().SomarHoraSetor(db.Hora, qtde);
    Paineis().AdicionarDetalhe(db.Hora, prog, ficha, subFicha, FuncionarioAtual, qtde, m_itens);
    Paineis().SomarPostagemSetor(setor, qtde);
    if (sp && sp->ATUETIQ_PORTA_ULTENT_SE > 0) NotificarPortaSetor(prog, ficha, sp->ATUETIQ_PORTA_ULTENT_SE);
    if (sp && !sp->SETOR_AGRUP_SE.isEmpty()) Paineis().SomarPostagemSetor(sp->SETOR_AGRUP_SE, qtde);
    MostrarMensagem(QStringLiteral("Ficha Atualizada."));
    Paineis().AtualizarPendenteProg(prog);
}

void TEstacao::MarcarCodCxUnitFicha(const QString& setor, const QString& prog, const QString& ficha,
                                    const QString& subFicha)
{
    if (!(empresa(m_cfg, "SERAFO") && setor == QLatin1String("MO") && subFicha == QLatin1String("0000"))) return;
    m_sqlCodCxUnit.SetParam(QStringLiteral("PROG"), prog);
    m_sqlCodCxUnit.SetParam(QStringLiteral("FICHA"), ficha);
    m_sqlCodCxUnit.ExecSQL();
}

void TEstacao::GravarPostagem(const QString& prog, const QString& ficha, const QString& subFicha, double qtde,
                              const TDataBaixa& db, const TExtrasPostagem& ids)
{
    const bool entrada = !ids.SempreSaida && CampoData == kDtEntrada;
    if (!entrada && !ids.SempreSaida && CampoData != kDtSaida)
        throw EQuilarError(QStringLiteral("Coluna de data inválida: %1").arg(CampoData));

    TPainelSetoresAtualizados& carregadas = Paineis().SetoresAtualizados();
    if (m_cfg.ModoEntradaSaida() && !entrada && !ids.SempreSaida) {
        // This reading is the exit of the sector's entry posting, when there is one.
        const int linha = carregadas.LocalizarSetor(SetorAtual);
        if (linha >= 0) {
            m_linhaGravada = carregadas.Linha(linha);
            m_sqlCompletarEntrada.SetParam(QStringLiteral("STAMP"), db.Stamp);
            m_sqlCompletarEntrada.SetParam(QStringLiteral("HORA"), db.Hora);
            m_sqlCompletarEntrada.SetParam(QStringLiteral("PROG"), m_linhaGravada.value(QStringLiteral("PROG_PS")));
            m_sqlCompletarEntrada.SetParam(QStringLiteral("FICHA"), m_linhaGravada.value(QStringLiteral("FICHA_PS")));
            m_sqlCompletarEntrada.SetParam(QStringLiteral("SUBFICHA"),
                                           m_linhaGravada.value(QStringLiteral("SUBFICHA_PS")));
            m_sqlCompletarEntrada.SetParam(QStringLiteral("SETOR"), m_linhaGravada.value(QStringLiteral("SETOR_PS")));
            if (m_sqlCompletarEntrada.ExecSQL() == 0)
                throw EDatabaseError(QStringLiteral("Registro não encontrado ou alterado por outro usuário."));
            m_linhaGravada.insert(kDtSaida, db.Stamp);
            m_linhaGravada.insert(QStringLiteral("HORASAIDA_PS"), db.Hora);
            return;
        }
        // No entry of this sector is loaded (the screen and the validation disagree on the mode):
        // a new exit posting, never a change to another sector's row.
    }
    TSQLQuery& q = entrada ? m_sqlInserirEntrada : m_sqlInserirSaida;
    q.SetParam(QStringLiteral("PROG"), prog);
    q.SetParam(QStringLiteral("FICHA"), ficha);
    q.SetParam(QStringLiteral("SUBFICHA"), subFicha);
    q.SetParam(QStringLiteral("SETOR"), SetorAtual);
    q.SetParam(QStringLiteral("FUNCIONARIO"), texto(FuncionarioAtual));
    q.SetParam(QStringLiteral("TIPO_OPERACAO"), texto(TipoOperacaoSetor));
    q.SetParam(QStringLiteral("TIPO_ATUALIZACAO"), texto(TipoAtualizacao));
    q.SetParam(QStringLiteral("TIPO_QUILAR"), texto(TipoQuilarSetor));
    q.SetParam(QStringLiteral("STAMP"), db.Stamp);
    q.SetParam(QStringLiteral("HORA"), db.Hora);
    q.SetParam(QStringLiteral("QTDE"), qtde);
    q.SetParam(QStringLiteral("MANUAL"), db.Manual);
    const auto id = [](qint32 v) { return v != 0 ? QVariant(v) : QVariant(QVariant::Int); };
    q.SetParam(QStringLiteral("CODCXCOLET"), id(ids.CodCxColet));
    q.SetParam(QStringLiteral("ID_SUBPROD"), id(ids.IdSubProd));
    q.SetParam(QStringLiteral("SUBPROD_MPRIMA"), id(ids.SubProdMPrimaId));
    q.ExecSQL();

    // The key is the database's; the panel row is shown without it until the next load.
    m_linhaGravada.clear();
    m_linhaGravada.insert(QStringLiteral("PROG_PS"), prog);
    m_linhaGravada.insert(QStringLiteral("FICHA_PS"), ficha);
    m_linhaGravada.insert(QStringLiteral("SUBFICHA_PS"), subFicha);
    m_linhaGravada.insert(QStringLiteral("SETOR_PS"), SetorAtual);
    m_linhaGravada.insert(QStringLiteral("FUNCIONAR_PS"), texto(FuncionarioAtual));
    m_linhaGravada.insert(QStringLiteral("TIPO_OPERACAO_SETOR_PS"), texto(TipoOperacaoSetor));
    m_linhaGravada.insert(QStringLiteral("TIPO_ATUALIZACAO_PS"), texto(TipoAtualizacao));
    m_linhaGravada.insert(QStringLiteral("TIPO_QUILAR_SETOR_PS"), texto(TipoQuilarSetor));
    m_linhaGravada.insert(entrada ? kDtEntrada : kDtSaida, db.Stamp);
    m_linhaGravada.insert(entrada ? QStringLiteral("HORAENTRADA_PS") : QStringLiteral("HORASAIDA_PS"), db.Hora);
    m_linhaGravada.insert(QStringLiteral("QTDE_PS"), qtde);
    m_linhaGravada.insert(QStringLiteral("DATA_BAIXA_MANUAL_PS"), db.Manual);
    m_linhaGravada.insert(QStringLiteral("CODCXCOLET_PS"), id(ids.CodCxColet));
    m_linhaGravada.insert(QStringLiteral("ID_SUBPROD_PS"), id(ids.IdSubProd));
    m_linhaGravada.insert(QStringLiteral("SUBPROD_MPRIMA_ID_PS"), id(ids.SubProdMPrimaId));
    const TSetorPainel* sp = Paineis().Setores().LocalizarSetor(SetorAtual);
    m_linhaGravada.insert(QStringLiteral("SETOR_AGRUP"), sp ? texto(sp->SETOR_AGRUP_SE) : QVariant(QVariant::String));
}

// ------------------------------------------------------------------------------------------------
// follow-ups

void TEstacao::RetornarExterno(const QString& prog, const QString& ficha, const QString& subFicha,
                               qint32 codCxColet, const QString& tipoServico, const QString& setorSaida)
{
    // Every shipment of the ticket not yet returned gets the return moment; one statement with the
    // shipments' own filters (values bound).
    QStringList sql;
    sql << (m_cfg.BAIXA_SETOR_ENTRADA ? QStringLiteral("update EXTERNO set RETORNO_EX = :RETORNO, SETOR_ENT_EX = :SETOR")
                                      : QStringLiteral("update EXTERNO set RETORNO_EX = :RETORNO, SETOR_SAI_EX = :SETOR"))
        << QStringLiteral("where PROG_EX=:PROG") << QStringLiteral("and FICHA_EX=:FICHA")
        << QStringLiteral("and SUBFICHA_EX=:SUBFICHA");
    if (!setorSaida.isEmpty()) sql << QStringLiteral("and SETOR_SAI_EX = :SETOR_SAI");
    if (!tipoServico.isEmpty()) sql << QStringLiteral("and TP_SERV_EX = :TP_SERV");
    if (codCxColet > 0) sql << QStringLiteral("and CODCXCOLET_EX = :CODCXCOLET");
    sql << QStringLiteral("and RETORNO_EX is null");
    m_sqlExterno.SetSQL(sql);
    const TDataBaixa db = ObterDataBaixa();
    m_sqlExterno.SetParam(QStringLiteral("RETORNO"), db.Stamp);
    m_sqlExterno.SetParam(QStringLiteral("SETOR"), SetorAtual);
    m_sqlExterno.SetParam(QStringLiteral("PROG"), prog);
    m_sqlExterno.SetParam(QStringLiteral("FICHA"), ficha);
    m_sqlExterno.SetParam(QStringLiteral("SUBFICHA"), subFicha);
    if (!setorSaida.isEmpty()) m_sqlExterno.SetParam(QStringLiteral("SETOR_SAI"), setorSaida);
    if (!tipoServico.isEmpty()) m_sqlExterno.SetParam(QStringLiteral("TP_SERV"), tipoServico);
    if (codCxColet > 0) m_sqlExterno.SetParam(QStringLiteral("CODCXCOLET"), codCxColet);
    m_sqlExterno.ExecSQL();
}

int TEstacao::ReplicarProgOrigem(const QString& setor, const QString& prog, const QString& ficha)
{
    int replicas = 0;
    m_sqlReplicar.SetParam(QStringLiteral("PROG"), prog);
    m_sqlReplicar.SetParam(QStringLiteral("FICHA"), ficha);
    m_sqlReplicar.SetParam(QStringLiteral("SETOR"), setor);
    m_sqlReplicar.Open();
    struct Fechar {
        TSQLQuery& q;
        ~Fechar() { q.Close(); }
    } fechar{m_sqlReplicar};
    for (m_sqlReplicar.First(); !m_sqlReplicar.Eof(); m_sqlReplicar.Next()) {
        const qint64 totFicha = qRound64(m_sqlReplicar.AsFloat(QStringLiteral("TOT_PARES_FICHA")));
        const qint64 totSetor = qRound64(m_sqlReplicar.AsFloat(QStringLiteral("TOT_PROD_SETOR")));
        if (totFicha != totSetor || m_sqlReplicar.AsInteger(QStringLiteral("TOT_PROD_SETOR_ORIG")) > 0) continue;
        for (const char* c : kColunasReplica) {
            const QString nome = QString::fromLatin1(c);
            const QVariant v = m_sqlReplicar.Campo(nome);
            const bool vazio = v.isNull() || (v.type() == QVariant::String && v.toString().isEmpty());
            m_sqlInserirReplica.SetParam(nome, vazio ? QVariant(v.type()) : v);
        }
        m_sqlInserirReplica.SetParam(QStringLiteral("PROG_PS"), m_sqlReplicar.Campo(QStringLiteral("PROG_ORIG")));
        m_sqlInserirReplica.SetParam(QStringLiteral("FICHA_PS"), m_sqlReplicar.Campo(QStringLiteral("FICHA_ORIG")));
        m_sqlInserirReplica.ExecSQL();
        ++replicas;
    }
    return replicas;
}

void TEstacao::EntradaMPrimaProcesso(const QString& prog, const QString& ficha, const QDateTime& stamp,
                                     const QString& setor)
{
    if (m_cfg.FILIAL_ENTRADA_ESTOQUE_MPRIMA == 0) return;
    m_sqlMPrimaProcesso.SetParam(QStringLiteral("PROG"), prog);
    m_sqlMPrimaProcesso.SetParam(QStringLiteral("FICHA"), ficha);
    m_sqlMPrimaProcesso.Open();
    struct Fechar {
        TSQLQuery& q;
        ~Fechar() { q.Close(); }
    } fechar{m_sqlMPrimaProcesso};
    if (m_sqlMPrimaProcesso.IsEmpty()) return;
    if (!MarcasEmpresa.isEmpty()) {
        const QString marca = m_sqlMPrimaProcesso.AsString(QStringLiteral("MARCA")).trimmed();
        bool achou = false;
        for (const QString& m : std::as_const(MarcasEmpresa))
            if (m.trimmed().compare(marca, Qt::CaseInsensitive) == 0) achou = true;
        if (!achou) return;
    }
    const int filial = m_cfg.FILIAL_ENTRADA_ESTOQUE_MPRIMA;
    const int item = TDecodificador::Numero(ficha);
    // Every line takes the next order number of the document; inside this transaction nobody else
    // adds lines we would not see, so the maximum is read once.
    m_sqlOrdemEntradaMP.SetParam(QStringLiteral("DOCTO"), prog);
    m_sqlOrdemEntradaMP.SetParam(QStringLiteral("FILIAL"), filial);
    m_sqlOrdemEntradaMP.SetParam(QStringLiteral("ITEM"), item);
    m_sqlOrdemEntradaMP.Open();
    int ordem = m_sqlOrdemEntradaMP.AsInteger(QStringLiteral("ULTIMA_ORDEM"));
    m_sqlOrdemEntradaMP.Close();
    const QString infAdic = QStringLiteral("LANÇAMENTO GERADO PELA ATUALIZACAO DA PROG/FICHA/SETOR ") + prog
                            + QLatin1Char('/') + ficha + QLatin1Char('/') + setor;
    for (m_sqlMPrimaProcesso.First(); !m_sqlMPrimaProcesso.Eof(); m_sqlMPrimaProcesso.Next()) {
        const QVariant qtde = m_sqlMPrimaProcesso.Campo(QStringLiteral("QTDE"));
        if (qtde.toDouble() == 0) continue;
        const QString tam = m_sqlMPrimaProcesso.AsString(QStringLiteral("TAM"));
        const bool comGrade = tam != QLatin1String("00");
        TSQLQuery& q = m_sqlInserirEntradaMP;
        q.SetParam(QStringLiteral("FILIAL"), filial);
        q.SetParam(QStringLiteral("DOCTO"), prog);
        q.SetParam(QStringLiteral("ITEM"), item);
        q.SetParam(QStringLiteral("ORDEM"), ++ordem);
        q.SetParam(QStringLiteral("MPRIMA"), m_sqlMPrimaProcesso.Campo(QStringLiteral("MPRIMA")));
        q.SetParam(QStringLiteral("COR"), m_sqlMPrimaProcesso.Campo(QStringLiteral("COR")));
        q.SetParam(QStringLiteral("PROD"), QVariant(QVariant::String));
        q.SetParam(QStringLiteral("PADRON"), QVariant(QVariant::String));
        q.SetParam(QStringLiteral("TAMANHO"), comGrade ? QVariant(tam) : QVariant(QVariant::String));
        q.SetParam(QStringLiteral("MARCA"), QVariant(QVariant::String));
        q.SetParam(QStringLiteral("DATA"), stamp);
        q.SetParam(QStringLiteral("USUARIO"), m_cfg.Usuario);
        q.SetParam(QStringLiteral("COMGRADE"), comGrade ? QStringLiteral("S") : QStringLiteral("N"));
        q.SetParam(QStringLiteral("PRECO"), 0);
        q.SetParam(QStringLiteral("QTDE"), qtde);
        q.SetParam(QStringLiteral("ID_PROD_ITEM_ESTOQUE"), 0);
        q.SetParam(QStringLiteral("INFADIC"), infAdic);
        q.SetParam(QStringLiteral("PROG"), prog);
        q.SetParam(QStringLiteral("FICHA"), ficha);
        q.ExecSQL();
    }
}

void TEstacao::NotificarEtiquetaUnitaria(qint32 codCxColet)
{
    m_notificador->NotificarEtiquetaUnitaria(codCxColet, quint16(m_cfg.PORTA_UDP));
}

void TEstacao::NotificarPortaSetor(const QString& prog, const QString& ficha, int porta)
{
    m_notificador->NotificarPortaSetor(prog, ficha, quint16(porta));
}

// ------------------------------------------------------------------------------------------------
// pickers

QVector<TSetorLista> TEstacao::SetoresDoFuncionario()
{
    auto abrir = [this](bool porFuncionario) {
        QStringList sql{QStringLiteral("select DISTINCT COD_SE, NOME_SE, SETORANT_SE, RETORNO_EXTERNO_SE, SETOR_SAIDA_EXTERNO_SE"),
                        QStringLiteral("from SETOR"),
                        QStringLiteral("left join setor_funcionario sf on sf.setor_sf = cod_se"),
                        QStringLiteral("where SEQPROD_SE = 'S'")};
        if (porFuncionario) sql << QStringLiteral("and sf.funcionario_sf = :func");
        sql << QStringLiteral("order by ORDEM_SE, COD_SE");
        m_sqlSetoresFunc.SetSQL(sql);
        if (porFuncionario) m_sqlSetoresFunc.SetParam(QStringLiteral("func"), FuncionarioAtual);
        m_sqlSetoresFunc.Open();
    };
    abrir(!FuncionarioAtual.isEmpty());
    if (m_sqlSetoresFunc.IsEmpty() && !FuncionarioAtual.isEmpty()) abrir(false);
    QVector<TSetorLista> r;
    for (m_sqlSetoresFunc.First(); !m_sqlSetoresFunc.Eof(); m_sqlSetoresFunc.Next())
        r.append({m_sqlSetoresFunc.AsString(QStringLiteral("COD_SE")), m_sqlSetoresFunc.AsString(QStringLiteral("NOME_SE")),
                  m_sqlSetoresFunc.AsString(QStringLiteral("SETORANT_SE")),
                  m_sqlSetoresFunc.AsString(QStringLiteral("RETORNO_EXTERNO_SE")),
                  m_sqlSetoresFunc.AsString(QStringLiteral("SETOR_SAIDA_EXTERNO_SE"))});
    m_sqlSetoresFunc.Close();
    return r;
}

QVector<TFuncionarioLista> TEstacao::FuncionariosDoSetor()
{
    auto abrir = [this](bool porSetor) {
        QStringList sql{QStringLiteral("select DISTINCT f.codigo_fu COD_TA, f.nome_fu DESC_TA, CRACHA_FU"),
                        QStringLiteral("from funcionario f"),
                        QStringLiteral("left join setor_funcionario sf on sf.funcionario_sf = f.codigo_fu"),
                        QStringLiteral("where f.ATIVO_FU IS DISTINCT FROM 'N'")};
        if (porSetor) sql << QStringLiteral("and sf.setor_sf = :setor");
        sql << QStringLiteral("order by nome_fu");
        m_sqlFuncSetor.SetSQL(sql);
        if (porSetor) m_sqlFuncSetor.SetParam(QStringLiteral("setor"), SetorAtual);
        m_sqlFuncSetor.Open();
    };
    abrir(!SetorAtual.isEmpty());
    if (m_sqlFuncSetor.IsEmpty() && !SetorAtual.isEmpty()) abrir(false);
    m_listaFuncionarios.clear();
    for (m_sqlFuncSetor.First(); !m_sqlFuncSetor.Eof(); m_sqlFuncSetor.Next())
        m_listaFuncionarios.append({m_sqlFuncSetor.AsString(QStringLiteral("COD_TA")),
                                    m_sqlFuncSetor.AsString(QStringLiteral("DESC_TA")),
                                    m_sqlFuncSetor.AsString(QStringLiteral("CRACHA_FU"))});
    m_sqlFuncSetor.Close();
    return m_listaFuncionarios;
}

QVector<TFuncionarioLista> TEstacao::ListarTodosFuncionarios()
{
    SelecionarSetor(QString());
    return FuncionariosDoSetor();
}

bool TEstacao::F1Permitido() const { return !m_cfg.BAIXA_POR_CRACHA; }

bool TEstacao::F2Permitido() const { return m_cfg.FUNCIONARIO_PADRAO.isEmpty() && !m_cfg.BAIXA_POR_CRACHA; }

void TEstacao::EscolherSetor()
{
    const QString anterior = SetorAtual;
    if (m_cfg.SEMPRE_SELEC_TODOS_SETORES && !m_cfg.BAIXA_POR_CRACHA) {
        SelecionarSetor(QString());
        SelecionarFuncionario(QString());
    }
    const QVector<TSetorLista> setores = SetoresDoFuncionario();
    if (setores.size() == 1) {
        SelecionarSetor(setores.first().COD_SE);
    } else {
        const int i = m_visao.EscolherSetor(setores);
        SelecionarSetor(i >= 0 && i < setores.size() ? setores.at(i).COD_SE : QString());
    }
    if (SetorAtual != anterior) Paineis().AtualizarDiaSetor(SetorAtual);
    m_visao.Focar(TCampoEstacao::CodBarras);
}

void TEstacao::EscolherFuncionario()
{
    FuncionariosDoSetor();
    if (m_listaFuncionarios.size() == 1) {
        SelecionarFuncionario(m_listaFuncionarios.first().COD_TA);
    } else {
        QVector<TFuncionarioLista> lista = m_listaFuncionarios;
        const int i = m_visao.EscolherFuncionario(lista, *this);
        m_listaFuncionarios = lista;
        SelecionarFuncionario(i >= 0 && i < lista.size() ? lista.at(i).COD_TA : QString());
    }
    m_visao.Focar(TCampoEstacao::CodBarras);
}

void TEstacao::EscolherOperacaoSetor()
{
    const int i = m_visao.EscolherOperacaoSetor(m_operacoes);
    DefinirOperacaoSetor(i >= 0 && i < m_operacoes.size() ? m_operacoes.at(i).Codigo : QString());
    m_visao.Focar(TCampoEstacao::CodBarras);
}

void TEstacao::EscolherTipoQuilar()
{
    const int i = m_visao.EscolherTipoQuilar(m_tiposQuilar);
    if (i >= 0 && i < m_tiposQuilar.size()) {
        TipoQuilarSetor = m_tiposQuilar.at(i).Codigo;
        m_visao.ExibirTipoQuilar(m_tiposQuilar.at(i).Descricao);
    } else {
        TipoQuilarSetor.clear();
        m_visao.ExibirTipoQuilar(QString());
    }
    m_visao.Focar(TCampoEstacao::CodBarras);
}

TParametrosLeitura TEstacao::ParametrosLeitura() const
{
    TParametrosLeitura p;
    p.PROG_POSINI = m_cfg.PROG_POSINI;
    p.PROG_TAM = m_cfg.PROG_TAM;
    p.FICHA_POSINI = m_cfg.FICHA_POSINI;
    p.FICHA_TAM = m_cfg.FICHA_TAM;
    p.SUBFICHA_POSINI = m_cfg.SUBFICHA_POSINI;
    p.SUBFICHA_TAM = m_cfg.SUBFICHA_TAM;
    p.SETOR_POSINI = m_cfg.SETOR_POSINI;
    p.SETOR_TAM = m_cfg.SETOR_TAM;
    p.ESTEIRA_QTDE = m_cfg.ESTEIRA_QTDE;
    p.ESTEIRA_TEMPO = m_cfg.ESTEIRA_TEMPO;
    return p;
}

void TEstacao::EditarParametrosLeitura()
{
    if (!m_cfg.UsuarioSuporte()) return;
    TParametrosLeitura p = ParametrosLeitura();
    if (m_visao.EditarParametrosLeitura(p)) SalvarParametrosLeitura(p);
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
    for (const auto& v : valores) sis.SetParametro(g, QString::fromLatin1(v.first), QString::number(v.second));
    m_cfg.PROG_POSINI = p.PROG_POSINI;
    m_cfg.PROG_TAM = p.PROG_TAM;
    m_cfg.FICHA_POSINI = p.FICHA_POSINI;
    m_cfg.FICHA_TAM = p.FICHA_TAM;
    m_cfg.SUBFICHA_POSINI = p.SUBFICHA_POSINI;
    m_cfg.SUBFICHA_TAM = p.SUBFICHA_TAM;
    m_cfg.SETOR_POSINI = p.SETOR_POSINI;
    m_cfg.SETOR_TAM = p.SETOR_TAM;
    m_cfg.ESTEIRA_QTDE = p.ESTEIRA_QTDE;
    m_cfg.ESTEIRA_TEMPO = p.ESTEIRA_TEMPO;
    if (m_paineis) {
        m_paineis->Esteira().DefinirEsteiraQtde(p.ESTEIRA_QTDE);
        m_paineis->Esteira().DefinirEsteiraTempo(p.ESTEIRA_TEMPO);
    }
}
