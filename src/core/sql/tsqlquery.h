#pragma once
// A named-parameter SQL statement on one TConexao, with its result fetched into memory. The
// connection prepares each text once per link; running it again only sends the values.
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TComandoFb;
class TConexao;

// Rows an ExecSQL inserted, updated or deleted; asked of the server only when read.
class TLinhasAfetadas {
public:
    explicit TLinhasAfetadas(std::shared_ptr<TComandoFb> c) : m_c(std::move(c)) {}
    operator int() const;

private:
    std::shared_ptr<TComandoFb> m_c;
};

struct TParam {
    QString Name;
    QVariant Value;
    void Clear() { Value = QVariant(); }
    bool IsNull() const { return Value.isNull(); }
};

class TSQLQuery {
public:
    explicit TSQLQuery(TConexao* conexao = nullptr, const QString& nome = {});
    virtual ~TSQLQuery();
    TSQLQuery(const TSQLQuery&) = delete;
    TSQLQuery& operator=(const TSQLQuery&) = delete;

    QString Name;

    TConexao* Conexao() const { return m_conexao; }
    void SetConexao(TConexao* c);

    // SQL text as lines. SetSQL replaces the text (several lines allowed); Add appends one line.
    virtual void SetSQL(const QString& texto);
    void SetSQL(const QStringList& linhas) { SetSQL(linhas.join(QLatin1Char('\n'))); }
    void Add(const QString& linha);
    const QStringList& SQL() const { return m_sql; }
    // The text sent to the server.
    virtual QString TextoExecutavel() const { return m_texto; }
    // Rewrites the SQL in place (keeps parameter values); used by the support SQL dump.
    void ReescreverSQL(const QString& texto);

    // Parameters, in order of first appearance in the text; created on demand by name.
    QVector<TParam>& Params() { return m_params; }
    const QVector<TParam>& Params() const { return m_params; }
    TParam& ParamByName(const QString& nome);
    void SetParam(const QString& nome, const QVariant& valor) { ParamByName(nome).Value = valor; }

    // Runs a select and fetches every row. Throws EDatabaseError.
    void Open();
    // Runs a statement without result rows (or a procedure call, or one with RETURNING, whose
    // single row is then readable). Gives the rows affected.
    TLinhasAfetadas ExecSQL();
    // A select known to give at most one row: the row comes back with the execution itself (one
    // round trip instead of two on a remote link); more rows than one is an error.
    bool LinhaUnica = false;
    void Close();
    bool Active() const { return m_ativo; }
    // Opens the set on rows another statement brought (one that reads several sets at once); the
    // text and parameters stay as they are, so the set reads as if this text had been run.
    void Carregar(const QStringList& campos, QVector<QVector<QVariant>> linhas);
    // The result's column names, upper-cased: prepares the text (once per link) and runs nothing.
    QStringList ColunasResultado();

    // Cursor over the fetched rows.
    bool IsEmpty() const { return m_linhas.isEmpty(); }
    bool Eof() const { return m_pos >= m_linhas.size(); }
    void First() { m_pos = 0; }
    void Next() { if (m_pos < m_linhas.size()) ++m_pos; }
    int RecordCount() const { return m_linhas.size(); }
    int RecNo() const { return m_pos; }
    void SetRecNo(int i) { m_pos = i; }

    const QStringList& Campos() const { return m_campos; }
    bool TemCampo(const QString& nome) const { return IndiceCampo(nome) >= 0; }
    int IndiceCampo(const QString& nome) const;
    // Value of a field in the current row (null when past the end). Throws for an unknown field.
    QVariant Campo(const QString& nome) const;
    QVariant Campo(int indice) const;
    QString AsString(const QString& nome) const;
    int AsInteger(const QString& nome) const;
    double AsFloat(const QString& nome) const;
    QDateTime AsDateTime(const QString& nome) const;
    bool IsNull(const QString& nome) const { return Campo(nome).isNull(); }
    const QVector<QVector<QVariant>>& Linhas() const { return m_linhas; }

protected:
    void InvalidarPreparo();
    void AtualizarParametros();

private:
    // A failed statement goes to the database log (the text only in debug output).
    void Registrar(const QString& erro, const QString& texto) const;
    TComandoFb& Preparar();
    void Executar();

    TConexao* m_conexao = nullptr;
    QStringList m_sql;
    // The lines joined, and the text SetSQL was last given: a hot path sets the same text at every
    // run, and a long text is compared once instead of split and joined again.
    QString m_texto, m_textoDado;
    QVector<TParam> m_params;
    QHash<QString, int> m_indiceParams; // name as written -> position in m_params
    std::shared_ptr<TComandoFb> m_cmd;
    QString m_textoPreparado;
    quint64 m_geracaoPreparo = 0;
    QStringList m_colunasPreparadas; // the prepared statement's columns, upper case
    QStringList m_campos;
    QVector<QVector<QVariant>> m_linhas;
    int m_pos = 0;
    bool m_ativo = false;
};
