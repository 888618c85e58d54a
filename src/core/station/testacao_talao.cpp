// Collective-box readings, and the steps the box, sub-product, operation-sheet and moulding-line
// readings share.
#include "station/testacao.h"

#include "data/tbaixamprima.h"
#include "data/tdmquilar.h"
#include "station/paineis/tpaineis.h"
#include "sql/tconexao.h"
#include "system/tsistema.h"

#include <optional>

namespace {

// Handles a collective-box reading from start to finish and provides small steps that the other
// code-reading kinds reuse. AtualizarTalao decodes the code, looks the box up and shows its
// product and order. Then, in one transaction, it validates, writes the posting, runs the
// follow-ups, may record the box in CODCXCOLET_ATU, and commits. Only after the commit does it run
// any deferred raw-material issue, update the panels, broadcast the unit label and show the green
// message. ValidarLeituraAdiada and ValidarLeituraOuRecusar keep a refusal silent until its
// transaction has ended.
const char* const kSqlCxColetAtu =
    R"(insert into CODCXCOLET_ATU (ID_CX, CODIGO_CXCOLET_CX, DATA_CX, TIPO_ATU_CX, STATUS_CX) VALUES (0, :COD_CXCOLET, CURRENT_TIMESTAMP, :TIPO_ATU, :COD_STATUS);)";

} // namespace

// ------------------------------------------------------------------------------------------------
// shared steps

void TEstacao::IniciarLeituraCodigo()
{
    // Disables the periodic timer both in the station's state and on the view, so it cannot fire
    // while the reading runs, and clears the previous message.
    m_timer1 = false;
    m_visao.DefinirTimer1(false);
    m_visao.OcultarMensagem();
}

// Sets m_adiarErro for this one validation only. The local Fim guard clears it on every exit, even
// when ValidarLeitura throws, so later validations report their own refusals again.
bool TEstacao::ValidarLeituraAdiada(const TDadosValidacaoSetor& dados, double& qtde)
{
    // A refusal must sound only after the reading's transaction has ended: the caller shows it.
    m_adiarErro = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_adiarErro};
    return ValidarLeitura(dados, qtde);
}

// A refusal rolls the reading's transaction back, then shows.
bool TEstacao::ValidarLeituraOuRecusar(const TDadosValidacaoSetor& dados, std::optional<TTransacao>& tr, double& qtde)
{
    if (ValidarLeituraAdiada(dados, qtde)) return true;
    // Resetting the optional ends the transaction uncommitted before the refusal is shown, so a
    // caller that gets false must not use tr again.
    tr.reset();
    MostrarErro(m_ultimaRecusa);
    return false;
}

void TEstacao::ExibirProdutoLido(const QString& prod, const QString& descProd, const QString& padron,
                                 const QString& descPad, const QString& separador)
{
    // The separator joins code and description; for example "123", " " and "TENIS" show as "123
    // TENIS".
    m_visao.ExibirProduto(prod + separador + descProd);
    m_visao.ExibirPadronizacao(padron + separador + descPad);
    if (m_cfg.EXIBIR_FOTO_PRODUTO_BAIXADO) ExibirFotoProduto(prod, padron);
}

void TEstacao::ExibirFichaLida(const TSQLQuery& q, const QString& prog, const QString& ficha, const QString& subFicha)
{
    ExibirProdutoLido(q.AsString(QStringLiteral("PROD_IT")), q.AsString(QStringLiteral("DESC_PROD")),
                      q.AsString(QStringLiteral("PADRON_IT")), q.AsString(QStringLiteral("DESC_PAD")),
                      QStringLiteral(" "));
    m_visao.DefinirProg(prog);
    m_visao.DefinirFicha(ficha);
    m_visao.DefinirSubFicha(subFicha);
}

void TEstacao::AguardarProximoCodigo()
{
    m_visao.DefinirCodigoBarras(QString());
    m_visao.Focar(TCampoEstacao::CodBarras);
}

