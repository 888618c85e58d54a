// A discovery server to run by hand on loopback (tools/descoberta.sh): serves a JSON list of
// companies and databases, packed with the password and table of a station's descoberta.ini.
#include "tservidordescoberta.h"
#include "system/torvanconnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

// --gerar-config writes a file with a new random password and table and exits. Otherwise --config
// and --lista are both required, and the list is served until the process is stopped.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Servidor de descoberta de teste (somente 127.0.0.1)."));
    p.addHelpOption();
    const QCommandLineOption gerar(QStringLiteral("gerar-config"),
                                   QStringLiteral("Grava ARQUIVO com senha e tabela novas, aleatórias, e termina."),
                                   QStringLiteral("ARQUIVO"));
    const QCommandLineOption config(QStringLiteral("config"), QStringLiteral("descoberta.ini com senha e tabela."),
                                    QStringLiteral("ARQUIVO"));
    const QCommandLineOption lista(QStringLiteral("lista"), QStringLiteral("Lista de empresas e bancos (JSON)."),
                                   QStringLiteral("ARQUIVO"));
    const QCommandLineOption porta(QStringLiteral("porta"), QStringLiteral("Porta (padrão 8080)."),
                                   QStringLiteral("N"), QStringLiteral("8080"));
    p.addOptions({gerar, config, lista, porta});
    p.process(app);

    if (p.isSet(gerar)) {
        if (!TServidorDescoberta::GravarConfig(p.value(gerar), TServidorDescoberta::SenhaAleatoria(),
                                               TServidorDescoberta::TabelaAleatoria())) {
            std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(p.value(gerar)));
            return 1;
        }
        return 0;
    }
    // showHelp(2) prints the help and ends the process with code 2.
    if (!p.isSet(config) || !p.isSet(lista)) p.showHelp(2);
    const TConfigDescoberta cfg = TConfigDescoberta::Ler(p.value(config));
    // A problem reported by the config file is fatal only when Encrypt is on.
    if (cfg.Encrypt && !cfg.Problema.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(cfg.Problema));
        return 1;
    }
    QFile f(p.value(lista));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "não foi possível ler %s\n", qPrintable(p.value(lista)));
        return 1;
    }
    const QByteArray texto = f.readAll();

    TServidorDescoberta servidor;
    servidor.Senha = cfg.SenhaHttp;
    // With Encrypt, the body is packed with the config's table; otherwise the list file's bytes
    // are served as they are.
    servidor.Corpo = cfg.Encrypt ? TServidorDescoberta::Empacotar(texto, cfg.Tabela, 1234) : texto;
    bool ok = false;
    const int n = p.value(porta).toInt(&ok);
    // The port must parse as a whole number from 1 to 65535. "abc", 0 or 70000 get the same
    // message as a failed listen.
    if (!ok || n <= 0 || n > 65535 || !servidor.Iniciar(static_cast<quint16>(n))) {
        std::fprintf(stderr, "não foi possível escutar em 127.0.0.1:%s\n", qPrintable(p.value(porta)));
        return 1;
    }
    std::printf("Servidor de descoberta em %s (Ctrl+C termina)\n", qPrintable(servidor.Host()));
    // Flushed so the line appears before the event loop starts, even when stdout is a pipe.
    std::fflush(stdout);
    return app.exec();
}
