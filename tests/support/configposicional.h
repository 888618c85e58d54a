#pragma once
// The positional ticket layout of the decoding examples: N + program (2/6) + sheet (8/4) + sub-sheet (12/4).
#include "station/tconfigestacao.h"

inline TConfigEstacao Posicional()
{
    TConfigEstacao c;
    c.PROG_POSINI = 2;
    c.PROG_TAM = 6;
    c.FICHA_POSINI = 8;
    c.FICHA_TAM = 4;
    c.SUBFICHA_POSINI = 12;
    c.SUBFICHA_TAM = 4;
    return c;
}
