// Partial posting by size grid: the pairs pending per size, the panel's data and its save.
#include "station/testacao_p.h"

#include "data/tdmestoqueproducao.h"
#include "sql/valorcampo.h"
#include "system/tsistema.h"

#include <memory>
#include <utility>

using valorcampo::TextoGravado;

// The posting row leaves its empty texts unset.
constexpr auto kNulo = valorcampo::TTextoVazio::Nulo;

namespace {

// Planned pairs per size for the whole sheet, summed across its order items' grids.
const char* const kSqlGradeFicha =
    R"(SELECT G.TAM_IT TAM, SUM(G.QTPED_IT) QTDE FROM ITENSPV I LEFT JOIN ITENSPVGRADE G ON I.PEDIDO_IT = G.PEDIDO_IT AND I.ITEM_IT = G.ITEM_IT WHERE I.PROG_IT = :PROG AND I.FICHA_IT = :FICHA GROUP BY G.TAM_IT ORDER BY G.TAM_IT)";
// Planned pairs per size for a single sub-sheet, used when the reading is by sub-sheet.
const char* const kSqlGradeSubFicha =
    R"(SELECT G.TAMA_PR TAM, SUM(G.QTDE_PR) QTDE FROM SUBPROD G WHERE G.PROG_PR = :PROG AND G.FICHA_PR = :FICHA AND G.SUBFICHA_PR = :SUBFICHA GROUP BY G.TAMA_PR ORDER BY G.TAMA_PR)";
// Pairs already posted per size for this sub-sheet in one sector; they are taken off the planned
// ones to leave what is pending.
const char* const kSqlGradePostada =
    R"(SELECT G.TAM_PG TAM, SUM(G.QTDE_PG) QTDE FROM PRODUCAO_SETOR P LEFT JOIN PRODUCAO_SETOR_GRADE G ON G.ID_PRODUCAO_SETOR_PG = P.ID_PS WHERE P.PROG_PS = :PROG AND P.FICHA_PS = :FICHA AND P.SUBFICHA_PS = :SUBFICHA AND P.SETOR_PS = :SETOR GROUP BY G.TAM_PG ORDER BY G.TAM_PG)";
// The highest volume posted so far for the sub-sheet; the next partial posting takes it plus one.
const char* const kSqlUltVolume =
    R"(select max(VOLUME_PS) as ULTVOL from PRODUCAO_SETOR P where P.PROG_PS = :PROG and P.FICHA_PS = :FICHA and P.SUBFICHA_PS = :SUBFICHA)";
// A partial posting is always an exit, also in entry/exit mode.
const char* const kSqlInserirParcial =
    R"(insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, TIPO_QUILAR_SETOR_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS, VOLUME_PS, DATA_BAIXA_MANUAL_PS)
values (:ID, :PROG, :FICHA, :SUBFICHA, :SETOR, :FUNCIONARIO, :TIPO_OPERACAO, :TIPO_ATUALIZACAO, :TIPO_QUILAR, :STAMP, :HORA, :QTDE, :VOLUME, :MANUAL))";
// The posting's id and the server's clock that dates it: one round trip.
const char* const kSqlIdParcial =
    R"(select gen_id(ID_PROD_SETOR, 1) as ID, cast('now' as timestamp) as DATA_HORA from RDB$DATABASE)";
// One grid row per size, tied to its posting by ID_PROD_SETOR.
const char* const kSqlInserirGradeParcial =
    R"(insert into PRODUCAO_SETOR_GRADE (ID_PG, ID_PRODUCAO_SETOR_PG, TAM_PG, QTDE_PG) values (0, :ID_PROD_SETOR, :TAM, :QTDE))";

// Shared by the opening check and the refusal in the steps, so both show the same text.
QString JaAtualizada() { return QStringLiteral("Ficha já atualizada neste setor."); }

} // namespace

// Binds the seven partial-posting queries to the connection; only the id and volume queries return
// a single row, while the grid queries are walked row by row.
void TEstacao::Privado::PrepararParcial(TConexao* con)
{
    const std::pair<TSQLQuery*, QString> sqls[] = {
        {&sqlGradeFicha, QString::fromUtf8(kSqlGradeFicha)},
        {&sqlGradeSubFicha, QString::fromUtf8(kSqlGradeSubFicha)},
        {&sqlGradePostada, QString::fromUtf8(kSqlGradePostada)},
        {&sqlUltVolume, QString::fromUtf8(kSqlUltVolume)},
        {&sqlIdParcial, QString::fromUtf8(kSqlIdParcial)},
        {&sqlInserirParcial, QString::fromUtf8(kSqlInserirParcial)},
        {&sqlInserirGradeParcial, QString::fromUtf8(kSqlInserirGradeParcial)}};
    for (const auto& [q, sql] : sqls) {
        q->SetConexao(con);
        q->SetSQL(sql);
    }
    sqlIdParcial.LinhaUnica = true;
    sqlUltVolume.LinhaUnica = true;
}

