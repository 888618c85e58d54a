/*
 * Checks at start-up that the station's main connection has a driver and a database path and can
 * read PARAM. Any failure becomes an ESistemaError naming the station file, the database and a
 * cause. Causa finds the cause by case-insensitive substring tests run in a fixed order, so the
 * first matching group wins. When the server refuses the login and the password should come from a
 * secrets file that does not exist, Verificar adds a line naming that file.
 */
#include "system/tverificacaobanco.h"

#include "sql/equilarerror.h"
#include "sql/tsqlquery.h"
#include "system/tsistema.h"

#include <QFileInfo>

namespace {

// True as soon as any fragment occurs in the text, ignoring case; an empty fragment list gives
// false.
bool Contem(const QString& texto, std::initializer_list<const char*> trechos)
{
    for (const char* t : trechos)
        if (texto.contains(QLatin1String(t), Qt::CaseInsensitive)) return true;
    return false;
}

// Kept apart so that Causa and Verificar agree on what counts as a refused login; "password" or
// "login" anywhere in the text is enough.
bool SenhaRecusada(const QString& t) { return Contem(t, {"user name and password", "password", "login"}); }

} // namespace

// The groups are tried top to bottom. For example, a text holding both "Connection refused" and
// "login" is reported as the server not answering, because the network group comes before the
// login group.
QString TVerificacaoBanco::Causa(const QString& t)
{
    if (Contem(t, {"No such file or directory", "file not found"}))
        return QStringLiteral("o arquivo do banco de dados não existe.");
    if (Contem(t, {"not a valid database", "File size is less than expected", "Is a directory",
                   "unsupported on-disk structure"}))
        return QStringLiteral("o arquivo não é um banco de dados Firebird.");
    if (Contem(t, {"Permission denied"})) return QStringLiteral("sem permissão para abrir o arquivo do banco de dados.");
    if (Contem(t, {"Unable to complete network request", "Failed to establish a connection", "Connection refused",
                   "connection shutdown", "Connection lost", "Error reading data from the connection",
                   "Error writing data to the connection"}))
        return QStringLiteral(
            "o servidor de banco de dados não respondeu (servidor parado, ou endereço ou porta errados).");
    // Only reached when none of the file, format, permission or network fragments matched.
    if (SenhaRecusada(t)) return QStringLiteral("usuário ou senha recusados pelo servidor de banco de dados.");
    if (Contem(t, {"Table unknown"}))
        return QStringLiteral("o banco não tem as tabelas do sistema (falta a tabela PARAM).");
    // Fallback for driver text that matches no group, including an empty message.
    return QStringLiteral("o banco de dados não pôde ser aberto.");
}

void TVerificacaoBanco::Verificar(TSistema& s)
{
    const QString ini = TSistema::ArquivoIni();
    // The driver is checked before the path, so a station file lacking both reports only the
    // missing driver.
    if (!s.Conexao || !s.Conexao->Configurada())
        throw ESistemaError(
            QStringLiteral("O arquivo de configuração da estação não escolhe um driver de banco de dados.\n\n"
                           "Arquivo: %1\n[Banco] Banco=%2 (esperado: FireBird, InterBase ou DevartFireBird).")
                .arg(ini, s.Banco));
    // A database located through the discovery server does not come from [Paths].
    if (s.HostServidor.isEmpty()
        && (s.CaminhoBancoOriginal.trimmed().isEmpty() || s.CaminhoBancoOriginal == QLatin1String("PATHERROR")))
        throw ESistemaError(QStringLiteral("O arquivo de configuração da estação não indica o banco de dados.\n\n"
                                           "Arquivo: %1\nFalta a chave DB da seção [Paths].")
                                .arg(ini));
    // Only EDatabaseError is turned into a described failure; any other exception leaves Verificar
    // unchanged.
    try {
        // The screen's first read; PARAM may be empty, it must exist.
        TSQLQuery q(s.Conexao.get(), QStringLiteral("sqlVerificacao"));
        q.SetSQL(QStringLiteral("select first 1 VALOR_PA from PARAM"));
        // Opening is enough to prove attachment and the table's existence; no row is read before
        // Close.
        q.Open();
        q.Close();
    } catch (const EDatabaseError& e) {
        const QString textoDriver = e.Mensagem();
        QString causa = Causa(textoDriver);
        // The extra line is added only for a refused login, a CHAVE other than "1" and a secrets
        // file that does not exist; the CHAVE value and that file's path are both named.
        if (SenhaRecusada(textoDriver) && s.Chave != QLatin1String("1")
            && !QFileInfo::exists(TSistema::ArquivoSenhas()))
            causa += QStringLiteral("\nA senha de [Banco] CHAVE=%1 vem de %2, que não existe.")
                         .arg(s.Chave, TSistema::ArquivoSenhas());
        // The path shown is CaminhoBanco, as used for the connection, not the [Paths] text.
        // simplified() folds the driver's multi-line message into a single Detalhe line.
        throw ESistemaError(QStringLiteral("Não foi possível abrir o banco de dados.\n\nBanco: %1\nCausa: %2\n"
                                           "Arquivo de configuração: %3\n\nDetalhe: %4")
                                .arg(s.CaminhoBanco, causa, ini, textoDriver.simplified()));
    }
}
