#pragma once
// Helpers shared by the widget tests.
#include "tmensagensgravadas.h"
#include "system/imensagens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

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
