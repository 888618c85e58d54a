#pragma once
// Where Qt's log messages go: standard error and a size-capped file in the user's XDG state
// folder, one timestamped line per message, with passwords and keys masked.
#include <QString>
#include <QtGlobal>

class TRegistroLog {
public:
    // arquivo empty: ArquivoPadrao(). When the file reaches limiteBytes it becomes "<arquivo>.1"
    // (replacing the previous one) and a new file starts, so the log never takes more than twice that.
    static void Instalar(const QString& arquivo = {}, qint64 limiteBytes = 1024 * 1024, bool naSaidaErro = true);
    // Back to Qt's own handler; the file is closed.
    static void Desinstalar();
    // $XDG_STATE_HOME/quilar/quilar.log, by default ~/.local/state/quilar/quilar.log.
    static QString ArquivoPadrao();

    // A value never to be written (a database password, a service key), wherever it appears.
    static void Segredo(const QString& valor);
    // The line with registered secrets and password/key assignments replaced by "***".
    static QString Mascarar(const QString& texto);
    // One line: timestamp, level, category, text (line breaks folded), masked.
    static QString Formatar(QtMsgType tipo, const char* categoria, const QString& texto);
};
