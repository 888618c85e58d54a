#pragma once
// Message boxes reach the user through this interface so that the core never includes widgets.
// The GUI installs a QMessageBox-backed implementation; tests install a recorder.
#include <QString>
#include <QStringList>

enum class TIconeMensagem { Aviso, Erro, Informacao, Pergunta };

class IMensagens {
public:
    virtual ~IMensagens() = default;
    // Modal box with one OK button.
    virtual void Mostrar(const QString& titulo, const QString& texto, TIconeMensagem icone) = 0;
    // Yes/No box; returns true on Yes. padraoNao makes No the default button.
    virtual bool Perguntar(const QString& titulo, const QString& texto, bool padraoNao) = 0;
};

// Current sink; never null. The default writes to stderr and answers No.
IMensagens& Mensagens();
void DefinirMensagens(IMensagens* m); // nullptr restores the default
