#pragma once
// The ticket code of a program, sheet and sub-sheet in the station's positional layout: what a
// reader must type for the station to decode that ticket. Positions no field covers hold "1".
// Without a usable layout (program and sheet positions unset) the code is the three parts joined.
#include "station/ivisaoestacao.h"

#include <QString>

class TCodigoFicha {
public:
    static QString Montar(const TParametrosLeitura& layout, const QString& prog, const QString& ficha,
                          const QString& subFicha);
    // Program and sheet have a position and a size.
    static bool LayoutValido(const TParametrosLeitura& layout);
};
