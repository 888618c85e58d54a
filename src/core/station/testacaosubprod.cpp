// Sub-product readings and per-sector operation sheets.
#include "station/testacao_p.h"

#include "sql/tconexao.h"
#include "station/tdecodificador.h"
#include "system/tsistema.h"

#include <optional>

void TEstacao::AtualizarSubProd(const QString& codigo)
{
    IniciarLeituraCodigo();
    m_d->visao.ExibirQuantidade(0);
    if (m_d->cfg.EXIBIR_FOTO_PRODUTO_BAIXADO) ExibirFotoProduto(QString(), QString());

    const qint32 idSubProd = TDecodificador::Numero(codigo.mid(1, 8));
    QString mensagem;
    if (!Dm().LocalizarSubProd(idSubProd, mensagem)) {
        MostrarErro(mensagem);
        return;
    }
    const TSQLQuery& sp = Dm().SubProd();
    const QString prog = sp.AsString(QStringLiteral("PROG_PR"));
    const QString ficha = sp.AsString(QStringLiteral("FICHA_PR"));
    const QString subFicha = TDecodificador::PreencherZeros(sp.AsString(QStringLiteral("SUBFICHA_PR")), 4);
    const double qtdeSubProd = sp.AsFloat(QStringLiteral("QTDE_PR"));
    m_d->visao.ExibirQuantidade(qtdeSubProd);
    ExibirFichaLida(sp, prog, ficha, subFicha);

    EhSubFicha = true;
    double qtde = 0;
    TDataBaixa db;
    const QString setor = SetorAtual;
    const bool gravada = TransacaoLeitura(ChaveFicha(prog, ficha), [&] {
        db = ObterDataBaixa();
        if (!ValidarLeituraAdiada({.Prog = prog, .Ficha = ficha, .SubFicha = subFicha, .Tipo = QStringLiteral("I"),
                                   .IdSubProd = idSubProd},
                                  qtde))
            return false;
        TExtrasPostagem extras;
        extras.IdSubProd = idSubProd;
        extras.SempreSaida = true;
        GravarPostagem(prog, ficha, subFicha, qtdeSubProd, db, extras);
        SeguimentosFicha(prog, ficha, subFicha, m_d->dataHoraValidacao, 0, true, true);
        return true;
    });
    if (!gravada) {
        MostrarErro(m_d->ultimaRecusa);
        return;
    }

    ExibirPostagemGravada(prog, ficha, subFicha, qtdeSubProd, db, setor);
    AguardarProximoCodigo();
    MostrarMensagem(QStringLiteral("SubFicha Atualizada."));
    Paineis().DescontarPostagemPendente(prog, setor, qtdeSubProd);
}

void TEstacao::AtualizarFichaOperacao(const QString& codigo)
{
    IniciarLeituraCodigo();

    // "OP" + sub-sheet (4) + operation-sheet id.
    const qint32 idFichaOp = TDecodificador::Numero(codigo.mid(6));
    QString mensagem;
    if (!Dm().LocalizarFichaOpSetor(idFichaOp, mensagem)) {
        MostrarErro(mensagem);
        return;
    }
    const TSQLQuery& op = Dm().FichaOpSetor();
    const QString prog = op.AsString(QStringLiteral("PROG_IT"));
    const QString ficha = op.AsString(QStringLiteral("FICHA_IT"));
    const QString subFicha = codigo.mid(2, 4);
    const QString setorFicha = op.AsString(QStringLiteral("SETOR_OS"));
    const QString operacao = op.AsString(QStringLiteral("OPERACAO_OS"));
    ExibirFichaLida(op, prog, ficha, subFicha);
    SelecionarSetor(setorFicha);
    EhSubFicha = subFicha != QLatin1String("0000");

    // The operation, and the ticket's posting once every planned operation is in, in one transaction.
    double qtde = 0;
    TDataBaixa db;
    const QString tipo = EhSubFicha ? QStringLiteral("S") : QStringLiteral("F");
    enum { Recusada, SoOperacao, OperacaoRecusaFicha, Postada } fim = Recusada;
    QString setor;
    const bool gravada = TransacaoLeitura(ChaveFicha(prog, ficha), [&] {
        fim = Recusada;
        if (!ValidarLeituraAdiada(
                {.Prog = prog, .Ficha = ficha, .SubFicha = subFicha, .Tipo = QStringLiteral("O"), .Operacao = operacao},
                qtde))
            return false;
        m_d->visao.ExibirQuantidade(qtde);
        db = ObterDataBaixa();
        Dm().GravarOperacaoSetor();
        if (!Dm().OperacoesSetorAtualizadas()) {
            fim = SoOperacao;
            return true;
        }
        // Every planned operation is in: the ticket itself is validated and posted.
        if (!ValidarLeituraAdiada({.Prog = prog, .Ficha = ficha, .SubFicha = subFicha, .Tipo = tipo}, qtde)) {
            // The operation just recorded stays recorded.
            fim = OperacaoRecusaFicha;
            return true;
        }
        m_d->visao.ExibirQuantidade(qtde);
        setor = SetorAtual;
        TExtrasPostagem extras;
        extras.SempreSaida = true;
        GravarPostagem(prog, ficha, subFicha, qtde, db, extras);
        SeguimentosFicha(prog, ficha, subFicha, m_d->dataHoraValidacao, 0, true, true);
        fim = Postada;
        return true;
    });
    if (!gravada) {
        MostrarErro(m_d->ultimaRecusa);
        return;
    }
    if (fim == SoOperacao) {
        MostrarMensagem(QStringLiteral("Ficha de Operação Atualizada."));
        AguardarProximoCodigo();
        return;
    }
    if (fim == OperacaoRecusaFicha) {
        MostrarErro(m_d->ultimaRecusa);
        return;
    }

    ExibirPostagemGravada(prog, ficha, subFicha, qtde, db, setor);
    MostrarMensagem(tipo == QLatin1String("S") ? QStringLiteral("SubFicha Atualizada.") : QStringLiteral("Ficha Atualizada."));
    Paineis().DescontarPostagemPendente(prog, setor, qtde);
    AguardarProximoCodigo();
}
