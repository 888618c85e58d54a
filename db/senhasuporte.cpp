/*
 * Implements quilar-db senha-suporte: reads the support password from standard input and has
 * TLoginSuporte::GravarHash write its hash into the given file. On a terminal the password is
 * typed twice without echo, and a mismatch writes nothing. Piped input is read once. A GravarHash
 * failure raised as EQuilarError becomes one stderr line and exit code 1.
 */
#include "senhasuporte.h"

#include "sql/equilarerror.h"
#include "system/tloginsuporte.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace dbtool {

namespace {
QString lerLinha(bool terminal, const char* convite)
{
    termios antes{};
    if (terminal) {
        std::fprintf(stderr, "%s", convite);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &antes);
        termios sem = antes;
        sem.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &sem);
    }
    std::string linha;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') linha.push_back(static_cast<char>(c));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
        std::fprintf(stderr, "\n");
    }
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return QString::fromUtf8(linha.data(), static_cast<int>(linha.size()));
}
} // namespace

int SenhaSuporte(const QString& arquivo)
{
    const bool terminal = isatty(STDIN_FILENO);
    const QString senha = lerLinha(terminal, "Senha de suporte: ");
    if (terminal && lerLinha(terminal, "Repita a senha: ") != senha) {
        std::fprintf(stderr, "quilar-db: as senhas não conferem; nada foi gravado.\n");
        return 1;
    }
    try {
        TLoginSuporte::GravarHash(arquivo, senha);
    } catch (const EQuilarError& e) {
        std::fprintf(stderr, "quilar-db: %s\n", e.Mensagem().toUtf8().constData());
        return 1;
    }
    std::printf("Hash da senha de suporte gravado em %s\n", arquivo.toUtf8().constData());
    return 0;
}

} // namespace dbtool
