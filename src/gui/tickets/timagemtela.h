#pragma once
// The screen picture sent with a ticket: "ImgForm.jpg" (JPEG, quality 80) in the folder IMG_TELA
// beside the executable, or in the user's own data folder when that one cannot be written.
#include <QImage>
#include <QString>

class QWidget;

class TImagemTela {
public:
    // Where the picture goes; empty when no folder can be created.
    static QString Arquivo();
    // What the window shows, no wider than 900 pixels (scaled keeping its proportion). Returns
    // the file written, or empty.
    static QString SalvarJanela(QWidget* janela);
    // A picture as large as the screen's work area, blank but for the top-level window of that
    // class (the program's main window when there is none), at its place on the screen.
    static QString SalvarTela(const QString& classe);

    static QImage Reduzir(const QImage& imagem, int larguraMaxima = 900);

private:
    static QString Salvar(const QImage& imagem);
};
