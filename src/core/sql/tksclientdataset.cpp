// TKSClientDataSet: rows, cursor, fields, ordering, filtering and editing; the write-back is in
// tksclientdatasetgravacao.cpp.
#include "sql/tksclientdataset_p.h"

#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "sql/textosql.h"
#include "sql/tvalornormalizado.h"
#include "sql/valorcampo.h"

#include <algorithm>

// ---------------------------------------------------------------- TKSField

const QString& TKSField::FieldName() const { return m_ds->m_campos[m_i]; }
// Reads through ValorCampo, so during a filter test this is the row under test, and in edit or
// insert state it is the pending buffer.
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

// Each entry may hold several names separated by ';', and blank parts are dropped: {"A;B", " C "}
// gives A, B, C.
void TKSClientDataSet::SetKeyFields(const QStringList& campos)
{
    m_keyFields.clear();
    for (const QString& c : campos)
        for (const QString& parte : c.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!parte.trimmed().isEmpty()) m_keyFields.append(parte.trimmed());
}

QString TKSClientDataSet::TableName() const
{
    // An explicit table name is used first. Otherwise the FROM is read from the internal query's
    // text, or from the text of the query last given to CarregarDe when the internal query has no
    // SQL.
    if (!m_tabela.isEmpty()) return m_tabela;
    const QString texto = m_query.SQL().isEmpty() ? m_sqlOrigem : m_query.TextoExecutavel();
    return textosql::TabelaDoSelect(texto);
}

// ---------------------------------------------------------------- life cycle

void TKSClientDataSet::Open()
{
    if (Active()) return;
    if (!m_query.Conexao()) throw EDatabaseError(clientdataset::kSemConexao);
    // The rows are copied into this object, so the query is closed on both paths; a failed load
    // closes it and rethrows.
    m_query.Open();
    try {
        CarregarLinhas(m_query.Campos(), m_query.Linhas());
    } catch (...) {
        m_query.Close();
        throw;
    }
    m_query.Close();
    // The rows now come from the internal query, so the CarregarDe source text no longer applies
    // to TableName.
    m_sqlOrigem.clear();
    AvisarDados();
}

void TKSClientDataSet::Close()
{
    if (!Active()) return;
    // The field definitions survive, which is what lets CreateDataSet() without arguments rebuild
    // the same layout.
    LimparDados();
    m_estado = TDataSetState::dsInactive;
    AvisarDados();
}

// Clears rows, change log, cursor and Locate indexes; fields, ordering and filter stay. The Locate
// indexes and m_insercaoAntes hold pointers to rows that are freed here, so they must be cleared
// together with the rows.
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
    // VerificarNavegacao has already posted any pending edit, and that edit counts here when
    // logging is on.
    if (ChangeCount() > 0)
        throw EDatabaseError(QStringLiteral("É necessário aplicar as alterações antes de atualizar os dados."));
    if (!m_query.Conexao()) throw EDatabaseError(clientdataset::kSemConexao);

    // The key values of the current row are taken before reloading so the cursor can return to the
    // same row; key fields missing from the current fields are ignored.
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
    // The key is matched with case. Failing that, the old 1-based RecNo is clamped to the new
    // count: RecNo 10 with 7 rows lands on index 6. With neither, the cursor stays on the first
    // row.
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
    // Opened only when not yet active, and unlike Open the source query is left open.
    if (!q.Active()) q.Open();
    CarregarLinhas(q.Campos(), q.Linhas());
    // Kept so that TableName can still find the FROM when the internal query has no SQL.
    m_sqlOrigem = q.TextoExecutavel();
    AvisarDados();
}

void TKSClientDataSet::CarregarLinhas(const QStringList& campos, const QVector<QVector<QVariant>>& linhas)
{
    // A column's type comes from its first valid value. A null typed value sets it only
    // provisionally, and the scan goes on until a non-null value decides it; a column with no
    // valid value stays UnknownType.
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
        // ordem is the load position and is the final tie-break in Antes.
        r->ordem = qint64(m_linhas.size());
        m_linhas.push_back(std::move(r));
    }
    m_estado = TDataSetState::dsBrowse;
    SujarVisao();
    // Posicionar builds the view, so the cursor is on the first visible row, or on none when the
    // view is empty.
    Posicionar(0);
    m_bof = true;
    m_eof = Visao().empty();
}

