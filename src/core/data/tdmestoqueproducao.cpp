/*
 * Records production entries into stock. LancarEntradaEstoque reads three PARAM flags and,
 * according to the entry kind (unit box, collective box, sheet, sub-sheet, order item, loose or
 * internal movement), loads a work list of order items with their size grid and what active links
 * already entered. It then distributes the new quantity over that list. Inside one transaction,
 * the rows with a quantity are written in slices by GravarItens; each slice is one generated
 * execute block that inserts an ENTRADAMP row and its PRODUCAO_ESTOQUE link per size. When a size
 * lacks a product stock item, the block writes nothing and returns FALTA, and ItemEstoque finds or
 * creates the items before the block runs again. EntradaProntaEntrega separately records a
 * ready-delivery movement for one programme, sheet and size, marks the item, and moves any
 * remainder into a new order item.
 */
#include "data/tdmestoqueproducao.h"

#include "routines/rotinas.h"
#include "sql/tconexao.h"
#include "sql/tsqlquery.h"
#include "sql/valorcampo.h"
#include "system/tsistema.h"

#include <QSet>

#include <algorithm>

namespace {

// Each setting is only compared with a one-letter flag, which its first two characters decide; a
// whole long text column in the result costs more than the look-ups themselves.
const char* const kSqlConfigEntrada = R"(select
  (select first 1 substring(VALOR_PA from 1 for 2) from PARAM where GRUPO_PA = :GRUPO and PARAM_PA = 'ATU_CODCXCOLET') ATU_CODCXCOLET,
  (select first 1 substring(VALOR_PA from 1 for 2) from PARAM where GRUPO_PA = :GRUPO and PARAM_PA = 'ATU_CODCXUNIT') ATU_CODCXUNIT,
  (select first 1 substring(VALOR_PA from 1 for 2) from PARAM where GRUPO_PA = :GRUPO and PARAM_PA = 'ATU_FILIAL_PROG') ATU_FILIAL_PROG
from RDB$DATABASE)";

// Work list of an entry: the order items with their size grid and what active links already entered.
const char* const kSqlItens = R"(select IT.PEDIDO_IT, IT.ITEM_IT, IT.PROD_IT, IT.PADRON_IT, IT.PROG_IT, IT.FICHA_IT, G.TAM_IT, G.QTPED_IT,
       (SELECT PEDVENDA.FILIAL_PV FROM PEDVENDA WHERE PEDVENDA.NUM_PV = IT.PEDIDO_IT) FILIAL_PEDVENDA,
       (SELECT PROGRAMACAO.FILIAL_PO FROM PROGRAMACAO WHERE PROGRAMACAO.NUM_PO = IT.PROG_IT) FILIAL_PROGRAMACAO,
       ( select sum(EMP.QTDE_EMP)
         from PRODUCAO_ESTOQUE PE
         inner join ENTRADAMP EMP on EMP.FILIAL_EMP = PE.FILIAL_EMP_ES
                                 and EMP.FORNEC_EMP = PE.FORNEC_EMP_ES
                                 and EMP.SERIE_EMP = PE.SERIE_EMP_ES
                                 and EMP.DOCTO_EMP = PE.DOCTO_EMP_ES
                                 and EMP.ITEM_EMP = PE.ITEM_EMP_ES
                                 and EMP.ORDEM_EMP = PE.ORDEM_EMP_ES
                                 and EMP.TAMANHO_EMP = G.TAM_IT
         where PE.PEDIDO_ES = IT.PEDIDO_IT and PE.ITEM_PED_ES = IT.ITEM_IT
               and PE.STATUS_ES = 'A' 
       ) as QTDE_JA_LANCADA
from ITENSPV IT
left join ITENSPVGRADE G on G.PEDIDO_IT = IT.PEDIDO_IT and G.ITEM_IT = IT.ITEM_IT)";
// The outer join (with the sizes required below) keeps the order items driving, read by their index,
// whatever the index statistics say; as an inner join a grown database scanned every size row.

const char* const kWhereFicha = R"(where IT.PROG_IT = :PROG
and IT.FICHA_IT = :FICHA
and IT.SIT_IT in ('P','L') and ((IT.STATUS_IT = '') or (IT.STATUS_IT is null))
and G.PEDIDO_IT is not null)";

// G.PEDIDO_IT is not null keeps only the rows that found a grid row, so an item without sizes is
// left out of the work list.
const char* const kWhereItem = R"(where IT.PEDIDO_IT = :PED
and IT.ITEM_IT = :ITEM
and G.PEDIDO_IT is not null)";

// Appended after kWhereItem for a unit box, which holds a single size.
const char* const kAndTamanho = R"(and TAM_IT = :TAM)";
// The sub-sheet hand-out walks the rows size by size; ties keep a stable order.
const char* const kOrdemTamanho = R"(order by G.TAM_IT, IT.PEDIDO_IT, IT.ITEM_IT)";

const char* const kSqlCxUnit =
    R"(select PROD_CX, PADRON_CX, TAM_CX, PROG_CX, FICHA_CX, PEDIDO_CX, ITEM_CX from CODCXUNIT where CODIGO_CX = :COD)";
// NUMERACAO_CX and QTPARES_CX are fixed-width texts, cut into sizes and pair counts by
// GradeCaixaColetiva.
const char* const kSqlCxColet =
    R"(select PEDIDO_CX, ITEMPED_CX, NUMERACAO_CX, QTPARES_CX from CODCXCOLET where CODIGO_CX = :COD)";
const char* const kSqlSubProd =
    R"(select QTDE_PR, TAMA_PR from SUBPROD where PROG_PR = :PROG and FICHA_PR = :FICHA and SUBFICHA_PR = :SUBFICHA)";

// Used only as a template. EntradasComVinculo takes its table, columns and placeholders apart by
// position, so each column must line up with its placeholder, and no value may contain a comma or
// a parenthesis.
const char* const kSqlInsEntrada = R"(insert into ENTRADAMP (FILIAL_EMP, FORNEC_EMP, DOCTO_EMP, SERIE_EMP, ITEM_EMP, ORDEM_EMP, DATA_EMP, TIPO_EMP, QTDE_EMP, PROD_EMP, PADRON_EMP, TAMANHO_EMP, MPRIMA_EMP, COR_EMP, USUARIO_EMP, PROG_EMP, FICHA_EMP, PRECO_EMP, PRREAL_EMP, PRMEDIO_EMP, DESCTO_EMP, DESPES_EMP, ATUEST_EMP, COMGRADE_EMP, CST_EMP, IPI_EMP, VRIPI_EMP, ICMS_EMP, VRICM_EMP, BASEICM_EMP, OUTROSICM_EMP, ISENTOSICM_EMP, BASEIPI_EMP, OUTROSIPI_EMP, ISENTOSIPI_EMP, GRADE_EMP, MOV_FISICA_EMP, ID_ESTOQUE_MOV_INT_EMP, ID_PROD_ITEM_ESTOQUE_EMP, REG_SPED_K280_EMP, REG_SPED_K280_MES_ANO_EMP)
values (:FILIAL_EMP, :FORNEC_EMP, :DOCTO_EMP, :SERIE_EMP, :ITEM_EMP, :ORDEM_EMP, :DATA_EMP, :TIPO_EMP, :QTDE_EMP, :PROD_EMP, :PADRON_EMP, :TAMANHO_EMP, :MPRIMA_EMP, :COR_EMP, :USUARIO_EMP, :PROG_EMP, :FICHA_EMP, :PRECO_EMP, :PRREAL_EMP, :PRMEDIO_EMP, :DESCTO_EMP, :DESPES_EMP, :ATUEST_EMP, :COMGRADE_EMP, :CST_EMP, :IPI_EMP, :VRIPI_EMP, :ICMS_EMP, :VRICM_EMP, :BASEICM_EMP, :OUTROSICM_EMP, :ISENTOSICM_EMP, :BASEIPI_EMP, :OUTROSIPI_EMP, :ISENTOSIPI_EMP, :GRADE_EMP, :MOV_FISICA_EMP, :ID_ESTOQUE_MOV_INT_EMP, :ID_PROD_ITEM_ESTOQUE_EMP, :REG_SPED_K280_EMP, :REG_SPED_K280_MES_ANO_EMP))";

