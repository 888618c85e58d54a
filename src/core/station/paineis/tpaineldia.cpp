/*
 * Builds a sector's day and detail pages: an hour grid and a detail grid for postings, the same
 * pair for cut sheets, and the total texts shown above them. AtualizarDiaSetor clears all four
 * models and the totals. It then reads the postings of the server's date and, when the setting is
 * on, that day's cut sheets. Each row goes through the same SomarHora and AdicionarDetalhe calls
 * the posting flow uses for one new reading. A sheet's product comes from a per-reload cache
 * filled by one query, from the caller's open item query, or from the panel's own query. During a
 * reload each model stays inside one model reset, so the grids are told once.
 */
#include "station/paineis/tpaineldia.h"

#include "data/tdmquilar.h"
#include "sql/tsqlquery.h"
#include "sql/valorcampo.h"

#include <algorithm>

namespace {

// The sector's postings between two timestamps, one row per posting.
const char* const kSqlDia =
    R"(SELECT SETOR_PS, QTDE_PS, DTSAIDA_PS, HORASAIDA_PS, PS.PROG_PS, PS.FICHA_PS, PS.SUBFICHA_PS, PS.FUNCIONAR_PS FROM PRODUCAO_SETOR PS WHERE SETOR_PS=:SETOR AND DTSAIDA_PS>=:DTINI AND DTSAIDA_PS<=:DTFIM)";

// The sector's cut-sheet postings between two timestamps, with the knife, raw material and colour
// descriptions read by subqueries and cancelled sheets left out.
const char* const kSqlDiaFichaCorte =
    R"(SELECT P.ID_FICHA_CORTE_FS, P.DATA_SAIDA_FS, F.QTDE_TOT_FC, P.FUNCIONARIO_FS, F.FACA_FC, (SELECT FC.DESCRICAO_FC FROM FACA FC WHERE FC.COD_FC = F.FACA_FC) DESC_FACA, F.MPRIMA_FC, (SELECT MP.DESC_MP FROM MPRIMA MP WHERE MP.COD_MP = F.MPRIMA_FC) DESC_MPRIMA, F.COR_FC, (SELECT COR.DESC_TA FROM TABELA COR WHERE COR.NUM_TA = '23' AND COR.COD_TA = F.COR_FC) DESC_COR FROM FICHA_CORTE_ATU_SETOR P INNER JOIN FICHA_CORTE F ON F.ID_FC = P.ID_FICHA_CORTE_FS WHERE P.SETOR_FS = :SETOR AND P.DATA_SAIDA_FS >= :DTINI AND P.DATA_SAIDA_FS <= :DTFIM AND F.DATA_CANCELAMENTO_FC IS NULL)";

// The first order item of every sheet the sector posted in the day, read with the day's postings
// instead of once per sheet; the outer join keeps the day's sheets as the driving table.
const char* const kSqlItensDia =
    R"(select D.PROG_PS, D.FICHA_PS, IT.PROD_IT, IT.PADRON_IT, (select DESC_PP from PADRONIZ_PRODUTO PA where PA.PROD_PP = IT.PROD_IT and PA.PADRONIZ_PP = IT.PADRON_IT) as DESC_PAD from (select distinct PROG_PS, FICHA_PS from PRODUCAO_SETOR where SETOR_PS = :SETOR and DTSAIDA_PS >= :DTINI and DTSAIDA_PS <= :DTFIM) D left join ITENSPV IT on IT.PROG_IT = D.PROG_PS and IT.FICHA_IT = D.FICHA_PS)";

// Hidden detail column holding the employee code; NOME_FUNC is computed from it.
const QString kFuncionario = QStringLiteral("FUNCIONARIO");
const QString kNomeFunc = QStringLiteral("NOME_FUNC");
// Field name of the hour column, which both model kinds sort by.
const QString kHora = QStringLiteral("HORA");

} // namespace

// ---------------------------------------------------------------- TPainelHoras

TPainelHoras::TPainelHoras(const TAmbientePaineis& ambiente, QObject* parent) : TModeloPainel(parent), m_amb(ambiente) {}

void TPainelHoras::Limpar()
{
    // A full model reset, used outside any load.
    beginResetModel();
    m_linhas.clear();
    endResetModel();
}

void TPainelHoras::IniciarCarga()
{
    // The flag keeps each begin and end of the reset paired: a second IniciarCarga before FimCarga
    // is ignored, and FimCarga without a load does nothing.
    if (m_carga) return;
    beginResetModel();
    m_carga = true;
}

