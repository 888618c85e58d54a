#pragma once
// Reading SQL text without parsing it: quoted texts and comments are skipped wherever names or
// keywords are looked for.
#include <QString>
#include <QStringList>

namespace textosql {

// At a quoted text or a comment starting at i: the index of its last character; otherwise -1.
int FimTrechoInerte(const QString& texto, int i);
// Where a text's named parameters end: its length, or the end of an EXECUTE BLOCK's parameter
// list (the block's body writes ":VARIAVEL" for its own variables).
int FimParametros(const QString& texto);
// Parameter names of a text (":NOME"), in order.
QStringList NomesParametros(const QString& texto);
// The table after the first FROM outside parentheses ("" when none); upper case unless quoted.
QString TabelaDoSelect(const QString& texto);
// A column or table name as SQL text: as it stands when plain upper case, quoted otherwise.
QString Identificador(const QString& nome);

} // namespace textosql
