/*
 * Fills the conveyor grid with today's output per hour and belt. PrepararEsteira picks the source
 * statement: one configured sector counted as a single belt, or unit boxes per belt.
 * AtualizarEsteira runs it and builds hour rows sorted by text plus a TOTAL row. It then resets
 * the model and rearms the timer, whose ticks reload through TickTimer. The statement is prepared
 * only while it is empty, so a changed sector setting needs an explicit PrepararEsteira call.
 */
#include "station/paineis/tpainelesteira.h"

#include "sql/tsqlquery.h"
#include "sql/equilarerror.h"

#include <algorithm>
#include <climits>

namespace {

// Every row reports belt '1', so all of the sector's output lands in the first belt column.
const char* const kSqlEsteiraSetor =
    "select '1' ESTEIRA_CX, extract(hour from C.DTSAIDA_PS) HORA_BAIXA, sum(C.QTDE_PS) QTDE from PRODUCAO_SETOR C\n"
    "where C.DTSAIDA_PS >= :INI and C.DTSAIDA_PS <= :FIM and C.SETOR_PS = :SETOR group by 1, 2";

// Boxes with an empty or null belt count as belt 1; cancelled boxes are left out.
const char* const kSqlEsteiraCaixas =
    "select iif(C.ESTEIRA_CX = '', '1', coalesce(C.ESTEIRA_CX, '1')) ESTEIRA_CX, extract(hour from C.DTBAIXA_CX) "
    "HORA_BAIXA, count(C.CODIGO_CX) QTDE from CODCXUNIT C\n"
    "where C.DTBAIXA_CX >= :INI and C.DTBAIXA_CX <= :FIM and C.DATA_CANC_CX is null group by 1, 2";

// HORARIO is column 0 and belts 1 to 11 follow, so TOTAL is column 12.
constexpr int kColTotal = TPainelEsteira::MaxEsteiras + 1;
const QString kTotal = QStringLiteral("TOTAL");

} // namespace

TPainelEsteira::TPainelEsteira(const TAmbientePaineis& ambiente, QObject* parent)
    : TModeloPainel(parent), m_amb(ambiente), m_esteiraQtde(ambiente.Config.EsteiraQtde),
      m_esteiraTempo(ambiente.Config.EsteiraTempo)
{
    // Belts 4 and 5 start hidden; each reload rewrites visibility for belts 1 to m_qtdeEsteiras.
    m_visivel.fill(true);
    m_visivel[4] = m_visivel[5] = false;
    // Holds only until a reload reaches its end and restarts the timer with ESTEIRA_TEMPO minutes.
    m_timer.setInterval(1500);
    connect(&m_timer, &QTimer::timeout, this, &TPainelEsteira::TickTimer);
    m_sql = std::make_unique<TSQLQuery>(m_amb.Conexao, QStringLiteral("sqlEsteira"));
}

TPainelEsteira::~TPainelEsteira() = default;

void TPainelEsteira::PrepararEsteira()
{
    m_setorUnico = !m_amb.Config.Esteira1TempoSetor.isEmpty();
    m_sql->SetSQL(QString::fromUtf8(m_setorUnico ? kSqlEsteiraSetor : kSqlEsteiraCaixas));
    m_qtdeEsteiras = m_setorUnico ? 1 : MaxEsteiras;
}

void TPainelEsteira::IniciarEsteira()
{
    if (!m_amb.Config.ExibirAtuCodCxUnit || m_amb.Config.ModoBipagem) return;
    m_timer.start();
    AtualizarEsteira();
}

void TPainelEsteira::TickTimer()
{
    // Catching here keeps a failed reload from escaping the timer's event-loop call.
    try {
        AtualizarEsteira();
    } catch (const EConexaoOcupada&) {
        // The database is still answering a reading: the next tick reloads.
    } catch (const EQuilarError& e) {
        Q_EMIT ErroAtualizacao(e.Mensagem());
    } catch (const std::exception& e) {
        Q_EMIT ErroAtualizacao(QString::fromLocal8Bit(e.what()));
    }
}

