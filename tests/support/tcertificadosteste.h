#pragma once
// Test certificates made with the openssl tool in a temporary folder: a certificate authority, a
// server certificate for "localhost" signed by it, and a self-signed one nobody trusts.
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

class TCertificadosTeste {
public:
    TCertificadosTeste();
    bool Ok() const { return m_ok; }
    QString Erro() const { return m_erro; }

    QString ArquivoCa() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    QSslCertificate Servidor() const { return m_servidor; }
    QSslKey ChaveServidor() const { return m_chaveServidor; }
    QSslCertificate Estranho() const { return m_estranho; }
    QSslKey ChaveEstranho() const { return m_chaveEstranho; }

private:
    bool Openssl(const QStringList& args);
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_erro;
    QSslCertificate m_servidor, m_estranho;
    QSslKey m_chaveServidor, m_chaveEstranho;
};
