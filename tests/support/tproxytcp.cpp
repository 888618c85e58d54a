/*
 * Relays TCP connections on loopback to a fixed destination port. The constructor binds an
 * ephemeral listener and starts Aceitar, which spawns one Repassar thread per client. Each of
 * those threads opens its own connection to the destination and copies bytes both ways with poll.
 * Every socket is registered in m_sockets under m_mutex, so the destructor can shut them all down,
 * join the threads and close them.
 */
#include "tproxytcp.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in Loopback(int porta)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

TProxyTcp::TProxyTcp(int portaDestino) : m_destino(portaDestino)
{
    m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    const int sim = 1;
    ::setsockopt(m_escuta, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in a = Loopback(0);
    // If binding or listening fails, m_porta stays 0 and no accept thread starts, so the
    // destructor finds nothing to join.
    if (::bind(m_escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_escuta, 16) != 0) return;
    socklen_t n = sizeof a;
    ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &n);
    m_porta = ntohs(a.sin_port);
    m_aceitar = std::thread([this] { Aceitar(); });
}

TProxyTcp::~TProxyTcp()
{
    m_fim = true;
    ::shutdown(m_escuta, SHUT_RDWR);
    if (m_aceitar.joinable()) m_aceitar.join();
    ::close(m_escuta);
    {
        std::lock_guard l(m_mutex);
        // Shutdown wakes each relay out of poll or read, so the joins below can finish.
        for (int s : m_sockets) ::shutdown(s, SHUT_RDWR);
    }
    for (std::thread& t : m_threads) t.join();
    for (int s : m_sockets) ::close(s);
}

void TProxyTcp::Aceitar()
{
    while (!m_fim) {
        const int cliente = ::accept(m_escuta, nullptr, nullptr);
        if (cliente < 0) return;
        std::lock_guard l(m_mutex);
        m_sockets.push_back(cliente);
        m_threads.emplace_back([this, cliente] { Repassar(cliente); });
    }
}

void TProxyTcp::Repassar(int cliente)
{
    const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
    {
        std::lock_guard l(m_mutex);
        // The destination socket is registered too, so the destructor also shuts it down and
        // closes it.
        m_sockets.push_back(servidor);
    }
    sockaddr_in a = Loopback(m_destino);
    if (::connect(servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::shutdown(cliente, SHUT_RDWR);
        return;
    }
    pollfd fds[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
    char buf[16384];
    while (!m_fim) {
        // The 200 ms timeout bounds how long a relay takes to notice m_fim.
        if (::poll(fds, 2, 200) < 0) break;
        bool fim = false;
        for (int i = 0; i < 2 && !fim; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                fim = true;
                break;
            }
            // With m_descartar set, the server's bytes are still read, so the server never blocks
            // on a full buffer, but they are not forwarded to the client.
            if (i == 1 && m_descartar) continue;
            const int para = i == 0 ? servidor : cliente;
            // Writes may be partial; the loop resumes from the offset until all n bytes are sent.
            for (ssize_t feito = 0; feito < n;) {
                const ssize_t w = ::write(para, buf + feito, size_t(n - feito));
                if (w <= 0) {
                    fim = true;
                    break;
                }
                feito += w;
            }
        }
        if (fim) break;
    }
    // Either side gone: the other hears of it.
    ::shutdown(cliente, SHUT_RDWR);
    ::shutdown(servidor, SHUT_RDWR);
}
