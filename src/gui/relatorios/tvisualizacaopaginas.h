#pragma once
// One page of a rendered report at a zoom, drawn by KReport's screen renderer, with page
// navigation. A double-click on the page is reported (design mode's sort dialog).
#include <QImage>
#include <QScrollArea>

class ORODocument;
class QLabel;

class TVisualizacaoPaginas : public QScrollArea {
    Q_OBJECT
public:
    explicit TVisualizacaoPaginas(QWidget* parent = nullptr);

    // Not owned; null shows nothing. Goes to the first page.
    void DefinirDocumento(ORODocument* doc);
    ORODocument* Documento() const { return m_doc; }
    int Pagina() const { return m_pagina; } // 1-based; 0 without pages
    int Paginas() const;
    void IrPara(int pagina);
    void Primeira() { IrPara(1); }
    void Anterior() { IrPara(m_pagina - 1); }
    void Proxima() { IrPara(m_pagina + 1); }
    void Ultima() { IrPara(Paginas()); }
    double Zoom() const { return m_zoom; }
    // From 10 % to 800 %.
    void DefinirZoom(double zoom);

    // The page drawn on white at the zoom (1.0: the screen's resolution).
    static QImage ImagemPagina(ORODocument* doc, int pagina, double zoom);

Q_SIGNALS:
    void PaginaMudou(int pagina, int paginas);
    void DuploClique();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Desenhar();

    ORODocument* m_doc = nullptr;
    QLabel* m_folha;
    int m_pagina = 0;
    double m_zoom = 1.0;
};
