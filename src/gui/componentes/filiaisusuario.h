#pragma once
// The current user's authorised branches (codes as text), read through the access module;
// tests may replace the source.
#include <QStringList>
#include <functional>

QStringList FiliaisUsuario();

// Replaces where the list comes from; an empty function restores the database read.
void DefinirFonteFiliais(std::function<QStringList()> fonte);

// The database read (TSistema::FiliaisUsuario). Empty when there is no system object.
QStringList LerFiliaisUsuarioBanco();
