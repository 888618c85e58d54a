/*
 * Writes raw-material issue lines into SAIDAMP for two kinds of posting. For a box,
 * ConsumoCaixaColetiva gives the consumption of an order item, and each material becomes one line,
 * inserted together in one transaction. For a sheet, CONSUMO_MPRIMA_WHERE sums consumption per
 * order, material and colour, and the lines go out in execute blocks of up to 40. Item numbers
 * continue each document's largest ITEM_SMP, where the document is the order's last six
 * characters. Queries and generated block texts are kept in the object and reused by later calls.
 */
#include "data/tbaixamprima.h"

#include "data/tconsumomprima.h"
#include "routines/rotinas.h"
#include "sql/tconexao.h"
#include "sql/tsqlquery.h"
#include "sql/valorcampo.h"
#include "system/imensagens.h"
#include "system/tsistema.h"

#include <algorithm>

namespace {

// The largest item of the document's lines: the only thing the next item number needs from them
// (a document grows by one line per raw material at every sheet posting).
const char* const kSqlDocto =
    R"(select max(ITEM_SMP) as ITEM_SMP from SAIDAMP where FILIAL_SMP=:FIL and DOCTO_SMP=:DOC)";

// Never executed itself: BlocoLinhasFicha parses its column and value lists to generate the
// sheet's execute blocks, so a column added here is carried into them.
const char* const kSqlIns = R"(insert into SAIDAMP (FILIAL_SMP, DOCTO_SMP, ITEM_SMP, ORDEM_SMP, DATA_SMP, VRICM_SMP, CUSTO_SMP, PRECO_SMP, MPRIMA_SMP, COR_SMP, USUARIO_SMP, PROG_SMP, QTDE_SMP, TIPO_SMP, COMGRADE_SMP, ATUEST_SMP)
values (:FILIAL_SMP, :DOCTO_SMP, :ITEM_SMP, :ORDEM_SMP, :DATA_SMP, :VRICM_SMP, :CUSTO_SMP, :PRECO_SMP, :MPRIMA_SMP, :COR_SMP, :USUARIO_SMP, :PROG_SMP, :QTDE_SMP, :TIPO_SMP, :COMGRADE_SMP, :ATUEST_SMP))";

const char* const kSqlInsFicha = R"(insert into SAIDAMP (FILIAL_SMP, DOCTO_SMP, ITEM_SMP, ORDEM_SMP, DATA_SMP, VRICM_SMP, CUSTO_SMP, PRECO_SMP, MPRIMA_SMP, COR_SMP, USUARIO_SMP, PROG_SMP, FICHA_SMP, QTDE_SMP, TIPO_SMP, COMGRADE_SMP, ATUEST_SMP)
values (:FILIAL_SMP, :DOCTO_SMP, :ITEM_SMP, :ORDEM_SMP, :DATA_SMP, :VRICM_SMP, :CUSTO_SMP, :PRECO_SMP, :MPRIMA_SMP, :COR_SMP, :USUARIO_SMP, :PROG_SMP, :FICHA_SMP, :QTDE_SMP, :TIPO_SMP, :COMGRADE_SMP, :ATUEST_SMP))";

// The filter text is a parameter of the procedure; grouping by the first three columns sums PQTDE
// times PCONSUMO per order, material and colour.
const char* const kSqlConsumoFicha =
    R"(select C.PPEDIDO, C.PMPRIMA, C.PCOR, sum(C.PQTDE * C.PCONSUMO) TOT_CONSUMO from CONSUMO_MPRIMA_WHERE(:PWHERE, 'S') C group by 1, 2, 3)";

const QString kSuporte = QStringLiteral("Entre em contato com o suporte para configurar o parâmetro");

// Lines of the sheet issue written per execution: keeps the block's text within the server's limits.
constexpr int kLinhasPorBloco = 40;


} // namespace

// The queries are created on first use, so the constructor does not touch the database.
TBaixaMPrima::TBaixaMPrima(TConexao* conexao, const TConfigBaixaMPrima& config) : m_conexao(conexao), m_cfg(config) {}

