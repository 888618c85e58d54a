// The report service on a real database: templates by code or name, sort orders (the main
// dataset's or one per dataset), data sources detached while a run walks the datasets and put back
// afterwards, the chooser loop, design-mode saving and the partial-posting label's data.
#include "dbtest.h"
#include "producao_fixture.h"
#include "tvisaorelatoriogravada.h"

#include "reports/tcomponentesrelatorio.h"
#include "reports/tdmfastreport.h"
#include "reports/tetiquetaparcial.h"
#include "reports/tordemrelatorio.h"
#include "sql/equilarerror.h"
#include "sql/tksclientdataset.h"
#include "sql/tksdatasource.h"
#include "station/tcodigoficha.h"
#include "station/tconfigestacao.h"
#include "station/tdecodificador.h"

#include <QRegularExpression>
#include <QSet>
#include <memory>

namespace {

// The opening tag with the namespaces. Modelo appends a title and one detail section after it.
const QString kNs = QStringLiteral(
    R"(<report:content xmlns:report="http://kexi-project.org/report/2.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0">)");

// A template of each sort kind: none, the main dataset's order, one order per dataset.
QByteArray Modelo(const QString& tipo, const QString& titulo = QStringLiteral("R"))
{
    QString itens;
    // The report kind comes from which labels the template holds: "SO" has neither label, "OP" has
    // dpOrdenacao, and "TD" also has cbListaDB.
    if (tipo != QLatin1String("SO")) itens += QStringLiteral(R"(<report:label report:name="dpOrdenacao" report:caption=""/>)");
    if (tipo == QLatin1String("TD")) itens += QStringLiteral(R"(<report:label report:name="cbListaDB" report:caption=""/>)");
    // Both placeholders are filled by one arg call, so a "%2" inside the title is not expanded
    // again.
    return (kNs + QStringLiteral("<report:title>%1</report:title><report:body><report:detail>"
                                 R"(<report:section report:section-type="detail">%2</report:section>)"
                                 "</report:detail></report:body></report:content>")
                      .arg(titulo, itens))
        .toUtf8();
}

// (PROG, FICHA, QTDE) rows in an order that no index gives.
void Fichas(TKSClientDataSet& ds)
{
    ds.CreateDataSet({{QStringLiteral("PROG"), QMetaType::QString},
                      {QStringLiteral("FICHA"), QMetaType::QString},
                      {QStringLiteral("QTDE"), QMetaType::Int}});
    // Load order is kCarga: neither field ascending nor descending gives these rows, so a wrong
    // index shows up in the result.
    const QList<QVariantList> linhas = {
        {"000002", "0001", 5}, {"000001", "0002", 3}, {"000001", "0001", 7}, {"000002", "0002", 1}};
    for (const QVariantList& l : linhas) {
        ds.Append();
        for (int i = 0; i < l.size(); ++i) ds.Fields(i).SetValue(l[i]);
        ds.Post();
    }
    // Leaves the cursor on the first row, as the tests expect before a run.
    ds.First();
}

// (COD, NOME) rows.
void Nomes(TKSClientDataSet& ds)
{
    ds.CreateDataSet({{QStringLiteral("COD"), QMetaType::Int}, {QStringLiteral("NOME"), QMetaType::QString}});
    // By COD the view order is beta, alfa, gama; by NOME it is alfa, beta, gama; with no index it
    // stays alfa, gama, beta.
    const QList<QVariantList> linhas = {{2, "alfa"}, {3, "gama"}, {1, "beta"}};
    for (const QVariantList& l : linhas) {
        ds.Append();
        ds.Fields(0).SetValue(l[0]);
        ds.Fields(1).SetValue(l[1]);
        ds.Post();
    }
    ds.First();
}

// The rows in view order, leaving the cursor where it was.
QStringList Ordem(TKSClientDataSet& ds)
{
    // Reads the rows by position with ValorNaLinha, so the cursor does not move. Fichas data gives
    // "PROG/FICHA" and Nomes data gives NOME.
    QStringList r;
    for (int i = 0; i < ds.RecordCount(); ++i) {
        if (ds.TemCampo(QStringLiteral("PROG")))
            r << ds.ValorNaLinha(i, QStringLiteral("PROG")).toString() + QLatin1Char('/') +
                     ds.ValorNaLinha(i, QStringLiteral("FICHA")).toString();
        else
            r << ds.ValorNaLinha(i, QStringLiteral("NOME")).toString();
    }
    return r;
}

// Load order, with no index.
const QStringList kCarga = {"000002/0001", "000001/0002", "000001/0001", "000002/0002"};
// PROG then FICHA, ascending.
const QStringList kProgFicha = {"000001/0001", "000001/0002", "000002/0001", "000002/0002"};
// The same fields, with every key descending.
const QStringList kProgFichaDesc = {"000002/0002", "000002/0001", "000001/0002", "000001/0001"};
// FICHA first: both 0001 sheets, in program order, and then both 0002 sheets.
const QStringList kFichaProg = {"000001/0001", "000002/0001", "000001/0002", "000002/0002"};

// The service runs over dono, which lists the datasets and data sources, and over visao, which
// records each call, plays back the chooser's picks and save answers, and runs `durante` while a
// report is running.
class Relatorios : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Records each lock (true) and unlock (false) of design mode; a run is expected to give
        // true then false.
        dono.OnTravarDesenho = [this](bool t) { travas << t; };
        servico = std::make_unique<TdmFastReport>(dono, visao);
        servico->DefinirConexao(sis().Conexao.get());
        // Only REPORTS rows whose FORMULARIO_RP is this form are listed in the chooser.
        servico->Formulario = QStringLiteral("frmTeste");
        Fichas(principal);
        // The stored orders refer to the main dataset by the name frxDBDataset1.
        servico->SetDataSetPrincipal(&principal);
    }
    void TearDown() override
    {
        // servico holds pointers to principal, which is declared after it and so destroyed first,
        // and it uses the test connection. It is therefore released before both.
        servico.reset();
        DbTest::TearDown();
    }

