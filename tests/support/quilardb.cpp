/*
 * Runs the quilar-db tool from the build tree as a child process, feeding it standard input and
 * extra environment variables, and returns its exit code and output. It also builds the test
 * server's administrator environment, with the password taken from QUILAR_TEST_SERVER_PASSWORD or
 * a fixed default.
 */
#include "quilardb.h"

#include <QProcess>

TSaidaQuilarDb RodarQuilarDb(const QStringList& args, const QByteArray& entrada, const QProcessEnvironment& ambiente)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Variables in ambiente replace system ones of the same name.
    env.insert(ambiente);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUILAR_BINARY_DIR "/db/quilar-db"), args);
    TSaidaQuilarDb r;
    if (!p.waitForStarted(10000)) return r;
    p.write(entrada);
    p.closeWriteChannel();
    // After 300 seconds the tool is killed, and r keeps code -1 with empty output.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    // A crash also reports -1, as a failed start does.
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erros = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString SenhaServidorTeste()
{
    return qEnvironmentVariableIsEmpty("QUILAR_TEST_SERVER_PASSWORD") ? QStringLiteral("masterkey")
                                                                       : qEnvironmentVariable("QUILAR_TEST_SERVER_PASSWORD");
}

QProcessEnvironment AmbienteServidorTeste()
{
    QProcessEnvironment e;
    e.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    e.insert(QStringLiteral("ISC_PASSWORD"), SenhaServidorTeste());
    return e;
}
