#include "station/paineis/tpainelpendentes.h"

#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "sql/tsqlquery.h"
#include "station/paineis/tpassadopaineis.h"
#include "station/paineis/tpainelsetores.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// The one-program load's source.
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

// The full load of the recent programs: what each program has posted, split into the days before the
// load's day (kept for later reloads, with whether the program was posted in the window before that
// day) and the rest (undated postings included).
const char* const kSqlProduzidoDividido =
    R"(select P.PROG, PS.SETOR_PS, case when PS.DTSAIDA_PS < :DIA then 1 else 0 end as PASSADO, max(case when PS.DTSAIDA_PS >= :DTINI and PS.DTSAIDA_PS < :DIA then 1 else 0 end) as JANELA, sum(PS.QTDE_PS) as QTATU from (select distinct PROG_PS as PROG from PRODUCAO_SETOR where DTSAIDA_PS >= :DTINI) P left join PRODUCAO_SETOR PS on PS.PROG_PS = P.PROG where PS.SETOR_PS is not null group by 1, 2, 3)";

// The programs posted on the closed days from the window's start, with what each posted before the
// load's day, as the database keeps them for the day (summed by the day's first load that needs them).
// With them, in the same snapshot, the postings from that day on (and the undated ones) as a later
// reload reads them; ULTIMO tells a program posted in the window.
const char* const kSqlPassadoGuardado =
    R"(select 1 as PASSADO, PROG, SETOR_PS, QTATU, ULTIMO from TOTAIS_PENDENTES(:DIA, :DESDE) union all select 0, PROG_PS, SETOR_PS, sum(QTDE_PS), max(DTSAIDA_PS) from PRODUCAO_SETOR where DTSAIDA_PS >= :INICIO or DTSAIDA_PS is null group by 2, 3)";

// A later reload: the postings from the load's day on and the undated ones, through the exit-date
// index; JANELA marks programs posted since the window's start.
const char* const kSqlProduzidoAtual =
    R"(select PROG_PS as PROG, SETOR_PS, max(case when DTSAIDA_PS >= :DTINI then 1 else 0 end) as JANELA, sum(QTDE_PS) as QTATU from PRODUCAO_SETOR where DTSAIDA_PS >= :DIA or DTSAIDA_PS is null group by 1, 2)";

// A list of programs as a source: the codes side by side, six characters each, taken apart by a
// recursion whose rows hold the code (read once, not at every join) and a counter; its depth is at
// most kPorLista. Without a character set the text is cut by bytes, at no cost per code (program
// codes are digits, one byte each).
const char* const kFonteLista =
    R"(with recursive L (K, PROG) as (select 0, cast(trim(substring(cast(:LISTA as varchar(6000) character set none) from 1 for 6)) as varchar(6)) from RDB$DATABASE union all select K + 1, cast(trim(substring(cast(:LISTA as varchar(6000) character set none) from K * 6 + 7 for 6)) as varchar(6)) from L where K + 1 < :QTDE) )";
constexpr int kPorLista = 1000;

