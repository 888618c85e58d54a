// Cut sheets: read in their own panel (F5) so their codes never reach the ticket decoding; a
// passage is a FICHA_CORTE_ATU_SETOR row, never a PRODUCAO_SETOR one.
#include "station/testacao_p.h"

#include "station/ipainelfichacorte.h"
#include "station/tdecodificador.h"

void TEstacao::AbrirFichaCorte()
{
    const TSetorPainel* s = SetorAtual.isEmpty() ? nullptr : Paineis().Setores().LocalizarSetor(SetorAtual);
    const QString nomeSetor = s ? s->NOME_SE : QString();
    if (nomeSetor.isEmpty()) {
        m_d->visao.MostrarDialogo(QStringLiteral("Informe o setor antes de atualizar a ficha de corte."),
                               TIconeDialogo::Aviso);
        return;
    }
    if (!m_d->cfg.SETOR_BX_FICHA_CORTE.isEmpty() && !Dm().SetorBaixaFichaCorte(SetorAtual)) {
        m_d->visao.MostrarDialogo(QStringLiteral("Setor não está autorizado para atualizar a ficha de corte."),
                               TIconeDialogo::Aviso);
        return;
    }
    m_d->visao.MostrarPainelFichaCorte(nomeSetor, NomeFuncionarioLista(FuncionarioAtual));
}

void TEstacao::AtualizarFichaCorte(const QString& codigo, IPainelFichaCorte& painel)
{
    painel.ExibirFichaCorte(QString(), QString(), QString(), 0);
    painel.OcultarMensagemFichaCorte();

    const TLeituraCodigo l = TDecodificador::LerFichaCorte(codigo);
    double qtde = 0;
    QString cor, descCor, descMPrima, faca, descFaca;
    int mprima = 0;
    TDataBaixa db;
    ExecutarLeitura(l, {
        .Validar = [&] {
            if (!ValidarLeitura(l, qtde)) return false;
            // The validation has just read the cut sheet with its descriptions in this transaction.
            const TSQLQuery& fc = Dm().FichaCorte();
            cor = fc.AsString(QStringLiteral("COR_FC"));
            descCor = fc.AsString(QStringLiteral("DESC_COR"));
            mprima = fc.AsInteger(QStringLiteral("MPRIMA_FC"));
            descMPrima = fc.AsString(QStringLiteral("DESC_MPRIMA"));
            faca = fc.AsString(QStringLiteral("FACA_FC"));
            descFaca = fc.AsString(QStringLiteral("DESC_FACA"));
            return true;
        },
        .Gravar = [&] {
            db = ObterDataBaixa();
            Dm().GravarAtuFichaCorte(db.Stamp);
        },
        // A failed write must not look like a posted cut sheet: the fields come after the commit.
        .Exibir = [&] {
            painel.ExibirFichaCorte(descFaca, descMPrima, descCor, qtde);
            m_d->visao.ExibirPaginaFichaCorte();
            m_d->visao.ExibirDataBaixa(db.Exibicao);
            Paineis().SomarPostagemSetor(SetorAtual, qtde);
            Paineis().SomarHoraFichaCorte(db.Hora, qtde);
            Paineis().AdicionarDetalheFichaCorte(db.Hora, codigo, qtde, FuncionarioAtual, cor, descCor, mprima,
                                                 descMPrima, faca, descFaca);
        },
        // Refusals go to the panel's own strip.
        .Recusar = [&] { painel.MostrarMensagemFichaCorte(m_d->ultimaRecusa); },
        // A cut sheet's checks read nothing of a ticket with the registers' signature: the turn
        // goes first on its own.
        .Vez = TVez::Separada,
    });
}