TBaixaMPrima::~TBaixaMPrima() = default;

// Values are matched with commas around them: ",A,B," matches "A" and "B", but a list written as
// "A,B" never matches its first or last entry.
bool TBaixaMPrima::DeveBaixarCaixa(const TConfigBaixaMPrima& cfg, const QString& tipoPv, const QString& setor)
{
    const QString virgula = QStringLiteral(",");
    return cfg.BX_ESTOQUE_MPRIMA_TALAO && cfg.TIPOPED_BX_ESTOQUE_TALAO.contains(virgula + tipoPv + virgula)
        && cfg.SETOR_BX_ESTOQUE_TALAO.contains(virgula + setor + virgula);
}

// Only sheet type "F", at exactly the configured sector, and only when the sheet flag is on.
bool TBaixaMPrima::DeveBaixarFicha(const TConfigBaixaMPrima& cfg, const QString& tipo, const QString& setor)
{
    return cfg.BX_ESTOQUE_MPRIMA_FICHA && tipo == QLatin1String("F") && setor == cfg.SETOR_BX_ESTOQUE_FICHA;
}

// The order's last six characters: "00123456" gives "123456", and a shorter order is used whole.
QString TBaixaMPrima::DoctoPedido(const QString& pedido) { return pedido.right(6); }

// The document's largest item plus one: no lines gives 1, and items up to 5 give 6; gaps are not
// reused.
int TBaixaMPrima::ProximoItem(int filial, const QString& docto)
{
    if (!m_sqlDocto) m_sqlDocto = std::make_unique<TSQLQuery>(m_conexao, QStringLiteral("cdsSaidaMP"));
    TSQLQuery& q = *m_sqlDocto;
    q.SetSQL(QString::fromUtf8(kSqlDocto));
    q.LinhaUnica = true; // an aggregate: its one row comes back with the execution
    q.SetParam(QStringLiteral("FIL"), filial);
    q.SetParam(QStringLiteral("DOC"), valorcampo::TextoGravado(docto));
    q.Open();
    const int maior = std::max(0, q.AsInteger(QStringLiteral("ITEM_SMP"))); // no line yet: null, read as 0
    q.Close();
    return maior + 1;
}

void TBaixaMPrima::InserirLinha(const TLinhaSaida& l)
{
    // The insert text is set once; later calls only rebind the parameters.
    if (!m_sqlIns) {
        m_sqlIns = std::make_unique<TSQLQuery>(m_conexao, QStringLiteral("sqlInsSaidaMP"));
        m_sqlIns->SetSQL(QString::fromUtf8(kSqlIns));
    }
    TSQLQuery& q = *m_sqlIns;
    q.SetParam(QStringLiteral("FILIAL_SMP"), l.Filial);
    q.SetParam(QStringLiteral("DOCTO_SMP"), valorcampo::TextoGravado(l.Docto));
    q.SetParam(QStringLiteral("ITEM_SMP"), l.Item);
    q.SetParam(QStringLiteral("ORDEM_SMP"), 1);
    q.SetParam(QStringLiteral("DATA_SMP"), l.Data);
    q.SetParam(QStringLiteral("VRICM_SMP"), 0);
    q.SetParam(QStringLiteral("CUSTO_SMP"), 0);
    q.SetParam(QStringLiteral("PRECO_SMP"), 0);
    q.SetParam(QStringLiteral("MPRIMA_SMP"), l.MPrima);
    q.SetParam(QStringLiteral("COR_SMP"), valorcampo::TextoGravado(l.Cor));
    q.SetParam(QStringLiteral("USUARIO_SMP"), valorcampo::TextoGravado(l.Usuario));
    q.SetParam(QStringLiteral("PROG_SMP"), valorcampo::TextoGravado(l.Prog));
    q.SetParam(QStringLiteral("QTDE_SMP"), l.Qtde);
    q.SetParam(QStringLiteral("TIPO_SMP"), QStringLiteral("SP"));
    q.SetParam(QStringLiteral("COMGRADE_SMP"), QStringLiteral("N"));
    q.SetParam(QStringLiteral("ATUEST_SMP"), QStringLiteral("S"));
    q.ExecSQL();
}