void TPainelEsteira::AtualizarEsteira()
{
    if (!m_amb.Config.ExibirAtuCodCxUnit || m_amb.Config.ModoBipagem) return;
    // The first reload prepares the statement.
    if (m_sql->SQL().isEmpty()) PrepararEsteira();

    const QDate hoje = m_amb.Hoje();
    TSQLQuery& q = *m_sql;
    q.SetParam(QStringLiteral("INI"), QDateTime(hoje, QTime(0, 0)));
    q.SetParam(QStringLiteral("FIM"), QDateTime(hoje, QTime(23, 59, 59, 999)));
    if (m_setorUnico) q.SetParam(QStringLiteral("SETOR"), m_amb.Config.Esteira1TempoSetor);
    q.Open();

    // A quantity of 0 becomes the source's belt count: 11 for boxes, 1 for a single sector.
    if (m_esteiraQtde == 0) m_esteiraQtde = m_qtdeEsteiras;
    // With m_esteiraQtde 3 and 11 belts, belts 1 to 3 show and 4 to 11 hide.
    for (int n = 1; n <= m_qtdeEsteiras; ++n) m_visivel[n] = n <= m_esteiraQtde;

    QVector<TLinhaEsteira> linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        // Hour 7 becomes "07:59"; the zero padding makes text order match hour order for the
        // binary search below.
        const QString horario =
            QStringLiteral("%1:59").arg(q.AsInteger(QStringLiteral("HORA_BAIXA")), 2, 10, QLatin1Char('0'));
        bool ok = false;
        const int esteira = q.AsString(QStringLiteral("ESTEIRA_CX")).trimmed().toInt(&ok);
        if (!ok || esteira < 1 || esteira > MaxEsteiras) continue; // no such belt column
        // Finds the row for this hour or the sorted place to insert it, so rows stay ordered
        // without a final sort.
        auto it = std::lower_bound(linhas.begin(), linhas.end(), horario,
                                   [](const TLinhaEsteira& l, const QString& h) { return l.HORARIO < h; });
        if (it == linhas.end() || it->HORARIO != horario) {
            TLinhaEsteira nova;
            nova.HORARIO = horario;
            it = linhas.insert(it, nova);
        }
        // Assigned, not added: the statement groups by belt and hour, giving one value per cell.
        it->ESTEIRA[esteira] = q.AsInteger(QStringLiteral("QTDE"));
    }
    q.Close();

    TLinhaEsteira total;
    total.HORARIO = kTotal;
    // Every belt of the TOTAL row starts at 0, so it shows 0 rather than a blank where no belt had
    // output.
    for (int n = 1; n <= MaxEsteiras; ++n) total.ESTEIRA[n] = 0;
    for (TLinhaEsteira& l : linhas) {
        l.TOTAL = 0;
        for (int n = 1; n <= MaxEsteiras; ++n) {
            // An unset belt counts as 0 in the row and column totals but stays blank in its own
            // cell.
            const int v = l.ESTEIRA[n].value_or(0);
            l.TOTAL += v;
            *total.ESTEIRA[n] += v;
        }
        total.TOTAL += l.TOTAL;
    }
    linhas.append(total);

    // The whole grid is swapped in one reset, so views never see a half-built list.
    beginResetModel();
    m_linhas = std::move(linhas);
    endResetModel();
    Q_EMIT ColunasAlteradas();

    // Minutes to milliseconds in 64 bits, clamped because QTimer takes an int: 5 minutes gives
    // 300000.
    const qint64 intervalo = qint64(m_esteiraTempo) * 60000;
    if (intervalo > 0)
        m_timer.start(int(std::min<qint64>(intervalo, INT_MAX)));
    else
        m_timer.stop(); // an interval of 0 stops the timer
}

void TPainelEsteira::DefinirEsteiraQtde(int qtde)
{
    // Used at the next reload for visibility; LarguraGrade reflects it at once.
    m_esteiraQtde = qtde;
}

void TPainelEsteira::DefinirEsteiraTempo(int minutos) { m_esteiraTempo = minutos; }

QString TPainelEsteira::Horario(int linha) const { return m_linhas.value(linha).HORARIO; }

QVariant TPainelEsteira::ValorEsteira(int linha, int n) const
{
    // n runs from 0, the row total, to MaxEsteiras.
    if (linha < 0 || linha >= m_linhas.size() || n < 0 || n > MaxEsteiras) return {};
    const TLinhaEsteira& l = m_linhas[linha];
    if (n == 0) return l.TOTAL;
    return l.ESTEIRA[n] ? QVariant(*l.ESTEIRA[n]) : QVariant();
}

QStringList TPainelEsteira::NomesColunas() const
{
    // Built once and shared by every instance.
    static const QStringList nomes = [] {
        QStringList n{QStringLiteral("HORARIO")};
        for (int i = 1; i <= MaxEsteiras; ++i) n << QStringLiteral("ESTEIRA_%1").arg(i);
        n << kTotal;
        return n;
    }();
    return nomes;
}

QString TPainelEsteira::Titulo(int coluna) const
{
    if (coluna == 0) return QStringLiteral("Horário");
    if (coluna == kColTotal) return QStringLiteral("Total");
    if (coluna > 0 && coluna < kColTotal) return QStringLiteral("Esteira %1").arg(coluna);
    return {};
}

bool TPainelEsteira::ColunaVisivel(int coluna) const
{
    if (coluna > 0 && coluna < kColTotal) return m_visivel[coluna];
    return coluna == 0 || coluna == kColTotal;
}

int TPainelEsteira::Cor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size()) return CoresPainel::Nenhuma;
    // The whole TOTAL column and the whole TOTAL row share one colour.
    if (coluna == kColTotal || m_linhas[linha].HORARIO == kTotal) return CoresPainel::TotalEsteira;
    return CoresPainel::Nenhuma;
}

QVariant TPainelEsteira::Valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size()) return {};
    if (coluna == 0) return m_linhas[linha].HORARIO;
    if (coluna == kColTotal) return ValorEsteira(linha, 0);
    return ValorEsteira(linha, coluna);
}

QString TPainelEsteira::Texto(int linha, int coluna) const
{
    const QVariant v = Valor(linha, coluna);
    if (v.isNull()) return {};
    // HORARIO is shown as is; belt counts and totals are formatted with no decimals.
    return coluna == 0 ? v.toString() : m_amb.FormatarNumero(v.toInt(), 0);
}

int TPainelEsteira::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_linhas.size(); }