void TPainelHoras::FimCarga()
{
    if (!m_carga) return;
    m_carga = false;
    endResetModel();
}

void TPainelHoras::Somar(const QString& horaTexto, double qtde)
{
    // Rows are keyed by the first two characters, so "14:35" and "14:02" both land on row "14".
    const QString hora = horaTexto.left(2);
    // The binary search needs m_linhas sorted by hour text, which holds because rows only enter at
    // the position found here.
    auto it = std::lower_bound(m_linhas.begin(), m_linhas.end(), hora,
                               [](const TLinha& l, const QString& h) { return l.HORA < h; });
    if (it != m_linhas.end() && it->HORA == hora) {
        it->QTDE += qtde;
        const int r = int(it - m_linhas.begin());
        // While loading, the pending reset covers every change, so no row signal is sent;
        // otherwise only that row's hour and quantity cells are refreshed.
        if (!m_carga) Q_EMIT dataChanged(index(r, 0), index(r, 1));
        return;
    }
    const int r = int(it - m_linhas.begin());
    // A new hour goes to its sorted position, e.g. rows "08" and "15" with hour "10" → inserted at
    // row 1.
    if (!m_carga) beginInsertRows(QModelIndex(), r, r);
    m_linhas.insert(r, TLinha{hora, qtde});
    if (!m_carga) endInsertRows();
}

QString TPainelHoras::TextoHora(const QString& hora)
{
    if (hora.isEmpty()) return {};
    // "14" → "De 14:00 as 14:59"; an empty hour shows nothing.
    return QStringLiteral("De ") + hora + QStringLiteral(":00 as ") + hora + QStringLiteral(":59");
}

QStringList TPainelHoras::NomesColunas() const { return {kHora, QStringLiteral("QTDE")}; }

QString TPainelHoras::Titulo(int coluna) const
{
    return coluna == 0 ? QStringLiteral("Hora") : coluna == 1 ? QStringLiteral("Qtde") : QString();
}

QVariant TPainelHoras::Valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size()) return {};
    // Valor gives the two-character hour key, while Texto shows its range.
    if (coluna == 0) return m_linhas[linha].HORA;
    if (coluna == 1) return m_linhas[linha].QTDE;
    return {};
}

QString TPainelHoras::Texto(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size()) return {};
    if (coluna == 0) return TextoHora(m_linhas[linha].HORA);
    if (coluna == 1) return m_amb.FormatarQtde(m_linhas[linha].QTDE);
    return {};
}

int TPainelHoras::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_linhas.size(); }

// ---------------------------------------------------------------- TPainelDetalhe

TPainelDetalhe::TPainelDetalhe(const TAmbientePaineis& ambiente, QStringList campos, QStringList titulos,
                               QStringList ocultos, QObject* parent)
    : TModeloPainel(parent), m_amb(ambiente), m_campos(std::move(campos)), m_titulos(std::move(titulos))
{
    // Hidden fields are appended after the visible ones, so every index below m_primeiroOculto is
    // shown; the posting detail has 9 visible fields plus FUNCIONARIO, giving m_primeiroOculto =
    // 9.
    m_primeiroOculto = m_campos.size();
    m_campos << ocultos;
    // A hidden column's title is its field name.
    for (const QString& o : std::as_const(ocultos)) m_titulos << o;
}

void TPainelDetalhe::Limpar()
{
    beginResetModel();
    m_linhas.clear();
    endResetModel();
}

void TPainelDetalhe::IniciarCarga()
{
    if (m_carga) return;
    beginResetModel();
    m_carga = true;
}

void TPainelDetalhe::FimCarga()
{
    if (!m_carga) return;
    m_carga = false;
    endResetModel();
}

void TPainelDetalhe::Adicionar(const QVariantMap& campos)
{
    // Each field starts as an invalid variant. Keys are matched upper-cased, and keys with no
    // column are dropped.
    QVector<QVariant> linha(m_campos.size());
    for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
        const int c = m_campos.indexOf(it.key().toUpper());
        if (c >= 0) linha[c] = it.value();
    }
    const int colHora = m_campos.indexOf(kHora);
    // The whole hour text is compared as a string, e.g. "09:10" sorts before "14:35".
    const QString hora = linha.value(colHora).toString();
    // Ordered by hour; equal hours keep their order of arrival.
    auto it = std::upper_bound(m_linhas.begin(), m_linhas.end(), hora,
                               [colHora](const QString& h, const QVector<QVariant>& l) {
                                   return h < l.value(colHora).toString();
                               });
    const int r = int(it - m_linhas.begin());
    // As in the hour grid, no insert signals are sent while a load's reset is pending.
    if (!m_carga) beginInsertRows(QModelIndex(), r, r);
    m_linhas.insert(r, linha);
    if (!m_carga) endInsertRows();
}

