#pragma once
// quilar-db senha-suporte: stores the salted hash of the support password in a station's settings.
#include <QString>

namespace dbtool {

// Reads the password from standard input (asked twice, without echo, on a terminal) and writes its
// hash into the file ([Suporte] SENHA_HASH). Returns the process exit code.
int SenhaSuporte(const QString& arquivo);

} // namespace dbtool
