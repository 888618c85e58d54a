/*
 * Keeps the PRODUCAO_SETOR rows of one sheet as a table model. MostrarSetoresAtualizados loads
 * them, or copies rows the caller already read with the identical statement and parameter values.
 * RegistrarLinha then merges rows written afterwards without a reload. Every loaded column is
 * stored by upper-case name in m_campos, with one value vector per row in m_linhas, so Campo and
 * Linha can read any column while the model shows seven fixed ones. The sector and employee names
 * are not stored: they are resolved when shown, through the sector panel and the panel
 * environment.
 */
#include "station/paineis/tpainelsetoresatualizados.h"

#include "data/tdmquilar.h"
#include "sql/tsqlquery.h"
#include "station/paineis/tpainelsetores.h"

namespace {

// Display order of the model's columns; the anonymous enum below indexes this list and the titles
// in Titulo follow the same order, so all three must change together.
const QStringList& Colunas()
{
    static const QStringList c{QStringLiteral("NOME_SETOR"),   QStringLiteral("DTENTRADA_PS"),
                               QStringLiteral("HORAENTRADA_PS"), QStringLiteral("DTSAIDA_PS"),
                               QStringLiteral("HORASAIDA_PS"),  QStringLiteral("QTDE_PS"),
                               QStringLiteral("NOME_FUNC")};
    return c;
}

enum { colNOME_SETOR, colDTENTRADA, colHORAENTRADA, colDTSAIDA, colHORASAIDA, colQTDE, colNOME_FUNC };

// Case-insensitive search for a parameter by name in another query, used to compare parameter
// values; null when that query has no such parameter.
const TParam* ParametroDe(const TSQLQuery& q, const QString& nome)
{
    for (const TParam& p : q.Params())
        if (p.Name.compare(nome, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

} // namespace

TPainelSetoresAtualizados::TPainelSetoresAtualizados(const TAmbientePaineis& ambiente, const TPainelSetores& setores,
                                                     QObject* parent)
    : TModeloPainel(parent), m_amb(ambiente), m_setores(setores)
{
    m_sql = std::make_unique<TSQLQuery>(m_amb.Conexao, QStringLiteral("cdsProducaoSetor"));
}

TPainelSetoresAtualizados::~TPainelSetoresAtualizados() = default;

void TPainelSetoresAtualizados::MostrarSetoresAtualizados(const QString& prog, const QString& ficha,
                                                          const QString& setor, int idSubProd,
                                                          const QString& subFicha, bool ehSubFicha,
                                                          const TSQLQuery* carregadas, int idSubProdMPrima)
{
    TSQLQuery& q = *m_sql;
    // The statement text depends on which optional filters are present, and the same four
    // conditions decide which parameters are set below, so each parameter exists only when its
    // filter is in the SQL.
    q.SetSQL(SqlPostagensFicha(ehSubFicha, !setor.isEmpty(), idSubProd > 0, idSubProdMPrima > 0));
    q.SetParam(QStringLiteral("PROG"), prog);
    q.SetParam(QStringLiteral("FICHA"), ficha);
    if (ehSubFicha) q.SetParam(QStringLiteral("SUBFICHA"), subFicha);
    if (!setor.isEmpty()) q.SetParam(QStringLiteral("SETOR"), setor);
    if (idSubProd > 0) q.SetParam(QStringLiteral("SUBPROD"), idSubProd);
    if (idSubProdMPrima > 0) q.SetParam(QStringLiteral("SUBPROD_MPRIMA"), idSubProdMPrima);
    // The caller's rows are reused only if its query is open with exactly the same SQL text and
    // holds every parameter of this query with an equal value; parameters present only in the
    // caller's query are not checked.
    auto mesmaConsulta = [&q](const TSQLQuery& c) {
        if (!c.Active() || c.SQL() != q.SQL()) return false;
        for (const TParam& p : q.Params())
            if (const TParam* o = ParametroDe(c, p.Name); !o || o->Value != p.Value) return false;
        return true;
    };
    const bool reaproveitar = carregadas && mesmaConsulta(*carregadas);
    if (!reaproveitar) q.Open();
    const TSQLQuery& origem = reaproveitar ? *carregadas : q;
    QStringList campos;
    // Names are upper-cased so Campo and RegistrarLinha find a column whatever case the driver
    // reports.
    for (const QString& c : origem.Campos()) campos << c.toUpper();
    QVector<QVector<QVariant>> linhas = origem.Linhas();
    // The rows were already copied, so the model keeps no open cursor; in the reuse case the
    // caller's query is left as it is.
    q.Close();

    // Columns and rows are swapped inside one reset, so views never see new column names with old
    // rows.
    beginResetModel();
    m_campos = campos;
    m_linhas = std::move(linhas);
    endResetModel();
}

void TPainelSetoresAtualizados::RegistrarLinha(const QVariantMap& campos)
{
    // Columns the rows do not have yet (nothing loaded) are added.
    for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
        const QString nome = it.key().toUpper();
        if (m_campos.contains(nome)) continue;
        m_campos << nome;
        // Each new column gets a null in every existing row, so every row stays as long as
        // m_campos; the indexOf lookups below rely on that.
        for (QVector<QVariant>& l : m_linhas) l.append(QVariant());
    }
    auto valor = [&](const QString& nome) {
        for (auto it = campos.cbegin(); it != campos.cend(); ++it)
            if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return it.value();
        return QVariant();
    };
    // An absent or zero ID_PS converts to 0, which the loop condition never matches, so such a row
    // is always appended; otherwise the first row with the same id is replaced.
    const qlonglong id = valor(QStringLiteral("ID_PS")).toLongLong();
    int alvo = -1;
    for (int i = 0; id != 0 && i < m_linhas.size() && alvo < 0; ++i)
        if (Campo(i, QStringLiteral("ID_PS")).toLongLong() == id) alvo = i;

    if (alvo >= 0) {
        // Columns the caller did not give keep their loaded values.
        for (auto it = campos.cbegin(); it != campos.cend(); ++it)
            m_linhas[alvo][m_campos.indexOf(it.key().toUpper())] = it.value();
        Q_EMIT dataChanged(index(alvo, 0), index(alvo, columnCount() - 1));
        return;
    }
    QVector<QVariant> nova(m_campos.size());
    for (auto it = campos.cbegin(); it != campos.cend(); ++it) nova[m_campos.indexOf(it.key().toUpper())] = it.value();
    beginInsertRows(QModelIndex(), m_linhas.size(), m_linhas.size());
    m_linhas.append(nova);
    endInsertRows();
}

QVariant TPainelSetoresAtualizados::Campo(int linha, const QString& nome) const
{
    if (linha < 0 || linha >= m_linhas.size()) return {};
    const int c = m_campos.indexOf(nome.toUpper());
    return c < 0 ? QVariant() : m_linhas[linha].value(c);
}

QVariantMap TPainelSetoresAtualizados::Linha(int linha) const
{
    QVariantMap m;
    if (linha < 0 || linha >= m_linhas.size()) return m;
    for (int c = 0; c < m_campos.size(); ++c) m.insert(m_campos[c], m_linhas[linha].value(c));
    return m;
}

int TPainelSetoresAtualizados::LocalizarSetor(const QString& setor) const
{
    for (int i = 0; i < m_linhas.size(); ++i)
        if (Campo(i, QStringLiteral("SETOR_PS")).toString().trimmed() == setor) return i;
    return -1;
}

QStringList TPainelSetoresAtualizados::NomesColunas() const { return Colunas(); }

QString TPainelSetoresAtualizados::Titulo(int coluna) const
{
    static const QStringList t{QStringLiteral("Setor"), QStringLiteral("Data Ent."), QStringLiteral("Hora Ent."),
                               QStringLiteral("Data"),  QStringLiteral("Hora"),      QStringLiteral("Qtde"),
                               QStringLiteral("Funcionário")};
    return t.value(coluna);
}

bool TPainelSetoresAtualizados::ColunaVisivel(int coluna) const
{
    // The entry date and time are shown only when ModoEntradaSaida, given the company code and the
    // entry-posting setting, says the station works in entry/exit mode.
    if (coluna == colDTENTRADA || coluna == colHORAENTRADA)
        return ModoEntradaSaida(m_amb.Config.CodEmpresa, m_amb.Config.BaixaSetorEntrada);
    return coluna >= 0 && coluna < Colunas().size();
}

bool TPainelSetoresAtualizados::ColunaNumerica(int coluna) const { return coluna == colQTDE; }

QVariant TPainelSetoresAtualizados::Valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size()) return {};
    switch (coluna) {
    case colNOME_SETOR: {
        // A sector missing from the sector panel's rows gives a null name.
        const TSetorPainel* s = m_setores.LocalizarSetor(Campo(linha, QStringLiteral("SETOR_PS")).toString().trimmed());
        return s ? QVariant(s->NOME_SE) : QVariant();
    }
    case colNOME_FUNC: {
        const QVariant f = Campo(linha, QStringLiteral("FUNCIONAR_PS"));
        if (f.isNull()) return {};
        // An unknown employee code gives an empty name, turned into null so Texto shows nothing.
        const QString nome = m_amb.Funcionario(f.toString().trimmed());
        return nome.isEmpty() ? QVariant() : QVariant(nome);
    }
    default:
        // An out-of-range column yields an empty name, which Campo cannot find, so the result is
        // null.
        return Campo(linha, Colunas().value(coluna));
    }
}

QString TPainelSetoresAtualizados::Texto(int linha, int coluna) const
{
    const QVariant v = Valor(linha, coluna);
    if (v.isNull()) return {};
    // Date columns show day/month/year; quantities use the environment's formatting.
    if (coluna == colDTENTRADA || coluna == colDTSAIDA) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    if (coluna == colQTDE) return m_amb.FormatarQtde(v.toDouble());
    return v.toString();
}

int TPainelSetoresAtualizados::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_linhas.size();
}
