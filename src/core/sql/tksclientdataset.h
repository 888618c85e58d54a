#pragma once
// An in-memory table with a change log, fed by its own TKSSQLQuery (the "internal" provider) and
// written back with ApplyUpdates: one INSERT/UPDATE/DELETE per changed row, values bound, all rows
// of one apply in one transaction (or in the connection's active one). Also usable as a plain
// in-memory table (CreateDataSet) or loaded from another query (CarregarDe).
//
// Cursor conventions follow the toolkit this replaces: RecNo is 1-based; Eof turns true when Next
// is called on the last record (the cursor stays on it); moving the cursor, Locate and ApplyUpdates
// post a pending edit first.
#include "sql/icomconexao.h"
#include "sql/tkssqlquery.h"

#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

struct TFieldDef {
    QString Name;
    int Tipo = QMetaType::QString; // a QMetaType::Type
};

// A named index: its fields ("A;B") and whether the whole index is descending.
struct TIndexDef {
    QString Name;
    QString Fields;
    bool Descending = false;
};

class TKSClientDataSet;

// A field of the current record (or of the record being edited or inserted).
class TKSField {
public:
    const QString& FieldName() const;
    int Index() const { return m_i; }
    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    // Needs the dataset in edit or insert state.
    void SetValue(const QVariant& v);
    void Clear() { SetValue(QVariant()); }

private:
    friend class TKSClientDataSet;
    TKSField(TKSClientDataSet* ds, int i) : m_ds(ds), m_i(i) {}
    TKSClientDataSet* m_ds;
    int m_i;
};

class TKSClientDataSet : public IComConexao {
public:
    explicit TKSClientDataSet(const QString& nome = {});
    ~TKSClientDataSet() override;
    TKSClientDataSet(const TKSClientDataSet&) = delete;
    TKSClientDataSet& operator=(const TKSClientDataSet&) = delete;

    QString Name;

    // --- provider side (delegated to the internal query)
    void SetConexao(TConexao* conexao) override;
    TConexao* SQLConnection() const { return m_query.Conexao(); }
    TKSSQLQuery& Query() { return m_query; }
    void SetSQL(const QString& texto) { m_query.SetSQL(texto); }
    void SetSQL(const QStringList& linhas) { m_query.SetSQL(linhas); }
    const QStringList& SQL() const { return m_query.SQL(); }
    TCriteria& Criteria() { return m_query.Criteria(); }
    void SetCriteria(const TCriteria& c) { m_query.SetCriteria(c); }
    const QVector<TStringParam>& StringParams() const { return m_query.StringParams(); }
    void SetStringParam(const QString& nome, const QString& valor) { m_query.SetStringParam(nome, valor); }
    void MontarSQL() { m_query.MontarSQL(); }
    // Named SQL parameters of the internal query (":X").
    void SetParam(const QString& nome, const QVariant& valor) { m_query.SetParam(nome, valor); }
    TParam& ParamByName(const QString& nome) { return m_query.ParamByName(nome); }

