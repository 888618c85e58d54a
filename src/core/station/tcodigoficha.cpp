/*
 * Builds the ticket code of a program, sheet and sub-sheet from the positional layout, or joins
 * the three parts when the layout is unusable.
 */
#include "station/tcodigoficha.h"

#include <algorithm>

QString TCodigoFicha::Montar(const TParametrosLeitura& l, const QString& prog, const QString& ficha,
                             const QString& subFicha)
{
    if (!LayoutValido(l)) return prog + ficha + subFicha;
    // The length reaches the farthest field end, e.g. program 1+4, sheet 5+6, no sub-sheet:
    // max(5,11,0)-1 = 10.
    const int tam = std::max({l.PROG_POSINI + l.PROG_TAM, l.FICHA_POSINI + l.FICHA_TAM,
                              l.SUBFICHA_POSINI + l.SUBFICHA_TAM}) - 1;
    QString c(tam, QLatin1Char('1'));
    auto por = [&](int ini, int n, const QString& v) {
        if (ini < 1 || n < 1) return;
        // Left zero-padded and cut to the last n characters: "123" in 5 becomes "00123", "1234567"
        // becomes "34567".
        c.replace(ini - 1, n, v.rightJustified(n, QLatin1Char('0')).right(n));
    };
    por(l.PROG_POSINI, l.PROG_TAM, prog);
    por(l.FICHA_POSINI, l.FICHA_TAM, ficha);
    por(l.SUBFICHA_POSINI, l.SUBFICHA_TAM, subFicha);
    return c;
}

bool TCodigoFicha::LayoutValido(const TParametrosLeitura& l)
{
    return l.PROG_POSINI >= 1 && l.PROG_TAM >= 1 && l.FICHA_POSINI >= 1 && l.FICHA_TAM >= 1;
}
