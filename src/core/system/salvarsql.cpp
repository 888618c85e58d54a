/*
 * Writes a query's SQL to support files in the SQL folder beside the executable and strips joins
 * the query does not use. SalvarSQL writes the text as it is to name.sql, passes it through
 * OtimizarSQL, rewrites the query only if the result differs, and writes the result plus the
 * parameter values to name_Otimizado.sql. OtimizarSQL first puts each join and WHERE on a line of
 * its own, then repeatedly removes join lines whose alias is not referenced elsewhere, since
 * removing one join can leave another unused.
 */
#include "system/salvarsql.h"

#include "sql/tsqlquery.h"
#include "system/tsistema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVector>

QString OtimizarSQL(const QString& sqlOriginal)
{
    static const QString crlf = QStringLiteral("\r\n");
    QString sql = sqlOriginal;

    // 1. Each join and the WHERE on a line of its own.
    for (const QString& chave : {QStringLiteral("inner join"), QStringLiteral("left join"),
                                 QStringLiteral("right join"), QStringLiteral("where")}) {
        // WHERE is split only when a space precedes it, while a join is split after any character
        // that is not a line break.
        const bool ehWhere = chave == QLatin1String("where");
        int de = 0, p;
        while ((p = sql.indexOf(chave, de, Qt::CaseInsensitive)) >= 0) {
            // A keyword in the first two characters is left where it is.
            if (p >= 2) {
                const QChar antes = sql[p - 1];
                if (antes != QLatin1Char('\r') && antes != QLatin1Char('\n')
                    && (!ehWhere || antes == QLatin1Char(' '))) {
                    // The break goes before the preceding character, so the new line starts with
                    // that space; p moves past the inserted break.
                    sql.insert(p - 1, crlf);
                    p += crlf.size();
                }
            }
            // Searching resumes after the keyword so the same occurrence is not found again.
            de = p + chave.size();
        }
    }

    // 2. Remove dead join clauses until none is left.
    static const QRegularExpression reJoin(QStringLiteral("(inner|left|right) join[^\\n]*"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::MultilineOption);
    // Captures the table name: the characters after "join" up to whitespace or a parenthesis.
    static const QRegularExpression reTabela(QStringLiteral("join\\s+([^(\\s|\\()]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reGrupo(QStringLiteral("\\([^()]*\\)"));
    static const QRegularExpression rePalavra(QStringLiteral("[A-Za-z0-9_]+"));
    static const QRegularExpression reQuebraDupla(QStringLiteral("(\\r?\\n){2,}"));

    for (;;) {
        struct Trecho { int inicio, fim; };
        QVector<Trecho> mortos;
        auto it = reJoin.globalMatch(sql);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            QString clausula = m.captured(0);
            const QString tabela = reTabela.match(clausula).captured(1).trimmed();
            // A clause with no table name is kept.
            if (tabela.isEmpty()) continue;

            QString semGrupos = clausula;
            // Parenthesised groups are removed innermost first until nothing changes, so words
            // inside them are not taken for the alias.
            for (QString antes; antes != semGrupos;) {
                antes = semGrupos;
                semGrupos.remove(reGrupo);
            }
            QStringList palavras;
            const QRegularExpressionMatch mt = reTabela.match(semGrupos);
            if (mt.hasMatch()) {
                auto ip = rePalavra.globalMatch(semGrupos.mid(mt.capturedEnd(0)));
                while (ip.hasNext()) palavras.append(ip.next().captured(0));
            }
            const auto eh = [&](int i, const char* w) {
                return i < palavras.size() && palavras[i].compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
            };
            QString alias = tabela;
            // For example "left join setor s on ..." gives alias "s", "join setor as s on" also
            // gives "s", and "left join setor on ..." keeps "setor".
            if (eh(0, "AS") && eh(2, "ON")) alias = palavras[1];
            else if (eh(1, "ON")) alias = palavras[0];

            const QString alvo = alias + QLatin1Char('.');
            const int inicio = m.capturedStart(0), fim = m.capturedEnd(0);
            bool usado = false;
            // The alias counts as used only when "alias." appears outside this clause's own text,
            // compared case-insensitively.
            for (int p = sql.indexOf(alvo, 0, Qt::CaseInsensitive); p >= 0 && !usado;
                 p = sql.indexOf(alvo, p + 1, Qt::CaseInsensitive))
                usado = p < inicio || p >= fim;
            if (!usado) mortos.append({inicio, fim});
        }
        // A pass that finds nothing to remove ends the loop.
        if (mortos.isEmpty()) break;
        // Removed back to front so the earlier positions stay valid; then leftover runs of blank
        // lines collapse into one break.
        for (int i = mortos.size() - 1; i >= 0; --i) sql.remove(mortos[i].inicio, mortos[i].fim - mortos[i].inicio);
        sql.replace(reQuebraDupla, crlf);
    }
    return sql;
}

namespace {

QString TextoValor(const QVariant& v)
{
    // A null value becomes empty text; dates use the dd/MM/yyyy format.
    if (v.isNull()) return {};
    if (v.type() == QVariant::DateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (v.type() == QVariant::Date) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// Failures to write are ignored: the dump is a support aid and must never disturb the caller.
// The dump runs on the posting path: a file that already holds the text is left alone, any other
// is overwritten in place (a synced replacement, or a truncate and rewrite, waits for the disk).
void Gravar(const QString& arquivo, const QStringList& linhas)
{
    QByteArray texto;
    for (const QString& l : linhas) texto += l.toUtf8() + '\n';
    {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadWrite | QIODevice::Text)) {
            // Identical content is not written at all.
            if (f.readAll() == texto) return;
            // Overwrites from the start and truncates to the written length; if any step fails,
            // the file is replaced whole below.
            if (f.seek(0) && f.write(texto) == texto.size() && f.resize(f.pos())) return;
        }
    }
    // A file that cannot be changed in place (read-only in a writable folder) is replaced whole.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    f.write(texto);
    f.commit();
}

} // namespace

void SalvarSQL(TSQLQuery& q, const QString& nome)
{
    const QString pasta = TSistema::DiretorioExecutavel() + QStringLiteral("/SQL");
    // If the folder cannot be made, nothing is written and the query is left untouched.
    if (!QDir().mkpath(pasta)) return;
    // An empty nome falls back to the query's own Name.
    const QString base = pasta + QLatin1Char('/') + (nome.isEmpty() ? q.Name : nome);

    Gravar(base + QStringLiteral(".sql"), q.SQL());

    // Rewritten only when the text changes: the statement then keeps its state.
    const QString otimizada = OtimizarSQL(q.SQL().join(QStringLiteral("\r\n")));
    // Split on '\n' with '\r' stripped so the result compares line by line with the query's list
    // form.
    QStringList novas = otimizada.isEmpty() ? QStringList() : otimizada.split(QLatin1Char('\n'));
    for (QString& l : novas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (novas != q.SQL()) q.ReescreverSQL(otimizada);

    QStringList linhas = q.SQL();
    if (!q.Params().isEmpty()) {
        // Two blank lines and a heading separate the parameter list from the SQL.
        linhas << QString() << QString() << QStringLiteral("--Parametros usados na consulta: ");
        for (const TParam& p : q.Params()) {
            const QString linha = QStringLiteral("--") + p.Name + QStringLiteral(": ") + TextoValor(p.Value);
            // A name and value already listed is not repeated.
            if (!linhas.contains(linha)) linhas.append(linha);
        }
    }
    Gravar(base + QStringLiteral("_Otimizado.sql"), linhas);
}
