#pragma once
// Windows that see a key before the focused control does (a form's key preview).
class QKeyEvent;
class QWidget;

class IPreVisualizaTeclas {
public:
    virtual ~IPreVisualizaTeclas() = default;
    virtual bool KeyPreviewAtivo() const = 0;
    // Called for key presses and releases of the focused control of this window.
    // Returns true when the key is swallowed (the control never sees it).
    virtual bool PreVisualizarTecla(QWidget* ativo, QKeyEvent* e) = 0;
};

// Installs, once, the application-wide filter that hands keys to the nearest previewing window.
void InstalarPreVisualizacaoTeclas();
