/*
 * Routes every Qt message through one handler that folds it into a single masked line. The handler
 * writes the line to standard error when that is switched on, and appends it to a file that opens
 * at the first write and rotates once by size. All the state lives in the file-local globals
 * below, guarded by one mutex. Instalar sets the path, limit and stderr switch and installs the
 * handler, and Desinstalar restores the handler saved at the first install. Formatar always calls
 * Mascarar, so every written line has registered secrets replaced first and the pattern-based
 * masks applied after them.
 */
#include "system/tregistrolog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

namespace {

// Guards every global below; tratar holds it across both outputs, so lines from different threads
// are written whole.
QMutex g_mutex;
// Empty means no file output: Desinstalar clears it, and so does a failed open.
QString g_arquivo;
// Zero or negative disables rotation.
qint64 g_limite = 0;
bool g_saidaErro = true;
// Null while closed; owned here and deleted by fecharArquivo.
QFile* g_file = nullptr;
QStringList g_segredos;
QtMessageHandler g_anterior = nullptr;
// Keeps a second Instalar from saving tratar itself as the previous handler.
bool g_instalado = false;

// A secret shorter than this would mask ordinary words; none of the deployment's are.
constexpr int kMinimoSegredo = 4;

const char* nomeNivel(QtMsgType t)
{
    switch (t) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "aviso";
    case QtCriticalMsg: return "erro";
    case QtFatalMsg: return "fatal";
    }
    // Unlisted message types are written as "?".
    return "?";
}

// Opens at the first write after Instalar. Clearing the path on failure makes every later call
// return false at once, until Instalar sets a path again.
bool abrirArquivo()
{
    if (g_file) return true;
    if (g_arquivo.isEmpty()) return false;
    QDir().mkpath(QFileInfo(g_arquivo).absolutePath());
    auto* f = new QFile(g_arquivo);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        delete f;
        g_arquivo.clear(); // unwritable: standard error only, without retrying at every line
        return false;
    }
    // Others on the machine have no business reading what went wrong at this station.
    f->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    g_file = f;
    return true;
}

void fecharArquivo()
{
    delete g_file;
    g_file = nullptr;
}

void escrever(const QByteArray& linha)
{
    if (!abrirArquivo()) return;
    // With a 1024-byte limit, a 1000-byte file and a 30-byte line, 1030 exceeds 1024, so the file
    // becomes ".1" and the line starts a new file. The size>0 test lets a line longer than the
    // limit go into an empty file instead of rotating on every write.
    if (g_limite > 0 && g_file->size() > 0 && g_file->size() + linha.size() > g_limite) {
        fecharArquivo();
        const QString velho = g_arquivo + QStringLiteral(".1");
        // Removed first because QFile::rename does not overwrite an existing ".1".
        QFile::remove(velho);
        QFile::rename(g_arquivo, velho);
        if (!abrirArquivo()) return;
    }
    g_file->write(linha);
    g_file->flush();
}

void tratar(QtMsgType tipo, const QMessageLogContext& ctx, const QString& texto)
{
    const QByteArray linha = (TRegistroLog::Formatar(tipo, ctx.category, texto) + QLatin1Char('\n')).toUtf8();
    {
        QMutexLocker trava(&g_mutex);
        if (g_saidaErro) {
            std::fwrite(linha.constData(), 1, size_t(linha.size()), stderr);
            std::fflush(stderr);
        }
        escrever(linha);
    }
    // Fatal messages are written and flushed, and the lock released, before the process aborts.
    if (tipo == QtFatalMsg) std::abort();
}

} // namespace

QString TRegistroLog::ArquivoPadrao()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/quilar/quilar.log");
}

void TRegistroLog::Instalar(const QString& arquivo, qint64 limiteBytes, bool naSaidaErro)
{
    QMutexLocker trava(&g_mutex);
    // Closing here makes the next write open the new path.
    fecharArquivo();
    g_arquivo = arquivo.isEmpty() ? ArquivoPadrao() : arquivo;
    g_limite = limiteBytes;
    g_saidaErro = naSaidaErro;
    // Only the first install saves the previous handler, so a reinstall still restores Qt's own.
    if (!g_instalado) g_anterior = qInstallMessageHandler(tratar);
    g_instalado = true;
}

void TRegistroLog::Desinstalar()
{
    QMutexLocker trava(&g_mutex);
    if (g_instalado) qInstallMessageHandler(g_anterior);
    g_instalado = false;
    fecharArquivo();
    g_arquivo.clear();
}

void TRegistroLog::Segredo(const QString& valor)
{
    if (valor.size() < kMinimoSegredo) return;
    QMutexLocker trava(&g_mutex);
    if (!g_segredos.contains(valor)) g_segredos.append(valor);
}

QString TRegistroLog::Mascarar(const QString& texto)
{
    QString t = texto;
    {
        QMutexLocker trava(&g_mutex);
        // Registered secrets are replaced as plain substrings anywhere in the line, before the
        // patterns run.
        for (const QString& s : std::as_const(g_segredos)) t.replace(s, QStringLiteral("***"));
    }
    const auto O = QRegularExpression::CaseInsensitiveOption;
    // SQL: PASSWORD 'x' (users, CONNECT); the apostrophe is doubled inside the literal.
    static const QRegularExpression sql(QStringLiteral("\\b(PASSWORD\\s+)'(?:[^']|'')*'?"), O);
    // name=value / name: value of anything that reads like a password or a key.
    static const QRegularExpression atribuicao(
        QStringLiteral("\\b((?:password|passwd|pwd|senha|secret|segredo|token|api[-_]?key|key|isc_password)"
                       "\\s*[=:]\\s*)(\"[^\"]*\"?|'[^']*'?|[^\\s&;,]+)"),
        O);
    // HTTP: Authorization: Basic xxx
    static const QRegularExpression autorizacao(QStringLiteral("\\b(Authorization\\s*:\\s*\\w+\\s+)\\S+"), O);
    // user:password@host in URLs
    static const QRegularExpression url(QStringLiteral("(://[^/\\s:@]+:)[^@\\s/]+@"));
    t.replace(sql, QStringLiteral("\\1'***'"));
    t.replace(autorizacao, QStringLiteral("\\1***"));
    t.replace(atribuicao, QStringLiteral("\\1***"));
    t.replace(url, QStringLiteral("\\1***@"));
    return t;
}

QString TRegistroLog::Formatar(QtMsgType tipo, const char* categoria, const QString& texto)
{
    QString corpo = texto;
    // CRLF is replaced first so it becomes one separator: "a\r\nb" gives "a | b", not "a |  | b".
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    corpo.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    corpo.replace(QLatin1Char('\r'), QStringLiteral(" | "));
    return QStringLiteral("%1 %2 %3: %4")
        .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), QLatin1String(nomeNivel(tipo)),
             QLatin1String(categoria && *categoria ? categoria : "default"), Mascarar(corpo));
}
