/*
 * Runs a private Firebird server for one test through the project's fbserver.sh script, in a fresh
 * folder that the destructor removes. Iniciar and Parar call the script's start and stop, and
 * Iniciar reads back the port and the server's pid from files the script writes. Matar, Pausar and
 * Continuar act on that pid with signals, and Caminho builds connection strings on the current
 * port.
 */
#include "tservidorfirebird.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QUuid>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
QString Ler(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

// A port the system has just handed out: tests starting servers side by side do not pick the same.
int PortaLivre()
{
    QTcpServer s;
    // The listener closes when s goes out of scope, leaving the port free for the script to take.
    return s.listen(QHostAddress::LocalHost, 0) ? int(s.serverPort()) : 0;
}
} // namespace

TServidorFirebird::TServidorFirebird()
{
    m_dir = QStringLiteral(QUILAR_TEST_TMP "/fbserver-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(m_dir);
    Iniciar();
}

TServidorFirebird::~TServidorFirebird()
{
    Parar();
    QDir(m_dir).removeRecursively();
}

bool TServidorFirebird::Iniciar()
{
    // A restart asks for the port already in use, so paths built by Caminho stay valid; the first
    // start takes a free one.
    const int pedida = m_porta > 0 ? m_porta : PortaLivre();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILAR_BUILD_DIR"), m_dir);
    env.insert(QStringLiteral("QUILAR_TEST_SERVER_PORT"), QString::number(pedida));
    // A test that crashes takes its server with it.
    env.insert(QStringLiteral("QUILAR_FBSERVER_DONO"), QString::number(::getpid()));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUILAR_SOURCE_DIR "/tools/fbserver.sh"), {QStringLiteral("start")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return false;
    const int porta = Ler(m_dir + QStringLiteral("/fbserver.port")).toInt();
    if (porta <= 0) return false;
    m_porta = porta;
    m_pid = Ler(m_dir + QStringLiteral("/fbserver/server.pid")).toLongLong();
    m_pausado = false;
    // The start counts as successful only when the port file and the pid file both hold positive
    // numbers.
    return m_pid > 0;
}

QString TServidorFirebird::Caminho(const QString& arquivo) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_porta).arg(arquivo);
}

void TServidorFirebird::Parar()
{
    if (m_pid <= 0) return;
    // A stopped process is resumed first so that it can shut down.
    if (m_pausado) Continuar();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILAR_BUILD_DIR"), m_dir);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUILAR_SOURCE_DIR "/tools/fbserver.sh"), {QStringLiteral("stop")});
    p.waitForFinished(30000);
    // Clearing m_pid makes later calls to Parar, Matar, Pausar and Continuar do nothing until
    // Iniciar runs again; m_porta is kept for that restart.
    m_pid = 0;
}

void TServidorFirebird::Matar()
{
    if (m_pid <= 0) return;
    if (m_pausado) Continuar();
    ::kill(pid_t(m_pid), SIGKILL);
    // Signal 0 only tests whether the process still exists, so the wait lasts at most 100 × 50 ms
    // = 5 seconds.
    for (int i = 0; i < 100 && ::kill(pid_t(m_pid), 0) == 0; ++i) ::usleep(50000);
    Parar(); // clears the script's records
}

void TServidorFirebird::Pausar()
{
    if (m_pid <= 0 || m_pausado) return;
    ::kill(pid_t(m_pid), SIGSTOP);
    m_pausado = true;
}

void TServidorFirebird::Continuar()
{
    if (m_pid <= 0 || !m_pausado) return;
    ::kill(pid_t(m_pid), SIGCONT);
    m_pausado = false;
}
