#pragma once
#include "station/itocadortom.h"

#include <QPair>
#include <QVector>

// Keeps every tone asked for, in order (tests).
class TTocadorGravado : public ITocadorTom {
public:
    QVector<QPair<int, int>> tons; // (Hz, ms)
    void Tocar(int frequenciaHz, int duracaoMs) override { tons.append({frequenciaHz, duracaoMs}); }
};
