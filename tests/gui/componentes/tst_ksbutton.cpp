// The action button and its image list: the setters' rules, the disabled picture and the artwork
// shipped for the program's action names.
#include "componentes/tksbutton.h"
#include "componentes/tksimagelist.h"

#include <QtTest>

class TstKSButton : public QObject {
    Q_OBJECT

    static QImage Cor(QColor c)
    {
        QImage i(16, 16, QImage::Format_ARGB32);
        i.fill(c);
        return i;
    }
    // GRAVAR, <no action>, PESQUISAR, FECHAR
    static void Preencher(TKSImageList& l)
    {
        l.Add("gravar", "&Gravar", Cor(Qt::blue));
        l.Add(QString(), QString(), Cor(Qt::red));
        l.Add("PESQUISAR", "&Pesquisar", Cor(Qt::green));
        l.Add("Fechar", "&Fechar", Cor(Qt::yellow));
    }

private Q_SLOTS:
    void itemGuardaAcaoMaiuscula()
    {
        TKSImageList l;
        Preencher(l);
        // Add stores the action in upper case, and IndiceAcao finds it whatever the case of the
        // argument: "fechar" gives 3.
        QCOMPARE(l.Images[0].Action(), QString("GRAVAR"));
        QCOMPARE(l.Images[3].Action(), QString("FECHAR"));
        QCOMPARE(l.IndiceAcao("fechar"), 3);
    }

    void action_data()
    {
        QTest::addColumn<bool>("comLista");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("indice");
        // When the button has a list, an action found in it is stored upper case with that item's
        // index. An action that is not found, or a button with no list, keeps the text as given
        // and index -1.
        QTest::newRow("minúsculas acham o item") << true << "gravar" << "GRAVAR" << 0;
        QTest::newRow("misturado") << true << "PesQuisar" << "PESQUISAR" << 2;
        QTest::newRow("sem item fica como digitado") << true << "Imprimir" << "Imprimir" << -1;
        QTest::newRow("vazio") << true << "" << "" << -1;
        QTest::newRow("sem lista fica como digitado") << false << "gravar" << "gravar" << -1;
    }
    void action()
    {
        QFETCH(bool, comLista);
        QFETCH(QString, valor);
        QFETCH(QString, action);
        QFETCH(int, indice);
        TKSImageList l;
        Preencher(l);
        TKSButton b;
        if (comLista) b.SetImageList(&l);
        // An index is set first so that the test can see that setting an action found in the list
        // resets ImageIndex to -1.
        b.SetImageIndex(1);
        b.SetAction(valor);
        QCOMPARE(b.Action(), action);
        QCOMPARE(b.IndiceAcao(), indice);
        // When the action is found, the button's picture comes from that action's item, not from
        // the index set earlier.
        if (indice >= 0) {
            QCOMPARE(b.ImageIndex(), -1);
            QCOMPARE(b.FiguraAtual(), l.Images[indice].Image);
        }
    }

    void imageIndex_data()
    {
        QTest::addColumn<int>("valor");
        QTest::addColumn<int>("imageIndex");
        QTest::addColumn<QString>("action");
        // Any index below -1 is stored as -1.
        QTest::newRow("abaixo de -1") << -5 << -1 << "";
        // An index that points at an item with an action is turned into that action. The index
        // then goes back to -1: 3 gives "FECHAR".
        QTest::newRow("item com ação") << 3 << -1 << "FECHAR";
        // An item with no action keeps its index. An index past the end of the list is kept as it
        // is, and no action is set.
        QTest::newRow("item sem ação") << 1 << 1 << "";
        QTest::newRow("fora da lista") << 9 << 9 << "";
    }
    void imageIndex()
    {
        QFETCH(int, valor);
        QFETCH(int, imageIndex);
        QFETCH(QString, action);
        TKSImageList l;
        Preencher(l);
        TKSButton b;
        b.SetImageList(&l);
        b.SetImageIndex(valor);
        QCOMPARE(b.ImageIndex(), imageIndex);
        QCOMPARE(b.Action(), action);
    }
    void imagemPorIndiceSemAcao()
    {
        TKSImageList l;
        Preencher(l);
        TKSButton b;
        b.SetImageList(&l);
        b.SetImageIndex(1);
        QCOMPARE(b.FiguraAtual(), l.Images[1].Image);
        b.setEnabled(false); // a picture chosen by index is drawn as it is
        QCOMPARE(b.FiguraAtual(), l.Images[1].Image);
    }
    // The order of the setters does not matter. An action set before the list is upper-cased and
    // indexed once the list arrives. An index set before the list is turned into the item's
    // action, and the index becomes -1.
    void listaAtribuidaDepoisReaplica()
    {
        TKSImageList l;
        Preencher(l);
        TKSButton porAcao;
        porAcao.SetAction("fechar");
        QCOMPARE(porAcao.IndiceAcao(), -1);
        porAcao.SetImageList(&l);
        QCOMPARE(porAcao.Action(), QString("FECHAR"));
        QCOMPARE(porAcao.IndiceAcao(), 3);

        TKSButton porIndice;
        porIndice.SetImageIndex(2);
        QCOMPARE(porIndice.ImageIndex(), 2);
        porIndice.SetImageList(&l);
        QCOMPARE(porIndice.Action(), QString("PESQUISAR"));
        QCOMPARE(porIndice.ImageIndex(), -1);
    }

