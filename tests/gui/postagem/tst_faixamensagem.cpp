// The station's message strip on its own: the outcome's colour, the normal and the reduced height,
// and a message too long for the strip drawn smaller until it fits, full size again when it grows.
#include "postagem/tfaixamensagem.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Longer than the strip can show at full size when the window is 500 px wide or the strip is
// reduced, so those rows expect a smaller font.
const char* const kLonga = "Ficha já atualizada em 10/05/2024 07:40:00 no setor COSTURA. Func: JOAO DA SILVA";
// Fits at full size in a 1600 px window but not at 400 px, which lets the resize test see both
// sizes.
const char* const kMedia = "Ficha já atualizada em 10/05/2024 07:40:00. Func: JOAO";

// A window holding only the strip, as wide as asked.
struct TJanela {
    QWidget w;
    TFaixaMensagem* faixa;
    TJanela(int largura, bool reduzida)
    {
        // Zero margins make the strip as wide as the window, so the width passed in is the width
        // the text has to fit.
        auto* l = new QVBoxLayout(&w);
        l->setContentsMargins(0, 0, 0, 0);
        faixa = new TFaixaMensagem(U("pnErro"), U("lbErro"), &w);
        faixa->DefinirReduzida(reduzida);
        l->addWidget(faixa);
        // The stretch takes the spare height of the 200 px window, so the strip keeps its own
        // height and the height checks see the strip's value, not the window's.
        l->addStretch(1);
        w.resize(largura, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // Pixel (3,3) is near the label's top-left corner, away from the centred text, so it reads the
    // background the outcome painted.
    QColor Cor() const { return faixa->Rotulo()->grab().toImage().pixelColor(3, 3); }
    // The text as drawn fits the label.
    bool Cabe() const
    {
        const QLabel* r = faixa->Rotulo();
        const QRect b = QFontMetrics(r->font()).boundingRect(QRect(0, 0, r->width(), 10000),
                                                             Qt::AlignCenter | Qt::TextWordWrap, r->text());
        return b.height() <= r->height() && b.width() <= r->width();
    }
};

} // namespace

class TstFaixaMensagem : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The object names given to the constructor become the names of the strip and its label, which
    // is why findChild finds both. The strip stays hidden after its window is shown, and the first
    // Exibir is what makes it visible.
    void ocultaAteAPrimeiraMensagem()
    {
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* faixa = new TFaixaMensagem(U("pnMsgFichaCorte"), U("lbMsgFichaCorte"), &w);
        l->addWidget(faixa);
        w.show();
        QVERIFY(!faixa->isVisible());
        QCOMPARE(w.findChild<TFaixaMensagem*>(U("pnMsgFichaCorte")), faixa);
        QCOMPARE(w.findChild<QLabel*>(U("lbMsgFichaCorte")), faixa->Rotulo());
        QCOMPARE(faixa->Rotulo()->text(), U("Mensagem de Erro / Alerta"));
        QVERIFY(faixa->Rotulo()->font().bold());
        faixa->Exibir(U("Ficha Atualizada."), TTipoMensagem::Sucesso);
        QVERIFY(faixa->isVisible());
        faixa->Ocultar();
        QVERIFY(!faixa->isVisible());
    }

    // Each row gives the window width, reduced or normal height, the text, success or error, and
    // whether the font is expected to stay at the full size of 40.
    void corAlturaETamanhoDoTexto_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<bool>("reduzida");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("sucesso");
        QTest::addColumn<bool>("inteira");
        QTest::newRow("curta, verde") << 1000 << false << U("Ficha Atualizada.") << true << true;
        QTest::newRow("curta, vermelha, reduzida") << 1000 << true << U("Prog./Ficha não encontrada.") << false << true;
        QTest::newRow("longa, estreita") << 500 << false << U(kLonga) << false << false;
        QTest::newRow("longa, reduzida") << 1000 << true << U(kLonga) << false << false;
    }
    void corAlturaETamanhoDoTexto()
    {
        QFETCH(int, largura);
        QFETCH(bool, reduzida);
        QFETCH(QString, texto);
        QFETCH(bool, sucesso);
        QFETCH(bool, inteira);
        TJanela j(largura, reduzida);
        j.faixa->Exibir(texto, sucesso ? TTipoMensagem::Sucesso : TTipoMensagem::Erro);
        // The height depends only on the reduced flag, 60 or 99, never on how long the text is.
        QCOMPARE(j.faixa->height(), reduzida ? 60 : 99);
        QCOMPARE(j.Cor(), sucesso ? QColor(0, 128, 0) : QColor(255, 0, 0));
        QCOMPARE(j.faixa->Rotulo()->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(j.faixa->Rotulo()->text(), texto);
        // A text that fits keeps size 40; one that does not must come out below 40, and the
        // failure message prints the size reached.
        if (inteira) QCOMPARE(j.faixa->TamanhoFonte(), 40);
        else QVERIFY2(j.faixa->TamanhoFonte() < 40, qPrintable(QString::number(j.faixa->TamanhoFonte())));
        // Checked for every row, so a shrunk font must also end up small enough to fit.
        QVERIFY(j.Cabe());
    }

    // The strip follows its window: narrowed, the message shrinks; widened, it is full size again.
    void acompanhaALarguraDaJanela()
    {
        TJanela j(1600, false);
        j.faixa->Exibir(U(kMedia), TTipoMensagem::Erro);
        QCOMPARE(j.faixa->TamanhoFonte(), 40);
        // Resizing reaches the strip through layout and resize events, so the next checks use
        // QTRY_, which polls until the size changes or the timeout ends.
        j.w.resize(400, 200);
        QTRY_VERIFY(j.faixa->TamanhoFonte() < 40);
        QVERIFY(j.Cabe());
        j.w.resize(1600, 200);
        // Widening has to bring the size back to exactly 40, so shrinking cannot be one-way.
        QTRY_COMPARE(j.faixa->TamanhoFonte(), 40);
    }
};

QTEST_MAIN(TstFaixaMensagem)
#include "tst_faixamensagem.moc"
