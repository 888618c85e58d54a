#pragma once
// JSON text of the ticket requests: members in the order given, and strings in plain ASCII. Inside
// strings everything but ASCII letters, digits and ! $ ' ( ) * - . @ _ is written as a \u escape
// (\u00e7 for "ç"); backspace, tab, line feed, form feed, carriage return, quote and backslash use
// their short escapes, and a slash is escaped only after "<".
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

class TJsonAscii {
public:
    using Membro = std::pair<QString, TJsonAscii>;

    static TJsonAscii Inteiro(qint64 valor);
    static TJsonAscii Texto(const QString& valor);
    static TJsonAscii Lista(std::vector<TJsonAscii> itens);
    static TJsonAscii Objeto(std::vector<Membro> membros);

    QByteArray Escrever() const;
    static QByteArray EscaparTexto(const QString& texto); // with the quotes

private:
    enum class Tipo { Inteiro, Texto, Lista, Objeto } m_tipo = Tipo::Inteiro;
    qint64 m_inteiro = 0;
    QString m_texto;
    std::vector<TJsonAscii> m_itens;
    std::vector<Membro> m_membros;
};
