// Moulding-line readings: a raw-material sub-sheet id, with the setup operation a change of raw
// material, colour or size costs the line.
#include "station/testacao_p.h"

#include "sql/tconexao.h"
#include "station/tdecodificador.h"
#include "system/tsistema.h"

#include <optional>

namespace {

const char* const kSqlContaSubFicha = R"(select count(*) as NumReg from subprod_mprima s where s.id_sm = :id)";
const char* const kSqlContaBaixada =
    R"(select count(*) as NumReg from producao_setor p where p.subprod_mprima_id_ps = :id)";

const char* const kSqlSubFichaMPrima =
    R"(select i.prod_it, i.padron_it, s.prog_pr, s.ficha_pr, S.subficha_pr, sm.subprod_id_sm, S.tama_pr, sm.mprima_sm, sm.cor_sm, sum(s.qtde_pr) as TotalPares, (select pr.desc_pr from produto pr where pr.cod_pr = i.prod_it) as DESC_PRODUTO, (select pp.desc_pp from padroniz_produto pp where pp.prod_pp = i.prod_it and pp.padroniz_pp = i.padron_it) as DESC_PADRONIZ, (select m.desc_mp from mprima m where m.cod_mp = sm.mprima_sm) MPRIMA_DESC, (select c.desc_ta from tabela c where c.num_ta = '23' and c.cod_ta = sm.cor_sm) COR_DESC from subprod_mprima sm left join subprod s on s.id_pr = sm.subprod_id_sm left join itenspv i on i.pedido_it = s.pedido_pr and i.item_it = s.item_pedido_pr where sm.id_sm = :id group by i.prod_it, i.padron_it, s.prog_pr, s.ficha_pr, S.subficha_pr, sm.subprod_id_sm, S.tama_pr, sm.mprima_sm, sm.cor_sm)";

// The sector's last posting, with the raw material, colour and size it ran.
const char* const kSqlUltimaPostagem =
    R"(select first 1 ps.dtsaida_ps, sm.mprima_sm, sm.cor_sm, s.tama_pr from producao_setor ps left join subprod_mprima sm on sm.id_sm = ps.subprod_mprima_id_ps left join subprod s on s.id_pr = sm.subprod_id_sm where ps.setor_ps = :setor order by ps.dtsaida_ps desc)";

const char* const kSqlOperacaoPadrao =
    R"(select * from producao_operacao_setor p where p.atualizar_ps = :atualizar and p.setor_ps = :setor)";

const char* const kSqlInserirSetup =
    R"(insert into PRODUCAO_SETOR_OP (ID_PO, DTBAIXA_PO, OPERACAO_PO, SETOR_PO, TEMPO_PO, ATUALIZAR_PO) values (0, :DTBAIXA, :OPERACAO, :SETOR, :TEMPO, :ATUALIZAR))";

int ContarRegistros(TSQLQuery& q, TConexao* con, const char* sql, int id)
{
    q.SetConexao(con);
    q.SetSQL(QString::fromUtf8(sql));
    q.SetParam(QStringLiteral("id"), id);
    q.Open();
    const int n = q.AsInteger(QStringLiteral("NumReg"));
    q.Close();
    return n;
}

} // namespace

