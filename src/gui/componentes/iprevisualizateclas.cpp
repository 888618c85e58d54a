#include "componentes/iprevisualizateclas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
class TFiltroTeclas : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        if (!o->isWidgetType()) return false;
        auto* alvo = static_cast<QWidget*>(o);
        // A key travels up the parents when ignored; only its first delivery, to the focused
        // control, is previewed. Keys in pop-ups (open combo lists, menus) are not.
        if (alvo != QApplication::focusWidget()) return false;
        for (QWidget* p = alvo; p; p = p->parentWidget()) {
            if (auto* previa = dynamic_cast<IPreVisualizaTeclas*>(p)) {
                if (previa->KeyPreviewAtivo()) return previa->PreVisualizarTecla(alvo, static_cast<QKeyEvent*>(e));
            }
            if (p->isWindow()) break;
        }
        return false;
    }
};
} // namespace

void InstalarPreVisualizacaoTeclas()
{
    static TFiltroTeclas* filtro = nullptr;
    if (filtro || !qApp) return;
    filtro = new TFiltroTeclas;
    filtro->setParent(qApp);
    qApp->installEventFilter(filtro);
}
