/*
 * Builds a filter text from the filter fields, wraps it in a select over CONSUMO_MPRIMA_WHERE or
 * CONSUMO_MPRIMA_WHERE2 with raw-material and product joins, runs it and copies the rows into a
 * TPacoteConsumo that no longer depends on the query. The filter goes to the procedure whole, as
 * the bound parameter PWHERE. Because of that, each value inside it is written as an SQL literal
 * by Citar and is not bound on its own. SomarConsumoCaixa then adds the rows of one size grid into
 * totals per raw material and colour. ConsumoCaixaColetiva chains the query and the sum for one
 * order item.
 */
#include "data/tconsumomprima.h"

#include "sql/tsqlquery.h"

#include <QMap>
#include <QPair>

int TPacoteConsumo::IndiceCampo(const QString& nome) const
{
    // A linear scan with a case-insensitive comparison, so "pconsumo" finds PCONSUMO. When two
    // fields share a name, the first position wins.
    for (int i = 0; i < Campos.size(); ++i)
        if (Campos[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant TPacoteConsumo::Valor(int linha, const QString& campo) const
{
    const int i = IndiceCampo(campo);
    // An absent field, or a row outside 0..RecordCount()-1, gives an invalid QVariant instead of
    // indexing out of range.
    if (i < 0 || linha < 0 || linha >= Linhas.size()) return {};
    return Linhas[linha][i];
}

QString TConsumoMPrima::Citar(const QString& valor)
{
    QString v = valor;
    // Doubling each apostrophe keeps the value inside one literal: O'NEIL becomes 'O''NEIL'.
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

void TConsumoMPrima::LimparFiltros()
{
    ProgLista.clear();
    ProgIni.clear();
    FichaIni.clear();
    Pedido.clear();
    Item.clear();
    PedidoDiferente.clear();
    CodCli = 0;
    TipoPv.clear();
    EmissaoPv = QDate();
    SitLista.clear();
    ProdIni.clear();
    PadronIni.clear();
    DtFaturIni = QDate();
    DtFaturFim = QDate();
}

namespace {
// The elements of a comma-separated list, each as a string literal. An element the caller already
// wrote as a literal ('x') is taken by its content.
QString ListaCitada(const QString& lista, const QString& separador)
{
    QStringList r;
    // Elements are trimmed, but empty ones are kept, so "A,,B" yields 'A','','B'.
    for (QString e : lista.split(QLatin1Char(','))) {
        e = e.trimmed();
        // An element already in quotes is unwrapped and its doubled apostrophes are undone before
        // Citar quotes it again. So 'A''B' and A'B both end up as 'A''B'. A lone apostrophe is
        // shorter than two characters and is quoted as it stands.
        if (e.size() >= 2 && e.startsWith(QLatin1Char('\'')) && e.endsWith(QLatin1Char('\'')))
            e = e.mid(1, e.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        r << TConsumoMPrima::Citar(e);
    }
    return r.join(separador);
}
} // namespace

QString TConsumoMPrima::Filtro() const
{
    // Each filter that is set adds one parenthesised term, and the terms are joined with AND. With
    // no filter set, the text is empty.
    QStringList t;
    if (!ProgLista.isEmpty()) t << QStringLiteral("IT.PROG_IT in (") + ListaCitada(ProgLista, QStringLiteral(",")) + QLatin1Char(')');
    // The range terms test only the start field for emptiness; ProgFim and FichaFim are quoted as
    // they stand.
    if (!ProgIni.isEmpty())
        t << QStringLiteral("(IT.PROG_IT>=") + Citar(ProgIni) + QStringLiteral(" and IT.PROG_IT<=") + Citar(ProgFim)
                 + QLatin1Char(')');
    if (!FichaIni.isEmpty())
        t << QStringLiteral("(IT.FICHA_IT>=") + Citar(FichaIni) + QStringLiteral(" and IT.FICHA_IT<=") + Citar(FichaFim)
                 + QLatin1Char(')');
    if (!Pedido.isEmpty()) {
        t << QStringLiteral("(IT.PEDIDO_IT=") + Citar(Pedido) + QLatin1Char(')');
        // The item equality term is added only together with an order.
        if (!Item.isEmpty()) t << QStringLiteral("(IT.ITEM_IT=") + Citar(Item) + QLatin1Char(')');
    }
    if (!PedidoDiferente.isEmpty()) t << QStringLiteral("(IT.PEDIDO_IT <> ") + Citar(PedidoDiferente) + QLatin1Char(')');
    if (CodCli > 0) t << QStringLiteral("(PV.CODCLI_PV = ") + QString::number(CodCli) + QLatin1Char(')');
    if (!TipoPv.isEmpty()) t << QStringLiteral("(PV.TIPO_PV = ") + Citar(TipoPv) + QLatin1Char(')');
    // The emission date is written in MM/dd/yyyy form inside the literal.
    if (EmissaoPv.isValid())
        t << QStringLiteral("(PV.EMISSAO_PV = '") + EmissaoPv.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("')");
    if (!SitLista.isEmpty()) t << QStringLiteral("(IT.SIT_IT IN (") + ListaCitada(SitLista, QStringLiteral(", ")) + QStringLiteral("))");
    if (!ProdIni.isEmpty()) t << QStringLiteral("(IT.PROD_IT>=") + Citar(ProdIni) + QLatin1Char(')');
    if (!PadronIni.isEmpty()) t << QStringLiteral("(IT.PADRON_IT>=") + Citar(PadronIni) + QLatin1Char(')');
    if (!Pedido.isEmpty()) t << QStringLiteral("(IT.PEDIDO_IT>=") + Citar(Pedido) + QLatin1Char(')');
    if (!Item.isEmpty()) t << QStringLiteral("(IT.ITEM_IT>=") + Citar(Item) + QLatin1Char(')');
    // The billing dates go into the text as the named placeholders :DTFATURINI and :DTFATURFIM,
    // not as literals. A start date not later than the fixed threshold leaves the term out.
    if (DtFaturIni.isValid() && DtFaturIni > QDate(2000, 1, 1))
        t << QStringLiteral("(IT.DTFATUR_IT>= :DTFATURINI and IT.DTFATUR_IT<= :DTFATURFIM)");
    return t.join(QStringLiteral(" AND "));
}

QStringList TConsumoMPrima::Instrucao() const
{
    QStringList l;
    QString sel = QStringLiteral("SELECT CONS.*, MP.*, PR.* ");
    // Expressions supplied by the caller are appended after the three star selections, each one
    // after a comma.
    for (const QString& c : CamposExtras) sel += QStringLiteral(", ") + c;
    l << sel;
    // The filter travels as a bound parameter; the option is one of two fixed letters.
    l << (UsarWhere2 ? QStringLiteral("FROM CONSUMO_MPRIMA_WHERE2(") : QStringLiteral("FROM CONSUMO_MPRIMA_WHERE("))
             + QStringLiteral(":PWHERE,") + (Opcao ? QStringLiteral("'S'") : QStringLiteral("'N'"))
             + QStringLiteral(") CONS");
    l << QStringLiteral("LEFT JOIN MPRIMA MP ON MP.COD_MP = CONS.PMPRIMA");
    l << QStringLiteral("LEFT JOIN PRODUTO PR ON PR.COD_PR = CONS.PPROD");
    l << JoinsExtras;
    // temWhere makes the first extra condition open with where and each later one with and,
    // whether or not the raw-material condition came first.
    bool temWhere = false;
    if (MPrima > 0) {
        l << QStringLiteral(" where  PMPrima=:PMPRIMA");
        temWhere = true;
    }
    for (const QString& c : CondicoesExtras) {
        l << (temWhere ? QStringLiteral(" and ") : QStringLiteral(" where ")) + c;
        temWhere = true;
    }
    if (!OrderBy.isEmpty()) l << QStringLiteral("ORDER BY ") + OrderBy;
    return l;
}

TPacoteConsumo TConsumoMPrima::ObterDados()
{
    TSQLQuery q(Conexao, QStringLiteral("cdsConsumoMPrima"));
    q.SetSQL(Instrucao());
    // PMPRIMA is bound under the same MPrima > 0 test that made Instrucao add its condition, so
    // the parameter and the placeholder always come together.
    q.SetParam(QStringLiteral("PWHERE"), Filtro());
    if (MPrima > 0) q.SetParam(QStringLiteral("PMPRIMA"), MPrima);
    q.Open();
    TPacoteConsumo p;
    p.Campos = q.Campos();
    p.Linhas = q.Linhas();
    return p;
}

QVector<TConsumoItem> SomarConsumoCaixa(const TPacoteConsumo& dados, const QString& numeracao, const QString& qtPares)
{
    // Both lists are split on blanks with empty parts dropped, so extra spaces do not shift the
    // pairing of sizes and counts.
    const QStringList tamanhos = numeracao.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList pares = qtPares.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int iTam = dados.IndiceCampo(QStringLiteral("PTAM"));
    const int iMp = dados.IndiceCampo(QStringLiteral("PMPRIMA"));
    const int iCor = dados.IndiceCampo(QStringLiteral("PCOR"));
    const int iCons = dados.IndiceCampo(QStringLiteral("PCONSUMO"));
    // A QMap keyed by (raw material, colour) gives the ascending order, by raw material and then
    // colour, that the result keeps.
    QMap<QPair<int, QString>, double> soma;
    // If any of the four columns is missing, the result is empty.
    if (iTam < 0 || iMp < 0 || iCor < 0 || iCons < 0) return {};
    for (int i = 0; i < pares.size(); ++i) {
        bool ok = false;
        int n = pares[i].trimmed().toInt(&ok);
        if (!ok) n = 0;
        // A count without a size of its own has nothing to consume.
        if (n == 0 || i >= tamanhos.size()) continue;
        const QString tam = tamanhos[i].trimmed();
        for (const auto& linha : dados.Linhas) {
            if (linha[iTam].toString().trimmed() != tam) continue;
            const QPair<int, QString> chave(linha[iMp].toInt(), linha[iCor].toString());
            // Example: size 38 with 3 pairs, and two rows of size 38 for material 10, colour AZ,
            // that consume 0.5 and 0.25. The key (10, AZ) gets 0.5*3 + 0.25*3 = 2.25.
            soma[chave] += linha[iCons].toDouble() * n;
        }
    }
    QVector<TConsumoItem> r;
    for (auto it = soma.cbegin(); it != soma.cend(); ++it) r.append({it.key().first, it.key().second, it.value()});
    return r;
}

QVector<TConsumoItem> ConsumoCaixaColetiva(TConexao* conexao, const QString& pedido, const QString& item,
                                           const QString& numeracao, const QString& qtPares)
{
    TConsumoMPrima c;
    c.Conexao = conexao;
    // LimparFiltros leaves Opcao, MPrima and the extra lists as they were built. So the query runs
    // with only the order and item terms and the 'S' option.
    c.LimparFiltros();
    c.Pedido = pedido;
    c.Item = item;
    c.Opcao = true;
    return SomarConsumoCaixa(c.ObterDados(), numeracao, qtPares);
}
