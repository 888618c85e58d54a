/*
 * Reads an INI file once into an in-memory list of sections, each an ordered list of key and value
 * lines, and answers every read from that copy. Lookups ignore case and take the first match.
 * WriteString updates the copy and then rewrites the whole file as UTF-8, keeping section and key
 * order but dropping comments and blank lines.
 */
#include "system/tinifile.h"

#include <QFile>
#include <QLocale>
#include <QTextCodec>

namespace {
QString decodificar(const QByteArray& bytes)
{
    QTextCodec::ConverterState st;
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    const QString s = utf8->toUnicode(bytes.constData(), bytes.size(), &st);
    // Any invalid UTF-8 sequence makes the whole file Latin-1, where every byte maps to a
    // character; a leading byte-order mark is dropped only in the UTF-8 case.
    if (st.invalidChars == 0) return s.startsWith(QChar(0xFEFF)) ? s.mid(1) : s;
    return QString::fromLatin1(bytes);
}
} // namespace

TIniFile::TIniFile(const QString& caminho) : m_caminho(caminho)
{
    QFile f(caminho);
    // A missing or unreadable file leaves no sections and Existe false, so every read returns its
    // default.
    if (!f.open(QIODevice::ReadOnly)) return;
    m_existe = true;
    const QString texto = decodificar(f.readAll());
    Secao* atual = nullptr;
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        const QString t = linha.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            // A repeated header such as a second [Paths] reopens the earlier section, so its keys
            // are added to that section.
            const QString nome = t.mid(1, t.size() - 2).trimmed();
            atual = nullptr;
            for (Secao& s : m_secoes)
                if (s.nome.compare(nome, Qt::CaseInsensitive) == 0) atual = &s;
            if (!atual) {
                m_secoes.append(Secao{nome, {}});
                atual = &m_secoes.last();
            }
            continue;
        }
        // Lines before the first section header are ignored.
        if (!atual) continue;
        const int eq = linha.indexOf(QLatin1Char('='));
        if (eq < 0) {
            // A line without '=' is kept as a key with a null value, and ReadSectionValues and
            // WriteString give it back bare.
            atual->linhas.append(Linha{t, QString()});
            continue;
        }
        // The key is trimmed but the value is not, and only the first '=' splits: "Banco = X=1"
        // gives key "Banco" and value " X=1".
        atual->linhas.append(Linha{linha.left(eq).trimmed(), linha.mid(eq + 1)});
    }
}

const TIniFile::Secao* TIniFile::Achar(const QString& secao) const
{
    for (const Secao& s : m_secoes)
        if (s.nome.compare(secao, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

bool TIniFile::SectionExists(const QString& secao) const { return Achar(secao) != nullptr; }

bool TIniFile::ValueExists(const QString& secao, const QString& chave) const
{
    const Secao* s = Achar(secao);
    if (!s) return false;
    for (const Linha& l : s->linhas)
        if (l.chave.compare(chave, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString TIniFile::ReadString(const QString& secao, const QString& chave, const QString& padrao) const
{
    const Secao* s = Achar(secao);
    if (!s) return padrao;
    for (const Linha& l : s->linhas)
        if (l.chave.compare(chave, Qt::CaseInsensitive) == 0) return l.valor;
    return padrao;
}

int TIniFile::ReadInteger(const QString& secao, const QString& chave, int padrao) const
{
    const QString v = ReadString(secao, chave, QString()).trimmed();
    if (v.isEmpty()) return padrao;
    bool ok = false;
    int r = v.toInt(&ok);
    if (ok) return r;
    // Decimal is tried first; then "0x1F" or "$1F" are read as hex, both giving 31. Anything else
    // gives the default.
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || v.startsWith(QLatin1Char('$'))) {
        r = v.mid(v.startsWith(QLatin1Char('$')) ? 1 : 2).toInt(&ok, 16);
        if (ok) return r;
    }
    return padrao;
}

double TIniFile::ReadFloat(const QString& secao, const QString& chave, double padrao) const
{
    const QString v = ReadString(secao, chave, QString()).trimmed();
    if (v.isEmpty()) return padrao;
    bool ok = false;
    // The Brazilian locale reads "1,5" as 1.5; only when that fails is the C locale tried.
    double d = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(v, &ok);
    if (ok) return d;
    d = QLocale::c().toDouble(v, &ok);
    return ok ? d : padrao;
}

QStringList TIniFile::ReadSectionValues(const QString& secao) const
{
    QStringList r;
    const Secao* s = Achar(secao);
    if (!s) return r;
    for (const Linha& l : s->linhas) r.append(l.valor.isNull() ? l.chave : l.chave + QLatin1Char('=') + l.valor);
    return r;
}

QStringList TIniFile::Sections() const
{
    QStringList r;
    for (const Secao& s : m_secoes) r.append(s.nome);
    return r;
}

bool TIniFile::WriteString(const QString& secao, const QString& chave, const QString& valor)
{
    Secao* s = nullptr;
    for (Secao& x : m_secoes)
        if (x.nome.compare(secao, Qt::CaseInsensitive) == 0) s = &x;
    if (!s) {
        m_secoes.append(Secao{secao, {}});
        s = &m_secoes.last();
    }
    bool achou = false;
    for (Linha& l : s->linhas)
        if (l.chave.compare(chave, Qt::CaseInsensitive) == 0) {
            l.valor = valor;
            achou = true;
            break;
        }
    if (!achou) s->linhas.append(Linha{chave, valor});
    QFile f(m_caminho);
    // The in-memory value is already changed when the file cannot be opened; only the return value
    // reports the failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray out;
    for (const Secao& x : std::as_const(m_secoes)) {
        out += '[' + x.nome.toUtf8() + "]\n";
        for (const Linha& l : x.linhas)
            out += l.valor.isNull() ? l.chave.toUtf8() + '\n' : (l.chave + QLatin1Char('=') + l.valor).toUtf8() + '\n';
        out += '\n';
    }
    m_existe = true;
    return f.write(out) == out.size();
}
