#pragma once
// The open-file dialog of the ticket windows. Tests replace it with their own choice.
#include <QString>
#include <functional>

class QWidget;

class TEscolhaArquivo {
public:
    // The chosen file's full path; empty when cancelled.
    static QString Escolher(QWidget* pai);
    // Replaces the dialog (an empty function restores it).
    static void Definir(std::function<QString(QWidget*)> escolha);
};
