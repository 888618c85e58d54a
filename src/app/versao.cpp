/*
 * Texto joins the build macros into "<programa> <project version> (commit <commit>)".
 */
#include "versao.h"

#include "versao_commit.h"

namespace versao {

QString Projeto() { return QStringLiteral(QUILAR_VERSAO_PROJETO); }

QString Commit() { return QStringLiteral(QUILAR_COMMIT); }

QString Texto(const QString& programa)
{
    return QStringLiteral("%1 %2 (commit %3)").arg(programa, Projeto(), Commit());
}

} // namespace versao
