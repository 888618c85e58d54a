#pragma once
// One database connection of the suite. The driver set-up chosen by the station file is recorded
// here as it was asked for (names, libraries, parameter lines) while the actual link is Qt's QIBASE
// driver over the Firebird client. The link opens on the first statement that needs it.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TConexao {
public:
    explicit TConexao(const QString& nome);
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    const QString& Nome() const { return m_nome; }

    // Recorded driver set-up.
    QString ConnectionName;
    QString DriverName;
    QString GetDriverFunc;
    QString LibraryName;
    QString VendorLib;
    bool LoginPrompt = true;
    QStringList Params;

    bool Configurada() const { return !DriverName.isEmpty(); }
    // Value of the parameter line "chave=valor" (key compared without regard to case), or "".
    QString Parametro(const QString& chave) const;
    QString CaminhoBanco() const { return Parametro(QStringLiteral("Database")); }

    // The open link; opens it when needed. Throws EDatabaseError when not configured or not reachable.
    QSqlDatabase Banco();
    bool Conectada() const;
    void Fechar();

    // Explicit transaction on this connection. Statements run while it is active join it.
    void IniciarTransacao();
    void Commit();
    void Rollback();
    bool EmTransacao() const { return m_emTransacao; }

    // Raised whenever the link is (re)opened; lets statement caches drop handles of a dead link.
    quint64 Geracao() const { return m_geracao; }
    // Changes at every transaction start and end; a prepared handle belongs to one such period.
    quint64 EpocaTransacao() const { return m_epoca; }

private:
    QString m_nome;
    QString m_qtNome;
    bool m_emTransacao = false;
    quint64 m_geracao = 0;
    quint64 m_epoca = 0;
};

// Joins the connection's active transaction or starts one of its own; commits only what it started.
// Rolls back on destruction unless Commit() was called.
class TTransacao {
public:
    explicit TTransacao(TConexao& c);
    ~TTransacao();
    void Commit();
    bool Propria() const { return m_propria; }

private:
    TConexao& m_con;
    bool m_propria = false;
    bool m_fim = false;
};
