/*
 * Builds JSON values through four factory functions and writes them as ASCII-only text. Each
 * factory sets the tag and fills only the field that tag uses. Escrever dispatches on the tag and
 * recurses into list items and object members, writing members in their stored order. EscaparTexto
 * quotes both string values and member names.
 */
#include "tickets/tjsonascii.h"

TJsonAscii TJsonAscii::Inteiro(qint64 valor)
{
    TJsonAscii j;
    j.m_tipo = Tipo::Inteiro;
    j.m_inteiro = valor;
    return j;
}

TJsonAscii TJsonAscii::Texto(const QString& valor)
{
    TJsonAscii j;
    j.m_tipo = Tipo::Texto;
    j.m_texto = valor;
    return j;
}

TJsonAscii TJsonAscii::Lista(std::vector<TJsonAscii> itens)
{
    TJsonAscii j;
    j.m_tipo = Tipo::Lista;
    j.m_itens = std::move(itens);
    return j;
}

TJsonAscii TJsonAscii::Objeto(std::vector<Membro> membros)
{
    TJsonAscii j;
    j.m_tipo = Tipo::Objeto;
    j.m_membros = std::move(membros);
    return j;
}

QByteArray TJsonAscii::EscaparTexto(const QString& texto)
{
    QByteArray r;
    r.reserve(texto.size() * 2 + 2);
    r += '"';
    // The previous character is used only by the slash rule; a default QChar is 0, so a leading
    // slash is written plain.
    QChar anterior;
    for (const QChar c : texto) {
        const ushort u = c.unicode();
        const bool livre = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                           || (u < 128 && QByteArrayLiteral("!$'()*-.@_").contains(char(u)));
        if (livre) r += char(u);
        else if (u == '\b') r += "\\b";
        else if (u == '\t') r += "\\t";
        else if (u == '\n') r += "\\n";
        else if (u == '\f') r += "\\f";
        else if (u == '\r') r += "\\r";
        else if (u == '"') r += "\\\"";
        else if (u == '\\') r += "\\\\";
        else if (u == '/') r += anterior == QLatin1Char('<') ? "\\/" : "/";
        // Characters beyond Latin-1 keep their own code (a surrogate pair stays a pair of escapes),
        // so the server reads the character that was typed.
        else r += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
        anterior = c;
    }
    r += '"';
    return r;
}

QByteArray TJsonAscii::Escrever() const
{
    switch (m_tipo) {
    case Tipo::Inteiro: return QByteArray::number(m_inteiro);
    case Tipo::Texto: return EscaparTexto(m_texto);
    case Tipo::Lista: {
        QByteArray r = "[";
        // A comma goes before every element but the first, so an empty list is written as [] and
        // an empty object as {}.
        for (size_t i = 0; i < m_itens.size(); ++i) {
            if (i) r += ',';
            r += m_itens[i].Escrever();
        }
        return r + ']';
    }
    case Tipo::Objeto: {
        QByteArray r = "{";
        for (size_t i = 0; i < m_membros.size(); ++i) {
            if (i) r += ',';
            r += EscaparTexto(m_membros[i].first) + ':' + m_membros[i].second.Escrever();
        }
        return r + '}';
    }
    }
    // This is reached only if m_tipo holds a value outside the four enum cases, and it yields an
    // empty byte array.
    return {};
}