// The days before the load's day of programs that entered the list after the load, read through the
// program's index alone (the date range would be every past posting: "+ 0" keeps it off its index).
const char* const kSqlPassadoNovos =
    R"(select P.PROG, PS.SETOR_PS, sum(PS.QTDE_PS) as QTATU from L P join PRODUCAO_SETOR PS on PS.PROG_PS = P.PROG where PS.DTSAIDA_PS + 0 < :DIA group by 1, 2)";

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
    carga(m_umProg, kFonteProg, QStringLiteral("Prog"));
    criar(m_sqlOrdemSetores, QStringLiteral("sqlOrdemSetores"), QString::fromUtf8(kSqlOrdemSetores));
    const QString lista = QString::fromUtf8(kFonteLista);
    criar(m_sqlItensLista, QStringLiteral("sqlItensLista"), lista + QString::fromUtf8(kSqlItens).arg(QStringLiteral("L")));
    criar(m_sqlListasSetoresLista, QStringLiteral("sqlListasSetoresLista"),
          lista + QString::fromUtf8(kSqlListasSetores).arg(QStringLiteral("L")));
    criar(m_sqlPassadoNovos, QStringLiteral("sqlPassadoNovos"), lista + QString::fromUtf8(kSqlPassadoNovos));
    criar(m_sqlProduzidoDividido, QStringLiteral("sqlProduzidoDividido"), QString::fromUtf8(kSqlProduzidoDividido));
    criar(m_sqlProduzidoAtual, QStringLiteral("sqlProduzidoAtual"), QString::fromUtf8(kSqlProduzidoAtual));
    criar(m_sqlPassadoGuardado, QStringLiteral("sqlPassadoGuardado"), QString::fromUtf8(kSqlPassadoGuardado));
    m_passado = std::make_unique<TPassadoPaineis>(m_amb.Conexao);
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
    const QDate desde = m_amb.Hoje().addDays(-m_amb.Config.QtdeDiasProgPend);
    // The split day is the server's: the trigger that moves the mark watches the days before it.
    const TPassadoPaineis::TLeitura leitura = m_passado->Ler(QDate(), m_amb.Agrupamentos);
    const TPassadoPaineis::TMarca& marca = leitura.Marca;
    const QHash<QString, QString>& agrupamentos = leitura.Agrupamentos;
    const QDate dia = marca.HojeServidor;
    const bool mantem = m_guardado.Dia == dia && m_guardado.Desde == desde &&
                        TPassadoPaineis::Vale(m_guardado.Marca, marca, dia);
    const QDateTime inicioDia(dia, QTime(0, 0)), inicioJanela(desde, QTime(0, 0));

    // (program, sector) -> thousandths posted from the load's day on (undated included)
    QMap<QPair<QString, QString>, qint64> atual;
    QSet<QString> lista;
    bool guardado = mantem;
    if (!mantem) {
        m_guardado = {};
        TGuardado g;
        g.Dia = dia;
        g.Desde = desde;
        g.Marca = marca;
        guardado = LerPassadoGuardado(g, atual, lista);
        if (guardado) m_guardado = std::move(g);
    }
    if (!guardado) {
        TSQLQuery& q = *m_sqlProduzidoDividido;
        q.SetParam(QStringLiteral("DIA"), inicioDia);
        q.SetParam(QStringLiteral("DTINI"), inicioJanela);
        q.Open();
        TGuardado g;
        for (q.First(); !q.Eof(); q.Next()) {
            const QString prog = q.AsString(QStringLiteral("PROG")).trimmed();
            const QString setor = q.AsString(QStringLiteral("SETOR_PS")).trimmed();
            const qint64 mil = qRound64(q.AsFloat(QStringLiteral("QTATU")) * 1000.0);
            lista.insert(prog);
            g.Conhecidos.insert(prog);
            if (q.AsInteger(QStringLiteral("PASSADO")) == 1) {
                g.Passado[prog][setor] += mil;
                if (q.AsInteger(QStringLiteral("JANELA")) == 1) g.Janela.insert(prog);
            } else {
                atual[{prog, setor}] += mil;
            }
        }
        q.Close();
        g.Dia = dia;
        g.Desde = desde;
        g.Marca = marca;
        m_guardado = std::move(g);
    } else {
        if (mantem) {
            TSQLQuery& q = *m_sqlProduzidoAtual;
            q.SetParam(QStringLiteral("DIA"), inicioDia);
            q.SetParam(QStringLiteral("DTINI"), inicioJanela);
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                const QString prog = q.AsString(QStringLiteral("PROG")).trimmed();
                atual[{prog, q.AsString(QStringLiteral("SETOR_PS")).trimmed()}] +=
                    qRound64(q.AsFloat(QStringLiteral("QTATU")) * 1000.0);
                if (q.AsInteger(QStringLiteral("JANELA")) == 1) lista.insert(prog);
            }
            q.Close();
        }
        lista.unite(m_guardado.Janela);
        // Programs new to the list bring the days before the load's day with them.
        QStringList novos;
        for (const QString& p : std::as_const(lista))
            if (!m_guardado.Conhecidos.contains(p)) novos << p;
        if (!novos.isEmpty()) {
            PorListas(*m_sqlPassadoNovos, novos, [&](TSQLQuery& q) {
                q.SetParam(QStringLiteral("DIA"), inicioDia);
                q.Open();
                for (q.First(); !q.Eof(); q.Next())
                    m_guardado.Passado[q.AsString(QStringLiteral("PROG")).trimmed()]
                                      [q.AsString(QStringLiteral("SETOR_PS")).trimmed()] +=
                        qRound64(q.AsFloat(QStringLiteral("QTATU")) * 1000.0);
                q.Close();
            });
            for (const QString& p : std::as_const(novos)) m_guardado.Conhecidos.insert(p);
        }
    }
    if (lista.isEmpty()) return;
    QStringList progs = lista.values();
    std::sort(progs.begin(), progs.end());

    // Pairs per program: every program's when the product's sector lists count, else only those
    // of programs not shown yet (a shown row keeps its total); what was read since the order items
    // last changed is not read again.
    if (m_itens.Dia != dia || m_itens.Marca != marca.Itens || marca.Itens < 0) {
        m_itens = {};
        m_itens.Dia = dia;
        m_itens.Marca = marca.Itens;
    }
    const bool porProduto = PorProduto();
    QStringList semLinha;
    for (const QString& p : std::as_const(progs))
        if ((porProduto || !m_linhaPorProg.contains(p)) && !m_itens.Progs.contains(p)) semLinha << p;
    {
        QVector<TProg> itens;
        QHash<QString, int> indice;
        PorListas(*m_sqlItensLista, semLinha, [&](TSQLQuery& q) { LerItens(q, itens, indice); });
        for (const QString& p : std::as_const(semLinha)) {
            const int i = indice.value(p, -1);
            m_itens.Progs.insert(p, i >= 0 ? itens[i] : TProg{p, 0, {}});
        }
    }
    if (porProduto) {
        // A regrouped or reordered sector moves the columns: the lists are read again.
        const QHash<QString, int> colunaSetor = LerOrdemSetores();
        if (colunaSetor != m_itens.ColunaSetor) {
            m_itens.ColunaSetor = colunaSetor;
            m_itens.ColunasProduto.clear();
            m_itens.ComListas.clear();
        }
        QStringList semListas;
        for (const QString& p : std::as_const(progs))
            if (!m_itens.ComListas.contains(p)) semListas << p;
        QHash<QString, QVector<int>> lidas;
        PorListas(*m_sqlListasSetoresLista, semListas,
                  [&](TSQLQuery& q) { LerListasSetores(q, colunaSetor, lidas); });
        // A product's list comes whole with any program of it.
        for (auto it = lidas.cbegin(); it != lidas.cend(); ++it)
            if (!m_itens.ColunasProduto.contains(it.key())) m_itens.ColunasProduto.insert(it.key(), it.value());
        for (const QString& p : std::as_const(semListas)) m_itens.ComListas.insert(p);
    }

    QVector<TProg> carga;
    QHash<QString, std::array<double, MaxSetores>> valores;
    for (const QString& p : std::as_const(progs)) {
        TProg prog = m_itens.Progs.value(p, TProg{p, 0, {}});
        valores.insert(p, ValoresIniciais(prog, porProduto, m_itens.ColunasProduto));
        carga.append(std::move(prog));
    }
    // What was posted comes off, sector by sector: the kept days and the rest summed exactly.
    for (const QString& p : std::as_const(progs)) {
        QMap<QString, qint64> total = m_guardado.Passado.value(p);
        for (auto it = atual.lowerBound({p, QString()}); it != atual.end() && it.key().first == p; ++it)
            total[it.key().second] += it.value();
        std::array<double, MaxSetores>& v = valores[p];
        for (auto it = total.cbegin(); it != total.cend(); ++it)
            Descontar(v, it.key(), agrupamentos.value(it.key()), double(it.value()) / 1000.0);
    }
    Gravar(carga, valores);
}