// The second template of the same block. Its ID_ES and ITEM_EMP_ES, like ITEM_EMP above, are
// replaced by the ID the block generates for each size.
const char* const kSqlInsLink = R"(insert into PRODUCAO_ESTOQUE ( ID_ES, DATA_ES, USUARIO_ES, PEDIDO_ES, ITEM_PED_ES, CODIGO_CXCOLET_ES, CODIGO_CXUNIT_ES, PROG_ES , FICHA_ES , SUBFICHA_ES , STATUS_ES , FILIAL_EMP_ES , FORNEC_EMP_ES, DOCTO_EMP_ES, SERIE_EMP_ES, ITEM_EMP_ES, ORDEM_EMP_ES, ID_ESTOQUE_MOV_INT_ES )
values ( :ID_ES, :DATA_ES, :USUARIO_ES, :PEDIDO_ES, :ITEM_PED_ES, :CODIGO_CXCOLET_ES, :CODIGO_CXUNIT_ES, :PROG_ES, :FICHA_ES, :SUBFICHA_ES, :STATUS_ES, :FILIAL_EMP_ES, :FORNEC_EMP_ES, :DOCTO_EMP_ES, :SERIE_EMP_ES, :ITEM_EMP_ES, :ORDEM_EMP_ES, :ID_ESTOQUE_MOV_INT_ES ))";

// The first item of the code (the code is not unique in the table), with the execution itself.
const char* const kSqlItemEstoque = R"(SELECT FIRST 1 ID_PI, DESCRICAO_PI FROM PROD_ITEM_ESTOQUE WHERE CODIGO_PI = :CODIGO)";
const char* const kSqlDescItem = R"(SELECT PR.DESC_PR, PR.DESCNF_PR, (SELECT PP.DESC_PP FROM PADRONIZ_PRODUTO PP WHERE PP.PROD_PP = :PROD AND PP.PADRONIZ_PP = :PADRON) DESC_PADRON, (SELECT F.EMISNOTA_FORMA_AGRUP_ITENS_FI FROM FILIAL F WHERE F.COD_FI = :FILIAL) FILIAL_FORMA_AGRUP_ITENS FROM PRODUTO PR WHERE PR.COD_PR = :PROD)";
// Padron and size arrive as * when they are empty (see ItemEstoque). The row gets the server's
// current timestamp, status A and the fixed user text.
const char* const kSqlInsItemEstoque = R"(insert into PROD_ITEM_ESTOQUE(ID_PI,PROD_PI,PADRON_PI,TAMANHO_PI,CODIGO_PI,DESCRICAO_PI,DATA_INCLUSAO_PI,STATUS_PI,USUARIO_INCLUSAO_PI) values (:O_ID_PROD_ITEM_EST,:I_PROD,:I_PADRON,:I_TAMANHO,:V_CODIGO,:V_DESC_PROD_ITEM_EST,cast('now' as timestamp),'A','AUTOMATICO');)";

// Only items in situation P of the given size are read, and the caller uses only the first row.
// The aliases QTDE and ORDEM_GRADE carry the grid row's quantity and position.
const char* const kSqlPronta = R"(SELECT I.*, G.QTPED_IT QTDE, G.ORDEM_IT ORDEM_GRADE FROM ITENSPV I LEFT JOIN ITENSPVGRADE G ON I.PEDIDO_IT = G.PEDIDO_IT AND I.ITEM_IT = G.ITEM_IT WHERE I.PROG_IT = :PROG AND I.FICHA_IT = :FICHA AND G.TAM_IT = :TAM AND I.SIT_IT = 'P')";
const char* const kSqlInsMov = R"(insert into PROD_ESTOQUE_MOV (CODIGO_MV, DOCTO_MV, PEDIDO_ENTRADA_MV, ITEMPED_ENTRADA_MV, DATA_MV, ENTSAI_MV, OBS_MV, PROD_MV, PADRON_MV, MARCA_MV, FILIAL_MV, NUMERACAO_MV, GRADE_MV, MULTIPLICADOR_MV, QTDE_MV, QTPEND_MV, PRECO_MV, USUARIO_MV)
values (:CODIGO_MV, :DOCTO_MV, :PEDIDO_ENTRADA_MV, :ITEMPED_ENTRADA_MV, :DATA_MV, :ENTSAI_MV, :OBS_MV, :PROD_MV, :PADRON_MV, :MARCA_MV, :FILIAL_MV, :NUMERACAO_MV, :GRADE_MV, :MULTIPLICADOR_MV, :QTDE_MV, :QTPEND_MV, :PRECO_MV, :USUARIO_MV))";
// Sets the item's situation to E once its ready-delivery movement is written.
const char* const kSqlUpdItem = R"(UPDATE ITENSPV SET SIT_IT = 'E' WHERE PEDIDO_IT = :PEDIDO AND ITEM_IT = :ITEM)";
// ORDEM_IT picks the one grid row that kSqlPronta read, as ORDEM_GRADE.
const char* const kSqlUpdGrade = R"(UPDATE ITENSPVGRADE G SET G.QTPED_IT = :QTDE, G.CODESTOQUE_IT = :COD_ESTOQUE WHERE G.PEDIDO_IT = :PEDIDO AND G.ITEM_IT = :ITEM AND G.ORDEM_IT = :ORDEM_GRADE)";
// The highest item number of the order; the new item takes it plus one, zero-padded to three
// digits.
const char* const kSqlMaxItem = R"(SELECT MAX(I.ITEM_IT) ULT_ITEM FROM ITENSPV I WHERE I.PEDIDO_IT = :PEDIDO)";
// Read only for its column list. The item number asked for is the new one, one above the highest,
// so the result rows are not used.
const char* const kSqlItemPV = R"(SELECT * FROM ITENSPV I WHERE I.PEDIDO_IT = :PEDIDO AND I.ITEM_IT = :ITEM)";
// The new grid row is the first of its item (ORDEM_IT 1), with stock code 0.
const char* const kSqlInsGrade = R"(INSERT INTO ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT, ORDEM_IT, CODESTOQUE_IT, ID_REQUISICAO_PRODUCAO_IT) VALUES (:PEDIDO, :ITEM, :TAMANHO, :QTDE, 1, 0, NULL);)";

// Decodes the raw SQL constants from UTF-8.
QString S(const char* t) { return QString::fromUtf8(t); }

// Sizes written per execution: keeps the block's text and its input message within the server's limits.
constexpr int kLinhasPorBloco = 20;

