#include "dbtool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <stdexcept>

namespace dbtool {

static void rodarIsql(const QString& script)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                                        QStringLiteral("UTF8"), QStringLiteral("-i"), script});
    if (!p.waitForStarted(10000)) throw std::runtime_error("isql-fb não encontrado (pacote firebird3.0-utils)");
    p.waitForFinished(-1);
    const QByteArray saida = p.readAll();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("isql-fb falhou:\n" + saida).constData());
}

int Criar(const QString& banco, const QString& schema)
{
    QFile sch(schema);
    if (!sch.open(QIODevice::ReadOnly)) throw std::runtime_error(("schema ausente: " + schema).toStdString());
    if (QFileInfo::exists(banco)) throw std::runtime_error(("banco já existe: " + banco).toStdString());
    QDir().mkpath(QFileInfo(banco).absolutePath());
    QTemporaryFile script(QDir::tempPath() + QStringLiteral("/quilar-db-XXXXXX.sql"));
    if (!script.open()) throw std::runtime_error("não foi possível criar arquivo temporário");
    QString cab = QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 16384 "
                                 "DEFAULT CHARACTER SET UTF8;\n")
                      .arg(QFileInfo(banco).absoluteFilePath().replace(QLatin1Char('\''), QStringLiteral("''")));
    script.write(cab.toUtf8());
    script.write(sch.readAll());
    script.write("\nCOMMIT;\n");
    script.flush();
    rodarIsql(script.fileName());
    return 0;
}

} // namespace dbtool