void TEstacao::AtualizarInjetora()
{
    TSistema& sis = Sistema();
    TConexao* con = sis.Conexao.get();
    m_d->visao.DefinirProg(QString());
    m_d->visao.DefinirFicha(QString());
    m_d->visao.DefinirSubFicha(QString());
    m_d->visao.ExibirProduto(QString());
    m_d->visao.ExibirPadronizacao(QString());
    m_d->visao.ExibirQuantidade(0);
    m_d->visao.ExibirMateriaPrima(QString(), QString(), QString());
    ExibirFotoProduto(QString(), QString());
    m_d->visao.OcultarMensagem();

    // The screen's own checks, employee before sector.
    if (FuncionarioAtual.isEmpty()) {
        MostrarErro(QStringLiteral("Selecione um funcionário"));
        return;
    }
    if (SetorAtual.isEmpty()) {
        MostrarErro(QStringLiteral("Selecione um Setor"));
        return;
    }
    const QString codigo = m_d->visao.CodigoBarras();
    if (codigo.trimmed().isEmpty()) {
        MostrarErro(QStringLiteral("O campo Cód. Barras deve ser preenchido!"));
        return;
    }
    bool numero = false;
    const int id = codigo.toInt(&numero);
    if (!numero || id == 0) {
        MostrarErro(QStringLiteral("Cód. Barras inválido!"));
        return;
    }
    if (ContarRegistros(m_d->sqlInjContaSub, con, kSqlContaSubFicha, id) <= 0) {
        MostrarErro(QStringLiteral("Subficha não foi encontrada!"));
        return;
    }
    if (ContarRegistros(m_d->sqlInjContaBaixa, con, kSqlContaBaixada, id) != 0) {
        MostrarErro(QStringLiteral("Subficha já foi baixada!"));
        return;
    }

    const TDataBaixa db = ObterDataBaixa();
    TSQLQuery& q = m_d->sqlInjSubFicha;
    q.SetConexao(con);
    q.SetSQL(QString::fromUtf8(kSqlSubFichaMPrima));
    q.SetParam(QStringLiteral("id"), id);
    q.Open();
    const QString prodIt = q.AsString(QStringLiteral("prod_it"));
    const QString padronIt = q.AsString(QStringLiteral("padron_it"));
    const QString mprima = q.AsString(QStringLiteral("mprima_sm"));
    const QString cor = q.AsString(QStringLiteral("cor_sm"));
    const QString tamanho = q.AsString(QStringLiteral("tama_pr"));
    const qint32 idSubProd = q.AsInteger(QStringLiteral("subprod_id_sm"));
    const double totalPares = q.AsFloat(QStringLiteral("TotalPares"));
    m_d->visao.DefinirProg(q.AsString(QStringLiteral("prog_pr")));
    m_d->visao.DefinirFicha(q.AsString(QStringLiteral("ficha_pr")));
    m_d->visao.DefinirSubFicha(q.AsString(QStringLiteral("subficha_pr")));
    ExibirProdutoLido(prodIt, q.AsString(QStringLiteral("DESC_PRODUTO")), padronIt,
                      q.AsString(QStringLiteral("DESC_PADRONIZ")), QStringLiteral("-"));
    m_d->visao.ExibirQuantidade(totalPares);
    m_d->visao.ExibirMateriaPrima(mprima + QLatin1Char('-') + q.AsString(QStringLiteral("MPRIMA_DESC")),
                               cor + QLatin1Char('-') + q.AsString(QStringLiteral("COR_DESC")), tamanho);
    const QString prog = TDecodificador::NormalizarProg(q.AsString(QStringLiteral("prog_pr")));
    const QString ficha = TDecodificador::NormalizarFicha(q.AsString(QStringLiteral("ficha_pr")));
    const QString subFicha =
        TDecodificador::NormalizarSubFicha(q.AsString(QStringLiteral("subficha_pr")), m_d->cfg.BLOQUEAR_SUBFICHA);
    q.Close();

    Paineis().MostrarSetoresAtualizados(prog, ficha, QString(), 0, subFicha, true, nullptr, id);

    // The setup operation and the posting stand or fall together.
    const QString setor = SetorAtual;
    const bool gravada = TransacaoLeitura(ChaveFicha(prog, ficha), [&] {
        // Checked again in the ticket's turn: another station may have posted it since.
        if (ContarRegistros(m_d->sqlInjContaBaixa, con, kSqlContaBaixada, id) != 0) {
            m_d->ultimaRecusa = QStringLiteral("Subficha já foi baixada!");
            return false;
        }
        TSQLQuery& ult = m_d->sqlInjUltima;
        ult.SetConexao(con);
        ult.SetSQL(QString::fromUtf8(kSqlUltimaPostagem));
        ult.SetParam(QStringLiteral("setor"), setor);
        ult.Open();
        QString gatilho;
        if (!ult.IsEmpty()) {
            if (ult.AsString(QStringLiteral("mprima_sm")) != mprima) gatilho = QStringLiteral("TM");
            else if (ult.AsString(QStringLiteral("cor_sm")) != cor) gatilho = QStringLiteral("TC");
            else if (ult.AsString(QStringLiteral("tama_pr")) != tamanho) gatilho = QStringLiteral("TT");
        }
        ult.Close();
        if (!gatilho.isEmpty()) {
            const TDataBaixa dbSetup = ObterDataBaixa();
            TSQLQuery& op = m_d->sqlInjOperacao;
            op.SetConexao(con);
            op.SetSQL(QString::fromUtf8(kSqlOperacaoPadrao));
            op.SetParam(QStringLiteral("atualizar"), gatilho);
            op.SetParam(QStringLiteral("setor"), setor);
            op.Open();
            if (op.IsEmpty()) {
                // A standard operation kept for every sector.
                op.SetParam(QStringLiteral("setor"), QStringLiteral("*"));
                op.Open();
            }
            if (!op.IsEmpty()) {
                TSQLQuery& ins = m_d->sqlInjInserirOp;
                ins.SetConexao(con);
                ins.SetSQL(QString::fromUtf8(kSqlInserirSetup));
                ins.SetParam(QStringLiteral("DTBAIXA"), dbSetup.Stamp);
                ins.SetParam(QStringLiteral("OPERACAO"), op.Campo(QStringLiteral("OPERACAO_PS")));
                ins.SetParam(QStringLiteral("SETOR"), setor);
                ins.SetParam(QStringLiteral("TEMPO"), op.Campo(QStringLiteral("TEMPO_PS")));
                ins.SetParam(QStringLiteral("ATUALIZAR"), gatilho);
                ins.ExecSQL();
            }
            op.Close();
        }

        TExtrasPostagem extras;
        extras.IdSubProd = idSubProd;
        extras.SubProdMPrimaId = id;
        extras.SempreSaida = true;
        GravarPostagem(prog, ficha, subFicha, totalPares, db, extras);
        SeguimentosFicha(prog, ficha, subFicha, Dm().DataHoraServidor(), 0, true, false);
        return true;
    });
    if (!gravada) {
        MostrarErro(m_d->ultimaRecusa);
        return;
    }

    ExibirPostagemGravada(prog, ficha, subFicha, totalPares, db, setor);
    MostrarMensagem(QStringLiteral("Ficha de Corte Atualizada."));
    m_d->visao.ExibirDataBaixa(db.Exibicao);
    m_d->visao.DefinirCodigoBarras(QString());
}