// A filial of 0 shows an error box and writes nothing. The next item is read once, before the
// transaction, and then grows by one per material: a document at item 5 with three materials gets
// 6, 7 and 8.
void TBaixaMPrima::BaixaMPrimaCaixa(const QString& prog, const QString& pedido, const QString& item,
                                    const QString& numeracao, const QString& qtPares, const QString& usuario,
                                    const QDateTime& dataHora)
{
    const int filial = m_cfg.FILIAL_BX_ESTOQUE_TALAO;
    if (filial == 0) {
        Mensagens().Mostrar(QStringLiteral("Erro"),
                            QStringLiteral("Filial de Baixa de Estoque de M.Prima não configurada.") + QStringLiteral("\n\n")
                                + kSuporte,
                            TIconeMensagem::Erro);
        return;
    }
    const QVector<TConsumoItem> consumo = ConsumoCaixaColetiva(m_conexao, pedido, item, numeracao, qtPares);
    const QString docto = DoctoPedido(pedido);
    int proximo = ProximoItem(filial, docto);
    // An invalid dataHora means the current time, and every line of the box gets that same
    // timestamp.
    const QDateTime agora = dataHora.isValid() ? dataHora : QDateTime::currentDateTime();

    // The lines of one box are applied together.
    TTransacao tr(*m_conexao);
    for (const TConsumoItem& c : consumo) {
        TLinhaSaida l;
        l.Filial = filial;
        l.Docto = docto;
        l.Item = proximo++;
        l.Data = agora;
        l.MPrima = c.MPrima;
        l.Cor = c.Cor;
        l.Usuario = usuario;
        l.Prog = prog;
        l.Qtde = c.Consumo;
        InserirLinha(l);
    }
    tr.Commit();
}

// The WHERE text for the procedure: program and sheet quoted through Citar, plus an order-type
// filter only when a type list is configured.
QString TBaixaMPrima::FiltroFicha(const QString& prog, const QString& ficha) const
{
    QString f = QStringLiteral("IT.PROG_IT = ") + TConsumoMPrima::Citar(prog) + QStringLiteral(" AND IT.FICHA_IT = ")
        + TConsumoMPrima::Citar(ficha);
    if (!m_cfg.TIPOPED_BX_ESTOQUE_FICHA.isEmpty())
        f += QStringLiteral(" AND PV.TIPO_PV IN (") + ListaSQL(m_cfg.TIPOPED_BX_ESTOQUE_FICHA) + QLatin1Char(')');
    return f;
}

