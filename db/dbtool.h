#pragma once
#include <QString>

namespace dbtool {
// Creates an empty database file and runs the schema script on it (through isql-fb, embedded).
int Criar(const QString& banco, const QString& schema);
}
