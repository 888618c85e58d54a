#pragma once
// Employee picker (F2): "Cód." and "Funcionário". F2 inside widens the list to every active
// employee through the screen (which leaves the station without a sector).
#include "postagem/tfrmquilarlista.h"
#include "station/ivisaoestacao.h"

class TfrmQuilarSelecFunc : public TfrmQuilarLista {
    Q_OBJECT
public:
    TfrmQuilarSelecFunc(QVector<TFuncionarioLista>& lista, IPesquisaFuncionarioParent& pai, QWidget* parent = nullptr);

protected:
    bool TeclaPrevia(int key) override;

private:
    void Mostrar();

    QVector<TFuncionarioLista>& m_lista;
    IPesquisaFuncionarioParent& m_pai;
};