void TKSClientDataSet::DefinirCampos(const QStringList& campos, const QVector<int>& tipos)
{
    m_campos = campos;
    m_tipos = tipos;
    m_mapaCampos.clear();
    // Filling from the last field down means that with duplicate names the first one's index stays
    // in the map, because insert replaces.
    for (int i = campos.size() - 1; i >= 0; --i) m_mapaCampos.insert(campos[i].toUpper(), i);
    m_indice = QVector<int>();
    // The ordering is resolved again against the new fields; IndicesCampos throws EDatabaseError
    // when a named field is not among them.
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
    // Keys are stored upper case, so lookups ignore case.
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
    // Empty parts such as the middle of "A;;B" are skipped; an unknown name throws.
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
    // The row under filter test comes first so the predicate sees that row even in edit state;
    // next comes the edit buffer; the view is read only in browse state.
    if (m_linhaFiltro) return m_linhaFiltro->v[i];
    if (m_estado == TDataSetState::dsEdit || m_estado == TDataSetState::dsInsert) return m_buffer[i];
    if (m_estado == TDataSetState::dsInactive) return {};
    const std::vector<TLinha*>& v = Visao();
    if (v.empty()) return {};
    // m_pos is valid here because Visao() clamps it whenever it rebuilds.
    return v[m_pos]->v[i];
}

QVariant TKSClientDataSet::ValorNaLinha(int linha, int campo) const
{
    const std::vector<TLinha*>& v = Visao();
    // An index out of range gives a null value instead of throwing.
    if (linha < 0 || linha >= int(v.size()) || campo < 0 || campo >= m_campos.size()) return {};
    return v[linha]->v[campo];
}

QString TKSClientDataSet::AsString(const QString& nome) const { return valorcampo::Texto(Valor(nome)); }

int TKSClientDataSet::AsInteger(const QString& nome) const { return valorcampo::Inteiro(Valor(nome)); }

double TKSClientDataSet::AsFloat(const QString& nome) const
{
    const QVariant v = Valor(nome);
    // Null reads as 0.0; a non-null value that does not convert throws EConvertError.
    if (v.isNull()) return 0.0;
    double d = 0;
    if (TValorNormalizado::ParaNumero(v, d)) return d;
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
}

QDateTime TKSClientDataSet::AsDateTime(const QString& nome) const
{
    const QVariant v = Valor(nome);
    if (v.isNull()) return {};
    return TValorNormalizado::ParaDataHora(v);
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
    // The view is rebuilt only on the next Visao() call, so several changes in a row cost one
    // rebuild.
    m_visaoSuja = true;
}

void TKSClientDataSet::RenumerarVisao(int de) const
{
    // vis is each row's position in the view (-1 when hidden); the Locate index path and Recolocar
    // rely on it.
    for (int i = std::max(de, 0); i < int(m_visao.size()); ++i) m_visao[i]->vis = i;
}

bool TKSClientDataSet::Aceita(const TLinha& l) const
{
    if (!m_filtered || !m_filtro) return true;
    // m_linhaFiltro points ValorCampo at this row while the predicate runs, and is reset on both
    // exits so a throwing predicate does not leave reads pointing at it.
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
        const int r = TValorNormalizado::Comparar(a.v[c], b.v[c], TValorNormalizado::Tipo(m_tipos[c]));
        // Descending reverses the comparison of every key field; the ordem tie-break below stays
        // ascending.
        if (r != 0) return m_indiceDesc ? r > 0 : r < 0;
    }
    return a.ordem < b.ordem; // rows that tie keep their load/insertion order
}

const std::vector<TKSClientDataSet::TLinha*>& TKSClientDataSet::Visao() const
{
    if (!m_visaoSuja) return m_visao;
    // Although const, this rebuilds the mutable view: every row is first marked hidden, then the
    // rows the filter accepts are kept and sorted when an ordering is set.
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
    // The current row keeps the cursor if it is still visible. Otherwise the old position is
    // clamped: m_pos 5 with 3 visible rows becomes 2, and that row becomes current.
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
    // Out-of-range positions are clamped: -1 goes to the first row, and a position past the end
    // goes to the last row.
    m_pos = std::clamp(pos, 0, int(v.size()) - 1);
    m_atual = v[m_pos];
}

void TKSClientDataSet::VerificarAtivo() const
{
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Não é possível executar esta operação em um dataset fechado.").arg(Name));
}

void TKSClientDataSet::VerificarNavegacao()
{
    // Every cursor move first posts a pending edit or insert.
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
    // On an empty view this passes -1, which Posicionar treats as no current row.
    Posicionar(int(Visao().size()) - 1);
    m_eof = true;
    m_bof = Visao().empty();
}