    // Inserts a REPORTS row under a fresh generator code. An empty file name or order is stored as
    // a typed null, not as empty text.
    int Relatorio(const QString& descricao, const QByteArray& modelo, int padrao = 0, const QString& ordem = {},
                  const QString& form = QStringLiteral("frmTeste"), const QString& arquivo = {})
    {
        TProducaoFixture f(*banco);
        const int cod = f.Gerar(QStringLiteral("COD_REPORTS"));
        banco->Exec(QStringLiteral("insert into REPORTS (CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, "
                                   "FORMULARIO_RP, PADRAO_RP, ORDEM_RP) values (:C, :D, :N, :A, :F, :P, :O)"),
                    {cod, descricao, arquivo.isEmpty() ? QVariant(QVariant::String) : QVariant(arquivo), modelo, form,
                     padrao, ordem.isEmpty() ? QVariant(QVariant::String) : QVariant(ordem)});
        return cod;
    }
    void OrdemGuardada(int cod, const QString& userName, const QString& ordem)
    {
        banco->Exec(QStringLiteral("insert into REPORTS_ORDENACAO (ID_RO, COD_REPORTS_RO, FRX_USER_NAME_RO, "
                                   "ORDENACAO_RO) values (0, :C, :U, :O)"),
                    {cod, userName, ordem});
    }
    // The columns in the order of the select: [1] is the standard flag, [5] the template, [6] the
    // order and [7] the date of change. The result is empty when there is no row.
    QVariantList Linha(int cod)
    {
        const auto l = banco->Linhas(QStringLiteral("select DESCRICAO_RP, PADRAO_RP, FORMULARIO_RP, SISTEMA_RP, "
                                                    "USUARIO_RP, ARQUIVO_RP, ORDEM_RP, DTALTER_RP from REPORTS "
                                                    "where CODIGO_RP = :C"),
                                     {cod});
        return l.isEmpty() ? QVariantList() : l.first();
    }

    TComponentesRelatorio dono{QStringLiteral("frmTeste")};
    TVisaoRelatorioGravada visao;
    std::unique_ptr<TdmFastReport> servico;
    TKSClientDataSet principal{QStringLiteral("cdsPrincipal")};
    QList<bool> travas;
};

} // namespace

// ---------------------------------------------------------------- order strings

TEST(OrdemRelatorio, MarcadorEmQualquerLugarTornaOIndiceTodoDescendente)
{
    struct Caso {
        QString ordem;
        QStringList campos;
        bool desc;
        QStringList esperado;
    };
    // "@DESC" anywhere, even stuck to a field as in "PROG@DESC", makes the whole index descending
    // and is removed from the field list. Field names are trimmed.
    const QList<Caso> casos = {
        {"PROG;FICHA", {"PROG", "FICHA"}, false, kProgFicha},
        {"PROG;FICHA @DESC", {"PROG", "FICHA"}, true, kProgFichaDesc},
        {"@DESC PROG;FICHA", {"PROG", "FICHA"}, true, kProgFichaDesc},
        {"PROG@DESC;FICHA", {"PROG", "FICHA"}, true, kProgFichaDesc},
        {" FICHA ; PROG ", {"FICHA", "PROG"}, false, kFichaProg},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ordem.toStdString());
        EXPECT_EQ(TOrdemRelatorio::ListaCampos(c.ordem), c.campos);
        EXPECT_EQ(TOrdemRelatorio::Descendente(c.ordem), c.desc);
        TKSClientDataSet ds;
        Fichas(ds);
        // CriarIndice builds the index, makes it current and returns its name.
        const QString nome = TOrdemRelatorio::CriarIndice(ds, c.ordem);
        EXPECT_EQ(ds.IndexName(), nome);
        EXPECT_EQ(Ordem(ds), c.esperado);
    }
    // Montar joins the fields with ';' and adds " @DESC" at the end.
    EXPECT_EQ(TOrdemRelatorio::Montar({"PROG", "FICHA"}, true), QStringLiteral("PROG;FICHA @DESC"));
    // With no fields the result is empty even when descending, so no bare marker is left.
    EXPECT_EQ(TOrdemRelatorio::Montar({}, true), QString());
}

TEST(OrdemRelatorio, CadaExecucaoCriaUmIndiceNovoSemColisao)
{
    TKSClientDataSet ds;
    Fichas(ds);
    // A generated name of at most four digits.
    const QRegularExpression padrao(QStringLiteral("^idxRelatorio_\\d{1,4}$"));
    QSet<QString> nomes;
    for (int i = 0; i < 300; ++i) {
        const QString nome = TOrdemRelatorio::CriarIndice(ds, i % 2 ? QStringLiteral("PROG") : QStringLiteral("FICHA"));
        EXPECT_TRUE(padrao.match(nome).hasMatch()) << nome.toStdString();
        // Each call replaces the report's previous index definition, so there is only ever one.
        ASSERT_EQ(ds.IndexDefs().size(), 1);
        nomes << nome;
    }
    // More than 100 different names in 300 calls, so the names change between runs.
    EXPECT_GT(nomes.size(), 100);
    // An empty order clears the report's index and leaves the load order.
    EXPECT_EQ(TOrdemRelatorio::CriarIndice(ds, {}), QString());
    // The definition is removed, and not merely switched off.
    EXPECT_TRUE(ds.IndexDefs().isEmpty());
    EXPECT_EQ(Ordem(ds), kCarga);
}

// ---------------------------------------------------------------- templates

TEST_F(Relatorios, CodigoSemLinhaMantemOModeloAnterior)
{
    // A code with no row returns false and leaves the template empty.
    EXPECT_FALSE(servico->CarregarRelatorio(999));
    EXPECT_TRUE(servico->Modelo().isEmpty());
    // Direct printing of an unknown code still prints, with the empty template.
    servico->ImprimirDireto(999);
    ASSERT_EQ(visao.chamadas, QStringList{"imprimir"});
    EXPECT_TRUE(visao.modelos.first().isEmpty());

    const int cod = Relatorio(QStringLiteral("Lista"), Modelo(QStringLiteral("SO"), QStringLiteral("lista")));
    EXPECT_TRUE(servico->CarregarRelatorio(cod));
    EXPECT_EQ(servico->Modelo(), Modelo(QStringLiteral("SO"), QStringLiteral("lista")));
    // A failed load keeps the template loaded before.
    EXPECT_FALSE(servico->CarregarRelatorio(cod + 100));
    EXPECT_EQ(servico->Modelo(), Modelo(QStringLiteral("SO"), QStringLiteral("lista")));

    // Code 0: an error box and nothing printed.
    servico->ImprimirDireto(0);
    // Code 0 is refused with an error box and nothing more is printed: the call count stays at 1.
    EXPECT_EQ(mensagens.itens.last().titulo, QStringLiteral("Erro"));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Código do Relatório não Informado."));
    EXPECT_EQ(visao.chamadas.size(), 1);
}

