#pragma once
// Message boxes of the running program: QMessageBox with the captions and icons the windows use.
#include "system/imensagens.h"

class TMensagensQt : public IMensagens {
public:
    void Mostrar(const QString& titulo, const QString& texto, TIconeMensagem icone) override;
    bool Perguntar(const QString& titulo, const QString& texto, bool padraoNao) override;

    // Caption used when the caller gives none: "Alerta", "Erro", "Informação" or "Confirmação".
    static QString TituloPadrao(TIconeMensagem icone);
    // Texts keep the original line breaks ("\r", "\r\n"); the box wants "\n".
    static QString AjustarQuebras(const QString& texto);
};