// The reading is copied into a member because the steps built later hold a reference to it, and it
// is marked partial and always an exit; the panel's data and its save and label callbacks are set
// here.
void TEstacao::PrepararBaixaParcial(const TLeituraCodigo& leitura)
{
    // What is posted is this sheet's portion: always an exit, also in entry/exit mode.
    TLeituraCodigo& l = m_d->leituraParcial;
    l = leitura;
    l.Tipo = TTipoLeitura::Parcial;
    l.SempreSaida = true;
    TBaixaParcial& b = m_d->bxParcial;
    b.Prog = l.Prog;
    b.Ficha = l.Ficha;
    b.SubFicha = l.SubFicha;
    // The product and pattern as the screen shows them.
    QString prod, padron, descProd, descPad;
    // With no item loaded, the product and pattern show only the joining space.
    if (m_d->itens && !m_d->itens->IsEmpty()) {
        m_d->itens->First();
        prod = m_d->itens->AsString(QStringLiteral("PROD_IT"));
        padron = m_d->itens->AsString(QStringLiteral("PADRON_IT"));
        descProd = m_d->itens->AsString(QStringLiteral("DESC_PROD"));
        descPad = m_d->itens->AsString(QStringLiteral("DESC_PAD"));
    }
    b.Produto = prod + QLatin1Char(' ') + descProd;
    b.Padronizacao = padron + QLatin1Char(' ') + descPad;
    b.EtiquetaVisivel = m_d->cfg.EtiquetaVisivel();
    // Quantities show three decimals when the quantity field is decimal, whole numbers otherwise.
    const int casas = m_d->cfg.CAMPO_QTDE_CASA_DECIMAL ? 3 : 0;
    b.Pendente.DefinirFormato(casas, Paineis().Ambiente().Locale);
    b.Edicao.DefinirFormato(casas, Paineis().Ambiente().Locale);
    b.Gravar = [this] { return GravarBxParcial(); };
    b.Etiqueta = [this] { EtiquetaParcial(); };
}

// The edit grid starts as a copy of the pending one, so the operator trims from the full pending
// quantity; when nothing is pending, the panel is not opened at all.
void TEstacao::AbrirBaixaParcial(const TLeituraCodigo& leitura)
{
    PrepararBaixaParcial(leitura);
    TBaixaParcial& b = m_d->bxParcial;
    CarregarGradeParcial(m_d->leituraParcial);
    b.Edicao.CopiarDe(b.Pendente);
    if (b.Edicao.NadaPendente()) {
        MostrarErro(JaAtualizada());
        return;
    }
    m_d->visao.MostrarBaixaParcial(b);
}

// Without BAIXA_PARCIAL_QTDE_GRADE only the sizes are listed and nothing is subtracted. With it,
// planned 38:10 less posted 38:4 leaves 6 pending for size 38; posted sizes absent from the plan
// are skipped.
void TEstacao::CarregarGradeParcial(const TLeituraCodigo& l)
{
    TSQLQuery& planejada = l.PorSubFicha ? m_d->sqlGradeSubFicha : m_d->sqlGradeFicha;
    planejada.SetParam(QStringLiteral("PROG"), l.Prog);
    planejada.SetParam(QStringLiteral("FICHA"), l.Ficha);
    // The sheet-level query has no SUBFICHA parameter, so it is bound only by sub-sheet.
    if (l.PorSubFicha) planejada.SetParam(QStringLiteral("SUBFICHA"), l.SubFicha);
    planejada.Open();

    m_d->sqlGradePostada.SetParam(QStringLiteral("PROG"), l.Prog);
    m_d->sqlGradePostada.SetParam(QStringLiteral("FICHA"), l.Ficha);
    m_d->sqlGradePostada.SetParam(QStringLiteral("SUBFICHA"), l.SubFicha);
    m_d->sqlGradePostada.SetParam(QStringLiteral("SETOR"), SetorAtual);
    m_d->sqlGradePostada.Open();

    TGradeParcial& pendente = m_d->bxParcial.Pendente;
    const bool qtdeGrade = m_d->cfg.BAIXA_PARCIAL_QTDE_GRADE;
    pendente.Limpar();
    for (planejada.First(); !planejada.Eof(); planejada.Next())
        pendente.Adicionar(planejada.AsString(QStringLiteral("TAM")),
                           qtdeGrade ? planejada.Campo(QStringLiteral("QTDE")) : QVariant());
    if (qtdeGrade) {
        for (m_d->sqlGradePostada.First(); !m_d->sqlGradePostada.Eof(); m_d->sqlGradePostada.Next()) {
            const int linha = pendente.Localizar(m_d->sqlGradePostada.AsString(QStringLiteral("TAM")));
            if (linha >= 0) pendente.Subtrair(linha, m_d->sqlGradePostada.AsFloat(QStringLiteral("QTDE")));
        }
    }
    planejada.Close();
    m_d->sqlGradePostada.Close();
}

