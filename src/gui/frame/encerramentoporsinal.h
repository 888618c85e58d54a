#pragma once
// SIGTERM and SIGINT end the station like its close button: the embedded database engine installs
// handlers of its own that swallow them, so ours are installed after the first attachment and turn
// the signal into a call on the GUI thread (a self-pipe read by a socket notifier).
#include <functional>

class QObject;

// Calls `aoReceber` on the GUI thread when SIGTERM or SIGINT arrives, while `contexto` lives.
// Each call replaces the previous action and installs the handlers again, so call it after the
// first attachment (a failed one too) and again whenever what "ending" means changes.
void InstalarEncerramentoPorSinal(QObject* contexto, std::function<void()> aoReceber);

// A signal arrived (whatever the action did with it).
bool EncerramentoSolicitado();
