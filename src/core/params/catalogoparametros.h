#pragma once
// The known settings as data, one line per registration.
class TParametrosSistema;

// Appends every known registration, in the suite's order.
void RegistrarCatalogoParametros(TParametrosSistema& catalogo);