QStringList TPainelDetalhe::NomesColunas() const { return m_campos; }

QString TPainelDetalhe::Titulo(int coluna) const { return m_titulos.value(coluna); }

// Negative indexes and hidden columns are reported as not shown.
bool TPainelDetalhe::ColunaVisivel(int coluna) const { return coluna >= 0 && coluna < m_primeiroOculto; }

bool TPainelDetalhe::ColunaNumerica(int coluna) const
{
    const QString c = m_campos.value(coluna);
    return c == QLatin1String("QTDE") || c == QLatin1String("MPRIMA");
}

QVariant TPainelDetalhe::Valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size() || coluna < 0 || coluna >= m_campos.size()) return {};
    // NOME_FUNC is resolved at read time from the row's FUNCIONARIO code, trimmed, through the
    // environment's name function. A missing code or an empty name gives a null value.
    if (m_campos[coluna] == kNomeFunc) {
        const QVariant f = m_linhas[linha].value(m_campos.indexOf(kFuncionario));
        if (f.isNull()) return {};
        const QString nome = m_amb.Funcionario(f.toString().trimmed());
        return nome.isEmpty() ? QVariant() : QVariant(nome);
    }
    return m_linhas[linha].value(coluna);
}

QString TPainelDetalhe::Texto(int linha, int coluna) const
{
    const QVariant v = Valor(linha, coluna);
    if (v.isNull()) return {};
    const QString c = m_campos.value(coluna);
    // Only QTDE gets the quantity format; MPRIMA and the other fields use the variant's own text.
    if (c == QLatin1String("QTDE")) return m_amb.FormatarQtde(v.toDouble());
    return v.toString();
}

int TPainelDetalhe::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_linhas.size(); }

// ---------------------------------------------------------------- TPainelDia

TPainelDia::TPainelDia(const TAmbientePaineis& ambiente, QObject* parent)
    : QObject(parent), m_amb(ambiente), m_horas(ambiente), m_horasFC(ambiente),
      m_detalhe(ambiente,
                {kHora, QStringLiteral("PROG"), QStringLiteral("FICHA"), QStringLiteral("SUBFICHA"), QStringLiteral("QTDE"),
                 kNomeFunc, QStringLiteral("PROD"), QStringLiteral("PADRON"), QStringLiteral("DESC_PADRON")},
                {QStringLiteral("Hora"), QStringLiteral("Programação"), QStringLiteral("Ficha"),
                 QStringLiteral("SubFicha"), QStringLiteral("Qtde"), QStringLiteral("Funcionário"),
                 QStringLiteral("Produto"), QStringLiteral("Padroniz"), QStringLiteral("Desc. Padronização")},
                {kFuncionario}),
      m_detalheFC(ambiente,
                  {kHora, QStringLiteral("COD_BARRA"), QStringLiteral("QTDE"), QStringLiteral("FACA"),
                   QStringLiteral("DESC_FACA"), QStringLiteral("MPRIMA"), QStringLiteral("DESC_MPRIMA"),
                   QStringLiteral("COR"), QStringLiteral("DESC_COR"), kNomeFunc},
                  {QStringLiteral("Hora"), QStringLiteral("Cód.Barra"), QStringLiteral("Qtde"), QStringLiteral("Faca"),
                   QStringLiteral("Desc. Faca"), QStringLiteral("M.Prima"), QStringLiteral("Desc. M.Prima"),
                   QStringLiteral("Cor"), QStringLiteral("Desc. Cor"), QStringLiteral("Funcionário")},
                  {kFuncionario})
{
    // The texts show zero totals until the first reload.
    m_textoTotalDia = QStringLiteral("Total Dia: ") + m_amb.FormatarNumero(0, 0);
    m_textoTotalPares = QStringLiteral("Total de pares : ") + m_amb.FormatarNumero(0, 3);
    m_textoTotalDiaFC = m_textoTotalDia;
    // Each query is created on the shared connection under a name and given its fixed SQL text.
    auto criar = [&](std::unique_ptr<TSQLQuery>& q, const char* nome, const char* sql) {
        q = std::make_unique<TSQLQuery>(m_amb.Conexao, QLatin1String(nome));
        q->SetSQL(QString::fromUtf8(sql));
    };
    criar(m_sqlDia, "sqlDiaSetor", kSqlDia);
    criar(m_sqlDiaFichaCorte, "sqlDiaFichaCorte", kSqlDiaFichaCorte);
    m_sqlItens = std::make_unique<TSQLQuery>(m_amb.Conexao, QStringLiteral("sqlItensFicha"));
    // The single-sheet item query takes its text from SqlItensFicha() rather than from a constant.
    m_sqlItens->SetSQL(SqlItensFicha());
    criar(m_sqlItensDia, "sqlItensDia", kSqlItensDia);
}

