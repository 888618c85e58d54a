#include "station/paineis/tpainelpendentes.h"

#include "sql/tsqlquery.h"
#include "station/paineis/tpainelsetores.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kSqlTotProg =
    R"(select sum (G.QTPED_IT) as TOTPARES from ITENSPV I left join ITENSPVGRADE G on G.PEDIDO_IT = I.PEDIDO_IT and G.ITEM_IT = I.ITEM_IT where PROG_IT=:PROG)";

const char* const kSqlParesSetor =
    R"(select first :QTREG skip 0 S.COD_SE, S.ORDEM_SE, S.NOME_SE, ((select coalesce(sum(G.QTPED_IT), 0) from ITENSPV I inner join PRODUTO_SETOR PS on PS.CODIGO_PRODUTO_PS = I.PROD_IT and PS.CODIGO_SETOR_PS = S.COD_SE left join ITENSPVGRADE G on G.PEDIDO_IT = I.PEDIDO_IT and G.ITEM_IT = I.ITEM_IT where PROG_IT = :PROG) + coalesce((select sum((select sum(G.QTPED_IT) from ITENSPVGRADE G where G.PEDIDO_IT = I.PEDIDO_IT and G.ITEM_IT = I.ITEM_IT)) as TOTPARES from ITENSPV I where PROG_IT = :PROG and (select count(*) from PRODUTO_SETOR P where P.CODIGO_PRODUTO_PS = I.PROD_IT) = 0), 0) ) PARES_PEND from SETOR S where S.SEQPROD_SE = 'S' order by ORDEM_SE, COD_SE)";

const char* const kSqlProduzido =
    R"(select SETOR_PS, S.setor_agrup_se, sum(QTDE_PS) as QTATU from PRODUCAO_SETOR P left join SETOR S ON S.cod_se = P.setor_ps where PROG_PS=:PROG group by SETOR_PS, S.setor_agrup_se)";

const char* const kSqlProgsRecentes =
    R"(select distinct PROG_PS from PRODUCAO_SETOR where DTSAIDA_PS>=:DTINI order by PROG_PS)";

// Count and sum of record versions of every row the pairs per sector are computed from: the
// program's order items, their sizes, the product sector lists and the sectors. Any committed
// insert, update or delete of those rows changes it, whoever made it.
const char* const kSqlAssinaturaProg =
    R"(select I.N_IT, I.V_IT, G.N_G, G.V_G, P.N_PS, P.V_PS, S.N_SE, S.V_SE
from (select count(*) N_IT, sum(RDB$RECORD_VERSION) V_IT from ITENSPV where PROG_IT = :PROG) I
cross join (select count(*) N_G, sum(G.RDB$RECORD_VERSION) V_G from ITENSPV IT inner join ITENSPVGRADE G on G.PEDIDO_IT = IT.PEDIDO_IT and G.ITEM_IT = IT.ITEM_IT where IT.PROG_IT = :PROG) G
cross join (select count(*) N_PS, sum(RDB$RECORD_VERSION) V_PS from PRODUTO_SETOR) P
cross join (select count(*) N_SE, sum(RDB$RECORD_VERSION) V_SE from SETOR) S)";

constexpr int kColSetor01 = 2;

// "SETORnn" → nn − 1, -1 when the text is not a pending column.
int IndicePendente(const QString& campo)
{
    if (!campo.startsWith(QLatin1String("SETOR"))) return -1;
    bool ok = false;
    const int i = campo.mid(5).toInt(&ok);
    return ok && i >= 1 && i <= TPainelPendentes::MaxSetores ? i - 1 : -1;
}

} // namespace

TPainelPendentes::TPainelPendentes(const TAmbientePaineis& ambiente, TPainelSetores& setores, QObject* parent)
    : TModeloPainel(parent), m_amb(ambiente), m_setores(setores)
{
    auto criar = [&](std::unique_ptr<TSQLQuery>& q, const char* nome, const char* sql) {
        q = std::make_unique<TSQLQuery>(m_amb.Conexao, QLatin1String(nome));
        q->SetSQL(QString::fromUtf8(sql));
    };
    criar(m_sqlTotProg, "sqlTotProg", kSqlTotProg);
    criar(m_sqlParesSetor, "sqlParesSetor", kSqlParesSetor);
    criar(m_sqlProduzido, "sqlProduzido", kSqlProduzido);
    criar(m_sqlProgsRecentes, "sqlProgsRecentes", kSqlProgsRecentes);
    criar(m_sqlAssinaturaProg, "sqlAssinaturaProg", kSqlAssinaturaProg);
}

