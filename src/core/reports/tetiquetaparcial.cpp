/*
 * Builds the in-memory data that a partial-posting label prints from: one header row in
 * cdsImpBxParc and, in DadosProgFicha, one row per order item found for the program and sheet,
 * each with the order's customer. The constructor defines both tables' fields and registers them
 * with m_componentes, with DadosProgFicha offered to reports as a detail of cdsImpBxParc. Both are
 * also tied to the owner name "frmQuilar". PrepararEtiquetaParcial can be called once per label;
 * it empties both tables before filling them.
 */
#include "reports/tetiquetaparcial.h"

#include "sql/tsqlquery.h"

namespace {

const char* const kSqlPedidos =
    R"(SELECT I.PEDIDO_IT PEDIDO, I.ITEM_IT ITEM, C.COD_CL COD_CLI, C.NOME_CL NOME_CLI FROM ITENSPV I INNER JOIN PEDVENDA P ON P.NUM_PV = I.PEDIDO_IT INNER JOIN CLIENTE C ON C.COD_CL = P.CODCLI_PV WHERE I.PROG_IT = :PROG AND I.FICHA_IT = :FICHA)";

} // namespace

TEtiquetaParcial::TEtiquetaParcial()
    : cdsImpBxParc(QStringLiteral("cdsImpBxParc")), DadosProgFicha(QStringLiteral("cdsImpBxParcDADOS_PROG_FICHA")),
      m_componentes(QStringLiteral("frmQuilar"))
{
    // Every header field is text, quantity and bar code included; in the detail only COD_CLI is an
    // integer.
    cdsImpBxParc.CreateDataSet({{QStringLiteral("PROG"), QMetaType::QString},
                                {QStringLiteral("FICHA"), QMetaType::QString},
                                {QStringLiteral("SUBFICHA"), QMetaType::QString},
                                {QStringLiteral("PRODUTO"), QMetaType::QString},
                                {QStringLiteral("PADRON"), QMetaType::QString},
                                {QStringLiteral("QTDE_TOTAL"), QMetaType::QString},
                                {QStringLiteral("CODIGO_BARRAS"), QMetaType::QString}});
    DadosProgFicha.CreateDataSet({{QStringLiteral("PEDIDO"), QMetaType::QString},
                                  {QStringLiteral("ITEM"), QMetaType::QString},
                                  {QStringLiteral("COD_CLI"), QMetaType::Int},
                                  {QStringLiteral("NOME_CLI"), QMetaType::QString}});
    // The entry gives the engine user name, the detail dataset and its master, so
    // DetalhesDe(&cdsImpBxParc) returns DadosProgFicha.
    m_componentes.AdicionarDataSetRelatorio(
        {QStringLiteral("frxDadosProgFichaImpBxParc"), &DadosProgFicha, &cdsImpBxParc, {}});
    // Both datasets are registered under the same owner name, through which the report service
    // finds them again by owner and dataset name.
    m_componentes.RegistrarDono(QStringLiteral("frmQuilar"), &cdsImpBxParc);
    m_componentes.RegistrarDono(QStringLiteral("frmQuilar"), &DadosProgFicha);
}

void TEtiquetaParcial::PrepararEtiquetaParcial(const TDadosEtiquetaParcial& d, TConexao* conexao)
{
    // The query runs before anything is emptied, so if it throws, the previous label's data is
    // left as it was.
    TSQLQuery q(conexao);
    q.SetSQL(QString::fromLatin1(kSqlPedidos));
    q.SetParam(QStringLiteral("PROG"), d.Prog);
    q.SetParam(QStringLiteral("FICHA"), d.Ficha);
    q.Open();

    // Both tables are emptied so no row of an earlier label carries over.
    cdsImpBxParc.EmptyDataSet();
    DadosProgFicha.EmptyDataSet();
    cdsImpBxParc.Append();
    cdsImpBxParc.SetFieldValue(QStringLiteral("PROG"), d.Prog);
    cdsImpBxParc.SetFieldValue(QStringLiteral("FICHA"), d.Ficha);
    cdsImpBxParc.SetFieldValue(QStringLiteral("SUBFICHA"), d.SubFicha);
    cdsImpBxParc.SetFieldValue(QStringLiteral("PRODUTO"), d.Produto);
    cdsImpBxParc.SetFieldValue(QStringLiteral("PADRON"), d.Padron);
    cdsImpBxParc.SetFieldValue(QStringLiteral("QTDE_TOTAL"), d.QtdeTotal);
    cdsImpBxParc.SetFieldValue(QStringLiteral("CODIGO_BARRAS"), d.CodigoBarras);
    // When no order item matches the program and sheet, the label has its header row and no detail
    // rows.
    for (q.First(); !q.Eof(); q.Next()) {
        DadosProgFicha.Append();
        DadosProgFicha.SetFieldValue(QStringLiteral("PEDIDO"), q.Campo(QStringLiteral("PEDIDO")));
        DadosProgFicha.SetFieldValue(QStringLiteral("ITEM"), q.Campo(QStringLiteral("ITEM")));
        DadosProgFicha.SetFieldValue(QStringLiteral("COD_CLI"), q.Campo(QStringLiteral("COD_CLI")));
        DadosProgFicha.SetFieldValue(QStringLiteral("NOME_CLI"), q.Campo(QStringLiteral("NOME_CLI")));
        DadosProgFicha.Post();
    }
    // The detail is moved back to its first row, and the header row is posted only after its
    // detail rows are filled.
    DadosProgFicha.First();
    cdsImpBxParc.Post();
}