TPainelDia::~TPainelDia() = default;

QString TPainelDia::CodBarraFichaCorte(qint64 idFichaCorte)
{
    // The id is zero-padded to ten digits after the fixed prefix: 123 → "280000000123".
    return QStringLiteral("28") + QStringLiteral("%1").arg(idFichaCorte, 10, 10, QLatin1Char('0'));
}

void TPainelDia::EscreverTotal()
{
    // For company VIRENTE the running total goes to the pairs text with 3 decimals, and the day
    // text is left as it was. Any other company gets the day text with no decimals.
    if (m_amb.Config.CodEmpresa == QLatin1String("VIRENTE"))
        m_textoTotalPares = QStringLiteral("Total de pares : ") + m_amb.FormatarNumero(m_totalDia, 3);
    else
        m_textoTotalDia = QStringLiteral("Total Dia: ") + m_amb.FormatarNumero(m_totalDia, 0);
    Q_EMIT TotaisAlterados();
}

// One posting adds to its hour row and to the running day total, then rewrites the total text and
// signals it.
void TPainelDia::SomarHoraSetor(const QString& horaTexto, double qtde)
{
    m_horas.Somar(horaTexto, qtde);
    m_totalDia += qtde;
    EscreverTotal();
}

void TPainelDia::SomarHoraFichaCorte(const QString& horaTexto, double qtde)
{
    // One running day total for postings and cut sheets: the cut-sheet page continues from it.
    m_horasFC.Somar(horaTexto, qtde);
    m_totalDia += qtde;
    m_totalDiaFC = m_totalDia;
    // E.g. after postings totalling 40, a cut sheet of 10 shows "Total Dia: 50" on the cut-sheet
    // page.
    m_textoTotalDiaFC = QStringLiteral("Total Dia: ") + m_amb.FormatarNumero(m_totalDia, 0);
    Q_EMIT TotaisAlterados();
}

TPainelDia::TProdutoFicha TPainelDia::ProdutoFicha(const QString& prog, const QString& ficha, const TSQLQuery* itens)
{
    // The cache key joins program and sheet, e.g. "123/45".
    const QString chave = prog + QLatin1Char('/') + ficha;
    if (m_cacheItens) {
        auto it = m_cacheItens->constFind(chave);
        if (it != m_cacheItens->constEnd()) return *it;
    }
    // Finds a bound parameter's value by name, ignoring case; a missing parameter gives a null
    // variant.
    auto valor = [](const TSQLQuery& q, const QString& parametro) {
        for (const TParam& p : q.Params())
            if (p.Name.compare(parametro, Qt::CaseInsensitive) == 0) return p.Value;
        return QVariant();
    };
    // The caller's query is reused only when it is open, runs the same item SQL and is bound to
    // this program and sheet. Otherwise the panel's own query is opened for them.
    const bool daLeitura = itens && itens->Active() && (itens->SQL() == m_sqlItens->SQL() || itens->SQL().join(QLatin1Char('\n')) == SqlItensFicha(true))
        && valor(*itens, QStringLiteral("PROG")) == QVariant(prog) && valor(*itens, QStringLiteral("FICHA")) == QVariant(ficha);
    TSQLQuery& q = *m_sqlItens;
    if (!daLeitura) {
        q.SetParam(QStringLiteral("PROG"), prog);
        q.SetParam(QStringLiteral("FICHA"), ficha);
        q.Open();
    }
    const TSQLQuery& origem = daLeitura ? *itens : q;
    TProdutoFicha p;
    // An empty result leaves the three fields empty, and that empty result is cached too.
    if (!origem.IsEmpty()) {
        // The first row, read without moving the caller's cursor.
        const QVector<QVariant>& l = origem.Linhas().first();
        auto texto = [&](const char* campo) {
            return valorcampo::Texto(l.value(origem.IndiceCampo(QLatin1String(campo))));
        };
        p.PROD = texto("PROD_IT");
        p.PADRON = texto("PADRON_IT");
        p.DESC_PADRON = texto("DESC_PAD");
    }
    // Only the panel's own query is closed; a reused caller query stays open.
    q.Close();
    // During a reload each sheet is read at most once. Outside a reload m_cacheItens is null and
    // nothing is kept.
    if (m_cacheItens) m_cacheItens->insert(chave, p);
    return p;
}