// The values of the entry row and its link that differ from one size to the next; the rest is bound once.
const QStringList& ValoresPorLinha()
{
    // Placeholders named here get a copy per size in the block, suffixed _1 to _n. Every other
    // placeholder that is not in doId is bound once for all sizes.
    static const QStringList v{QStringLiteral("FILIAL_EMP"),     QStringLiteral("QTDE_EMP"),
                               QStringLiteral("PROD_EMP"),       QStringLiteral("PADRON_EMP"),
                               QStringLiteral("TAMANHO_EMP"),    QStringLiteral("PROG_EMP"),
                               QStringLiteral("FICHA_EMP"),      QStringLiteral("ID_PROD_ITEM_ESTOQUE_EMP"),
                               QStringLiteral("PEDIDO_ES"),      QStringLiteral("ITEM_PED_ES"),
                               QStringLiteral("FILIAL_EMP_ES")};
    return v;
}

// n sizes' entry rows and production links in one statement, the inserts as they stand, their values
// typed after the columns they fill (a size's own values carry its number: FILIAL_EMP_1 ...). Each
// link takes its id from the generator; the values named in `doId` take it. A size's product stock
// item is the one given (ID_PROD_ITEM_ESTOQUE_EMP_i above 0) or the first of its code (CODIGO_i);
// when a size has neither, the block writes nothing and returns FALTA 1.
QString EntradasComVinculo(const QStringList& insercoes, const QStringList& doId, int n)
{
    // An insert template taken apart: the target table, its column list, and the matching value
    // list in the same order.
    struct TInsercao {
        QString tabela;
        QStringList colunas, valores;
    };
    QVector<TInsercao> ins;
    QStringList entradas, declaracoes, busca, corpo;
    QSet<QString> comuns;
    for (const QString& texto : insercoes) {
        TInsercao t;
        // Parsing relies on the template shape insert into TABLE (cols) values (vals). The first
        // '(' opens the columns and the first ')' after it closes them. The values run from the
        // '(' after the word values to the last ')'.
        const int abre = texto.indexOf(QLatin1Char('('));
        const int fecha = texto.indexOf(QLatin1Char(')'), abre);
        // Once whitespace is collapsed, the third blank-separated word, counting insert as the
        // first, is the table name.
        t.tabela = texto.left(abre).simplified().section(QLatin1Char(' '), 2, 2);
        for (const QString& c : texto.mid(abre + 1, fecha - abre - 1).split(QLatin1Char(','))) t.colunas << c.trimmed();
        const int valores = texto.indexOf(QLatin1Char('('), texto.indexOf(QLatin1String("values"), fecha, Qt::CaseInsensitive));
        for (const QString& v : texto.mid(valores + 1, texto.lastIndexOf(QLatin1Char(')')) - valores - 1).split(QLatin1Char(',')))
            t.valores << v.trimmed();
        Q_ASSERT(t.colunas.size() == t.valores.size());
        // First pass: literals, per-size names and doId names are skipped. Each other placeholder
        // becomes one shared block input typed after its column. comuns keeps a name used by both
        // templates from being declared twice.
        for (int i = 0; i < t.valores.size(); ++i) {
            const QString v = t.valores[i].mid(1);
            if (!t.valores[i].startsWith(QLatin1Char(':')) || doId.contains(v) || ValoresPorLinha().contains(v)
                || comuns.contains(v))
                continue;
            comuns.insert(v);
            // For example: SERIE_EMP type of column ENTRADAMP.SERIE_EMP = :SERIE_EMP.
            entradas << QStringLiteral("%1 type of column %2.%3 = :%1").arg(v, t.tabela, t.colunas[i]);
        }
        ins << t;
    }
    // Second pass, once for each size l from 1 to n. It declares the size's suffixed inputs and
    // CODIGO_l, writes the lookup of its stock item, and then the two inserts with the size's
    // values.
    for (int l = 1; l <= n; ++l) {
        const QString sufixo = QStringLiteral("_%1").arg(l);
        // daLinha stops a per-size name from being declared twice for the same size when both
        // templates use it.
        QSet<QString> daLinha;
        for (const TInsercao& t : std::as_const(ins))
            for (int i = 0; i < t.valores.size(); ++i) {
                const QString v = t.valores[i].mid(1);
                if (!ValoresPorLinha().contains(v) || daLinha.contains(v)) continue;
                daLinha.insert(v);
                entradas << QStringLiteral("%1%4 type of column %2.%3 = :%1%4").arg(v, t.tabela, t.colunas[i], sufixo);
            }
        // CODIGO_l appears in neither template. It is the code the block searches when the item id
        // given for that size is not above 0.
        entradas << QStringLiteral("CODIGO%1 type of column PROD_ITEM_ESTOQUE.CODIGO_PI = :CODIGO%1").arg(sufixo);
        const QString item = QStringLiteral("ID_PROD_ITEM_ESTOQUE_EMP") + sufixo;
        // Every size's lookup runs before any insert, so one size without an item sets FALTA and
        // the whole block writes nothing.
        busca << QStringLiteral("if (coalesce(%1, 0) <= 0) then\nbegin\n%1 = null;\n"
                                "select first 1 ID_PI from PROD_ITEM_ESTOQUE where CODIGO_PI = :CODIGO%2 into :%1;\n"
                                "if (coalesce(%1, 0) <= 0) then FALTA = 1;\nend")
                     .arg(item, sufixo);
        // Each size takes one new generator value. ITEM_EMP, ID_ES and ITEM_EMP_ES all share it,
        // which ties the entry row to its link.
        corpo << QStringLiteral("ID = gen_id(ID_PRODUCAO_ESTOQUE, 1);");
        for (const TInsercao& t : std::as_const(ins)) {
            QStringList valores;
            for (const QString& v : t.valores) {
                const QString nome = v.mid(1);
                // Literals stay as they are, doId names become :ID, per-size names get the size's
                // suffix, and the rest refer to the shared input.
                if (!v.startsWith(QLatin1Char(':'))) valores << v;
                else if (doId.contains(nome)) valores << QStringLiteral(":ID");
                else if (ValoresPorLinha().contains(nome)) valores << v + sufixo;
                else valores << v;
            }
            corpo << QStringLiteral("insert into %1 (%2) values (%3);")
                         .arg(t.tabela, t.colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
        }
    }
    // For n = 2 the block has the shared inputs plus FILIAL_EMP_1 … CODIGO_1 and FILIAL_EMP_2 …
    // CODIGO_2. It runs two lookups, then four inserts guarded by FALTA = 0. suspend returns the
    // single FALTA row.
    return QStringLiteral("execute block (%1)\nreturns (FALTA integer)\nas\ndeclare ID integer;\nbegin\nFALTA = 0;\n%2\n"
                          "if (FALTA = 0) then\nbegin\n%3\nend\nsuspend;\nend")
        .arg(entradas.join(QStringLiteral(", ")), busca.join(QLatin1Char('\n')), corpo.join(QLatin1Char('\n')));
}

// The rounding applied to every quantity that is stored in an item or bound for writing.
double Arredondar8(double v) { return TSistema::Arredondar(8, v); }

// Integer value of a text, 0 when it is not one.
int InteiroOuZero(const QString& t)
{
    bool ok = false;
    // Trims first, so " 12" gives 12, while "A1" or an empty text gives 0.
    const int v = t.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

TdmEstoqueProducao::TdmEstoqueProducao(TConexao* conexao) { AtribuirConexao(conexao); }

TdmEstoqueProducao::~TdmEstoqueProducao() = default;

// Creates the query on first use with the current connection; later calls return the same object.
// So each caller sets its own SQL and parameters before using it.
TSQLQuery& TdmEstoqueProducao::Q(std::unique_ptr<TSQLQuery>& q, const char* nome)
{
    if (!q) q = std::make_unique<TSQLQuery>(m_conexao, QString::fromLatin1(nome));
    return *q;
}

void TdmEstoqueProducao::AtribuirConexao(TConexao* conexao)
{
    m_conexao = conexao;
    // Only queries that already exist are pointed at the new connection. The others pick up
    // m_conexao when Q creates them.
    for (auto* q : {&m_sqlConfig, &m_sqlItens, &m_sqlCxUnit, &m_sqlCxColet, &m_sqlSubProd, &m_sqlGen, &m_sqlInsEntrada,
                    &m_sqlItemEstoque, &m_sqlDescItem, &m_sqlInsItemEstoque, &m_sqlPronta, &m_sqlInsMov,
                    &m_sqlUpdItem, &m_sqlUpdGrade, &m_sqlMaxItem, &m_sqlItemPV, &m_sqlInsItemPV, &m_sqlInsGrade})
        if (*q) (*q)->SetConexao(conexao);
}

// The entry's three settings in one round trip; a missing one reads as empty.
TdmEstoqueProducao::TConfigEntrada TdmEstoqueProducao::LerConfiguracao()
{
    // One statement returns all three flags as columns of a single row.
    TSQLQuery& q = Q(m_sqlConfig, "sqlConfigEntrada");
    q.SetSQL(S(kSqlConfigEntrada));
    q.LinhaUnica = true;
    q.SetParam(QStringLiteral("GRUPO"), QStringLiteral("PRODUCAO_ESTOQUE"));
    q.Open();
    TConfigEntrada c;
    // Collective and unit box entries stay on unless their flag reads N, so a missing setting,
    // which is empty, counts as on. The programme branch is used only when its flag reads S.
    c.AtuCodCxColet = q.AsString(QStringLiteral("ATU_CODCXCOLET")) != QLatin1String("N");
    c.AtuCodCxUnit = q.AsString(QStringLiteral("ATU_CODCXUNIT")) != QLatin1String("N");
    c.AtuFilialProg = q.AsString(QStringLiteral("ATU_FILIAL_PROG")) == QLatin1String("S");
    q.Close();
    return c;
}

double TdmEstoqueProducao::Distribuir(TItemEntradaEstoque& item, double n)
{
    // The item gets at most its free quantity (ordered minus already entered), and never less than
    // zero. With 10 ordered, 7 entered and n = 5, r = 3. The rounded amount replaces any earlier
    // QTDE_NOVO_LANC. The unrounded amount is returned so that callers can subtract it from what
    // still remains.
    const double livre = item.QTPED_IT - item.QTDE_JA_LANCADA;
    double r;
    if (livre <= 0)
        r = 0;
    else if (livre < n)
        r = livre;
    else
        r = n;
    item.QTDE_NOVO_LANC = Arredondar8(r);
    return r;
}

QString TdmEstoqueProducao::CodigoItemEstoque(const QString& produto, const QString& padron, const QString& tamanho)
{
    QString c = produto;
    // Empty or * parts are left out: (PR1, 02, 38) gives PR1.02.38 and (PR1, *, 38) gives PR1.38.
    if (!padron.isEmpty() && padron != QLatin1String("*")) c += QLatin1Char('.') + padron;
    if (!tamanho.isEmpty() && tamanho != QLatin1String("*")) c += QLatin1Char('.') + tamanho;
    return c;
}

QVector<QPair<QString, int>> TdmEstoqueProducao::GradeCaixaColetiva(const QString& numeracao, const QString& qtPares)
{
    QVector<QPair<QString, int>> r;
    // Sizes sit in 2-character slots every 3 characters, and each slot's pair count is read at the
    // same offset of qtPares. The first blank slot ends the grid, and at most 33 slots are read.
    // Example: "33 34" with "02 05" gives (33, 2) and (34, 5).
    for (int pos = 0; pos < 99; pos += 3) { // 1-based positions 1, 4, 7 ... 97
        const QString tam = numeracao.mid(pos, 2).trimmed();
        if (tam.isEmpty()) break;
        r.append({tam, InteiroOuZero(qtPares.mid(pos, 2))});
    }
    return r;
}

void TdmEstoqueProducao::CarregarItens(const QString& sql, const QVector<QPair<QString, QVariant>>& params)
{
    // Replaces m_itens with the rows of sql. Every kind that reads a work list loads it through
    // here, and Distribuir then writes into these rows.
    TSQLQuery& q = Q(m_sqlItens, "sqlItens");
    q.SetSQL(sql);
    for (const auto& p : params) q.SetParam(p.first, p.second);
    q.Open();
    m_itens.clear();
    for (q.First(); !q.Eof(); q.Next()) {
        TItemEntradaEstoque it;
        it.PEDIDO_IT = q.AsString(QStringLiteral("PEDIDO_IT"));
        it.ITEM_IT = q.AsString(QStringLiteral("ITEM_IT"));
        it.PROD_IT = q.AsString(QStringLiteral("PROD_IT"));
        it.PADRON_IT = q.AsString(QStringLiteral("PADRON_IT"));
        it.PROG_IT = q.AsString(QStringLiteral("PROG_IT"));
        it.FICHA_IT = q.AsString(QStringLiteral("FICHA_IT"));
        it.TAM_IT = q.AsString(QStringLiteral("TAM_IT"));
        it.QTPED_IT = q.AsFloat(QStringLiteral("QTPED_IT"));
        it.FILIAL_PEDVENDA = q.AsInteger(QStringLiteral("FILIAL_PEDVENDA"));
        it.FILIAL_PROGRAMACAO = q.AsInteger(QStringLiteral("FILIAL_PROGRAMACAO"));
        it.QTDE_JA_LANCADA = q.AsFloat(QStringLiteral("QTDE_JA_LANCADA"));
        m_itens.append(it);
    }
    q.Close();
}

int TdmEstoqueProducao::ProximoId(const QString& generator)
{
    // The generator name is joined into the statement text, so it has to be a plain identifier.
    TSQLQuery q(m_conexao, QStringLiteral("sqlGenerator"));
    q.SetSQL(QStringLiteral("select gen_id(") + generator + QStringLiteral(", 1) from rdb$database"));
    q.LinhaUnica = true; // the value comes back with the execution
    q.Open();
    // The value of gen_id comes back in a column named GEN_ID.
    return q.AsInteger(QStringLiteral("GEN_ID"));
}

void TdmEstoqueProducao::LancarEntradaEstoque(const TRegEntradaEstoqueProd& entrada)
{
    if (!m_conexao) throw EDatabaseError(QStringLiteral("TdmEstoqueProducao sem conexão."));
    // The entry is copied because each kind clears the fields that do not belong to it before they
    // are bound into the link rows.
    TRegEntradaEstoqueProd reg = entrada;
    // The settings and the date check come before the transaction starts, so a bad date fails with
    // nothing opened.
    const TConfigEntrada cfg = LerConfiguracao();
    m_itens.clear();

    // A missing date, or one before the fixed cutoff, is refused.
    if (!reg.DataLanc.isValid() || reg.DataLanc < QDateTime(QDate(2017, 1, 1), QTime(0, 0)))
        throw ELancProducaoEstoqueException(QStringLiteral("O parametro DataLanc não foi informado corretamente."));

    // Everything from the first read of the work list on belongs to the entry's transaction.
    TTransacao tr(*m_conexao);

    // All three statements share kSqlItens. Sheet kinds filter by programme and sheet (items in P
    // or L with no status); the others filter by order and item.
    const QString base = S(kSqlItens);
    const QString sqlFicha = base + QLatin1Char('\n') + S(kWhereFicha);
    const QString sqlItem = base + QLatin1Char('\n') + S(kWhereItem);

    switch (reg.TipoLancProducaoEstoque) {
    case TipoLancEstoque::CaixaUnitaria: {
        // With the unit-box setting off, the method returns before anything is read or written;
        // the same holds for the collective box below.
        if (!cfg.AtuCodCxUnit) return;
        if (reg.CodigoCxUnit < 1)
            throw ELancProducaoEstoqueException(QStringLiteral("O parametro CodigoCxUnit não foi informado corretamente."));
        reg.CodigoCxColet = 0;
        reg.Programacao.clear();
        reg.Ficha.clear();
        reg.Subficha.clear();
        TSQLQuery& cx = Q(m_sqlCxUnit, "sqlCxUnit");
        cx.SetSQL(S(kSqlCxUnit));
        cx.SetParam(QStringLiteral("COD"), reg.CodigoCxUnit);
        cx.Open();
        if (cx.IsEmpty())
            throw ELancProducaoEstoqueException(
                QStringLiteral("Caixa unitária %1 não localizada.").arg(reg.CodigoCxUnit));
        const QString pedido = cx.AsString(QStringLiteral("PEDIDO_CX"));
        const QString item = cx.AsString(QStringLiteral("ITEM_CX"));
        const QString tam = cx.AsString(QStringLiteral("TAM_CX"));
        cx.Close();
        // Only the box's own size is loaded. It gets one pair if that size still has room, and
        // otherwise nothing.
        CarregarItens(sqlItem + QLatin1Char('\n') + S(kAndTamanho),
                      {{QStringLiteral("PED"), pedido}, {QStringLiteral("ITEM"), item}, {QStringLiteral("TAM"), tam}});
        if (!m_itens.isEmpty()) Distribuir(m_itens[0], 1);
        break;
    }
    case TipoLancEstoque::CaixaColetiva: {
        if (!cfg.AtuCodCxColet) return;
        if (reg.CodigoCxColet < 1)
            throw ELancProducaoEstoqueException(QStringLiteral("O parametro CodigoCxColet não foi informado corretamente."));
        reg.CodigoCxUnit = 0;
        reg.Programacao.clear();
        reg.Ficha.clear();
        reg.Subficha.clear();
        TSQLQuery& cx = Q(m_sqlCxColet, "sqlCxColet");
        cx.SetSQL(S(kSqlCxColet));
        cx.SetParam(QStringLiteral("COD"), reg.CodigoCxColet);
        cx.Open();
        if (cx.IsEmpty())
            throw ELancProducaoEstoqueException(
                QStringLiteral("Caixa coletiva %1 não localizada.").arg(reg.CodigoCxColet));
        const QString pedido = cx.AsString(QStringLiteral("PEDIDO_CX"));
        const QString item = cx.AsString(QStringLiteral("ITEMPED_CX"));
        const auto grade = GradeCaixaColetiva(cx.AsString(QStringLiteral("NUMERACAO_CX")),
                                              cx.AsString(QStringLiteral("QTPARES_CX")));
        cx.Close();
        CarregarItens(sqlItem, {{QStringLiteral("PED"), pedido}, {QStringLiteral("ITEM"), item}});
        for (const auto& g : grade) {
            if (g.second <= 0) continue;
            // Each grid size gives its pairs to the first loaded row with the same trimmed size.
            // The free quantity caps it, and the part of the count that does not fit is not passed
            // to another row.
            for (TItemEntradaEstoque& it : m_itens)
                if (it.TAM_IT.trimmed() == g.first) {
                    Distribuir(it, g.second);
                    break;
                }
        }
        break;
    }
    case TipoLancEstoque::Ficha: {
        if (reg.Programacao.isEmpty() || reg.Ficha.isEmpty())
            throw ELancProducaoEstoqueException(
                QStringLiteral("Os parametros Programacao/Ficha não forão informados corretamente."));
        reg.CodigoCxColet = 0;
        reg.CodigoCxUnit = 0;
        reg.Subficha.clear();
        CarregarItens(sqlFicha, {{QStringLiteral("PROG"), reg.Programacao}, {QStringLiteral("FICHA"), reg.Ficha}});
        // Each row gets its whole ordered quantity, less what is already entered.
        for (TItemEntradaEstoque& it : m_itens) Distribuir(it, it.QTPED_IT);
        break;
    }
    case TipoLancEstoque::SubFicha: {
        if (reg.Programacao.isEmpty() || reg.Ficha.isEmpty() || reg.Subficha.isEmpty())
            throw ELancProducaoEstoqueException(
                QStringLiteral("Os parametros Programacao/Ficha/Subficha não forão informados corretamente."));
        reg.CodigoCxColet = 0;
        reg.CodigoCxUnit = 0;
        TSQLQuery& sp = Q(m_sqlSubProd, "sqlSubProd");
        sp.SetSQL(S(kSqlSubProd));
        sp.SetParam(QStringLiteral("PROG"), valorcampo::TextoGravado(reg.Programacao));
        sp.SetParam(QStringLiteral("FICHA"), valorcampo::TextoGravado(reg.Ficha));
        sp.SetParam(QStringLiteral("SUBFICHA"), valorcampo::TextoGravado(reg.Subficha));
        sp.Open();
        QVector<QPair<QString, double>> sub;
        for (sp.First(); !sp.Eof(); sp.Next())
            sub.append({sp.AsString(QStringLiteral("TAMA_PR")), sp.AsFloat(QStringLiteral("QTDE_PR"))});
        sp.Close();
        // Sorting by size puts the rows of one size next to each other for the walk below.
        CarregarItens(sqlFicha + QLatin1Char('\n') + S(kOrdemTamanho),
                      {{QStringLiteral("PROG"), reg.Programacao}, {QStringLiteral("FICHA"), reg.Ficha}});
        for (const auto& s : sub) {
            double resta = s.second;
            int i = 0;
            while (i < m_itens.size() && m_itens[i].TAM_IT != s.first) ++i;
            while (resta > 0 && i < m_itens.size() && m_itens[i].TAM_IT == s.first) {
                resta -= Distribuir(m_itens[i], resta);
                ++i;
            }
        }
        break;
    }
    case TipoLancEstoque::ItemPedido:
    case TipoLancEstoque::ItemPedidoQtde: {
        if (reg.Pedido.isEmpty() || reg.ItemPed.isEmpty())
            throw ELancProducaoEstoqueException(
                QStringLiteral("Os parametros Pedido/ItemPed não forão informados corretamente."));
        reg.CodigoCxColet = 0;
        reg.CodigoCxUnit = 0;
        reg.Programacao.clear();
        reg.Ficha.clear();
        reg.Subficha.clear();
        CarregarItens(sqlItem, {{QStringLiteral("PED"), reg.Pedido}, {QStringLiteral("ITEM"), reg.ItemPed}});
        for (TItemEntradaEstoque& it : m_itens) {
            // ItemPedido fills each row up to its free quantity. ItemPedidoQtde puts the given
            // Qtde on every loaded row without checking what is free.
            if (reg.TipoLancProducaoEstoque == TipoLancEstoque::ItemPedido)
                Distribuir(it, it.QTPED_IT);
            else
                it.QTDE_NOVO_LANC = Arredondar8(reg.Qtde);
        }
        break;
    }
    case TipoLancEstoque::Avulso:
    case TipoLancEstoque::MovEstoqueInterno: {
        if (reg.TipoLancProducaoEstoque == TipoLancEstoque::MovEstoqueInterno && reg.IdMovEstInterno < 1)
            throw ELancProducaoEstoqueException(
                QStringLiteral("O parametro IdMovEstInterno não foi informado corretamente."));
        reg.CodigoCxColet = 0;
        reg.CodigoCxUnit = 0;
        TItemEntradaEstoque it;
        // Loose and internal entries build one row by hand, with zero-filled order, item,
        // programme and sheet codes and the given product, padron and size. Its branch fields stay
        // 0, so FilialEntrada takes reg.Filial. Programacao, Ficha and Subficha are kept for the
        // link.
        it.PEDIDO_IT = QStringLiteral("00000000");
        it.ITEM_IT = QStringLiteral("000");
        it.PROG_IT = QStringLiteral("000000");
        it.FICHA_IT = QStringLiteral("0000");
        it.PROD_IT = reg.Produto;
        it.PADRON_IT = reg.Padroniz;
        it.TAM_IT = reg.Tamanho;
        it.QTDE_NOVO_LANC = Arredondar8(reg.Qtde);
        m_itens.append(it);
        break;
    }
    default:
        throw ELancProducaoEstoqueException(
            QStringLiteral("Parametro TipoLancProducaoEstoque não foi informado corretamente."));
    }

    // Rows with nothing to add are dropped. The rest go in slices of kLinhasPorBloco, so 45 rows
    // are written as 20, 20 and 5, each slice in one execution.
    QVector<const TItemEntradaEstoque*> gravar;
    for (const TItemEntradaEstoque& it : std::as_const(m_itens))
        if (it.QTDE_NOVO_LANC != 0) gravar.append(&it);
    for (int i = 0; i < gravar.size(); i += kLinhasPorBloco) GravarItens(reg, cfg, gravar.mid(i, kLinhasPorBloco));
    // The commit comes only after every slice. An exception from any write leaves it unreached.
    tr.Commit();
}

int TdmEstoqueProducao::FilialEntrada(const TRegEntradaEstoqueProd& reg, const TConfigEntrada& cfg,
                                      const TItemEntradaEstoque& it)
{
    // The programme's branch comes first, when its setting is on and the branch is known, then the
    // order's branch, then the entry's own.
    if (cfg.AtuFilialProg && it.FILIAL_PROGRAMACAO > 0) return it.FILIAL_PROGRAMACAO;
    if (it.FILIAL_PEDVENDA < 1) return reg.Filial;
    return it.FILIAL_PEDVENDA;
}

void TdmEstoqueProducao::GravarItens(const TRegEntradaEstoqueProd& reg, const TConfigEntrada& cfg,
                                     const QVector<const TItemEntradaEstoque*>& itens)
{
    if (itens.isEmpty()) return;
    // The document defaults to PRODES, and the date keeps only the day, at midnight.
    const QString docto = reg.Docto.isEmpty() ? QStringLiteral("PRODES") : reg.Docto;
    const QDateTime data(reg.DataLanc.date(), QTime(0, 0));
    const QString serie = QStringLiteral("ES");
    const QString vazio = QLatin1String("");

    TSQLQuery& e = Q(m_sqlInsEntrada, "sqlInsEntradaMP");
    // The block text is cached per slice size in m_textosEntrada, so each size of slice is
    // generated only once.
    QString& texto = m_textosEntrada[itens.size()]; // built once per number of sizes
    if (texto.isEmpty())
        texto = EntradasComVinculo({S(kSqlInsEntrada), S(kSqlInsLink)},
                                   {QStringLiteral("ITEM_EMP"), QStringLiteral("ID_ES"), QStringLiteral("ITEM_EMP_ES")},
                                   itens.size());
    e.SetSQL(texto);
    e.LinhaUnica = true; // its one row (FALTA) comes back with the execution
    // Values that are the same for every size are bound once, under their plain names.
    e.SetParam(QStringLiteral("FORNEC_EMP"), -1);
    e.SetParam(QStringLiteral("DOCTO_EMP"), valorcampo::TextoGravado(docto));
    e.SetParam(QStringLiteral("SERIE_EMP"), serie);
    e.SetParam(QStringLiteral("ORDEM_EMP"), 1);
    e.SetParam(QStringLiteral("DATA_EMP"), data);
    e.SetParam(QStringLiteral("TIPO_EMP"), QStringLiteral("EP"));
    e.SetParam(QStringLiteral("MPRIMA_EMP"), 0);
    e.SetParam(QStringLiteral("COR_EMP"), vazio);
    e.SetParam(QStringLiteral("USUARIO_EMP"), valorcampo::TextoGravado(reg.Usuario));
    for (const char* c : {"PRECO_EMP", "PRREAL_EMP", "PRMEDIO_EMP", "DESCTO_EMP", "DESPES_EMP", "IPI_EMP", "VRIPI_EMP",
                          "ICMS_EMP", "VRICM_EMP", "BASEICM_EMP", "OUTROSICM_EMP", "ISENTOSICM_EMP", "BASEIPI_EMP",
                          "OUTROSIPI_EMP", "ISENTOSIPI_EMP"})
        e.SetParam(QString::fromLatin1(c), 0);
    e.SetParam(QStringLiteral("ATUEST_EMP"), QStringLiteral("N"));
    e.SetParam(QStringLiteral("COMGRADE_EMP"), QStringLiteral("N"));
    e.SetParam(QStringLiteral("CST_EMP"), vazio);
    e.SetParam(QStringLiteral("GRADE_EMP"), vazio);
    e.SetParam(QStringLiteral("MOV_FISICA_EMP"), QStringLiteral("S"));
    e.SetParam(QStringLiteral("ID_ESTOQUE_MOV_INT_EMP"), 0);
    e.SetParam(QStringLiteral("REG_SPED_K280_EMP"), valorcampo::TextoGravado(reg.RegSpedK280));
    e.SetParam(QStringLiteral("REG_SPED_K280_MES_ANO_EMP"), valorcampo::TextoGravado(reg.RegSpedK280MesAno));
    e.SetParam(QStringLiteral("DATA_ES"), data);
    e.SetParam(QStringLiteral("USUARIO_ES"), valorcampo::TextoGravado(reg.Usuario));
    e.SetParam(QStringLiteral("CODIGO_CXCOLET_ES"), reg.CodigoCxColet);
    e.SetParam(QStringLiteral("CODIGO_CXUNIT_ES"), reg.CodigoCxUnit);
    e.SetParam(QStringLiteral("PROG_ES"), valorcampo::TextoGravado(reg.Programacao));
    e.SetParam(QStringLiteral("FICHA_ES"), valorcampo::TextoGravado(reg.Ficha));
    e.SetParam(QStringLiteral("SUBFICHA_ES"), valorcampo::TextoGravado(reg.Subficha));
    e.SetParam(QStringLiteral("STATUS_ES"), QStringLiteral("A"));
    e.SetParam(QStringLiteral("FORNEC_EMP_ES"), -1);
    e.SetParam(QStringLiteral("DOCTO_EMP_ES"), valorcampo::TextoGravado(docto));
    e.SetParam(QStringLiteral("SERIE_EMP_ES"), serie);
    e.SetParam(QStringLiteral("ORDEM_EMP_ES"), 1);
    e.SetParam(QStringLiteral("ID_ESTOQUE_MOV_INT_ES"), reg.IdMovEstInterno);
    for (int l = 0; l < itens.size(); ++l) {
        const TItemEntradaEstoque& it = *itens[l];
        const QString n = QStringLiteral("_%1").arg(l + 1);
        const int filial = FilialEntrada(reg, cfg, it);
        // A size of * is stored empty in the entry row. CODIGO_l also leaves it out, through
        // CodigoItemEstoque.
        const QString tamanho = it.TAM_IT == QLatin1String("*") ? QString() : it.TAM_IT;
        e.SetParam(QStringLiteral("FILIAL_EMP") + n, filial);
        e.SetParam(QStringLiteral("QTDE_EMP") + n, Arredondar8(it.QTDE_NOVO_LANC));
        e.SetParam(QStringLiteral("PROD_EMP") + n, valorcampo::TextoGravado(it.PROD_IT));
        e.SetParam(QStringLiteral("PADRON_EMP") + n, valorcampo::TextoGravado(it.PADRON_IT));
        e.SetParam(QStringLiteral("TAMANHO_EMP") + n, valorcampo::TextoGravado(tamanho));
        e.SetParam(QStringLiteral("PROG_EMP") + n, valorcampo::TextoGravado(it.PROG_IT));
        e.SetParam(QStringLiteral("FICHA_EMP") + n, valorcampo::TextoGravado(it.FICHA_IT));
        // With 0, the first run looks the item up by CODIGO_l inside the block.
        e.SetParam(QStringLiteral("ID_PROD_ITEM_ESTOQUE_EMP") + n, 0);
        e.SetParam(QStringLiteral("CODIGO") + n,
                   valorcampo::TextoGravado(CodigoItemEstoque(it.PROD_IT, it.PADRON_IT, it.TAM_IT)));
        e.SetParam(QStringLiteral("PEDIDO_ES") + n, valorcampo::TextoGravado(it.PEDIDO_IT));
        e.SetParam(QStringLiteral("ITEM_PED_ES") + n, valorcampo::TextoGravado(it.ITEM_IT));
        e.SetParam(QStringLiteral("FILIAL_EMP_ES") + n, filial);
        // Ends holding the branch of the last size bound in this slice.
        m_ultimaFilial = filial;
    }
    e.ExecSQL();
    // FALTA 0 means every size had its item and every row was written.
    if (e.AsInteger(QStringLiteral("FALTA")) == 0) return;

    // A size without its product stock item (the block wrote nothing): each size's item is found or
    // created here, in order, and the block runs again with them.
    for (int l = 0; l < itens.size(); ++l) {
        const TItemEntradaEstoque& it = *itens[l];
        // On the second run each size carries an item id above 0, so the block skips its lookups.
        // All other parameters stay bound from the first run.
        e.SetParam(QStringLiteral("ID_PROD_ITEM_ESTOQUE_EMP_%1").arg(l + 1),
                   ItemEstoque(it.PROD_IT, it.PADRON_IT, it.TAM_IT, FilialEntrada(reg, cfg, it)));
    }
    e.ExecSQL();
}

int TdmEstoqueProducao::ItemEstoque(const QString& produto, const QString& padron, const QString& tamanho, int filial)
{
    const QString codigo = CodigoItemEstoque(produto, padron, tamanho);
    TSQLQuery& q = Q(m_sqlItemEstoque, "sqlProdItemEstoque");
    q.SetSQL(S(kSqlItemEstoque));
    q.LinhaUnica = true;
    q.SetParam(QStringLiteral("CODIGO"), valorcampo::TextoGravado(codigo));
    q.Open();
    // The first item with the code is reused, since codes can repeat.
    const int existente = q.IsEmpty() ? 0 : q.AsInteger(QStringLiteral("ID_PI"));
    q.Close();
    if (existente > 0) return existente;

    // A new item takes its id from the generator before the insert, and that id is returned.
    const int id = ProximoId(QStringLiteral("ID_PROD_ITEM_ESTOQUE"));

    TSQLQuery& d = Q(m_sqlDescItem, "sqlDescProdItem");
    d.SetSQL(S(kSqlDescItem));
    d.SetParam(QStringLiteral("PROD"), valorcampo::TextoGravado(produto));
    d.SetParam(QStringLiteral("PADRON"), valorcampo::TextoGravado(padron));
    d.SetParam(QStringLiteral("FILIAL"), filial);
    d.Open();
    // The description is the fiscal description, or else the plain one, then the padron
    // description, then the size, then " REF code" when the branch groups items as PRODPADTAMREF.
    QString desc = d.AsString(QStringLiteral("DESCNF_PR"));
    if (desc.isEmpty()) desc = d.AsString(QStringLiteral("DESC_PR"));
    const QString descPadron = d.AsString(QStringLiteral("DESC_PADRON"));
    const QString forma = d.AsString(QStringLiteral("FILIAL_FORMA_AGRUP_ITENS"));
    d.Close();
    if (!descPadron.isEmpty()) desc += QLatin1Char(' ') + descPadron;
    if (!tamanho.isEmpty() && tamanho != QLatin1String("*")) desc += QLatin1Char(' ') + tamanho;
    if (forma == QLatin1String("PRODPADTAMREF")) desc += QStringLiteral(" REF ") + codigo;

    const QString estrela = QStringLiteral("*");
    TSQLQuery& i = Q(m_sqlInsItemEstoque, "sqlInsProdItemEstoque");
    i.SetSQL(S(kSqlInsItemEstoque));
    i.SetParam(QStringLiteral("O_ID_PROD_ITEM_EST"), id);
    i.SetParam(QStringLiteral("I_PROD"), valorcampo::TextoGravado(produto));
    // An empty padron or size is stored as *.
    i.SetParam(QStringLiteral("I_PADRON"), padron.isEmpty() ? estrela : padron);
    i.SetParam(QStringLiteral("I_TAMANHO"), tamanho.isEmpty() ? estrela : tamanho);
    i.SetParam(QStringLiteral("V_CODIGO"), valorcampo::TextoGravado(codigo));
    i.SetParam(QStringLiteral("V_DESC_PROD_ITEM_EST"), valorcampo::TextoGravado(desc));
    i.ExecSQL();
    return id;
}

void TdmEstoqueProducao::EntradaProntaEntrega(const QString& prog, const QString& ficha, int pares,
                                              const QString& tamanho, const QDateTime& dataBaixa)
{
    TSistema& sis = Sistema();
    TSQLQuery& q = Q(m_sqlPronta, "sqlProntaEntrega");
    q.SetSQL(S(kSqlPronta));
    q.SetParam(QStringLiteral("PROG"), prog);
    q.SetParam(QStringLiteral("FICHA"), ficha);
    q.SetParam(QStringLiteral("TAM"), valorcampo::TextoGravado(tamanho));
    q.Open();
    // With no pending item of that size, nothing is written.
    if (q.IsEmpty()) return;

    const QString pedido = q.AsString(QStringLiteral("PEDIDO_IT"));
    const QString item = q.AsString(QStringLiteral("ITEM_IT"));
    const double qtde = q.AsFloat(QStringLiteral("QTDE"));
    // Moves the smaller of the pairs and the grid quantity. 5 pairs against 8 ordered give n = 5
    // and resto = 3; 10 pairs against 8 give 8 and 0.
    const double n = std::min(static_cast<double>(pares), qtde);
    const double resto = qtde - n;
    // The row as read, kept for the copy into the new item.
    const QStringList campos = q.Campos();
    // The row is copied before the update below, so the new item keeps SIT_IT P while the original
    // becomes E.
    const QVector<QVariant> linha = q.Linhas().at(0);
    const QVariant ordemGrade = q.Campo(QStringLiteral("ORDEM_GRADE"));

    // The movement code comes from the system generator. The same code is stored on the grid row
    // as its stock code.
    const int codigo = sis.ProximoValorGenerator(QStringLiteral("PROD_ESTOQUE_MOV_CODIGO"));
    TSQLQuery& m = Q(m_sqlInsMov, "sqlInsProdEstoqueMov");
    m.SetSQL(S(kSqlInsMov));
    m.SetParam(QStringLiteral("CODIGO_MV"), codigo);
    m.SetParam(QStringLiteral("DOCTO_MV"), valorcampo::TextoGravado(pedido));
    m.SetParam(QStringLiteral("PEDIDO_ENTRADA_MV"), valorcampo::TextoGravado(pedido));
    m.SetParam(QStringLiteral("ITEMPED_ENTRADA_MV"), valorcampo::TextoGravado(item));
    m.SetParam(QStringLiteral("DATA_MV"), dataBaixa);
    m.SetParam(QStringLiteral("ENTSAI_MV"), QStringLiteral("E"));
    m.SetParam(QStringLiteral("OBS_MV"), QStringLiteral("Entrada pela tela de Quilar Parcial. Prog/Ficha: ") + prog
                                             + QLatin1Char('/') + ficha + QLatin1Char('.'));
    m.SetParam(QStringLiteral("PROD_MV"), q.Campo(QStringLiteral("PROD_IT")));
    m.SetParam(QStringLiteral("PADRON_MV"), q.Campo(QStringLiteral("PADRON_IT")));
    m.SetParam(QStringLiteral("MARCA_MV"), q.Campo(QStringLiteral("MARCA_IT")));
    m.SetParam(QStringLiteral("FILIAL_MV"), sis.FilialEstoqueProducao());
    m.SetParam(QStringLiteral("NUMERACAO_MV"), valorcampo::TextoGravado(tamanho));
    m.SetParam(QStringLiteral("GRADE_MV"), QStringLiteral("**"));
    m.SetParam(QStringLiteral("MULTIPLICADOR_MV"), 1);
    m.SetParam(QStringLiteral("QTDE_MV"), n);
    m.SetParam(QStringLiteral("QTPEND_MV"), n);
    m.SetParam(QStringLiteral("PRECO_MV"), q.Campo(QStringLiteral("PRECO_IT")));
    m.SetParam(QStringLiteral("USUARIO_MV"), valorcampo::TextoGravado(sis.Usuario));
    // The read query is closed only after its fields have been bound into the movement.
    q.Close();
    m.ExecSQL();

    TSQLQuery& ui = Q(m_sqlUpdItem, "sqlUpdSitItem");
    ui.SetSQL(S(kSqlUpdItem));
    ui.SetParam(QStringLiteral("PEDIDO"), valorcampo::TextoGravado(pedido));
    ui.SetParam(QStringLiteral("ITEM"), valorcampo::TextoGravado(item));
    ui.ExecSQL();

    TSQLQuery& ug = Q(m_sqlUpdGrade, "sqlUpdGrade");
    ug.SetSQL(S(kSqlUpdGrade));
    // The grid row's quantity is cut down to the n that was moved.
    ug.SetParam(QStringLiteral("QTDE"), n);
    ug.SetParam(QStringLiteral("COD_ESTOQUE"), codigo);
    ug.SetParam(QStringLiteral("PEDIDO"), valorcampo::TextoGravado(pedido));
    ug.SetParam(QStringLiteral("ITEM"), valorcampo::TextoGravado(item));
    ug.SetParam(QStringLiteral("ORDEM_GRADE"), ordemGrade);
    ug.ExecSQL();

    GravarLogAlteracao(pedido + QLatin1Char('|') + item, QStringLiteral("ITENSPV"), QStringLiteral("ALTERADO"),
                       QStringLiteral("Item alterado pela tela de Atualização por Setor"), QString());

    // When the whole quantity was moved, no new item is created.
    if (resto <= 0) return;

    TSQLQuery& mx = Q(m_sqlMaxItem, "sqlMaxItem");
    mx.SetSQL(S(kSqlMaxItem));
    mx.SetParam(QStringLiteral("PEDIDO"), valorcampo::TextoGravado(pedido));
    mx.Open();
    // A highest item of 007 gives 008, and a value that is not a number gives 001.
    const QString novoItem =
        QStringLiteral("%1").arg(InteiroOuZero(mx.AsString(QStringLiteral("ULT_ITEM"))) + 1, 3, 10, QLatin1Char('0'));
    mx.Close();

    // The columns of ITENSPV come from the table itself; the values from the row read above.
    TSQLQuery& ed = Q(m_sqlItemPV, "sqlItemPV");
    ed.SetSQL(S(kSqlItemPV));
    ed.SetParam(QStringLiteral("PEDIDO"), valorcampo::TextoGravado(pedido));
    ed.SetParam(QStringLiteral("ITEM"), valorcampo::TextoGravado(novoItem));
    ed.Open();
    const QStringList colunas = ed.Campos();
    ed.Close();
    QStringList nomes, valores;
    for (const QString& c : colunas) {
        nomes << c;
        valores << QLatin1Char(':') + c;
    }
    TSQLQuery& ins = Q(m_sqlInsItemPV, "sqlInsItemPV");
    ins.SetSQL(QStringLiteral("insert into ITENSPV (") + nomes.join(QStringLiteral(", ")) + QStringLiteral(")\nvalues (")
               + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // Each column takes the value of the same name from the row read by kSqlPronta, and null when
    // that row lacks it.
    for (const QString& c : colunas) {
        const int i = campos.indexOf(c);
        ins.SetParam(c, i >= 0 ? linha.at(i) : QVariant());
    }
    // Bound after the copy, so the new item number replaces the original's.
    ins.SetParam(QStringLiteral("ITEM_IT"), valorcampo::TextoGravado(novoItem));
    ins.ExecSQL();

    GravarLogAlteracao(pedido + QLatin1Char('|') + novoItem, QStringLiteral("ITENSPV"), QStringLiteral("INSERIDO"),
                       QStringLiteral("Item Inserido pela tela de Atualização por Setor"), QString());

    TSQLQuery& g = Q(m_sqlInsGrade, "sqlInsGrade");
    g.SetSQL(S(kSqlInsGrade));
    g.SetParam(QStringLiteral("PEDIDO"), valorcampo::TextoGravado(pedido));
    g.SetParam(QStringLiteral("ITEM"), valorcampo::TextoGravado(novoItem));
    g.SetParam(QStringLiteral("TAMANHO"), valorcampo::TextoGravado(tamanho));
    // The new item's grid row carries the remaining quantity, in the same size.
    g.SetParam(QStringLiteral("QTDE"), resto);
    g.ExecSQL();
}