// The result starts as a success and is overwritten only when a size goes over its pending pairs,
// the case where the panel stays open.
TResultadoGravarParcial TEstacao::GravarBxParcial()
{
    TResultadoGravarParcial resultado{true, {}};
    ExecutarLeitura(m_d->leituraParcial, PassosParcial(false, resultado));
    return resultado;
}

// Each step shares one Estado through a shared pointer, so values set in Gravar are still there in
// Seguimentos and Exibir after this call returns. The grid and the reading are members captured by
// reference, and resultado must outlive the steps. tudoPendente posts every pending pair as it
// stands.
TEstacao::TPassosLeitura TEstacao::PassosParcial(bool tudoPendente, TResultadoGravarParcial& resultado)
{
    // The recount, the checks and every write see one snapshot and commit together, in the
    // ticket's turn: a posting never stays without its sizes, nor goes past what is pending.
    struct Estado {
        bool nadaPendente = false;
        QString excedente;
        TDataBaixa db;
        double total = 0;
        int id = 0;
        QString setor;
    };
    const auto e = std::make_shared<Estado>();
    e->setor = SetorAtual;
    TBaixaParcial& b = m_d->bxParcial;
    const TLeituraCodigo& l = m_d->leituraParcial;
    return {
        .Validar = [this, e, &b, &l, tudoPendente] {
            // Reset on entry, so each run of Validar decides from its own recount alone.
            e->nadaPendente = false;
            e->excedente.clear();
            CarregarGradeParcial(l);
            if (b.Pendente.NadaPendente()) {
                e->nadaPendente = true;
                return false;
            }
            if (tudoPendente) b.Edicao.CopiarDe(b.Pendente);
            if (m_d->cfg.VALIDAR_QTDE_BAIXA_PARCIAL) {
                // Only sizes present in both grids are compared, each rounded to three decimals:
                // 6.0004 against 6 passes, while 7 against 6 is refused.
                for (int i = 0; i < b.Pendente.rowCount(); ++i) {
                    const int k = b.Edicao.Localizar(b.Pendente.Tamanho(i));
                    if (k < 0) continue;
                    const double pendente = b.Pendente.QtdeValor(i);
                    if (TSistema::Arredondar(3, b.Edicao.QtdeValor(k)) > TSistema::Arredondar(3, pendente)) {
                        e->excedente = QStringLiteral("O Tamanho \"") + b.Pendente.Tamanho(i)
                                       + QStringLiteral("\" não pode ultrapassar a quantidade de ")
                                       + Paineis().Ambiente().FormatarNumero(pendente, 0)
                                       + QStringLiteral(" pares pendentes.");
                        return false;
                    }
                }
            }
            return true;
        },
        .Gravar = [this, e, &b, &l] {
            // The posting's id and the server's clock come in one round trip, before the posting's
            // date is taken.
            m_d->sqlIdParcial.Open();
            e->id = m_d->sqlIdParcial.AsInteger(QStringLiteral("ID"));
            RelogioDaLeitura(m_d->sqlIdParcial.AsDateTime(QStringLiteral("DATA_HORA")));
            m_d->sqlIdParcial.Close();
            e->db = ObterDataBaixa();
            // A partial posting is always an exit, so its date and hour go to the exit columns.
            CampoData = QStringLiteral("DTSAIDA_PS");
            CampoHora = QStringLiteral("HORASAIDA_PS");
            // The posted total is the edit grid's total, not the pending one.
            e->total = b.Edicao.TotQtde().toDouble();
            GravarBaixaParcial(l, e->id, e->db, e->total);
            // The size rows reuse the header's id and commit with it.
            GravarGradeParcial(e->id);
        },
        .Seguimentos = [this, e, &b, &l] {
            // Stock entry, order items, replication; the outsourced return is this portion's own.
            SeguimentosFicha(l, m_d->dataHoraValidacao, true, false);
            const TSetorPainel* sp = Paineis().Setores().LocalizarSetor(e->setor);
            // The outsourced return is written only when partial returns are enabled and the
            // sector is flagged S, with the total rounded to whole pairs.
            if (m_d->cfg.RETORNO_PARCIAL && sp && sp->RETORNO_EXTERNO_SE == QLatin1String("S"))
                Dm().GravarRetornoExterno(e->setor, l.Prog, m_d->cfg.Usuario, e->db.Stamp, e->id,
                                          double(qRound64(e->total)), sp->TIPO_SERVICO_EXTERNO_SE,
                                          sp->SETOR_SAIDA_EXTERNO_SE, l.SubFicha, l.Ficha);
            MarcarCodCxUnitFicha(e->setor, l);
            if (m_d->cfg.CodEmpresa == QLatin1String("ZEFIRA") && !m_d->cfg.SETOR_ENT_PRONTA_ENTREGA_PARC.isEmpty()
                && m_d->cfg.SETOR_ENT_PRONTA_ENTREGA_PARC == e->setor) {
                // Every size of this portion enters ready-delivery stock (not only the grid's last
                // row, which may not even be part of the portion).
                for (const TLinhaGradeParcial& g : b.Edicao.Linhas())
                    if (g.Qtde.toDouble() > 0)
                        Dm().EstoqueProducao().EntradaProntaEntrega(l.Prog, l.Ficha, qRound(g.Qtde.toDouble()),
                                                                    g.Tamanho, e->db.Stamp);
            }
        },
        .Exibir = [this, e, &l] {
            ExibirPostagemGravada(l, e->total, e->db, e->setor);
            const TSetorPainel* sp = Paineis().Setores().LocalizarSetor(e->setor);
            if (sp && !sp->SETOR_AGRUP_SE.isEmpty()) Paineis().SomarPostagemSetor(sp->SETOR_AGRUP_SE, e->total);
            MostrarMensagem(QStringLiteral("Ficha Atualizada."));
            Paineis().DescontarPostagemPendente(l.Prog, e->setor, e->total);
            // The label prints by itself only when a laser report code is configured.
            if (m_d->cfg.CODRELATORIO_LASER_BX_PARCIAL > 0) ImprimirEtiquetaParcial();
        },
        .Recusar = [this, e, &resultado] {
            // Quantities over the pending ones keep the panel open with a dialog.
            if (!e->excedente.isEmpty()) resultado = {false, e->excedente};
            else MostrarErro(e->nadaPendente ? JaAtualizada() : m_d->ultimaRecusa);
        },
        .Vez = TVez::Separada, // the recount is the station's own
    };
}

