/*
 * Small widget helpers: the Tag property, a modal runner built on a local event loop, pointers to
 * the main and active windows, and an upper-case validator.
 */
#include "componentes/guiutil.h"

#include "system/imensagens.h"

#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QValidator>
#include <QVariant>
#include <QWidget>

static void initRecursos() { Q_INIT_RESOURCE(quilar_gui); }

void IniciarRecursosGui()
{
    // The flag makes repeated calls register the resources only once.
    static bool feito = false;
    if (!feito) {
        feito = true;
        initRecursos();
    }
}

int Tag(const QObject* o)
{
    return o ? o->property("Tag").toInt() : 0;
}

void DefinirTag(QObject* o, int valor)
{
    if (o) o->setProperty("Tag", valor);
}

void PopupNoCursor(QMenu* menu)
{
    if (menu) menu->popup(QCursor::pos());
}

void ExibirExcecao(const QString& mensagem)
{
    Mensagens().Mostrar(QStringLiteral("Erro"), mensagem, TIconeMensagem::Erro);
}

namespace {
// Ends the modal loop when the window is hidden by the program (closing hides it); a minimise
// by the window manager is a spontaneous hide and does not end it.
class TFimModal : public QObject {
public:
    explicit TFimModal(QEventLoop* loop) : m_loop(loop) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && !e->spontaneous()) m_loop->quit();
        // The base filter returns false, so the window still receives its hide.
        return QObject::eventFilter(o, e);
    }

private:
    QEventLoop* m_loop;
};
} // namespace

int ExecutarModal(QWidget* janela)
{
    if (!janela) return 0;
    // QPointer becomes null if the window is destroyed while the loop runs, so its property is
    // never read from a deleted window.
    QPointer<QWidget> j(janela);
    QEventLoop loop;
    TFimModal fim(&loop);
    // Destruction also ends the loop, so deleting the window cannot leave the caller waiting.
    QObject::connect(janela, &QObject::destroyed, &loop, &QEventLoop::quit);
    janela->installEventFilter(&fim);
    janela->setWindowModality(Qt::ApplicationModal);
    janela->show();
    janela->raise();
    janela->activateWindow();
    // A window hidden again during show would send its hide before the loop started, so the loop
    // runs only while the window is visible.
    if (janela->isVisible()) loop.exec(QEventLoop::DialogExec);
    if (!j) return 0;
    janela->removeEventFilter(&fim);
    return janela->property("ModalResult").toInt();
}

// QPointer resets these to null when their window is destroyed.
static QPointer<QWidget> g_formPrincipal;
static QPointer<QWidget> g_formAtivo;

QWidget* FormPrincipal() { return g_formPrincipal; }
void DefinirFormPrincipal(QWidget* w) { g_formPrincipal = w; }
QWidget* FormAtivo() { return g_formAtivo; }
void DefinirFormAtivo(QWidget* w) { g_formAtivo = w; }

namespace {
class TValidadorMaiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override
    {
        // The text is upper-cased in place and then accepted.
        texto = texto.toUpper();
        return Acceptable;
    }
};
} // namespace

void ForcarMaiusculas(QLineEdit* edit)
{
    if (edit) edit->setValidator(new TValidadorMaiusculas(edit));
}
