#pragma once
// The components of a window in creation order: every descendant, and the contents of its pop-up
// panels (which live in their own windows at run time but belong to the window that declares them).
#include <QList>
#include <QObject>

QList<QObject*> ComponentesDoFormulario(QObject* form);

template <typename T>
QList<T*> ComponentesDoTipo(QObject* form)
{
    QList<T*> r;
    for (QObject* o : ComponentesDoFormulario(form))
        if (auto* t = qobject_cast<T*>(o)) r.append(t);
    return r;
}
