#pragma once
// A private copy of the template database plus a station file pointing at it. Construct one per
// test; Sistema() is built on it (lazily) and torn down with it.
#include <QString>
#include <QVariant>
#include <QVariantList>

class TSistema;

class TBancoTeste {
public:
    // Copies the template database into a fresh folder (copying takes milliseconds).
    TBancoTeste();
    ~TBancoTeste();
    TBancoTeste(const TBancoTeste&) = delete;
    TBancoTeste& operator=(const TBancoTeste&) = delete;

    QString Dir;        // the fresh folder; also used as the executable's directory
    QString Caminho;    // the database file
    QString ArquivoIni; // Parametros.ini in Dir

    // Adds or changes a key of the station file; call before the first Sistema().
    void Ini(const QString& secao, const QString& chave, const QString& valor);
    // Builds the system object on this database (first call) and returns it.
    TSistema& Sistema();

    // Direct statements for arranging and checking data (run on Sistema().Conexao, auto-commit).
    void Exec(const QString& sql, const QVariantList& params = {});
    QVariant Valor(const QString& sql, const QVariantList& params = {}); // first column of first row
    QList<QVariantList> Linhas(const QString& sql, const QVariantList& params = {});
    int Contar(const QString& tabela, const QString& where = {}, const QVariantList& params = {});

private:
    void EscreverIni();
    QStringList m_ini; // "secao|chave|valor"
};

// Firebird server reachable for the multi-station tests ("host/port"), from QUILAR_TEST_SERVER; empty when none.
QString ServidorTeste();
