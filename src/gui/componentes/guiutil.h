#pragma once
// Small helpers shared by the windows and in-house widgets.
#include <QString>

class QMenu;
class QObject;
class QWidget;

// The integer "Tag" every window and control may carry (kept as the dynamic property "Tag").
int Tag(const QObject* o);
void DefinirTag(QObject* o, int valor);

// Pops the menu up at the mouse cursor without blocking.
void PopupNoCursor(QMenu* menu);

// The application's standard report of an error that reached an event handler.
void ExibirExcecao(const QString& mensagem);

// Shows a top-level window modally and returns when it is hidden or destroyed. The result is
// the window's "ModalResult" property (0 when it has none).
int ExecutarModal(QWidget* janela);

// The main frame and the last child window shown (kept here because the core has no widgets).
QWidget* FormPrincipal();
void DefinirFormPrincipal(QWidget* w);
QWidget* FormAtivo();
void DefinirFormAtivo(QWidget* w);

// Registers the library's artwork (a static library needs this once before the first use).
void IniciarRecursosGui();

class QLineEdit;
// Letters typed or pasted into the edit become upper case.
void ForcarMaiusculas(QLineEdit* edit);
