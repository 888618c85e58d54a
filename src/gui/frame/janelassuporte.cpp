/*
 * Keeps one factory and one guarded instance per support-window kind, both indexed by the enum's
 * integer value, plus a single report-manager callback. AbrirJanelaSuporte reuses or creates the
 * instance, runs it modally, then deletes it.
 */
#include "frame/janelassuporte.h"

#include "frame/tfmdichild.h"

#include <QPointer>

namespace {
constexpr int Tipos = 5;
TFabricaJanelaSuporte g_fabricas[Tipos];
std::function<void(TfMdiChild*)> g_gerenciadorRelatorios;
QPointer<TfMdiChild> g_instancias[Tipos];
} // namespace

void DefinirFabricaJanelaSuporte(TJanelaSuporte tipo, TFabricaJanelaSuporte fabrica)
{
    g_fabricas[static_cast<int>(tipo)] = std::move(fabrica);
}

TfMdiChild* InstanciaJanelaSuporte(TJanelaSuporte tipo) { return g_instancias[static_cast<int>(tipo)]; }

void AbrirJanelaSuporte(TJanelaSuporte tipo, TfMdiChild* dono, const QStringList& argumentos)
{
    const int i = static_cast<int>(tipo);
    if (!g_instancias[i]) {
        if (!g_fabricas[i]) return;
        g_instancias[i] = g_fabricas[i](dono, argumentos);
        if (!g_instancias[i]) return;
    }
    // A local guard: if the window is destroyed during its modal run, the pointer becomes null and
    // the delete does nothing.
    QPointer<TfMdiChild> janela = g_instancias[i];
    janela->ShowModal();
    delete janela.data();
    g_instancias[i] = nullptr;
}

void DefinirGerenciadorRelatorios(std::function<void(TfMdiChild*)> abrir)
{
    g_gerenciadorRelatorios = std::move(abrir);
}

void AbrirGerenciadorRelatorios(TfMdiChild* janela)
{
    if (g_gerenciadorRelatorios) g_gerenciadorRelatorios(janela);
}
