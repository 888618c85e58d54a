#pragma once
// Support SQL dump: a query's text saved beside the executable, and rewritten without the joins
// that nothing reads. Reached through TSistema::SalvarSQL.
#include <QString>

class TSQLQuery;

// Removes the join clauses whose table is not referenced elsewhere in the text.
QString OtimizarSQL(const QString& sql);
// Saves the query's SQL under DiretorioExecutavel()/SQL, rewrites it with OtimizarSQL and saves the
// result with the parameter values. An empty name means the query's Name.
void SalvarSQL(TSQLQuery& q, const QString& nome);
