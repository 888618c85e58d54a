/*
 * Runs one SQL text on a TConexao and keeps its whole result in memory. SetSQL, Add and
 * ReescreverSQL store the text as lines and rebuild the parameter list, keeping values by
 * case-blind name. Preparar keeps one prepared command and reuses it while the text and the
 * connection's generation stay the same. Executar binds parameter values in the command's own
 * order, and the fetched rows and column names then feed the cursor (m_pos) that Campo and the As*
 * readers walk. Close drops only the result, so opening the same text again skips preparation.
 */
#include "sql/tsqlquery.h"

#include "sql/textosql.h"
#include "sql/valorcampo.h"
#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"

#include "sql/tcomandofb.h"

TSQLQuery::TSQLQuery(TConexao* conexao, const QString& nome) : Name(nome), m_conexao(conexao) {}

TSQLQuery::~TSQLQuery() = default;

void TSQLQuery::SetConexao(TConexao* c)
{
    // Changing the connection closes the result and drops the prepared command, so nothing
    // prepared on the old connection is reused.
    if (c == m_conexao) return;
    Close();
    InvalidarPreparo();
    m_conexao = c;
}

void TSQLQuery::SetSQL(const QString& texto)
{
    // The isNull test matters because Qt treats a null QString as equal to an empty one; after Add
    // or ReescreverSQL clear m_textoDado, an empty text must not match and return early.
    if (texto == m_textoDado && !m_textoDado.isNull()) return;
    // Empty text gives no lines rather than one empty line; the trailing '\r' is cut so CRLF and
    // LF texts yield the same lines.
    QStringList novas = texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
    for (QString& l : novas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    m_textoDado = texto;
    // Text that differs only in line endings keeps the open result and the parameters; only
    // m_textoDado is updated.
    if (novas == m_sql) return;
    Close();
    m_sql = novas;
    m_texto = m_sql.join(QLatin1Char('\n'));
    AtualizarParametros();
}

void TSQLQuery::Add(const QString& linha)
{
    // Clearing m_textoDado makes the next SetSQL compare by lines even if it passes the text given
    // before.
    Close();
    m_sql.append(linha);
    m_texto = m_sql.join(QLatin1Char('\n'));
    m_textoDado.clear();
    AtualizarParametros();
}

void TSQLQuery::ReescreverSQL(const QString& texto)
{
    // Unlike SetSQL, this always closes and rebuilds the parameters, with no comparison against
    // the current text.
    Close();
    m_sql = texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
    for (QString& l : m_sql)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    m_texto = m_sql.join(QLatin1Char('\n'));
    m_textoDado.clear();
    AtualizarParametros();
}

void TSQLQuery::AtualizarParametros()
{
    // Uses TextoExecutavel, so a subclass that changes the sent text also decides the parameters.
    const QStringList nomes = textosql::NomesParametros(TextoExecutavel());
    QVector<TParam> novos;
    for (const QString& n : nomes) {
        bool achou = false;
        // Repeated names collapse case-blind onto the first spelling: ":ID ... :id" gives one
        // parameter "ID". Old values carry over by case-blind name, and parameters no longer in
        // the text are dropped.
        for (const TParam& p : std::as_const(novos))
            if (p.Name.compare(n, Qt::CaseInsensitive) == 0) achou = true;
        if (achou) continue;
        TParam p{n, {}};
        for (const TParam& velho : std::as_const(m_params))
            if (velho.Name.compare(n, Qt::CaseInsensitive) == 0) p.Value = velho.Value;
        novos.append(p);
    }
    m_params = novos;
    m_indiceParams.clear();
    // The index is keyed by the exact spelling; other spellings are added by ParamByName as they
    // are used.
    for (int i = 0; i < m_params.size(); ++i) m_indiceParams.insert(m_params[i].Name, i);
}

TParam& TSQLQuery::ParamByName(const QString& nome)
{
    // Names are nearly always written as the statement writes them: the exact name through an index
    // (a block with a hundred values spent more on walking them than the server did), then the
    // case-blind walk, which is also the truth when Params() was changed from outside.
    const int i = m_indiceParams.value(nome, -1);
    // The name check catches an index left stale when Params() was edited from outside.
    if (i >= 0 && i < m_params.size() && m_params[i].Name == nome) return m_params[i];
    for (int j = 0; j < m_params.size(); ++j)
        if (m_params[j].Name.compare(nome, Qt::CaseInsensitive) == 0) {
            m_indiceParams.insert(nome, j);
            return m_params[j];
        }
    // A name not in the text is appended with a null value and indexed, so the returned reference
    // stays usable.
    m_params.append(TParam{nome, {}});
    m_indiceParams.insert(nome, m_params.size() - 1);
    return m_params.last();
}

void TSQLQuery::InvalidarPreparo()
{
    m_cmd.reset();
    m_textoPreparado.clear();
}

TComandoFb& TSQLQuery::Preparar()
{
    if (!m_conexao) throw EDatabaseError(QStringLiteral("Consulta %1 sem conexão.").arg(Name));
    const QString texto = TextoExecutavel();
    // The connection is opened before the cache test, so a reconnect has already raised Geracao()
    // and forces a new preparation.
    m_conexao->Abrir();
    if (m_cmd && m_cmd->Vivo() && m_textoPreparado == texto && m_geracaoPreparo == m_conexao->Geracao()) return *m_cmd;
    // The old command is released before a new one is asked for.
    m_cmd.reset();
    m_cmd = m_conexao->Comando(texto);
    m_colunasPreparadas.clear();
    for (const QString& col : m_cmd->Colunas()) m_colunasPreparadas.append(col.toUpper());
    m_textoPreparado = texto;
    m_geracaoPreparo = m_conexao->Geracao();
    return *m_cmd;
}

void TSQLQuery::Registrar(const QString& erro, const QString& texto) const
{
    qCWarning(lcBanco).noquote() << (Name.isEmpty() ? QStringLiteral("consulta") : Name) << ":" << erro.trimmed();
    qCDebug(lcBanco).noquote() << "SQL:" << texto;
}

void TSQLQuery::Executar()
{
    // Closing first means a failed execution leaves the query closed with no rows or fields.
    Close();
    try {
        TComandoFb& c = Preparar();
        QVariantList valores;
        valores.reserve(c.NomesParametros().size());
        // Values go in the prepared command's parameter order, looked up by name; a name Params()
        // lacks is created null by ParamByName.
        for (const QString& nome : c.NomesParametros()) valores.append(ParamByName(nome).Value);
        m_linhas = m_conexao->Executar(c, valores, LinhaUnica);
    } catch (const EDatabaseError& e) {
        // The error is logged with the sent text, then rethrown unchanged.
        Registrar(e.Mensagem(), TextoExecutavel());
        throw;
    }
    // Field names are set only after a successful execution.
    m_campos = m_colunasPreparadas;
}

void TSQLQuery::Open()
{
    Executar();
    m_pos = 0;
    m_ativo = true;
}

TLinhasAfetadas TSQLQuery::ExecSQL()
{
    Executar();
    m_pos = 0;
    // ExecSQL leaves Active() false, yet a row it returned stays readable through Campo. The count
    // shares the command and is read only on conversion to int.
    return TLinhasAfetadas(m_cmd);
}

// With no command the count is 0.
TLinhasAfetadas::operator int() const { return m_c ? m_c->LinhasAfetadas() : 0; }

void TSQLQuery::Carregar(const QStringList& campos, QVector<QVector<QVariant>> linhas)
{
    // Text, parameters and the prepared command stay untouched; only the result and cursor change.
    m_campos = campos;
    m_linhas = std::move(linhas);
    m_pos = 0;
    m_ativo = true;
}

QStringList TSQLQuery::ColunasResultado()
{
    QStringList colunas;
    try {
        // Only prepares; the current result and cursor are left as they are.
        Preparar();
        colunas = m_colunasPreparadas;
    } catch (const EDatabaseError& e) {
        Registrar(e.Mensagem(), TextoExecutavel());
        throw;
    }
    return colunas;
}

void TSQLQuery::Close()
{
    // m_cmd is kept, so Open after Close on the same text runs without preparing again.
    m_ativo = false;
    m_linhas.clear();
    m_campos.clear();
    m_pos = 0;
}

int TSQLQuery::IndiceCampo(const QString& nome) const
{
    // An exact match wins over a case-blind one: with fields "Nome" and "NOME", asking for "NOME"
    // gives the second.
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i] == nome) return i;
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant TSQLQuery::Campo(int i) const
{
    // The index is checked against the field names, not against the current row.
    if (i < 0 || i >= m_campos.size()) throw EDatabaseError(QStringLiteral("Campo %1 inexistente.").arg(i));
    // Past the last row, every known field reads as a null QVariant.
    if (m_pos >= m_linhas.size()) return {};
    return m_linhas[m_pos][i];
}

QVariant TSQLQuery::Campo(const QString& nome) const
{
    const int i = IndiceCampo(nome);
    if (i < 0) throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(Name, nome));
    return Campo(i);
}

// These readers apply the valorcampo conversions, so null reads as empty text, 0 or an invalid
// date-time.
QString TSQLQuery::AsString(const QString& nome) const { return valorcampo::Texto(Campo(nome)); }
int TSQLQuery::AsInteger(const QString& nome) const { return valorcampo::Inteiro(Campo(nome)); }
double TSQLQuery::AsFloat(const QString& nome) const { return valorcampo::Real(Campo(nome)); }
QDateTime TSQLQuery::AsDateTime(const QString& nome) const { return valorcampo::DataHora(Campo(nome)); }
