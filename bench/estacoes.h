#pragma once
// Several headless stations (`quilar --sem-tela`) on one database, each fed its codes at a pace.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVector>

struct TResultadoEstacoes {
    int Estacoes = 0;
    int Leituras = 0;
    int Verdes = 0;
    double Segundos = 0;                // first code written to last line read
    QVector<double> MsLeitura;          // as each station timed its reading
    QVector<double> MsPontaAPonta;      // code written to its line read (includes waiting in the pipe)
    QStringList Recusas;                // first few messages of readings that were not green
};

// One process per ini file, each reading codigos[i] one every ritmoMs (stations start spread over
// one period). Waits until every station has loaded (one throw-away code each) before pacing.
TResultadoEstacoes RodarEstacoes(const QString& quilar, const QStringList& inis, const QVector<QStringList>& codigos,
                                 int ritmoMs, const QProcessEnvironment& ambiente);