TEST_F(Relatorios, ModeloPorNomeDeArquivoEModeloPai)
{
    // Both rows belong to the form "geral", not the service's form, so the lookups below go by
    // file name only.
    Relatorio(QStringLiteral("Base"), "base", 1, {}, QStringLiteral("geral"), QStringLiteral("RelatorioBase2.fr3"));
    Relatorio(QStringLiteral("Outro"), "outro", 1, {}, QStringLiteral("geral"), QStringLiteral("Outro.fr3"));
    // With code 0, only the file name of the path is matched against NOMEARQUIVO_RP; the folders
    // are ignored.
    EXPECT_TRUE(servico->CarregarRelatorio(0, QStringLiteral("/modelos/antigos/Outro.fr3")));
    EXPECT_EQ(servico->Modelo(), QByteArray("outro"));
    // Every template asking for a parent gets the base while ArquivoBase is set.
    EXPECT_EQ(servico->ModeloPai(QStringLiteral("Outro.fr3")), QByteArray("base"));
    servico->ArquivoBase.clear();
    // With ArquivoBase cleared, the parent is looked up under the requested name itself.
    EXPECT_EQ(servico->ModeloPai(QStringLiteral("Outro.fr3")), QByteArray("outro"));
    // Looking up a parent does not replace the loaded template.
    EXPECT_EQ(servico->Modelo(), QByteArray("outro"));
}

// ---------------------------------------------------------------- sort kinds around a run

TEST_F(Relatorios, SemSuporteDeOrdenacaoNadaMudaNemERestaurado)
{
    TKSDataSource fonte(QStringLiteral("dsPrincipal"), &principal);
    dono.AdicionarDataSource(&fonte);
    dono.RegistrarDono(QStringLiteral("frmTeste"), &principal);
    principal.SetIndexFieldNames(QStringLiteral("FICHA;PROG"));
    // A template with no sort labels ignores the stored order "PROG @DESC".
    const int cod = Relatorio(QStringLiteral("Simples"), Modelo(QStringLiteral("SO")), 0, QStringLiteral("PROG @DESC"));
    // The chooser returns this code and then nothing, which ends the loop after two calls.
    visao.escolhas = {cod};
    visao.durante = [&](TdmFastReport& s) {
        EXPECT_EQ(s.TipoOrdenacao, QStringLiteral("SO"));
        // The window's FICHA;PROG order stays in effect during the run.
        EXPECT_EQ(Ordem(principal), kFichaProg);
        // With no sort support, the data source stays attached throughout.
        EXPECT_EQ(fonte.DataSet(), &principal);
    };
    servico->SelecionarEImprimir();
    EXPECT_EQ(visao.chamadas, QStringList{"visualizar"});
    EXPECT_EQ(visao.escolhidos, 2);
    EXPECT_EQ(principal.IndexFieldNames(), QStringLiteral("FICHA;PROG"));
    EXPECT_TRUE(servico->Desligados().isEmpty());
    // Design mode is locked for the run and unlocked afterwards.
    EXPECT_EQ(travas, (QList<bool>{true, false}));
}

TEST_F(Relatorios, OrdemDoPrincipalValeDuranteAExecucaoEVoltaDepois)
{
    struct Caso {
        const char* nome;
        QString ordemRp;
        QStringList durante;
    };
    const QList<Caso> casos = {
        {"ordem guardada", QStringLiteral("PROG;FICHA @DESC"), kProgFichaDesc},
        {"sem ordem guardada: a da janela", QString(), kFichaProg},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from the same window order, so the restore check has a known value.
        principal.SetIndexFieldNames(QStringLiteral("FICHA;PROG"));
        const int cod = Relatorio(QString::fromLatin1(c.nome), Modelo(QStringLiteral("OP")), 0, c.ordemRp);
        visao.escolhas = {cod};
        visao.durante = [&](TdmFastReport& s) {
            EXPECT_EQ(s.TipoOrdenacao, QStringLiteral("OP"));
            // During the run the main dataset is shown through a generated report index.
            EXPECT_TRUE(s.DataSetPrincipal()->IndexName().startsWith(QLatin1String("idxRelatorio_")));
            // With no ORDEM_RP the window's current order is used, copied into the report index.
            EXPECT_EQ(Ordem(principal), c.durante);
        };
        servico->SelecionarEImprimir();
        EXPECT_EQ(principal.IndexFieldNames(), QStringLiteral("FICHA;PROG"));
        EXPECT_TRUE(principal.IndexName().isEmpty());
        EXPECT_TRUE(principal.IndexDefs().isEmpty());
        // Afterwards the field order is set back, the report index is removed and the window order
        // holds again.
        EXPECT_EQ(Ordem(principal), kFichaProg);
    }
}

TEST_F(Relatorios, ImpressaoDiretaUsaAOrdemAtualEDevolveAOrdemDaJanela)
{
    // No stored order applies: an order-per-dataset template prints every dataset as it is...
    TKSClientDataSet outro(QStringLiteral("cdsOutro"));
    Nomes(outro);
    outro.SetIndexFieldNames(QStringLiteral("NOME"));
    dono.AdicionarDataSetRelatorio({QStringLiteral("frxOutro"), &outro});
    principal.SetIndexFieldNames(QStringLiteral("FICHA;PROG"));
    // ORDEM_RP and both stored orders name fields, yet direct printing applies none of them.
    const int td = Relatorio(QStringLiteral("TD"), Modelo(QStringLiteral("TD")), 0, QStringLiteral("PROG"));
    OrdemGuardada(td, QStringLiteral("frxDBDataset1"), QStringLiteral("PROG @DESC"));
    OrdemGuardada(td, QStringLiteral("frxOutro"), QStringLiteral("COD"));
    visao.durante = [&](TdmFastReport& s) {
        EXPECT_EQ(Ordem(principal), kFichaProg);
        EXPECT_EQ(Ordem(outro), (QStringList{"alfa", "beta", "gama"}));
        // ...because the stored orders are looked up under code 0 and made from the current lists.
        EXPECT_EQ(s.Ordenacoes().RecordCount(), 2);
        s.Ordenacoes().Locate(QStringLiteral("FRX_USER_NAME_RO"), QStringLiteral("frxOutro"));
        // The rows are looked up under code 0, not under td, so the stored rows are not found.
        EXPECT_EQ(s.Ordenacoes().AsInteger(QStringLiteral("COD_REPORTS_RO")), 0);
        EXPECT_EQ(s.Ordenacoes().AsString(QStringLiteral("ORDENACAO_RO")), QStringLiteral("NOME"));
    };
    servico->ImprimirDireto(td);
    EXPECT_EQ(visao.chamadas, QStringList{"imprimir"});

    // ...and a main-dataset template prints in load order, the window's order coming back after.
    const int op = Relatorio(QStringLiteral("OP"), Modelo(QStringLiteral("OP")), 0, QStringLiteral("PROG"));
    // A second service with no Formulario set, over the same components and view.
    TdmFastReport direto(dono, visao);
    direto.DefinirConexao(sis().Conexao.get());
    direto.SetDataSetPrincipal(&principal);
    // Here the main dataset prints with no index, in load order, not in the window's order.
    visao.durante = [&](TdmFastReport&) { EXPECT_EQ(Ordem(principal), kCarga); };
    direto.ImprimirDireto(op);
    // The window's field order is set back after the run.
    EXPECT_EQ(principal.IndexFieldNames(), QStringLiteral("FICHA;PROG"));
    EXPECT_EQ(Ordem(principal), kFichaProg);
}

