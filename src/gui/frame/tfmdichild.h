#pragma once
// Base of every window of the program but the main frame: support menu behind the title-bar
// icon, Enter moving to the next control, clearing of edits on show, the user's branches in
// branch edits, a modal variant, and minimising into small placeholders at the top left.
#include "componentes/iprevisualizateclas.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class TfrmFormJanelaMinimizada;
class TSubJanelaMdi;

class TfMdiChild : public QWidget, public IPreVisualizaTeclas {
    Q_OBJECT
public:
    TfMdiChild(QWidget* owner, const QString& caminhoTela);
    ~TfMdiChild() override;

    QString CaminhoTela;
    QString FormularioReport;
    bool KeyPreview = true;

    QWidget* Owner() const { return m_owner; }
    bool Modal() const { return m_modal; }
    bool Minimizando() const { return m_minimizando; }
    QMdiSubWindow* SubJanela() const;
    TfrmFormJanelaMinimizada* JanelaMinimizada() const;
    // The MDI area this window lives in, or the main frame's.
    QMdiArea* AreaMdi() const;

    // Shows the window as a modal top-level window without minimise button; returns its result.
    int ShowModal();
    int ModalResult() const { return property("ModalResult").toInt(); }
    void SetModalResult(int r); // non-zero closes the window

    // At least one branch edit filled (or the user has no branches); warns otherwise.
    bool FilialPreenchida();

    // Hides the window into a placeholder (what the title bar's minimise button does).
    void Minimizar();
    // Brings the window back from its placeholder with the given geometry.
    void RestaurarMinimizada(const QRect& geometria);

    // Support menu.
    QMenu* pmMenu = nullptr;
    QAction* Log1 = nullptr;
    QAction* mmParametro = nullptr;
    QAction* mmCriarRedmine = nullptr;
    QAction* GerenciadordeRelatrios1 = nullptr;
    QAction* mmTicket = nullptr;
    QAction* Criar1 = nullptr;
    QAction* Consultar1 = nullptr;
    // After the entries above: how a station becomes the support user and stops being it.
    QAction* mmLoginSuporte = nullptr;
    QAction* mmEncerrarSuporte = nullptr;
    // The login dialog, registered by the module that builds it; without one the entry stays hidden.
    using TAcaoLoginSuporte = std::function<void(QWidget* dono)>;
    static void DefinirLoginSuporte(TAcaoLoginSuporte acao);
    void cpbLogSisClick();
    void AtualizarMenuSuporte(const QString& usuario);
    void Log1Click();
    void mmParametroClick();
    void mmCriarRedmineClick();
    void GerenciadordeRelatrios1Click();
    void Criar1Click();
    void Consultar1Click();

    // Stacks the visible placeholders of the area at the top left, one under the other.
    static void OrganizarMinimizadas(QMdiArea* area);
    static constexpr int TagMinimizada = 99;
    static constexpr int TagRestaurando = 100;
    static constexpr int TagSemEnter = 88889;

    bool KeyPreviewAtivo() const override { return KeyPreview; }
    bool PreVisualizarTecla(QWidget* ativo, QKeyEvent* e) override;

    void setVisible(bool visivel) override;

Q_SIGNALS:
    // The window accepted a close (an MDI window is then freed later by the event loop).
    void Fechado();

protected:
    // Show steps; a window's own show handling overrides this and calls it.
    virtual void FormShow();
    // Close steps; setting podeFechar to false keeps the window open.
    virtual void FormCloseQuery(bool& podeFechar);
    virtual void FormClose();
    // Enter in the focused control; returns true when the key is swallowed.
    virtual bool TratarEnter(QWidget* ativo);
    void FocarProximo(QWidget* ativo);

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TSubJanelaMdi;
    void MudancaVisibilidade();
    void LimparEdicoes();
    void RestaurarCursor();

    QPointer<QWidget> m_owner;
    TSubJanelaMdi* m_sub = nullptr;
    QPointer<QWidget> m_minimizada; // the placeholder (TfrmFormJanelaMinimizada)
    QToolButton* m_botaoModal = nullptr;
    bool m_modal = false;
    bool m_minimizando = false;
    bool m_semOnShow = false;
    bool m_fechandoPelaSub = false;
    bool m_cursorEspera = false;
};
