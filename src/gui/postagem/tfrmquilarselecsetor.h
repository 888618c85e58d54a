#pragma once
// Sector picker (F1): "Cód." and "Setor" of the offered sectors.
#include "postagem/tfrmquilarlista.h"
#include "station/ivisaoestacao.h"

class TfrmQuilarSelecSetor : public TfrmQuilarLista {
    Q_OBJECT
public:
    TfrmQuilarSelecSetor(const QVector<TSetorLista>& setores, QWidget* parent = nullptr);
};
