/*
 * Holds the current message sink behind Mensagens, defaulting to a console sink that writes to
 * standard error and answers every question No.
 */
#include "system/imensagens.h"

#include "sql/categoriaslog.h"

#include <cstdio>

namespace {
class TMensagensConsole : public IMensagens {
public:
    void Mostrar(const QString& titulo, const QString& texto, TIconeMensagem icone) override
    {
        // Errors and warnings reach standard error through the log, once.
        if (icone == TIconeMensagem::Erro || icone == TIconeMensagem::Aviso)
            qCWarning(lcEstacao).noquote() << QStringLiteral("[%1] %2").arg(titulo, texto);
        else
            std::fprintf(stderr, "[%s] %s\n", qPrintable(titulo), qPrintable(texto));
    }
    // padraoNao is ignored; the answer is always No, which the printed line states.
    bool Perguntar(const QString& titulo, const QString& texto, bool) override
    {
        std::fprintf(stderr, "[%s] %s (Não)\n", qPrintable(titulo), qPrintable(texto));
        return false;
    }
};
TMensagensConsole g_console;
IMensagens* g_atual = &g_console;
} // namespace

IMensagens& Mensagens() { return *g_atual; }
// Passing nullptr restores the console sink, so Mensagens never dereferences a null pointer.
void DefinirMensagens(IMensagens* m) { g_atual = m ? m : &g_console; }
