#pragma once
// How a station comes to run as the maker's support user: the password typed is checked against
// a salted PBKDF2 hash kept in a settings file ([Suporte] SENHA_HASH); a user name alone grants
// nothing. Failed attempts make the next one wait, doubling up to a ceiling.
#include <QString>
#include <functional>

enum class TResultadoLogin { Aceito, Recusado, Aguardar, SemHash };

class TLoginSuporte {
public:
    explicit TLoginSuporte(const QString& arquivo);

    static const QString UsuarioSuporte; // "TARVO"
    static constexpr int IteracoesPadrao = 600000;

    const QString& Arquivo() const { return m_arquivo; }
    // A well-formed hash is present in the settings file (read afresh).
    bool HashConfigurado() const;

    // Checks the user name and password. While a delay from earlier failures runs, answers
    // Aguardar without looking at the password.
    TResultadoLogin Verificar(const QString& usuario, const QString& senha);
    qint64 EsperaRestanteMs() const;
    int FalhasSeguidas() const { return m_falhas; }

    // Delay after the n-th failure in a row: base * 2^(n-1), at most the ceiling.
    qint64 AtrasoBaseMs = 1000;
    qint64 AtrasoMaximoMs = 30000;
    // Monotonic milliseconds; replaceable in tests.
    std::function<qint64()> Relogio;

    // "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" with a fresh random salt.
    static QString GerarRegistro(const QString& senha, int iteracoes = IteracoesPadrao);
    // False for a wrong password and for a malformed record.
    static bool ConferirRegistro(const QString& registro, const QString& senha);
    static bool RegistroValido(const QString& registro);
    // Writes a new record into the file (readable by its owner only). Throws EQuilarError.
    static void GravarHash(const QString& arquivo, const QString& senha, int iteracoes = IteracoesPadrao);

private:
    QString LerRegistro() const;

    QString m_arquivo;
    int m_falhas = 0;
    qint64 m_liberadoEm = 0;
};
