// Reports rendered by KReport on in-memory datasets: the demo label and list on paper (PDF read
// back with pdftotext, bar codes decoded with zbarimg), the exports read back, the data source's
// rows and order, and the sort markers kept by the designer.
#include "guiteste.h"
#include "tst_relatorios_comum.h"

#include "relatorios/tdocumentorelatorio.h"
#include "relatorios/texportadorrelatorio.h"
#include "relatorios/timpressorapadrao.h"
#include "relatorios/tksreportdatasource.h"
#include "reports/tcomponentesrelatorio.h"
#include "reports/tmodelorelatorio.h"
#include "reports/tordemrelatorio.h"
#include "sql/tksclientdataset.h"

#include <KReportDesigner>
#include <KReportPluginManager>
#include <QDomDocument>
#include <QTextCodec>
#include <QtTest>

namespace {

// Builds a QString from UTF-8 for the accented literals.
QString U(const char* s) { return QString::fromUtf8(s); }

// The partial-posting label's datasets with the given customers.
struct TEtiqueta {
    // The one-row master dataset; pedidos holds the detail rows.
    TKSClientDataSet cab{QStringLiteral("cdsImpBxParc")};
    TKSClientDataSet pedidos{QStringLiteral("cdsPedidos")};
    QVector<TDataSetRelatorio> detalhes;

    explicit TEtiqueta(const QList<QStringList>& clientes)
    {
        cab.CreateDataSet({{"PROG", QMetaType::QString}, {"FICHA", QMetaType::QString}, {"SUBFICHA", QMetaType::QString},
                           {"PRODUTO", QMetaType::QString}, {"PADRON", QMetaType::QString},
                           {"QTDE_TOTAL", QMetaType::QString}, {"CODIGO_BARRAS", QMetaType::QString}});
        cab.Append();
        // The values follow the field order above; the bar code is "1" + 000123 + 0004 + 0002 =
        // 100012300040002.
        const QStringList v = {"000123", "0004", "0002", U("BOTA COURO 1020"), U("07 PRETO FOSCO"), "10",
                               "100012300040002"};
        for (int i = 0; i < v.size(); ++i) cab.Fields(i).SetValue(v[i]);
        cab.Post();
        pedidos.CreateDataSet({{"PEDIDO", QMetaType::QString}, {"ITEM", QMetaType::QString},
                               {"COD_CLI", QMetaType::Int}, {"NOME_CLI", QMetaType::QString}});
        for (const QStringList& c : clientes) {
            pedidos.Append();
            pedidos.Fields(0).SetValue(c[0]);
            pedidos.Fields(1).SetValue(c[1]);
            // COD_CLI is an Int field, so the text from the list is converted first.
            pedidos.Fields(2).SetValue(c[2].toInt());
            pedidos.Fields(3).SetValue(c[3]);
            pedidos.Post();
        }
        // The detail is placed on its first row before the report reads it.
        pedidos.First();
        detalhes = {{QStringLiteral("frxDadosProgFichaImpBxParc"), &pedidos, &cab, {}}};
    }
    KReportDataSource* Dados(const QString& titulo = U("EMISSÃO ETIQUETA BAIXA PARCIAL"))
    {
        // Adds four fixed values next to the data fields (title, company name, company code,
        // report code 7); only the title can be changed per call.
        return new TKSReportDataSource(&cab, detalhes, {{QStringLiteral("TITULO_RELATORIO"), titulo},
                                                        {QStringLiteral("NOME_EMPRESA"), U("CALÇADOS DEMONSTRAÇÃO")},
                                                        {QStringLiteral("COD_EMPRESA"), QStringLiteral("DEMO")},
                                                        {QStringLiteral("CODIGO_RELATORIO"), 7}});
    }
};

// Row i gets order 5000+i padded to 8 digits, item i%7+1 padded to 3, customer code i%4+1, and a
// name from the four below with " i" added from i=4 on; for i=5: 00005005, 006, 2, "CALÇADOS
// D'ÁVILA 5".
QList<QStringList> Clientes(int n)
{
    QList<QStringList> r;
    // The names include an apostrophe, a semicolon and double quotes, so the CSV and HTML exports
    // have to escape them.
    const QStringList nomes = {U("LOJAS PASSO CERTO"), U("CALÇADOS D'ÁVILA"), U("BETA; \"FILHOS\""), U("REDE PÉ NO CHÃO")};
    for (int i = 0; i < n; ++i)
        r << QStringList{QStringLiteral("%1").arg(5000 + i, 8, 10, QLatin1Char('0')),
                         QStringLiteral("%1").arg(i % 7 + 1, 3, 10, QLatin1Char('0')), QString::number(i % 4 + 1),
                         nomes[i % 4] + (i >= 4 ? QStringLiteral(" %1").arg(i) : QString())};
    return r;
}

} // namespace