// The row is inserted and then mirrored into linhaGravada with the same values, plus the sector's
// grouping.
void TEstacao::GravarBaixaParcial(const TLeituraCodigo& l, int id, const TDataBaixa& db, double total)
{
    const QString setor = SetorAtual;
    // A typed null integer, so the volume column stays unset when volumes are not recorded.
    QVariant volume(QVariant::Int);
    if (m_d->cfg.REGISTRA_VOLUME_BX_PARCIAL) {
        m_d->sqlUltVolume.SetParam(QStringLiteral("PROG"), l.Prog);
        m_d->sqlUltVolume.SetParam(QStringLiteral("FICHA"), l.Ficha);
        m_d->sqlUltVolume.SetParam(QStringLiteral("SUBFICHA"), l.SubFicha);
        m_d->sqlUltVolume.Open();
        // The last volume 3 gives 4 to this posting.
        volume = m_d->sqlUltVolume.AsInteger(QStringLiteral("ULTVOL")) + 1;
        m_d->sqlUltVolume.Close();
    }
    TSQLQuery& q = m_d->sqlInserirParcial;
    q.SetParam(QStringLiteral("ID"), id);
    q.SetParam(QStringLiteral("PROG"), l.Prog);
    q.SetParam(QStringLiteral("FICHA"), l.Ficha);
    q.SetParam(QStringLiteral("SUBFICHA"), l.SubFicha);
    q.SetParam(QStringLiteral("SETOR"), setor);
    q.SetParam(QStringLiteral("FUNCIONARIO"), TextoGravado(FuncionarioAtual, kNulo));
    q.SetParam(QStringLiteral("TIPO_OPERACAO"), TextoGravado(TipoOperacaoSetor, kNulo));
    q.SetParam(QStringLiteral("TIPO_ATUALIZACAO"), TextoGravado(TipoAtualizacao, kNulo));
    q.SetParam(QStringLiteral("TIPO_QUILAR"), TextoGravado(TipoQuilarSetor, kNulo));
    q.SetParam(QStringLiteral("STAMP"), db.Stamp);
    q.SetParam(QStringLiteral("HORA"), db.Hora);
    // The quantity is bound as BCD, while the mirror below keeps the plain double.
    q.SetParam(QStringLiteral("QTDE"), TSistema::FloatParaBcd(total));
    q.SetParam(QStringLiteral("VOLUME"), volume);
    q.SetParam(QStringLiteral("MANUAL"), db.Manual);
    q.ExecSQL();

    // The mirror is cleared first, so no column from an earlier posting remains.
    m_d->linhaGravada.clear();
    m_d->linhaGravada.insert(QStringLiteral("ID_PS"), id);
    m_d->linhaGravada.insert(QStringLiteral("PROG_PS"), l.Prog);
    m_d->linhaGravada.insert(QStringLiteral("FICHA_PS"), l.Ficha);
    m_d->linhaGravada.insert(QStringLiteral("SUBFICHA_PS"), l.SubFicha);
    m_d->linhaGravada.insert(QStringLiteral("SETOR_PS"), setor);
    m_d->linhaGravada.insert(QStringLiteral("FUNCIONAR_PS"), TextoGravado(FuncionarioAtual, kNulo));
    m_d->linhaGravada.insert(QStringLiteral("TIPO_OPERACAO_SETOR_PS"), TextoGravado(TipoOperacaoSetor, kNulo));
    m_d->linhaGravada.insert(QStringLiteral("TIPO_ATUALIZACAO_PS"), TextoGravado(TipoAtualizacao, kNulo));
    m_d->linhaGravada.insert(QStringLiteral("TIPO_QUILAR_SETOR_PS"), TextoGravado(TipoQuilarSetor, kNulo));
    m_d->linhaGravada.insert(QStringLiteral("DTSAIDA_PS"), db.Stamp);
    m_d->linhaGravada.insert(QStringLiteral("HORASAIDA_PS"), db.Hora);
    m_d->linhaGravada.insert(QStringLiteral("QTDE_PS"), total);
    m_d->linhaGravada.insert(QStringLiteral("VOLUME_PS"), volume);
    m_d->linhaGravada.insert(QStringLiteral("DATA_BAIXA_MANUAL_PS"), db.Manual);
    const TSetorPainel* sp = Paineis().Setores().LocalizarSetor(setor);
    // An unknown sector leaves the grouping as a typed null string.
    m_d->linhaGravada.insert(QStringLiteral("SETOR_AGRUP"), sp ? TextoGravado(sp->SETOR_AGRUP_SE, kNulo) : QVariant(QVariant::String));
}