void TEstacao::SeguimentosFicha(const QString& prog, const QString& ficha, const QString& subFicha,
                                const QDateTime& dataServidor, qint32 codCxColet, bool entradaEstoque,
                                bool retornoExterno)
{
    // The sector is fixed once, so every follow-up below works on the same sector.
    const QString setor = SetorAtual;
    if (entradaEstoque)
        Dm().EntradaEstoqueProducao(m_cfg.FILIAL_ESTOQUE, setor, dataServidor, m_cfg.Usuario, subFicha, ficha, prog);
    Dm().AtualizarSitItensFicha(prog, ficha, setor);
    if (m_cfg.REPLICAR_ATU_PED_IND_PROG_ORIG) ReplicarProgOrigem(setor, prog, ficha);
    // The external return also needs the current sector in the panel's sector list with
    // RETORNO_EXTERNO_SE "S"; a sector missing from that list skips it.
    if (!retornoExterno) return;
    const TSetorPainel* sp = Paineis().Setores().LocalizarSetor(setor);
    if (sp && sp->RETORNO_EXTERNO_SE == QLatin1String("S"))
        RetornarExterno(prog, ficha, subFicha, codCxColet, sp->TIPO_SERVICO_EXTERNO_SE, sp->SETOR_SAIDA_EXTERNO_SE);
}

void TEstacao::ExibirPostagemGravada(const QString& prog, const QString& ficha, const QString& subFicha, double qtde,
                                     const TDataBaixa& db, const QString& setor)
{
    // m_linhaGravada is the row GravarPostagem just wrote, so this must run after the posting.
    Paineis().SetoresAtualizados().RegistrarLinha(m_linhaGravada);
    Paineis().SomarHoraSetor(db.Hora, qtde);
    Paineis().AdicionarDetalhe(db.Hora, prog, ficha, subFicha, FuncionarioAtual, qtde);
    // These readings do not add to a grouping sector.
    Paineis().SomarPostagemSetor(setor, qtde);
}

// ------------------------------------------------------------------------------------------------
// collective box