class TstMotorRelatorio : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The label's bar code needs the KReport barcode plugin; without it the other checks would
        // not hold.
        QVERIFY(KReportPluginManager::self()->pluginIds().contains(QStringLiteral("org.kde.kreport.barcode")));
    }

    void etiquetaDemoSaiComTextosECodigoDeBarrasLegivel()
    {
        TEtiqueta e({{"00005000", "001", "3", U("MAGAZINE SUL")}, {"00005001", "002", "1", U("LOJAS PASSO CERTO")},
                     {"00005002", "001", "2", U("CALÇADOS D'ÁVILA")}});
        TDocumentoRelatorio doc(ModeloDemo(QStringLiteral("etiqueta_baixa_parcial.kreport")), e.Dados());
        QVERIFY(doc.Documento());
        const QString pdf = dir.filePath(QStringLiteral("etiqueta.pdf"));
        TExportadorRelatorio::ExportarPdf(*doc.Documento(), pdf);
        QCOMPARE(PaginasPdf(pdf), 1);
        const QString texto = TextoPdf(pdf);
        for (const QString& t : {U("EMISSÃO ETIQUETA BAIXA PARCIAL"), U("000123"), U("0004"), U("0002"),
                                 U("BOTA COURO 1020"), U("07 PRETO FOSCO"), U("MAGAZINE SUL"), U("LOJAS PASSO CERTO"),
                                 U("CALÇADOS D'ÁVILA"), U("00005001")})
            QVERIFY2(texto.contains(t), qPrintable(t + U(" em:\n") + texto));
        // Any whitespace may separate "Qtde:", the 10 and "pares" in the extracted text.
        QVERIFY(QRegularExpression(U("Qtde:\\s+10\\s+pares")).match(texto).hasMatch());
        // The reading, once on the label, as the station decodes it.
        QCOMPARE(CodigosDeBarras(pdf), QStringList{U("CODE-128:100012300040002")});
    }

    void impressoraPadraoDirigidaAUmaPastaDePdf()
    {
        const QString pasta = dir.filePath(QStringLiteral("impressora"));
        qputenv(TImpressoraPadrao::Variavel(), pasta.toUtf8());
        TEtiqueta e(Clientes(2));
        for (int vez = 1; vez <= 2; ++vez) {
            TDocumentoRelatorio doc(ModeloDemo(QStringLiteral("etiqueta_baixa_parcial.kreport")), e.Dados());
            // Each print goes to the next free name: impressao-1.pdf, then impressao-2.pdf.
            QCOMPARE(TImpressoraPadrao::Imprimir(*doc.Documento()), QDir(pasta).filePath(QStringLiteral("impressao-%1.pdf").arg(vez)));
        }
        qunsetenv(TImpressoraPadrao::Variavel());
        QCOMPARE(QDir(pasta).entryList(QDir::Files).size(), 2);
        // LOJAS PASSO CERTO is the first name from Clientes(2), so the second print carries the
        // data too.
        QVERIFY(TextoPdf(QDir(pasta).filePath(QStringLiteral("impressao-2.pdf"))).contains(U("LOJAS PASSO CERTO")));
    }

    void exportacoesDaListaLidasDeVoltaIguaisAoDataSet()
    {
        TEtiqueta e(Clientes(90));
        // The support user's stored order: customer, then order, descending.
        TOrdemRelatorio::CriarIndice(e.pedidos, QStringLiteral("COD_CLI;PEDIDO @DESC"));
        QVector<QStringList> esperado;
        // The expected rows are read from the dataset after indexing, so they follow the stored
        // order.
        for (int i = 0; i < e.pedidos.RecordCount(); ++i) {
            QStringList l;
            for (int c = 0; c < 4; ++c) l << e.pedidos.ValorNaLinha(i, c).toString();
            esperado << l;
        }
        auto gerar = [&] {
            return std::make_unique<TDocumentoRelatorio>(ModeloDemo(QStringLiteral("pedidos_ficha.kreport")),
                                                         e.Dados(U("Pedidos e clientes da ficha")));
        };
        auto doc = gerar();
        // 90 detail rows are enough for more than one page.
        QVERIFY(doc->Paginas() > 1);
        // Only the order lines (they start with an order number), in the order the dataset gives;
        // the cells between them belong to the columns of the page header.
        auto linhasPedido = [](const QVector<QStringList>& grade) {
            QVector<QStringList> r;
            for (QStringList l : grade) {
                l.removeAll(QString());
                // A row is kept only when its first non-empty cell is eight digits, the
                // order-number format from Clientes.
                if (!l.isEmpty() && QRegularExpression(U("^\\d{8}$")).match(l.first()).hasMatch()) r << l;
            }
            return r;
        };

        const QString csv = dir.filePath(QStringLiteral("lista.csv"));
        int chamadas = 0;
        TExportadorRelatorio::ExportarCsv(*doc->Documento(), csv, [&](int feitas, int total) {
            ++chamadas;
            return feitas <= total;
        });
        QCOMPARE(chamadas, doc->Paginas());
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bruto = f.readAll();
        // C3 87 is UTF-8 for Ç; since it is absent, the file is decoded as Windows-1252.
        QVERIFY(!bruto.contains("\xC3\x87")); // not UTF-8
        const QString texto = QTextCodec::codecForName("Windows-1252")->toUnicode(bruto);
        QVector<QStringList> lidas;
        // Rows end with CR LF; empty rows are skipped.
        for (QString linha : texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // The one quoted name: ;-separated cells otherwise.
            QStringList cel;
            QString atual;
            bool aspas = false;
            for (int i = 0; i < linha.size(); ++i) {
                const QChar c = linha[i];
                // A doubled quote inside a quoted cell stands for one quote: "BETA; ""FILHOS"""
                // reads as BETA; "FILHOS".
                if (aspas && c == QLatin1Char('"') && i + 1 < linha.size() && linha[i + 1] == QLatin1Char('"')) { atual += c; ++i; }
                else if (c == QLatin1Char('"')) aspas = !aspas;
                else if (c == QLatin1Char(';') && !aspas) { cel << atual; atual.clear(); }
                else atual += c;
            }
            cel << atual;
            lidas << cel;
        }
        QCOMPARE(linhasPedido(lidas), esperado);
        QVERIFY(texto.contains(U("Pedidos e clientes da ficha")));

        const QString xlsx = dir.filePath(QStringLiteral("lista.xlsx"));
        TExportadorRelatorio::ExportarXlsx(*doc->Documento(), xlsx);
        QCOMPARE(linhasPedido(LerXlsx(xlsx)), esperado);

        const QString html = dir.filePath(QStringLiteral("lista.html"));
        TExportadorRelatorio::ExportarHtml(*doc->Documento(), html);
        QFile h(html);
        QVERIFY(h.open(QIODevice::ReadOnly));
        const QString pagina = QString::fromUtf8(h.readAll());
        QCOMPARE(pagina.count(U("class=\"pagina\"")), doc->Paginas());
        // The apostrophe may appear escaped as &#x27; or as is; both forms are accepted.
        QVERIFY(pagina.contains(U("CALÇADOS D&#x27;ÁVILA")) || pagina.contains(U("CALÇADOS D'ÁVILA")));
        // Double quotes must be escaped, while the semicolon stays as it is.
        QVERIFY(pagina.contains(U("BETA; &quot;FILHOS&quot;")));

        // PDF: every page numbered "n / total", the lines in the same order.
        const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
        TExportadorRelatorio::ExportarPdf(*gerar()->Documento(), pdf);
        const QString textoPdf = TextoPdf(pdf);
        QCOMPARE(PaginasPdf(pdf), doc->Paginas());
        // Looks for "N / N" with N the page count, which only the last page's number gives.
        QVERIFY2(QRegularExpression(QStringLiteral("\\b%1\\s*/\\s*%1\\b").arg(doc->Paginas())).match(textoPdf).hasMatch(),
                 qPrintable(textoPdf.right(400)));
        // The first expected customer appears before the last one, so the PDF keeps the dataset's
        // order.
        QVERIFY(textoPdf.indexOf(esperado.first()[3]) < textoPdf.indexOf(esperado.last()[3]));
    }

    void fonteDeDadosUmaLinhaPorDetalheNaOrdemDoDataSet()
    {
        // The orders are given out of order; the index on PEDIDO below puts 00000001 first.
        TEtiqueta e({{"00000002", "001", "2", "B"}, {"00000001", "001", "1", "A"}});
        // A second label row without orders of its own in a master-linked detail.
        e.cab.Append();
        e.cab.SetFieldValue(QStringLiteral("PROG"), QStringLiteral("000999"));
        e.cab.Post();
        e.pedidos.SetIndexFieldNames(QStringLiteral("PEDIDO"));
        TKSReportDataSource aninhado(&e.cab, e.detalhes, {{QStringLiteral("TITULO_RELATORIO"), QStringLiteral("T")}});
        QVERIFY(aninhado.open());
        // A nested table belongs to every row of its master.
        QCOMPARE(aninhado.recordCount(), qint64(4));
        QStringList linhas;
        do linhas << aninhado.value(QStringLiteral("PROG")).toString() + QLatin1Char('/') +
                         aninhado.value(QStringLiteral("PEDIDO")).toString() + QLatin1Char('/') +
                         aninhado.value(QStringLiteral("TITULO_RELATORIO")).toString();
        while (aninhado.moveNext());
        QCOMPARE(linhas, (QStringList{"000123/00000001/T", "000123/00000002/T", "000999/00000001/T", "000999/00000002/T"}));
        // The engine walked the main dataset to its end.
        QVERIFY(e.cab.Eof());

        TKSClientDataSet det(QStringLiteral("cdsDet"));
        det.CreateDataSet({{"PROG", QMetaType::QString}, {"TAM", QMetaType::QString}, {"QTDE", QMetaType::Double}});
        for (const QVariantList& l : QList<QVariantList>{{"000123", "38", 2.5}, {"000123", "37", 4.0}}) {
            det.Append();
            for (int i = 0; i < 3; ++i) det.Fields(i).SetValue(l[i]);
            det.Post();
        }
        // Linked by PROG, so only master 000123 has details; 000999 has none.
        TKSReportDataSource ligado(&e.cab, {{QStringLiteral("frxDet"), &det, &e.cab, QStringLiteral("PROG")}});
        KReportDataSource::SortedField porTam;
        porTam.setField(QStringLiteral("TAM"));
        // Sorting by TAM puts 37 before 38, and the empty size of 000999 sorts first.
        ligado.setSorting({porTam});
        QVERIFY(ligado.open());
        // Detail fields named like a master field carry the detail's name.
        QVERIFY(ligado.fieldNames().contains(QStringLiteral("frxDet.PROG")));
        QStringList r;
        do r << ligado.value(QStringLiteral("PROG")).toString() + QLatin1Char('/') + ligado.value(QStringLiteral("TAM")).toString() +
                    QLatin1Char('/') + ligado.value(QStringLiteral("QTDE")).toString();
        while (ligado.moveNext());
        // Sorted by size; a master row without details still prints once.
        QCOMPARE(r, (QStringList{"000999//", "000123/37/4", "000123/38/2.5"}));
    }

    void marcadorDeOrdenacaoSobreviveAoDesigner()
    {
        // Designer round trips of the shipped templates, and of the list without its second marker.
        auto salvoPeloDesigner = [](const QByteArray& modelo) {
            QDomDocument xml;
            xml.setContent(modelo);
            KReportDesigner designer(nullptr, xml.documentElement());
            QDomDocument salvo;
            salvo.appendChild(salvo.importNode(designer.document(), true));
            return salvo.toByteArray();
        };
        const QByteArray lista = ModeloDemo(QStringLiteral("pedidos_ficha.kreport"));
        QByteArray soPrincipal = lista;
        // Renaming cbListaDB to "marca" leaves the list with its main marker only, which must read
        // as OP instead of TD.
        soPrincipal.replace("report:name=\"cbListaDB\"", "report:name=\"marca\"");
        struct Caso {
            QByteArray modelo;
            const char* tipo;
        };
        for (const Caso& c : {Caso{lista, "TD"}, Caso{soPrincipal, "OP"},
                              Caso{ModeloDemo(QStringLiteral("etiqueta_baixa_parcial.kreport")), "SO"}}) {
            QCOMPARE(TModeloRelatorio::TipoOrdenacao(c.modelo), QString::fromLatin1(c.tipo));
            const QByteArray uma = salvoPeloDesigner(c.modelo);
            QCOMPARE(TModeloRelatorio::TipoOrdenacao(uma), QString::fromLatin1(c.tipo));
            // A second round trip through the designer must keep the same sorting type.
            QCOMPARE(TModeloRelatorio::TipoOrdenacao(salvoPeloDesigner(uma)), QString::fromLatin1(c.tipo));
        }
    }

    void modeloVazioOuInvalidoNaoGeraPaginas()
    {
        TEtiqueta e(Clientes(1));
        // An empty template, XML that is not a report and text that is not XML all give no
        // document and zero pages.
        for (const QByteArray& m : {QByteArray(), QByteArray("<nada/>"), QByteArray("não é xml")}) {
            TDocumentoRelatorio doc(m, e.Dados());
            QVERIFY(!doc.Documento());
            QCOMPARE(doc.Paginas(), 0);
        }
    }
};

QTEST_MAIN(TstMotorRelatorio)
#include "tst_motorrelatorio.moc"
