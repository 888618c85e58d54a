#pragma once
// How a thread waits for the server: a screen hands the blocking call to a helper thread and keeps
// painting meanwhile, where the default simply makes the call. Installed once for the process
// (TConexao::DefinirEspera); an implementation runs calls from threads other than its own inline.
#include <functional>

class IEsperaConexao {
public:
    virtual ~IEsperaConexao() = default;
    // Runs `chamada` (which does not throw) and returns once it has ended.
    virtual void Esperar(const std::function<void()>& chamada) = 0;
};
