/*
 * Implements the program's message interface with QMessageBox boxes parented to the active window,
 * using a default caption per icon when none is given and turning all line breaks into "\n".
 * During a shutdown requested by a signal no box is shown. Mostrar then only logs errors and
 * warnings, and Perguntar answers no.
 */
#include "frame/tmensagensqt.h"

#include "frame/encerramentoporsinal.h"
#include "sql/categoriaslog.h"

#include <QApplication>
#include <QMessageBox>

QString TMensagensQt::TituloPadrao(TIconeMensagem icone)
{
    switch (icone) {
    case TIconeMensagem::Aviso: return QStringLiteral("Alerta");
    case TIconeMensagem::Erro: return QStringLiteral("Erro");
    case TIconeMensagem::Informacao: return QStringLiteral("Informação");
    case TIconeMensagem::Pergunta: return QStringLiteral("Confirmação");
    }
    // Reached only for a value outside the enumeration, giving an empty caption.
    return {};
}

QString TMensagensQt::AjustarQuebras(const QString& texto)
{
    QString t = texto;
    // "\r\n" must go first, or each pair would become two breaks; "a\r\nb\rc" becomes "a\nb\nc".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

static QMessageBox::Icon IconeQt(TIconeMensagem icone)
{
    switch (icone) {
    case TIconeMensagem::Aviso: return QMessageBox::Warning;
    case TIconeMensagem::Erro: return QMessageBox::Critical;
    case TIconeMensagem::Informacao: return QMessageBox::Information;
    case TIconeMensagem::Pergunta: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

void TMensagensQt::Mostrar(const QString& titulo, const QString& texto, TIconeMensagem icone)
{
    // What the operator was told goes to the log too, so IT can read it later.
    if (icone == TIconeMensagem::Erro || icone == TIconeMensagem::Aviso)
        qCWarning(lcEstacao).noquote() << QStringLiteral("[%1] %2").arg(titulo.isEmpty() ? TituloPadrao(icone) : titulo, texto);
    // The program is ending on a signal: nobody is there to press OK.
    if (EncerramentoSolicitado()) return;
    QMessageBox box(IconeQt(icone), titulo.isEmpty() ? TituloPadrao(icone) : titulo, AjustarQuebras(texto),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool TMensagensQt::Perguntar(const QString& titulo, const QString& texto, bool padraoNao)
{
    // A shutdown always gets false, whatever padraoNao asks for.
    if (EncerramentoSolicitado()) return false;
    QMessageBox box(QMessageBox::Question, titulo.isEmpty() ? TituloPadrao(TIconeMensagem::Pergunta) : titulo,
                    AjustarQuebras(texto), QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setButtonText(QMessageBox::Yes, QStringLiteral("&Sim"));
    box.setButtonText(QMessageBox::No, QStringLiteral("&Não"));
    // padraoNao makes No the button that Enter presses; otherwise Yes is.
    box.setDefaultButton(padraoNao ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}
