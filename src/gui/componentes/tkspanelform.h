#pragma once
// A dialog laid out as a panel (TKSDesignPanel) on its screen and shown at run time as a modal
// pop-up window. The panel's controls stay members of the screen that declares them.
#include "componentes/iprevisualizateclas.h"
#include "componentes/tformconfig.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

class TKSDesignPanel;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(QObject* sender)>;
using TCloseEvent = std::function<void(QObject* sender, TCloseAction& acao)>;
using TCloseQueryEvent = std::function<void(QObject* sender, bool& podeFechar)>;
using TKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers modificadores)>;
using TKeyPressEvent = std::function<void(QObject* sender, QChar& ch)>;

// Base of the panel form (kept for the component hierarchy).
class TKSDesignPanelForm : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// The pop-up window of a panel form.
class TJanelaPanelForm : public QWidget, public IPreVisualizaTeclas {
    Q_OBJECT
public:
    explicit TJanelaPanelForm(QWidget* parent);
    ~TJanelaPanelForm() override;

    TNotifyEvent OnActivate, OnCreate, OnDestroy, OnDeactivate, OnHide, OnShow, OnResize;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    bool KeyPreview = false;

    int ModalResult() const { return property("ModalResult").toInt(); }
    void SetModalResult(int r); // non-zero closes the window

    bool KeyPreviewAtivo() const override { return KeyPreview; }
    bool PreVisualizarTecla(QWidget* ativo, QKeyEvent* e) override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    bool DespacharTecla(QKeyEvent* e);
    QKeyEvent* m_previsto = nullptr; // the key already handed over by the preview
};

class TKSPanelForm : public TKSDesignPanelForm {
    Q_OBJECT
public:
    explicit TKSPanelForm(QWidget* owner);
    ~TKSPanelForm() override;

    int FormWidth() const { return m_formWidth; }
    // The station's pop-ups: caption, single border, only a close button, centred on the screen.
    void ConfigurarJanelaSimples(const QString& legenda);
    void SetFormWidth(int w) { m_formWidth = w; }
    int FormHeight() const { return m_formHeight; }
    void SetFormHeight(int h) { m_formHeight = h; }

    TKSDesignPanel* Panel() const { return m_panel; }
    void SetPanel(TKSDesignPanel* panel);

    TFormConfig FormConfig;

    // Handed to the pop-up window at every show.
    TNotifyEvent OnActivate, OnCreate, OnDestroy, OnDeactivate, OnHide, OnShow, OnResize;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // Read and written straight through to the pop-up window.
    TKeyEvent OnKeyDown() const;
    void SetOnKeyDown(TKeyEvent f);
    TKeyPressEvent OnKeyPress() const;
    void SetOnKeyPress(TKeyPressEvent f);
    TKeyEvent OnKeyUp() const;
    void SetOnKeyUp(TKeyEvent f);
    bool KeyPreview() const;
    void SetKeyPreview(bool v);

    TJanelaPanelForm* Form() const { return m_form; }
    QWidget* Owner() const { return m_owner; }

    // Applies the configuration and events to the window and shows it modally; returns when it
    // closes, with its modal result.
    int ShowModal();
    // Client size the window gets at every show.
    QSize TamanhoCliente() const { return m_tamanho; }

private:
    friend class TKSDesignPanel;
    void NomeMudou();
    void AplicarConfiguracao();

    QPointer<QWidget> m_owner;
    QPointer<TJanelaPanelForm> m_form;
    TKSDesignPanel* m_panel = nullptr;
    bool m_destruindo = false;
    int m_formWidth = 0;
    int m_formHeight = 0;
    QSize m_tamanho;
};
