#pragma once
// Hands the main connection to every component of a window that takes one (IComConexao).
class QObject;
class TConexao;

// Walks the window's components in creation order, pop-up panels included.
void AtribuirConexao(QObject* form);
void AtribuirConexao(QObject* form, TConexao* conexao);
