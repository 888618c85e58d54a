/*
 * Implements the line edit's key, mouse, context-menu and drag handling, most of which changes
 * only when the bar-code reader mode is on. Each key press first goes to the owner's KeyDown and
 * KeyPress signals, which may swallow it. In reader mode a key also sets m_contador to 1 and
 * starts the precise timer, and Tick clears the text when two ticks pass with no key between them.
 * Right clicks go to RecusarOpcao, while middle clicks, drops and paste keys are refused in that
 * mode, so only keyed input fills the field.
 */
#include "componentes/tksedit.h"

#include "routines/rotinas.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QTimer>

TKSEdit::TKSEdit(QWidget* parent) : QLineEdit(parent) {}

void TKSEdit::SetAlignment(Qt::Alignment a)
{
    // Only the horizontal part of the given alignment is kept and the text is always centred
    // vertically, e.g. AlignRight|AlignTop becomes AlignRight|AlignVCenter.
    setAlignment((a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void TKSEdit::SetLeitorCodBarras(bool ativo)
{
    // The timer is made on the first call, even one that turns the mode off, so once reader mode
    // is on, keyPressEvent and Tick can use m_timer without a null check.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(IntervaloLeitorMs);
        connect(m_timer, &QTimer::timeout, this, &TKSEdit::Tick);
    }
    m_leitor = ativo;
    if (!ativo) m_timer->stop();
}

bool TKSEdit::TemTratadorTecla() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TKSEdit::KeyDown))
        || isSignalConnected(QMetaMethod::fromSignal(&TKSEdit::KeyPress));
}

void TKSEdit::Tick()
{
    if (!m_leitor) return;
    // A key marks 1; the first tick after it only marks 2; a second tick with no key between
    // means nobody but a person is typing.
    if (m_contador == 1) {
        m_contador = 2;
    } else {
        // With IntervaloLeitorMs = 10, a key at 0 ms marks 1, the tick at 10 ms marks 2 and the
        // tick at 20 ms lands here and clears, so a pause of about two intervals between keys
        // discards what was typed.
        m_timer->stop();
        clear();
    }
}

void TKSEdit::RecusarOpcao() { OpcaoInvalida(true); }

static bool EhEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

void TKSEdit::keyPressEvent(QKeyEvent* e)
{
    // Key down: the owner's handler first.
    int key = e->key();
    Q_EMIT KeyDown(key, e->modifiers());
    // The owner zeroed the key in KeyDown, so neither the reader logic nor the base class sees it.
    if (key == 0) {
        e->accept();
        return;
    }
    if (m_leitor) {
        if (key == Qt::Key_Control || key == Qt::Key_F10) {
            e->accept();
            return;
        }
        // Any other key counts as reader input: the count goes back to 1 and the timer is started
        // if it is idle.
        m_contador = 1;
        if (!m_timer->isActive()) m_timer->start();
        // Enter ends a reading: the text is still present while KeyDown runs at the top of this
        // method and is cleared here, and the key goes no further.
        if (EhEnter(key)) {
            m_timer->stop();
            clear();
            e->accept();
            return;
        }
        if (e->matches(QKeySequence::Paste)) {
            e->accept();
            return;
        }
    }
    // Key press: the typed character.
    const QString texto = e->text();
    if (!texto.isEmpty()) {
        QChar ch = texto.at(0);
        Q_EMIT KeyPress(ch);
        // The owner nulled the character in KeyPress.
        if (ch.isNull()) {
            e->accept();
            return;
        }
        // Character 22 is the control code of Ctrl+V, refused in reader mode as a second check
        // after QKeySequence::Paste.
        if (m_leitor && ch.unicode() == 22) { // Ctrl+V
            e->accept();
            return;
        }
        // Digits-only mode lets backspace (8) and 0 to 9 through and drops any other character,
        // such as '-' or a letter. Keys with no text, like the arrows, still reach the base class.
        if (m_somenteNumeros && ch.unicode() != 8 && !(ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))) {
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TKSEdit::mousePressEvent(QMouseEvent* e)
{
    if (m_leitor && e->button() == Qt::RightButton) {
        e->accept();
        RecusarOpcao();
        return;
    }
    // The X11 selection paste of the middle button is pasting too.
    if (m_leitor && e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

void TKSEdit::contextMenuEvent(QContextMenuEvent* e)
{
    if (m_leitor) {
        e->accept();
        // A menu asked for by keyboard counts as refused, while a mouse one is dropped quietly
        // because the right click was already handled in mousePressEvent.
        if (e->reason() != QContextMenuEvent::Mouse) RecusarOpcao();
        return;
    }
    QLineEdit::contextMenuEvent(e);
}

void TKSEdit::dragEnterEvent(QDragEnterEvent* e)
{
    if (m_leitor) {
        e->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(e);
}

void TKSEdit::dropEvent(QDropEvent* e)
{
    if (m_leitor) {
        e->ignore();
        return;
    }
    QLineEdit::dropEvent(e);
}
