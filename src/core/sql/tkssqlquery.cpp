/*
 * Turns a query template into executable SQL by replacing "[NOME]" macros with text and weaving
 * enabled criteria into the WHERE clause. SetSQL stores the template, sets the executable text to
 * the bare template and rescans macros. MontarSQL rescans, builds through Montar and closes the
 * query only when the text changed. Montar substitutes macros, chooses an insertion line (a
 * ´WHERE´ marker, an existing WHERE, or a new WHERE before GROUP BY/ORDER BY), inserts the
 * criteria joined by AND, then substitutes again. Without criteria, TextoExecutavel rebuilds the
 * text on every call.
 */
#include "sql/tkssqlquery.h"

#include <QRegularExpression>

namespace {

const QChar kQuebra = QLatin1Char('\n');

QString Substituir(QString texto, const QVector<TStringParam>& macros)
{
    for (const TStringParam& p : macros)
        texto.replace(QLatin1Char('[') + p.Name + QLatin1Char(']'), p.Value, Qt::CaseSensitive);
    return texto;
}

// Starts a new line at the first occurrence of `chave` unless it already starts one.
void QuebrarAntes(QString& texto, const QString& chave)
{
    const int i = texto.indexOf(chave, 0, Qt::CaseSensitive);
    // Only the first uppercase occurrence is handled, and no break is added at position 0.
    if (i > 0 && texto[i - 1] != kQuebra) texto.insert(i, kQuebra);
}

int PrimeiraLinhaCom(const QStringList& linhas, const QString& chave)
{
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].contains(chave, Qt::CaseInsensitive)) return i;
    return -1;
}

} // namespace

QString TCriterionItem::DisplayName(int indice) const
{
    return m_name.isEmpty() ? QStringLiteral("Item %1").arg(indice) : m_name;
}

TCriterionItem& TCriteria::Add(const QString& nome, const QString& criterio, bool habilitado)
{
    m_itens.append(TCriterionItem(nome, criterio, habilitado));
    return m_itens.last();
}

TCriterionItem* TCriteria::Find(const QString& nome)
{
    for (TCriterionItem& c : m_itens)
        if (c.Name().compare(nome.trimmed(), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

TKSSQLQuery::TKSSQLQuery(TConexao* conexao, const QString& nome) : TSQLQuery(conexao, nome) {}

void TKSSQLQuery::SetSQL(const QString& texto)
{
    // Clearing first means the rescan finds no old values: every macro starts empty after a new
    // template.
    m_stringParams.clear();
    TSQLQuery::SetSQL(texto);
    m_executavel = SQL().join(kQuebra);
    AtualizarStringParams();
    AtualizarParametros();
}

void TKSSQLQuery::SetCriteria(const TCriteria& c)
{
    m_criteria = c;
    AtualizarStringParams();
}

QStringList TKSSQLQuery::NomesMacros(const QString& texto)
{
    // A name is any text between brackets with no bracket or newline inside. A repeated name is
    // listed once.
    static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]\\n]+)\\]"));
    QStringList r;
    auto it = re.globalMatch(texto);
    while (it.hasNext()) {
        const QString n = it.next().captured(1);
        if (!r.contains(n)) r.append(n);
    }
    return r;
}

QVector<TStringParam> TKSSQLQuery::Varredura() const
{
    QString todos = SQL().join(kQuebra);
    // Criteria are scanned whether enabled or not, so their macros keep their values while
    // disabled.
    for (const TCriterionItem& c : m_criteria) todos += kQuebra + c.Criterion;
    QVector<TStringParam> r;
    for (const QString& n : NomesMacros(todos)) {
        TStringParam p{n, {}};
        for (const TStringParam& velho : m_stringParams)
            if (velho.Name == n) p.Value = velho.Value;
        r.append(p);
    }
    return r;
}

void TKSSQLQuery::AtualizarStringParams()
{
    m_stringParams = Varredura();
}

TStringParam* TKSSQLQuery::FindStringParam(const QString& nome)
{
    for (TStringParam& p : m_stringParams)
        if (p.Name == nome) return &p;
    return nullptr;
}

void TKSSQLQuery::SetStringParam(const QString& nome, const QString& valor)
{
    if (TStringParam* p = FindStringParam(nome)) {
        p->Value = valor;
        return;
    }
    m_stringParams.append(TStringParam{nome, valor});
}

QString TKSSQLQuery::Montar(const QStringList& modelo, const QVector<TStringParam>& macros, const TCriteria& criterios)
{
    QStringList ativos;
    for (const TCriterionItem& c : criterios)
        if (c.Enabled) ativos.append(c.Criterion);

    QString texto = Substituir(modelo.join(kQuebra), macros);
    // Without enabled criteria the text is only substituted, and no WHERE is added.
    if (ativos.isEmpty()) return texto;

    QuebrarAntes(texto, QStringLiteral("GROUP BY"));
    QuebrarAntes(texto, QStringLiteral("ORDER BY"));

    const QString marcador = QStringLiteral("\u00B4WHERE\u00B4");
    QStringList linhas;
    int insercao;
    if (texto.contains(marcador, Qt::CaseSensitive)) {
        QuebrarAntes(texto, marcador);
        linhas = texto.split(kQuebra);
        // Criteria go right after the marker's line, and every marker then becomes a plain WHERE.
        insercao = PrimeiraLinhaCom(linhas, marcador) + 1;
        for (QString& l : linhas) l.replace(marcador, QStringLiteral("WHERE"), Qt::CaseInsensitive);
    } else if (texto.contains(QStringLiteral("WHERE"), Qt::CaseSensitive)) {
        linhas = texto.split(kQuebra);
        insercao = PrimeiraLinhaCom(linhas, QStringLiteral("WHERE")) + 1;
    } else {
        linhas = texto.split(kQuebra);
        int antes = PrimeiraLinhaCom(linhas, QStringLiteral("GROUP BY"));
        if (antes < 0) antes = PrimeiraLinhaCom(linhas, QStringLiteral("ORDER BY"));
        if (antes < 0) antes = linhas.size();
        // Example: "SELECT * FROM T\nORDER BY ID" with criteria A and B gives SELECT * FROM T,
        // WHERE, "       A AND ", "       B", ORDER BY ID.
        linhas.insert(antes, QStringLiteral("WHERE"));
        insercao = antes + 1;
    }

    const QString recuo(7, QLatin1Char(' '));
    for (int i = 0; i < ativos.size(); ++i) {
        const bool ultimo = i == ativos.size() - 1;
        linhas.insert(insercao + i, recuo + ativos[i] + (ultimo ? QString() : QStringLiteral(" AND ")));
    }
    // The second pass expands macros that appear inside criteria, since the first pass saw only
    // the template.
    return Substituir(linhas.join(kQuebra), macros);
}

void TKSSQLQuery::MontarSQL()
{
    AtualizarStringParams();
    const QString novo = Montar(SQL(), m_stringParams, m_criteria);
    // Closing only on a changed text keeps an open result set when rebuilding yields the same SQL.
    if (novo != m_executavel) {
        Close();
        m_executavel = novo;
    }
    AtualizarParametros();
}

QString TKSSQLQuery::TextoExecutavel() const
{
    // Building fresh here makes SetStringParam take effect without MontarSQL. Names absent from
    // the texts are ignored.
    if (m_criteria.IsEmpty()) return Montar(SQL(), Varredura(), m_criteria);
    return m_executavel;
}