bool TPainelPendentes::LerPassadoGuardado(TGuardado& g, QMap<QPair<QString, QString>, qint64>& atual,
                                          QSet<QString>& lista)
{
    QMap<QPair<QString, QString>, qint64> desdeDia;
    QSet<QString> naJanela;
    try {
        // One snapshot: the count the set is kept with and its sums are of the same moment.
        TTransacao t(*m_amb.Conexao);
        TSQLQuery& q = *m_sqlPassadoGuardado;
        q.SetParam(QStringLiteral("DIA"), g.Dia);
        q.SetParam(QStringLiteral("DESDE"), g.Desde);
        q.SetParam(QStringLiteral("INICIO"), QDateTime(g.Dia, QTime(0, 0)));
        q.Open();
        const QDateTime inicioJanela(g.Desde, QTime(0, 0));
        for (q.First(); !q.Eof(); q.Next()) {
            const QString prog = q.AsString(QStringLiteral("PROG")).trimmed();
            const QString setor = q.AsString(QStringLiteral("SETOR_PS")).trimmed();
            const qint64 mil = qRound64(q.AsFloat(QStringLiteral("QTATU")) * 1000.0);
            const QVariant ultimo = q.Campo(QStringLiteral("ULTIMO"));
            const bool janela = !ultimo.isNull() && ultimo.toDateTime() >= inicioJanela;
            if (q.AsInteger(QStringLiteral("PASSADO")) == 1) {
                g.Conhecidos.insert(prog);
                g.Passado[prog][setor] += mil;
                if (janela) g.Janela.insert(prog);
            } else {
                desdeDia[{prog, setor}] += mil;
                if (janela) naJanela.insert(prog);
            }
        }
        q.Close();
        t.Commit();
        atual = std::move(desdeDia);
        lista = std::move(naJanela);
        return true;
    } catch (const EDatabaseError& e) {
        // A conflict or a duplicate key: another station was storing the same totals.
        if (!(e.Conflito() || e.ChaveDuplicada()) || e.LinkPerdido()) throw;
    }
    // Another station was storing the day's set: sum it here this time.
    return false;
}

