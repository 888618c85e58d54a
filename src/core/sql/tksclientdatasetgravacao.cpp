// TKSClientDataSet's write-back: the change log turned into INSERT, UPDATE and DELETE statements on
// the table, values bound, in one transaction.
#include "sql/tksclientdataset_p.h"

#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "sql/textosql.h"
#include "sql/tvalornormalizado.h"

#include <algorithm>

// Returns the table's stored columns and primary-key columns, read from the Firebird system
// tables, and caches them in m_meta. A second call with the same table on the same connection
// reads nothing. A table with no stored columns is reported as not found.
const TKSClientDataSet::TMetadados& TKSClientDataSet::Metadados(TConexao& c, const QString& tabela)
{
    // The cache needs both the table name and the connection to match, so switching either one
    // reloads the metadata.
    if (m_meta && m_meta->tabela == tabela && m_conexaoComandos == &c) return *m_meta;
    auto m = std::make_unique<TMetadados>();
    m->tabela = tabela;
    TSQLQuery q(&c, Name);
    q.SetSQL(QStringLiteral(R"(select trim(rf.rdb$field_name) from rdb$relation_fields rf
join rdb$fields f on f.rdb$field_name = rf.rdb$field_source
where rf.rdb$relation_name = :TABELA and f.rdb$computed_blr is null
order by rf.rdb$field_position)"));
    q.SetParam(QStringLiteral("TABELA"), tabela);
    q.Open();
    // Computed columns are left out by the query, so they never reach INSERT or UPDATE. Columns
    // come in field-position order.
    for (; !q.Eof(); q.Next()) m->colunas.append(q.Campo(0).toString());
    if (m->colunas.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: tabela de atualização \"%2\" não encontrada.").arg(Name, tabela));
    q.SetSQL(QStringLiteral(R"(select trim(s.rdb$field_name) from rdb$relation_constraints rc
join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name
where rc.rdb$relation_name = :TABELA and rc.rdb$constraint_type = 'PRIMARY KEY'
order by s.rdb$field_position)"));
    q.SetParam(QStringLiteral("TABELA"), tabela);
    q.Open();
    // An empty list here is allowed: ApplyUpdates then falls back to the key fields or to every
    // writable column.
    for (; !q.Eof(); q.Next()) m->chavePrimaria.append(q.Campo(0).toString());
    // Cached statements were created on the old connection, so both statement caches are dropped
    // when the connection changes.
    if (m_conexaoComandos != &c) {
        m_comandos.clear();
        m_insercoes.clear();
        m_conexaoComandos = &c;
    }
    m_meta = std::move(m);
    return *m_meta;
}

// Returns a prepared query cached by its SQL text. The reference stays valid only until a later
// call clears the cache, so callers bind and execute before asking for another statement.
TSQLQuery& TKSClientDataSet::Comando(TConexao& c, const QString& sql)
{
    auto it = m_comandos.find(sql);
    if (it != m_comandos.end()) return **it;
    // The whole cache is dropped at 64 entries rather than evicting one entry.
    if (m_comandos.size() >= 64) m_comandos.clear();
    auto q = std::make_shared<TSQLQuery>(&c, Name);
    q->SetSQL(sql);
    return **m_comandos.insert(sql, q);
}

QVector<QVariant> TKSClientDataSet::InserirComRetorno(TConexao& c, const QString& sql, const QStringList& nomes,
                                                     const QVariantList& valores)
{
    // operator[] inserts an empty entry for new text, so the size test below already counts it.
    // The recursive call clears that entry and inserts it again into an empty cache.
    std::shared_ptr<TComandoRetorno>& cmd = m_insercoes[sql];
    if (!cmd) {
        if (m_insercoes.size() > 64) {
            m_insercoes.clear();
            return InserirComRetorno(c, sql, nomes, valores);
        }
        cmd = std::make_shared<TComandoRetorno>();
        cmd->q = std::make_unique<TSQLQuery>(&c, Name);
        cmd->q->SetSQL(sql);
    }
    TSQLQuery& q = *cmd->q;
    // Rebinding the connection on every call lets one cached statement serve whichever connection
    // the caller passes.
    q.SetConexao(&c);
    for (int i = 0; i < nomes.size(); ++i) q.SetParam(nomes[i], valores[i]);
    q.ExecSQL();
    QVector<QVariant> r;
    // Gives an empty vector when RETURNING produced no row. ApplyUpdates uses that size to tell a
    // missing row apart.
    if (!q.IsEmpty()) r = q.Linhas().first();
    q.Close();
    return r;
}

void TKSClientDataSet::ApplyUpdates()
{
    VerificarAtivo();
    VerificarNavegacao();
    // With no pending changes, nothing touches the connection, not even the metadata lookup.
    if (ChangeCount() == 0) return;
    TConexao* c = m_query.Conexao();
    if (!c) throw EDatabaseError(clientdataset::kSemConexao);
    const QString tabela = TableName();
    if (tabela.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: não foi possível determinar a tabela de atualização.").arg(Name));

    try {
        const TMetadados& meta = Metadados(*c, tabela);

        // Dataset columns that exist in the table, and those that locate a row.
        QVector<int> gravaveis;
        QStringList colunas;
        // Matching is case-insensitive and follows the dataset's field order. colunas keeps the
        // table's own spelling for the SQL.
        for (int i = 0; i < m_campos.size(); ++i) {
            for (const QString& col : meta.colunas) {
                if (col.compare(m_campos[i], Qt::CaseInsensitive) == 0) {
                    gravaveis.append(i);
                    colunas.append(col);
                    break;
                }
            }
        }
        QVector<int> chaves;
        QStringList colunasChave;
        // The key order follows the dataset's field order, not the order of the names given. Only
        // writable columns can be keys.
        auto marcar = [&](const QStringList& nomes) {
            for (int g = 0; g < gravaveis.size(); ++g)
                for (const QString& n : nomes)
                    if (n.compare(m_campos[gravaveis[g]], Qt::CaseInsensitive) == 0) {
                        chaves.append(gravaveis[g]);
                        colunasChave.append(colunas[g]);
                    }
        };
        marcar(m_keyFields);
        // The priority is KeyFields first, then the table's primary key, then every writable
        // column (porTodos).
        if (chaves.isEmpty()) marcar(meta.chavePrimaria);
        const bool porTodos = chaves.isEmpty();
        if (porTodos) {
            chaves = gravaveis;
            colunasChave = colunas;
        }

        auto where = [&](const QVector<QVariant>& orig, QStringList& nomes, QVariantList& valores) {
            QStringList partes;
            for (int k = 0; k < chaves.size(); ++k) {
                const QVariant& v = orig[chaves[k]];
                // A null original value gets IS NULL, because "= NULL" never matches. Parameter
                // names keep the key index, so nulls leave gaps. Example: keys ID=5 and COD=null
                // give "ID = :W0 AND COD IS NULL" with only W0 bound.
                if (v.isNull()) {
                    partes.append(textosql::Identificador(colunasChave[k]) + QStringLiteral(" IS NULL"));
                } else {
                    partes.append(textosql::Identificador(colunasChave[k]) + QStringLiteral(" = :W%1").arg(k));
                    nomes.append(QStringLiteral("W%1").arg(k));
                    valores.append(v);
                }
            }
            return partes.join(QStringLiteral(" AND "));
        };

        struct TMudanca {
            quint64 seq;
            TLinha* linha;            // null for a deleted row
            const QVector<QVariant>* orig;
        };
        std::vector<TMudanca> mudancas;
        // Edited and inserted rows and deleted rows go into one list sorted by seq, so statements
        // run in the order the changes were first logged. The orig pointers point into m_linhas
        // and m_excluidas, which stay unchanged during the loop.
        for (const auto& l : m_linhas)
            if (l->estado != TLinha::Inalterada) mudancas.push_back({l->seq, l.get(), &l->orig});
        for (const TExcluida& e : m_excluidas) mudancas.push_back({e.seq, nullptr, &e.orig});
        std::sort(mudancas.begin(), mudancas.end(), [](const TMudanca& a, const TMudanca& b) { return a.seq < b.seq; });

        std::vector<std::pair<TLinha*, QVector<QVariant>>> retornos;
        const QString tab = textosql::Identificador(tabela);
        TTransacao t(*c);
        for (const TMudanca& m : mudancas) {
            QString sql;
            QVariantList valores;
            QStringList nomesParam;
            bool conferir = true;
            if (!m.linha) {
                sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(tab) + where(*m.orig, nomesParam, valores);
            } else if (m.linha->estado == TLinha::Inserida) {
                QStringList cols, params;
                for (int g = 0; g < gravaveis.size(); ++g) {
                    const QVariant& v = m.linha->v[gravaveis[g]];
                    // Null values are omitted, so the table's defaults and triggers fill those
                    // columns. A row with every value null becomes DEFAULT VALUES.
                    if (v.isNull()) continue;
                    cols.append(textosql::Identificador(colunas[g]));
                    params.append(QStringLiteral(":P%1").arg(g));
                    nomesParam.append(QStringLiteral("P%1").arg(g));
                    valores.append(v);
                }
                sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tab)
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(tab, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
                // RETURNING brings back the key columns that triggers may have assigned. It is
                // only used when a real key exists, because without one every column would be
                // returned.
                if (!porTodos) {
                    QStringList ret;
                    for (const QString& k : colunasChave) ret.append(textosql::Identificador(k));
                    sql += QStringLiteral(" RETURNING ") + ret.join(QStringLiteral(", "));
                }
                // Inserts skip the affected-row check.
                conferir = false;
            } else {
                QStringList sets;
                for (int g = 0; g < gravaveis.size(); ++g) {
                    const int i = gravaveis[g];
                    // Only columns whose value really changed for their type are written.
                    if (TValorNormalizado::MesmoValor(m.linha->orig[i], m.linha->v[i], TValorNormalizado::Tipo(m_tipos[i]))) continue;
                    sets.append(textosql::Identificador(colunas[g]) + QStringLiteral(" = :P%1").arg(g));
                    nomesParam.append(QStringLiteral("P%1").arg(g));
                    valores.append(m.linha->v[i]);
                }
                // A row whose edits all compare equal produces no statement and no row check.
                if (sets.isEmpty()) continue;
                // The WHERE clause uses the original values, so a row changed by someone else in
                // any key column matches nothing and fails below.
                sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(tab, sets.join(QStringLiteral(", ")))
                      + where(m.linha->orig, nomesParam, valores);
            }

            if (!conferir) {
                if (porTodos) {
                    TSQLQuery& q = Comando(*c, sql);
                    for (int p = 0; p < nomesParam.size(); ++p) q.SetParam(nomesParam[p], valores[p]);
                    q.ExecSQL();
                } else {
                    const QVector<QVariant> ret = InserirComRetorno(*c, sql, nomesParam, valores);
                    // Only a returned row with one value per key column is kept for updating the
                    // row after the commit.
                    if (ret.size() == chaves.size()) retornos.emplace_back(m.linha, ret);
                }
                continue;
            }
            TSQLQuery& q = Comando(*c, sql);
            for (int p = 0; p < nomesParam.size(); ++p) q.SetParam(nomesParam[p], valores[p]);
            const int afetadas = q.ExecSQL();
            // Zero rows means the row is gone or was changed by someone else. More than one means
            // the key is not unique. Either way the throw leaves before t.Commit().
            if (afetadas != 1) {
                const QString msg = afetadas == 0
                                        ? QStringLiteral("Registro não encontrado ou alterado por outro usuário.")
                                        : QStringLiteral("Mais de um registro alterado pela atualização de %1.").arg(tabela);
                qCWarning(lcBanco).noquote() << Name << ":" << msg;
                throw EDatabaseError(msg);
            }
        }
        t.Commit();

        // Keys the database assigned (triggers) replace the values sent, so later edits find the row.
        for (auto& [linha, ret] : retornos) {
            // The row is taken out of the locate indexes before its key values change and indexed
            // again afterwards, because the indexes are keyed by the values. Null returned values
            // keep what was sent.
            IndexarLinha(linha, linha->v, false);
            for (int k = 0; k < chaves.size(); ++k)
                if (!ret[k].isNull()) linha->v[chaves[k]] = ret[k];
            IndexarLinha(linha, linha->v, true);
        }
    } catch (const EQuilarError& e) {
        // Errors from the database layer come out to the caller as EDatabaseError with the same
        // message.
        throw EDatabaseError(e.Mensagem());
    }
    // This runs only after a successful commit; on any exception the change log stays intact for
    // another attempt.
    MergeChangeLog();
    if (!VisaoDireta()) SujarVisao();
    AvisarDados();
}
