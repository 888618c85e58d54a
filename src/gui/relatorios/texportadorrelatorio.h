#pragma once
// A rendered report on paper or in files: printers and PDF through KReport's print renderer, HTML
// with the pages' boxes in place, and the texts of the pages as a grid for CSV (";") and .xlsx.
//
// The print renderer scales a document's pages in place: a document serves one print or PDF.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class ORODocument;
class QPrinter;

class TExportadorRelatorio {
public:
    // Called after each page with (pages done, pages in all); false cancels.
    using TProgresso = std::function<bool(int feitas, int total)>;

    // Throws EQuilarError when the printer cannot be started.
    static void Imprimir(ORODocument& doc, QPrinter& impressora);
    static void ExportarPdf(ORODocument& doc, const QString& arquivo);
    static void ExportarHtml(ORODocument& doc, const QString& arquivo, const TProgresso& progresso = {});
    // The texts of every page: one row per line of text boxes, one column per left edge in use.
    static QVector<QStringList> Grade(ORODocument& doc, const TProgresso& progresso = {});
    // Separator ";", quotes only where a text needs them, Windows-1252 (not UTF-8).
    static void ExportarCsv(ORODocument& doc, const QString& arquivo, const TProgresso& progresso = {});
    static void ExportarXlsx(ORODocument& doc, const QString& arquivo, const TProgresso& progresso = {});
    static QString CampoCsv(const QString& texto);
};
