/*
 * Runs external command-line tools through QProcess and reads their standard output, so tests can
 * check generated reports without a PDF or spreadsheet library. SaidaDe underlies every helper
 * that calls a tool. When a tool is missing or fails, the result is empty text, zero pages, no
 * codes or no rows.
 */
#pragma once
// Reading back what reports produce: the text of a PDF (pdftotext), the bar codes on its pages
// (rasterised with pdftoppm, decoded with zbarimg), the cells of an .xlsx (unzip) and the templates
// shipped with the demo factory.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <QXmlStreamReader>

// Standard output of a program; empty when it fails.
inline QByteArray SaidaDe(const QString& programa, const QStringList& args, int* codigo = nullptr)
{
    QProcess p;
    p.start(programa, args);
    // Waits up to two minutes. The exit code is -1 when the process did not exit normally, and
    // whatever reached standard output is still returned.
    p.waitForFinished(120000);
    if (codigo) *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

inline QString TextoPdf(const QString& pdf)
{
    return QString::fromUtf8(SaidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

inline int PaginasPdf(const QString& pdf)
{
    const QString info = QString::fromUtf8(SaidaDe(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Zero when pdfinfo gives no Pages line, as when it cannot run.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Every bar code zbarimg reads on the PDF's pages, as "CODE-128:<data>", page after page.
inline QStringList CodigosDeBarras(const QString& pdf)
{
    QTemporaryDir dir;
    // Renders each page at 300 dpi in grey to PNG files whose names start with p. The folder and
    // the images are removed when dir leaves scope.
    SaidaDe(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                         QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("p"))});
    QStringList r;
    QStringList paginas = QDir(dir.path()).entryList({QStringLiteral("p*.png")}, QDir::Files, QDir::Name);
    for (const QString& png : paginas)
        for (const QString& l : QString::fromUtf8(SaidaDe(QStringLiteral("zbarimg"), {QStringLiteral("-q"), dir.filePath(png)}))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            r << l.trimmed();
    return r;
}

// The first sheet of an .xlsx as rows of texts (shared strings resolved).
inline QVector<QStringList> LerXlsx(const QString& arquivo)
{
    QStringList compartilhadas;
    {
        QXmlStreamReader x(SaidaDe(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, QStringLiteral("xl/sharedStrings.xml")}));
        QString atual;
        bool dentro = false;
        while (!x.atEnd()) {
            x.readNext();
            // A shared string can hold several t runs, as in rich text; they are joined into one
            // entry. A t element counts only inside si.
            if (x.isStartElement() && x.name() == QLatin1String("si")) { atual.clear(); dentro = true; }
            else if (x.isStartElement() && x.name() == QLatin1String("t") && dentro) atual += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si")) { compartilhadas << atual; dentro = false; }
        }
    }
    QVector<QStringList> linhas;
    QXmlStreamReader x(SaidaDe(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, QStringLiteral("xl/worksheets/sheet1.xml")}));
    QString ref, tipo;
    while (!x.atEnd()) {
        x.readNext();
        // Each cell element sets the reference and type used by the v that follows. Cells without
        // a v add nothing.
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            tipo = x.attributes().value(QStringLiteral("t")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^([A-Z]+)(\\d+)$")).match(ref);
            int col = 0;
            // Column letters are read as base 26 with A=1. For AB12, col = 1*26 + 2 = 28 and lin =
            // 11, so the value lands in row 11 at index 27.
            for (QChar c : m.captured(1)) col = col * 26 + (c.unicode() - 'A' + 1);
            const int lin = m.captured(2).toInt() - 1;
            while (linhas.size() <= lin) linhas.append(QStringList());
            while (linhas[lin].size() < col) linhas[lin].append(QString());
            // Type s means the value is an index into the shared strings; any other type keeps the
            // raw text.
            linhas[lin][col - 1] = tipo == QLatin1String("s") ? compartilhadas.value(v.toInt()) : v;
        }
    }
    return linhas;
}

inline QByteArray ModeloDemo(const QString& nome)
{
    // Reads the named template from db/relatorios in the source tree.
    QFile f(QStringLiteral(QUILAR_SOURCE_DIR "/db/relatorios/") + nome);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