    // Fields that locate a row when changes are applied (names compared without regard to case).
    // Empty: the table's primary key; a table without one: every written column's old value.
    const QStringList& KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QStringList& campos);
    // Table written by ApplyUpdates; by default the table after the statement's first top-level FROM.
    void SetTableName(const QString& tabela) { m_tabela = tabela; }
    QString TableName() const;

    // --- life cycle
    // Runs the internal query and loads its rows. Throws EDatabaseError without a connection.
    void Open();
    void Close();
    bool Active() const { return m_estado != TDataSetState::dsInactive; }
    TDataSetState State() const { return m_estado; }
    // Runs the query again, keeping the cursor on the same key (KeyFields) or position.
    // Pending changes must be applied first.
    void Refresh();
    // Makes an empty, open, in-memory table with these fields.
    void CreateDataSet(const QVector<TFieldDef>& campos);
    // The same with the current field definitions (those of the last creation or load; they
    // survive Close).
    void CreateDataSet() { CreateDataSet(FieldDefs()); }
    QVector<TFieldDef> FieldDefs() const;
    // Replaces fields and rows with the query's result (opened here when it is not open).
    void CarregarDe(TSQLQuery& q);
    // Removes every row without logging changes; the change log is cleared too.
    void EmptyDataSet();

    // --- fields
    int FieldCount() const { return m_campos.size(); }
    const QStringList& FieldNames() const { return m_campos; }
    int FieldIndex(const QString& nome) const; // -1 when absent
    bool TemCampo(const QString& nome) const { return FieldIndex(nome) >= 0; }
    // Throws EDatabaseError for an unknown field.
    TKSField FieldByName(const QString& nome);
    TKSField Fields(int i) { return TKSField(this, i); }
    QVariant Valor(const QString& nome) const { return ValorCampo(IndiceObrigatorio(nome)); }
    QString AsString(const QString& nome) const;
    int AsInteger(const QString& nome) const;
    double AsFloat(const QString& nome) const;
    QDateTime AsDateTime(const QString& nome) const;
    bool IsNull(const QString& nome) const { return Valor(nome).isNull(); }
    // Needs edit or insert state.
    void SetFieldValue(const QString& nome, const QVariant& valor);
    // A value of a visible row (0-based) without moving the cursor; for grids and totals.
    QVariant ValorNaLinha(int linha, int campo) const;
    QVariant ValorNaLinha(int linha, const QString& nome) const { return ValorNaLinha(linha, IndiceObrigatorio(nome)); }

    // --- cursor over the visible rows (filter and ordering applied)
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecNo() const;          // 1-based; 0 when empty
    void SetRecNo(int recNo);   // 1-based
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // Moves to the first visible row whose fields ("A;B") equal the values (one value, or a
    // QVariantList with one value per field). Values are compared after conversion to each
    // field's kind (number, date-time, text); text optionally without regard to case.
    bool Locate(const QString& campos, const QVariant& valores, bool semCaixa = false);
    // The value of `resultado` in the row Locate would find, without moving; null when absent.
    QVariant Lookup(const QString& campos, const QVariant& valores, const QString& resultado);

    // --- editing
    void Edit();   // on an empty dataset it inserts, as the toolkit does
    void Insert(); // new row before the current one
    void Append(); // new row at the end
    void Post();
    void Cancel();
    void Delete();

    bool LogChanges() const { return m_logChanges; }
    void SetLogChanges(bool v) { m_logChanges = v; }
    // Rows inserted, modified or deleted since the last load, apply or merge.
    int ChangeCount() const;
    // Forgets the change log: the current values become the applied ones.
    void MergeChangeLog();
    // Writes the change log to the table and merges it. Any failure rolls back what this call
    // wrote (unless it ran inside the connection's active transaction), keeps the log, and
    // raises EDatabaseError with the database's message.
    void ApplyUpdates();

    // --- ordering and filtering
    // "A;B": ascending by these fields (stable); descending on request. Empty: load order.
    void SetIndexFieldNames(const QString& campos, bool descendente = false);
    const QString& IndexFieldNames() const { return m_indexFieldNames; }
    // Named indexes. Making one current (IndexName) empties IndexFieldNames and the other way
    // round, as in the toolkit this replaces; an index naming a missing field raises
    // EDatabaseError when it is made current, and the order stays as it was.
    const QVector<TIndexDef>& IndexDefs() const { return m_indexDefs; }
    void AddIndexDef(const TIndexDef& def);
    // Forgets the definitions; the current order stays until the next change.
    void ClearIndexDefs() { m_indexDefs.clear(); }
    // Empty: back to load order when a named index was current, nothing otherwise.
    void SetIndexName(const QString& nome);
    const QString& IndexName() const { return m_indexName; }
    // The predicate reads the row under test through the const accessors (Valor, AsString…).
    void SetFilter(std::function<bool(const TKSClientDataSet&)> filtro);
    void SetFiltered(bool v);
    bool Filtered() const { return m_filtered; }

    // Called after Edit, Insert/Append, Post and Cancel.
    std::function<void(TKSClientDataSet&)> OnStateChanged;
    // Called after the rows or their order changed (open, close, load, post, delete, apply,
    // filter, ordering); for views that mirror the dataset.
    std::function<void(TKSClientDataSet&)> OnDataChanged;

