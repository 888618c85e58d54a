// Collective-box readings.
#include "station/testacao_p.h"

#include "station/tdecodificador.h"

namespace {

// ID_CX is sent as 0 and the date comes from the server's CURRENT_TIMESTAMP. Box code, update type
// and status are bound per reading.
const char* const kSqlCxColetAtu =
    R"(insert into CODCXCOLET_ATU (ID_CX, CODIGO_CXCOLET_CX, DATA_CX, TIPO_ATU_CX, STATUS_CX) VALUES (0, :COD_CXCOLET, CURRENT_TIMESTAMP, :TIPO_ATU, :COD_STATUS);)";

} // namespace

// SQL and connection are set once here, so AtualizarTalao only binds parameters and executes.
void TEstacao::Privado::PrepararTalao(TConexao* con)
{
    sqlCxColetAtu.SetConexao(con);
    sqlCxColetAtu.SetSQL(QString::fromUtf8(kSqlCxColetAtu));
}

// ------------------------------------------------------------------------------------------------
// collective box

void TEstacao::AtualizarTalao(TLeituraCodigo l)
{
    IniciarLeituraCodigo();
    m_d->visao.ExibirQuantidade(0);
    m_d->visao.ExibirBlocoPedido(true);
    // A sector carried by the reading replaces the current one; without it, the station's sector
    // stays.
    if (!l.Setor.isEmpty()) SelecionarSetor(l.Setor);

    QString mensagem;
    if (!Dm().LocalizarCxColetiva(l.CodCxColet, mensagem)) {
        MostrarErro(mensagem);
        return;
    }
    // The validation looks the box up again: keep what the posting needs.
    const TSQLQuery& cx = Dm().CxColetiva();
    l.Prog = cx.AsString(QStringLiteral("PROG_IT"));
    l.Ficha = cx.AsString(QStringLiteral("FICHA_IT"));
    l.SubFicha = TDecodificador::PreencherZeros(cx.AsString(QStringLiteral("TALAO_CX")), 4);
    l.Qtde = cx.AsFloat(QStringLiteral("QTDEPAR_CX"));
    const QString pedido = cx.AsString(QStringLiteral("PEDIDO_CX"));
    const QString itemPed = cx.AsString(QStringLiteral("ITEMPED_CX"));
    const QString numeracao = cx.AsString(QStringLiteral("NUMERACAO_CX"));
    const QString qtPares = cx.AsString(QStringLiteral("QTPARES_CX"));
    const QString tipoPv = cx.AsString(QStringLiteral("TIPO_PV"));
    m_d->visao.ExibirQuantidade(l.Qtde);
    ExibirFichaLida(cx, l);
    // The order block shows order and item joined by a dash, e.g. 1234-2.
    m_d->visao.ExibirBlocoPedido(true, pedido + QLatin1Char('-') + itemPed);
    EhSubFicha = l.PorSubFicha;

    double qtde = 0;
    TDataBaixa db;
    const QString setor = SetorAtual;
    // Without its branch the issue only shows an error box: that waits until the transaction ends.
    const bool baixaMPrima = TBaixaMPrima::DeveBaixarCaixa(m_d->baixaMPrima->Config(), tipoPv, setor);
    // A zero FILIAL_BX_ESTOQUE_TALAO moves the material issue out of Gravar into Exibir, after the
    // transaction. Otherwise the issue runs inside Gravar, before the posting.
    const bool avisarFilialMPrima = baixaMPrima && m_d->baixaMPrima->Config().FILIAL_BX_ESTOQUE_TALAO == 0;
    // Both the box log row and the UDP label notice depend on this match, which is decided once
    // before the transaction.
    const bool registrarCaixa = setor == m_d->cfg.SETOR_GRAVAR_CODCXCOLET_ATU;
    ExecutarLeitura(l, {
        .Validar = [&] { return ValidarLeituraAdiada(l, qtde); },
        .Gravar = [&] {
            db = ObterDataBaixa();
            if (baixaMPrima && !avisarFilialMPrima)
                m_d->baixaMPrima->BaixaMPrimaCaixa(l.Prog, pedido, itemPed, numeracao, qtPares, m_d->cfg.Usuario);
            GravarPostagem(l, l.Qtde, db);
        },
        .Seguimentos = [&] {
            // When item release is checked, LiberarItemTalao runs and SeguimentosFicha receives
            // false as its third argument.
            if (m_d->cfg.VERIFICA_LIBERACAO_ITEM_TALAO)
                Dm().LiberarItemTalao(l.CodCxColet, m_d->cfg.FILIAL_ESTOQUE, db.Stamp, m_d->cfg.Usuario, setor);
            // The validation read the server's clock moments ago: its date serves the stock entry.
            SeguimentosFicha(l, m_d->dataHoraValidacao, !m_d->cfg.VERIFICA_LIBERACAO_ITEM_TALAO, true);
            // Inserts an "ES" row with status 1 in the follow-up step, only for the configured
            // sector.
            if (registrarCaixa) {
                m_d->sqlCxColetAtu.SetParam(QStringLiteral("COD_CXCOLET"), l.CodCxColet);
                m_d->sqlCxColetAtu.SetParam(QStringLiteral("TIPO_ATU"), QStringLiteral("ES"));
                m_d->sqlCxColetAtu.SetParam(QStringLiteral("COD_STATUS"), QStringLiteral("1"));
                m_d->sqlCxColetAtu.ExecSQL();
            }
        },
        .Exibir = [&] {
            if (avisarFilialMPrima)
                m_d->baixaMPrima->BaixaMPrimaCaixa(l.Prog, pedido, itemPed, numeracao, qtPares, m_d->cfg.Usuario);
            ExibirPostagemGravada(l, l.Qtde, db, setor);
            // The label notice goes out only when the box was logged and a UDP port is configured
            // (PORTA_UDP > 0).
            if (registrarCaixa && m_d->cfg.PORTA_UDP > 0) NotificarEtiquetaUnitaria(l.CodCxColet);
            AguardarProximoCodigo();
            MostrarMensagem(QStringLiteral("Ficha de Talão Atualizada."));
            Paineis().DescontarPostagemPendente(l.Prog, setor, l.Qtde);
        },
    });
}
