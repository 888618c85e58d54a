/*
 * Keeps the production panel's sectors as model rows and fills each with its posted quantity and
 * ticket count for today, the month, the previous month and up to a set number of previous
 * production days. AbrirSetores must run first: it loads the sectors and the code index through
 * which every figure finds its row. CarregarTotais then reads rows grouped by day, taking closed
 * days from the totals the database stores and open days from the postings. It keeps the rows of
 * days before today while the past mark stays valid, and spreads each period over sectors and
 * grouping sectors with AplicarPeriodo. SomarPostagemSetor adds a single posting between reloads.
 */
#include "station/paineis/tpainelsetores.h"

#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "sql/tsqlquery.h"
#include "station/paineis/tpassadopaineis.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

// The ORDEM_SE, COD_SE order is the row order of the panel, and it decides which row
// ReindexarCodigos keeps for a repeated code.
const char* const kSqlSetores = R"(select * from SETOR where SEQPROD_SE='S' order by ORDEM_SE, COD_SE)";

// The period loads of a reload in one pass: every figure of the panel (today, this and the previous
// month, the previous production days) comes from these rows grouped by day, read through the
// exit-date index. The days before the load's day are kept; a later reload reads from that day on.
const char* const kSqlDias =
    R"(select cast(DTSAIDA_PS as date) as DIA, SETOR_PS, sum(QTDE_PS) as QT_PROD, count(QTDE_PS) as QT_FICHAS from PRODUCAO_SETOR where DTSAIDA_PS >= :DTINI and DTSAIDA_PS <= :DTFIM group by 1, 2)";

// The closed days of the window, from the totals the database keeps per day and sector (summed once
// by the first load that needs a day; summed again when the day's postings changed).
const char* const kSqlDiasFechados =
    R"(select DIA, SETOR_PS, QT_PROD, QT_FICHAS from TOTAIS_DIAS_SETOR(:INI, :FIM))";

// The left joins are narrowed by F.ID_FC IS NOT NULL, so postings without a cut sheet drop out, as
// do cancelled sheets. The SETOR_AGRUP_SE column makes LerDias fill each row's grouping sector
// from the query itself.
const char* const kSqlDiasFichaCorte =
    R"(SELECT cast(P.DATA_SAIDA_FS as date) as DIA, P.SETOR_FS SETOR_PS, S.SETOR_AGRUP_SE, SUM(F.QTDE_TOT_FC) AS QT_PROD, COUNT(P.SETOR_FS) AS QT_FICHAS FROM FICHA_CORTE_ATU_SETOR P LEFT JOIN FICHA_CORTE F ON F.ID_FC = P.ID_FICHA_CORTE_FS LEFT JOIN SETOR S ON S.COD_SE = P.SETOR_FS WHERE P.DATA_SAIDA_FS >= :DTINI AND P.DATA_SAIDA_FS <= :DTFIM AND F.ID_FC IS NOT NULL AND F.DATA_CANCELAMENTO_FC IS NULL GROUP BY 1, 2, 3)";

