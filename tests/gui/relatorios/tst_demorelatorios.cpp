// The demo factory's reports: the templates stored by quilar-db with the label's code in PARAM,
// the label printed from them on the demo's own data, and the printable sheet of demo codes whose
// bar codes read back as the codes the tool lists.
#include "guiteste.h"
#include "tst_relatorios_comum.h"

#include "relatorios/timpressorapadrao.h"
#include "relatorios/tvisaorelatorioqt.h"
#include "reports/tdmfastreport.h"
#include "reports/tetiquetaparcial.h"
#include "sql/tconexao.h"
#include "sql/tsqlquery.h"

#include <QtTest>
#include <memory>

namespace {

// Builds a QString from UTF-8, so the accented literals keep their characters.
QString U(const char* s) { return QString::fromUtf8(s); }

// Path of the quilar-db tool in the build tree, taken from QUILAR_BINARY_DIR.
const QString kFerramenta = QStringLiteral(QUILAR_BINARY_DIR "/db/quilar-db");

// The tool's standard output; false when it failed.
bool Rodar(const QStringList& args, QString* saida = nullptr)
{
    QProcess p;
    p.start(kFerramenta, args);
    // Waits up to 300000 ms, enough for creating a whole database.
    p.waitForFinished(300000);
    // The tool's error output goes to the test log whenever it exits with a non-zero code.
    if (p.exitCode() != 0) qWarning("%s", p.readAllStandardError().constData());
    if (saida) *saida = QString::fromUtf8(p.readAllStandardOutput());
    // A crash counts as failure even if the exit code reads 0.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TstDemoRelatorios : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString banco;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Points FIREBIRD_LOCK into the temporary directory so the tests leave no lock files
        // elsewhere.
        qputenv("FIREBIRD_LOCK", dir.filePath(U("fblock")).toUtf8());
        QDir().mkpath(dir.filePath(U("fblock")));
        banco = dir.filePath(U("demo.fdb"));
        // The database has to exist before the demo command can fill it, so the order of these two
        // calls matters.
        QVERIFY(Rodar({U("criar"), banco, U("--rapido")}));
        QVERIFY(Rodar({U("demo"), banco}));
    }

    void etiquetaDaDemonstracaoSaiComOsClientesDaFicha()
    {
        TConexao con(U("demo"));
        con.DriverName = U("DevartFirebird");
        con.Params << U("Database=") + banco;
        {
            TSQLQuery q(&con);
            q.SetSQL(U("select CODIGO_RP, DESCRICAO_RP, PADRAO_RP, ARQUIVO_RP from REPORTS "
                       "where FORMULARIO_RP = 'frmQuilar' order by CODIGO_RP"));
            q.Open();
            // The screen has two stored reports; the first one by code is the default and holds
            // the shipped label template byte for byte.
            QCOMPARE(q.RecordCount(), 2);
            QCOMPARE(q.AsInteger(U("PADRAO_RP")), 1);
            QCOMPARE(q.Campo(U("ARQUIVO_RP")).toByteArray(), ModeloDemo(U("etiqueta_baixa_parcial.kreport")));
        }
        TSQLQuery q(&con);
        q.SetSQL(U("select VALOR_PA from PARAM where GRUPO_PA = 'QUILAR' and PARAM_PA = 'CODRELATORIO_LASER_BX_PARCIAL'"));
        q.Open();
        // The label's report code comes from PARAM; the lookup below confirms that it points to
        // the partial-posting label.
        const int cod = q.AsString(U("VALOR_PA")).toInt();
        q.SetSQL(U("select DESCRICAO_RP from REPORTS where CODIGO_RP = :C"));
        q.SetParam(U("C"), cod);
        q.Open();
        QCOMPARE(q.AsString(U("DESCRICAO_RP")), U("Etiqueta de baixa parcial"));

        // A sheet of the demo with its customers.
        q.SetSQL(U("select first 1 I.PROG_IT, I.FICHA_IT, C.NOME_CL from ITENSPV I join PEDVENDA P on P.NUM_PV = I.PEDIDO_IT "
                   "join CLIENTE C on C.COD_CL = P.CODCLI_PV order by I.PROG_IT, I.FICHA_IT"));
        q.Open();
        QVERIFY(!q.IsEmpty());
        const QString prog = q.AsString(U("PROG_IT")), ficha = q.AsString(U("FICHA_IT")), cliente = q.AsString(U("NOME_CL"));

        const QString impressora = dir.filePath(U("impressora"));
        // The default printer is sent to a folder of PDFs; the variable is removed again right
        // after printing.
        qputenv(TImpressoraPadrao::Variavel(), impressora.toUtf8());
        TEtiquetaParcial e;
        e.PrepararEtiquetaParcial({prog, ficha, U("0000"), U("P TESTE"), U("PADRÃO"), U("12"),
                                   U("1") + prog + ficha + U("0000")},
                                  &con);
        TVisaoRelatorioQt visao;
        TdmFastReport s(e.Componentes(), visao);
        s.DefinirConexao(&con);
        s.TituloRelatorio = U("EMISSÃO ETIQUETA BAIXA PARCIAL");
        s.SetDataSetPrincipal(&e.cdsImpBxParc);
        s.Formulario = U("frmQuilar");
        s.ImprimirDireto(cod);
        qunsetenv(TImpressoraPadrao::Variavel());
        con.Fechar();

        const QString pdf = QDir(impressora).filePath(U("impressao-1.pdf"));
        QCOMPARE(QDir(impressora).entryList(QDir::Files).size(), 1);
        const QString texto = TextoPdf(pdf);
        for (const QString& t : {prog, ficha, cliente, U("EMISSÃO ETIQUETA BAIXA PARCIAL"), U("PADRÃO")})
            QVERIFY2(texto.contains(t), qPrintable(t + U(" em:\n") + texto));
        QCOMPARE(CodigosDeBarras(pdf), QStringList{U("CODE-128:1") + prog + ficha + U("0000")});
    }

    void folhaDeCodigosLidaDeVoltaComOLeitor()
    {
        QString lista, saida;
        QVERIFY(Rodar({U("codigos"), banco}, &lista));
        QStringList codigos;
        for (const QString& l : lista.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!l.startsWith(QLatin1Char('('))) codigos << U("CODE-128:") + l.left(18).trimmed();
        QVERIFY(codigos.size() >= 10);
        const QString pdf = dir.filePath(U("codigos.pdf"));
        QVERIFY(Rodar({U("etiquetas"), banco, pdf}, &saida));
        // The tool reports how many codes it wrote and where.
        QCOMPARE(saida.trimmed(), U("%1 códigos em %2").arg(codigos.size()).arg(pdf));
        QStringList lidos = CodigosDeBarras(pdf);
        // Both lists are sorted, so the order of the codes on the sheet does not matter.
        lidos.sort();
        codigos.sort();
        QCOMPARE(lidos, codigos);
        const QString texto = TextoPdf(pdf);
        QVERIFY(texto.contains(U("códigos da demonstração")));
        QVERIFY(texto.contains(U("caixa coletiva")));
    }
};

QTEST_MAIN(TstDemoRelatorios)
#include "tst_demorelatorios.moc"
