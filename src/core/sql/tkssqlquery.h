#pragma once
// A query whose SQL is a template: named text macros ("[NOME]") and a list of optional conditions
// (criteria) woven into the WHERE clause by MontarSQL. The template is what SQL() returns and is
// never overwritten; the built text is what TextoExecutavel() returns and what runs on the server.
// Named parameters (":X") stay bound parameters; macros are plain text meant for developer-written
// fragments, never for user input.
#include "sql/tsqlquery.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct TStringParam {
    QString Name;
    QString Value;
};

class TCriterionItem {
public:
    TCriterionItem() = default;
    TCriterionItem(const QString& nome, const QString& criterio, bool habilitado = true)
        : Criterion(criterio), Enabled(habilitado)
    {
        SetName(nome);
    }

    const QString& Name() const { return m_name; }
    void SetName(const QString& nome) { m_name = nome.trimmed(); }
    // Name shown for the item at position `indice` of its list ("Item 0" when the name is empty).
    QString DisplayName(int indice) const;

    QString Criterion;
    bool Enabled = true;

private:
    QString m_name;
};

class TCriteria {
public:
    TCriterionItem& Add(const QString& nome = {}, const QString& criterio = {}, bool habilitado = true);
    int Count() const { return m_itens.size(); }
    bool IsEmpty() const { return m_itens.isEmpty(); }
    TCriterionItem& operator[](int i) { return m_itens[i]; }
    const TCriterionItem& operator[](int i) const { return m_itens[i]; }
    void Delete(int i) { m_itens.remove(i); }
    void Clear() { m_itens.clear(); }
    // First item with that name (compared without regard to case), or nullptr.
    TCriterionItem* Find(const QString& nome);
    QString DisplayName(int i) const { return m_itens[i].DisplayName(i); }

    QVector<TCriterionItem>::const_iterator begin() const { return m_itens.cbegin(); }
    QVector<TCriterionItem>::const_iterator end() const { return m_itens.cend(); }

private:
    QVector<TCriterionItem> m_itens;
};

class TKSSQLQuery : public TSQLQuery {
public:
    explicit TKSSQLQuery(TConexao* conexao = nullptr, const QString& nome = {});

    // Sets the template. Always clears the string parameters and scans them again; a different
    // text also closes the query. Until MontarSQL runs, a query with criteria executes the bare template.
    using TSQLQuery::SetSQL;
    void SetSQL(const QString& texto) override;

    TCriteria& Criteria() { return m_criteria; }
    const TCriteria& Criteria() const { return m_criteria; }
    // Copies the criteria and scans the macros again (values kept).
    void SetCriteria(const TCriteria& c);

    const QVector<TStringParam>& StringParams() const { return m_stringParams; }
    // The macro of that name (case-sensitive, as the replacement is), or nullptr when the template
    // and the criteria do not use it.
    TStringParam* FindStringParam(const QString& nome);
    // Sets a macro's value; a name not (yet) in the texts is kept until the next scan drops it.
    void SetStringParam(const QString& nome, const QString& valor);
    // Scans the template and every criterion for "[NOME]", left to right; values are kept.
    void AtualizarStringParams();

    // Builds the executable text from the template, the macros and the enabled criteria.
    void MontarSQL();

    // Without criteria the built text follows the template and macros at every execution
    // (MontarSQL runs automatically); with criteria it is the result of the last MontarSQL.
    QString TextoExecutavel() const override;

    // The pure build step, exposed for callers that want the text without a query.
    static QString Montar(const QStringList& modelo, const QVector<TStringParam>& macros,
                          const TCriteria& criterios);
    // Distinct macro names of a text, in order of first appearance.
    static QStringList NomesMacros(const QString& texto);

private:
    QVector<TStringParam> Varredura() const;

    TCriteria m_criteria;
    QVector<TStringParam> m_stringParams;
    QString m_executavel;
};
