#pragma once
// Command line of the programs, read before any application object exists: --help, --version and a
// wrong option must answer without a display or a database.
#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TLinhaComando {
public:
    enum class TResultado { Seguir, Ajuda, Versao, Erro };

    // programa: the name shown in usage and error lines ("quilar", "quilar-db criar").
    // versao: the text --version prints; empty means the command has no --version.
    TLinhaComando(const QString& programa, const QString& descricao, const QString& versao = {});

    void Adicionar(const QCommandLineOption& opcao);
    // Positional arguments the command takes and how its usage line shows them ("BANCO [N]").
    void Posicionais(int minimo, int maximo, const QString& uso);
    // Qt's own GUI options (-platform X, -style X, ...) are left for QApplication instead of refused.
    void AceitarOpcoesQt() { m_opcoesQt = true; }

    // argumentos: without the program name.
    TResultado Analisar(const QStringList& argumentos);
    // Analisar, then writes the help or version (standard output) or the error line (standard error).
    // Empty when the program goes on; otherwise the exit code: 0 after help or version, 2 after an error.
    std::optional<int> Responder(const QStringList& argumentos);

    QString Saida() const { return m_saida; } // help, version or the error line of the last Analisar
    QString Ajuda() const;
    bool Definida(const QCommandLineOption& opcao) const;
    QString Valor(const QCommandLineOption& opcao) const;
    const QStringList& ArgumentosPosicionais() const { return m_posicionais; }

    // argv without the program name, decoded as the system's locale does.
    static QStringList Argumentos(int argc, char** argv);

private:
    QString m_programa, m_descricao, m_versao, m_usoPosicionais, m_saida;
    QList<QCommandLineOption> m_opcoes;
    int m_minimo = 0, m_maximo = 0;
    bool m_opcoesQt = false;
    QStringList m_definidas; // first name of every option given
    QList<QPair<QString, QString>> m_valores;
    QStringList m_posicionais;
};
