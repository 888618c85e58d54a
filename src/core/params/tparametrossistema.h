#pragma once
// The built-in list of known PARAM settings: group, name, allowed values, help text and the forms
// that use each one, in registration order. ParametrosSistema() is the process-wide catalogue.
#include "params/tparametro.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TParametrosSistema {
public:
    TParametrosSistema() = default; // empty; ParametrosSistema() fills the shared one
    TParametrosSistema(const TParametrosSistema&) = delete;
    TParametrosSistema& operator=(const TParametrosSistema&) = delete;

    // Free text. The forms are stored upper-cased.
    TParametro* Registrar(const QString& grupo, const QString& nome, const QString& formularios,
                          const QString& descricao);
    // Allowed values separated by "|"; pieces are trimmed and blank ones dropped.
    TParametro* RegistrarOpcoes(const QString& grupo, const QString& nome, const QString& formularios,
                                const QString& descricao, const QString& valores);
    // A yes/no flag: "S" or "N".
    TParametro* RegistrarSN(const QString& grupo, const QString& nome, const QString& formularios,
                            const QString& descricao);

    // The descriptors that name the form (any letter case), by parameter name descending and,
    // within one name, the later-registered first. The caller owns the list, not the descriptors.
    QList<TParametro*> ParametrosFormulario(const QString& formulario) const;

    int Quantidade() const { return static_cast<int>(m_parametros.size()); }
    TParametro* Parametro(int i) const { return m_parametros[static_cast<size_t>(i)].get(); }

private:
    std::vector<std::unique_ptr<TParametro>> m_parametros;
};

// Built with every known registration on first use; never freed.
TParametrosSistema& ParametrosSistema();
