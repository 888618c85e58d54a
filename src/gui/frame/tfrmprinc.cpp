/*
 * Builds the MDI frame, optionally starts the system's connections and data modules, and opens the
 * posting screen the first time the frame is shown. The screen comes from the creator set with
 * DefinirCriadorTelaPrincipal, or is a plain child when none is set. Its Fechado signal ends the
 * application through a queued quit. Closing the frame first asks every sub-window to close, and
 * the frame stays open while any of them is still visible.
 */
#include "frame/tfrmprinc.h"

#include "componentes/guiutil.h"
#include "sql/equilarerror.h"
#include "system/tsistema.h"
#include "frame/tfmdichild.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

// A function-local static, so the creator exists on first use whatever order statics in other
// files are initialised in; an empty function means no creator was set.
static TfrmPrinc::TCriarTela& Criador()
{
    static TfrmPrinc::TCriarTela criador;
    return criador;
}

void TfrmPrinc::DefinirCriadorTelaPrincipal(TCriarTela criador) { Criador() = std::move(criador); }

TfrmPrinc::TfrmPrinc(TInicio inicio, QWidget* parent)
    : QMainWindow(parent), m_area(new QMdiArea(this)), m_comSistema(inicio == TInicio::ComSistema)
{
    IniciarRecursosGui();
    setObjectName(QStringLiteral("frmPrinc"));
    setWindowTitle(QStringLiteral("Quilar"));
    m_area->setObjectName(QStringLiteral("MdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    resize(1024, 700);

    // With SemSistema the system object is never touched, neither here nor in the parameter read
    // of AbrirTelaPrincipal.
    if (m_comSistema) {
        TSistema& s = Sistema();
        s.CriarConexoes();
        s.ConfigurarConexoes();
        s.CriarDataModules();
    }
    DefinirFormPrincipal(this);
}

TfrmPrinc::~TfrmPrinc()
{
    // Clears the registration only if no other frame has replaced it since.
    if (FormPrincipal() == this) DefinirFormPrincipal(nullptr);
}

void TfrmPrinc::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Runs once per frame, and only for a show the program asked for, not one the window system
    // sends on its own.
    if (m_mostrado || e->spontaneous()) return;
    m_mostrado = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    AbrirTelaPrincipal();
}

void TfrmPrinc::AbrirTelaPrincipal()
{
    const QString caminho = QStringLiteral("Quilar.exe");
    TfMdiChild* tela = nullptr;
    if (Criador()) {
        tela = Criador()(this, caminho);
    } else {
        tela = new TfMdiChild(this, caminho);
        tela->setWindowTitle(QStringLiteral("Quilar"));
    }
    // A creator may return null; then no screen is tracked, nothing connects to Fechado and the
    // frame stays open and empty.
    if (!tela) return;
    m_tela = tela;
    connect(tela, &TfMdiChild::Fechado, this, &TfrmPrinc::TelaPrincipalFechada);
    tela->show();
    // The child sits inside a sub-window, so it is maximised through that; without a sub-window
    // only show() applies.
    if (QMdiSubWindow* sub = tela->SubJanela()) sub->showMaximized();
    // Until the posting screen reads its settings, this first read opens the main connection.
    if (!Criador() && m_comSistema) Sistema().GetParametro(QStringLiteral("QUILAR"), QStringLiteral("PROG_POSINI"));
}

void TfrmPrinc::TelaPrincipalFechada()
{
    // The screen is freed later by its frame; the program ends once this close has returned.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TfrmPrinc::closeEvent(QCloseEvent* e)
{
    // Each child may refuse its close; a sub-window still visible afterwards means one refused, so
    // the whole frame refuses too.
    m_area->closeAllSubWindows();
    for (QMdiSubWindow* s : m_area->subWindowList())
        if (s->isVisible()) {
            e->ignore();
            return;
        }
    QMainWindow::closeEvent(e);
}
