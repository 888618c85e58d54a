#pragma once
// A station without a screen: the station file's sector and employee, codes read one per line
// from an input, each run through the very path the screen's code field runs, and one JSON line
// per reading on an output: {"codigo", "resultado" ("verde"/"vermelho"), "mensagem", "ms"}.
// Scripts, tests, the benchmark's stations and scanner-only boxes drive the station this way.
#include <QString>
#include <cstdio>

class TEstacaoSemTela {
public:
    // Builds the system object from the station file (TSistema::DefinirArquivoIni), creates and
    // shows the station, then reads until the end of `entrada`. Returns the exit code: 0, or 1
    // when the station could not start (the reason on stderr).
    static int Executar(std::FILE* entrada, std::FILE* saida);
    // The JSON line of one reading (without the line break).
    static QByteArray Linha(const QString& codigo, bool verde, const QString& mensagem, double ms);
};