TPainelPendentes::~TPainelPendentes() = default;

void TPainelPendentes::DefinirColunasPendentes()
{
    if (m_amb.Config.ModoBipagem) return;
    for (int i = 0; i < m_setores.Quantidade() && i < MaxSetores; ++i) {
        TSetorPainel& s = m_setores.Setor(i);
        m_titulos[i] = s.NOME_SE;
        s.CAMPO_PEND = NomeColunaSetor(i + 1);
    }
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    Q_EMIT ColunasAlteradas();
}

void TPainelPendentes::AtualizarPendenteProg(const QString& prog)
{
    if (m_amb.Config.ModoBipagem) return;

    int linha = m_linhaPorProg.value(prog, -1);
    TPendenteProg nova;
    TPendenteProg& p = linha >= 0 ? m_linhas[linha] : nova;
    if (linha < 0) {
        TSQLQuery& q = *m_sqlTotProg;
        q.SetParam(QStringLiteral("PROG"), prog);
        q.Open();
        p.PROG = prog;
        p.QTPARES = q.AsFloat(QStringLiteral("TOTPARES"));
        q.Close();
    }

    std::array<double, MaxSetores> valores{};
    if (m_amb.UtilizarParesPendSetorProd && m_amb.UtilizarParesPendSetorProd() == QLatin1String("S"))
        valores = ParesSetor(prog);
    else
        valores.fill(p.QTPARES);

    // What was posted comes off its sector, its grouping sector and the sectors grouped with it.
    TSQLQuery& q = *m_sqlProduzido;
    q.SetParam(QStringLiteral("PROG"), prog);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString setor = q.AsString(QStringLiteral("SETOR_PS")).trimmed();
        const QString agrup = q.AsString(QStringLiteral("SETOR_AGRUP_SE")).trimmed();
        const double qtatu = q.AsFloat(QStringLiteral("QTATU"));
        for (int i = 0; i < m_setores.Quantidade(); ++i) {
            const TSetorPainel& s = m_setores.Setor(i);
            const int col = IndicePendente(s.CAMPO_PEND);
            if (col < 0) continue;
            const bool atinge = s.COD_SE == setor || (!agrup.isEmpty() && s.COD_SE == agrup) ||
                                (!s.SETOR_AGRUP_SE.isEmpty() && s.SETOR_AGRUP_SE == agrup);
            if (atinge) valores[col] = std::max(0.0, valores[col] - qtatu);
        }
    }
    q.Close();

    p.SETOR = valores;
    if (linha < 0) {
        linha = m_linhas.size();
        beginInsertRows(QModelIndex(), linha, linha);
        m_linhas.append(p);
        m_linhaPorProg.insert(prog, linha);
        endInsertRows();
    } else {
        Q_EMIT dataChanged(index(linha, 0), index(linha, columnCount() - 1));
    }
}

QString TPainelPendentes::AssinaturaParesSetor(const QString& prog)
{
    TSQLQuery& q = *m_sqlAssinaturaProg;
    q.SetParam(QStringLiteral("PROG"), prog);
    q.Open();
    QStringList partes;
    for (int i = 0; i < q.Campos().size(); ++i) partes.append(q.Campo(i).toString());
    q.Close();
    return partes.join(QLatin1Char('|'));
}

