#pragma once
// The current user's authorised branches (codes as text). Until the access module provides them,
// they are read from table filial_usuarios on the main connection; tests may replace the source.
#include <QStringList>
#include <functional>

QStringList FiliaisUsuario();

// Replaces where the list comes from; an empty function restores the database read.
void DefinirFonteFiliais(std::function<QStringList()> fonte);

// The database read: filial_fu of every filial_usuarios row whose usuario_fu is the current user,
// ordered by usuario_fu. Empty when there is no system object or no such table.
QStringList LerFiliaisUsuarioBanco();
