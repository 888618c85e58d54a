/*
 * Saves a screen picture to one fixed file name and returns that path, or an empty string when
 * nothing was written. Arquivo chooses the folder, Salvar encodes the image as JPEG at quality 80,
 * SalvarJanela captures a single window and shrinks it through Reduzir, and SalvarTela paints
 * top-level windows onto a white canvas. Every save goes to the same path, so each new picture
 * replaces the previous one.
 */
#include "tickets/timagemtela.h"

#include "componentes/guiutil.h"
#include "system/tsistema.h"
#include "tickets/tpesqredmine.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

QString TImagemTela::Arquivo()
{
    // The executable's folder is tried first and the per-user data location second; the first one
    // that exists or can be created, and can be written, is used.
    for (const QString& base : {TSistema::DiretorioExecutavel(),
                                QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)}) {
        // An empty base would turn the folder into "/IMG_TELA" at the filesystem root, so that
        // base is skipped.
        if (base.isEmpty()) continue;
        const QString pasta = base + QStringLiteral("/IMG_TELA");
        QFileInfo fi(pasta);
        // A new QFileInfo is built because fi was read before mkpath may have created the folder.
        if ((fi.isDir() || QDir().mkpath(pasta)) && QFileInfo(pasta).isWritable())
            return pasta + QLatin1Char('/') + TPesqRedmine::ImagemTela;
    }
    // Neither folder is usable here, and Salvar then writes nothing.
    return {};
}

QImage TImagemTela::Reduzir(const QImage& imagem, int larguraMaxima)
{
    // Images that are narrow enough come back unchanged, so nothing is ever scaled up.
    if (imagem.width() <= larguraMaxima) return imagem;
    // The qint64 keeps height times width from overflowing int. For example, 1920x1080 scaled to
    // 900 wide gives 1080*900/1920 = 506, with the fraction dropped.
    const int altura = int(qint64(imagem.height()) * larguraMaxima / imagem.width());
    return imagem.scaled(larguraMaxima, altura, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString TImagemTela::Salvar(const QImage& imagem)
{
    const QString arq = Arquivo();
    if (arq.isEmpty() || imagem.isNull()) return {};
    return imagem.save(arq, "JPG", 80) ? arq : QString();
}

QString TImagemTela::SalvarJanela(QWidget* janela)
{
    if (!janela) return {};
    // grab renders the widget itself, not whatever covers it on the screen.
    return Salvar(Reduzir(janela->grab().toImage()));
}

QString TImagemTela::SalvarTela(const QString& classe)
{
    QScreen* tela = QGuiApplication::primaryScreen();
    // With no screen the canvas falls back to 1024x768. Otherwise it takes the full screen width
    // but only the work area's height.
    const QRect area = tela ? tela->availableGeometry() : QRect(0, 0, 1024, 768);
    QImage imagem(tela ? tela->geometry().width() : area.width(), area.height(), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QWidget* alvo = nullptr;
    if (!classe.isEmpty()) {
        // When several visible windows share the class, the last one in the list wins, because
        // alvo is overwritten on each match.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && QLatin1String(w->metaObject()->className()) == classe) alvo = w;
        // The menu names the suite's main window; here that is the program's main frame.
        if (!alvo) alvo = FormPrincipal();
        if (alvo) {
            QPainter p(&imagem);
            p.drawPixmap(alvo->geometry().topLeft(), alvo->grab());
        }
    } else {
        // With no class given, every visible top-level window is painted in list order, and later
        // windows cover earlier ones.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            QPainter p(&imagem);
            p.drawPixmap(w->geometry().topLeft(), w->grab());
        }
    }
    return Salvar(imagem);
}