// Only sizes with a positive quantity get a row; the negated test also skips a quantity that is
// not a number, so zero or blank sizes never reach the table.
void TEstacao::GravarGradeParcial(int id)
{
    TSQLQuery& q = m_d->sqlInserirGradeParcial;
    for (const TLinhaGradeParcial& l : m_d->bxParcial.Edicao.Linhas()) {
        const double qtde = l.Qtde.toDouble();
        if (!(qtde > 0)) continue;
        q.SetParam(QStringLiteral("ID_PROD_SETOR"), id);
        q.SetParam(QStringLiteral("TAM"), TextoGravado(l.Tamanho, kNulo));
        q.SetParam(QStringLiteral("QTDE"), TSistema::FloatParaBcd(qtde));
        q.ExecSQL();
    }
}

// Prints only when a print callback is set, passing the configured report code.
void TEstacao::ImprimirEtiquetaParcial()
{
    if (ImprimirRelatorioEtiquetaParcial)
        ImprimirRelatorioEtiquetaParcial(m_d->bxParcial, m_d->cfg.CODRELATORIO_LASER_BX_PARCIAL);
}

// The panel's own label action, sent through the same callback with code 0 in place of the
// configured one.
void TEstacao::EtiquetaParcial()
{
    if (ImprimirRelatorioEtiquetaParcial) ImprimirRelatorioEtiquetaParcial(m_d->bxParcial, 0);
}
