#include "componentes/tesperabanco.h"

#include "sql/equilarerror.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <thread>

namespace {
// A reader types a whole code in a few milliseconds; this much silence ends it.
constexpr int kSilencioFimLeituraMs = 300;
// Most answers come well within this: waiting for them here costs less than a trip through the
// event loop.
constexpr qint64 kEsperaCurtaNs = 200000;
} // namespace

TEsperaBanco::TEsperaBanco(QObject* parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
    m_fimDigitacao.setSingleShot(true);
    m_fimDigitacao.setInterval(kSilencioFimLeituraMs);
    connect(&m_fimDigitacao, &QTimer::timeout, this, &TEsperaBanco::FimDigitacao);
}

TEsperaBanco::~TEsperaBanco()
{
    Filtrar(false);
    m_pool.waitForDone();
}

void TEsperaBanco::Esperar(const std::function<void()>& chamada)
{
    if (QThread::currentThread() != thread()) {
        chamada();
        return;
    }
    // An event handled during a wait asking for the database: nothing is sent.
    if (m_emEspera) throw EConexaoOcupada();
    m_emEspera = true;
    Filtrar(true);
    std::atomic<bool> fim{false};
    QAbstractEventDispatcher* despachante = QAbstractEventDispatcher::instance(thread());
    m_pool.start([&chamada, &fim, despachante] {
        chamada();
        fim.store(true, std::memory_order_release);
        if (despachante) despachante->wakeUp();
    });
    QElapsedTimer relogio;
    relogio.start();
    while (!fim.load(std::memory_order_acquire) && relogio.nsecsElapsed() < kEsperaCurtaNs) std::this_thread::yield();
    while (!fim.load(std::memory_order_acquire)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_emEspera = false;
    if (m_digitado.isEmpty()) Filtrar(false);
    else m_fimDigitacao.start();
}

void TEsperaBanco::Filtrar(bool ligar)
{
    if (ligar == m_filtrando || !QCoreApplication::instance()) return;
    m_filtrando = ligar;
    if (ligar) {
        m_fimDigitacao.stop();
        // Installed last, it sees the events before every other filter.
        QCoreApplication::instance()->installEventFilter(this);
    } else {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void TEsperaBanco::FimDigitacao()
{
    if (m_emEspera) return;
    const QString codigo = m_digitado;
    m_digitado.clear();
    Filtrar(false);
    if (!codigo.isEmpty()) Q_EMIT LeituraRecusada(codigo);
}

bool TEsperaBanco::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QString codigo = m_digitado;
            m_digitado.clear();
            if (!m_emEspera) Filtrar(false);
            if (!codigo.isEmpty()) Q_EMIT LeituraRecusada(codigo);
        } else {
            for (const QChar c : k->text())
                if (c.isPrint()) m_digitado += c;
            if (!m_emEspera) m_fimDigitacao.start();
        }
        return true;
    }
    case QEvent::ShortcutOverride:
        e->accept();
        return true;
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    case QEvent::Close:
        // A window closed under the call would take the screen the call returns to with it.
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
            e->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
