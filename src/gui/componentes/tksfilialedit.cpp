#include "componentes/tksfilialedit.h"

#include "componentes/guiutil.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

TKSFilialEdit::TKSFilialEdit(QWidget* parent) : QLineEdit(parent) {}

int TKSFilialEdit::Value() const
{
    bool ok = false;
    const int v = text().toInt(&ok);
    return ok ? v : 0;
}

void TKSFilialEdit::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    if (!t.isEmpty()) {
        const QChar c = t.at(0);
        const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // Control keys carry no printable text of their own except backspace, Enter and Tab,
        // which keep their usual work; every other character is dropped.
        if (!digito && c.unicode() != 8 && c.isPrint()) {
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TKSFilialEdit::Pintar(TEstado estado)
{
    m_estado = estado;
    QPalette p = QPalette();
    setAutoFillBackground(estado != TEstado::Normal);
    if (estado == TEstado::Valida) {
        p.setColor(QPalette::Base, QColor(0, 255, 0));
    } else if (estado == TEstado::Invalida) {
        p.setColor(QPalette::Base, QColor(255, 0, 0));
        p.setColor(QPalette::Text, Qt::white);
    }
    setPalette(p);
}

void TKSFilialEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Only leaving the edit for another control counts; a window losing the focus (a message box,
    // another program) does not.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    const QString t = text();
    if (t.trimmed().isEmpty() || m_autorizadas.isEmpty()) {
        Pintar(TEstado::Normal);
        return;
    }
    if (m_autorizadas.contains(t)) {
        Pintar(TEstado::Valida);
        return;
    }
    Pintar(TEstado::Invalida);
    // Focus is handed back once the current focus change has finished.
    QPointer<TKSFilialEdit> eu(this);
    QTimer::singleShot(0, this, [eu] {
        if (eu) eu->Recusar();
    });
}

void TKSFilialEdit::Recusar()
{
    setFocus(Qt::OtherFocusReason);
    ExibirExcecao(QStringLiteral("Filial inválida."));
}
