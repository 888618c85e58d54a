/*
 * Runs several headless station processes side by side and measures how they answer a paced stream
 * of codes. Each station gets a throw-away PRONTA line first, and a first event loop waits until
 * every station has answered it. Per-station timers then write one code per period, and a second
 * loop runs until every station has answered all its lines. Answers arrive as JSON lines on stdout
 * and are matched in FIFO order against the write times kept per station. The first station that
 * exits early, or the shared time limit, ends either loop with an exception.
 */
#include "estacoes.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <deque>
#include <memory>
#include <stdexcept>

namespace {

// Per-station state, shared through references by the output, exit and timer lambdas below.
struct TEstacaoProc {
    std::unique_ptr<QProcess> proc;
    // Bytes read after the last newline, kept until the rest of that line arrives.
    QByteArray pendente;
    std::deque<qint64> enviados; // ns of each code written, answered in order
    int proxima = 0;             // next code to write
    // Counts every answered line, including the answer to PRONTA, so a station fed k codes is
    // finished at k + 1.
    int linhas = 0;
    bool pronta = false;
    std::unique_ptr<QTimer> timer;
};

} // namespace

TResultadoEstacoes RodarEstacoes(const QString& quilar, const QStringList& inis, const QVector<QStringList>& codigos,
                                 int ritmoMs, const QProcessEnvironment& ambiente)
{
    const int n = inis.size();
    TResultadoEstacoes r;
    r.Estacoes = n;
    QElapsedTimer relogio;
    relogio.start();
    // inicio stays -1 until the first paced tick of any station; fim is the time the last reading
    // was answered.
    qint64 inicio = -1, fim = 0;
    int prontas = 0, terminadas = 0;
    QEventLoop laco;
    // Sized once and never resized, so the element references the lambdas take stay valid for the
    // whole run.
    std::vector<TEstacaoProc> est(static_cast<size_t>(n));
    QString erro;

    auto linhaLida = [&](int i, const QByteArray& l) {
        TEstacaoProc& e = est[size_t(i)];
        const qint64 agora = relogio.nsecsElapsed();
        // With no write outstanding the send time falls back to now, which records 0 ms end to
        // end.
        const qint64 enviado = e.enviados.empty() ? agora : e.enviados.front();
        if (!e.enviados.empty()) e.enviados.pop_front();
        ++e.linhas;
        // The first line answers PRONTA: it only marks the station ready and is not counted as a
        // reading; the last station to become ready ends the first loop.
        if (!e.pronta) {
            e.pronta = true;
            if (++prontas == n) laco.quit();
            return;
        }
        const QJsonObject o = QJsonDocument::fromJson(l).object();
        ++r.Leituras;
        if (o.value(QStringLiteral("resultado")).toString() == QLatin1String("verde")) {
            ++r.Verdes;
            r.MsLeitura.append(o.value(QStringLiteral("ms")).toDouble());
            r.MsPontaAPonta.append(double(agora - enviado) / 1e6);
        } else if (r.Recusas.size() < 5) {
            r.Recusas << o.value(QStringLiteral("mensagem")).toString();
        }
        fim = agora;
        // Once the codes and PRONTA are all answered, closing stdin gives the station end of
        // input; the last station to get here ends the second loop.
        if (e.linhas == codigos[i].size() + 1) {
            e.proc->closeWriteChannel();
            if (++terminadas == n) laco.quit();
        }
    };
    auto escrever = [&](int i, const QString& codigo) {
        TEstacaoProc& e = est[size_t(i)];
        e.enviados.push_back(relogio.nsecsElapsed());
        e.proc->write(codigo.toUtf8() + '\n');
    };

    for (int i = 0; i < n; ++i) {
        TEstacaoProc& e = est[size_t(i)];
        e.proc = std::make_unique<QProcess>();
        QProcessEnvironment env = ambiente;
        // Both display variables are removed, so a child started with --sem-tela finds no display
        // in its environment.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        e.proc->setProcessEnvironment(env);
        e.proc->setProcessChannelMode(QProcess::SeparateChannels);
        e.proc->setReadChannel(QProcess::StandardOutput);
        // stdout arrives in chunks of any size; each complete line is handed on in order, and an
        // incomplete tail waits in pendente.
        QObject::connect(e.proc.get(), &QProcess::readyReadStandardOutput, [&, i] {
            TEstacaoProc& x = est[size_t(i)];
            x.pendente += x.proc->readAllStandardOutput();
            int nl;
            while ((nl = x.pendente.indexOf('\n')) >= 0) {
                const QByteArray l = x.pendente.left(nl);
                x.pendente.remove(0, nl + 1);
                linhaLida(i, l);
            }
        });
        QObject::connect(e.proc.get(), qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
                         [&, i](int codigo, QProcess::ExitStatus) {
                             TEstacaoProc& x = est[size_t(i)];
                             // A station that ends before answering all its lines sets the error
                             // once, and the first error wins, with up to 400 characters of its
                             // stderr; any error that is set quits the loop.
                             if (x.linhas < codigos[i].size() + 1 && erro.isEmpty())
                                 erro = QStringLiteral("estação %1 terminou (código %2): %3")
                                            .arg(i + 1)
                                            .arg(codigo)
                                            .arg(QString::fromUtf8(x.proc->readAllStandardError()).left(400));
                             if (!erro.isEmpty()) laco.quit();
                         });
        e.proc->start(quilar, {QStringLiteral("--sem-tela"), QStringLiteral("--ini"), inis[i]});
        // A station that does not start within 30 s aborts the whole run before any pacing.
        if (!e.proc->waitForStarted(30000)) throw std::runtime_error("quilar --sem-tela não iniciou");
        escrever(i, QStringLiteral("PRONTA"));
    }
    // Started once and never restarted, so the 900000 ms (15 minutes) cover both the loading phase
    // and the paced phase together.
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, [&] {
        erro = QStringLiteral("tempo esgotado");
        laco.quit();
    });
    limite.start(900000);
    laco.exec();
    if (!erro.isEmpty()) throw std::runtime_error(erro.toStdString());

    for (int i = 0; i < n; ++i) {
        TEstacaoProc& e = est[size_t(i)];
        // The first delay staggers stations over one period: with ritmoMs 1000 and n 4, stations
        // start after 0, 250, 500 and 750 ms.
        e.timer = std::make_unique<QTimer>();
        e.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(e.timer.get(), &QTimer::timeout, [&, i] {
            TEstacaoProc& x = est[size_t(i)];
            // The clock for Segundos starts at the first tick of whichever station fires first.
            if (inicio < 0) inicio = relogio.nsecsElapsed();
            if (x.proxima < codigos[i].size()) escrever(i, codigos[i][x.proxima++]);
            // The timer stops after the last code; before that, the first tick replaces the
            // staggered delay with the full period.
            if (x.proxima >= codigos[i].size()) x.timer->stop();
            else if (x.timer->interval() != ritmoMs) x.timer->start(ritmoMs);
        });
        // Spread over one period, as stations on a floor are.
        e.timer->start(ritmoMs * i / n);
    }
    laco.exec();
    if (!erro.isEmpty()) throw std::runtime_error(erro.toStdString());
    // Each station has had stdin closed and is expected to exit by itself; this only waits for
    // that, up to 60 s each.
    for (TEstacaoProc& e : est) e.proc->waitForFinished(60000);
    // Segundos spans the first paced write to the last answered reading, not the loading phase.
    r.Segundos = double(fim - inicio) / 1e9;
    return r;
}
