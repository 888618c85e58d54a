#pragma once
// Operations of the quilar-db tool. All work on an embedded database file; isql-fb runs the scripts,
// the generated data goes through the core's connection (QIBASE).
#include <QString>
#include <QStringList>

namespace dbtool {

// Creates an empty database file and runs the schema script on it.
int Criar(const QString& banco, const QString& schema, bool rapido = false);

// Loads the demo factory (demo.sql, dates relative to today) into an existing database.
int Demo(const QString& banco, const QString& script);

// Appends n postings (and the programs, sheets and order items they refer to) spread over the
// past days, sectors and employees. Prints rows per second. Returns the rows written.
long long Postings(const QString& banco, long long n);

// Bar codes of a few demo tickets, one line each with what it is.
QStringList Codigos(const QString& banco);

// Default lock folder for the embedded engine when the caller set none.
void PrepararAmbiente();

} // namespace dbtool
