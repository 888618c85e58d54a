#pragma once
// "Gerenciador de Relatórios" of the support menu, for the support user: the window's reports in
// the chooser with "Alterar", which opens the designer. Other users get nothing from the entry.
class TfMdiChild;

class TGerenciadorRelatorios {
public:
    static void Abrir(TfMdiChild* janela);
    // Hooks the manager to the support menu of every child window.
    static void Registrar();
};
