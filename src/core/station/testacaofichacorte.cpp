// Cut sheets: read in their own panel (F5) so their codes never reach the ticket decoding; a
// passage is a FICHA_CORTE_ATU_SETOR row, never a PRODUCAO_SETOR one.
#include "station/testacao_p.h"

#include "station/ipainelfichacorte.h"
#include "sql/tconexao.h"
#include "system/tsistema.h"

#include <optional>

namespace {

// The id follows the two-digit prefix; a tail that is not a whole number reads as 0 (not found).
qint32 IdFichaCorte(const QString& codigo)
{
    bool ok = false;
    const qint32 id = codigo.mid(2).toInt(&ok);
    return ok ? id : 0;
}

} // namespace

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

    TDadosValidacaoSetor d;
    d.Tipo = QStringLiteral("FC");
    d.IdFichaCorte = IdFichaCorte(codigo);

    double qtde = 0;
    QString cor, descCor, descMPrima, faca, descFaca;
    int mprima = 0;
    TDataBaixa db;
    const bool gravada = TransacaoLeitura(QStringLiteral("FC/") + QString::number(d.IdFichaCorte), [&] {
        if (!ValidarLeitura(d, qtde)) return false;
        // The validation has just read the cut sheet with its descriptions in this transaction.
        const TSQLQuery& fc = Dm().FichaCorte();
        cor = fc.AsString(QStringLiteral("COR_FC"));
        descCor = fc.AsString(QStringLiteral("DESC_COR"));
        mprima = fc.AsInteger(QStringLiteral("MPRIMA_FC"));
        descMPrima = fc.AsString(QStringLiteral("DESC_MPRIMA"));
        faca = fc.AsString(QStringLiteral("FACA_FC"));
        descFaca = fc.AsString(QStringLiteral("DESC_FACA"));
        db = ObterDataBaixa();
        Dm().GravarAtuFichaCorte(db.Stamp);
        return true;
    });
    if (!gravada) {
        painel.MostrarMensagemFichaCorte(m_d->ultimaRecusa);
        return;
    }

    // A failed write must not look like a posted cut sheet: the fields come after the commit.
    painel.ExibirFichaCorte(descFaca, descMPrima, descCor, qtde);
    m_d->visao.ExibirPaginaFichaCorte();
    m_d->visao.ExibirDataBaixa(db.Exibicao);
    Paineis().SomarPostagemSetor(SetorAtual, qtde);
    Paineis().SomarHoraFichaCorte(db.Hora, qtde);
    Paineis().AdicionarDetalheFichaCorte(db.Hora, codigo, qtde, FuncionarioAtual, cor, descCor, mprima, descMPrima,
                                         faca, descFaca);
}