void TKSClientDataSet::Next()
{
    VerificarAtivo();
    VerificarNavegacao();
    const int n = int(Visao().size());
    // On the last row, Next leaves the cursor where it is and only sets Eof.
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
    // The same for Prior on the first row: only Bof is set.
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
    // RecNo is clamped: 0 goes to the first row, and 100 with 5 rows goes to the fifth.
    m_bof = m_eof = false;
}

int TKSClientDataSet::RecordCount() const
{
    return Active() ? int(Visao().size()) : 0;
}

QString TKSClientDataSet::ChaveLinha(const QVector<QVariant>& v, const QVector<int>& campos, bool semCaixa) const
{
    QString k;
    // The key is built from values normalised to each field's kind, so equal values held in
    // different variant types map to the same key.
    for (int c : campos) TValorNormalizado::AcrescentarChave(k, TValorNormalizado::De(v[c], TValorNormalizado::Tipo(m_tipos[c])), semCaixa);
    return k;
}

void TKSClientDataSet::IndexarLinha(TLinha* l, const QVector<QVariant>& v, bool adicionar)
{
    // Called with the old values before a row changes and with the new ones after, and on insert
    // and delete, so every Locate index maps keys to the rows that hold them; removing a key that
    // is not present is ignored.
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
    QVector<TValorNormalizado> busca;
    for (int i = 0; i < campos.size(); ++i) busca.append(TValorNormalizado::De(valores[i], TValorNormalizado::Tipo(m_tipos[campos[i]])));
    const std::vector<TLinha*>& v = Visao();

    // The signature records case mode and field order: a case-insensitive search on fields 2 and 0
    // gives "i;2;0".
    QString assinatura = semCaixa ? QStringLiteral("i") : QStringLiteral("s");
    for (int c : campos) assinatura += QLatin1Char(';') + QString::number(c);
    TIndiceLocate* ind = nullptr;
    for (const auto& x : m_indLocate)
        if (x->assinatura == assinatura) ind = x.get();
    // Searches are counted only while the view has more than 64 rows, and only when no index
    // exists; the second such search builds the index.
    if (!ind && v.size() > 64 && ++m_buscasLocate[assinatura] >= 2) {
        // The same fields searched again in a large table (cache look-ups): index every row once;
        // edits, inserts and deletes keep the index current from then on.
        auto novo = std::make_unique<TIndiceLocate>();
        novo->assinatura = assinatura;
        novo->campos = campos;
        novo->semCaixa = semCaixa;
        novo->mapa.reserve(int(m_linhas.size()));
        // The index covers every loaded row, including rows the filter hides.
        for (const auto& l : m_linhas) novo->mapa[ChaveLinha(l->v, campos, semCaixa)].append(l.get());
        ind = novo.get();
        m_indLocate.push_back(std::move(novo));
    }
    if (ind) {
        QString k;
        for (const TValorNormalizado& n : busca) TValorNormalizado::AcrescentarChave(k, n, semCaixa);
        const auto it = ind->mapa.constFind(k);
        if (it == ind->mapa.constEnd()) return -1;
        // Rows hidden by the filter have vis -1 and are skipped; the lowest vis is the first
        // visible match, which is the same row the linear scan would find.
        int melhor = -1;
        for (const TLinha* l : *it)
            if (l->vis >= 0 && (melhor < 0 || l->vis < melhor)) melhor = l->vis;
        return melhor;
    }
    for (int i = 0; i < int(v.size()); ++i) {
        bool igual = true;
        for (int k = 0; k < campos.size() && igual; ++k)
            igual = TValorNormalizado::Iguais(TValorNormalizado::De(v[i]->v[campos[k]], TValorNormalizado::Tipo(m_tipos[campos[k]])), busca[k], semCaixa);
        if (igual) return i;
    }
    return -1;
}

bool TKSClientDataSet::Locate(const QString& campos, const QVariant& valores, bool semCaixa)
{
    VerificarAtivo();
    VerificarNavegacao();
    const QVector<int> idx = IndicesCampos(campos);
    // One field with a non-list value is wrapped in a list; otherwise toList is used, and Procurar
    // throws when the list length differs from the field count.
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
    // Lookup always compares text with regard to case.
    return pos < 0 ? QVariant() : Visao()[pos]->v[r];
}

// ---------------------------------------------------------------- ordering and filtering

void TKSClientDataSet::SetIndexFieldNames(const QString& campos, bool descendente)
{
    if (Active()) VerificarNavegacao();
    // Names are resolved before any state changes, so an unknown field throws and leaves the order
    // as it was; with no fields yet, DefinirCampos resolves them on the next load.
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
    // The same name in any case returns early, so the view is not rebuilt.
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
    // The view is marked dirty even while filtering is off; listeners are told only when the new
    // predicate is in effect.
    if (Active() && m_filtered) AvisarDados();
}

