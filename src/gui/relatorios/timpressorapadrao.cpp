/*
 * Prints a document either to the default printer or, when the environment variable names a
 * folder, to a new PDF file in that folder.
 */
#include "relatorios/timpressorapadrao.h"

#include "relatorios/texportadorrelatorio.h"
#include "sql/equilarerror.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

QString TImpressoraPadrao::Imprimir(ORODocument& doc)
{
    const QString pasta = qEnvironmentVariable(Variavel());
    if (!pasta.isEmpty()) {
        // The folder is created when it is missing.
        QDir().mkpath(pasta);
        QString arquivo;
        // Takes the lowest free number. For example, with impressao-1.pdf and impressao-2.pdf
        // present the print goes to impressao-3.pdf; if only impressao-2.pdf exists, it goes to
        // impressao-1.pdf.
        for (int n = 1;; ++n) {
            arquivo = QDir(pasta).filePath(QStringLiteral("impressao-%1.pdf").arg(n));
            if (!QFileInfo::exists(arquivo)) break;
        }
        TExportadorRelatorio::ExportarPdf(doc, arquivo);
        return arquivo;
    }
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    if (padrao.isNull()) throw EQuilarError(QStringLiteral("Nenhuma impressora padrão configurada."));
    QPrinter p(padrao, QPrinter::HighResolution);
    TExportadorRelatorio::Imprimir(doc, p);
    return padrao.printerName();
}