TEST_F(Relatorios, OrdensGuardadasPorDataSetERestauradas)
{
    TKSClientDataSet outro(QStringLiteral("cdsOutro")), novo(QStringLiteral("cdsNovo"));
    Nomes(outro);
    Nomes(novo);
    outro.SetIndexFieldNames(QStringLiteral("COD"));
    novo.SetIndexFieldNames(QStringLiteral("NOME"));
    dono.AdicionarDataSetRelatorio({QStringLiteral("frxOutro"), &outro});
    dono.AdicionarDataSetRelatorio({QStringLiteral("frxNovo"), &novo});
    principal.SetIndexFieldNames(QStringLiteral("PROG"));
    // The template's ORDEM_RP is PROG;FICHA, but the stored order for frxDBDataset1 (FICHA;PROG)
    // wins, as the check during the run shows.
    const int cod = Relatorio(QStringLiteral("TD"), Modelo(QStringLiteral("TD")), 0, QStringLiteral("PROG;FICHA"));
    // A stored order that belongs to this other report must not reach frxNovo.
    const int alheio = Relatorio(QStringLiteral("Alheio"), Modelo(QStringLiteral("TD")));
    OrdemGuardada(cod, QStringLiteral("frxDBDataset1"), QStringLiteral("FICHA;PROG"));
    // NOME descending gives gama, beta, alfa.
    OrdemGuardada(cod, QStringLiteral("frxOutro"), QStringLiteral("NOME @DESC"));
    OrdemGuardada(alheio, QStringLiteral("frxNovo"), QStringLiteral("COD"));

    visao.escolhas = {cod};
    visao.durante = [&](TdmFastReport& s) {
        EXPECT_EQ(Ordem(principal), kFichaProg);
        EXPECT_EQ(Ordem(outro), (QStringList{"gama", "beta", "alfa"}));
        // No row for this report: the dataset keeps its order and gets a row made from it.
        EXPECT_EQ(Ordem(novo), (QStringList{"alfa", "beta", "gama"}));
        ASSERT_TRUE(s.Ordenacoes().Locate(QStringLiteral("FRX_USER_NAME_RO"), QStringLiteral("frxNovo")));
        EXPECT_EQ(s.Ordenacoes().AsString(QStringLiteral("ORDENACAO_RO")), QStringLiteral("NOME"));
        // The row made for it carries the running report's code.
        EXPECT_EQ(s.Ordenacoes().AsInteger(QStringLiteral("COD_REPORTS_RO")), cod);
        const TDialogoOrdenacao& d = s.DialogoOrdenacao();
        // The main dataset comes first under the name frxDBDataset1, then the report datasets in
        // the order they were added.
        EXPECT_EQ(d.cbListaDB, (QStringList{"frxDBDataset1", "frxOutro", "frxNovo"}));
        // The dialog opens on the main dataset: its current fields are chosen, QTDE is left
        // available, and descending is off because the order has no @DESC.
        EXPECT_EQ(d.listSelec, (QStringList{"FICHA", "PROG"}));
        EXPECT_EQ(d.listDisp, QStringList{"QTDE"});
        EXPECT_FALSE(d.cbOrdenarDecrescente);
    };
    servico->SelecionarEImprimir();
    ASSERT_EQ(visao.chamadas, QStringList{"visualizar"});
    // Each dataset gets its field order back and every report index definition is removed, so
    // frxOutro is again by COD: beta, alfa, gama.
    EXPECT_EQ(principal.IndexFieldNames(), QStringLiteral("PROG"));
    EXPECT_EQ(outro.IndexFieldNames(), QStringLiteral("COD"));
    EXPECT_EQ(novo.IndexFieldNames(), QStringLiteral("NOME"));
    EXPECT_TRUE(outro.IndexDefs().isEmpty());
    EXPECT_EQ(Ordem(outro), (QStringList{"beta", "alfa", "gama"}));
}

TEST_F(Relatorios, OrdemComCampoInexistenteAvisaEParaNoPrimeiroErro)
{
    TKSClientDataSet outro(QStringLiteral("cdsOutro")), terceiro(QStringLiteral("cdsTerceiro"));
    Nomes(outro);
    Nomes(terceiro);
    outro.SetIndexFieldNames(QStringLiteral("NOME"));
    terceiro.SetIndexFieldNames(QStringLiteral("NOME"));
    dono.AdicionarDataSetRelatorio({QStringLiteral("frxOutro"), &outro});
    dono.AdicionarDataSetRelatorio({QStringLiteral("frxTerceiro"), &terceiro});
    const int cod = Relatorio(QStringLiteral("TD"), Modelo(QStringLiteral("TD")));
    OrdemGuardada(cod, QStringLiteral("frxDBDataset1"), QStringLiteral("FICHA;PROG"));
    // NAOEXISTE is not a field of outro, so building this index fails.
    OrdemGuardada(cod, QStringLiteral("frxOutro"), QStringLiteral("NAOEXISTE;COD"));
    // This order comes after the failing one and is never applied.
    OrdemGuardada(cod, QStringLiteral("frxTerceiro"), QStringLiteral("COD"));
    visao.escolhas = {cod};
    visao.durante = [&](TdmFastReport& s) {
        EXPECT_EQ(Ordem(principal), kFichaProg);
        // The field list is cleared before the failing index, so outro is left in load order.
        EXPECT_EQ(Ordem(outro), (QStringList{"alfa", "gama", "beta"})); // index list cleared: load order
        EXPECT_EQ(outro.IndexFieldNames(), QString());
        EXPECT_EQ(Ordem(terceiro), (QStringList{"alfa", "beta", "gama"})); // untouched
        ASSERT_TRUE(s.Ordenacoes().Locate(QStringLiteral("FRX_USER_NAME_RO"), QStringLiteral("frxOutro")));
        // The order row for frxOutro is emptied in memory; the check below shows the table row
        // keeps its text.
        EXPECT_EQ(s.Ordenacoes().AsString(QStringLiteral("ORDENACAO_RO")), QString());
    };
    servico->SelecionarEImprimir();
    // The error is shown and the report still runs.
    EXPECT_EQ(visao.chamadas, QStringList{"visualizar"}); // the run goes on
    ASSERT_EQ(mensagens.itens.size(), 1);
    EXPECT_EQ(mensagens.itens[0].titulo, QStringLiteral("Erro"));
    // One error box, naming the order text and the dataset's report name.
    EXPECT_EQ(mensagens.itens[0].texto, QStringLiteral("Erro ao ordernar os campos \"NAOEXISTE;COD\" do \"frxOutro\"."));
    // The database row is not touched by a run.
    EXPECT_EQ(banco->Valor(QStringLiteral("select ORDENACAO_RO from REPORTS_ORDENACAO where FRX_USER_NAME_RO = 'frxOutro'"))
                  .toString(),
              QStringLiteral("NAOEXISTE;COD"));
}

