#include "sql/tsqlquery.h"

#include "sql/textosql.h"
#include "sql/valorcampo.h"
#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"

#include <QSqlError>
#include <QSqlRecord>

TSQLQuery::TSQLQuery(TConexao* conexao, const QString& nome) : Name(nome), m_conexao(conexao) {}

TSQLQuery::~TSQLQuery() = default;

void TSQLQuery::SetConexao(TConexao* c)
{
    if (c == m_conexao) return;
    Close();
    InvalidarPreparo();
    m_conexao = c;
}

void TSQLQuery::SetSQL(const QString& texto)
{
    QStringList novas = texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
    for (QString& l : novas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (novas == m_sql) return;
    Close();
    m_sql = novas;
    AtualizarParametros();
}

void TSQLQuery::Add(const QString& linha)
{
    Close();
    m_sql.append(linha);
    AtualizarParametros();
}

void TSQLQuery::ReescreverSQL(const QString& texto)
{
    Close();
    m_sql = texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
    for (QString& l : m_sql)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    AtualizarParametros();
}

void TSQLQuery::AtualizarParametros()
{
    const QStringList nomes = textosql::NomesParametros(TextoExecutavel());
    QVector<TParam> novos;
    for (const QString& n : nomes) {
        bool achou = false;
        for (const TParam& p : std::as_const(novos))
            if (p.Name.compare(n, Qt::CaseInsensitive) == 0) achou = true;
        if (achou) continue;
        TParam p{n, {}};
        for (const TParam& velho : std::as_const(m_params))
            if (velho.Name.compare(n, Qt::CaseInsensitive) == 0) p.Value = velho.Value;
        novos.append(p);
    }
    m_params = novos;
}

TParam& TSQLQuery::ParamByName(const QString& nome)
{
    for (TParam& p : m_params)
        if (p.Name.compare(nome, Qt::CaseInsensitive) == 0) return p;
    m_params.append(TParam{nome, {}});
    return m_params.last();
}

void TSQLQuery::InvalidarPreparo()
{
    m_q.reset();
    m_textoPreparado.clear();
}

void TSQLQuery::Registrar(const QString& erro, const QString& texto) const
{
    qCWarning(lcBanco).noquote() << (Name.isEmpty() ? QStringLiteral("consulta") : Name) << ":" << erro.trimmed();
    qCDebug(lcBanco).noquote() << "SQL:" << texto;
}

QSqlQuery& TSQLQuery::Preparar()
{
    if (!m_conexao) throw EDatabaseError(QStringLiteral("Consulta %1 sem conexão.").arg(Name));
    QSqlDatabase db = m_conexao->Banco();
    const QString texto = TextoExecutavel();
    if (m_q && m_textoPreparado == texto && m_geracaoPreparo == m_conexao->Geracao()
        && m_epocaPreparo == m_conexao->EpocaTransacao() && (!m_ehSelect || m_conexao->EmTransacao()))
        return *m_q;
    m_q.reset(); // frees the old handle (and its snapshot) first
    m_q = std::make_unique<QSqlQuery>(db);
    m_q->setForwardOnly(true);
    if (!m_q->prepare(texto)) {
        const QString msg = m_q->lastError().text();
        m_q.reset();
        m_textoPreparado.clear();
        Registrar(msg, texto);
        throw EDatabaseError(msg);
    }
    m_textoPreparado = texto;
    m_geracaoPreparo = m_conexao->Geracao();
    m_epocaPreparo = m_conexao->EpocaTransacao();
    m_ehSelect = false;
    return *m_q;
}

void TSQLQuery::Vincular(QSqlQuery& q)
{
    for (const QString& nome : textosql::NomesParametros(m_textoPreparado)) {
        const TParam& p = ParamByName(nome);
        q.bindValue(QLatin1Char(':') + nome, p.Value);
    }
}

void TSQLQuery::Open()
{
    Close();
    QSqlQuery& q = Preparar();
    Vincular(q);
    if (!q.exec()) {
        const QString msg = q.lastError().text();
        Registrar(msg, m_textoPreparado);
        InvalidarPreparo();
        throw EDatabaseError(msg);
    }
    m_ehSelect = q.isSelect();
    LerLinhas(q, true);
    // Outside an explicit transaction the handle would keep its snapshot transaction open (and the
    // server's garbage collection waiting) until the next run: let it go now, it is re-prepared anyway.
    if (!m_conexao->EmTransacao()) InvalidarPreparo();
    m_pos = 0;
    m_ativo = true;
}

int TSQLQuery::ExecSQL()
{
    Close();
    QSqlQuery& q = Preparar();
    Vincular(q);
    if (!q.exec()) {
        const QString msg = q.lastError().text();
        Registrar(msg, m_textoPreparado);
        InvalidarPreparo();
        throw EDatabaseError(msg);
    }
    m_afetadas = q.numRowsAffected();
    m_ehSelect = q.isSelect();
    // A procedure call with outputs returns one row; keep it readable.
    // The driver flags every procedure call as a select; only one with outputs has a row to fetch.
    if (q.isSelect() && q.record().count() > 0) {
        // A procedure call or a RETURNING clause yields a single row, which the driver would repeat forever.
        const QString inicio = m_textoPreparado.trimmed().left(6).toUpper();
        LerLinhas(q, inicio.startsWith(QLatin1String("SELECT")) || inicio.startsWith(QLatin1String("WITH")));
    }
    q.finish();
    // Outside an explicit transaction the driver commits a procedure call only when its handle goes.
    if (m_ehSelect && !m_conexao->EmTransacao()) InvalidarPreparo();
    return m_afetadas;
}

void TSQLQuery::LerLinhas(QSqlQuery& q, bool variasLinhas)
{
    // The driver's record() queries the system tables for every numeric column: the names of a
    // text once read are kept, since the same text always yields the same columns.
    if (m_textoCampos != m_textoPreparado || m_nomesCampos.isEmpty()) {
        const QSqlRecord rec = q.record();
        m_nomesCampos.clear();
        for (int i = 0; i < rec.count(); ++i) m_nomesCampos.append(rec.fieldName(i).toUpper());
        m_textoCampos = m_textoPreparado;
    }
    m_campos = m_nomesCampos;
    const int nc = m_campos.size();
    while ((variasLinhas || m_linhas.isEmpty()) && q.next()) {
        QVector<QVariant> linha(nc);
        for (int i = 0; i < nc; ++i) linha[i] = q.value(i);
        m_linhas.append(std::move(linha));
    }
}

void TSQLQuery::Close()
{
    m_ativo = false;
    m_linhas.clear();
    m_campos.clear();
    m_pos = 0;
}

int TSQLQuery::IndiceCampo(const QString& nome) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant TSQLQuery::Campo(int i) const
{
    if (i < 0 || i >= m_campos.size()) throw EDatabaseError(QStringLiteral("Campo %1 inexistente.").arg(i));
    if (m_pos >= m_linhas.size()) return {};
    return m_linhas[m_pos][i];
}

QVariant TSQLQuery::Campo(const QString& nome) const
{
    const int i = IndiceCampo(nome);
    if (i < 0) throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(Name, nome));
    return Campo(i);
}

QString TSQLQuery::AsString(const QString& nome) const { return valorcampo::Texto(Campo(nome)); }
int TSQLQuery::AsInteger(const QString& nome) const { return valorcampo::Inteiro(Campo(nome)); }
double TSQLQuery::AsFloat(const QString& nome) const { return valorcampo::Real(Campo(nome)); }
QDateTime TSQLQuery::AsDateTime(const QString& nome) const { return valorcampo::DataHora(Campo(nome)); }