int TPainelPendentes::GuardarPassado(TConexao* conexao, int dias)
{
    TSQLQuery q(conexao, QStringLiteral("sqlGuardarPassado"));
    q.SetSQL(QStringLiteral("select count(*) as N from TOTAIS_PENDENTES(current_date, current_date - cast(:DIAS as integer))"));
    q.SetParam(QStringLiteral("DIAS"), dias);
    TTransacao t(*conexao);
    q.Open();
    const int n = q.AsInteger(QStringLiteral("N"));
    q.Close();
    t.Commit();
    return n;
}

void TPainelPendentes::PorListas(TSQLQuery& q, const QStringList& progs, const std::function<void(TSQLQuery&)>& ler)
{
    for (int i = 0; i < progs.size(); i += kPorLista) {
        QString texto;
        int n = 0;
        for (int k = i; k < progs.size() && k < i + kPorLista; ++k, ++n) texto += progs[k].leftJustified(6, QLatin1Char(' '), true);
        q.SetParam(QStringLiteral("LISTA"), texto);
        q.SetParam(QStringLiteral("QTDE"), n);
        ler(q);
    }
}

bool TPainelPendentes::PorProduto() const
{
    return m_amb.UtilizarParesPendSetorProd && m_amb.UtilizarParesPendSetorProd() == QLatin1String("S");
}

void TPainelPendentes::LerItens(TSQLQuery& q, QVector<TProg>& progs, QHash<QString, int>& indice)
{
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

QHash<QString, int> TPainelPendentes::LerOrdemSetores()
{
    QHash<QString, int> colunaSetor;
    TSQLQuery& o = *m_sqlOrdemSetores;
    o.Open();
    int k = 0;
    for (o.First(); !o.Eof() && k < MaxSetores; o.Next(), ++k) colunaSetor.insert(o.AsString(QStringLiteral("COD_SE")), k);
    o.Close();
    return colunaSetor;
}

void TPainelPendentes::LerListasSetores(TSQLQuery& q, const QHash<QString, int>& colunaSetor,
                                        QHash<QString, QVector<int>>& colunasProduto)
{
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QVector<int>& cols = colunasProduto[q.AsString(QStringLiteral("PROD_IT"))];
        const int col = colunaSetor.value(q.AsString(QStringLiteral("CODIGO_SETOR_PS")), -1);
        if (col >= 0) cols.append(col);
    }
    q.Close();
}

std::array<double, TPainelPendentes::MaxSetores>
TPainelPendentes::ValoresIniciais(const TProg& p, bool porProduto,
                                  const QHash<QString, QVector<int>>& colunasProduto) const
{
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
    return v;
}

void TPainelPendentes::Gravar(const QVector<TProg>& progs, const QHash<QString, std::array<double, MaxSetores>>& valores)
{
    for (const TProg& p : progs) {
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

void TPainelPendentes::Carregar(TCarga& c, const std::function<void(TSQLQuery&)>& parametros)
{
    QVector<TProg> progs;
    QHash<QString, int> indice;
    parametros(*c.Itens);
    LerItens(*c.Itens, progs, indice);
    if (progs.isEmpty()) return;

    // Pairs per sector from the product's sector list, read at every load.
    const bool porProduto = PorProduto();
    QHash<QString, QVector<int>> colunasProduto; // product -> pending columns its list passes through
    if (porProduto) {
        const QHash<QString, int> colunaSetor = LerOrdemSetores();
        parametros(*c.ListasSetores);
        LerListasSetores(*c.ListasSetores, colunaSetor, colunasProduto);
    }

    QHash<QString, std::array<double, MaxSetores>> valores;
    for (const TProg& p : std::as_const(progs)) valores.insert(p.PROG, ValoresIniciais(p, porProduto, colunasProduto));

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
    Gravar(progs, valores);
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
