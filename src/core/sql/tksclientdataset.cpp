#include "sql/tksclientdataset.h"

#include "sql/valorcampo.h"

#include "sql/equilarerror.h"
#include "sql/tconexao.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

struct TKSClientDataSet::TLinha {
    enum Estado : quint8 { Inalterada, Modificada, Inserida };
    QVector<QVariant> v;
    QVector<QVariant> orig; // values as last loaded or applied; filled on the first change
    Estado estado = Inalterada;
    quint64 seq = 0;        // order of the first logged change
    qint64 ordem = 0;       // place in load/insertion order (increasing along m_linhas)
    int vis = -1;           // place in the view; -1 while filtered out
};

struct TKSClientDataSet::TIndiceLocate {
    QString assinatura;
    QVector<int> campos;
    bool semCaixa = false;
    QHash<QString, QVector<TLinha*>> mapa;
};

struct TKSClientDataSet::TExcluida {
    QVector<QVariant> orig;
    quint64 seq = 0;
};

// An INSERT ... RETURNING, prepared once. It yields exactly one row, read once: looping over its
// result would never end (the driver repeats the row for a forward-only statement of this kind).
struct TKSClientDataSet::TComandoRetorno {
    std::unique_ptr<QSqlQuery> q;
    quint64 geracao = 0;
    quint64 epoca = 0; // the driver ties the handle to the transaction it was prepared in
};

struct TKSClientDataSet::TMetadados {
    QString tabela;
    QStringList colunas;    // stored columns (computed ones left out)
    QStringList chavePrimaria;
};

namespace {

const QString kSemConexao =
    QStringLiteral("É necessário preencher a propriedade SQLConnection para utilizar o provider interno.");

enum class TTipo { Desconhecido, Numero, Data, Hora, Texto };

TTipo TipoDe(int metaTipo)
{
    switch (metaTipo) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return TTipo::Numero;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TTipo::Data;
    case QMetaType::QTime:
        return TTipo::Hora;
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return TTipo::Texto;
    default:
        return TTipo::Desconhecido;
    }
}

bool Inteiro(int metaTipo)
{
    return TipoDe(metaTipo) == TTipo::Numero && metaTipo != QMetaType::Double && metaTipo != QMetaType::Float;
}