void TKSClientDataSet::SetFiltered(bool v)
{
    if (v == m_filtered) return;
    if (Active()) VerificarNavegacao();
    m_filtered = v;
    SujarVisao();
    if (Active()) {
        // The view is rebuilt first so that Bof and Eof reflect the new number of visible rows.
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
    // Edit on an empty view starts an insert instead.
    if (Visao().empty()) {
        Insert();
        return;
    }
    // Field writes go to this copy until Post or Cancel.
    m_buffer = m_atual->v;
    m_estado = TDataSetState::dsEdit;
    AvisarEstado();
}

void TKSClientDataSet::Insert()
{
    VerificarAtivo();
    VerificarNavegacao();
    // The current row at this moment is where Post inserts; null means the new row goes at the
    // end.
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
        // With logging off, the new row stays Inalterada and ChangeCount does not count it.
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
            // An appended row gets an ordem one past the last row's. An insert renumbers every row
            // from the insertion point, so inserting before index 2 of 5 rows gives the new row 2
            // and shifts the others to 3 to 5.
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
        // Fields are compared by kind and the scan stops at the first difference; an edit that
        // changes nothing leaves the log state, the Locate indexes and the view as they were.
        for (int i = 0; i < m_campos.size() && !mudou; ++i) mudou = !TValorNormalizado::MesmoValor(l->v[i], m_buffer[i], TValorNormalizado::Tipo(m_tipos[i]));
        if (mudou) {
            // Only the first change to an unchanged row saves its original values and a sequence
            // number. Later edits of a Modificada or Inserida row keep them, so orig stays as
            // loaded.
            if (m_logChanges && l->estado == TLinha::Inalterada) {
                l->orig = l->v;
                l->estado = TLinha::Modificada;
                l->seq = ++m_seq;
            }
            IndexarLinha(l, l->v, false);
            l->v = m_buffer;
            IndexarLinha(l, l->v, true);
            // Without a filter or an ordering the row's place cannot change, so alvo stays null
            // and the row is not moved.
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
    // A new row has no old place; de starts at the view's end, so renumbering starts only where
    // the row lands.
    if (!nova && l->vis >= 0) {
        de = l->vis;
        m_visao.erase(m_visao.begin() + de);
        l->vis = -1;
    }
    // A row the filter now rejects leaves the view, and the cursor stays at the same index,
    // clamped, on whichever row now fills it.
    if (!Aceita(*l)) {
        RenumerarVisao(de);
        Posicionar(m_pos);
        return;
    }
    // Antes ends in ordem, so upper_bound gives the same place a full sort would.
    const auto onde = std::upper_bound(m_visao.begin(), m_visao.end(), l,
                                       [this](const TLinha* a, const TLinha* b) { return Antes(*a, *b); });
    const int pos = int(onde - m_visao.begin());
    m_visao.insert(onde, l);
    // Positions before the lower of the old and new places are unchanged, so only rows from there
    // on are renumbered.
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
    // Deleting during an insert only discards the new row.
    if (m_estado == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the row is removed.
    if (m_estado == TDataSetState::dsEdit) {
        m_buffer.clear();
        m_estado = TDataSetState::dsBrowse;
    }
    if (Visao().empty())
        throw EDatabaseError(QStringLiteral("%1: Não é possível executar esta operação em um dataset vazio.").arg(Name));
    TLinha* l = m_atual;
    // A row inserted since the last merge leaves no log entry. A modified row logs its original
    // values with its sequence number, and an unchanged row logs its current values with a new
    // number.
    if (m_logChanges && l->estado != TLinha::Inserida)
        m_excluidas.push_back(TExcluida{l->estado == TLinha::Modificada ? l->orig : l->v,
                                        l->estado == TLinha::Modificada ? l->seq : ++m_seq});
    const int pos = m_pos;
    // Visao() above has rebuilt the view if it was dirty, so m_pos indexes m_visao directly here.
    m_visao.erase(m_visao.begin() + pos);
    RenumerarVisao(pos);
    // The Locate entries must go before the row is freed, because they point at it.
    IndexarLinha(l, l->v, false);
    m_linhas.erase(std::find_if(m_linhas.begin(), m_linhas.end(), [l](const auto& x) { return x.get() == l; }));
    m_atual = nullptr;
    Posicionar(pos); // the next row takes the deleted one's place
    m_bof = m_eof = m_visao.empty();
    AvisarDados();
}

int TKSClientDataSet::ChangeCount() const
{
    // Deleted rows count from their own list; every live row not Inalterada adds one.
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

