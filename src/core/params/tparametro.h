#pragma once
// One catalogued parameter of PARAM: where it lives, the values it may take, the forms that use
// it, its help text, and the value an editor is working on.
#include <QString>
#include <QStringList>

class TParametro {
public:
    // formularios is kept as given; the catalogue passes it upper-cased.
    TParametro(const QString& grupo, const QString& parametro, const QString& formularios, const QString& descricao);

    QString Grupo;
    QString Parametro;
    QStringList Opcoes; // empty: free text
    QString Formularios;
    QString Descricao;
    QString Valor;
    QString ValorAnterior;

    // Valor := the stored value (empty when there is no row).
    QString Ler();
    // Logs the change when Valor differs from ValorAnterior, then stores Valor either way (which
    // creates the row when it is missing). A failed log write stores nothing.
    void Gravar();
};
