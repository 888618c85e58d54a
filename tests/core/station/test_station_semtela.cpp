// The station without a screen, as scripts and scanner-only boxes run it: the quilar executable
// with --sem-tela and no display, codes on its standard input, one JSON line per reading.
#include "test_station_comum.h"

#include "station/testacaosemtela.h"
#include "system/tsistema.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Sheet 000001/0001 (100 pairs) in the small factory; the station posts in 01 as 001; codes are
// "1" + program + sheet + sub-sheet.
class SemTelaTest : public EstacaoBaseTest<> {
protected:
    void Cadastrar() override
    {
        FabricaPequena();
        f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
        const QPair<const char*, const char*> layout[] = {{"PROG_POSINI", "2"},     {"PROG_TAM", "6"},
                                                          {"FICHA_POSINI", "8"},    {"FICHA_TAM", "4"},
                                                          {"SUBFICHA_POSINI", "12"}, {"SUBFICHA_TAM", "4"}};
        for (const auto& p : layout) f->Param(U("QUILAR"), QString::fromLatin1(p.first), QString::fromLatin1(p.second));
        banco->Ini(U("QUILAR"), U("SETOR_PADRAO"), U("01"));
        banco->Ini(U("QUILAR"), U("FUNCIONARIO_PADRAO"), U("001"));
        // "MONO:" would name a file beside the program.
        banco->Ini(U("Paths"), U("DB"), banco->Caminho);
        banco->Ini(U("Paths"), U("DB_CATALOGO"), banco->Caminho);
    }

    // Runs the headless station on these input lines; returns its output lines.
    QList<QJsonObject> Rodar(const QByteArray& entrada, int* codigoSaida = nullptr)
    {
        // The embedded database is opened by one process at a time.
        m_est.reset();
        TSistema::Liberar();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(U("DISPLAY"));
        env.remove(U("WAYLAND_DISPLAY"));
        env.remove(U("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(U(QUILAR_BINARY_DIR "/src/app/quilar"), {U("--sem-tela"), U("--ini"), banco->ArquivoIni});
        EXPECT_TRUE(p.waitForStarted(10000));
        p.write(entrada);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        if (codigoSaida) *codigoSaida = p.exitCode();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        m_stderr = p.readAllStandardError();
        sis(); // this process's own connections again
        QList<QJsonObject> r;
        for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
            if (!l.isEmpty()) {
                QJsonParseError erro;
                const QJsonDocument d = QJsonDocument::fromJson(l, &erro);
                EXPECT_EQ(erro.error, QJsonParseError::NoError) << l.toStdString();
                r.append(d.object());
            }
        return r;
    }
    QByteArray m_stderr;
};

TEST_F(SemTelaTest, CadaCodigoUmaLinhaComOResultadoDaTela)
{
    int codigo = -1;
    const auto linhas = Rodar("100000100010000\n\n  100000100010000  \n199999900010000\n", &codigo);
    EXPECT_EQ(codigo, 0) << m_stderr.toStdString();
    ASSERT_EQ(linhas.size(), 3) << m_stderr.toStdString();

    // What the screen's station shows for the same readings now.
    Posto(U("01"));
    Ler(U("100000100010000"));
    const QString recusa = visao.UltimaMensagem();
    ASSERT_TRUE(visao.UltimaFoiErro());
    Ler(U("199999900010000"));
    const QString naoEncontrada = visao.UltimaMensagem();

    struct Esperado {
        const char* codigo;
        const char* resultado;
        QString mensagem;
    };
    const Esperado esperados[] = {{"100000100010000", "verde", U("Ficha Atualizada.")},
                                  {"100000100010000", "vermelho", recusa},
                                  {"199999900010000", "vermelho", naoEncontrada}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject& o = linhas[i];
        EXPECT_EQ(o.value(U("codigo")).toString(), QString::fromLatin1(esperados[i].codigo)) << i;
        EXPECT_EQ(o.value(U("resultado")).toString(), QString::fromLatin1(esperados[i].resultado)) << i;
        EXPECT_EQ(o.value(U("mensagem")).toString(), esperados[i].mensagem) << i;
        EXPECT_TRUE(o.value(U("ms")).isDouble()) << i;
        EXPECT_GE(o.value(U("ms")).toDouble(), 0) << i;
        EXPECT_EQ(o.keys().size(), 4) << i;
    }
    EXPECT_TRUE(recusa.startsWith(U("Ficha já atualizada"))) << recusa.toStdString();
    EXPECT_EQ(naoEncontrada, U("Prog./Ficha não encontrada."));

    // Exactly the one posting, made as the station file says.
    ASSERT_EQ(Postagens(), 1);
    EXPECT_EQ(Postagem(U("PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, QTDE_PS")),
              (QVariantList{U("000001"), U("0001"), U("0000"), U("01"), U("001"), 100.0}));
}

TEST_F(SemTelaTest, SemBancoTerminaComErroNumaLinha)
{
    banco->Ini(U("Paths"), U("DB"), banco->Dir + U("/nao/existe.fdb"));
    int codigo = -1;
    const auto linhas = Rodar("100000100010000\n", &codigo);
    EXPECT_EQ(codigo, 1);
    EXPECT_TRUE(linhas.isEmpty());
    EXPECT_TRUE(m_stderr.contains("quilar: ")) << m_stderr.toStdString();
}

TEST(SemTela, LinhaJson)
{
    EXPECT_EQ(TEstacaoSemTela::Linha(U("1\"2"), false, U("Não \"achou\""), 1.23456),
              QByteArray(R"({"codigo":"1\"2","mensagem":"Não \"achou\"","ms":1.235,"resultado":"vermelho"})"));
}

} // namespace
