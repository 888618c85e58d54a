// Command line read before any application object: what each argument list leads to, the exit
// code it gives and the values the program goes on with.
#include "system/tlinhacomando.h"

#include <gtest/gtest.h>

namespace {

using R = TLinhaComando::TResultado;

struct Caso {
    const char* nome;
    QStringList args;
    R resultado;
    QString saidaContem; // part of the help, version or error line
};

class LinhaComando : public ::testing::Test {
protected:
    // Program name, description and version text. Two options are then registered, and Qt's own
    // options are let through.
    LinhaComando() : linha(QStringLiteral("quilar"), QStringLiteral("Estação de teste"), QStringLiteral("quilar 9.8.7 (commit abc)"))
    {
        linha.Adicionar(ini);
        linha.Adicionar(demo);
        linha.AceitarOpcoesQt();
    }
    const QCommandLineOption ini{QStringLiteral("ini"), QStringLiteral("Arquivo da estação."), QStringLiteral("ARQUIVO")};
    const QCommandLineOption demo{QStringLiteral("demo"), QStringLiteral("Demonstração.")};
    TLinhaComando linha;
};

} // namespace

TEST_F(LinhaComando, CadaListaLevaAoSeuResultado)
{
    // Help wins even after other valid options. Errors start with the program name. A Qt option
    // whose value is missing is reported as an unknown "--platform", so it is not passed through.
    const Caso casos[] = {
        {"nada", {}, R::Seguir, {}},
        {"ajuda longa", {"--help"}, R::Ajuda, "--ini <ARQUIVO>"},
        {"ajuda curta", {"-h"}, R::Ajuda, "Estação de teste"},
        {"ajuda vence outras opções", {"--ini", "x.ini", "--help"}, R::Ajuda, "--demo"},
        {"versão", {"--version"}, R::Versao, "quilar 9.8.7 (commit abc)"},
        {"versão curta", {"-v"}, R::Versao, "commit abc"},
        {"opção desconhecida", {"--bogus"}, R::Erro, "quilar: opção desconhecida: --bogus"},
        {"letra desconhecida", {"-x"}, R::Erro, "opção desconhecida: -x"},
        {"valor ausente", {"--ini"}, R::Erro, "falta o valor de --ini"},
        {"valor numa opção sem valor", {"--demo=1"}, R::Erro, "--demo não aceita valor"},
        {"argumento solto", {"extra"}, R::Erro, "argumento inesperado: extra"},
        {"opção do Qt com valor", {"-platform", "offscreen", "--demo"}, R::Seguir, {}},
        {"opção do Qt com igual", {"--style=fusion"}, R::Seguir, {}},
        {"opção do Qt sem valor", {"-reverse"}, R::Seguir, {}},
        {"opção do Qt sem o valor", {"-platform"}, R::Erro, "opção desconhecida: --platform"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The same object parses every case. Each Analisar starts from scratch, as the next test
        // shows.
        EXPECT_EQ(linha.Analisar(c.args), c.resultado);
        if (!c.saidaContem.isEmpty()) EXPECT_TRUE(linha.Saida().contains(c.saidaContem)) << qPrintable(linha.Saida());
        // An error is one line, so a script or a service log shows it whole.
        if (c.resultado == R::Erro) EXPECT_FALSE(linha.Saida().contains(QLatin1Char('\n')));
    }
}

TEST_F(LinhaComando, ValoresLidosSeguemParaOPrograma)
{
    // Three spellings: a separate value, "=" and a single dash before the long name. The space
    // inside the value is kept whole.
    const QStringList formas[] = {{"--ini", "/srv/a b.ini"}, {"--ini=/srv/a b.ini"}, {"-ini", "/srv/a b.ini"}};
    for (const QStringList& f : formas) {
        SCOPED_TRACE(qPrintable(f.join(' ')));
        ASSERT_EQ(linha.Analisar(f), R::Seguir);
        EXPECT_TRUE(linha.Definida(ini));
        EXPECT_EQ(linha.Valor(ini), QStringLiteral("/srv/a b.ini"));
        EXPECT_FALSE(linha.Definida(demo));
    }
    // A second reading forgets the first.
    ASSERT_EQ(linha.Analisar({"--demo"}), R::Seguir);
    // The option from the earlier reading is no longer defined.
    EXPECT_FALSE(linha.Definida(ini));
    EXPECT_TRUE(linha.Definida(demo));
}

TEST(LinhaComandoPosicionais, QuantidadeConferida)
{
    TLinhaComando cmd(QStringLiteral("quilar-db postings"), {});
    // Between 2 and 3 positional arguments. One gives "faltam argumentos", two are accepted, and
    // with four the extra "d" is named.
    cmd.Posicionais(2, 3, QStringLiteral("BANCO N [X]"));
    EXPECT_EQ(cmd.Analisar({"a.fdb"}), R::Erro);
    EXPECT_TRUE(cmd.Saida().startsWith(QStringLiteral("quilar-db postings: faltam argumentos: BANCO N [X]")));
    EXPECT_EQ(cmd.Analisar({"a.fdb", "10"}), R::Seguir);
    EXPECT_EQ(cmd.ArgumentosPosicionais(), QStringList({"a.fdb", "10"}));
    EXPECT_EQ(cmd.Analisar({"a", "b", "c", "d"}), R::Erro);
    EXPECT_TRUE(cmd.Saida().contains(QStringLiteral("argumento inesperado: d")));
    // Without a version text there is no --version to answer.
    EXPECT_EQ(cmd.Analisar({"--version"}), R::Erro);
    EXPECT_TRUE(cmd.Ajuda().startsWith(QStringLiteral("Uso: quilar-db postings [opções] BANCO N [X]\n")));
}