TEST_F(Relatorios, FontesDesligadasDuranteAExecucaoMenosAsDosMestres)
{
    TKSClientDataSet mestre(QStringLiteral("cdsMestre")), detalhe(QStringLiteral("cdsDetalhe")),
        outro(QStringLiteral("cdsOutro")), semDono(QStringLiteral("cdsSemDono"));
    Fichas(mestre);
    Fichas(detalhe);
    Nomes(outro);
    Nomes(semDono);
    dono.AdicionarDataSetRelatorio({QStringLiteral("frxMestre"), &mestre});
    // detalhe is linked to mestre through PROG.
    dono.AdicionarDataSetRelatorio({QStringLiteral("frxDetalhe"), &detalhe, &mestre, QStringLiteral("PROG")});
    dono.AdicionarDataSetRelatorio({QStringLiteral("frxOutro"), &outro});
    // mestre, detalhe and outro get an owner; semDono is never registered.
    for (TKSClientDataSet* ds : {&mestre, &detalhe, &outro}) dono.RegistrarDono(QStringLiteral("dmTeste"), ds);
    TKSDataSource dsMestre(QStringLiteral("dsMestre"), &mestre), dsDetalhe(QStringLiteral("dsDetalhe"), &detalhe),
        dsOutro(QStringLiteral("dsOutro"), &outro), dsSemDono(QStringLiteral("dsSemDono"), &semDono);
    int avisos = 0;
    // Counts each change of dataset on this source: one when it is detached and one when it is put
    // back, hence 2.
    dsOutro.OnDataSetChanged = [&](TKSDataSource&) { ++avisos; };
    for (TKSDataSource* f : {&dsMestre, &dsDetalhe, &dsOutro, &dsSemDono}) dono.AdicionarDataSource(f);
    // The views' dataset was walked to its end before.
    outro.Last();
    outro.Next();
    ASSERT_TRUE(outro.Eof());

    const int cod = Relatorio(QStringLiteral("TD"), Modelo(QStringLiteral("TD")));
    visao.escolhas = {cod};
    visao.durante = [&](TdmFastReport& s) {
        EXPECT_EQ(dsMestre.DataSet(), &mestre);
        // The detail and outro lose their sources during the run. The master's and the unowned
        // dataset's sources stay attached.
        EXPECT_EQ(dsDetalhe.DataSet(), nullptr);
        EXPECT_EQ(dsOutro.DataSet(), nullptr);
        EXPECT_EQ(dsSemDono.DataSet(), &semDono);
        // Masters are listed by dataset name (cdsMestre), not by report name.
        EXPECT_EQ(s.Mestres(), QStringList{"cdsMestre"});
        // The detail follows its master: it is no dataset of its own in the sort dialog.
        EXPECT_EQ(s.DialogoOrdenacao().cbListaDB, (QStringList{"frxDBDataset1", "frxMestre", "frxOutro"}));
    };
    servico->SelecionarEImprimir();
    EXPECT_EQ(dsDetalhe.DataSet(), &detalhe);
    EXPECT_EQ(dsOutro.DataSet(), &outro);
    EXPECT_EQ(avisos, 2);
    // After the run outro is on record 1 and not at the end.
    EXPECT_FALSE(outro.Eof());
    EXPECT_EQ(outro.RecNo(), 1);
}

TEST_F(Relatorios, ErroNaExecucaoDestravaESemRestaurar)
{
    TKSClientDataSet outro(QStringLiteral("cdsOutro"));
    Nomes(outro);
    outro.SetIndexFieldNames(QStringLiteral("COD"));
    dono.AdicionarDataSetRelatorio({QStringLiteral("frxOutro"), &outro});
    dono.RegistrarDono(QStringLiteral("dmTeste"), &outro);
    TKSDataSource fonte(QStringLiteral("dsOutro"), &outro);
    dono.AdicionarDataSource(&fonte);
    const int cod = Relatorio(QStringLiteral("TD"), Modelo(QStringLiteral("TD")));
    OrdemGuardada(cod, QStringLiteral("frxOutro"), QStringLiteral("NOME"));
    // The exception leaves the view in the middle of the run.
    visao.durante = [](TdmFastReport&) { throw EQuilarError(QStringLiteral("impressora fora de linha")); };
    EXPECT_THROW(servico->ImprimirDireto(cod), EQuilarError);
    // The unlock still happens when the run throws.
    EXPECT_EQ(travas, (QList<bool>{true, false}));
    // Nothing is restored on this path: the source stays detached and the report index stays
    // current.
    EXPECT_EQ(fonte.DataSet(), nullptr);
    EXPECT_FALSE(outro.IndexName().isEmpty());
}

// ---------------------------------------------------------------- chooser

