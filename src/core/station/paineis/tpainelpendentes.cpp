#include "station/paineis/tpainelpendentes.h"

#include "sql/tsqlquery.h"
#include "station/paineis/tpainelsetores.h"

#include <algorithm>
#include <cmath>

namespace {

// The programs a load covers: those posted since a date (the initial load), or one program.
const char* const kFonteRecentes = "(select distinct PROG_PS as PROG from PRODUCAO_SETOR where DTSAIDA_PS >= :DTINI)";
const char* const kFonteProg = "(select cast(:PROG as varchar(6)) as PROG from RDB$DATABASE)";

// The outer joins keep the program list as the driving table, each step read through an index.
// Pairs per program and product: their sum is the program's total pairs; the products tell which
// sectors the pairs pass through.
const char* const kSqlItens =
    R"(select P.PROG, I.PROD_IT, sum(G.QTPED_IT) as PARES from %1 P left join ITENSPV I on I.PROG_IT = P.PROG left join ITENSPVGRADE G on G.PEDIDO_IT = I.PEDIDO_IT and G.ITEM_IT = I.ITEM_IT group by P.PROG, I.PROD_IT order by P.PROG)";

const char* const kSqlListasSetores =
    R"(select distinct I.PROD_IT, PS.CODIGO_SETOR_PS from %1 P left join ITENSPV I on I.PROG_IT = P.PROG left join PRODUTO_SETOR PS on PS.CODIGO_PRODUTO_PS = I.PROD_IT where PS.CODIGO_SETOR_PS is not null)";

const char* const kSqlProduzido =
    R"(select D.PROG, D.SETOR_PS, S.SETOR_AGRUP_SE, D.QTATU from (select P.PROG, PS.SETOR_PS, sum(PS.QTDE_PS) as QTATU from %1 P left join PRODUCAO_SETOR PS on PS.PROG_PS = P.PROG where PS.SETOR_PS is not null group by 1, 2) D left join SETOR S on S.COD_SE = D.SETOR_PS)";

// The k-th production sector takes the column SETORkk of the pairs per sector.
const char* const kSqlOrdemSetores =
    R"(select first 40 COD_SE from SETOR where SEQPROD_SE = 'S' order by ORDEM_SE, COD_SE)";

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
    auto criar = [&](std::unique_ptr<TSQLQuery>& q, const QString& nome, const QString& sql) {
        q = std::make_unique<TSQLQuery>(m_amb.Conexao, nome);
        q->SetSQL(sql);
    };
    auto carga = [&](TCarga& c, const char* fonte, const QString& sufixo) {
        const QString f = QString::fromUtf8(fonte);
        criar(c.Itens, QStringLiteral("sqlItens") + sufixo, QString::fromUtf8(kSqlItens).arg(f));
        criar(c.ListasSetores, QStringLiteral("sqlListasSetores") + sufixo, QString::fromUtf8(kSqlListasSetores).arg(f));
        criar(c.Produzido, QStringLiteral("sqlProduzido") + sufixo, QString::fromUtf8(kSqlProduzido).arg(f));
    };
    carga(m_recentes, kFonteRecentes, QStringLiteral("Recentes"));
    carga(m_umProg, kFonteProg, QStringLiteral("Prog"));
    criar(m_sqlOrdemSetores, QStringLiteral("sqlOrdemSetores"), QString::fromUtf8(kSqlOrdemSetores));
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
    Carregar(m_umProg, [&](TSQLQuery& q) { q.SetParam(QStringLiteral("PROG"), prog); });
}

void TPainelPendentes::Descontar(std::array<double, MaxSetores>& v, const QString& setor, const QString& agrup,
                                 double qtde) const
{
    for (int i = 0; i < m_setores.Quantidade(); ++i) {
        const TSetorPainel& s = m_setores.Setor(i);
        const int col = IndicePendente(s.CAMPO_PEND);
        if (col < 0) continue;
        const bool atinge = s.COD_SE == setor || (!agrup.isEmpty() && s.COD_SE == agrup) ||
                            (!s.SETOR_AGRUP_SE.isEmpty() && s.SETOR_AGRUP_SE == agrup);
        if (atinge) v[size_t(col)] = std::max(0.0, v[size_t(col)] - qtde);
    }
}

void TPainelPendentes::DescontarPostagem(const QString& prog, const QString& setor, double qtde)
{
    if (m_amb.Config.ModoBipagem) return;
    const int linha = m_linhaPorProg.value(prog, -1);
    const TSetorPainel* s = m_setores.LocalizarSetor(setor);
    if (linha < 0 || !s) {
        AtualizarPendenteProg(prog);
        return;
    }
    Descontar(m_linhas[linha].SETOR, setor, s->SETOR_AGRUP_SE, qtde);
    Q_EMIT dataChanged(index(linha, 0), index(linha, columnCount() - 1));
}