private:
    friend class TKSField;
    struct TLinha;
    struct TExcluida;
    struct TMetadados;

    int IndiceObrigatorio(const QString& nome) const;
    QVariant ValorCampo(int i) const;
    void DefinirValor(int i, const QVariant& v);
    void VerificarAtivo() const;
    void VerificarNavegacao();
    void CarregarLinhas(const QStringList& campos, const QVector<QVector<QVariant>>& linhas);
    void DefinirCampos(const QStringList& campos, const QVector<int>& tipos);
    void LimparDados();
    QVector<int> IndicesCampos(const QString& campos) const;

    const std::vector<TLinha*>& Visao() const;
    void SujarVisao();
    bool VisaoDireta() const { return !m_filtered && m_indice.isEmpty(); }
    bool Aceita(const TLinha& l) const;
    bool Antes(const TLinha& a, const TLinha& b) const;
    void Recolocar(TLinha* l, bool nova);
    void Posicionar(int pos);
    int Procurar(const QVector<int>& campos, const QVariantList& valores, bool semCaixa);
    QString ChaveLinha(const QVector<QVariant>& v, const QVector<int>& campos, bool semCaixa) const;
    void IndexarLinha(TLinha* l, const QVector<QVariant>& v, bool adicionar);
    void RenumerarVisao(int de) const;
    void AvisarEstado();
    void AvisarDados();

    const TMetadados& Metadados(TConexao& c, const QString& tabela);
    TSQLQuery& Comando(TConexao& c, const QString& sql);
    QVector<QVariant> InserirComRetorno(TConexao& c, const QString& sql, const QStringList& nomes,
                                        const QVariantList& valores);

    TKSSQLQuery m_query;
    QStringList m_keyFields;
    QString m_tabela;
    QString m_sqlOrigem; // text of the query the rows came from, when loaded by CarregarDe

    QStringList m_campos;
    QVector<int> m_tipos;
    QHash<QString, int> m_mapaCampos; // upper-case name -> index

    std::vector<std::unique_ptr<TLinha>> m_linhas;
    std::vector<TExcluida> m_excluidas;
    quint64 m_seq = 0;
    bool m_logChanges = true;

    TDataSetState m_estado = TDataSetState::dsInactive;
    QVector<QVariant> m_buffer;
    TLinha* m_insercaoAntes = nullptr;

    // Cursor: m_atual is the current row; m_pos its place in the view.
    mutable std::vector<TLinha*> m_visao;
    mutable bool m_visaoSuja = false;
    mutable TLinha* m_atual = nullptr;
    mutable int m_pos = 0;
    mutable const TLinha* m_linhaFiltro = nullptr;
    bool m_eof = true;
    bool m_bof = true;

    QString m_indexFieldNames;
    QString m_indexName;
    QVector<TIndexDef> m_indexDefs;
    QVector<int> m_indice;
    bool m_indiceDesc = false;
    std::function<bool(const TKSClientDataSet&)> m_filtro;
    bool m_filtered = false;

    // Locate: rows by key for a field set searched repeatedly; kept up to date by every change.
    struct TIndiceLocate;
    std::vector<std::unique_ptr<TIndiceLocate>> m_indLocate;
    QHash<QString, int> m_buscasLocate;

    std::unique_ptr<TMetadados> m_meta;
    QHash<QString, std::shared_ptr<TSQLQuery>> m_comandos;
    TConexao* m_conexaoComandos = nullptr;
    struct TComandoRetorno;
    QHash<QString, std::shared_ptr<TComandoRetorno>> m_insercoes;
};
