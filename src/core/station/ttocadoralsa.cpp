#include "station/ttocadoralsa.h"

#include <alsa/asoundlib.h>

#include <cmath>
#include <vector>

namespace {
// A station without a sound card falls back to silence; the library's own complaints would only
// fill the terminal with lines nobody can act on.
extern "C" void semMensagens(const char*, int, const char*, int, const char*, ...) {}
} // namespace

TTocadorAlsa::TTocadorAlsa(const char* dispositivo)
{
    snd_lib_error_set_handler(semMensagens);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, dispositivo, SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
    // 50 ms of device latency keeps the tones close to their asked-for lengths.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, m_taxa, 1, 50000) < 0) {
        snd_pcm_close(pcm);
        return;
    }
    m_pcm = pcm;
}

TTocadorAlsa::~TTocadorAlsa()
{
    if (m_pcm) snd_pcm_close(static_cast<snd_pcm_t*>(m_pcm));
}

void TTocadorAlsa::Tocar(int frequenciaHz, int duracaoMs)
{
    if (!m_pcm || frequenciaHz <= 0 || duracaoMs <= 0) return;
    auto* pcm = static_cast<snd_pcm_t*>(m_pcm);
    const size_t n = size_t(m_taxa) * size_t(duracaoMs) / 1000;
    std::vector<int16_t> amostras(n);
    const double passo = 2.0 * M_PI * frequenciaHz / m_taxa;
    // Short fade in and out so the tone does not click.
    const size_t rampa = qMin<size_t>(n / 4, m_taxa / 200);
    for (size_t i = 0; i < n; ++i) {
        double env = 1.0;
        if (rampa > 0 && i < rampa) env = double(i) / rampa;
        else if (rampa > 0 && i >= n - rampa) env = double(n - 1 - i) / rampa;
        amostras[i] = int16_t(std::sin(passo * double(i)) * env * 12000.0);
    }
    snd_pcm_prepare(pcm);
    size_t feito = 0;
    while (feito < n) {
        const snd_pcm_sframes_t w = snd_pcm_writei(pcm, amostras.data() + feito, n - feito);
        if (w < 0) {
            if (snd_pcm_recover(pcm, int(w), 1) < 0) return;
            continue;
        }
        feito += size_t(w);
    }
    snd_pcm_drain(pcm);
}

std::unique_ptr<ITocadorTom> TTocadorAlsa::CriarPadrao()
{
    auto alsa = std::make_unique<TTocadorAlsa>();
    if (alsa->Aberto()) return alsa;
    return std::make_unique<TTocadorSilencioso>();
}