// A day runs to 23:59:59; the milliseconds keep a posting stamped within the last second in it.
QDateTime InicioDia(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
QDateTime FimDia(const QDate& d) { return QDateTime(d, QTime(23, 59, 59, 999)); }

// Every text field is trimmed, so padded codes from the database compare equal as keys in
// m_linhaPorCodigo and in the day rows.
QString Str(const TSQLQuery& q, const char* campo) { return q.AsString(QLatin1String(campo)).trimmed(); }

// A column's position in this list is its column index. The previous days run from ANT
// MaxDiasAnteriores down to ANT1, so ANT1 sits just before QTDE_MES. The list is built once, on
// first use.
const QStringList& Nomes()
{
    static const QStringList nomes = [] {
        QStringList n{QStringLiteral("COD_SE"), QStringLiteral("NOME_SE"), QStringLiteral("QTDE_DIA"),
                      QStringLiteral("FICHAS_DIA")};
        for (int d = TPainelSetores::MaxDiasAnteriores; d >= 1; --d) n << QStringLiteral("QTDE_DIA_ANT%1").arg(d);
        n << QStringLiteral("QTDE_MES") << QStringLiteral("QTDE_MES_ANT") << QStringLiteral("TIPO_QUILAR_SETOR_SE")
          << QStringLiteral("SETOR_SAIDA_EXTERNO_SE") << QStringLiteral("SETOR_AGRUP_SE") << QStringLiteral("ORDEM_SE")
          << QStringLiteral("RETORNO_EXTERNO_SE") << QStringLiteral("SETORANT_SE") << QStringLiteral("TIPO_OPERACAO_SE")
          << QStringLiteral("LIBERAR_SE") << QStringLiteral("ATU_SIT_ITEM_ESTOQUE_SE")
          << QStringLiteral("ATUETIQ_PORTA_ULTENT_SE") << QStringLiteral("TIPO_SERVICO_EXTERNO_SE")
          << QStringLiteral("CAMPO_PEND");
        return n;
    }();
    return nomes;
}

// An unset figure becomes a null variant, which Texto shows as an empty cell rather than 0.
QVariant Opcional(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

TPainelSetores::TPainelSetores(const TAmbientePaineis& ambiente, QObject* parent)
    : TModeloPainel(parent), m_amb(ambiente)
{
    // Each previous-day caption starts equal to its column name, which ColunaVisivel reads as
    // hidden until CarregarTotais gives it a day.
    for (int n = 1; n <= MaxDiasAnteriores; ++n) m_titulosAnt[n] = QStringLiteral("QTDE_DIA_ANT%1").arg(n);
    m_sqlSetores = std::make_unique<TSQLQuery>(m_amb.Conexao, QStringLiteral("cdsSetores"));
    m_sqlSetores->SetSQL(QString::fromUtf8(kSqlSetores));
    m_sqlDias = std::make_unique<TSQLQuery>(m_amb.Conexao, QStringLiteral("sqlDias"));
    m_sqlDias->SetSQL(QString::fromUtf8(kSqlDias));
    m_sqlDiasFichaCorte = std::make_unique<TSQLQuery>(m_amb.Conexao, QStringLiteral("sqlDiasFichaCorte"));
    m_sqlDiasFichaCorte->SetSQL(QString::fromUtf8(kSqlDiasFichaCorte));
    m_sqlDiasFechados = std::make_unique<TSQLQuery>(m_amb.Conexao, QStringLiteral("sqlDiasFechados"));
    m_sqlDiasFechados->SetSQL(QString::fromUtf8(kSqlDiasFechados));
    // Gives the mark and grouping map that decide whether the kept days of m_guardado can be
    // reused.
    m_passado = std::make_unique<TPassadoPaineis>(m_amb.Conexao);
}

TPainelSetores::~TPainelSetores() = default;

// The sectors are read into a local vector first and swapped in inside one model reset, so views
// never see a half-read list.
void TPainelSetores::AbrirSetores()
{
    TSQLQuery& q = *m_sqlSetores;
    q.Open();
    std::vector<TSetorPainel> setores;
    setores.reserve(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next()) {
        TSetorPainel s;
        s.COD_SE = Str(q, "COD_SE");
        s.NOME_SE = Str(q, "NOME_SE");
        s.TIPO_QUILAR_SETOR_SE = Str(q, "TIPO_QUILAR_SETOR_SE");
        s.SETOR_SAIDA_EXTERNO_SE = Str(q, "SETOR_SAIDA_EXTERNO_SE");
        s.SETOR_AGRUP_SE = Str(q, "SETOR_AGRUP_SE");
        s.ORDEM_SE = q.AsInteger(QStringLiteral("ORDEM_SE"));
        s.RETORNO_EXTERNO_SE = Str(q, "RETORNO_EXTERNO_SE");
        s.SETORANT_SE = Str(q, "SETORANT_SE");
        s.TIPO_OPERACAO_SE = Str(q, "TIPO_OPERACAO_SE");
        s.LIBERAR_SE = Str(q, "LIBERAR_SE");
        s.ATU_SIT_ITEM_ESTOQUE_SE = Str(q, "ATU_SIT_ITEM_ESTOQUE_SE");
        s.ATUETIQ_PORTA_ULTENT_SE = q.AsInteger(QStringLiteral("ATUETIQ_PORTA_ULTENT_SE"));
        s.TIPO_SERVICO_EXTERNO_SE = Str(q, "TIPO_SERVICO_EXTERNO_SE");
        setores.push_back(std::move(s));
    }
    q.Close();
    beginResetModel();
    m_setores = std::move(setores);
    // The index must be rebuilt inside the reset, because LinhaSetor would otherwise point into
    // the old rows.
    ReindexarCodigos();
    endResetModel();
}

// On a repeated code, the first row wins, which is the lowest ORDEM_SE. An empty code is stored
// but never found, because LinhaSetor rejects it.
void TPainelSetores::ReindexarCodigos()
{
    m_linhaPorCodigo.clear();
    for (int i = 0; i < Quantidade(); ++i)
        if (!m_linhaPorCodigo.contains(m_setores[i].COD_SE)) m_linhaPorCodigo.insert(m_setores[i].COD_SE, i);
}

void TPainelSetores::CarregarTotais(const QDateTime& agora)
{
    beginResetModel();
    // Any throw still ends the model reset and signals the columns before it is rethrown, so begin
    // and end calls stay paired.
    try {
        for (TSetorPainel& s : m_setores) {
            s.QTDE_DIA = 0;
            s.FICHAS_DIA = 0;
            s.QTDE_DIA_ANT[1] = 0;
            s.QTDE_MES = 0;
            s.QTDE_MES_ANT = 0;
        }
        // Example: if today is the 15th of a 30-day month, inicioMes is the 1st, fimMes the 30th
        // and inicioMesAnt the 1st of the previous month.
        const QDate hoje = agora.date();
        const QDate inicioMes(hoje.year(), hoje.month(), 1);
        const QDate fimMes = inicioMes.addMonths(1).addDays(-1);
        const QDate inicioMesAnt = inicioMes.addMonths(-1);
        // Read before any sum: a past change committed after it shows at the next reload.
        const TPassadoPaineis::TLeitura leitura = m_passado->Ler(hoje, m_amb.Agrupamentos);
        const TPassadoPaineis::TMarca& marca = leitura.Marca;
        const QHash<QString, QString>& agrupamentos = leitura.Agrupamentos;
        std::vector<TLinhaDia> linhas;
        // Same day and a still-valid mark: the kept closed days are reused, and only today through
        // month end is read again from the postings.
        if (m_guardado.Dia == hoje && TPassadoPaineis::Vale(m_guardado.Marca, marca, hoje)) {
            linhas = m_guardado.Linhas;
            for (TLinhaDia& l : LerDias(*m_sqlDias, InicioDia(hoje), FimDia(fimMes))) linhas.push_back(std::move(l));
        } else {
            m_guardado = {};
            const QDate ultimo = leitura.UltimoDia;
            const QDate ini = InicioJanela(hoje, ultimo);
            // Days before the server's date are closed: their totals come kept by the database.
            const QDate corte = std::max(ini, std::min(hoje, marca.HojeServidor.isValid() ? marca.HojeServidor : ini));
            // The end is exclusive for the stored totals, as the fallback's fim.addDays(-1) shows;
            // when ini equals corte, nothing is stored to read.
            if (ini < corte) linhas = LerDiasFechados(ini, corte);
            for (TLinhaDia& l : LerDias(*m_sqlDias, InicioDia(corte), FimDia(fimMes))) linhas.push_back(std::move(l));
            m_guardado.Dia = hoje;
            m_guardado.Ultimo = ultimo;
            m_guardado.Ini = ini;
            m_guardado.Marca = marca;
            // Only days before today are kept, so today's rows are always read fresh.
            for (const TLinhaDia& l : linhas)
                if (l.Dia < hoje) m_guardado.Linhas.push_back(l);
        }
        // The grouping sector is set on every reload, including the kept rows, which were stored
        // without it, so a changed grouping applies to past days too.
        for (TLinhaDia& l : linhas) l.Agrup = agrupamentos.value(l.Setor);
        const QDate ultimo = m_guardado.Ultimo;
        const QDate ini = m_guardado.Ini;

        std::vector<TLinhaDia> cortes;
        // Cut sheets are not kept; the whole window is read again on each reload.
        if (m_amb.Config.ExibirPagDetFichaCorte) cortes = LerDias(*m_sqlDiasFichaCorte, InicioDia(ini), FimDia(fimMes));
        // Posting rows are applied first and replace the value; cut sheets follow and add to it.
        // Reversing the order would let the postings wipe out the cut-sheet figures.
        auto carregar = [&](TCampoPeriodo campo, int n, const QDate& de, const QDate& ate) {
            AplicarPeriodo(linhas, de, ate, campo, n, true);
            if (m_amb.Config.ExibirPagDetFichaCorte) AplicarPeriodo(cortes, de, ate, campo, n, false);
        };
        carregar(TCampoPeriodo::Dia, 0, hoje, hoje);
        carregar(TCampoPeriodo::Mes, 0, inicioMes, fimMes);
        carregar(TCampoPeriodo::MesAnt, 0, inicioMesAnt, inicioMes.addDays(-1));

        // Production days before today, newest first, into ANTn, ANTn-1, …
        std::vector<QDate> dias;
        // Distinct days before today that have any row, newest first, so dias[0] is the most
        // recent one.
        for (const TLinhaDia& l : linhas)
            if (l.Dia < hoje) dias.push_back(l.Dia);
        std::sort(dias.begin(), dias.end(), std::greater<>());
        dias.erase(std::unique(dias.begin(), dias.end()), dias.end());
        // Previous days fill columns from ANT(day of ultimo) downward, one column per production
        // day, stopping at QtdeDiasAnterior or at a day outside ultimo's month. Example: ultimo on
        // the 10th, rows on the 10th, 9th and 7th, and QtdeDiasAnterior 3: ANT10 gets the 10th,
        // ANT9 the 9th and ANT8 the 7th. The k <= primeiroDia bound keeps n at 1 or above.
        if (ultimo.isValid()) {
            const int primeiroDia = ultimo.day();
            int n = primeiroDia;
            for (int k = 1; k <= m_amb.Config.QtdeDiasAnterior && k <= primeiroDia && k <= int(dias.size()); ++k) {
                const QDate p = dias[size_t(k - 1)];
                if (p.year() != ultimo.year() || p.month() != ultimo.month()) break;
                m_titulosAnt[n] = QStringLiteral("Dia ") + p.toString(QStringLiteral("dd/MM/yy"));
                carregar(TCampoPeriodo::DiaAnt, n, p, p);
                --n;
            }
        }
    } catch (...) {
        endResetModel();
        Q_EMIT ColunasAlteradas();
        throw;
    }
    endResetModel();
    Q_EMIT ColunasAlteradas();
}

// Example: with today in some month and the last production day two months earlier, the window
// starts on the 1st of that earlier month. Without a last day, it starts on the 1st of the
// previous month.
QDate TPainelSetores::InicioJanela(const QDate& hoje, const QDate& ultimoDia)
{
    // The previous days shown are those of the month of the last production day before today.
    const QDate ini = QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
    return ultimoDia.isValid() ? std::min(ini, QDate(ultimoDia.year(), ultimoDia.month(), 1)) : ini;
}

// Runs on its own connection and commits, so the totals TOTAIS_DIAS_SETOR sums for the window up
// to the server's day stay stored for later loads. It returns how many day-sector rows the
// procedure gave.
int TPainelSetores::GuardarDiasFechados(TConexao* conexao)
{
    TPassadoPaineis passado(conexao);
    const QDate hoje = passado.Ler().Marca.HojeServidor;
    const QDate ini = InicioJanela(hoje, passado.Ler(hoje).UltimoDia);
    TSQLQuery q(conexao, QStringLiteral("sqlGuardarDias"));
    q.SetSQL(QStringLiteral("select count(*) as N from TOTAIS_DIAS_SETOR(:INI, :FIM)"));
    q.SetParam(QStringLiteral("INI"), ini);
    q.SetParam(QStringLiteral("FIM"), hoje);
    TTransacao t(*conexao);
    q.Open();
    const int n = q.AsInteger(QStringLiteral("N"));
    q.Close();
    t.Commit();
    return n;
}

// On a conflict or duplicate key, with the link still up, this falls back to summing the same
// days, ini to fim minus one, from the raw postings. Any other database error propagates.
std::vector<TPainelSetores::TLinhaDia> TPainelSetores::LerDiasFechados(const QDate& ini, const QDate& fim)
{
    try {
        // One snapshot: the count of changes a day is stored with and its sums are of the same moment.
        TTransacao t(*m_amb.Conexao);
        TSQLQuery& q = *m_sqlDiasFechados;
        q.SetParam(QStringLiteral("INI"), ini);
        q.SetParam(QStringLiteral("FIM"), fim);
        q.Open();
        std::vector<TLinhaDia> linhas;
        linhas.reserve(size_t(q.RecordCount()));
        // Quantities become rounded thousandths, so sums across many rows are integer-exact: 2.345
        // pairs become 2345.
        for (q.First(); !q.Eof(); q.Next())
            linhas.push_back({q.Campo(QStringLiteral("DIA")).toDate(), Str(q, "SETOR_PS"), QString(),
                              qRound64(q.AsFloat(QStringLiteral("QT_PROD")) * 1000.0),
                              q.AsInteger(QStringLiteral("QT_FICHAS"))});
        q.Close();
        t.Commit();
        return linhas;
    } catch (const EDatabaseError& e) {
        // A conflict or a duplicate key: another station was storing the same totals.
        if (!(e.Conflito() || e.ChaveDuplicada()) || e.LinkPerdido()) throw;
    }
    // Another station was storing the same days: sum them here this time.
    return LerDias(*m_sqlDias, InicioDia(ini), FimDia(fim.addDays(-1)));
}

// Returns a reference so AplicarPeriodo writes the chosen figure in place. n is read only for
// DiaAnt.
std::optional<double>& TPainelSetores::CampoPeriodo(TSetorPainel& s, TCampoPeriodo campo, int n)
{
    switch (campo) {
    case TCampoPeriodo::Dia:
        return s.QTDE_DIA;
    case TCampoPeriodo::Mes:
        return s.QTDE_MES;
    case TCampoPeriodo::MesAnt:
        return s.QTDE_MES_ANT;
    case TCampoPeriodo::DiaAnt:
        break;
    }
    return s.QTDE_DIA_ANT[n];
}

// Serves both the posting and the cut-sheet queries. Only a query with SETOR_AGRUP_SE fills Agrup
// here; posting rows get it later from the past reading's map.
std::vector<TPainelSetores::TLinhaDia> TPainelSetores::LerDias(TSQLQuery& q, const QDateTime& ini,
                                                                const QDateTime& fim)
{
    q.SetParam(QStringLiteral("DTINI"), ini);
    q.SetParam(QStringLiteral("DTFIM"), fim);
    q.Open();
    std::vector<TLinhaDia> linhas;
    linhas.reserve(size_t(q.RecordCount()));
    const bool comAgrup = q.TemCampo(QStringLiteral("SETOR_AGRUP_SE"));
    for (q.First(); !q.Eof(); q.Next())
        linhas.push_back({q.Campo(QStringLiteral("DIA")).toDate(), Str(q, "SETOR_PS"),
                          comAgrup ? Str(q, "SETOR_AGRUP_SE") : QString(),
                          qRound64(q.AsFloat(QStringLiteral("QT_PROD")) * 1000.0),
                          q.AsInteger(QStringLiteral("QT_FICHAS"))});
    q.Close();
    return linhas;
}

// The figures of one period per sector and grouping sector, applied in the order a query grouped by
// them gives (by sector, then grouping sector): a row's own sector takes the figure (the posting
// rows replace, as a grouping sector's own postings do; cut sheets add to it so that its ticket
// postings stay counted); its grouping sector receives the figure on top of what it holds.
void TPainelSetores::AplicarPeriodo(const std::vector<TLinhaDia>& linhas, const QDate& ini, const QDate& fim,
                                    TCampoPeriodo campo, int n, bool substitui)
{
    struct TSoma {
        qint64 Milesimos = 0;
        int Fichas = 0;
    };
    std::map<std::pair<QString, QString>, TSoma> grupos;
    // Rows outside [ini, fim] are skipped, and the rest are summed per sector and grouping-sector
    // pair before anything is applied.
    for (const TLinhaDia& l : linhas) {
        if (l.Dia < ini || l.Dia > fim) continue;
        TSoma& g = grupos[{l.Setor, l.Agrup}];
        g.Milesimos += l.Milesimos;
        g.Fichas += l.Fichas;
    }
    for (const auto& [chave, soma] : grupos) {
        const double prod = double(soma.Milesimos) / 1000.0;
        // A sector missing from the panel, or with an empty code, gets nothing itself, but its
        // figure still reaches its grouping sector when that sector is shown.
        const int linha = LinhaSetor(chave.first);
        if (linha >= 0) {
            TSetorPainel& s = m_setores[size_t(linha)];
            std::optional<double>& v = CampoPeriodo(s, campo, n);
            // Example: a posting row of 10 for a sector sets its value to 10 over the 0 set at
            // reload; a cut-sheet row of 3 then makes it 13.
            v = substitui ? prod : v.value_or(0) + prod;
            if (campo == TCampoPeriodo::Dia)
                s.FICHAS_DIA = substitui ? soma.Fichas : s.FICHAS_DIA.value_or(0) + soma.Fichas;
        }
        const int linhaAgrup = chave.second.isEmpty() ? -1 : LinhaSetor(chave.second);
        if (linhaAgrup >= 0) {
            TSetorPainel& g = m_setores[size_t(linhaAgrup)];
            std::optional<double>& v = CampoPeriodo(g, campo, n);
            v = v.value_or(0) + prod;
            if (campo == TCampoPeriodo::Dia) g.FICHAS_DIA = g.FICHAS_DIA.value_or(0) + soma.Fichas;
        }
    }
}

// A posting this station wrote adds to today, the month and one ticket for its own sector only. It
// returns false when the sector is not in the panel.
bool TPainelSetores::SomarPostagemSetor(const QString& setor, double qtde)
{
    const int linha = LinhaSetor(setor);
    if (linha < 0) return false;
    TSetorPainel& s = m_setores[linha];
    s.QTDE_DIA = s.QTDE_DIA.value_or(0) + qtde;
    s.QTDE_MES = s.QTDE_MES.value_or(0) + qtde;
    s.FICHAS_DIA = s.FICHAS_DIA.value_or(0) + 1;
    Q_EMIT dataChanged(index(linha, 0), index(linha, QtdeColunas - 1));
    return true;
}

// The pointer stays valid only until AbrirSetores replaces the rows.
const TSetorPainel* TPainelSetores::LocalizarSetor(const QString& codigo) const
{
    const int linha = LinhaSetor(codigo);
    return linha < 0 ? nullptr : &m_setores[size_t(linha)];
}

int TPainelSetores::LinhaSetor(const QString& codigo) const
{
    // An empty code never matches a row, even if a sector was stored with an empty code.
    if (codigo.isEmpty()) return -1;
    return m_linhaPorCodigo.value(codigo, -1);
}

QStringList TPainelSetores::NomesColunas() const { return Nomes(); }

QString TPainelSetores::Titulo(int coluna) const
{
    switch (coluna) {
    case colCOD_SE:
        return QStringLiteral("Cód.");
    case colNOME_SE:
        return QStringLiteral("Nome Setor");
    case colQTDE_DIA:
        return QStringLiteral("Hoje");
    case colFICHAS_DIA:
        return QStringLiteral("Hoje Fichas");
    case colQTDE_MES:
        return QStringLiteral("Qtde Mes");
    case colQTDE_MES_ANT:
        return QStringLiteral("Qtde Mes Ant.");
    default:
        break;
    }
    // Column-to-day mapping: the first previous-day column is n = MaxDiasAnteriores and the one
    // just before QTDE_MES is n = 1, matching the order in Nomes.
    if (coluna >= colQTDE_DIA_ANT31 && coluna < colQTDE_MES)
        return m_titulosAnt[MaxDiasAnteriores - (coluna - colQTDE_DIA_ANT31)];
    return Nomes().value(coluna);
}

bool TPainelSetores::ColunaVisivel(int coluna) const
{
    // Marked columns are the shown kinds; a previous day shows once it has its day caption.
    if (coluna < colCOD_SE || coluna > colQTDE_MES_ANT) return false;
    return Titulo(coluna) != Nomes().value(coluna);
}

bool TPainelSetores::ColunaNumerica(int coluna) const
{
    return (coluna >= colQTDE_DIA && coluna <= colQTDE_MES_ANT) || coluna == colORDEM_SE ||
           coluna == colATUETIQ_PORTA_ULTENT_SE;
}

QVariant TPainelSetores::Valor(int linha, int coluna) const
{
    // A row out of range gives a null value, which Texto shows as empty.
    if (linha < 0 || linha >= Quantidade()) return {};
    const TSetorPainel& s = m_setores[linha];
    switch (coluna) {
    case colCOD_SE:
        return s.COD_SE;
    case colNOME_SE:
        return s.NOME_SE;
    case colQTDE_DIA:
        return Opcional(s.QTDE_DIA);
    case colFICHAS_DIA:
        return s.FICHAS_DIA ? QVariant(*s.FICHAS_DIA) : QVariant();
    case colQTDE_MES:
        return Opcional(s.QTDE_MES);
    case colQTDE_MES_ANT:
        return Opcional(s.QTDE_MES_ANT);
    case colTIPO_QUILAR_SETOR_SE:
        return s.TIPO_QUILAR_SETOR_SE;
    case colSETOR_SAIDA_EXTERNO_SE:
        return s.SETOR_SAIDA_EXTERNO_SE;
    case colSETOR_AGRUP_SE:
        return s.SETOR_AGRUP_SE;
    case colORDEM_SE:
        return s.ORDEM_SE;
    case colRETORNO_EXTERNO_SE:
        return s.RETORNO_EXTERNO_SE;
    case colSETORANT_SE:
        return s.SETORANT_SE;
    case colTIPO_OPERACAO_SE:
        return s.TIPO_OPERACAO_SE;
    case colLIBERAR_SE:
        return s.LIBERAR_SE;
    case colATU_SIT_ITEM_ESTOQUE_SE:
        return s.ATU_SIT_ITEM_ESTOQUE_SE;
    case colATUETIQ_PORTA_ULTENT_SE:
        return s.ATUETIQ_PORTA_ULTENT_SE;
    case colTIPO_SERVICO_EXTERNO_SE:
        return s.TIPO_SERVICO_EXTERNO_SE;
    case colCAMPO_PEND:
        return s.CAMPO_PEND;
    default:
        break;
    }
    if (coluna >= colQTDE_DIA_ANT31 && coluna < colQTDE_MES)
        return Opcional(s.QTDE_DIA_ANT[MaxDiasAnteriores - (coluna - colQTDE_DIA_ANT31)]);
    return {};
}

QString TPainelSetores::Texto(int linha, int coluna) const
{
    const QVariant v = Valor(linha, coluna);
    if (v.isNull()) return {};
    // Ticket counts and the integer sector fields are shown as plain whole numbers; the other
    // numeric columns go through the environment's quantity format.
    if (coluna == colFICHAS_DIA || coluna == colORDEM_SE || coluna == colATUETIQ_PORTA_ULTENT_SE)
        return QString::number(v.toInt());
    if (ColunaNumerica(coluna)) return m_amb.FormatarQtde(v.toDouble());
    return v.toString();
}

// A flat list: only the root has rows.
int TPainelSetores::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Quantidade(); }
