/*
 * Runs the station without a screen. It creates the system connections and a station wired to a
 * screenless view and a silent player. Each non-blank input line is fed to EnterCodigoBarras as if
 * it had been typed in the barcode field. One compact JSON line per reading carries the view's
 * verdict, its message and the elapsed milliseconds. A startup EQuilarError gives exit code 1; an
 * error during a reading becomes that line's message.
 */
#include "station/testacaosemtela.h"

#include "sql/equilarerror.h"
#include "station/itocadortom.h"
#include "station/testacao.h"
#include "station/tvisaosemtela.h"
#include "system/tsistema.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <memory>

QByteArray TEstacaoSemTela::Linha(const QString& codigo, bool verde, const QString& mensagem, double ms)
{
    QJsonObject o;
    o.insert(QStringLiteral("codigo"), codigo);
    o.insert(QStringLiteral("resultado"), verde ? QStringLiteral("verde") : QStringLiteral("vermelho"));
    o.insert(QStringLiteral("mensagem"), mensagem);
    // Rounds to three decimals, i.e. microseconds: 12.34567 ms is written as 12.346.
    o.insert(QStringLiteral("ms"), std::round(ms * 1000.0) / 1000.0);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

int TEstacaoSemTela::Executar(std::FILE* entrada, std::FILE* saida)
{
    TVisaoSemTela visao;
    TTocadorSilencioso silencio;
    std::unique_ptr<TEstacao> est;
    try {
        TSistema& sis = Sistema();
        sis.CriarConexoes();
        sis.ConfigurarConexoes();
        est = std::make_unique<TEstacao>(visao, &silencio);
        est->Criar();
        est->Mostrar();
    } catch (const EQuilarError& e) {
        std::fprintf(stderr, "quilar: %s\n", e.Mensagem().toLocal8Bit().constData());
        // The station is destroyed before the system is released, on the error path as on the
        // normal one.
        est.reset();
        TSistema::Liberar();
        return 1;
    }

    // fgets returns a line longer than 4095 bytes in several pieces, and each piece is handled as
    // a separate code.
    char buf[4096];
    QElapsedTimer relogio;
    while (std::fgets(buf, sizeof buf, entrada)) {
        const QString codigo = QString::fromUtf8(buf).trimmed();
        if (codigo.isEmpty()) continue;
        visao.NovaLeitura();
        visao.DefinirCodigoBarras(codigo);
        // verde stays false when EnterCodigoBarras throws, so an error line reads "vermelho".
        bool verde = false;
        QString mensagem;
        relogio.start();
        try {
            est->EnterCodigoBarras();
            verde = visao.Verde();
            mensagem = visao.Mensagem();
        } catch (const EQuilarError& e) {
            // The screen shows these in its error box; nothing of the reading was kept.
            mensagem = e.Mensagem();
        }
        const double ms = relogio.nsecsElapsed() / 1e6;
        const QByteArray l = Linha(codigo, verde, mensagem, ms);
        std::fwrite(l.constData(), 1, size_t(l.size()), saida);
        std::fputc('\n', saida);
        // Flushed after every line, so a driving process receives each result as soon as it is
        // written.
        std::fflush(saida);
    }
    est.reset();
    TSistema::Liberar();
    return 0;
}