TEST_F(Relatorios, EscolhaRepeteAteSairSemEscolher)
{
    const int a = Relatorio(QStringLiteral("A"), Modelo(QStringLiteral("SO"), QStringLiteral("a")));
    const int b = Relatorio(QStringLiteral("B"), Modelo(QStringLiteral("SO"), QStringLiteral("b")));
    // A report for another form; the list must hold only the two for frmTeste.
    Relatorio(QStringLiteral("De outra tela"), Modelo(QStringLiteral("SO")), 0, {}, QStringLiteral("frmOutra"));
    servico->TituloRelatorio = QStringLiteral("TÍTULO");
    servico->NomeEmpresa = QStringLiteral("FÁBRICA");
    servico->CodEmpresa = QStringLiteral("ARVELA");
    QList<int> codigos;
    visao.durante = [&](TdmFastReport& s) {
        // Each run exposes the report code, title and company values as variables.
        codigos << s.Variaveis().value(QStringLiteral("CODIGO_RELATORIO")).toInt();
        EXPECT_EQ(s.Variaveis().value(QStringLiteral("TITULO_RELATORIO")).toString(), QStringLiteral("TÍTULO"));
        EXPECT_EQ(s.Variaveis().value(QStringLiteral("NOME_EMPRESA")).toString(), QStringLiteral("FÁBRICA"));
        EXPECT_EQ(s.Variaveis().value(QStringLiteral("COD_EMPRESA")).toString(), QStringLiteral("ARVELA"));
        EXPECT_EQ(s.ListaRelatorios().RecordCount(), 2);
    };
    // b, then a, then nothing: three chooser calls and two runs, in the order picked.
    visao.escolhas = {b, a};
    servico->SelecionarEImprimir();
    EXPECT_EQ(visao.escolhidos, 3);
    EXPECT_EQ(codigos, (QList<int>{b, a}));
    // Each run gets the template of the report that was picked.
    EXPECT_EQ(visao.modelos, (QList<QByteArray>{Modelo(QStringLiteral("SO"), QStringLiteral("b")),
                                                Modelo(QStringLiteral("SO"), QStringLiteral("a"))}));
    EXPECT_TRUE(mensagens.itens.isEmpty());
}

TEST_F(Relatorios, EscolhaSemFormularioOuSemRelatoriosAvisa)
{
    struct Caso {
        QString formulario, mensagem;
    };
    const QList<Caso> casos = {
        {QString(), QStringLiteral("DMFastReport: Formulário de origem não informado")},
        {QStringLiteral("frmVazio"),
         QStringLiteral("DMFastReport: Não existe nenhum relatório configurado para o formulário \"frmVazio\".")},
    };
    // frmTeste has a report, but neither case uses that form.
    Relatorio(QStringLiteral("A"), Modelo(QStringLiteral("SO")));
    for (const Caso& c : casos) {
        servico->Formulario = c.formulario;
        // An empty form is rejected before any lookup. A form with no rows gets an alert naming
        // it. In both cases the chooser never opens.
        servico->SelecionarEImprimir();
        EXPECT_EQ(mensagens.itens.last().titulo, QStringLiteral("Alerta"));
        EXPECT_EQ(mensagens.ultimo(), c.mensagem);
    }
    EXPECT_EQ(visao.escolhidos, 0);
    EXPECT_TRUE(visao.chamadas.isEmpty());
}

// ---------------------------------------------------------------- design mode and saving

TEST_F(Relatorios, SalvarPadraoSempreCriaNovoRelatorio)
{
    // A standard report (PADRAO_RP 1) with an order; another form has a report described
    // "Descrição de outra tela".
    const int padrao = Relatorio(QStringLiteral("Etiqueta"), Modelo(QStringLiteral("OP")), 1, QStringLiteral("PROG"));
    Relatorio(QStringLiteral("Descrição de outra tela"), Modelo(QStringLiteral("SO")), 0, {}, QStringLiteral("frmOutra"));
    servico->Usuario = QStringLiteral("ana");
    visao.opcaoSalvar = 0; // "Salvar Relatório"
    // The first name is refused because this form already uses it. The second is accepted even
    // though another form uses it.
    visao.digitadas = QStringList{QStringLiteral("Etiqueta"), QStringLiteral("Descrição de outra tela")};
    bool salvo = false;
    visao.durante = [&](TdmFastReport& s) {
        EXPECT_TRUE(s.ModoDesenho);
        // SalvarRelatorio returns whether a row was written.
        salvo = s.SalvarRelatorio("<editado/>");
    };
    visao.escolhas = {};
    servico->ModificarRelatorio(padrao);
    ASSERT_TRUE(salvo);
    // Design mode is off again once ModificarRelatorio returns.
    EXPECT_FALSE(servico->ModoDesenho);
    // The name prompt starts with the current description.
    EXPECT_EQ(visao.prefixada, QStringLiteral("Etiqueta"));
    EXPECT_EQ(visao.recusadas, QStringList{"Etiqueta"}); // only this window's descriptions count

    // The standard row is as it was.
    const QVariantList velho = Linha(padrao);
    // The standard row keeps its flag and its template.
    EXPECT_EQ(velho[1].toInt(), 1);
    EXPECT_EQ(velho[5].toByteArray(), Modelo(QStringLiteral("OP")));
    // Generator codes increase, so the new report has the highest code.
    const int novo = banco->Valor(QStringLiteral("select max(CODIGO_RP) from REPORTS")).toInt();
    ASSERT_GT(novo, padrao);
    const QVariantList l = Linha(novo);
    EXPECT_EQ(l[0].toString(), QStringLiteral("Descrição de outra tela"));
    // The copy is not standard, belongs to the service's form, has the user and template of the
    // save, copies ORDEM_RP from the loaded report and has a change date.
    EXPECT_EQ(l[1].toInt(), 0);
    EXPECT_EQ(l[2].toString(), QStringLiteral("frmTeste"));
    EXPECT_EQ(l[3].toInt(), 17);
    EXPECT_EQ(l[4].toString(), QStringLiteral("ana"));
    EXPECT_EQ(l[5].toByteArray(), QByteArray("<editado/>"));
    EXPECT_EQ(l[6].toString(), QStringLiteral("PROG"));
    EXPECT_FALSE(l[7].isNull());
    // The chooser's list shows the new report as not standard.
    TKSClientDataSet& lista = servico->ListaRelatorios();
    // The chooser's in-memory list gets the new row too.
    ASSERT_TRUE(lista.Locate(QStringLiteral("CODIGO_RP"), novo));
    EXPECT_EQ(lista.AsInteger(QStringLiteral("PADRAO_RP")), 0);
}

