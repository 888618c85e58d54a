#pragma once
// A TCP relay on loopback between a client and a real server, in threads of its own, that can be
// told to swallow the server's answers: the request reaches the server and is carried out, the
// client never hears back. That is how a commit that was kept but not answered is made on demand.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class TProxyTcp {
public:
    explicit TProxyTcp(int portaDestino); // listens on 127.0.0.1, any free port
    ~TProxyTcp();
    TProxyTcp(const TProxyTcp&) = delete;
    TProxyTcp& operator=(const TProxyTcp&) = delete;

    int Porta() const { return m_porta; }
    // From now on the server's bytes are read and dropped (the client's still go through).
    void DescartarRespostas(bool descartar) { m_descartar = descartar; }

private:
    void Aceitar();
    void Repassar(int cliente);

    int m_destino;
    int m_escuta = -1;
    int m_porta = 0;
    std::atomic<bool> m_fim{false};
    std::atomic<bool> m_descartar{false};
    std::mutex m_mutex;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_threads;
    std::thread m_aceitar;
};
