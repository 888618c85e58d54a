// Partial posting by size grid: the pairs pending per size, the panel's data and its save.
#include "station/testacao_p.h"

#include "data/tdmestoqueproducao.h"
#include "sql/tconexao.h"
#include "sql/valorcampo.h"
#include "system/tsistema.h"

#include <optional>

using valorcampo::TextoGravado;

// The posting row leaves its empty texts unset.
constexpr auto kNulo = valorcampo::TTextoVazio::Nulo;

namespace {

const char* const kSqlGradeFicha =
    R"(SELECT G.TAM_IT TAM, SUM(G.QTPED_IT) QTDE FROM ITENSPV I LEFT JOIN ITENSPVGRADE G ON I.PEDIDO_IT = G.PEDIDO_IT AND I.ITEM_IT = G.ITEM_IT WHERE I.PROG_IT = :PROG AND I.FICHA_IT = :FICHA GROUP BY G.TAM_IT ORDER BY G.TAM_IT)";
const char* const kSqlGradeSubFicha =
    R"(SELECT G.TAMA_PR TAM, SUM(G.QTDE_PR) QTDE FROM SUBPROD G WHERE G.PROG_PR = :PROG AND G.FICHA_PR = :FICHA AND G.SUBFICHA_PR = :SUBFICHA GROUP BY G.TAMA_PR ORDER BY G.TAMA_PR)";
const char* const kSqlGradePostada =
    R"(SELECT G.TAM_PG TAM, SUM(G.QTDE_PG) QTDE FROM PRODUCAO_SETOR P LEFT JOIN PRODUCAO_SETOR_GRADE G ON G.ID_PRODUCAO_SETOR_PG = P.ID_PS WHERE P.PROG_PS = :PROG AND P.FICHA_PS = :FICHA AND P.SUBFICHA_PS = :SUBFICHA AND P.SETOR_PS = :SETOR GROUP BY G.TAM_PG ORDER BY G.TAM_PG)";
const char* const kSqlUltVolume =
    R"(select max(VOLUME_PS) as ULTVOL from PRODUCAO_SETOR P where P.PROG_PS = :PROG and P.FICHA_PS = :FICHA and P.SUBFICHA_PS = :SUBFICHA)";
// A partial posting is always an exit, also in entry/exit mode.
const char* const kSqlInserirParcial =
    R"(insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, TIPO_QUILAR_SETOR_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS, VOLUME_PS, DATA_BAIXA_MANUAL_PS)
values (:ID, :PROG, :FICHA, :SUBFICHA, :SETOR, :FUNCIONARIO, :TIPO_OPERACAO, :TIPO_ATUALIZACAO, :TIPO_QUILAR, :STAMP, :HORA, :QTDE, :VOLUME, :MANUAL))";
const char* const kSqlInserirGradeParcial =
    R"(insert into PRODUCAO_SETOR_GRADE (ID_PG, ID_PRODUCAO_SETOR_PG, TAM_PG, QTDE_PG) values (0, :ID_PROD_SETOR, :TAM, :QTDE))";

QString JaAtualizada() { return QStringLiteral("Ficha já atualizada neste setor."); }

void Preparar(TSQLQuery& q, const char* sql)
{
    q.SetConexao(Sistema().Conexao.get());
    q.SetSQL(QString::fromUtf8(sql));
}

} // namespace

void TEstacao::AbrirBaixaParcial(const QString& prog, const QString& ficha, const QString& subFicha)
{
    TBaixaParcial& b = m_d->bxParcial;
    b.Prog = prog;
    b.Ficha = ficha;
    b.SubFicha = subFicha;
    // The product and pattern as the screen shows them.
    QString prod, padron, descProd, descPad;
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
    const int casas = m_d->cfg.CAMPO_QTDE_CASA_DECIMAL ? 3 : 0;
    b.Pendente.DefinirFormato(casas, Paineis().Ambiente().Locale);
    b.Edicao.DefinirFormato(casas, Paineis().Ambiente().Locale);
    b.Gravar = [this] { return GravarBxParcial(); };
    b.Etiqueta = [this] { EtiquetaParcial(); };

    CarregarGradeParcial(prog, ficha, subFicha);
    b.Edicao.CopiarDe(b.Pendente);
    if (b.Edicao.NadaPendente()) {
        MostrarErro(JaAtualizada());
        return;
    }
    if (m_d->cfg.BAIXA_PARCIAL_GRAVAR_DIRETO) {
        const TResultadoGravarParcial r = GravarBxParcial();
        if (!r.Dialogo.isEmpty()) m_d->visao.MostrarDialogo(r.Dialogo, TIconeDialogo::Erro);
        return;
    }
    m_d->visao.MostrarBaixaParcial(b);
}