void TPainelDia::AdicionarDetalhe(const QString& horaTexto, const QString& prog, const QString& ficha,
                                  const QString& subFicha, const QString& funcionario, double qtde,
                                  const TSQLQuery* itens)
{
    // The product is looked up before the row is added. The employee code goes to the hidden
    // FUNCIONARIO column.
    const TProdutoFicha p = ProdutoFicha(prog, ficha, itens);
    m_detalhe.Adicionar({{kHora, horaTexto},
                         {QStringLiteral("PROG"), prog},
                         {QStringLiteral("FICHA"), ficha},
                         {QStringLiteral("SUBFICHA"), subFicha},
                         {kFuncionario, funcionario},
                         {QStringLiteral("QTDE"), qtde},
                         {QStringLiteral("PROD"), p.PROD},
                         {QStringLiteral("PADRON"), p.PADRON},
                         {QStringLiteral("DESC_PADRON"), p.DESC_PADRON}});
}

void TPainelDia::AdicionarDetalheFichaCorte(const QString& horaTexto, const QString& codBarra, double qtde,
                                            const QString& funcionario, const QString& cor, const QString& descCor,
                                            int mprima, const QString& descMPrima, const QString& faca,
                                            const QString& descFaca)
{
    // Cut-sheet rows arrive with every description; only the employee name is resolved when read.
    m_detalheFC.Adicionar({{kHora, horaTexto},
                           {QStringLiteral("COD_BARRA"), codBarra},
                           {QStringLiteral("QTDE"), qtde},
                           {QStringLiteral("FACA"), faca},
                           {QStringLiteral("DESC_FACA"), descFaca},
                           {QStringLiteral("MPRIMA"), mprima},
                           {QStringLiteral("DESC_MPRIMA"), descMPrima},
                           {QStringLiteral("COR"), cor},
                           {QStringLiteral("DESC_COR"), descCor},
                           {kFuncionario, funcionario}});
}

