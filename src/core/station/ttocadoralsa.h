#pragma once
// Sine tones on the default ALSA playback device, played synchronously.
#include "station/itocadortom.h"

#include <memory>

class TTocadorAlsa : public ITocadorTom {
public:
    // Opens the device; Aberto() tells whether that worked (otherwise Tocar does nothing).
    explicit TTocadorAlsa(const char* dispositivo = "default");
    ~TTocadorAlsa() override;
    TTocadorAlsa(const TTocadorAlsa&) = delete;
    TTocadorAlsa& operator=(const TTocadorAlsa&) = delete;

    bool Aberto() const { return m_pcm != nullptr; }
    void Tocar(int frequenciaHz, int duracaoMs) override;

    // The ALSA player when a playback device opens, otherwise the silent one.
    static std::unique_ptr<ITocadorTom> CriarPadrao();

private:
    void* m_pcm = nullptr; // snd_pcm_t*
    unsigned m_taxa = 44100;
};
