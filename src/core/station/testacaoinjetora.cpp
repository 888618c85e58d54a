// Moulding-line readings: a raw-material sub-sheet id, with the setup operation a change of raw
// material, colour or size costs the line.
#include "station/testacao_p.h"

#include "station/tdecodificador.h"

#include <utility>

namespace {

// Counts the sub-sheet rows with this id; a count of zero refuses the code before anything is read
// or written.
const char* const kSqlContaSubFicha = R"(select count(*) as NumReg from subprod_mprima s where s.id_sm = :id)";
// Counts postings that already carry this sub-sheet id; any nonzero count means it was posted,
// here and again inside the ticket's turn.
const char* const kSqlContaBaixada =
    R"(select count(*) as NumReg from producao_setor p where p.subprod_mprima_id_ps = :id)";
// The same, in the ticket's turn, with the server's clock that dates the posting: one round trip.
const char* const kSqlContaBaixadaRelogio =
    R"(select count(*) as NumReg, cast('now' as timestamp) as DATA_HORA from producao_setor p where p.subprod_mprima_id_ps = :id)";

// Reads one sub-sheet with its product, pattern, program, sheet, sub-sheet, raw material, colour
// and size, summing the pairs into TotalPares; the left joins keep the sub-sheet row even when its
// product rows are missing, leaving those columns null.
const char* const kSqlSubFichaMPrima =
    R"(select i.prod_it, i.padron_it, s.prog_pr, s.ficha_pr, S.subficha_pr, sm.subprod_id_sm, S.tama_pr, sm.mprima_sm, sm.cor_sm, sum(s.qtde_pr) as TotalPares, (select pr.desc_pr from produto pr where pr.cod_pr = i.prod_it) as DESC_PRODUTO, (select pp.desc_pp from padroniz_produto pp where pp.prod_pp = i.prod_it and pp.padroniz_pp = i.padron_it) as DESC_PADRONIZ, (select m.desc_mp from mprima m where m.cod_mp = sm.mprima_sm) MPRIMA_DESC, (select c.desc_ta from tabela c where c.num_ta = '23' and c.cod_ta = sm.cor_sm) COR_DESC from subprod_mprima sm left join subprod s on s.id_pr = sm.subprod_id_sm left join itenspv i on i.pedido_it = s.pedido_pr and i.item_it = s.item_pedido_pr where sm.id_sm = :id group by i.prod_it, i.padron_it, s.prog_pr, s.ficha_pr, S.subficha_pr, sm.subprod_id_sm, S.tama_pr, sm.mprima_sm, sm.cor_sm)";

// The sector's last posting, with the raw material, colour and size it ran.
const char* const kSqlUltimaPostagem =
    R"(select first 1 ps.dtsaida_ps, sm.mprima_sm, sm.cor_sm, s.tama_pr from producao_setor ps left join subprod_mprima sm on sm.id_sm = ps.subprod_mprima_id_ps left join subprod s on s.id_pr = sm.subprod_id_sm where ps.setor_ps = :setor order by ps.dtsaida_ps desc)";

// Finds the operation configured for a trigger code in a sector; every column comes back so the
// insert can read OPERACAO_PS and TEMPO_PS by name.
const char* const kSqlOperacaoPadrao =
    R"(select * from producao_operacao_setor p where p.atualizar_ps = :atualizar and p.setor_ps = :setor)";

// Writes the setup operation with the posting's own stamp, so the setup and the posting carry the
// same time.
const char* const kSqlInserirSetup =
    R"(insert into PRODUCAO_SETOR_OP (ID_PO, DTBAIXA_PO, OPERACAO_PO, SETOR_PO, TEMPO_PO, ATUALIZAR_PO) values (0, :DTBAIXA, :OPERACAO, :SETOR, :TEMPO, :ATUALIZAR))";

// Binds the id, opens, reads NumReg and closes again, so the same prepared count can be run once
// per reading; it serves both the sub-sheet count and the posted count.
int ContarRegistros(TSQLQuery& q, int id)
{
    q.SetParam(QStringLiteral("id"), id);
    q.Open();
    const int n = q.AsInteger(QStringLiteral("NumReg"));
    q.Close();
    return n;
}

} // namespace

