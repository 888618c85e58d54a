// Collective-box readings.
#include "station/testacao_p.h"

#include "sql/tconexao.h"
#include "station/tdecodificador.h"
#include "system/tsistema.h"

#include <optional>

namespace {

const char* const kSqlCxColetAtu =
    R"(insert into CODCXCOLET_ATU (ID_CX, CODIGO_CXCOLET_CX, DATA_CX, TIPO_ATU_CX, STATUS_CX) VALUES (0, :COD_CXCOLET, CURRENT_TIMESTAMP, :TIPO_ATU, :COD_STATUS);)";

} // namespace

// ------------------------------------------------------------------------------------------------
// collective box

void TEstacao::AtualizarTalao(const QString& codigo)
{
    TSistema& sis = Sistema();
    IniciarLeituraCodigo();
    m_d->visao.ExibirQuantidade(0);
    m_d->visao.ExibirBlocoPedido(true);

    // N + box digits (7 or 9) + the sector where the box is read; "00" keeps the station's sector.
    const qint32 codCxColet = TDecodificador::Numero(codigo.mid(1, codigo.size() - 3));
    const QString setorLido = codigo.right(2);
    if (setorLido != QLatin1String("00")) SelecionarSetor(setorLido);

    QString mensagem;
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
    m_d->visao.ExibirQuantidade(qtdeCaixa);
    ExibirFichaLida(cx, prog, ficha, subFicha);
    m_d->visao.ExibirBlocoPedido(true, pedido + QLatin1Char('-') + itemPed);
    EhSubFicha = true;

    double qtde = 0;
    TDataBaixa db;
    const QString setor = SetorAtual;
    // Without its branch the issue only shows an error box: that waits until the transaction ends.
    const bool baixaMPrima = TBaixaMPrima::DeveBaixarCaixa(m_d->baixaMPrima->Config(), tipoPv, setor);
    const bool avisarFilialMPrima = baixaMPrima && m_d->baixaMPrima->Config().FILIAL_BX_ESTOQUE_TALAO == 0;
    const bool registrarCaixa = setor == m_d->cfg.SETOR_GRAVAR_CODCXCOLET_ATU;
    const bool gravada = TransacaoLeitura(ChaveFicha(prog, ficha), [&] {
        if (!ValidarLeituraAdiada({.Prog = prog, .Ficha = ficha, .SubFicha = subFicha, .Tipo = QStringLiteral("T"),
                                   .CodCxColet = codCxColet},
                                  qtde))
            return false;
        db = ObterDataBaixa();
        if (baixaMPrima && !avisarFilialMPrima)
            m_d->baixaMPrima->BaixaMPrimaCaixa(prog, pedido, itemPed, numeracao, qtPares, m_d->cfg.Usuario);

        TExtrasPostagem extras;
        extras.CodCxColet = codCxColet;
        extras.SempreSaida = true;
        GravarPostagem(prog, ficha, subFicha, qtdeCaixa, db, extras);

        if (m_d->cfg.VERIFICA_LIBERACAO_ITEM_TALAO)
            Dm().LiberarItemTalao(codCxColet, m_d->cfg.FILIAL_ESTOQUE, db.Stamp, m_d->cfg.Usuario, setor);
        // The validation read the server's clock moments ago: its date serves the stock entry.
        SeguimentosFicha(prog, ficha, subFicha, m_d->dataHoraValidacao, codCxColet,
                         !m_d->cfg.VERIFICA_LIBERACAO_ITEM_TALAO, true);
        if (registrarCaixa) {
            m_d->sqlCxColetAtu.SetConexao(sis.Conexao.get());
            m_d->sqlCxColetAtu.SetSQL(QString::fromUtf8(kSqlCxColetAtu));
            m_d->sqlCxColetAtu.SetParam(QStringLiteral("COD_CXCOLET"), codCxColet);
            m_d->sqlCxColetAtu.SetParam(QStringLiteral("TIPO_ATU"), QStringLiteral("ES"));
            m_d->sqlCxColetAtu.SetParam(QStringLiteral("COD_STATUS"), QStringLiteral("1"));
            m_d->sqlCxColetAtu.ExecSQL();
        }
        return true;
    });
    if (!gravada) {
        MostrarErro(m_d->ultimaRecusa);
        return;
    }

    if (avisarFilialMPrima)
        m_d->baixaMPrima->BaixaMPrimaCaixa(prog, pedido, itemPed, numeracao, qtPares, m_d->cfg.Usuario);
    ExibirPostagemGravada(prog, ficha, subFicha, qtdeCaixa, db, setor);
    if (registrarCaixa && m_d->cfg.PORTA_UDP > 0) NotificarEtiquetaUnitaria(codCxColet);
    AguardarProximoCodigo();
    MostrarMensagem(QStringLiteral("Ficha de Talão Atualizada."));
    Paineis().DescontarPostagemPendente(prog, setor, qtdeCaixa);
}
