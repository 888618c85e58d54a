#pragma once
// Tones of the message strip: synchronous (frequency, duration) calls, like the operating system's
// beep. The station plays them through this interface so that CI runs silently and tests record.
#include <QPair>
#include <QVector>

class ITocadorTom {
public:
    virtual ~ITocadorTom() = default;
    // Returns when the tone has finished sounding.
    virtual void Tocar(int frequenciaHz, int duracaoMs) = 0;
};

// No sound device (CI, headless stations).
class TTocadorSilencioso : public ITocadorTom {
public:
    void Tocar(int, int) override {}
};