std::array<double, TPainelPendentes::MaxSetores> TPainelPendentes::ParesSetor(const QString& prog)
{
    // The signature is read first: a change committed between the two reads only costs a
    // recomputation at the next update.
    const QString assinatura = AssinaturaParesSetor(prog);
    const auto it = m_paresSetor.constFind(prog);
    if (it != m_paresSetor.constEnd() && it->Assinatura == assinatura) return it->Valores;

    std::array<double, MaxSetores> valores{};
    TSQLQuery& q = *m_sqlParesSetor;
    q.SetParam(QStringLiteral("QTREG"), MaxSetores);
    q.SetParam(QStringLiteral("PROG"), prog);
    q.Open();
    int k = 0;
    for (q.First(); !q.Eof() && k < MaxSetores; q.Next(), ++k) valores[k] = q.AsFloat(QStringLiteral("PARES_PEND"));
    q.Close();
    m_paresSetor.insert(prog, {assinatura, valores});
    return valores;
}

void TPainelPendentes::CarregarPendentes()
{
    if (m_amb.Config.ModoBipagem) return;
    // A full load reads everything again.
    m_paresSetor.clear();
    TSQLQuery& q = *m_sqlProgsRecentes;
    q.SetParam(QStringLiteral("DTINI"), QDateTime(m_amb.Hoje().addDays(-m_amb.Config.QtdeDiasProgPend), QTime(0, 0)));
    q.Open();
    QStringList progs;
    for (q.First(); !q.Eof(); q.Next()) progs << q.AsString(QStringLiteral("PROG_PS")).trimmed();
    q.Close();
    for (const QString& prog : std::as_const(progs)) AtualizarPendenteProg(prog);
}

QString TPainelPendentes::NormalizarProg(const QString& texto)
{
    const QString t = texto.trimmed().left(6);
    return t.rightJustified(6, QLatin1Char('0'));
}

void TPainelPendentes::PesquisarProg(const QString& texto) { AtualizarPendenteProg(NormalizarProg(texto)); }

const TPendenteProg* TPainelPendentes::LocalizarProg(const QString& prog) const
{
    const int i = m_linhaPorProg.value(prog, -1);
    return i < 0 ? nullptr : &m_linhas[i];
}

QStringList TPainelPendentes::NomesColunas() const
{
    static const QStringList nomes = [] {
        QStringList n{QStringLiteral("PROG"), QStringLiteral("QTPARES")};
        for (int i = 1; i <= MaxSetores; ++i) n << NomeColunaSetor(i);
        return n;
    }();
    return nomes;
}

QString TPainelPendentes::Titulo(int coluna) const
{
    if (coluna == 0) return QStringLiteral("Prog.");
    if (coluna == 1) return QStringLiteral("Tot. Pares");
    const int i = coluna - kColSetor01;
    if (i < 0 || i >= MaxSetores) return {};
    return m_titulos[i].isNull() ? NomeColunaSetor(i + 1) : m_titulos[i];
}

bool TPainelPendentes::ColunaVisivel(int coluna) const
{
    if (coluna < kColSetor01) return coluna >= 0;
    const int i = coluna - kColSetor01;
    return i < MaxSetores && !m_titulos[i].isNull();
}

int TPainelPendentes::CorPendente(double valor)
{
    // The value as an integer rounds to the nearest, halves to even.
    return std::nearbyint(valor) != 0 ? CoresPainel::PendenteAberto : CoresPainel::PendenteConcluido;
}

int TPainelPendentes::Cor(int linha, int coluna) const
{
    if (coluna < kColSetor01 || coluna >= kColSetor01 + MaxSetores || linha < 0 || linha >= m_linhas.size())
        return CoresPainel::Nenhuma;
    return CorPendente(m_linhas[linha].SETOR[coluna - kColSetor01]);
}

QVariant TPainelPendentes::Valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size()) return {};
    const TPendenteProg& p = m_linhas[linha];
    if (coluna == 0) return p.PROG;
    if (coluna == 1) return p.QTPARES;
    const int i = coluna - kColSetor01;
    if (i < 0 || i >= MaxSetores) return {};
    return p.SETOR[i];
}

QString TPainelPendentes::Texto(int linha, int coluna) const
{
    const QVariant v = Valor(linha, coluna);
    if (v.isNull()) return {};
    return coluna == 0 ? v.toString() : m_amb.FormatarQtde(v.toDouble());
}

int TPainelPendentes::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_linhas.size(); }
