/*
 * Builds throwaway certificates by running openssl four times in the temporary folder: a
 * self-signed P-256 CA, a key and request for localhost, that request signed by the CA with
 * server-only extensions, and an unrelated self-signed certificate for the same name. The server
 * and stranger certificates and keys are then loaded into members. Ok stays false and Erro
 * explains why if any step fails.
 */
#include "tcertificadosteste.h"

#include <QFile>
#include <QProcess>

// An unreadable file yields an empty array, which leaves the certificate or key built from it
// null.
static QByteArray Ler(const QString& arq)
{
    QFile f(arq);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TCertificadosTeste::Openssl(const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral("openssl"), args);
    // Relative file names in args resolve against the temporary folder. A hang past 30 seconds, a
    // crash or a nonzero exit all count as failure.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_erro = QStringLiteral("openssl %1: %2").arg(args.join(' '), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

TCertificadosTeste::TCertificadosTeste()
{
    QFile ext(m_dir.filePath(QStringLiteral("ext.cnf")));
    ext.open(QIODevice::WriteOnly);
    // ext.cnf must exist before the signing step, which reads it through -extfile.
    ext.write("basicConstraints=CA:FALSE\nsubjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\n");
    ext.close();
    const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The && chain stops at the first failing command, so m_erro names that one.
    m_ok = Openssl(QStringList{"req", "-x509"} + ec
                   + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "3", "-subj", "/CN=Quilar Teste CA",
                                 "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                 "keyUsage=critical,keyCertSign,cRLSign"})
           && Openssl(QStringList{"req"} + ec
                      + QStringList{"-keyout", "srv.key", "-out", "srv.csr", "-subj", "/CN=localhost"})
           && Openssl({"x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                       "-out", "srv.pem", "-days", "3", "-extfile", "ext.cnf"})
           && Openssl(QStringList{"req", "-x509"} + ec
                      + QStringList{"-keyout", "estranho.key", "-out", "estranho.pem", "-days", "3", "-subj",
                                    "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    if (!m_ok) return;
    m_servidor = QSslCertificate(Ler(m_dir.filePath("srv.pem")));
    m_chaveServidor = QSslKey(Ler(m_dir.filePath("srv.key")), QSsl::Ec);
    m_estranho = QSslCertificate(Ler(m_dir.filePath("estranho.pem")));
    m_chaveEstranho = QSslKey(Ler(m_dir.filePath("estranho.key")), QSsl::Ec);
    m_ok = !m_servidor.isNull() && !m_chaveServidor.isNull() && !m_estranho.isNull() && !m_chaveEstranho.isNull();
    if (!m_ok) m_erro = QStringLiteral("test certificates could not be read");
}