// No consumption rows means no block runs and nothing is written; the filial comes from
// FILIAL_BX_ESTOQUE_FICHA.
void TBaixaMPrima::BaixaMPrimaFicha(const QString& prog, const QString& ficha, const QString& usuario)
{
    if (!m_sqlConsumo) m_sqlConsumo = std::make_unique<TSQLQuery>(m_conexao, QStringLiteral("qryConsumoMPrimaFicha"));
    TSQLQuery& q = *m_sqlConsumo;
    q.SetSQL(QString::fromUtf8(kSqlConsumoFicha));
    q.SetParam(QStringLiteral("PWHERE"), FiltroFicha(prog, ficha));
    Sistema().SalvarSQL(q, q.Name);
    q.Open();

    // Rows are copied first: writing lines must not depend on the open result.
    const QVector<QVector<QVariant>> linhas = q.Linhas();
    const int iPed = q.IndiceCampo(QStringLiteral("PPEDIDO"));
    const int iMp = q.IndiceCampo(QStringLiteral("PMPRIMA"));
    const int iCor = q.IndiceCampo(QStringLiteral("PCOR"));
    const int iTot = q.IndiceCampo(QStringLiteral("TOT_CONSUMO"));
    q.Close();
    // The lines in one execution (a very long list in a few); a document's next item number is read
    // where its lines start in each execution, which sees the lines the previous one wrote.
    if (!m_sqlLinhasFicha) m_sqlLinhasFicha = std::make_unique<TSQLQuery>(m_conexao, QStringLiteral("sqlInsSaidaMPFicha"));
    TSQLQuery& b = *m_sqlLinhasFicha;
    // Rows go out in slices of kLinhasPorBloco: 70 rows make blocks 0..39 and 40..69.
    for (int de = 0; de < linhas.size(); de += kLinhasPorBloco) {
        const int ate = std::min<int>(linhas.size(), de + kLinhasPorBloco);
        QVector<bool> inicioDocto;
        // A row starts a document when it is the slice's first row or its order differs from the
        // previous row's. A start makes the block re-read that document's largest item; any other
        // row adds one to the previous item.
        for (int i = de; i < ate; ++i)
            inicioDocto.append(i == de || linhas[i][iPed].toString() != linhas[i - 1][iPed].toString());
        QString chave;
        // The flag pattern, for example "1001", keys the cache, so slices of the same shape reuse
        // one generated text and only their parameters change.
        for (bool inicio : std::as_const(inicioDocto)) chave += inicio ? QLatin1Char('1') : QLatin1Char('0');
        QString& texto = m_textosLinhasFicha[chave]; // built once per shape
        if (texto.isEmpty()) texto = BlocoLinhasFicha(inicioDocto);
        b.SetSQL(texto);
        b.SetParam(QStringLiteral("FILIAL_SMP"), m_cfg.FILIAL_BX_ESTOQUE_FICHA);
        b.SetParam(QStringLiteral("ORDEM_SMP"), 1);
        b.SetParam(QStringLiteral("VRICM_SMP"), 0);
        b.SetParam(QStringLiteral("CUSTO_SMP"), 0);
        b.SetParam(QStringLiteral("PRECO_SMP"), 0);
        b.SetParam(QStringLiteral("USUARIO_SMP"), valorcampo::TextoGravado(usuario));
        b.SetParam(QStringLiteral("PROG_SMP"), valorcampo::TextoGravado(prog));
        // A null sheet is sent as an empty string, not as null.
        b.SetParam(QStringLiteral("FICHA_SMP"), valorcampo::TextoGravado(ficha.isNull() ? QString(QLatin1String("")) : ficha));
        b.SetParam(QStringLiteral("TIPO_SMP"), QStringLiteral("SP"));
        b.SetParam(QStringLiteral("COMGRADE_SMP"), QStringLiteral("N"));
        b.SetParam(QStringLiteral("ATUEST_SMP"), QStringLiteral("S"));
        for (int i = de; i < ate; ++i) {
            const auto& r = linhas[i];
            // Per-line parameter names carry the row's place in the slice, _1 to _40, matching the
            // inputs BlocoLinhasFicha declared for that slice.
            const QString n = QStringLiteral("_%1").arg(i - de + 1);
            b.SetParam(QStringLiteral("DOCTO_SMP") + n, valorcampo::TextoGravado(DoctoPedido(r[iPed].toString())));
            b.SetParam(QStringLiteral("MPRIMA_SMP") + n, r[iMp].toInt());
            b.SetParam(QStringLiteral("COR_SMP") + n, valorcampo::TextoGravado(r[iCor].toString()));
            b.SetParam(QStringLiteral("QTDE_SMP") + n, TSistema::FloatParaBcd(r[iTot].toDouble()));
        }
        b.ExecSQL();
    }
}

