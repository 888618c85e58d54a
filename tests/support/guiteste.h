#pragma once
// Helpers shared by the widget tests.
#include "tmensagensgravadas.h"
#include "system/imensagens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QInputMethodEvent>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Records every message box while alive.
class TMensagensTeste {
public:
    TMensagensTeste() { DefinirMensagens(&m); }
    ~TMensagensTeste() { DefinirMensagens(nullptr); }
    TMensagensGravadas m;
};

// Runs posted events, deferred deletions included.
inline void ProcessarEventos()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Processes events for the given time.
inline void Esperar(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Types the text into the focused-to-be widget key by key; characters outside ASCII, which the
// test library cannot turn into keys, arrive as one input-method commit.
inline void DigitarTexto(QWidget* w, const QString& texto)
{
    w->setFocus();
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClicks(w, QString(c));
        } else {
            QInputMethodEvent e;
            e.setCommitString(QString(c));
            QCoreApplication::sendEvent(w, &e);
        }
    }
}

// Shows a top-level window and makes it the active one, so that focus works offscreen.
inline bool MostrarAtiva(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Runs the steps as soon as the condition holds, from whatever event loop is running then (modal
// panels have their own), and closes `fechar` afterwards, also after a failed step.
inline void Quando(const std::function<bool()>& cond, const std::function<void()>& passos, QWidget* fechar = nullptr)
{
    auto* t = new QTimer;
    t->setInterval(20);
    QPointer<QWidget> janela(fechar);
    QObject::connect(t, &QTimer::timeout, [t, cond, passos, janela] {
        if (!cond()) return;
        t->stop();
        t->deleteLater();
        passos();
        if (janela && janela->isVisible()) janela->close();
    });
    t->start();
}

// Closes every window after a while, so that a failed step cannot leave a modal loop running.
inline void Guarda()
{
    QTimer::singleShot(120000, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
    });
}
