#include "componentes/tksdesignpanel.h"

#include "componentes/tkspanelform.h"

#include <QRandomGenerator>

TKSDesignPanel::TKSDesignPanel(QWidget* parent)
    : QFrame(parent), m_numero(QRandomGenerator::global()->bounded(100000, 1000000))
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    connect(this, &QObject::objectNameChanged, this, &TKSDesignPanel::NomeMudou);
}

TKSDesignPanel::~TKSDesignPanel()
{
    m_destruindo = true;
    if (m_panelForm && !m_panelForm->m_destruindo) {
        TKSPanelForm* pf = m_panelForm;
        m_panelForm = nullptr;
        pf->m_panel = nullptr;
        // Leave the pop-up window first: freeing the panel form frees that window, which must not
        // take this half-destroyed panel with it.
        setParent(nullptr);
        delete pf;
    }
}

void TKSDesignPanel::NomeMudou()
{
    if (!m_panelForm || m_renomeando) return;
    const QString certo = m_panelForm->objectName() + QStringLiteral("_Panel");
    if (objectName() != certo) {
        m_renomeando = true;
        setObjectName(certo);
        m_renomeando = false;
    }
}
