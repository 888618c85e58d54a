// Entry point of the posting station.
#include "frame/encerramentoporsinal.h"
#include "frame/iniciar.h"
#include "frame/tmensagensqt.h"
#include "system/tsistema.h"
#include "frame/taplicacao.h"
#include "postagem/tfrmquilar.h"
#include "frame/tfrmprinc.h"
#include "logatualizacao/tfrmlogatuaplic.h"
#include "parametros/tfrmparametrosformulario.h"
#include "relatorios/tgerenciadorrelatorios.h"
#include "tickets/registrotickets.h"
#include "station/testacaosemtela.h"
#include "system/tlinhacomando.h"
#include "system/tregistrolog.h"
#include "versao.h"
#include "suporte/tfrmloginsuporte.h"
#include "suporte/tfrmselecionarbanco.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    // Read before the application object: --help, --version and a wrong option need no display.
    TLinhaComando linha(QStringLiteral("quilar"), QStringLiteral("Quilar - estação de apontamento da produção"),
                        versao::Texto(QStringLiteral("quilar")));
    linha.AceitarOpcoesQt();
    const QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Arquivo de configuração da estação."),
                                 QStringLiteral("ARQUIVO"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Mostra as janelas com dados de exemplo, sem banco de dados."));
    const QCommandLineOption semTela(
        QStringLiteral("sem-tela"),
        QStringLiteral("Estação sem janela: lê um código por linha da entrada padrão e escreve uma linha JSON por "
                       "leitura (codigo, resultado, mensagem, ms)."));
    linha.Adicionar(ini);
    linha.Adicionar(demo);
    linha.Adicionar(semTela);
    if (const auto saida = linha.Responder(TLinhaComando::Argumentos(argc, argv))) return *saida;
    TRegistroLog::Instalar();
    TSistema::FixarFusoHorario();

    if (linha.Definida(semTela)) {
        QCoreApplication app(argc, argv); // no display needed
        if (linha.Definida(ini)) TSistema::DefinirArquivoIni(linha.Valor(ini));
        return TEstacaoSemTela::Executar(stdin, stdout);
    }

    TAplicacao app(argc, argv);
    TMensagensQt mensagens;
    DefinirMensagens(&mensagens);
    if (linha.Definida(ini)) TSistema::DefinirArquivoIni(linha.Valor(ini));

    const bool demonstracao = linha.Definida(demo);
    if (!demonstracao) TfrmPrinc::DefinirCriadorTelaPrincipal(&TfrmQuilar::Criar);
    TfrmSelecionarBanco::Instalar();
    TfrmLoginSuporte::Instalar();
    // The windows of the support menu, each registered by its own module.
    TfrmParametrosFormulario::Registrar();
    TfrmLogAtuAplic::Registrar();
    RegistrarJanelasTickets();
    TGerenciadorRelatorios::Registrar();
    int codigoSaida = 1;
    std::unique_ptr<TfrmPrinc> frame = demonstracao ? CriarFrameDemonstracao() : CriarFramePrincipal(&codigoSaida);
    if (!frame) {
        DefinirMensagens(nullptr);
        return codigoSaida;
    }
    frame->show();
    if (demonstracao) ArrumarDemonstracao(frame.get());
    InstalarEncerramentoPorSinal(frame.get(), [f = frame.get()] { f->close(); });
    // A signal while the screen's start-up boxes were open: they closed, now the frame does.
    if (EncerramentoSolicitado()) QTimer::singleShot(0, frame.get(), &QWidget::close);
    const int r = app.exec();
    frame.reset();
    // The connections must go before Qt SQL's own globals do at process exit.
    TSistema::Liberar();
    DefinirMensagens(nullptr);
    return r;
}
