#pragma once
// One database connection of the suite. The driver set-up chosen by the station file is recorded
// here as it was asked for (names, libraries, parameter lines); the link itself goes straight
// through the Firebird client interface. It opens on the first statement that needs it.
//
// Statements are prepared once per link and kept by their text. Outside an explicit transaction a
// select reads in a standing read-only, read-committed transaction (it sees every commit, holds
// nothing back), and any other statement runs in a transaction of its own, committed at once.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TComandoFb;
class TStatusFb;
namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

// Calls that cross to the server (network round trips on a remote link), counted by kind.
struct TIdasVoltas {
    quint64 Conexoes = 0, Preparos = 0, Execucoes = 0, Lotes = 0, Inicios = 0, Commits = 0, Rollbacks = 0,
            Blobs = 0, Infos = 0;
    quint64 Total() const
    {
        return Conexoes + Preparos + Execucoes + Lotes + Inicios + Commits + Rollbacks + Blobs + Infos;
    }
    TIdasVoltas operator-(const TIdasVoltas& o) const
    {
        return {Conexoes - o.Conexoes, Preparos - o.Preparos, Execucoes - o.Execucoes, Lotes - o.Lotes,
                Inicios - o.Inicios,   Commits - o.Commits,   Rollbacks - o.Rollbacks, Blobs - o.Blobs,
                Infos - o.Infos};
    }
};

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

    // Opens the link when needed. Throws EDatabaseError when not configured or not reachable.
    void Abrir();
    bool Conectada() const { return m_att != nullptr; }
    void Fechar();

    // Explicit transaction on this connection. Statements run while it is active join it.
    void IniciarTransacao();
    void Commit();
    void Rollback();
    bool EmTransacao() const { return m_tra != nullptr; }
    // How long a statement waits for a row another transaction holds before it fails with a
    // conflict (EDatabaseError::Conflito); applies to transactions started afterwards.
    int EsperaTravaSegundos = 5;

    // Raised whenever the link is (re)opened; lets statement caches drop handles of a dead link.
    quint64 Geracao() const { return m_geracao; }
    // Changes at every transaction start and end.
    quint64 EpocaTransacao() const { return m_epoca; }

    TIdasVoltas& IdasVoltas() { return m_idasVoltas; }

    // --- the statement layer (TSQLQuery)
    // The statement of this text, prepared on the current link (once).
    std::shared_ptr<TComandoFb> Comando(const QString& texto);
    // Runs it as described above; rows as TComandoFb::Executar gives them.
    QVector<QVector<QVariant>> Executar(TComandoFb& c, const QVariantList& valores, bool linhaUnica);

private:
    Firebird::ITransaction* Iniciar(bool escrita);
    void Encerrar(Firebird::ITransaction*& t, bool commit);
    Firebird::ITransaction* TransacaoLeitura();
    void LiberarComandos(const TComandoFb* exceto = nullptr);
    void FecharLeitura();

    QString m_nome;
    std::unique_ptr<TStatusFb> m_st;
    Firebird::IAttachment* m_att = nullptr;
    Firebird::ITransaction* m_tra = nullptr;     // explicit
    Firebird::ITransaction* m_leitura = nullptr; // standing read-only
    QHash<QString, std::shared_ptr<TComandoFb>> m_comandos;
    quint64 m_geracao = 0;
    quint64 m_epoca = 0;
    TIdasVoltas m_idasVoltas;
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