void TEstacao::AtualizarTalao(const QString& codigo)
{
    TSistema& sis = Sistema();
    IniciarLeituraCodigo();
    m_visao.ExibirQuantidade(0);
    m_visao.ExibirBlocoPedido(true);

    // N + box digits (7 or 9) + the sector where the box is read; "00" keeps the station's sector.
    const qint32 codCxColet = TDecodificador::Numero(codigo.mid(1, codigo.size() - 3));
    const QString setorLido = codigo.right(2);
    if (setorLido != QLatin1String("00")) SelecionarSetor(setorLido);

    QString mensagem;
    // No transaction is open yet, so a box that is not found only shows its message.
    if (!Dm().LocalizarCxColetiva(codCxColet, mensagem)) {
        MostrarErro(mensagem);
        return;
    }
    // The validation looks the box up again: keep what the posting needs.
    const TSQLQuery& cx = Dm().CxColetiva();
    const QString prog = cx.AsString(QStringLiteral("PROG_IT"));
    const QString ficha = cx.AsString(QStringLiteral("FICHA_IT"));
    const QString subFicha = TDecodificador::PreencherZeros(cx.AsString(QStringLiteral("TALAO_CX")), 4);
    const double qtdeCaixa = cx.AsFloat(QStringLiteral("QTDEPAR_CX"));
    const QString pedido = cx.AsString(QStringLiteral("PEDIDO_CX"));
    const QString itemPed = cx.AsString(QStringLiteral("ITEMPED_CX"));
    const QString numeracao = cx.AsString(QStringLiteral("NUMERACAO_CX"));
    const QString qtPares = cx.AsString(QStringLiteral("QTPARES_CX"));
    const QString tipoPv = cx.AsString(QStringLiteral("TIPO_PV"));
    m_visao.ExibirQuantidade(qtdeCaixa);
    ExibirFichaLida(cx, prog, ficha, subFicha);
    m_visao.ExibirBlocoPedido(true, pedido + QLatin1Char('-') + itemPed);
    // A box always carries its sub-sheet (TALAO_CX), so the reading counts as a sub-sheet one.
    EhSubFicha = true;

    // The transaction opens only after the box is found; the validation and every write up to the
    // commit join it.
    std::optional<TTransacao> tr(std::in_place, *sis.Conexao);
    double qtde = 0;
    if (!ValidarLeituraOuRecusar({.Prog = prog, .Ficha = ficha, .SubFicha = subFicha, .Tipo = QStringLiteral("T"),
                                  .CodCxColet = codCxColet},
                                 tr, qtde))
        return;

    const TDataBaixa db = ObterDataBaixa();
    const QString setor = SetorAtual;
    // Without its branch the issue only shows an error box: that waits until the transaction ends.
    const bool baixaMPrima = TBaixaMPrima::DeveBaixarCaixa(m_baixaMPrima->Config(), tipoPv, setor);
    // When FILIAL_BX_ESTOQUE_TALAO is 0, BaixaMPrimaCaixa is not called here but after the commit,
    // outside the transaction.
    const bool avisarFilialMPrima = baixaMPrima && m_baixaMPrima->Config().FILIAL_BX_ESTOQUE_TALAO == 0;
    if (baixaMPrima && !avisarFilialMPrima)
        m_baixaMPrima->BaixaMPrimaCaixa(prog, pedido, itemPed, numeracao, qtPares, m_cfg.Usuario);

    TExtrasPostagem extras;
    extras.CodCxColet = codCxColet;
    // The box's pair count, not the validated qtde, is the quantity written and later shown.
    extras.SempreSaida = true;
    GravarPostagem(prog, ficha, subFicha, qtdeCaixa, db, extras);

    if (m_cfg.VERIFICA_LIBERACAO_ITEM_TALAO)
        Dm().LiberarItemTalao(codCxColet, m_cfg.FILIAL_ESTOQUE, db.Stamp, m_cfg.Usuario, setor);
    // The validation read the server's clock moments ago: its date serves the stock entry.
    SeguimentosFicha(prog, ficha, subFicha, m_dataHoraValidacao, codCxColet, !m_cfg.VERIFICA_LIBERACAO_ITEM_TALAO,
                     true);
    // The same flag later gates the UDP unit-label broadcast, so only boxes recorded in
    // CODCXCOLET_ATU are announced.
    const bool registrarCaixa = setor == m_cfg.SETOR_GRAVAR_CODCXCOLET_ATU;
    if (registrarCaixa) {
        // The statement is bound to the connection and SQL on every use, with type "ES" and status
        // "1".
        m_sqlCxColetAtu.SetConexao(sis.Conexao.get());
        m_sqlCxColetAtu.SetSQL(QString::fromUtf8(kSqlCxColetAtu));
        m_sqlCxColetAtu.SetParam(QStringLiteral("COD_CXCOLET"), codCxColet);
        m_sqlCxColetAtu.SetParam(QStringLiteral("TIPO_ATU"), QStringLiteral("ES"));
        m_sqlCxColetAtu.SetParam(QStringLiteral("COD_STATUS"), QStringLiteral("1"));
        m_sqlCxColetAtu.ExecSQL();
    }
    // Everything below acts only on a committed posting: panels, label, message and pending
    // figures.
    tr->Commit();

    if (avisarFilialMPrima)
        m_baixaMPrima->BaixaMPrimaCaixa(prog, pedido, itemPed, numeracao, qtPares, m_cfg.Usuario);
    ExibirPostagemGravada(prog, ficha, subFicha, qtdeCaixa, db, setor);
    if (registrarCaixa && m_cfg.PORTA_UDP > 0) NotificarEtiquetaUnitaria(codCxColet);
    AguardarProximoCodigo();
    MostrarMensagem(QStringLiteral("Ficha de Talão Atualizada."));
    // The program's pending figures are refreshed last, after the message has been shown.
    Paineis().AtualizarPendenteProg(prog);
}
