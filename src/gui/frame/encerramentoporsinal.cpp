/*
 * Turns SIGTERM and SIGINT into a call on the GUI thread through a self-pipe. The signal handler
 * only writes one byte to the pipe; a socket notifier on the read end drains it, sets the
 * requested flag and runs the stored action while its context object still exists. The pipe and
 * notifier are made once, while each install replaces the action and context and registers the
 * handlers again.
 */
#include "frame/encerramentoporsinal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
QPointer<QSocketNotifier> g_notificador;
QPointer<QObject> g_contexto;
std::function<void()> g_acao;
bool g_solicitado = false;

extern "C" void aoSinal(int)
{
    const char c = 1;
    // The pipe is non-blocking, so a full pipe drops the byte instead of blocking the handler; one
    // pending byte is enough to wake the notifier.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}
} // namespace

bool EncerramentoSolicitado() { return g_solicitado; }

void InstalarEncerramentoPorSinal(QObject* contexto, std::function<void()> aoReceber)
{
    // The pipe is created on the first call only; if that fails, nothing is installed and the
    // signals keep their current handling.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_contexto = contexto;
    g_acao = std::move(aoReceber);
    if (!g_notificador) {
        // Owned by the application: the action changes during start-up, the notifier stays.
        g_notificador = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(g_notificador, &QSocketNotifier::activated, [] {
            char buf[16];
            // Reads until the non-blocking pipe is empty, so several signals in a row lead to one
            // action call.
            while (::read(g_pipe[0], buf, sizeof buf) > 0) {
            }
            g_solicitado = true;
            if (g_contexto && g_acao) g_acao();
        });
    }
    struct sigaction sa = {};
    sa.sa_handler = aoSinal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}
