#pragma once
// One statement prepared on a connection's link through the Firebird client interface. It is
// prepared once and runs again with new values in any transaction of that link; values travel as
// QVariants with the types the statement declares.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

namespace Firebird {
class IAttachment;
class IMessageMetadata;
class IResultSet;
class IStatement;
class ITransaction;
class IStatus;
} // namespace Firebird

class TConexao;

class TComandoFb {
public:
    // Statement kinds as the server reports them (isc_info_sql_stmt_*).
    enum TTipo { Select = 1, Insert = 2, Update = 3, Delete = 4, Ddl = 5, ExecProcedure = 8, SelectForUpdate = 12 };

    // Prepares `texto` (named parameters ":NOME") in `tra`. Throws EDatabaseError.
    TComandoFb(TConexao& con, Firebird::IAttachment* att, Firebird::ITransaction* tra, const QString& texto);
    ~TComandoFb();
    TComandoFb(const TComandoFb&) = delete;
    TComandoFb& operator=(const TComandoFb&) = delete;

    // The text sent to the server, its parameters in order ('?' for each), result columns.
    const QString& TextoServidor() const { return m_textoServidor; }
    const QStringList& NomesParametros() const { return m_nomesParametros; }
    const QStringList& Colunas() const { return m_colunas; }
    int Tipo() const { return m_tipo; }
    bool EhSelect() const { return m_tipo == Select || m_tipo == SelectForUpdate; }
    bool TemSaidas() const { return !m_colunas.isEmpty(); }

    // Runs with the values of the parameters (in NomesParametros order). A select gives every row
    // (or, with linhaUnica, at most one, fetched with the execution itself); other statements with
    // outputs give their single row.
    QVector<QVector<QVariant>> Executar(Firebird::ITransaction* tra, const QVariantList& valores, bool linhaUnica);
    // Rows inserted, updated or deleted by the last run (asks the server).
    int LinhasAfetadas();
    // Frees the server's statement (the link closes, or metadata is about to change).
    void Liberar();
    bool Vivo() const { return m_stmt != nullptr; }

    // Named parameters to '?', leaving quoted texts, comments and the body of an EXECUTE BLOCK alone.
    static QString Posicional(const QString& texto, QStringList& nomes);

private:
    struct TCampo {
        unsigned tipo = 0, subTipo = 0, tamanho = 0, deslocamento = 0, deslocamentoNulo = 0;
        int escala = 0;
    };
    static std::vector<TCampo> Descrever(Firebird::IMessageMetadata* meta, Firebird::IStatus* st);
    void Vincular(Firebird::ITransaction* tra, const QVariantList& valores);
    QVector<QVariant> LerLinha(Firebird::ITransaction* tra);
    QByteArray LerBlob(Firebird::ITransaction* tra, const unsigned char* id);
    void GravarBlob(Firebird::ITransaction* tra, unsigned char* id, const QByteArray& dados);

    TConexao& m_con;
    Firebird::IAttachment* m_att;
    Firebird::IStatement* m_stmt = nullptr;
    Firebird::IMessageMetadata* m_entrada = nullptr;
    Firebird::IMessageMetadata* m_saida = nullptr;
    std::vector<TCampo> m_camposEntrada, m_camposSaida;
    std::vector<unsigned char> m_bufEntrada, m_bufSaida;
    QString m_textoServidor;
    QStringList m_nomesParametros, m_colunas;
    int m_tipo = 0;
    int m_linhasPorLote = 1;
};