TEST_F(Relatorios, SalvarSobreRelatorioDaFabricaCancelarOuDesistir)
{
    struct Caso {
        const char* nome;
        int opcao;
        QStringList digitadas;
        bool salvo;
        int linhas;
        QByteArray modelo;
    };
    // Option 0 writes over the same row, option 2 cancels, and option 1 makes a new row only if a
    // name is typed.
    const QList<Caso> casos = {
        {"salvar sobre o mesmo", 0, {}, true, 1, "<editado/>"},
        {"cancelar", 2, {}, false, 1, Modelo(QStringLiteral("OP"))},
        {"criar novo e desistir", 1, {}, false, 1, Modelo(QStringLiteral("OP"))},
        {"criar novo", 1, {QStringLiteral("Cópia")}, true, 2, Modelo(QStringLiteral("OP"))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears REPORTS so each case starts with exactly one row.
        banco->Exec(QStringLiteral("delete from REPORTS"));
        const int cod = Relatorio(QStringLiteral("Minha lista"), Modelo(QStringLiteral("OP")), 0, QStringLiteral("PROG"));
        TdmFastReport s(dono, visao);
        s.DefinirConexao(sis().Conexao.get());
        s.Formulario = QStringLiteral("frmTeste");
        s.SetDataSetPrincipal(&principal);
        visao.opcaoSalvar = c.opcao;
        visao.digitadas = c.digitadas;
        // Exactly one save question must be asked in each case.
        const int perguntas = visao.salvarPerguntas;
        // Starts with the opposite of the expected result, so the check proves that the call set
        // it.
        bool salvo = !c.salvo;
        visao.durante = [&](TdmFastReport& x) {
            // The order set during design is written to ORDEM_RP only when saving over the same
            // row; otherwise the row keeps PROG.
            x.Ordenacao = QStringLiteral("FICHA @DESC");
            salvo = x.SalvarRelatorio("<editado/>");
        };
        s.ModificarRelatorio(cod);
        EXPECT_EQ(salvo, c.salvo);
        EXPECT_EQ(visao.salvarPerguntas, perguntas + 1);
        EXPECT_EQ(banco->Contar(QStringLiteral("REPORTS")), c.linhas);
        const QVariantList l = Linha(cod);
        EXPECT_EQ(l[0].toString(), QStringLiteral("Minha lista"));
        // A new copy leaves the original row's template as it was.
        EXPECT_EQ(l[5].toByteArray(), c.modelo);
        EXPECT_EQ(l[6].toString(), c.opcao == 0 ? QStringLiteral("FICHA @DESC") : QStringLiteral("PROG"));
    }
}

TEST_F(Relatorios, SalvarGravaAsOrdensPorDataSetComOCodigoCarregado)
{
    // A standard report with a stored order for the main dataset.
    const int cod = Relatorio(QStringLiteral("TD padrão"), Modelo(QStringLiteral("TD")), 1);
    OrdemGuardada(cod, QStringLiteral("frxDBDataset1"), QStringLiteral("FICHA"));
    // Of the three user values tried in the dialog test below, only this one opens the sort
    // dialog.
    servico->Usuario = QStringLiteral("TARVO");
    visao.opcaoSalvar = 0;
    visao.digitadas = QStringList{QStringLiteral("TD da fábrica")};
    // The support user sorts the main dataset by program, descending, then saves.
    visao.aoOrdenar = [](TDialogoOrdenacao& d) {
        EXPECT_EQ(d.listSelec, QStringList{"FICHA"});
        d.DuploCliqueSelec(0);
        d.DuploCliqueDisp(d.listDisp.indexOf(QStringLiteral("PROG")));
        d.cbOrdenarDecrescente = true;
        return true;
    };
    bool salvo = false;
    visao.durante = [&](TdmFastReport& s) {
        // In design mode a double click on the preview opens the dialog and applies its order to
        // the running report.
        s.DuploCliquePrevia();
        // Program descending; rows of one program stay in load order.
        EXPECT_EQ(Ordem(principal), (QStringList{"000002/0001", "000002/0002", "000001/0002", "000001/0001"}));
        salvo = s.SalvarRelatorio(s.Modelo());
    };
    servico->ModificarRelatorio(cod);
    ASSERT_TRUE(salvo);
    EXPECT_EQ(visao.ordenacoes, 1);
    // The design run and then one refresh after the new order.
    EXPECT_EQ(visao.chamadas, (QStringList{"desenhar", "atualizar"}));
    // Saved as a new report; the stored orders keep the code they were loaded with.
    EXPECT_EQ(banco->Contar(QStringLiteral("REPORTS")), 2);
    const auto ordens = banco->Linhas(QStringLiteral("select COD_REPORTS_RO, ORDENACAO_RO from REPORTS_ORDENACAO "
                                                     "where FRX_USER_NAME_RO = 'frxDBDataset1'"));
    ASSERT_EQ(ordens.size(), 1);
    // The stored order row is updated under the code it was loaded with, not under the new
    // report's code, and holds "PROG @DESC" from Montar.
    EXPECT_EQ(ordens[0][0].toInt(), cod);
    EXPECT_EQ(ordens[0][1].toString(), QStringLiteral("PROG @DESC"));
}

TEST_F(Relatorios, DialogoDeOrdenacaoSoParaOSuporteEmModoDesenho)
{
    const int cod = Relatorio(QStringLiteral("OP"), Modelo(QStringLiteral("OP")), 0, QStringLiteral("PROG;FICHA"));
    // Opens with the stored ORDEM_RP chosen. FICHA, at index 1, is moved up and descending is
    // turned on.
    visao.aoOrdenar = [](TDialogoOrdenacao& d) {
        // The stored order comes in chosen; the operator moves the sheet up and asks descending.
        EXPECT_EQ(d.listSelec, (QStringList{"PROG", "FICHA"}));
        EXPECT_EQ(d.listDisp, QStringList{"QTDE"});
        d.ItemSelec = 1;
        d.sbUpClick();
        d.cbOrdenarDecrescente = true;
        return true;
    };
    // The first two users get no dialog, so the dialog opens once in all.
    for (const QString& usuario : {QString(), QStringLiteral("ana"), QStringLiteral("TARVO")}) {
        servico->Usuario = usuario;
        // Outside design mode the double click does nothing.
        servico->DuploCliquePrevia(); // outside design mode: nothing
        visao.durante = [&](TdmFastReport& s) { s.DuploCliquePrevia(); };
        servico->ModificarRelatorio(cod);
    }
    EXPECT_EQ(visao.ordenacoes, 1);
    // Moving FICHA up turns PROG;FICHA into FICHA;PROG, and the marker is added.
    EXPECT_EQ(servico->Ordenacao, QStringLiteral("FICHA;PROG @DESC"));
    EXPECT_EQ(visao.chamadas.count(QStringLiteral("atualizar")), 1);
}

// ---------------------------------------------------------------- the partial-posting label

TEST_F(Relatorios, EtiquetaParcialTrazPedidosEClientesDaFicha)
{
    TProducaoFixture f(*banco);
    banco->Exec(QStringLiteral("insert into CLIENTE (COD_CL, NOME_CL) values (10, 'CALÇADOS ALFA')"));
    banco->Exec(QStringLiteral("insert into CLIENTE (COD_CL, NOME_CL) values (20, 'BETA & FILHOS')"));
    f.Programa(QStringLiteral("000123"));
    // Two orders with client codes 10 and 20.
    f.Pedido(QStringLiteral("00000001"), {}, 0, 10);
    f.Pedido(QStringLiteral("00000002"), {}, 0, 20);
    // Two items are on sheet 0004 and one on 0005; only the 0004 items may appear.
    f.Item({.Pedido = "00000001", .Item = "001", .Prog = "000123", .Ficha = "0004", .Prod = "P1"});
    f.Item({.Pedido = "00000002", .Item = "003", .Prog = "000123", .Ficha = "0004", .Prod = "P1"});
    f.Item({.Pedido = "00000002", .Item = "004", .Prog = "000123", .Ficha = "0005", .Prod = "P1"});

    TEtiquetaParcial e;
    // Runs twice: the second call replaces the data of the first, leaving one label row.
    for (int vez = 0; vez < 2; ++vez) // a second label replaces the first
        e.PrepararEtiquetaParcial({"000123", "0004", "0002", "P1 BOTA", "07 PRETO", "10", "100012300040002"},
                                  sis().Conexao.get());
    ASSERT_EQ(e.cdsImpBxParc.RecordCount(), 1);
    EXPECT_EQ(e.cdsImpBxParc.AsString(QStringLiteral("PROG")), QStringLiteral("000123"));
    EXPECT_EQ(e.cdsImpBxParc.AsString(QStringLiteral("SUBFICHA")), QStringLiteral("0002"));
    EXPECT_EQ(e.cdsImpBxParc.AsString(QStringLiteral("QTDE_TOTAL")), QStringLiteral("10"));
    EXPECT_EQ(e.cdsImpBxParc.AsString(QStringLiteral("CODIGO_BARRAS")), QStringLiteral("100012300040002"));
    // The index only fixes the order of the rows being checked.
    e.DadosProgFicha.SetIndexFieldNames(QStringLiteral("PEDIDO;ITEM"));
    QStringList linhas;
    for (e.DadosProgFicha.First(); !e.DadosProgFicha.Eof(); e.DadosProgFicha.Next())
        linhas << e.DadosProgFicha.AsString(QStringLiteral("PEDIDO")) + QLatin1Char('/') +
                      e.DadosProgFicha.AsString(QStringLiteral("ITEM")) + QLatin1Char(' ') +
                      e.DadosProgFicha.AsString(QStringLiteral("COD_CLI")) + QLatin1Char(' ') +
                      e.DadosProgFicha.AsString(QStringLiteral("NOME_CLI"));
    EXPECT_EQ(linhas, (QStringList{"00000001/001 10 CALÇADOS ALFA", "00000002/003 20 BETA & FILHOS"}));
    // The nested table is the label's own dataset for reports, never a master-linked detail.
    ASSERT_EQ(e.Componentes().DataSetsRelatorio().size(), 1);
    EXPECT_EQ(e.Componentes().DataSetsRelatorio()[0].UserName, QStringLiteral("frxDadosProgFichaImpBxParc"));
    EXPECT_FALSE(e.Componentes().DataSetsRelatorio()[0].TemCamposMestre());
}

TEST(CodigoFicha, OCodigoMontadoEDecodificadoDeVolta)
{
    struct Caso {
        TParametrosLeitura layout;
        QString esperado;
    };
    TParametrosLeitura padrao;
    // Positions start at 1. PROG takes 6 characters from 2, FICHA 4 from 8 and SUBFICHA 4 from 12,
    // so Montar writes "000123", "0004" and "0002" after one leading character: "1" + "000123" +
    // "0004" + "0002".
    padrao.PROG_POSINI = 2, padrao.PROG_TAM = 6, padrao.FICHA_POSINI = 8, padrao.FICHA_TAM = 4;
    padrao.SUBFICHA_POSINI = 12, padrao.SUBFICHA_TAM = 4;
    TParametrosLeitura invertido;
    // FICHA from 1, SUBFICHA from 5 and PROG from 9 give "0004" + "0002" + "000123", 14
    // characters, with nothing before them.
    invertido.PROG_POSINI = 9, invertido.PROG_TAM = 6, invertido.FICHA_POSINI = 1, invertido.FICHA_TAM = 4;
    invertido.SUBFICHA_POSINI = 5, invertido.SUBFICHA_TAM = 4;
    const QList<Caso> casos = {{padrao, QStringLiteral("100012300040002")}, {invertido, QStringLiteral("00040002000123")}};
    for (const Caso& c : casos) {
        const QString codigo = TCodigoFicha::Montar(c.layout, QStringLiteral("000123"), QStringLiteral("0004"),
                                                    QStringLiteral("0002"));
        EXPECT_EQ(codigo, c.esperado);
        TConfigEstacao cfg;
        cfg.PROG_POSINI = c.layout.PROG_POSINI, cfg.PROG_TAM = c.layout.PROG_TAM;
        cfg.FICHA_POSINI = c.layout.FICHA_POSINI, cfg.FICHA_TAM = c.layout.FICHA_TAM;
        cfg.SUBFICHA_POSINI = c.layout.SUBFICHA_POSINI, cfg.SUBFICHA_TAM = c.layout.SUBFICHA_TAM;
        // A decoder with the same positions reads the code as positional and gets the three fields
        // back.
        const TLeituraCodigo l = TDecodificador(cfg).Classificar(codigo);
        EXPECT_EQ(l.Forma, TFormaCodigo::Posicional);
        EXPECT_EQ(l.Prog, QStringLiteral("000123"));
        EXPECT_EQ(l.Ficha, QStringLiteral("0004"));
        EXPECT_EQ(l.SubFicha, QStringLiteral("0002"));
    }
    // An empty layout joins program, sheet and subsheet in that order, with nothing added.
    EXPECT_EQ(TCodigoFicha::Montar({}, QStringLiteral("000123"), QStringLiteral("0004"), QStringLiteral("0000")),
              QStringLiteral("00012300040000"));
}
