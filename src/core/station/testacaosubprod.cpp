// Sub-product readings and per-sector operation sheets.
#include "station/testacao_p.h"

#include "station/tdecodificador.h"

// Posts a sub-product reading. The sub-product row supplies program, ticket, four-digit sub-ticket
// and quantity, and ExecutarLeitura then runs the validate, record, follow-up and display steps.
// The posted quantity is QTDE_PR, not the qtde the validation fills.
void TEstacao::AtualizarSubProd(TLeituraCodigo l)
{
    IniciarLeituraCodigo();
    // The quantity and photo are cleared before the lookup, so a failed lookup leaves nothing of
    // the previous reading on screen.
    m_d->visao.ExibirQuantidade(0);
    if (m_d->cfg.EXIBIR_FOTO_PRODUTO_BAIXADO) ExibirFotoProduto(QString(), QString());

    QString mensagem;
    // A failed lookup shows its message and returns before any transaction starts.
    if (!Dm().LocalizarSubProd(l.IdSubProd, mensagem)) {
        MostrarErro(mensagem);
        return;
    }
    const TSQLQuery& sp = Dm().SubProd();
    l.Prog = sp.AsString(QStringLiteral("PROG_PR"));
    l.Ficha = sp.AsString(QStringLiteral("FICHA_PR"));
    l.SubFicha = TDecodificador::PreencherZeros(sp.AsString(QStringLiteral("SUBFICHA_PR")), 4);
    l.Qtde = sp.AsFloat(QStringLiteral("QTDE_PR"));
    m_d->visao.ExibirQuantidade(l.Qtde);
    ExibirFichaLida(sp, l);

    EhSubFicha = l.PorSubFicha;
    double qtde = 0;
    TDataBaixa db;
    // The sector is captured now, so the display and the pending-panel discount use the sector in
    // force when the code was read.
    const QString setor = SetorAtual;
    ExecutarLeitura(l, {
        .Validar = [&] { return ValidarLeituraAdiada(l, qtde); },
        .Gravar = [&] {
            // The validation has just read the server's clock in this transaction.
            db = ObterDataBaixa();
            GravarPostagem(l, l.Qtde, db);
        },
        .Seguimentos = [&] { SeguimentosFicha(l, m_d->dataHoraValidacao, true, true); },
        .Exibir = [&] {
            ExibirPostagemGravada(l, l.Qtde, db, setor);
            AguardarProximoCodigo();
            MostrarMensagem(QStringLiteral("SubFicha Atualizada."));
            Paineis().DescontarPostagemPendente(l.Prog, setor, l.Qtde);
        },
    });
}

// Records one operation of a ticket. Only after the last planned operation is recorded does it
// validate and post the ticket itself, using the same steps as the other readings.
void TEstacao::AtualizarFichaOperacao(TLeituraCodigo l)
{
    IniciarLeituraCodigo();

    QString mensagem;
    if (!Dm().LocalizarFichaOpSetor(l.IdFichaOperacao, mensagem)) {
        MostrarErro(mensagem);
        return;
    }
    const TSQLQuery& op = Dm().FichaOpSetor();
    l.Prog = op.AsString(QStringLiteral("PROG_IT"));
    l.Ficha = op.AsString(QStringLiteral("FICHA_IT"));
    l.Setor = op.AsString(QStringLiteral("SETOR_OS"));
    l.Operacao = op.AsString(QStringLiteral("OPERACAO_OS"));
    ExibirFichaLida(op, l);
    // The sheet's own sector becomes the station's sector before validation.
    SelecionarSetor(l.Setor);
    EhSubFicha = l.PorSubFicha;

    // The operation, and the ticket's posting once every planned operation is in, in one transaction.
    double qtde = 0;
    TDataBaixa db;
    const QString tipoFicha = l.PorSubFicha ? QStringLiteral("S") : QStringLiteral("F");
    // fim records how far Gravar got, so that Seguimentos and Exibir act only on what actually
    // happened.
    enum { Recusada, SoOperacao, OperacaoRecusaFicha, Postada } fim = Recusada;
    QString setor;
    ExecutarLeitura(l, {
        .Validar = [&] {
            // Reset at the start of each validation, so no earlier outcome carries over.
            fim = Recusada;
            if (!ValidarLeituraAdiada(l, qtde)) return false;
            m_d->visao.ExibirQuantidade(qtde);
            return true;
        },
        .Gravar = [&] {
            db = ObterDataBaixa();
            Dm().GravarOperacaoSetor();
            // While planned operations remain open, only the operation is recorded and the ticket
            // is not validated.
            if (!Dm().OperacoesSetorAtualizadas()) {
                fim = SoOperacao;
                return;
            }
            // Every planned operation is in: the ticket itself is validated and posted.
            if (!ValidarLeituraAdiada(l, qtde, tipoFicha)) {
                // The operation just recorded stays recorded.
                fim = OperacaoRecusaFicha;
                return;
            }
            m_d->visao.ExibirQuantidade(qtde);
            // The sector is kept only on the posting path, for the display and the pending
            // discount.
            setor = SetorAtual;
            GravarPostagem(l, qtde, db);
            fim = Postada;
        },
        .Seguimentos = [&] {
            if (fim == Postada) SeguimentosFicha(l, m_d->dataHoraValidacao, true, true);
        },
        .Exibir = [&] {
            // SoOperacao and OperacaoRecusaFicha end here. The posting display and the discount
            // follow for the other cases.
            switch (fim) {
            case SoOperacao:
                MostrarMensagem(QStringLiteral("Ficha de Operação Atualizada."));
                AguardarProximoCodigo();
                return;
            case OperacaoRecusaFicha:
                // Shows the stored ultimaRecusa text.
                MostrarErro(m_d->ultimaRecusa);
                return;
            case Recusada:
            case Postada:
                break;
            }
            ExibirPostagemGravada(l, qtde, db, setor);
            MostrarMensagem(l.PorSubFicha ? QStringLiteral("SubFicha Atualizada.") : QStringLiteral("Ficha Atualizada."));
            Paineis().DescontarPostagemPendente(l.Prog, setor, qtde);
            AguardarProximoCodigo();
        },
        // The operation's checks read nothing of the sheet with the registers' signature: the
        // turn goes first on its own.
        .Vez = TVez::Separada,
    });
}
