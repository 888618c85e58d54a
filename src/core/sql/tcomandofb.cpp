/*
 * Wraps one prepared Firebird statement together with its input and output messages. The
 * constructor rewrites ":name" parameters as "?", prepares the text on the attachment, and keeps
 * field descriptions and zeroed buffers for both messages. Executar binds values by position
 * through Vincular, then either opens a cursor and reads every row or runs a single execute;
 * LerLinha decodes each row from the output buffer. Blob fields go through LerBlob and GravarBlob
 * in the same transaction. Each server call increments a counter in the connection's IdasVoltas,
 * and failures surface as EDatabaseError built from TStatusFb.
 */
#include "sql/tcomandofb.h"

#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "sql/textosql.h"
#include "sql/tstatusfb.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace {

// CodificarData therefore maps that day to 0 and the next day to 1; earlier dates give negative
// values.
constexpr qint64 kJulianoBase = 2400001; // Julian day of 17/11/1858, day 0 of ISC_DATE

// An n of 0 or less gives 1; Potencia10(3) is 1000.
qint64 Potencia10(int n)
{
    qint64 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

ISC_DATE CodificarData(const QDate& d) { return ISC_DATE(d.toJulianDay() - kJulianoBase); }
QDate DecodificarData(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kJulianoBase); }
// ISC_TIME counts 1/10000 s.
ISC_TIME CodificarHora(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
// Decoding divides by 10 and drops the tenth-of-millisecond digit; 12:00:00.000 round-trips
// through 432000000.
QTime DecodificarHora(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

// Bool counts as integral, so true binds as 1 on an integer column of scale 0.
bool Integral(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// A value for an integer column of the given scale (NUMERIC(15,3): scale -3), rounded half up
// as the Qt driver rounded.
qint64 Escalar(const QVariant& v, int escala)
{
    // Integral values at scale 0 skip the double path and keep full 64-bit precision.
    if (escala == 0 && Integral(v)) return v.toLongLong();
    // Example: 1.2345 at scale -3 gives floor(0.5 + 1234.5) = 1235, while -1.2345 gives
    // floor(-1234.0) = -1234, so halves round toward plus infinity. A positive scale multiplies by
    // 1 and leaves the value unchanged.
    return qint64(std::floor(0.5 + v.toDouble() * double(Potencia10(-escala))));
}

QVariant Desescalar(qint64 v, int escala)
{
    // At scale 0 or above the stored integer is returned as is; 1235 at scale -3 reads back as the
    // double 1.235.
    if (escala >= 0) return QVariant(v);
    return QVariant(double(v) / double(Potencia10(-escala)));
}

// UTF-8 bytes cut to at most n bytes without splitting a character.
QByteArray Cortar(QByteArray b, int n)
{
    if (b.size() <= n) return b;
    int i = n;
    while (i > 0 && (uchar(b[i]) & 0xC0) == 0x80) --i;
    b.truncate(i);
    return b;
}

} // namespace

// ------------------------------------------------------------------------------------------------

QString TComandoFb::Posicional(const QString& t, QStringList& nomes)
{
    // Each occurrence adds one name, in order, so a name used twice appears twice and needs two
    // values.
    nomes.clear();
    QString r;
    r.reserve(t.size());
    const int n = t.size();
    const int fimParametros = textosql::FimParametros(t);
    for (int i = 0; i < n; ++i) {
        const QChar c = t[i];
        // A span reported by FimTrechoInerte is copied up to and including its end index, so a
        // colon inside it is never taken as a parameter.
        if (const int fim = textosql::FimTrechoInerte(t, i); fim >= 0) {
            r += t.midRef(i, fim - i + 1);
            i = fim;
        } else if (i < fimParametros && c == QLatin1Char(':') && i + 1 < n
                   && (t[i + 1].isLetter() || t[i + 1] == QLatin1Char('_'))) {
            // A name starts only at a colon before fimParametros that is followed by a letter or
            // underscore, so "::" and ":1" stay as text. Example: "where A = :COD_1" becomes
            // "where A = ?" with the name "COD_1".
            int j = i + 1;
            while (j < n && (t[j].isLetterOrNumber() || t[j] == QLatin1Char('_'))) ++j;
            nomes.append(t.mid(i + 1, j - i - 1));
            r += QLatin1Char('?');
            i = j - 1;
        } else {
            r += c;
        }
    }
    return r;
}

std::vector<TComandoFb::TCampo> TComandoFb::Descrever(IMessageMetadata* meta, IStatus* st)
{
    // Errors from the metadata calls stay in the caller's status, which the constructor checks
    // after both descriptions.
    CheckStatusWrapper s(st);
    std::vector<TCampo> campos;
    const unsigned n = meta->getCount(&s);
    for (unsigned i = 0; i < n; ++i) {
        TCampo c;
        // Clearing the low bit drops Firebird's nullable flag, so the type compares equal to the
        // SQL_* constants used in Vincular and LerLinha.
        c.tipo = meta->getType(&s, i) & ~1u;
        c.subTipo = unsigned(meta->getSubType(&s, i));
        c.tamanho = meta->getLength(&s, i);
        c.escala = meta->getScale(&s, i);
        c.deslocamento = meta->getOffset(&s, i);
        c.deslocamentoNulo = meta->getNullOffset(&s, i);
        campos.push_back(c);
    }
    return campos;
}

TComandoFb::TComandoFb(TConexao& con, IAttachment* att, ITransaction* tra, const QString& texto)
    : m_con(con), m_att(att)
{
    // The order of m_nomesParametros matches the order of the "?" marks, and the values passed to
    // Executar follow that same order.
    m_textoServidor = Posicional(texto, m_nomesParametros);
    const QByteArray sql = m_textoServidor.toUtf8();
    TStatusFb st;
    ++m_con.IdasVoltas().Preparos;
    m_stmt = m_att->prepare(&st, tra, unsigned(sql.size()), sql.constData(), SQL_DIALECT_V6,
                            IStatement::PREPARE_PREFETCH_METADATA);
    st.Verificar();
    m_tipo = int(m_stmt->getType(&st));
    m_entrada = m_stmt->getInputMetadata(&st);
    m_saida = m_stmt->getOutputMetadata(&st);
    st.Verificar();
    m_camposEntrada = Descrever(m_entrada, st.Ptr());
    m_camposSaida = Descrever(m_saida, st.Ptr());
    // Each buffer is sized from its message length, and the offsets in TCampo point into these
    // buffers.
    m_bufEntrada.assign(m_entrada->getMessageLength(&st), 0);
    m_bufSaida.assign(m_saida->getMessageLength(&st), 0);
    for (unsigned i = 0; i < m_camposSaida.size(); ++i) m_colunas.append(QString::fromUtf8(m_saida->getAlias(&st, i)));
    st.Verificar();
    // The network client fetches rows in batches of about four 8 KB packets (at least 10 rows).
    m_linhasPorLote = std::max<int>(10, int(32768 / std::max<size_t>(1, m_bufSaida.size())));
}

TComandoFb::~TComandoFb() { Liberar(); }

// The pointers are cleared after release, so a second Liberar or the later destructor does nothing
// more; afterwards Executar refuses to run and LinhasAfetadas throws EConexaoPerdida.
void TComandoFb::Liberar()
{
    TStatusFb st;
    if (m_entrada) m_entrada->release();
    if (m_saida) m_saida->release();
    m_entrada = m_saida = nullptr;
    if (m_stmt) {
        m_stmt->free(&st);
        if (st.Falhou()) m_stmt->release(); // the link is gone: only the local object remains
        m_stmt = nullptr;
    }
}

void TComandoFb::Vincular(ITransaction* tra, const QVariantList& valores)
{
    // The input buffer is zeroed on every bind so that no value from an earlier run survives.
    std::fill(m_bufEntrada.begin(), m_bufEntrada.end(), 0);
    for (size_t i = 0; i < m_camposEntrada.size(); ++i) {
        const TCampo& c = m_camposEntrada[i];
        unsigned char* p = m_bufEntrada.data() + c.deslocamento;
        short* nulo = reinterpret_cast<short*>(m_bufEntrada.data() + c.deslocamentoNulo);
        // A missing value is an invalid QVariant and binds as NULL; values beyond the input field
        // count are ignored.
        const QVariant v = valores.value(int(i));
        *nulo = 0;
        if (v.isNull()) {
            *nulo = -1;
            continue;
        }
        switch (c.tipo) {
        case SQL_VARYING: {
            // Written as a two-byte length followed by the bytes, cut to the declared byte length
            // without splitting a character.
            const QByteArray b = Cortar(v.toString().toUtf8(), int(c.tamanho));
            const ISC_USHORT len = ISC_USHORT(b.size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + sizeof len, b.constData(), size_t(b.size()));
            break;
        }
        case SQL_TEXT: {
            const QByteArray b = Cortar(v.toString().toUtf8(), int(c.tamanho));
            // Fixed width: the field is padded with spaces to its declared length.
            std::memset(p, ' ', c.tamanho);
            std::memcpy(p, b.constData(), size_t(b.size()));
            break;
        }
        case SQL_SHORT: {
            const ISC_SHORT x = ISC_SHORT(Escalar(v, c.escala));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_LONG: {
            const ISC_LONG x = ISC_LONG(Escalar(v, c.escala));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_INT64: {
            const ISC_INT64 x = Escalar(v, c.escala);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_FLOAT: {
            const float x = float(v.toDouble());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_DOUBLE: {
            const double x = v.toDouble();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            // A QDate binds as midnight of that day; an invalid date or time binds as NULL instead
            // of failing.
            const QDateTime d = v.userType() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            if (!d.isValid()) {
                *nulo = -1;
                break;
            }
            ISC_TIMESTAMP x;
            x.timestamp_date = CodificarData(d.date());
            x.timestamp_time = CodificarHora(d.time());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TYPE_DATE: {
            const QDate d = v.toDate();
            if (!d.isValid()) {
                *nulo = -1;
                break;
            }
            const ISC_DATE x = CodificarData(d);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime t = v.toTime();
            if (!t.isValid()) {
                *nulo = -1;
                break;
            }
            const ISC_TIME x = CodificarHora(t);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_BLOB:
            // The blob is created and written first, and its id then fills the field. QByteArray
            // values go as raw bytes; anything else goes as UTF-8 text.
            GravarBlob(tra, p, v.userType() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8());
            break;
        case SQL_BOOLEAN: {
            const FB_BOOLEAN x = v.toBool() ? FB_TRUE : FB_FALSE;
            std::memcpy(p, &x, sizeof x);
            break;
        }
        default: // SQL_NULL ("? is null"): only the indicator counts
            break;
        }
    }
}

QVector<QVariant> TComandoFb::LerLinha(ITransaction* tra)
{
    QVector<QVariant> linha(int(m_camposSaida.size()));
    for (size_t i = 0; i < m_camposSaida.size(); ++i) {
        const TCampo& c = m_camposSaida[i];
        const unsigned char* p = m_bufSaida.data() + c.deslocamento;
        short nulo;
        std::memcpy(&nulo, m_bufSaida.data() + c.deslocamentoNulo, sizeof nulo);
        QVariant& v = linha[int(i)];
        if (nulo) continue; // an untyped QVariant, as the Qt driver gave NULLs
        switch (c.tipo) {
        case SQL_VARYING: {
            ISC_USHORT len;
            std::memcpy(&len, p, sizeof len);
            v = QString::fromUtf8(reinterpret_cast<const char*>(p + sizeof len), len);
            break;
        }
        case SQL_TEXT:
            // The whole fixed width is decoded, so trailing padding spaces stay in the string.
            v = QString::fromUtf8(reinterpret_cast<const char*>(p), int(c.tamanho));
            break;
        case SQL_SHORT: {
            ISC_SHORT x;
            std::memcpy(&x, p, sizeof x);
            // A negative scale gives a double; any other scale gives an int. SQL_INT64 at scale 0
            // comes back as qint64.
            v = c.escala < 0 ? Desescalar(x, c.escala) : QVariant(int(x));
            break;
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, p, sizeof x);
            v = c.escala < 0 ? Desescalar(x, c.escala) : QVariant(int(x));
            break;
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, p, sizeof x);
            v = Desescalar(x, c.escala);
            break;
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, p, sizeof x);
            v = double(x);
            break;
        }
        case SQL_DOUBLE: {
            double x;
            std::memcpy(&x, p, sizeof x);
            v = x;
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, p, sizeof x);
            v = QDateTime(DecodificarData(x.timestamp_date), DecodificarHora(x.timestamp_time));
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, p, sizeof x);
            v = DecodificarData(x);
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, p, sizeof x);
            v = DecodificarHora(x);
            break;
        }
        case SQL_BLOB:
            v = LerBlob(tra, p);
            break;
        case SQL_BOOLEAN:
            v = bool(*p);
            break;
        default:
            v = QVariant();
            break;
        }
    }
    return linha;
}

QByteArray TComandoFb::LerBlob(ITransaction* tra, const unsigned char* id)
{
    ISC_QUAD q;
    std::memcpy(&q, id, sizeof q);
    TStatusFb st;
    ++m_con.IdasVoltas().Blobs;
    IBlob* b = m_att->openBlob(&st, tra, &q, 0, nullptr);
    st.Verificar();
    QByteArray dados;
    char buf[32768];
    for (;;) {
        unsigned lidos = 0;
        // RESULT_SEGMENT means the segment was larger than the buffer and more of it follows; both
        // this result and RESULT_OK append what was read.
        const int r = b->getSegment(&st, sizeof buf, buf, &lidos);
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
            dados.append(buf, int(lidos));
            continue;
        }
        if (r == IStatus::RESULT_NO_DATA) break;
        // The error is taken from the status before the blob is released, and is then rethrown.
        EDatabaseError e = st.Erro();
        b->release();
        throw e;
    }
    b->close(&st);
    st.Verificar();
    return dados;
}

void TComandoFb::GravarBlob(ITransaction* tra, unsigned char* id, const QByteArray& dados)
{
    ISC_QUAD q;
    TStatusFb st;
    ++m_con.IdasVoltas().Blobs;
    IBlob* b = m_att->createBlob(&st, tra, &q, 0, nullptr);
    st.Verificar();
    // The data is written in 32768-byte segments; empty data writes no segment and yields an empty
    // blob.
    for (int i = 0; i < dados.size(); i += 32768) {
        const int n = std::min(32768, int(dados.size()) - i);
        b->putSegment(&st, unsigned(n), dados.constData() + i);
        if (st.Falhou()) {
            EDatabaseError e = st.Erro();
            b->release();
            throw e;
        }
    }
    b->close(&st);
    st.Verificar();
    // The id reaches the field only after the close has succeeded.
    std::memcpy(id, &q, sizeof q);
}

QVector<QVector<QVariant>> TComandoFb::Executar(ITransaction* tra, const QVariantList& valores, bool linhaUnica)
{
    if (!m_stmt) throw EDatabaseError(QStringLiteral("Comando liberado: %1").arg(m_textoServidor));
    Vincular(tra, valores);
    TIdasVoltas& iv = m_con.IdasVoltas();
    TStatusFb st;
    QVector<QVector<QVariant>> linhas;
    // A multi-row select fetches every row into memory before returning.
    if (EhSelect() && !linhaUnica) {
        ++iv.Execucoes;
        IResultSet* rs = m_stmt->openCursor(&st, tra, m_entrada, m_bufEntrada.data(), m_saida, 0);
        st.Verificar();
        // Lotes counts the open as one batch, plus one more per m_linhasPorLote rows. With a
        // 100-byte row that is 327 rows per batch, so 700 rows count as 3 batches.
        ++iv.Lotes;
        int lidas = 0;
        for (;;) {
            const int r = rs->fetchNext(&st, m_bufSaida.data());
            // Any result other than RESULT_OK ends the loop; the status then tells a normal end
            // apart from an error.
            if (r != IStatus::RESULT_OK) break;
            linhas.append(LerLinha(tra));
            if (++lidas % m_linhasPorLote == 0) ++iv.Lotes;
        }
        if (st.Falhou()) {
            EDatabaseError e = st.Erro();
            rs->release();
            throw e;
        }
        rs->close(&st);
        st.Verificar();
        return linhas;
    }
    ++iv.Execucoes;
    // Every other case runs a single execute, passing the output message only when the statement
    // has outputs.
    const bool saidas = TemSaidas();
    if (saidas) std::fill(m_bufSaida.begin(), m_bufSaida.end(), 0);
    m_stmt->execute(&st, tra, m_entrada, m_bufEntrada.data(), saidas ? m_saida : nullptr,
                    saidas ? m_bufSaida.data() : nullptr);
    if (EhSelect() && st.Falhou()) {
        // A single-row select that found nothing ends its stream at once.
        EDatabaseError e = st.Erro();
        if (e.Codigos().value(0) == isc_stream_eof) return linhas;
        throw e;
    }
    st.Verificar();
    // This path returns at most one row.
    if (saidas) linhas.append(LerLinha(tra));
    return linhas;
}

int TComandoFb::LinhasAfetadas()
{
    // Here a freed statement is reported as EConexaoPerdida, not as the plain EDatabaseError that
    // Executar throws.
    if (!m_stmt) throw EConexaoPerdida(QStringLiteral("comando de uma conexão perdida"), {}, false, false);
    ++m_con.IdasVoltas().Infos;
    ISC_UINT64 n = 0;
    // The count is read inside m_con.Chamar and counted as one Infos round trip.
    m_con.Chamar([&] {
        TStatusFb st;
        n = m_stmt->getAffectedRecords(&st);
        st.Verificar();
    });
    return int(n);
}
