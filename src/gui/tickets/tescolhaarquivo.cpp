/*
 * Keeps the replacement chooser in a function-local static set by Definir; Escolher calls it when
 * it is set and otherwise opens Qt's open-file dialog.
 */
#include "tickets/tescolhaarquivo.h"

#include <QFileDialog>

static std::function<QString(QWidget*)>& Escolha()
{
    static std::function<QString(QWidget*)> f;
    return f;
}

QString TEscolhaArquivo::Escolher(QWidget* pai)
{
    if (Escolha()) return Escolha()(pai);
    return QFileDialog::getOpenFileName(pai, QStringLiteral("Adicionar Arquivo"));
}

void TEscolhaArquivo::Definir(std::function<QString(QWidget*)> escolha) { Escolha() = std::move(escolha); }