void TPainelDia::AtualizarDiaSetor(const QString& setor)
{
    // The totals restart from zero. The day is the server's date, not the station's, and runs from
    // 00:00 to 23:59:59.999.
    m_totalDia = 0;
    m_totalDiaFC = 0;
    const QDate dia = m_amb.Agora().date();
    const QDateTime ini(dia, QTime(0, 0));
    const QDateTime fim(dia, QTime(23, 59, 59, 999));

    m_textoTotalPares = QStringLiteral("Total de pares : ") + m_amb.FormatarNumero(0, 3);
    m_textoTotalDia = QStringLiteral("Total Dia: ") + m_amb.FormatarNumero(0, 0);
    m_textoTotalDiaFC = m_textoTotalDia;
    // Each model is cleared with its own reset before the reload.
    m_horas.Limpar();
    m_detalhe.Limpar();
    m_horasFC.Limpar();
    m_detalheFC.Limpar();
    // With no sector the pages stay empty with zero totals, and the totals signal still goes out.
    if (setor.isEmpty()) {
        Q_EMIT TotaisAlterados();
        return;
    }

    // The grids are told once, after the rows are in.
    struct TCarga {
        TPainelHoras& horas;
        TPainelDetalhe& detalhe;
        QHash<QString, TProdutoFicha>*& cache;
        // Ends both loads and detaches the cache on every exit from the block, including stack
        // unwinding after an exception from a query.
        ~TCarga()
        {
            cache = nullptr;
            horas.FimCarga();
            detalhe.FimCarga();
        }
    };
    {
        // The hash is declared before carga, so carga is destroyed first and m_cacheItens is
        // cleared before the hash it points to goes away.
        QHash<QString, TProdutoFicha> cache;
        m_cacheItens = &cache;
        TCarga carga{m_horas, m_detalhe, m_cacheItens};
        m_horas.IniciarCarga();
        m_detalhe.IniciarCarga();
        {
            // One query fills the product of every sheet of the day, so the detail rows below find
            // it in the cache instead of opening the item query once per sheet.
            TSQLQuery& it = *m_sqlItensDia;
            it.SetParam(QStringLiteral("SETOR"), setor);
            it.SetParam(QStringLiteral("DTINI"), ini);
            it.SetParam(QStringLiteral("DTFIM"), fim);
            it.Open();
            for (it.First(); !it.Eof(); it.Next()) {
                const QString chave = it.AsString(QStringLiteral("PROG_PS")) + QLatin1Char('/') + it.AsString(QStringLiteral("FICHA_PS"));
                // Only the first row read for each program/sheet pair is kept, matching the
                // first-row rule of ProdutoFicha.
                if (cache.contains(chave)) continue;
                cache.insert(chave, {it.AsString(QStringLiteral("PROD_IT")), it.AsString(QStringLiteral("PADRON_IT")),
                                     it.AsString(QStringLiteral("DESC_PAD"))});
            }
            it.Close();
        }
        TSQLQuery& q = *m_sqlDia;
        q.SetParam(QStringLiteral("SETOR"), setor);
        q.SetParam(QStringLiteral("DTINI"), ini);
        q.SetParam(QStringLiteral("DTFIM"), fim);
        q.Open();
        // Each posting goes through the same SomarHoraSetor and AdicionarDetalhe calls as a live
        // posting. The total text is rewritten and signalled per row, while the models stay inside
        // their reset.
        for (q.First(); !q.Eof(); q.Next()) {
            const QString hora = q.AsString(QStringLiteral("HORASAIDA_PS"));
            const double qtde = q.AsFloat(QStringLiteral("QTDE_PS"));
            SomarHoraSetor(hora, qtde);
            AdicionarDetalhe(hora, q.AsString(QStringLiteral("PROG_PS")), q.AsString(QStringLiteral("FICHA_PS")),
                             q.AsString(QStringLiteral("SUBFICHA_PS")), q.AsString(QStringLiteral("FUNCIONAR_PS")), qtde);
        }
        q.Close();
    }

    // The cut-sheet pages are loaded only when the setting is on; otherwise they stay cleared.
    if (m_amb.Config.ExibirPagDetFichaCorte) {
        m_textoTotalDiaFC = QStringLiteral("Total Dia: ") + m_amb.FormatarNumero(0, 0);
        // The cut-sheet load uses no product cache; the null pointer only gives TCarga something
        // to reference.
        QHash<QString, TProdutoFicha>* semCache = nullptr;
        TCarga carga{m_horasFC, m_detalheFC, semCache};
        m_horasFC.IniciarCarga();
        m_detalheFC.IniciarCarga();
        TSQLQuery& q = *m_sqlDiaFichaCorte;
        q.SetParam(QStringLiteral("SETOR"), setor);
        q.SetParam(QStringLiteral("DTINI"), ini);
        q.SetParam(QStringLiteral("DTFIM"), fim);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            // Cut sheets carry a date-time, so the hour text is built as hh:mm to match the
            // postings' hour keys, e.g. 14:35:10 → "14:35" → hour row "14".
            const QString hora = q.AsDateTime(QStringLiteral("DATA_SAIDA_FS")).toString(QStringLiteral("hh:mm"));
            const double qtde = q.AsFloat(QStringLiteral("QTDE_TOT_FC"));
            SomarHoraFichaCorte(hora, qtde);
            AdicionarDetalheFichaCorte(hora, CodBarraFichaCorte(q.Campo(QStringLiteral("ID_FICHA_CORTE_FS")).toLongLong()),
                                       qtde, q.AsString(QStringLiteral("FUNCIONARIO_FS")),
                                       q.AsString(QStringLiteral("COR_FC")), q.AsString(QStringLiteral("DESC_COR")),
                                       q.AsInteger(QStringLiteral("MPRIMA_FC")), q.AsString(QStringLiteral("DESC_MPRIMA")),
                                       q.AsString(QStringLiteral("FACA_FC")), q.AsString(QStringLiteral("DESC_FACA")));
        }
        q.Close();
    }
    // A final signal after both loads, whichever of them ran.
    Q_EMIT TotaisAlterados();
}
