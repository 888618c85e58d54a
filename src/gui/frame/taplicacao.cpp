#include "frame/taplicacao.h"

#include "componentes/guiutil.h"
#include "sql/equilarerror.h"

#include <exception>

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quilar"));
    setApplicationDisplayName(QStringLiteral("Quilar"));
    // The installed desktop entry's id: Wayland's app id and the desktop's icon and launcher match on it.
    setDesktopFileName(QStringLiteral(QUILAR_ID_APLICACAO));
    IniciarRecursosGui();
}

bool TAplicacao::notify(QObject* receptor, QEvent* evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const EQuilarError& e) {
        ExibirExcecao(e.Mensagem());
    } catch (const std::exception& e) {
        ExibirExcecao(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
