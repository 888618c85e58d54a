/*
 * Keeps the catalogue as a vector of owned descriptors and hands out raw pointers to them; each
 * descriptor has its own heap allocation, so those pointers stay valid when the vector grows. All
 * three registration calls end in Registrar, so every descriptor has upper-cased forms, and
 * RegistrarSN and RegistrarOpcoes only add choices on top. ParametrosFormulario reads that list to
 * answer one form, and ParametrosSistema builds the shared catalogue from the built-in rows.
 */
#include "params/tparametrossistema.h"

#include "params/catalogoparametros.h"

#include <algorithm>

TParametro* TParametrosSistema::Registrar(const QString& grupo, const QString& nome, const QString& formularios,
                                          const QString& descricao)
{
    // Upper-casing here is what lets ParametrosFormulario match with plain equality after
    // upper-casing its argument.
    m_parametros.push_back(std::make_unique<TParametro>(grupo, nome, formularios.toUpper(), descricao));
    return m_parametros.back().get();
}

TParametro* TParametrosSistema::RegistrarOpcoes(const QString& grupo, const QString& nome,
                                                const QString& formularios, const QString& descricao,
                                                const QString& valores)
{
    TParametro* p = Registrar(grupo, nome, formularios, descricao);
    // A piece of blanks only is dropped as well: an empty choice would offer nothing.
    for (const QString& v : valores.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (!v.trimmed().isEmpty()) p->Opcoes.append(v.trimmed());
    return p;
}

TParametro* TParametrosSistema::RegistrarSN(const QString& grupo, const QString& nome, const QString& formularios,
                                            const QString& descricao)
{
    return RegistrarOpcoes(grupo, nome, formularios, descricao, QStringLiteral("S|N"));
}

QList<TParametro*> TParametrosSistema::ParametrosFormulario(const QString& formulario) const
{
    const QString alvo = formulario.toUpper();
    // Noted once per matching piece: a descriptor that names the form twice is listed twice.
    QList<TParametro*> notados;
    QStringList nomes;
    for (const auto& p : m_parametros) {
        for (const QString& peca : p->Formularios.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString f = peca.trimmed();
            if (!f.isEmpty() && f == alvo) {
                notados.append(p.get());
                nomes.append(p->Parametro);
            }
        }
    }
    // Case folded, then by character code: "_" after digits and before letters, on every machine.
    std::stable_sort(nomes.begin(), nomes.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    QList<TParametro*> resultado;
    // Names walked from the end give descending order; for each name every remaining match is
    // taken, newest first, so a repeated name finds nothing on its later turns. E.g. descriptors
    // registered as B, A, B give sorted names A, B, B and the result second B, first B, A.
    for (int i = nomes.size() - 1; i >= 0; --i) {
        for (int j = notados.size() - 1; j >= 0; --j) {
            if (notados[j]->Parametro == nomes[i]) resultado.append(notados.takeAt(j));
        }
    }
    return resultado;
}

TParametrosSistema& ParametrosSistema()
{
    // Function-local static, so the lambda runs only once, even when first calls race.
    static TParametrosSistema* catalogo = [] {
        auto* c = new TParametrosSistema;
        RegistrarCatalogoParametros(*c);
        return c;
    }();
    return *catalogo;
}
