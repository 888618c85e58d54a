#pragma once
// Operations of the quilar-db tool, on an embedded database file or a database on a Firebird server
// (the administrator's password from ISC_PASSWORD); isql-fb runs the scripts, the generated data
// goes through the core's connection.
#include <QString>
#include <QStringList>
#include <memory>

class TConexao;

namespace dbtool {

// A connection to the database as the tool uses it (embedded file or server path).
std::unique_ptr<TConexao> Conectar(const QString& banco);

// Creates an empty database file and runs the schema script on it.
int Criar(const QString& banco, const QString& schema, bool rapido = false);

// Brings an existing database up to the schema script: creates the tables, generators, indexes,
// procedures, views and triggers it lacks (in the script's order; a row the script inserts only
// into a table created now), leaves everything that exists as it is, and grants the stations' role
// the new objects when the role exists. Returns what it created ("TABLE X", ...), empty when
// nothing was missing. Columns missing from an existing table are not added.
QStringList Atualizar(const QString& banco, const QString& schema);

// Keeps the totals a station's first full load of the day would sum (the window's closed days per
// sector, the pending programs' past), so that the first start-up on the database sums only what
// changed since. Demo, Postings and Atualizar end with it. A failure is told on stderr: false.
bool GuardarTotais(const QString& banco);

// The statements of a script as isql runs it (SET TERM honoured, comments and terminators gone).
QStringList ComandosScript(const QByteArray& script);

// Loads the demo factory (demo.sql, dates relative to today) into an existing database.
int Demo(const QString& banco, const QString& script);

// Appends n postings (and the programs, sheets and order items they refer to) spread over the
// past days, sectors and employees. Prints rows per second. Returns the rows written.
long long Postings(const QString& banco, long long n);

// Bar codes of a few demo tickets, one line each with what it is.
QStringList Codigos(const QString& banco);

// A server path (host:/path, host/port:/path) rather than a file of this machine.
bool NoServidor(const QString& banco);

// The installed schema and demo scripts (<prefix>/share/quilar), else those of the source tree.
QString SchemaPadrao();
QString DemoPadrao();

// The stations' role: read and write the tables, run the procedures, use the generators.
QString PapelEstacao();
// Creates the role when missing and grants it whatever the catalogue now holds.
void Papel(const QString& banco);
// A user name the tool accepts (a plain identifier, not the administrator, not the role).
bool NomeUsuarioValido(const QString& nome);
// Creates the server user (or changes its password) and grants it the role. On a file only the
// grant is made: the embedded engine does not authenticate.
void Usuario(const QString& banco, const QString& nome, const QString& senha);

// Default lock folder for the embedded engine when the caller set none.
void PrepararAmbiente();

} // namespace dbtool
