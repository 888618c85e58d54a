#pragma once
// Version of the build: the project version and the commit it was built from.
#include <QString>

namespace versao {
QString Projeto();                      // "1.0.0"
QString Commit();                       // short hash, "-alterado" when built with uncommitted changes
QString Texto(const QString& programa); // the line --version prints
} // namespace versao
