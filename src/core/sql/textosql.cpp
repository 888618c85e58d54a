/*
 * Scans SQL text one character at a time without parsing it. FimTrechoInerte recognises quoted
 * texts and line or block comments, and each other scanner calls it first at every position, so
 * words inside them are never read as keywords or names. FimParametros limits how far
 * NomesParametros collects ":NAME" tokens, stopping at the close of an EXECUTE BLOCK parameter
 * list. TabelaDoSelect counts parenthesis depth to find the first top-level FROM, and
 * Identificador quotes a name unless it is plain upper case.
 */
#include "sql/textosql.h"

#include <QRegularExpression>

namespace {

bool CharIdent(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

namespace textosql {

// The result is the index of the closing quote, the newline or the final '/', so a caller that
// continues with ++i resumes just past it. An unclosed quote or comment returns an index at or
// past n, which ends the caller's scan.
int FimTrechoInerte(const QString& t, int i)
{
    const int n = t.size();
    const QChar c = t[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        ++i;
        while (i < n && t[i] != c) ++i;
        return i;
    }
    if (c == QLatin1Char('-') && i + 1 < n && t[i + 1] == QLatin1Char('-')) {
        while (i < n && t[i] != QLatin1Char('\n')) ++i;
        return i;
    }
    if (c == QLatin1Char('/') && i + 1 < n && t[i + 1] == QLatin1Char('*')) {
        i += 2;
        while (i + 1 < n && !(t[i] == QLatin1Char('*') && t[i + 1] == QLatin1Char('/'))) ++i;
        return i + 1;
    }
    return -1;
}

namespace {

// Past blanks and comments from i.
int PularBrancos(const QString& t, int i)
{
    const int n = t.size();
    while (i < n) {
        if (t[i].isSpace()) {
            ++i;
        } else if (t[i] != QLatin1Char('\'') && t[i] != QLatin1Char('"') && FimTrechoInerte(t, i) >= 0) {
            i = FimTrechoInerte(t, i) + 1;
        } else {
            break;
        }
    }
    return i;
}

// The word at i when it is `palavra` (any case): the index past it; otherwise -1.
int Palavra(const QString& t, int i, QLatin1String palavra)
{
    const int fim = i + palavra.size();
    if (fim > t.size() || t.mid(i, palavra.size()).compare(palavra, Qt::CaseInsensitive) != 0) return -1;
    // A following identifier character means a longer word, so "executed" does not match
    // "execute".
    if (fim < t.size() && CharIdent(t[fim])) return -1;
    return fim;
}

} // namespace

int FimParametros(const QString& t)
{
    const int n = t.size();
    // For "EXECUTE BLOCK (A INT = :A) AS ... :V" the result is the index of the ')' that closes
    // the list, so only :A is a parameter; any other text returns n, and then the whole text is
    // searched.
    int i = Palavra(t, PularBrancos(t, 0), QLatin1String("execute"));
    if (i < 0) return n;
    i = Palavra(t, PularBrancos(t, i), QLatin1String("block"));
    if (i < 0) return n;
    i = PularBrancos(t, i);
    if (i >= n || t[i] != QLatin1Char('(')) return i; // no parameter list: no parameters
    // Counting depth lets a type such as NUMERIC(15,2) inside the list pass without ending it.
    for (int nivel = 0; i < n; ++i) {
        if (const int fim = FimTrechoInerte(t, i); fim >= 0) {
            i = fim;
            continue;
        }
        if (t[i] == QLatin1Char('(')) ++nivel;
        else if (t[i] == QLatin1Char(')') && --nivel == 0) return i;
    }
    return n;
}

QStringList NomesParametros(const QString& t)
{
    QStringList r;
    const int n = FimParametros(t);
    for (int i = 0; i < n; ++i) {
        const QChar c = t[i];
        if (const int fim = FimTrechoInerte(t, i); fim >= 0) {
            i = fim;
        } else if (c == QLatin1Char(':') && i + 1 < n && (t[i + 1].isLetter() || t[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (t[j].isLetterOrNumber() || t[j] == QLatin1Char('_'))) ++j;
            r.append(t.mid(i + 1, j - i - 1));
            // j - 1 because the loop's ++i then lands on j.
            i = j - 1;
        }
    }
    return r;
}

QString Identificador(const QString& nome)
{
    // Plain means an upper-case ASCII letter followed by upper-case letters, digits, '_' or '$';
    // anything else, such as Nome or MY COL, is quoted with inner quotes doubled, so a"b becomes
    // "a""b".
    static const QRegularExpression simples(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (simples.match(nome).hasMatch()) return nome;
    QString n = nome;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString TabelaDoSelect(const QString& t)
{
    const int n = t.size();
    int prof = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = t[i];
        if (const int fim = FimTrechoInerte(t, i); fim >= 0) {
            i = fim;
        } else if (c == QLatin1Char('(')) {
            ++prof;
        } else if (c == QLatin1Char(')')) {
            --prof;
        } else if (prof == 0 && (c == QLatin1Char('f') || c == QLatin1Char('F')) && (i == 0 || !CharIdent(t[i - 1]))
                   && t.mid(i, 4).compare(QLatin1String("from"), Qt::CaseInsensitive) == 0
                   && (i + 4 >= n || !CharIdent(t[i + 4]))) {
            int j = i + 4;
            while (j < n && t[j].isSpace()) ++j;
            // A quoted name is returned without its quotes and without a case change; an unclosed
            // quote gives an empty result.
            if (j < n && t[j] == QLatin1Char('"')) {
                const int fim = t.indexOf(QLatin1Char('"'), j + 1);
                return fim < 0 ? QString() : t.mid(j + 1, fim - j - 1);
            }
            int k = j;
            while (k < n && CharIdent(t[k])) ++k;
            // A FROM followed by '(' (a derived table) gives an empty string, because k stays at
            // j.
            return t.mid(j, k - j).toUpper();
        } else if (CharIdent(c)) {
            while (i + 1 < n && CharIdent(t[i + 1])) ++i;
        }
    }
    return {};
}

} // namespace textosql