void TEstacao::CarregarGradeParcial(const QString& prog, const QString& ficha, const QString& subFicha)
{
    TSQLQuery& planejada = EhSubFicha ? m_d->sqlGradeSubFicha : m_d->sqlGradeFicha;
    Preparar(planejada, EhSubFicha ? kSqlGradeSubFicha : kSqlGradeFicha);
    planejada.SetParam(QStringLiteral("PROG"), prog);
    planejada.SetParam(QStringLiteral("FICHA"), ficha);
    if (EhSubFicha) planejada.SetParam(QStringLiteral("SUBFICHA"), subFicha);
    planejada.Open();

    Preparar(m_d->sqlGradePostada, kSqlGradePostada);
    m_d->sqlGradePostada.SetParam(QStringLiteral("PROG"), prog);
    m_d->sqlGradePostada.SetParam(QStringLiteral("FICHA"), ficha);
    m_d->sqlGradePostada.SetParam(QStringLiteral("SUBFICHA"), subFicha);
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

int TEstacao::NovoIdProducaoSetor()
{
    return Sistema().ProximoValorGenerator(QStringLiteral("ID_PROD_SETOR"));
}

TResultadoGravarParcial TEstacao::GravarBxParcial()
{
    TBaixaParcial& b = m_d->bxParcial;
    const QString setor = SetorAtual;

    // The recount, the checks and every write see one snapshot and commit together, in the
    // ticket's turn: a posting never stays without its sizes, nor goes past what is pending.
    bool nadaPendente = false;
    QString excedente;
    TDataBaixa db;
    double total = 0;
    const bool gravada = TransacaoLeitura(ChaveFicha(b.Prog, b.Ficha), [&] {
        nadaPendente = false;
        excedente.clear();
        CarregarGradeParcial(b.Prog, b.Ficha, b.SubFicha);
        if (b.Pendente.NadaPendente()) {
            nadaPendente = true;
            return false;
        }
        if (m_d->cfg.VALIDAR_QTDE_BAIXA_PARCIAL) {
            for (int i = 0; i < b.Pendente.rowCount(); ++i) {
                const int e = b.Edicao.Localizar(b.Pendente.Tamanho(i));
                if (e < 0) continue;
                const double pendente = b.Pendente.QtdeValor(i);
                if (TSistema::Arredondar(3, b.Edicao.QtdeValor(e)) > TSistema::Arredondar(3, pendente)) {
                    excedente = QStringLiteral("O Tamanho \"") + b.Pendente.Tamanho(i)
                                + QStringLiteral("\" não pode ultrapassar a quantidade de ")
                                + Paineis().Ambiente().FormatarNumero(pendente, 0) + QStringLiteral(" pares pendentes.");
                    return false;
                }
            }
        }

        const int id = NovoIdProducaoSetor();
        db = ObterDataBaixa();
        CampoData = QStringLiteral("DTSAIDA_PS");
        CampoHora = QStringLiteral("HORASAIDA_PS");
        total = b.Edicao.TotQtde().toDouble();
        GravarBaixaParcial(id, db, total);
        GravarGradeParcial(id);
        if (m_d->cfg.CodEmpresa == QLatin1String("ZEFIRA") && !m_d->cfg.SETOR_ENT_PRONTA_ENTREGA_PARC.isEmpty()
            && m_d->cfg.SETOR_ENT_PRONTA_ENTREGA_PARC == setor) {
            // Every size of this portion enters ready-delivery stock (not only the grid's last row,
            // which may not even be part of the portion).
            for (const TLinhaGradeParcial& l : b.Edicao.Linhas())
                if (l.Qtde.toDouble() > 0)
                    Dm().EstoqueProducao().EntradaProntaEntrega(b.Prog, b.Ficha, qRound(l.Qtde.toDouble()), l.Tamanho,
                                                                db.Stamp);
        }
        return true;
    });
    if (!gravada) {
        if (!excedente.isEmpty()) return {false, excedente};
        MostrarErro(nadaPendente ? JaAtualizada() : m_d->ultimaRecusa);
        return {true, {}};
    }

    ExibirPostagemGravada(b.Prog, b.Ficha, b.SubFicha, total, db, setor);
    const TSetorPainel* sp = Paineis().Setores().LocalizarSetor(setor);
    if (sp && !sp->SETOR_AGRUP_SE.isEmpty()) Paineis().SomarPostagemSetor(sp->SETOR_AGRUP_SE, total);
    MostrarMensagem(QStringLiteral("Ficha Atualizada."));
    Paineis().DescontarPostagemPendente(b.Prog, setor, total);
    if (m_d->cfg.CODRELATORIO_LASER_BX_PARCIAL > 0) ImprimirEtiquetaParcial();
    return {true, {}};
}

void TEstacao::GravarBaixaParcial(int id, const TDataBaixa& db, double total)
{
    const TBaixaParcial& b = m_d->bxParcial;
    const QString setor = SetorAtual;
    QVariant volume(QVariant::Int);
    if (m_d->cfg.REGISTRA_VOLUME_BX_PARCIAL) {
        Preparar(m_d->sqlUltVolume, kSqlUltVolume);
        m_d->sqlUltVolume.SetParam(QStringLiteral("PROG"), b.Prog);
        m_d->sqlUltVolume.SetParam(QStringLiteral("FICHA"), b.Ficha);
        m_d->sqlUltVolume.SetParam(QStringLiteral("SUBFICHA"), b.SubFicha);
        m_d->sqlUltVolume.Open();
        volume = m_d->sqlUltVolume.AsInteger(QStringLiteral("ULTVOL")) + 1;
        m_d->sqlUltVolume.Close();
    }
    TSQLQuery& q = m_d->sqlInserirParcial;
    Preparar(q, kSqlInserirParcial);
    q.SetParam(QStringLiteral("ID"), id);
    q.SetParam(QStringLiteral("PROG"), b.Prog);
    q.SetParam(QStringLiteral("FICHA"), b.Ficha);
    q.SetParam(QStringLiteral("SUBFICHA"), b.SubFicha);
    q.SetParam(QStringLiteral("SETOR"), setor);
    q.SetParam(QStringLiteral("FUNCIONARIO"), TextoGravado(FuncionarioAtual, kNulo));
    q.SetParam(QStringLiteral("TIPO_OPERACAO"), TextoGravado(TipoOperacaoSetor, kNulo));
    q.SetParam(QStringLiteral("TIPO_ATUALIZACAO"), TextoGravado(TipoAtualizacao, kNulo));
    q.SetParam(QStringLiteral("TIPO_QUILAR"), TextoGravado(TipoQuilarSetor, kNulo));
    q.SetParam(QStringLiteral("STAMP"), db.Stamp);
    q.SetParam(QStringLiteral("HORA"), db.Hora);
    q.SetParam(QStringLiteral("QTDE"), TSistema::FloatParaBcd(total));
    q.SetParam(QStringLiteral("VOLUME"), volume);
    q.SetParam(QStringLiteral("MANUAL"), db.Manual);
    q.ExecSQL();

    m_d->linhaGravada.clear();
    m_d->linhaGravada.insert(QStringLiteral("ID_PS"), id);
    m_d->linhaGravada.insert(QStringLiteral("PROG_PS"), b.Prog);
    m_d->linhaGravada.insert(QStringLiteral("FICHA_PS"), b.Ficha);
    m_d->linhaGravada.insert(QStringLiteral("SUBFICHA_PS"), b.SubFicha);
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
    m_d->linhaGravada.insert(QStringLiteral("SETOR_AGRUP"), sp ? TextoGravado(sp->SETOR_AGRUP_SE, kNulo) : QVariant(QVariant::String));

    // Stock entry, order items, replication; the outsourced return is this portion's own.
    SeguimentosFicha(b.Prog, b.Ficha, b.SubFicha, Dm().DataHoraServidor(), 0, true, false);
    if (m_d->cfg.RETORNO_PARCIAL && sp && sp->RETORNO_EXTERNO_SE == QLatin1String("S"))
        Dm().GravarRetornoExterno(setor, b.Prog, m_d->cfg.Usuario, db.Stamp, id, double(qRound64(total)),
                                  sp->TIPO_SERVICO_EXTERNO_SE, sp->SETOR_SAIDA_EXTERNO_SE, b.SubFicha, b.Ficha);
    MarcarCodCxUnitFicha(setor, b.Prog, b.Ficha, b.SubFicha);
}

void TEstacao::GravarGradeParcial(int id)
{
    TSQLQuery& q = m_d->sqlInserirGradeParcial;
    Preparar(q, kSqlInserirGradeParcial);
    for (const TLinhaGradeParcial& l : m_d->bxParcial.Edicao.Linhas()) {
        const double qtde = l.Qtde.toDouble();
        if (!(qtde > 0)) continue;
        q.SetParam(QStringLiteral("ID_PROD_SETOR"), id);
        q.SetParam(QStringLiteral("TAM"), TextoGravado(l.Tamanho, kNulo));
        q.SetParam(QStringLiteral("QTDE"), TSistema::FloatParaBcd(qtde));
        q.ExecSQL();
    }
}

void TEstacao::ImprimirEtiquetaParcial()
{
    if (ImprimirRelatorioEtiquetaParcial)
        ImprimirRelatorioEtiquetaParcial(m_d->bxParcial, m_d->cfg.CODRELATORIO_LASER_BX_PARCIAL);
}

void TEstacao::EtiquetaParcial()
{
    if (ImprimirRelatorioEtiquetaParcial) ImprimirRelatorioEtiquetaParcial(m_d->bxParcial, 0);
}