    void desabilitada_data()
    {
        QTest::addColumn<QColor>("origem");
        QTest::addColumn<int>("contraste");
        QTest::addColumn<int>("cinza");
        // The expected greys fit this rule: take the integer mean of the three channels, raise it
        // by the contrast percentage, and cap it at 255. For example, 200 + 50% = 300 is capped to
        // 255. 100 + 50% = 150. (30+60+91)/3 = 60 with no contrast. (0+0+255)/3 = 85, plus 40% =
        // 119.
        QTest::newRow("200 com 50% satura") << QColor(200, 200, 200) << 50 << 255;
        QTest::newRow("100 com 50%") << QColor(100, 100, 100) << 50 << 150;
        QTest::newRow("média inteira sem contraste") << QColor(30, 60, 91) << 0 << 60;
        QTest::newRow("azul puro") << QColor(0, 0, 255) << 40 << 119;
    }
    void desabilitada()
    {
        QFETCH(QColor, origem);
        QFETCH(int, contraste);
        QFETCH(int, cinza);
        QImage img(2, 1, QImage::Format_ARGB32);
        img.setPixel(0, 0, qRgba(origem.red(), origem.green(), origem.blue(), 255));
        // The second pixel is fully transparent. The disabled picture must keep alpha 0 there and
        // not paint grey over it.
        img.setPixel(1, 0, qRgba(origem.red(), origem.green(), origem.blue(), 0));
        const QImage d = TKSButton::ImagemDesabilitada(img, contraste);
        QCOMPARE(d.pixel(0, 0), qRgba(cinza, cinza, cinza, 255));
        QCOMPARE(qAlpha(d.pixel(1, 0)), 0);
    }
    void desenhoDesabilitadoEmCinza()
    {
        // The button is built with no text and the GRAVAR action, so its drawing is mostly the
        // picture.
        TKSButton b(QString(), "GRAVAR");
        b.resize(40, 28);
        auto temCor = [](const QImage& img) {
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    // In a grey pixel the channels are equal. A gap of more than 60 between blue
                    // and red means real colour, so a greyed-out drawing finds no such pixel.
                    if (qAbs(c.blue() - c.red()) > 60) return true;
                }
            return false;
        };
        QVERIFY(temCor(b.grab().toImage())); // the save picture is blue
        b.setEnabled(false);
        QVERIFY(!temCor(b.grab().toImage()));
    }

    // Every action name in the list must have an item in the shared imPadrao list. The item must
    // have a picture of the list's Width × Height that is opaque at the centre or one third of the
    // way across, so the picture is not blank where it is drawn.
    void imPadraoTemArteParaCadaAcao()
    {
        const QStringList acoes = {"GRAVAR",   "FECHAR",  "PESQUISAR", "REFRESH", "CONFIGURAR", "ABRIR",
                                   "CANCELAR", "OK",      "INSERIR",   "EXCLUIR", "IMPRIMIR",   "ETIQUETA",
                                   "ENVIAR",   "ADICIONAR", "REMOVER", "DOWNLOAD", "ANEXO",     "IMAGEM",
                                   "USUARIO",  "LOGIN",   "VALIDAR",   "DATA",    "NOVO",       "ALTERAR"};
        TKSImageList& l = imPadrao();
        QCOMPARE(l.objectName(), QString("imPadrao"));
        for (const QString& a : acoes) {
            const int i = l.IndiceAcao(a);
            QVERIFY2(i >= 0, qPrintable(a));
            const QImage& img = l.Images[i].Image;
            QVERIFY2(!img.isNull(), qPrintable(a));
            QCOMPARE(img.size(), QSize(l.Width, l.Height));
            QVERIFY2(img.pixelColor(img.width() / 2, img.height() / 2).alpha() > 0
                         || img.pixelColor(img.width() / 3, img.height() / 2).alpha() > 0,
                     qPrintable(a));
        }
    }
    void tamanhoSugeridoIncluiFigura()
    {
        QPushButton simples("Gravar");
        TKSButton b("Gravar", "GRAVAR");
        // The suggested width must grow by at least 16 pixels over a plain QPushButton with the
        // same text, room for the picture.
        QVERIFY(b.sizeHint().width() >= simples.sizeHint().width() + 16);
    }
};

QTEST_MAIN(TstKSButton)
#include "tst_ksbutton.moc"
