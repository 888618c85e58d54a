#pragma once
// A Firebird server of the test's own (tools/fbserver.sh with a build folder of its own), so that a
// test may stop, kill, pause and restart it without disturbing the other tests' server. Skips
// (Disponivel() false) when the machine has no Firebird server.
#include <QString>

class TServidorFirebird {
public:
    TServidorFirebird();  // starts it
    ~TServidorFirebird(); // stops it (continues it first when paused)
    TServidorFirebird(const TServidorFirebird&) = delete;
    TServidorFirebird& operator=(const TServidorFirebird&) = delete;

    bool Disponivel() const { return m_porta > 0; }
    // "127.0.0.1/port:" + path: a database path through this server.
    QString Caminho(const QString& arquivo) const;
    qint64 Pid() const { return m_pid; }

    bool Iniciar();   // again on the same port
    void Parar();     // SIGTERM, waits for the end
    void Matar();     // SIGKILL
    void Pausar();    // SIGSTOP: the port still accepts, nothing answers
    void Continuar(); // SIGCONT

private:
    QString m_dir;
    int m_porta = 0;
    qint64 m_pid = 0;
    bool m_pausado = false;
};