// Binds each of the seven moulding queries to the connection and sets its text; this must run
// before AtualizarInjetora uses any of them.
void TEstacao::Privado::PrepararInjetora(TConexao* con)
{
    const std::pair<TSQLQuery*, const char*> sqls[] = {
        {&sqlInjContaSub, kSqlContaSubFicha}, {&sqlInjContaBaixa, kSqlContaBaixada},
        {&sqlInjContaBaixaRelogio, kSqlContaBaixadaRelogio}, {&sqlInjSubFicha, kSqlSubFichaMPrima},
        {&sqlInjUltima, kSqlUltimaPostagem},  {&sqlInjOperacao, kSqlOperacaoPadrao}, {&sqlInjInserirOp, kSqlInserirSetup}};
    for (const auto& [q, sql] : sqls) {
        q->SetConexao(con);
        q->SetSQL(QString::fromUtf8(sql));
    }
    // Counts and the sector's last posting: their one row comes back with the execution.
    for (TSQLQuery* q : {&sqlInjContaSub, &sqlInjContaBaixa, &sqlInjContaBaixaRelogio, &sqlInjUltima})
        q->LinhaUnica = true;
}

// The screen is cleared first so a refused code never leaves the last sheet's data showing; the
// cheap checks and the sub-sheet read run outside the ticket's turn, and only the recheck, the
// setup and the posting run inside ExecutarLeitura.
void TEstacao::AtualizarInjetora(TLeituraCodigo l)
{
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
    if (l.Codigo.trimmed().isEmpty()) {
        MostrarErro(QStringLiteral("O campo Cód. Barras deve ser preenchido!"));
        return;
    }
    // The decoder leaves 0 when the code carries no sub-sheet id, and no count is run for it.
    const int id = l.SubProdMPrimaId;
    if (id == 0) {
        MostrarErro(QStringLiteral("Cód. Barras inválido!"));
        return;
    }
    if (ContarRegistros(m_d->sqlInjContaSub, id) <= 0) {
        MostrarErro(QStringLiteral("Subficha não foi encontrada!"));
        return;
    }
    // This early count only spares a doomed turn; the one that decides is repeated in Validar.
    if (ContarRegistros(m_d->sqlInjContaBaixa, id) != 0) {
        MostrarErro(QStringLiteral("Subficha já foi baixada!"));
        return;
    }

    // Every column is read before Close; the reading takes its sub-product id and its quantity
    // (the summed pairs) from this row.
    TSQLQuery& q = m_d->sqlInjSubFicha;
    q.SetParam(QStringLiteral("id"), id);
    q.Open();
    const QString prodIt = q.AsString(QStringLiteral("prod_it"));
    const QString padronIt = q.AsString(QStringLiteral("padron_it"));
    const QString mprima = q.AsString(QStringLiteral("mprima_sm"));
    const QString cor = q.AsString(QStringLiteral("cor_sm"));
    const QString tamanho = q.AsString(QStringLiteral("tama_pr"));
    l.IdSubProd = q.AsInteger(QStringLiteral("subprod_id_sm"));
    l.Qtde = q.AsFloat(QStringLiteral("TotalPares"));
    m_d->visao.DefinirProg(q.AsString(QStringLiteral("prog_pr")));
    m_d->visao.DefinirFicha(q.AsString(QStringLiteral("ficha_pr")));
    m_d->visao.DefinirSubFicha(q.AsString(QStringLiteral("subficha_pr")));
    ExibirProdutoLido(prodIt, q.AsString(QStringLiteral("DESC_PRODUTO")), padronIt,
                      q.AsString(QStringLiteral("DESC_PADRONIZ")), QStringLiteral("-"));
    m_d->visao.ExibirQuantidade(l.Qtde);
    m_d->visao.ExibirMateriaPrima(mprima + QLatin1Char('-') + q.AsString(QStringLiteral("MPRIMA_DESC")),
                               cor + QLatin1Char('-') + q.AsString(QStringLiteral("COR_DESC")), tamanho);
    // This fills the reading's program, sheet and sub-sheet from the row, so it must come before
    // the panels call below reads l.Prog, l.Ficha and l.SubFicha.
    TDecodificador::DefinirTicket(l, q.AsString(QStringLiteral("prog_pr")), q.AsString(QStringLiteral("ficha_pr")),
                                  q.AsString(QStringLiteral("subficha_pr")), m_d->cfg.BLOQUEAR_SUBFICHA);
    q.Close();

    Paineis().MostrarSetoresAtualizados(l.Prog, l.Ficha, QString(), 0, l.SubFicha, true, nullptr, id);

    // The setup operation and the posting stand or fall together.
    const QString setor = SetorAtual;
    // Validar sets the setup trigger and Gravar reads it; left empty, no setup operation is
    // written.
    QString gatilho;
    TDataBaixa db;
    ExecutarLeitura(l, {
        .Validar = [&] {
            // Checked again in the ticket's turn: another station may have posted it since.
            TSQLQuery& baixada = m_d->sqlInjContaBaixaRelogio;
            baixada.SetParam(QStringLiteral("id"), id);
            baixada.Open();
            const int n = baixada.AsInteger(QStringLiteral("NumReg"));
            // The server's clock comes back in the same round trip as the count and is kept for
            // the posting's date.
            RelogioDaLeitura(baixada.AsDateTime(QStringLiteral("DATA_HORA")));
            baixada.Close();
            if (n != 0) {
                m_d->ultimaRecusa = QStringLiteral("Subficha já foi baixada!");
                return false;
            }
            // A change of raw material, colour or size on the line costs a setup operation.
            TSQLQuery& ult = m_d->sqlInjUltima;
            ult.SetParam(QStringLiteral("setor"), setor);
            ult.Open();
            gatilho.clear();
            // A sector with no posting yet costs no setup. Raw material is compared first, then
            // colour, then size, and only the first difference counts: last run raw material A,
            // colour 1, size 38 against A, 2, 40 gives TC, not TT.
            if (!ult.IsEmpty()) {
                if (ult.AsString(QStringLiteral("mprima_sm")) != mprima) gatilho = QStringLiteral("TM");
                else if (ult.AsString(QStringLiteral("cor_sm")) != cor) gatilho = QStringLiteral("TC");
                else if (ult.AsString(QStringLiteral("tama_pr")) != tamanho) gatilho = QStringLiteral("TT");
            }
            ult.Close();
            return true;
        },
        .Gravar = [&] {
            db = ObterDataBaixa();
            if (!gatilho.isEmpty()) {
                TSQLQuery& op = m_d->sqlInjOperacao;
                op.SetParam(QStringLiteral("atualizar"), gatilho);
                op.SetParam(QStringLiteral("setor"), setor);
                op.Open();
                // With nothing configured for this sector, the same trigger is looked up again
                // under the shared sector "*".
                if (op.IsEmpty()) {
                    // A standard operation kept for every sector.
                    op.SetParam(QStringLiteral("setor"), QStringLiteral("*"));
                    op.Open();
                }
                // With no operation configured either way, no setup row is written, yet the
                // posting still goes ahead.
                if (!op.IsEmpty()) {
                    TSQLQuery& ins = m_d->sqlInjInserirOp;
                    ins.SetParam(QStringLiteral("DTBAIXA"), db.Stamp);
                    ins.SetParam(QStringLiteral("OPERACAO"), op.Campo(QStringLiteral("OPERACAO_PS")));
                    ins.SetParam(QStringLiteral("SETOR"), setor);
                    ins.SetParam(QStringLiteral("TEMPO"), op.Campo(QStringLiteral("TEMPO_PS")));
                    ins.SetParam(QStringLiteral("ATUALIZAR"), gatilho);
                    ins.ExecSQL();
                }
                op.Close();
            }
            // The posting is written after the setup, inside the same commit.
            GravarPostagem(l, l.Qtde, db);
        },
        .Seguimentos = [&] { SeguimentosFicha(l, m_d->dataHoraValidacao, true, false); },
        .Exibir = [&] {
            // These run only after the commit, so a failed write shows nothing as posted.
            ExibirPostagemGravada(l, l.Qtde, db, setor);
            MostrarMensagem(QStringLiteral("Ficha de Corte Atualizada."));
            m_d->visao.ExibirDataBaixa(db.Exibicao);
            m_d->visao.DefinirCodigoBarras(QString());
        },
        .Vez = TVez::Separada, // no validation of the data module: its own check of the ticket
    });
}
