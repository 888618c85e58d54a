#pragma once
// The start-up check of the station's database: what the posting screen is about to need (a driver,
// a database path, an open main connection, the PARAM table) is tried once, before any window
// opens, and a failure is described so that whoever reads it knows which file or database to fix
// and why.
#include <QString>

class TSistema;

class TVerificacaoBanco {
public:
    // Throws ESistemaError whose text names the station file or the database and the cause.
    static void Verificar(TSistema& s);
    // The cause of a failed attachment or first read, in the station's language, from the driver's text.
    static QString Causa(const QString& textoDriver);
};