// Generates an execute block from kSqlInsFicha. Shared values become inputs typed after their
// columns, and per-line values get numbered copies. ITEM_SMP and DATA_SMP come from block
// variables, with one insert per flag.
QString TBaixaMPrima::BlocoLinhasFicha(const QVector<bool>& inicioDocto)
{
    // The sheet line's own insert, its values typed after the columns they fill: the document,
    // material, colour and quantity are per line, the item number and date are the block's.
    const QString ins = QString::fromUtf8(kSqlInsFicha);
    // Columns lie between the first "(" and its ")". Values lie between the "(" after "values" and
    // the last ")". Both are split on commas, so the n-th value pairs with the n-th column.
    const int abre = ins.indexOf(QLatin1Char('('));
    const int fecha = ins.indexOf(QLatin1Char(')'), abre);
    const QStringList colunas = ins.mid(abre + 1, fecha - abre - 1).split(QLatin1Char(','));
    const int valores = ins.indexOf(QLatin1Char('('), ins.indexOf(QLatin1String("values"), fecha));
    const QStringList itens = ins.mid(valores + 1, ins.lastIndexOf(QLatin1Char(')')) - valores - 1).split(QLatin1Char(','));
    Q_ASSERT(colunas.size() == itens.size());
    const QStringList porLinha{QStringLiteral("DOCTO_SMP"), QStringLiteral("MPRIMA_SMP"), QStringLiteral("COR_SMP"),
                               QStringLiteral("QTDE_SMP")};
    const QStringList doBloco{QStringLiteral("ITEM_SMP"), QStringLiteral("DATA_SMP")};

    QStringList entradas, corpo;
    const auto entrada = [&](const QString& nome, const QString& coluna) {
        entradas << QStringLiteral("%1 type of column SAIDAMP.%2 = :%1").arg(nome, coluna);
    };
    for (int c = 0; c < colunas.size(); ++c) {
        // mid(1) drops the leading colon, so ":FILIAL_SMP" gives "FILIAL_SMP".
        const QString v = itens[c].trimmed().mid(1);
        // Shared inputs are declared once here; per-line inputs are declared inside the next loop
        // with their suffix.
        if (!porLinha.contains(v) && !doBloco.contains(v)) entrada(v, colunas[c].trimmed());
    }
    for (int i = 0; i < inicioDocto.size(); ++i) {
        const QString n = QStringLiteral("_%1").arg(i + 1);
        QStringList vals;
        for (int c = 0; c < colunas.size(); ++c) {
            const QString v = itens[c].trimmed().mid(1);
            if (porLinha.contains(v)) {
                entrada(v + n, colunas[c].trimmed());
                vals << QLatin1Char(':') + v + n;
            } else if (doBloco.contains(v)) {
                vals << QStringLiteral(":V_") + v;
            } else {
                vals << QLatin1Char(':') + v;
            }
        }
        if (inicioDocto[i]) {
            // The largest item of the document (none: 0) + 1, read just before its first line.
            corpo << QStringLiteral("V_ITEM_SMP = null;")
                  << QStringLiteral("select max(ITEM_SMP) from SAIDAMP where FILIAL_SMP = :FILIAL_SMP and DOCTO_SMP = "
                                    ":DOCTO_SMP%1 into :V_ITEM_SMP;")
                         .arg(n)
                  << QStringLiteral("V_ITEM_SMP = maxvalue(coalesce(V_ITEM_SMP, 0), 0) + 1;");
        } else {
            corpo << QStringLiteral("V_ITEM_SMP = V_ITEM_SMP + 1;");
        }
        corpo << QStringLiteral("insert into SAIDAMP (%1) values (%2);")
                     .arg(colunas.join(QLatin1Char(',')).simplified(), vals.join(QStringLiteral(", ")));
    }
    // V_DATA_SMP is set once when the block starts, so all lines of one block share a timestamp,
    // while separate blocks may differ.
    return QStringLiteral("execute block (%1)\nas\ndeclare V_ITEM_SMP integer;\ndeclare V_DATA_SMP timestamp;\nbegin\n"
                          "V_DATA_SMP = cast('now' as timestamp);\n%2\nend")
        .arg(entradas.join(QStringLiteral(", ")), corpo.join(QLatin1Char('\n')));
}
