/*
 * Stores the demo report templates and prints the demo codes as a PDF. Templates come from the Qt
 * resource path :/quilar-db/relatorios/. RelatoriosDemo inserts each template into REPORTS under a
 * fresh COD_REPORTS code, all in one transaction, and points a PARAM setting at the first.
 * FolhaCodigos splits the lines of Codigos into (code, caption) pairs and loads them into an
 * in-memory dataset. That dataset feeds a report which is exported to PDF.
 */
#include "dbrelatorios.h"
#include "dbtool.h"

#include "relatorios/tdocumentorelatorio.h"
#include "relatorios/texportadorrelatorio.h"
#include "relatorios/tksreportdatasource.h"
#include "sql/tconexao.h"
#include "sql/tksclientdataset.h"
#include "sql/tsqlquery.h"

#include <QFile>
#include <stdexcept>

namespace dbtool {

namespace {

// Reads a template from the resources; a missing one throws with its name.
QByteArray Modelo(const QString& nome)
{
    QFile f(QStringLiteral(":/quilar-db/relatorios/") + nome);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("modelo ausente: " + nome).toStdString());
    return f.readAll();
}

} // namespace

int RelatoriosDemo(const QString& banco)
{
    auto con = Conectar(banco);
    struct TRelatorio {
        const char* descricao;
        const char* arquivo;
    };
    const TRelatorio relatorios[] = {{"Etiqueta de baixa parcial", "etiqueta_baixa_parcial.kreport"},
                                     {"Pedidos e clientes da ficha", "pedidos_ficha.kreport"}};
    // Stays at the code of the first entry, the label, which is what the PARAM setting points at.
    int etiqueta = 0;
    TTransacao t(*con);
    for (const TRelatorio& r : relatorios) {
        // Each template draws its own generator value before it is inserted.
        TSQLQuery gen(con.get());
        gen.SetSQL(QStringLiteral("select gen_id(COD_REPORTS, 1) as COD from RDB$DATABASE"));
        gen.Open();
        const int cod = gen.AsInteger(QStringLiteral("COD"));
        TSQLQuery q(con.get());
        q.SetSQL(QStringLiteral("insert into REPORTS (CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, "
                                "PADRAO_RP, DTALTER_RP, SISTEMA_RP, USUARIO_RP) values (:COD, :DESCRICAO, :ARQUIVO, "
                                ":MODELO, 'frmQuilar', 1, current_timestamp, 17, 'QUILAR')"));
        q.SetParam(QStringLiteral("COD"), cod);
        q.SetParam(QStringLiteral("DESCRICAO"), QString::fromUtf8(r.descricao));
        q.SetParam(QStringLiteral("ARQUIVO"), QString::fromLatin1(r.arquivo));
        q.SetParam(QStringLiteral("MODELO"), Modelo(QString::fromLatin1(r.arquivo)));
        q.ExecSQL();
        if (!etiqueta) etiqueta = cod;
    }
    TSQLQuery p(con.get());
    p.SetSQL(QStringLiteral("update PARAM set VALOR_PA = :COD where GRUPO_PA = 'QUILAR' and "
                            "PARAM_PA = 'CODRELATORIO_LASER_BX_PARCIAL'"));
    p.SetParam(QStringLiteral("COD"), QString::number(etiqueta));
    // An ExecSQL result of 0 means no existing setting was updated, so the same value is inserted
    // instead.
    if (p.ExecSQL() == 0) {
        p.SetSQL(QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values "
                                "('QUILAR', 'CODRELATORIO_LASER_BX_PARCIAL', :COD)"));
        p.SetParam(QStringLiteral("COD"), QString::number(etiqueta));
        p.ExecSQL();
    }
    // The generator draws, the inserts and the PARAM change are committed together.
    t.Commit();
    con->Fechar();
    return etiqueta;
}

QVector<QStringList> CodigosComLegenda(const QStringList& linhas)
{
    QVector<QStringList> r;
    // A line built by linha, such as a code padded to column 18 followed by its text, yields
    // [code, caption]; the parenthesised note Codigos adds when the layout is unset is skipped.
    for (const QString& l : linhas) {
        // "code (18 wide)  caption"; notes in parentheses carry no code.
        const QString codigo = l.left(18).trimmed();
        if (codigo.isEmpty() || codigo.startsWith(QLatin1Char('('))) continue;
        r.append({codigo, l.mid(18).trimmed()});
    }
    return r;
}

int FolhaCodigos(const QString& banco, const QString& pdf)
{
    const QVector<QStringList> codigos = CodigosComLegenda(Codigos(banco));
    TKSClientDataSet ds(QStringLiteral("cdsCodigos"));
    ds.CreateDataSet({{QStringLiteral("CODIGO"), QMetaType::QString}, {QStringLiteral("DESCRICAO"), QMetaType::QString}});
    for (const QStringList& c : codigos) {
        ds.Append();
        ds.SetFieldValue(QStringLiteral("CODIGO"), c[0]);
        ds.SetFieldValue(QStringLiteral("DESCRICAO"), c[1]);
        ds.Post();
    }
    // Rewound so the report reads the dataset from its first row.
    ds.First();
    TDocumentoRelatorio doc(Modelo(QStringLiteral("codigos_demonstracao.kreport")),
                            new TKSReportDataSource(&ds, {}, {{QStringLiteral("TITULO_RELATORIO"),
                                                               QStringLiteral("Quilar — códigos da demonstração")}}));
    // A document that could not be built throws before anything is exported.
    if (!doc.Documento()) throw std::runtime_error("não foi possível montar a folha de códigos");
    TExportadorRelatorio::ExportarPdf(*doc.Documento(), pdf);
    return codigos.size();
}

} // namespace dbtool