void TPainelPendentes::CarregarPendentes()
{
    if (m_amb.Config.ModoBipagem) return;
    const QDateTime desde(m_amb.Hoje().addDays(-m_amb.Config.QtdeDiasProgPend), QTime(0, 0));
    Carregar(m_recentes, [&](TSQLQuery& q) { q.SetParam(QStringLiteral("DTINI"), desde); });
}

void TPainelPendentes::Carregar(TCarga& c, const std::function<void(TSQLQuery&)>& parametros)
{
    struct TProg {
        QString PROG;
        double TotPares = 0;
        QVector<QPair<QString, double>> ParesProduto; // product (empty: none), pairs
    };
    QVector<TProg> progs;
    QHash<QString, int> indice;
    {
        TSQLQuery& q = *c.Itens;
        parametros(q);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const QString prog = q.AsString(QStringLiteral("PROG")).trimmed();
            int i = indice.value(prog, -1);
            if (i < 0) {
                i = progs.size();
                indice.insert(prog, i);
                progs.append({prog, 0, {}});
            }
            const double pares = q.AsFloat(QStringLiteral("PARES"));
            progs[i].TotPares += pares;
            progs[i].ParesProduto.append({q.AsString(QStringLiteral("PROD_IT")), pares});
        }
        q.Close();
    }
    if (progs.isEmpty()) return;

    // Pairs per sector from the product's sector list, read at every load.
    const bool porProduto =
        m_amb.UtilizarParesPendSetorProd && m_amb.UtilizarParesPendSetorProd() == QLatin1String("S");
    QHash<QString, QVector<int>> colunasProduto; // product -> pending columns its list passes through
    if (porProduto) {
        QHash<QString, int> colunaSetor;
        TSQLQuery& o = *m_sqlOrdemSetores;
        o.Open();
        int k = 0;
        for (o.First(); !o.Eof() && k < MaxSetores; o.Next(), ++k) colunaSetor.insert(o.AsString(QStringLiteral("COD_SE")), k);
        o.Close();
        TSQLQuery& q = *c.ListasSetores;
        parametros(q);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            QVector<int>& cols = colunasProduto[q.AsString(QStringLiteral("PROD_IT"))];
            const int col = colunaSetor.value(q.AsString(QStringLiteral("CODIGO_SETOR_PS")), -1);
            if (col >= 0) cols.append(col);
        }
        q.Close();
    }

    QHash<QString, std::array<double, MaxSetores>> valores;
    for (const TProg& p : std::as_const(progs)) {
        const TPendenteProg* existente = LocalizarProg(p.PROG);
        std::array<double, MaxSetores> v{};
        if (porProduto) {
            // A product without a sector list passes through every sector.
            for (const auto& [prod, pares] : p.ParesProduto) {
                const auto lista = colunasProduto.constFind(prod);
                if (prod.isEmpty() || lista == colunasProduto.constEnd()) {
                    for (double& x : v) x += pares;
                } else {
                    for (int col : *lista) v[size_t(col)] += pares;
                }
            }
        } else {
            v.fill(existente ? existente->QTPARES : p.TotPares);
        }
        valores.insert(p.PROG, v);
    }

    // What was posted comes off its sector, its grouping sector and the sectors grouped with it.
    {
        TSQLQuery& q = *c.Produzido;
        parametros(q);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            auto it = valores.find(q.AsString(QStringLiteral("PROG")).trimmed());
            if (it == valores.end()) continue;
            std::array<double, MaxSetores>& v = *it;
            const QString setor = q.AsString(QStringLiteral("SETOR_PS")).trimmed();
            const QString agrup = q.AsString(QStringLiteral("SETOR_AGRUP_SE")).trimmed();
            Descontar(v, setor, agrup, q.AsFloat(QStringLiteral("QTATU")));
        }
        q.Close();
    }

    for (const TProg& p : std::as_const(progs)) {
        int linha = m_linhaPorProg.value(p.PROG, -1);
        if (linha >= 0) {
            m_linhas[linha].SETOR = valores.value(p.PROG);
            Q_EMIT dataChanged(index(linha, 0), index(linha, columnCount() - 1));
            continue;
        }
        TPendenteProg nova;
        nova.PROG = p.PROG;
        nova.QTPARES = p.TotPares;
        nova.SETOR = valores.value(p.PROG);
        linha = m_linhas.size();
        beginInsertRows(QModelIndex(), linha, linha);
        m_linhas.append(nova);
        m_linhaPorProg.insert(p.PROG, linha);
        endInsertRows();
    }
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
