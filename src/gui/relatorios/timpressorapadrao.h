#pragma once
// The system's default printer (CUPS on Linux), used without a dialog. A station without a
// printer, or a test, can name a folder in QUILAR_IMPRESSORA_PDF: each print then becomes a new
// PDF file there (impressao-1.pdf, impressao-2.pdf, ...).
#include <QString>

class ORODocument;

class TImpressoraPadrao {
public:
    static const char* Variavel() { return "QUILAR_IMPRESSORA_PDF"; }
    // Prints the whole document once. Returns the printer's name or the file written. Throws
    // EQuilarError when there is no default printer.
    static QString Imprimir(ORODocument& doc);
};
