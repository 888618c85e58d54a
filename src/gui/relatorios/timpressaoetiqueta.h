#pragma once
// The posting screen's partial-posting label: the label's data from the saved portion, then the
// report service prints it straight to the default printer (a report code) or opens the chooser
// ("Etiqueta"). A failed print is shown in an error box and changes nothing else: the posting is
// already saved and the panel must still close.
#include "reports/tetiquetaparcial.h"

#include <QPointer>
#include <QWidget>

class TBaixaParcial;
class TFonteRelatorios;
struct TParametrosLeitura;

class TImpressaoEtiqueta {
public:
    // The screen is the host window: its drawing is locked while the label prints.
    explicit TImpressaoEtiqueta(QWidget* tela);
    ~TImpressaoEtiqueta();

    static QString Titulo() { return QStringLiteral("EMISSÃO ETIQUETA BAIXA PARCIAL"); }

    // codRelatorio > 0: ImprimirDireto with it; 0: the chooser of the screen's reports.
    void ImprimirEtiquetaParcial(const TBaixaParcial& baixa, const TParametrosLeitura& layout, int codRelatorio);
    void Imprimir(const TDadosEtiquetaParcial& dados, int codRelatorio);
    TEtiquetaParcial& Etiqueta() { return m_etiqueta; }

private:
    QPointer<QWidget> m_tela;
    TEtiquetaParcial m_etiqueta;
    QPointer<TFonteRelatorios> m_fonte;
};