bool ParaNumero(const QVariant& v, double& d)
{
    if (TipoDe(v.userType()) == TTipo::Numero) {
        d = v.toDouble();
        return true;
    }
    QString s = v.toString().trimmed();
    bool ok = false;
    d = s.toDouble(&ok);
    if (!ok && s.count(QLatin1Char(',')) == 1 && !s.contains(QLatin1Char('.')))
        d = s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

QDateTime ParaDataHora(const QVariant& v)
{
    if (v.userType() == QMetaType::QDateTime) return v.toDateTime();
    if (v.userType() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.userType() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        for (const char* f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
            if (dt.isValid()) return dt;
        }
        const QDateTime iso = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (iso.isValid()) return iso;
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    return v.toDateTime();
}

// A value reduced to what equality looks at in a field of a given kind: numbers by value,
// date-times by date and time, texts as written. Locate, change detection and the locate index
// all compare through it, so they agree.
struct TNorm {
    bool nulo = false;
    bool invalido = false; // text that does not convert to the field's kind: equal only to the same text
    TTipo tipo = TTipo::Desconhecido;
    bool inteiro = false;
    qint64 i = 0;
    double d = 0;
    QDate data;
    QTime hora;
    QString s;
};

TNorm Normalizar(const QVariant& v, TTipo tipo)
{
    TNorm n;
    if (v.isNull()) {
        n.nulo = true;
        return n;
    }
    n.tipo = tipo == TTipo::Desconhecido ? TipoDe(v.userType()) : tipo;
    switch (n.tipo) {
    case TTipo::Numero:
        if (Inteiro(v.userType())) {
            n.inteiro = true;
            n.i = v.toLongLong();
        } else if (!ParaNumero(v, n.d)) {
            n.invalido = true;
            n.s = v.toString();
        } else if (std::isfinite(n.d) && n.d == std::floor(n.d) && std::fabs(n.d) < 9.0e15) {
            n.inteiro = true;
            n.i = static_cast<qint64>(n.d);
        }
        break;
    case TTipo::Data: {
        const QDateTime dt = ParaDataHora(v);
        if (!dt.isValid()) {
            n.invalido = true;
            n.s = v.toString();
        } else {
            n.data = dt.date();
            n.hora = dt.time();
        }
        break;
    }
    case TTipo::Hora:
        n.hora = v.userType() == QMetaType::QString ? QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs)
                                                     : v.toTime();
        if (!n.hora.isValid()) {
            n.invalido = true;
            n.s = v.toString();
        }
        break;
    default:
        n.s = v.toString();
        break;
    }
    return n;
}

bool Iguais(const TNorm& a, const TNorm& b, bool semCaixa)
{
    if (a.nulo || b.nulo) return a.nulo == b.nulo;
    if (a.tipo != b.tipo || a.invalido != b.invalido) return false;
    if (a.invalido) return a.s == b.s;
    switch (a.tipo) {
    case TTipo::Numero:
        return a.inteiro == b.inteiro && (a.inteiro ? a.i == b.i : a.d == b.d);
    case TTipo::Data:
        return a.data == b.data && a.hora == b.hora;
    case TTipo::Hora:
        return a.hora == b.hora;
    default:
        return a.s.compare(b.s, semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
    }
}

bool MesmoValor(const QVariant& a, const QVariant& b, TTipo tipo)
{
    return Iguais(Normalizar(a, tipo), Normalizar(b, tipo), false);
}

// Hash key of a normalised value: equal keys exactly when Iguais holds.
void AcrescentarChave(QString& k, const TNorm& n, bool semCaixa)
{
    if (n.nulo) {
        k += QLatin1Char('0');
    } else {
        k += QChar(u'a' + int(n.tipo));
        if (n.invalido) {
            k += QLatin1Char('!') + n.s;
        } else {
            switch (n.tipo) {
            case TTipo::Numero:
                k += n.inteiro ? QString::number(n.i) : QLatin1Char('.') + QString::number(n.d, 'g', 17);
                break;
            case TTipo::Data:
                k += QString::number(n.data.toJulianDay()) + QLatin1Char(' ') + QString::number(n.hora.msecsSinceStartOfDay());
                break;
            case TTipo::Hora:
                k += QString::number(n.hora.msecsSinceStartOfDay());
                break;
            default:
                k += semCaixa ? n.s.toCaseFolded() : n.s;
                break;
            }
        }
    }
    k += QChar(0x1F);
}

int Comparar(const QVariant& a, const QVariant& b, TTipo tipo)
{
    const bool na = a.isNull(), nb = b.isNull();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    if (tipo == TTipo::Desconhecido) tipo = TipoDe(a.userType());
    switch (tipo) {
    case TTipo::Numero: {
        if (Inteiro(a.userType()) && Inteiro(b.userType())) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        double x = 0, y = 0;
        const bool okx = ParaNumero(a, x), oky = ParaNumero(b, y);
        if (!okx || !oky) return okx == oky ? a.toString().compare(b.toString()) : (okx ? -1 : 1);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TTipo::Data: {
        const QDateTime x = ParaDataHora(a), y = ParaDataHora(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case TTipo::Hora: {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default:
        return a.toString().compare(b.toString(), Qt::CaseSensitive);
    }
}

QString Identificador(const QString& nome)
{
    static const QRegularExpression simples(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (simples.match(nome).hasMatch()) return nome;
    QString n = nome;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool CharIdent(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The table after the first FROM outside parentheses, quotes and comments ("" when none).
QString TabelaDoSelect(const QString& t)
{
    const int n = t.size();
    int prof = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = t[i];
        if (const int fim = TSQLQuery::FimTrechoInerte(t, i); fim >= 0) {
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
            if (j < n && t[j] == QLatin1Char('"')) {
                const int fim = t.indexOf(QLatin1Char('"'), j + 1);
                return fim < 0 ? QString() : t.mid(j + 1, fim - j - 1);
            }
            int k = j;
            while (k < n && CharIdent(t[k])) ++k;
            return t.mid(j, k - j).toUpper();
        } else if (CharIdent(c)) {
            while (i + 1 < n && CharIdent(t[i + 1])) ++i;
        }
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- TKSField

const QString& TKSField::FieldName() const { return m_ds->m_campos[m_i]; }
QVariant TKSField::Value() const { return m_ds->ValorCampo(m_i); }
bool TKSField::IsNull() const { return Value().isNull(); }
QString TKSField::AsString() const { return m_ds->AsString(FieldName()); }
int TKSField::AsInteger() const { return m_ds->AsInteger(FieldName()); }
double TKSField::AsFloat() const { return m_ds->AsFloat(FieldName()); }
QDateTime TKSField::AsDateTime() const { return m_ds->AsDateTime(FieldName()); }
void TKSField::SetValue(const QVariant& v) { m_ds->DefinirValor(m_i, v); }

// ---------------------------------------------------------------- set-up

TKSClientDataSet::TKSClientDataSet(const QString& nome) : Name(nome), m_query(nullptr, nome) {}

TKSClientDataSet::~TKSClientDataSet() = default;

void TKSClientDataSet::SetConexao(TConexao* conexao)
{
    m_query.SetConexao(conexao);
}

void TKSClientDataSet::SetKeyFields(const QStringList& campos)
{
    m_keyFields.clear();
    for (const QString& c : campos)
        for (const QString& parte : c.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!parte.trimmed().isEmpty()) m_keyFields.append(parte.trimmed());
}

QString TKSClientDataSet::TableName() const
{
    if (!m_tabela.isEmpty()) return m_tabela;
    const QString texto = m_query.SQL().isEmpty() ? m_sqlOrigem : m_query.TextoExecutavel();
    return TabelaDoSelect(texto);
}

// ---------------------------------------------------------------- life cycle

void TKSClientDataSet::Open()
{
    if (Active()) return;
    if (!m_query.Conexao()) throw EDatabaseError(kSemConexao);
    m_query.Open();
    try {
        CarregarLinhas(m_query.Campos(), m_query.Linhas());
    } catch (...) {
        m_query.Close();
        throw;
    }
    m_query.Close();
    m_sqlOrigem.clear();
    AvisarDados();
}

void TKSClientDataSet::Close()
{
    if (!Active()) return;
    LimparDados();
    m_estado = TDataSetState::dsInactive;
    AvisarDados();
}

void TKSClientDataSet::LimparDados()
{
    m_buffer.clear();
    m_insercaoAntes = nullptr;
    m_linhas.clear();
    m_excluidas.clear();
    m_visao.clear();
    m_visaoSuja = false;
    m_atual = nullptr;
    m_pos = 0;
    m_eof = m_bof = true;
    m_indLocate.clear();
    m_buscasLocate.clear();
}

void TKSClientDataSet::Refresh()
{
    VerificarAtivo();
    VerificarNavegacao();
    if (ChangeCount() > 0)
        throw EDatabaseError(QStringLiteral("É necessário aplicar as alterações antes de atualizar os dados."));
    if (!m_query.Conexao()) throw EDatabaseError(kSemConexao);

    QVector<int> chaves;
    for (const QString& k : m_keyFields)
        if (FieldIndex(k) >= 0) chaves.append(FieldIndex(k));
    QVariantList valores;
    if (m_atual)
        for (int i : chaves) valores.append(m_atual->v[i]);
    const int recNo = RecNo();

    m_query.Open();
    try {
        CarregarLinhas(m_query.Campos(), m_query.Linhas());
    } catch (...) {
        m_query.Close();
        throw;
    }
    m_query.Close();
    m_sqlOrigem.clear();
    const int achado = !valores.isEmpty() ? Procurar(chaves, valores, false) : -1;
    if (achado >= 0)
        Posicionar(achado);
    else if (recNo > 0 && !Visao().empty())
        Posicionar(std::min<int>(recNo, int(Visao().size())) - 1);
    m_bof = m_eof = Visao().empty();
    AvisarDados();
}

void TKSClientDataSet::CreateDataSet(const QVector<TFieldDef>& campos)
{
    QStringList nomes;
    QVector<int> tipos;
    for (const TFieldDef& d : campos) {
        nomes.append(d.Name);
        tipos.append(d.Tipo);
    }
    LimparDados();
    DefinirCampos(nomes, tipos);
    m_estado = TDataSetState::dsBrowse;
    m_sqlOrigem.clear();
    AvisarDados();
}

QVector<TFieldDef> TKSClientDataSet::FieldDefs() const
{
    QVector<TFieldDef> r;
    for (int i = 0; i < m_campos.size(); ++i) r.append(TFieldDef{m_campos[i], m_tipos[i]});
    return r;
}

void TKSClientDataSet::CarregarDe(TSQLQuery& q)
{
    if (!q.Active()) q.Open();
    CarregarLinhas(q.Campos(), q.Linhas());
    m_sqlOrigem = q.TextoExecutavel();
    AvisarDados();
}

void TKSClientDataSet::CarregarLinhas(const QStringList& campos, const QVector<QVector<QVariant>>& linhas)
{
    QVector<int> tipos(campos.size(), QMetaType::UnknownType);
    for (int c = 0; c < campos.size(); ++c) {
        for (const QVector<QVariant>& l : linhas) {
            if (!l[c].isValid()) continue;
            tipos[c] = l[c].userType();
            if (!l[c].isNull()) break;
        }
    }
    LimparDados();
    DefinirCampos(campos, tipos);
    m_linhas.reserve(linhas.size());
    for (const QVector<QVariant>& l : linhas) {
        auto r = std::make_unique<TLinha>();
        r->v = l;
        r->ordem = qint64(m_linhas.size());
        m_linhas.push_back(std::move(r));
    }
    m_estado = TDataSetState::dsBrowse;
    SujarVisao();
    Posicionar(0);
    m_bof = true;
    m_eof = Visao().empty();
}

void TKSClientDataSet::DefinirCampos(const QStringList& campos, const QVector<int>& tipos)
{
    m_campos = campos;
    m_tipos = tipos;
    m_mapaCampos.clear();
    for (int i = campos.size() - 1; i >= 0; --i) m_mapaCampos.insert(campos[i].toUpper(), i);
    m_indice = QVector<int>();
    if (!m_indexFieldNames.isEmpty()) m_indice = IndicesCampos(m_indexFieldNames);
    for (const TIndexDef& d : m_indexDefs)
        if (!m_indexName.isEmpty() && d.Name.compare(m_indexName, Qt::CaseInsensitive) == 0)
            m_indice = IndicesCampos(d.Fields);
}

void TKSClientDataSet::EmptyDataSet()
{
    VerificarAtivo();
    LimparDados();
    m_estado = TDataSetState::dsBrowse;
    AvisarDados();
}

// ---------------------------------------------------------------- fields

int TKSClientDataSet::FieldIndex(const QString& nome) const
{
    return m_mapaCampos.value(nome.toUpper(), -1);
}

int TKSClientDataSet::IndiceObrigatorio(const QString& nome) const
{
    const int i = FieldIndex(nome);
    if (i < 0) throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(Name, nome));
    return i;
}

QVector<int> TKSClientDataSet::IndicesCampos(const QString& campos) const
{
    QVector<int> r;
    for (const QString& c : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty()) r.append(IndiceObrigatorio(c.trimmed()));
    return r;
}

TKSField TKSClientDataSet::FieldByName(const QString& nome)
{
    return TKSField(this, IndiceObrigatorio(nome));
}

QVariant TKSClientDataSet::ValorCampo(int i) const
{
    if (i < 0 || i >= m_campos.size()) throw EDatabaseError(QStringLiteral("Campo %1 inexistente.").arg(i));
    if (m_linhaFiltro) return m_linhaFiltro->v[i];
    if (m_estado == TDataSetState::dsEdit || m_estado == TDataSetState::dsInsert) return m_buffer[i];
    if (m_estado == TDataSetState::dsInactive) return {};
    const std::vector<TLinha*>& v = Visao();
    if (v.empty()) return {};
    return v[m_pos]->v[i];
}

QVariant TKSClientDataSet::ValorNaLinha(int linha, int campo) const
{
    const std::vector<TLinha*>& v = Visao();
    if (linha < 0 || linha >= int(v.size()) || campo < 0 || campo >= m_campos.size()) return {};
    return v[linha]->v[campo];
}

QString TKSClientDataSet::AsString(const QString& nome) const { return valorcampo::Texto(Valor(nome)); }

int TKSClientDataSet::AsInteger(const QString& nome) const { return valorcampo::Inteiro(Valor(nome)); }

double TKSClientDataSet::AsFloat(const QString& nome) const
{
    const QVariant v = Valor(nome);
    if (v.isNull()) return 0.0;
    double d = 0;
    if (ParaNumero(v, d)) return d;
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
}

QDateTime TKSClientDataSet::AsDateTime(const QString& nome) const
{
    const QVariant v = Valor(nome);
    if (v.isNull()) return {};
    return ParaDataHora(v);
}

void TKSClientDataSet::SetFieldValue(const QString& nome, const QVariant& valor)
{
    DefinirValor(IndiceObrigatorio(nome), valor);
}

void TKSClientDataSet::DefinirValor(int i, const QVariant& v)
{
    if (m_estado != TDataSetState::dsEdit && m_estado != TDataSetState::dsInsert)
        throw EDatabaseError(QStringLiteral("%1: Dataset não está em modo de edição ou inserção.").arg(Name));
    m_buffer[i] = v;
}

// ---------------------------------------------------------------- view and cursor

void TKSClientDataSet::SujarVisao()
{
    m_visaoSuja = true;
}

void TKSClientDataSet::RenumerarVisao(int de) const
{
    for (int i = std::max(de, 0); i < int(m_visao.size()); ++i) m_visao[i]->vis = i;
}

bool TKSClientDataSet::Aceita(const TLinha& l) const
{
    if (!m_filtered || !m_filtro) return true;
    m_linhaFiltro = &l;
    try {
        const bool r = m_filtro(*this);
        m_linhaFiltro = nullptr;
        return r;
    } catch (...) {
        m_linhaFiltro = nullptr;
        throw;
    }
}

bool TKSClientDataSet::Antes(const TLinha& a, const TLinha& b) const
{
    for (int c : m_indice) {
        const int r = Comparar(a.v[c], b.v[c], TipoDe(m_tipos[c]));
        if (r != 0) return m_indiceDesc ? r > 0 : r < 0;
    }
    return a.ordem < b.ordem; // rows that tie keep their load/insertion order
}

const std::vector<TKSClientDataSet::TLinha*>& TKSClientDataSet::Visao() const
{
    if (!m_visaoSuja) return m_visao;
    m_visaoSuja = false;
    m_visao.clear();
    m_visao.reserve(m_linhas.size());
    for (const auto& l : m_linhas) {
        l->vis = -1;
        if (Aceita(*l)) m_visao.push_back(l.get());
    }
    if (!m_indice.isEmpty())
        std::sort(m_visao.begin(), m_visao.end(), [this](const TLinha* a, const TLinha* b) { return Antes(*a, *b); });
    RenumerarVisao(0);
    if (m_atual && m_atual->vis >= 0) {
        m_pos = m_atual->vis;
    } else {
        m_pos = m_visao.empty() ? 0 : std::clamp(m_pos, 0, int(m_visao.size()) - 1);
        m_atual = m_visao.empty() ? nullptr : m_visao[m_pos];
    }
    return m_visao;
}

void TKSClientDataSet::Posicionar(int pos)
{
    const std::vector<TLinha*>& v = Visao();
    if (v.empty()) {
        m_pos = 0;
        m_atual = nullptr;
        return;
    }
    m_pos = std::clamp(pos, 0, int(v.size()) - 1);
    m_atual = v[m_pos];
}

void TKSClientDataSet::VerificarAtivo() const
{
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Não é possível executar esta operação em um dataset fechado.").arg(Name));
}

void TKSClientDataSet::VerificarNavegacao()
{
    if (m_estado == TDataSetState::dsEdit || m_estado == TDataSetState::dsInsert) Post();
}

void TKSClientDataSet::First()
{
    VerificarAtivo();
    VerificarNavegacao();
    Posicionar(0);
    m_bof = true;
    m_eof = Visao().empty();
}

void TKSClientDataSet::Last()
{
    VerificarAtivo();
    VerificarNavegacao();
    Posicionar(int(Visao().size()) - 1);
    m_eof = true;
    m_bof = Visao().empty();
}

void TKSClientDataSet::Next()
{
    VerificarAtivo();
    VerificarNavegacao();
    const int n = int(Visao().size());
    if (m_pos < n - 1) {
        Posicionar(m_pos + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void TKSClientDataSet::Prior()
{
    VerificarAtivo();
    VerificarNavegacao();
    if (m_pos > 0 && !Visao().empty()) {
        Posicionar(m_pos - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

int TKSClientDataSet::RecNo() const
{
    if (!Active() || Visao().empty()) return 0;
    return m_pos + 1;
}

void TKSClientDataSet::SetRecNo(int recNo)
{
    VerificarAtivo();
    VerificarNavegacao();
    if (Visao().empty()) return;
    Posicionar(recNo - 1);
    m_bof = m_eof = false;
}

int TKSClientDataSet::RecordCount() const
{
    return Active() ? int(Visao().size()) : 0;
}

QString TKSClientDataSet::ChaveLinha(const QVector<QVariant>& v, const QVector<int>& campos, bool semCaixa) const
{
    QString k;
    for (int c : campos) AcrescentarChave(k, Normalizar(v[c], TipoDe(m_tipos[c])), semCaixa);
    return k;
}

void TKSClientDataSet::IndexarLinha(TLinha* l, const QVector<QVariant>& v, bool adicionar)
{
    for (const auto& ind : m_indLocate) {
        const QString k = ChaveLinha(v, ind->campos, ind->semCaixa);
        if (adicionar) {
            ind->mapa[k].append(l);
        } else {
            auto it = ind->mapa.find(k);
            if (it == ind->mapa.end()) continue;
            it->removeOne(l);
            if (it->isEmpty()) ind->mapa.erase(it);
        }
    }
}

int TKSClientDataSet::Procurar(const QVector<int>& campos, const QVariantList& valores, bool semCaixa)
{
    if (valores.size() != campos.size())
        throw EDatabaseError(QStringLiteral("%1: número de valores diferente do número de campos.").arg(Name));
    QVector<TNorm> busca;
    for (int i = 0; i < campos.size(); ++i) busca.append(Normalizar(valores[i], TipoDe(m_tipos[campos[i]])));
    const std::vector<TLinha*>& v = Visao();

    QString assinatura = semCaixa ? QStringLiteral("i") : QStringLiteral("s");
    for (int c : campos) assinatura += QLatin1Char(';') + QString::number(c);
    TIndiceLocate* ind = nullptr;
    for (const auto& x : m_indLocate)
        if (x->assinatura == assinatura) ind = x.get();
    if (!ind && v.size() > 64 && ++m_buscasLocate[assinatura] >= 2) {
        // The same fields searched again in a large table (cache look-ups): index every row once;
        // edits, inserts and deletes keep the index current from then on.
        auto novo = std::make_unique<TIndiceLocate>();
        novo->assinatura = assinatura;
        novo->campos = campos;
        novo->semCaixa = semCaixa;
        novo->mapa.reserve(int(m_linhas.size()));
        for (const auto& l : m_linhas) novo->mapa[ChaveLinha(l->v, campos, semCaixa)].append(l.get());
        ind = novo.get();
        m_indLocate.push_back(std::move(novo));
    }
    if (ind) {
        QString k;
        for (const TNorm& n : busca) AcrescentarChave(k, n, semCaixa);
        const auto it = ind->mapa.constFind(k);
        if (it == ind->mapa.constEnd()) return -1;
        int melhor = -1;
        for (const TLinha* l : *it)
            if (l->vis >= 0 && (melhor < 0 || l->vis < melhor)) melhor = l->vis;
        return melhor;
    }
    for (int i = 0; i < int(v.size()); ++i) {
        bool igual = true;
        for (int k = 0; k < campos.size() && igual; ++k)
            igual = Iguais(Normalizar(v[i]->v[campos[k]], TipoDe(m_tipos[campos[k]])), busca[k], semCaixa);
        if (igual) return i;
    }
    return -1;
}

bool TKSClientDataSet::Locate(const QString& campos, const QVariant& valores, bool semCaixa)
{
    VerificarAtivo();
    VerificarNavegacao();
    const QVector<int> idx = IndicesCampos(campos);
    const QVariantList lista =
        idx.size() == 1 && valores.userType() != QMetaType::QVariantList ? QVariantList{valores} : valores.toList();
    const int pos = Procurar(idx, lista, semCaixa);
    if (pos < 0) return false;
    Posicionar(pos);
    m_bof = m_eof = false;
    return true;
}

QVariant TKSClientDataSet::Lookup(const QString& campos, const QVariant& valores, const QString& resultado)
{
    VerificarAtivo();
    VerificarNavegacao();
    const QVector<int> idx = IndicesCampos(campos);
    const int r = IndiceObrigatorio(resultado);
    const QVariantList lista =
        idx.size() == 1 && valores.userType() != QMetaType::QVariantList ? QVariantList{valores} : valores.toList();
    const int pos = Procurar(idx, lista, false);
    return pos < 0 ? QVariant() : Visao()[pos]->v[r];
}

// ---------------------------------------------------------------- ordering and filtering

void TKSClientDataSet::SetIndexFieldNames(const QString& campos, bool descendente)
{
    if (Active()) VerificarNavegacao();
    const QVector<int> idx = m_campos.isEmpty() ? QVector<int>() : IndicesCampos(campos);
    m_indexFieldNames = campos;
    m_indexName.clear();
    m_indice = idx;
    m_indiceDesc = descendente;
    SujarVisao();
    if (Active()) AvisarDados();
}

void TKSClientDataSet::AddIndexDef(const TIndexDef& def)
{
    for (const TIndexDef& d : m_indexDefs)
        if (d.Name.compare(def.Name, Qt::CaseInsensitive) == 0)
            throw EDatabaseError(QStringLiteral("%1: Duplicate index name '%2'").arg(Name, def.Name));
    m_indexDefs.append(def);
}

void TKSClientDataSet::SetIndexName(const QString& nome)
{
    if (nome.compare(m_indexName, Qt::CaseInsensitive) == 0) return;
    if (Active()) VerificarNavegacao();
    QVector<int> idx;
    bool desc = false;
    if (!nome.isEmpty()) {
        const TIndexDef* def = nullptr;
        for (const TIndexDef& d : m_indexDefs)
            if (d.Name.compare(nome, Qt::CaseInsensitive) == 0) def = &d;
        if (!def) throw EDatabaseError(QStringLiteral("%1: Index '%2' not found").arg(Name, nome));
        if (!m_campos.isEmpty()) idx = IndicesCampos(def->Fields);
        desc = def->Descending;
    }
    m_indexName = nome;
    m_indexFieldNames.clear();
    m_indice = idx;
    m_indiceDesc = desc;
    SujarVisao();
    if (Active()) AvisarDados();
}

void TKSClientDataSet::SetFilter(std::function<bool(const TKSClientDataSet&)> filtro)
{
    if (Active()) VerificarNavegacao();
    m_filtro = std::move(filtro);
    SujarVisao();
    if (Active() && m_filtered) AvisarDados();
}

void TKSClientDataSet::SetFiltered(bool v)
{
    if (v == m_filtered) return;
    if (Active()) VerificarNavegacao();
    m_filtered = v;
    SujarVisao();
    if (Active()) {
        Visao();
        m_bof = m_eof = Visao().empty();
        AvisarDados();
    }
}

// ---------------------------------------------------------------- editing

void TKSClientDataSet::AvisarEstado()
{
    if (OnStateChanged) OnStateChanged(*this);
}

void TKSClientDataSet::AvisarDados()
{
    if (OnDataChanged) OnDataChanged(*this);
}

void TKSClientDataSet::Edit()
{
    VerificarAtivo();
    if (m_estado == TDataSetState::dsEdit || m_estado == TDataSetState::dsInsert) return;
    if (Visao().empty()) {
        Insert();
        return;
    }
    m_buffer = m_atual->v;
    m_estado = TDataSetState::dsEdit;
    AvisarEstado();
}

void TKSClientDataSet::Insert()
{
    VerificarAtivo();
    VerificarNavegacao();
    m_insercaoAntes = Visao().empty() ? nullptr : m_atual;
    m_buffer = QVector<QVariant>(m_campos.size());
    m_estado = TDataSetState::dsInsert;
    AvisarEstado();
}

void TKSClientDataSet::Append()
{
    VerificarAtivo();
    VerificarNavegacao();
    m_insercaoAntes = nullptr;
    m_buffer = QVector<QVariant>(m_campos.size());
    m_estado = TDataSetState::dsInsert;
    AvisarEstado();
}

void TKSClientDataSet::Post()
{
    TLinha* alvo = nullptr;
    const bool inserindo = m_estado == TDataSetState::dsInsert;
    if (inserindo) {
        auto nova = std::make_unique<TLinha>();
        nova->v = m_buffer;
        if (m_logChanges) {
            nova->estado = TLinha::Inserida;
            nova->seq = ++m_seq;
        }
        alvo = nova.get();
        auto onde = m_linhas.end();
        if (m_insercaoAntes)
            onde = std::find_if(m_linhas.begin(), m_linhas.end(),
                                [this](const auto& l) { return l.get() == m_insercaoAntes; });
        if (onde == m_linhas.end()) {
            alvo->ordem = m_linhas.empty() ? 0 : m_linhas.back()->ordem + 1;
            m_linhas.push_back(std::move(nova));
        } else {
            const auto i = size_t(onde - m_linhas.begin());
            m_linhas.insert(onde, std::move(nova));
            for (auto j = i; j < m_linhas.size(); ++j) m_linhas[j]->ordem = qint64(j);
        }
    } else if (m_estado == TDataSetState::dsEdit) {
        TLinha* l = m_atual;
        bool mudou = false;
        for (int i = 0; i < m_campos.size() && !mudou; ++i) mudou = !MesmoValor(l->v[i], m_buffer[i], TipoDe(m_tipos[i]));
        if (mudou) {
            if (m_logChanges && l->estado == TLinha::Inalterada) {
                l->orig = l->v;
                l->estado = TLinha::Modificada;
                l->seq = ++m_seq;
            }
            IndexarLinha(l, l->v, false);
            l->v = m_buffer;
            IndexarLinha(l, l->v, true);
            if (!VisaoDireta()) alvo = l;
        }
    } else {
        return;
    }
    if (inserindo) IndexarLinha(alvo, alvo->v, true);
    m_buffer.clear();
    m_insercaoAntes = nullptr;
    m_estado = TDataSetState::dsBrowse;
    if (alvo) Recolocar(alvo, inserindo);
    m_bof = m_eof = Visao().empty();
    AvisarEstado();
    AvisarDados();
}

void TKSClientDataSet::Recolocar(TLinha* l, bool nova)
{
    m_atual = l;
    if (m_visaoSuja) return; // the next access rebuilds the whole view
    int de = int(m_visao.size());
    if (!nova && l->vis >= 0) {
        de = l->vis;
        m_visao.erase(m_visao.begin() + de);
        l->vis = -1;
    }
    if (!Aceita(*l)) {
        RenumerarVisao(de);
        Posicionar(m_pos);
        return;
    }
    const auto onde = std::upper_bound(m_visao.begin(), m_visao.end(), l,
                                       [this](const TLinha* a, const TLinha* b) { return Antes(*a, *b); });
    const int pos = int(onde - m_visao.begin());
    m_visao.insert(onde, l);
    RenumerarVisao(std::min(de, pos));
    m_pos = pos;
}

void TKSClientDataSet::Cancel()
{
    if (m_estado != TDataSetState::dsEdit && m_estado != TDataSetState::dsInsert) return;
    m_buffer.clear();
    m_insercaoAntes = nullptr;
    m_estado = TDataSetState::dsBrowse;
    AvisarEstado();
}

void TKSClientDataSet::Delete()
{
    VerificarAtivo();
    if (m_estado == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (m_estado == TDataSetState::dsEdit) {
        m_buffer.clear();
        m_estado = TDataSetState::dsBrowse;
    }
    if (Visao().empty())
        throw EDatabaseError(QStringLiteral("%1: Não é possível executar esta operação em um dataset vazio.").arg(Name));
    TLinha* l = m_atual;
    if (m_logChanges && l->estado != TLinha::Inserida)
        m_excluidas.push_back(TExcluida{l->estado == TLinha::Modificada ? l->orig : l->v,
                                        l->estado == TLinha::Modificada ? l->seq : ++m_seq});
    const int pos = m_pos;
    m_visao.erase(m_visao.begin() + pos);
    RenumerarVisao(pos);
    IndexarLinha(l, l->v, false);
    m_linhas.erase(std::find_if(m_linhas.begin(), m_linhas.end(), [l](const auto& x) { return x.get() == l; }));
    m_atual = nullptr;
    Posicionar(pos); // the next row takes the deleted one's place
    m_bof = m_eof = m_visao.empty();
    AvisarDados();
}

int TKSClientDataSet::ChangeCount() const
{
    int n = int(m_excluidas.size());
    for (const auto& l : m_linhas)
        if (l->estado != TLinha::Inalterada) ++n;
    return n;
}

void TKSClientDataSet::MergeChangeLog()
{
    for (const auto& l : m_linhas) {
        l->estado = TLinha::Inalterada;
        l->orig.clear();
        l->seq = 0;
    }
    m_excluidas.clear();
}

// ---------------------------------------------------------------- apply

const TKSClientDataSet::TMetadados& TKSClientDataSet::Metadados(TConexao& c, const QString& tabela)
{
    if (m_meta && m_meta->tabela == tabela && m_conexaoComandos == &c) return *m_meta;
    auto m = std::make_unique<TMetadados>();
    m->tabela = tabela;
    TSQLQuery q(&c, Name);
    q.SetSQL(QStringLiteral(R"(select trim(rf.rdb$field_name) from rdb$relation_fields rf
join rdb$fields f on f.rdb$field_name = rf.rdb$field_source
where rf.rdb$relation_name = :TABELA and f.rdb$computed_blr is null
order by rf.rdb$field_position)"));
    q.SetParam(QStringLiteral("TABELA"), tabela);
    q.Open();
    for (; !q.Eof(); q.Next()) m->colunas.append(q.Campo(0).toString());
    if (m->colunas.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: tabela de atualização \"%2\" não encontrada.").arg(Name, tabela));
    q.SetSQL(QStringLiteral(R"(select trim(s.rdb$field_name) from rdb$relation_constraints rc
join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name
where rc.rdb$relation_name = :TABELA and rc.rdb$constraint_type = 'PRIMARY KEY'
order by s.rdb$field_position)"));
    q.SetParam(QStringLiteral("TABELA"), tabela);
    q.Open();
    for (; !q.Eof(); q.Next()) m->chavePrimaria.append(q.Campo(0).toString());
    if (m_conexaoComandos != &c) {
        m_comandos.clear();
        m_insercoes.clear();
        m_conexaoComandos = &c;
    }
    m_meta = std::move(m);
    return *m_meta;
}

TSQLQuery& TKSClientDataSet::Comando(TConexao& c, const QString& sql)
{
    auto it = m_comandos.find(sql);
    if (it != m_comandos.end()) return **it;
    if (m_comandos.size() >= 64) m_comandos.clear();
    auto q = std::make_shared<TSQLQuery>(&c, Name);
    q->SetSQL(sql);
    return **m_comandos.insert(sql, q);
}

QVector<QVariant> TKSClientDataSet::InserirComRetorno(TConexao& c, const QString& sql, const QStringList& nomes,
                                                     const QVariantList& valores)
{
    QSqlDatabase db = c.Banco();
    std::shared_ptr<TComandoRetorno>& cmd = m_insercoes[sql];
    if (!cmd || !cmd->q || cmd->geracao != c.Geracao() || cmd->epoca != c.EpocaTransacao()) {
        if (m_insercoes.size() > 64) {
            m_insercoes.clear();
            return InserirComRetorno(c, sql, nomes, valores);
        }
        cmd = std::make_shared<TComandoRetorno>();
        cmd->q = std::make_unique<QSqlQuery>(db);
        cmd->q->setForwardOnly(true);
        if (!cmd->q->prepare(sql)) {
            const QString msg = cmd->q->lastError().text();
            m_insercoes.remove(sql);
            throw EDatabaseError(msg);
        }
        cmd->geracao = c.Geracao();
        cmd->epoca = c.EpocaTransacao();
    }
    QSqlQuery& q = *cmd->q;
    for (int i = 0; i < nomes.size(); ++i) q.bindValue(QLatin1Char(':') + nomes[i], valores[i]);
    if (!q.exec()) {
        const QString msg = q.lastError().text();
        m_insercoes.remove(sql);
        throw EDatabaseError(msg);
    }
    QVector<QVariant> r;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i) r.append(q.value(i));
    q.finish();
    return r;
}

void TKSClientDataSet::ApplyUpdates()
{
    VerificarAtivo();
    VerificarNavegacao();
    if (ChangeCount() == 0) return;
    TConexao* c = m_query.Conexao();
    if (!c) throw EDatabaseError(kSemConexao);
    const QString tabela = TableName();
    if (tabela.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: não foi possível determinar a tabela de atualização.").arg(Name));

    try {
        const TMetadados& meta = Metadados(*c, tabela);

        // Dataset columns that exist in the table, and those that locate a row.
        QVector<int> gravaveis;
        QStringList colunas;
        for (int i = 0; i < m_campos.size(); ++i) {
            for (const QString& col : meta.colunas) {
                if (col.compare(m_campos[i], Qt::CaseInsensitive) == 0) {
                    gravaveis.append(i);
                    colunas.append(col);
                    break;
                }
            }
        }
        QVector<int> chaves;
        QStringList colunasChave;
        auto marcar = [&](const QStringList& nomes) {
            for (int g = 0; g < gravaveis.size(); ++g)
                for (const QString& n : nomes)
                    if (n.compare(m_campos[gravaveis[g]], Qt::CaseInsensitive) == 0) {
                        chaves.append(gravaveis[g]);
                        colunasChave.append(colunas[g]);
                    }
        };
        marcar(m_keyFields);
        if (chaves.isEmpty()) marcar(meta.chavePrimaria);
        const bool porTodos = chaves.isEmpty();
        if (porTodos) {
            chaves = gravaveis;
            colunasChave = colunas;
        }

        auto where = [&](const QVector<QVariant>& orig, QStringList& nomes, QVariantList& valores) {
            QStringList partes;
            for (int k = 0; k < chaves.size(); ++k) {
                const QVariant& v = orig[chaves[k]];
                if (v.isNull()) {
                    partes.append(Identificador(colunasChave[k]) + QStringLiteral(" IS NULL"));
                } else {
                    partes.append(Identificador(colunasChave[k]) + QStringLiteral(" = :W%1").arg(k));
                    nomes.append(QStringLiteral("W%1").arg(k));
                    valores.append(v);
                }
            }
            return partes.join(QStringLiteral(" AND "));
        };

        struct TMudanca {
            quint64 seq;
            TLinha* linha;            // null for a deleted row
            const QVector<QVariant>* orig;
        };
        std::vector<TMudanca> mudancas;
        for (const auto& l : m_linhas)
            if (l->estado != TLinha::Inalterada) mudancas.push_back({l->seq, l.get(), &l->orig});
        for (const TExcluida& e : m_excluidas) mudancas.push_back({e.seq, nullptr, &e.orig});
        std::sort(mudancas.begin(), mudancas.end(), [](const TMudanca& a, const TMudanca& b) { return a.seq < b.seq; });

        std::vector<std::pair<TLinha*, QVector<QVariant>>> retornos;
        const QString tab = Identificador(tabela);
        TTransacao t(*c);
        for (const TMudanca& m : mudancas) {
            QString sql;
            QVariantList valores;
            QStringList nomesParam;
            bool conferir = true;
            if (!m.linha) {
                sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(tab) + where(*m.orig, nomesParam, valores);
            } else if (m.linha->estado == TLinha::Inserida) {
                QStringList cols, params;
                for (int g = 0; g < gravaveis.size(); ++g) {
                    const QVariant& v = m.linha->v[gravaveis[g]];
                    if (v.isNull()) continue;
                    cols.append(Identificador(colunas[g]));
                    params.append(QStringLiteral(":P%1").arg(g));
                    nomesParam.append(QStringLiteral("P%1").arg(g));
                    valores.append(v);
                }
                sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tab)
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(tab, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
                if (!porTodos) {
                    QStringList ret;
                    for (const QString& k : colunasChave) ret.append(Identificador(k));
                    sql += QStringLiteral(" RETURNING ") + ret.join(QStringLiteral(", "));
                }
                conferir = false;
            } else {
                QStringList sets;
                for (int g = 0; g < gravaveis.size(); ++g) {
                    const int i = gravaveis[g];
                    if (MesmoValor(m.linha->orig[i], m.linha->v[i], TipoDe(m_tipos[i]))) continue;
                    sets.append(Identificador(colunas[g]) + QStringLiteral(" = :P%1").arg(g));
                    nomesParam.append(QStringLiteral("P%1").arg(g));
                    valores.append(m.linha->v[i]);
                }
                if (sets.isEmpty()) continue;
                sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(tab, sets.join(QStringLiteral(", ")))
                      + where(m.linha->orig, nomesParam, valores);
            }

            if (!conferir) {
                if (porTodos) {
                    TSQLQuery& q = Comando(*c, sql);
                    for (int p = 0; p < nomesParam.size(); ++p) q.SetParam(nomesParam[p], valores[p]);
                    q.ExecSQL();
                } else {
                    const QVector<QVariant> ret = InserirComRetorno(*c, sql, nomesParam, valores);
                    if (ret.size() == chaves.size()) retornos.emplace_back(m.linha, ret);
                }
                continue;
            }
            TSQLQuery& q = Comando(*c, sql);
            for (int p = 0; p < nomesParam.size(); ++p) q.SetParam(nomesParam[p], valores[p]);
            const int afetadas = q.ExecSQL();
            if (afetadas != 1)
                throw EDatabaseError(afetadas == 0
                                         ? QStringLiteral("Registro não encontrado ou alterado por outro usuário.")
                                         : QStringLiteral("Mais de um registro alterado pela atualização de %1.").arg(tabela));
        }
        t.Commit();

        // Keys the database assigned (triggers) replace the values sent, so later edits find the row.
        for (auto& [linha, ret] : retornos) {
            IndexarLinha(linha, linha->v, false);
            for (int k = 0; k < chaves.size(); ++k)
                if (!ret[k].isNull()) linha->v[chaves[k]] = ret[k];
            IndexarLinha(linha, linha->v, true);
        }
    } catch (const EQuilarError& e) {
        throw EDatabaseError(e.Mensagem());
    }
    MergeChangeLog();
    if (!VisaoDireta()) SujarVisao();
    AvisarDados();
}
