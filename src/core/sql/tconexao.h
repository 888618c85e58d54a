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
#include <functional>
#include <memory>

class IEsperaConexao;
class TComandoFb;
class TStatusFb;
class EDatabaseError;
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
    bool EmTransacao() const { return m_tra != nullptr || m_transacaoPerdida; }
    // How long a statement waits for a row another transaction holds before it fails with a
    // conflict (EDatabaseError::Conflito); applies to transactions started afterwards.
    int EsperaTravaSegundos = 5;

    // Raised whenever the link is (re)opened; lets statement caches drop handles of a dead link.
    quint64 Geracao() const { return m_geracao; }
    // Changes at every transaction start and end.
    quint64 EpocaTransacao() const { return m_epoca; }

    TIdasVoltas& IdasVoltas() { return m_idasVoltas; }

    // --- a lost link and a silent server
    // Every call to the server goes through Chamar: it waits as the installed IEsperaConexao waits,
    // gives the server LimiteRespostaSegundos (0: no limit) to answer before the link is cut, and
    // turns a lost or cut link into EConexaoPerdida. The link is then let go; the next statement
    // opens it again and prepares its statements anew. An explicit transaction that was under way is
    // over: its statements and its Commit raise EConexaoPerdida until it is ended.
    void Chamar(const std::function<void()>& chamada, bool commit = false);
    int LimiteRespostaSegundos = 0;
    bool Perdida() const { return m_perdida; }
    // Told on the calling thread when the link is found lost (false) and when it opens again (true).
    std::function<void(bool conectada)> AoMudarEstado;
    // How this connection's calls are waited for (none: the calling thread blocks in them).
    IEsperaConexao* Espera = nullptr;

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
    [[noreturn]] void Perder(const EDatabaseError& e, bool commit, bool semResposta);
    void MarcarPerdida();

    class TVigia;
    QString m_nome;
    std::unique_ptr<TStatusFb> m_st;
    Firebird::IAttachment* m_att = nullptr;
    Firebird::ITransaction* m_tra = nullptr;     // explicit
    Firebird::ITransaction* m_leitura = nullptr; // standing read-only
    QHash<QString, std::shared_ptr<TComandoFb>> m_comandos;
    quint64 m_geracao = 0;
    quint64 m_epoca = 0;
    TIdasVoltas m_idasVoltas;
    std::unique_ptr<TVigia> m_vigia;
    bool m_perdida = false;
    bool m_transacaoPerdida = false;
};

// Gives the connection's calls a response limit for as long as it lives (the previous limit after).
class TLimiteResposta {
public:
    TLimiteResposta(TConexao& c, int segundos) : m_con(c), m_anterior(c.LimiteRespostaSegundos)
    {
        c.LimiteRespostaSegundos = segundos;
    }
    ~TLimiteResposta() { m_con.LimiteRespostaSegundos = m_anterior; }
    TLimiteResposta(const TLimiteResposta&) = delete;
    TLimiteResposta& operator=(const TLimiteResposta&) = delete;

private:
    TConexao& m_con;
    int m_anterior;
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
