#pragma once
// The panel that holds a pop-up dialog's controls; it is laid out on its screen and moved into
// its panel form's window at run time.
#include <QFrame>

class TKSPanelForm;

class TKSDesignPanel : public QFrame {
    Q_OBJECT
public:
    explicit TKSDesignPanel(QWidget* parent = nullptr);
    ~TKSDesignPanel() override;

    TKSPanelForm* PanelForm() const { return m_panelForm; }
    int NumeroAleatorio() const { return m_numero; }

private:
    friend class TKSPanelForm;
    void NomeMudou();

    TKSPanelForm* m_panelForm = nullptr;
    bool m_destruindo = false;
    bool m_renomeando = false;
    int m_numero;
};
