#pragma once
// The support windows opened from a child window's support menu. Each kind has at most one
// instance alive at a time; the module that builds a window registers how to create it.
#include <QStringList>
#include <functional>

class TfMdiChild;

enum class TJanelaSuporte { LogAtuAplic, ParametrosFormulario, RedmineInterno, CadRedmine, PesqRedmine };

// Creates the window with the opener as owner and the menu item's arguments, in order:
//   LogAtuAplic: "ORVAN", opener's name upper-cased;  ParametrosFormulario: opener's name upper-cased;
//   RedmineInterno: CaminhoTela, "TfrmPrincipal";
//   CadRedmine: CaminhoTela, "TfrmPrincipal", user, company code;  PesqRedmine: user, company code.
using TFabricaJanelaSuporte = std::function<TfMdiChild*(TfMdiChild* dono, const QStringList& argumentos)>;

void DefinirFabricaJanelaSuporte(TJanelaSuporte tipo, TFabricaJanelaSuporte fabrica);

// Uses the live instance or creates one, shows it modally, then frees it and clears the reference.
// Opens nothing while no factory is registered for the kind.
void AbrirJanelaSuporte(TJanelaSuporte tipo, TfMdiChild* dono, const QStringList& argumentos);

// The live instance of a kind (the global reference), or null.
TfMdiChild* InstanciaJanelaSuporte(TJanelaSuporte tipo);

// The report manager behind "Gerenciador de Relatórios", registered by the reports module; it
// decides itself who may use it. Nothing opens while none is registered.
void DefinirGerenciadorRelatorios(std::function<void(TfMdiChild* janela)> abrir);
void AbrirGerenciadorRelatorios(TfMdiChild* janela);
