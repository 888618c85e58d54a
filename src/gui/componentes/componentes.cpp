#include "componentes/componentes.h"

#include "componentes/tksdesignpanel.h"
#include "componentes/tkspanelform.h"

#include <QSet>

static void Coletar(QObject* o, QList<QObject*>& r)
{
    for (QObject* filho : o->children()) {
        r.append(filho);
        Coletar(filho, r);
        if (auto* pf = qobject_cast<TKSPanelForm*>(filho)) {
            if (TKSDesignPanel* p = pf->Panel()) {
                r.append(p);
                Coletar(p, r);
            }
        }
    }
}

QList<QObject*> ComponentesDoFormulario(QObject* form)
{
    QList<QObject*> todos;
    if (form) Coletar(form, todos);
    // A pop-up window may itself be a child of the window: keep each component once, first place.
    QList<QObject*> r;
    QSet<QObject*> vistos;
    for (QObject* o : std::as_const(todos))
        if (!vistos.contains(o)) {
            vistos.insert(o);
            r.append(o);
        }
    return r;
}
