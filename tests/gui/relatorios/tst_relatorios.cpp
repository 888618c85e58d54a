// The report windows offscreen on a real database: the chooser loop with the preview, the save
// dialogs, the sort dialog, exports from the preview, design mode saving a standard report as a new
// one, the support menu's report manager, and the posting screen's partial-posting label.
#include "tst_quilar_comum.h"
#include "tst_relatorios_comum.h"

#include "frame/janelassuporte.h"
#include "frame/tfmdichild.h"
#include "relatorios/tfrmdesenhorelatorio.h"
#include "relatorios/tfrmfastrepsalvar.h"
#include "relatorios/tfrmfastrepsaveas.h"
#include "relatorios/tfrmfastrepselec.h"
#include "relatorios/tfrmordenacao.h"
#include "relatorios/tfrmvisualizarrelatorio.h"
#include "relatorios/tgerenciadorrelatorios.h"
#include "relatorios/timpressorapadrao.h"
#include "relatorios/tksreportdatasource.h"
#include "relatorios/tvisaorelatorioqt.h"
#include "relatorios/tvisualizacaopaginas.h"
#include "reports/tdialogoordenacao.h"
#include "reports/tdmfastreport.h"
#include "reports/tetiquetaparcial.h"

#include "componentes/tksbutton.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QPrinterInfo>
#include <QToolButton>

namespace {

// Runs `acao` once a modal window with that object name is the active one; gives up after `ms`
// (the code that opens the window is blocked in its event loop meanwhile).
void QuandoAbrir(const QString& nome, std::function<void(QWidget*)> acao, int ms = 15000)
{
    // The timer has no parent, so both exits below delete it with deleteLater; a window that never
    // appears only costs a warning, and the waiting code keeps blocking until it is closed some
    // other way.
    auto* t = new QTimer;
    // Counts the remaining ticks at 10 ms each: the default 15000 ms gives 1500 polls. The counter
    // is shared because the lambda captures by copy and must decrement a single value across
    // calls.
    auto restante = std::make_shared<int>(ms / 10);
    QObject::connect(t, &QTimer::timeout, [t, nome, acao, restante] {
        QWidget* w = QApplication::activeModalWidget();
        // Only the active modal window counts, and only when it is visible and its object name
        // matches, so a window still opening or another dialog on top is skipped until a later
        // tick.
        if (!w || !w->isVisible() || w->objectName() != nome) {
            if (--*restante <= 0) {
                t->deleteLater();
                qWarning("no modal window %s", qPrintable(nome));
            }
            return;
        }
        // Stopped before acao runs: acao often opens a nested modal loop, and a running timer
        // would fire in it and call acao again on the same window.
        t->stop();
        t->deleteLater();
        // Guarded pointer because acao may close and destroy the window; the failure check below
        // must not touch a deleted widget.
        QPointer<QWidget> janela = w;
        // acao may itself call QuandoAbrir to wait for the next window in a chain, such as the
        // preview waiting for the chooser to come back.
        acao(w);
        // A failed check leaves the window open: close it, or the test would wait forever.
        if (QTest::currentTestFailed() && janela && janela->isVisible())
            if (auto* d = qobject_cast<QDialog*>(janela.data())) d->done(QDialog::Rejected);
    });
    // A 10 ms interval matches the tick arithmetic of the counter above.
    t->start(10);
}

void DuploClique(QTableView* grade, int linha)
{
    // visualRect is only meaningful once the window has been laid out and shown.
    QTest::qWaitForWindowExposed(grade->window());
    // Column 1 is used as the click target; any cell of the row selects it.
    const QRect r = grade->visualRect(grade->model()->index(linha, 1));
    // A row scrolled out of view yields an empty rectangle; the warning names it and the clicks
    // still go to its centre.
    if (r.isEmpty()) qWarning("row %d not on screen", linha);
    // A double-click as a mouse gives it: a click, then the second press.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
}

void DuploClique(QListWidget* lista, const QString& texto)
{
    // Exact text match; the first of several equal items is used.
    const QList<QListWidgetItem*> itens = lista->findItems(texto, Qt::MatchExactly);
    // QVERIFY returns from this void helper on failure, so no click is sent when the text is
    // absent.
    QVERIFY2(!itens.isEmpty(), qPrintable(texto));
    const QPoint p = lista->visualItemRect(itens.first()).center();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, p);
}

// With QUILAR_CAPTURAS=<folder> (tools/screenshot.sh) the window is saved there as a picture.
void Capturar(QWidget* janela, const QString& arquivo)
{
    const QString pasta = qEnvironmentVariable("QUILAR_CAPTURAS");
    // Without the variable nothing is grabbed, so ordinary runs pay no cost.
    if (pasta.isEmpty()) return;
    QTest::qWaitForWindowExposed(janela);
    QVERIFY(janela->grab().save(QDir(pasta).filePath(arquivo)));
}

// Texts in row order, so comparisons check both contents and order.
QStringList Itens(QListWidget* l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

// A database with the demo label and list for two windows.
struct TBase {
    std::unique_ptr<TBancoTeste> banco = std::make_unique<TBancoTeste>();
    TMensagensTeste msg;

    // Runs before any report row is inserted, so every test starts from the same prepared
    // database.
    TBase() { banco->Sistema(); }
    // padrao is stored as PADRAO_RP; the chooser shows 1 as "1 - Sim" and 0 as "0 - Não". form
    // decides which window lists the report.
    int Relatorio(const QString& descricao, const QString& arquivo, int padrao,
                  const QString& form = QStringLiteral("frmQuilar"))
    {
        // The next value of the COD_REPORTS generator becomes the report code and is returned for
        // later comparisons.
        const int cod = banco->Valor(QStringLiteral("select gen_id(COD_REPORTS, 1) from RDB$DATABASE")).toInt();
        banco->Exec(QStringLiteral("insert into REPORTS (CODIGO_RP, DESCRICAO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP) "
                                   "values (:C, :D, :A, :F, :P)"),
                    {cod, descricao, ModeloDemo(arquivo), form, padrao});
        return cod;
    }
};

// The label's datasets filled with n orders of the sheet.
void Etiqueta(TEtiquetaParcial& e, int n)
{
    // Exactly one header row, the one the report is driven by.
    e.cdsImpBxParc.EmptyDataSet();
    e.cdsImpBxParc.Append();
    e.cdsImpBxParc.SetFieldValue(QStringLiteral("PROG"), QStringLiteral("000123"));
    e.cdsImpBxParc.SetFieldValue(QStringLiteral("FICHA"), QStringLiteral("0004"));
    e.cdsImpBxParc.SetFieldValue(QStringLiteral("SUBFICHA"), QStringLiteral("0000"));
    e.cdsImpBxParc.SetFieldValue(QStringLiteral("QTDE_TOTAL"), QStringLiteral("12"));
    e.cdsImpBxParc.SetFieldValue(QStringLiteral("CODIGO_BARRAS"), QStringLiteral("100012300040000"));
    e.cdsImpBxParc.Post();
    e.DadosProgFicha.EmptyDataSet();
    for (int i = 0; i < n; ++i) {
        e.DadosProgFicha.Append();
        // Orders are 8-digit zero-padded from 7000: i = 3 gives "00007003".
        e.DadosProgFicha.SetFieldValue(QStringLiteral("PEDIDO"), QStringLiteral("%1").arg(7000 + i, 8, 10, QLatin1Char('0')));
        e.DadosProgFicha.SetFieldValue(QStringLiteral("ITEM"), QStringLiteral("001"));
        // Customer codes cycle 1 to 5.
        e.DadosProgFicha.SetFieldValue(QStringLiteral("COD_CLI"), i % 5 + 1);
        // Names count down from Z and wrap after 26: i = 0 gives "CLIENTE Z", i = 11 gives
        // "CLIENTE O", i = 26 gives Z again.
        e.DadosProgFicha.SetFieldValue(QStringLiteral("NOME_CLI"), QStringLiteral("CLIENTE %1").arg(QChar('Z' - i % 26)));
        e.DadosProgFicha.Post();
    }
}

} // namespace

// dir is one temporary folder shared by every slot, holding export files and the printer folder.
class TstRelatorios : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase() { IniciarBloqueioFirebird(); }

    // The chooser reopens after each preview until it is closed without a choice.
    void escolhaVisualizaEVoltaAteFecharPelaJanela()
    {
        TBase b;
        const int etiqueta = b.Relatorio(U("Etiqueta de baixa parcial"), U("etiqueta_baixa_parcial.kreport"), 1);
        const int lista = b.Relatorio(U("Pedidos da ficha"), U("pedidos_ficha.kreport"), 0);
        // Belongs to another window, so it must be missing from the rows collected below.
        b.Relatorio(U("De outra tela"), U("pedidos_ficha.kreport"), 0, U("frmOutra"));
        TEtiquetaParcial e;
        // 70 orders are enough for the preview to have more than one page.
        Etiqueta(e, 70);
        TVisaoRelatorioQt visao;
        TdmFastReport s(e.Componentes(), visao);
        s.DefinirConexao(Sistema().Conexao.get());
        s.Formulario = U("frmQuilar");
        s.TituloRelatorio = U("Pedidos e clientes da ficha");
        s.SetDataSetPrincipal(&e.cdsImpBxParc);

        int escolhas = 0, previas = 0;
        QStringList linhas;
        // A named std::function captured by reference, so the preview callback can register it
        // again for the chooser's second opening.
        std::function<void(QWidget*)> naEscolha = [&](QWidget* w) {
            ++escolhas;
            auto* sel = qobject_cast<TfrmFastRepSelec*>(w);
            QVERIFY(sel);
            if (escolhas == 1) {
                QCOMPARE(sel->windowTitle(), U("Relatórios disponíveis"));
                QCOMPARE(sel->findChild<QGroupBox*>()->title(), U(" Selecione o relatório "));
                QAbstractItemModel* m = sel->dbgRelatorios->model();
                QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), U("Código"));
                QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), U("Relatórios"));
                QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), U("Padrão"));
                for (int r = 0; r < m->rowCount(); ++r)
                    linhas << m->index(r, 0).data().toString() + U(" ") + m->index(r, 1).data().toString() + U(" ") +
                                  m->index(r, 2).data().toString();
                // The edit button is hidden for this user; the manager test shows it visible for
                // the support user.
                QVERIFY(!sel->btnAlterar->isVisible());
                QVERIFY(sel->btnImprimir->isVisible());
                Capturar(sel, U("relatorios-escolha.png"));
                // Registered before the double-click, which opens the preview modally and blocks
                // until it closes.
                QuandoAbrir(U("frmVisualizarRelatorio"), [&](QWidget* p) {
                    ++previas;
                    auto* prev = qobject_cast<TfrmVisualizarRelatorio*>(p);
                    Capturar(prev, U("relatorios-visualizacao.png"));
                    QVERIFY(prev->frxPreview->Paginas() > 1);
                    QCOMPARE(prev->lbPagina->text(), U("Página 1 de %1").arg(prev->frxPreview->Paginas()));
                    prev->acUltima->trigger();
                    QCOMPARE(prev->frxPreview->Pagina(), prev->frxPreview->Paginas());
                    QVERIFY(!prev->acProxima->isEnabled());
                    const QSize antes = prev->frxPreview->widget()->size();
                    prev->acZoomMais->trigger();
                    QVERIFY(prev->frxPreview->widget()->width() > antes.width());
                    // Registered before closing the preview, because closing returns to the
                    // chooser loop, which opens the chooser again.
                    QuandoAbrir(U("frmFastRepSelec"), naEscolha);
                    prev->acFechar->trigger();
                });
                // Rows are ordered by description, so row 1 is the order list and row 0 the label.
                DuploClique(sel->dbgRelatorios, 1); // "Pedidos da ficha", after the label by description
            } else {
                // The window's own close button: the same as "Fechar".
                sel->close();
            }
        };
        // Registered first, because SelecionarEImprimir blocks in the chooser's loop.
        QuandoAbrir(U("frmFastRepSelec"), naEscolha);
        s.SelecionarEImprimir();
        // Two choosers around one preview: the first chose, the second was closed.
        QCOMPARE(escolhas, 2);
        QCOMPARE(previas, 1);
        QCOMPARE(linhas, (QStringList{U("%1 Etiqueta de baixa parcial 1 - Sim").arg(etiqueta),
                                      U("%1 Pedidos da ficha 0 - Não").arg(lista)}));
        // Leaving the chooser without a choice leaves no report code selected.
        QCOMPARE(s.CodRelatorio, 0);
        QVERIFY(b.msg.m.itens.isEmpty());
    }

    void dialogosDeSalvar()
    {
        TMensagensTeste msg;
        TfrmFastRepSalvar salvar;
        QCOMPARE(salvar.windowTitle(), U("Salvar Fast Report"));
        QCOMPARE(salvar.findChild<QGroupBox*>()->title(), U(" Opções para Salvar o Relatório "));
        QCOMPARE(salvar.rgOpcoes->checkedId(), 0);
        // Without a close button, the radio choice followed by Ok is the only way out.
        QVERIFY(!(salvar.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(MostrarAtiva(&salvar));
        // Not closed before a choice is confirmed: neither the close request nor Esc.
        salvar.close();
        QTest::keyClick(&salvar, Qt::Key_Escape);
        QVERIFY(salvar.isVisible());
        // The rejected close attempts keep the default option 0.
        QCOMPARE(salvar.Opcao(), 0);
        salvar.rgOpcoes->button(1)->click();
        QCOMPARE(salvar.rgOpcoes->button(1)->text(), U("Criar Novo Relatório"));
        QCOMPARE(salvar.rgOpcoes->button(2)->text(), U("Cancelar"));
        salvar.btnOk->click();
        QVERIFY(!salvar.isVisible());
        QCOMPARE(salvar.Opcao(), 1);

        // The callback tells the dialog which descriptions already exist; "Etiqueta" is one, so
        // the proposed name is refused.
        TfrmFastRepSaveAs como(U("Etiqueta"), [](const QString& t) { return t == U("Etiqueta") || t == U("Lista"); });
        QCOMPARE(como.windowTitle(), U("Descrição do relatório"));
        QCOMPARE(como.edDescricao->text(), U("Etiqueta"));
        QCOMPARE(como.btnDesistir->text(), U("Desistir"));
        QVERIFY(MostrarAtiva(&como));
        como.btnGravar->click();
        QVERIFY(como.isVisible());
        // The duplicate keeps the dialog open and raises a warning instead of accepting.
        QCOMPARE(msg.m.ultimo(), U("A descrição informada já existe. Informe uma descrição diferente."));
        QCOMPARE(msg.m.itens.last().icone, TIconeMensagem::Aviso);
        como.edDescricao->setText(U("Etiqueta grande"));
        como.btnGravar->click();
        QVERIFY(!como.isVisible());
        QCOMPARE(como.result(), int(QDialog::Accepted));
        QCOMPARE(como.Descricao(), U("Etiqueta grande"));
        // Exactly the one duplicate warning; the accepted save added no message.
        QCOMPARE(msg.m.itens.size(), 1);
    }

    void dialogoDeOrdenacao()
    {
        TDialogoOrdenacao d;
        d.Ligado = true;
        d.listDisp = QStringList{U("PEDIDO"), U("ITEM"), U("COD_CLI"), U("NOME_CLI")};
        d.cbListaDB = QStringList{U("frxDBDataset1"), U("frxDadosProgFichaImpBxParc")};
        d.ItemListaDB = 0;
        QStringList trocas;
        // Switching dataset is left to the caller: here it clears the dialog's lists and offers
        // two other fields.
        d.OnMudarDataSet = [&](const QString& nome) {
            trocas << nome;
            d.Limpar();
            d.listDisp = QStringList{U("PROG"), U("FICHA")};
        };
        TfrmOrdenacao f(d);
        QCOMPARE(f.objectName(), U("dpOrdenacao"));
        QVERIFY(MostrarAtiva(&f));
        // A double-click moves a field from available to selected, appending it, so the clicking
        // order sets the sort order.
        DuploClique(f.listDisp, U("NOME_CLI"));
        DuploClique(f.listDisp, U("PEDIDO"));
        DuploClique(f.listDisp, U("ITEM"));
        QCOMPARE(Itens(f.listSelec), (QStringList{U("NOME_CLI"), U("PEDIDO"), U("ITEM")}));
        QCOMPARE(Itens(f.listDisp), QStringList{U("COD_CLI")});
        // The last one goes up twice and stays selected; at the top "up" does nothing.
        f.listSelec->setCurrentRow(2);
        f.sbUp->click();
        f.sbUp->click();
        f.sbUp->click();
        QCOMPARE(Itens(f.listSelec), (QStringList{U("ITEM"), U("NOME_CLI"), U("PEDIDO")}));
        QCOMPARE(f.listSelec->currentRow(), 0);
        // From row 0, "down" swaps ITEM with NOME_CLI.
        f.sbDown->click();
        QCOMPARE(Itens(f.listSelec), (QStringList{U("NOME_CLI"), U("ITEM"), U("PEDIDO")}));
        // Double-clicking a selected field returns it to the end of the available list.
        DuploClique(f.listSelec, U("ITEM"));
        QCOMPARE(Itens(f.listDisp), (QStringList{U("COD_CLI"), U("ITEM")}));
        f.cbOrdenarDecrescente->setChecked(true);
        // The checkbox writes straight to the dialog data, before any accept.
        QVERIFY(d.cbOrdenarDecrescente);
        QCOMPARE(d.listSelec, (QStringList{U("NOME_CLI"), U("PEDIDO")}));
        // Choosing index 1 passes that dataset's name to OnMudarDataSet, and the window reloads
        // both lists from the data it refilled.
        f.cbListaDB->setCurrentIndex(1);
        QCOMPARE(trocas, QStringList{U("frxDadosProgFichaImpBxParc")});
        QCOMPARE(Itens(f.listDisp), (QStringList{U("PROG"), U("FICHA")}));
        QVERIFY(Itens(f.listSelec).isEmpty());
    }

    void exportacaoNaoSubstituiArquivoSemPerguntar()
    {
        TMensagensTeste msg;
        TEtiquetaParcial e;
        Etiqueta(e, 30);
        TfrmVisualizarRelatorio prev(
            ModeloDemo(U("pedidos_ficha.kreport")),
            [&] { return new TKSReportDataSource(&e.cdsImpBxParc, e.Componentes().DataSetsRelatorio()); }, U("Lista"));
        const QString arquivo = dir.filePath(U("existente.csv"));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        // Answers are taken in order: the first overwrite question is refused, the second
        // accepted.
        msg.m.respostas = {false, true};
        // A refused overwrite makes Exportar return false and leaves the old contents in place.
        QVERIFY(!prev.Exportar(TfrmVisualizarRelatorio::TFormato::Csv, arquivo));
        QCOMPARE(msg.m.ultimo(), U("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(arquivo));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("antigo"));
        f.close();
        QVERIFY(prev.Exportar(TfrmVisualizarRelatorio::TFormato::Csv, arquivo));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Order 0's customer is "CLIENTE Z", proof that the report data replaced "antigo".
        QVERIFY(f.readAll().contains("CLIENTE Z"));
        // A new file is written without a question.
        const int perguntas = msg.m.itens.size();
        QVERIFY(prev.Exportar(TfrmVisualizarRelatorio::TFormato::Xlsx, dir.filePath(U("nova.xlsx"))));
        QCOMPARE(msg.m.itens.size(), perguntas);
        // 30 orders must yield more than 30 rows in the sheet.
        QVERIFY(LerXlsx(dir.filePath(U("nova.xlsx"))).size() > 30);
    }

    void desenhoSalvaPadraoComoNovoEOrdenaPelaVisualizacao()
    {
        TBase b;
        const int padrao = b.Relatorio(U("Pedidos da ficha"), U("pedidos_ficha.kreport"), 1);
        TEtiquetaParcial e;
        Etiqueta(e, 12);
        TVisaoRelatorioQt visao;
        TdmFastReport s(e.Componentes(), visao);
        s.DefinirConexao(Sistema().Conexao.get());
        s.Formulario = U("frmQuilar");
        s.Usuario = U("TARVO");
        s.SetDataSetPrincipal(&e.cdsImpBxParc);
        bool passou = false;
        // Registered before ModificarRelatorio, which blocks in the designer's loop.
        QuandoAbrir(U("frmDesenhoRelatorio"), [&](QWidget* w) {
            auto* d = qobject_cast<TfrmDesenhoRelatorio*>(w);
            QVERIFY(d->findChild<QWidget*>(U("frxDesigner")));
            QVERIFY(d->findChild<QWidget*>(U("Propriedades")));
            Capturar(d, U("relatorios-desenho.png"));
            // Tab 1 shows the preview pages of the report being designed.
            d->pcPaginas->setCurrentIndex(1);
            QVERIFY(d->frxPreview->Paginas() >= 1);
            // The support user sorts the orders by customer name, descending.
            QuandoAbrir(U("dpOrdenacao"), [&](QWidget* o) {
                auto* f = qobject_cast<TfrmOrdenacao*>(o);
                QCOMPARE(Itens(f->listSelec), QStringList());
                f->cbListaDB->setCurrentIndex(1);
                DuploClique(f->listDisp, U("NOME_CLI"));
                f->cbOrdenarDecrescente->setChecked(true);
                f->accept();
            });
            QTest::mouseDClick(d->frxPreview->widget(), Qt::LeftButton);
            // Descending by name over 12 orders: Z, Y, …, O, so Z is first and O, i = 11, is last.
            QCOMPARE(e.DadosProgFicha.ValorNaLinha(0, U("NOME_CLI")).toString(), U("CLIENTE Z"));
            QCOMPARE(e.DadosProgFicha.ValorNaLinha(11, U("NOME_CLI")).toString(), U("CLIENTE O"));
            // Saving a standard report: "Salvar Relatório" still asks for a new description.
            QuandoAbrir(U("frmFastRepSalvar"), [&](QWidget* sw) {
                QuandoAbrir(U("frmFastRepSaveAs"), [&](QWidget* cw) {
                    auto* como = qobject_cast<TfrmFastRepSaveAs*>(cw);
                    QCOMPARE(como->edDescricao->text(), U("Pedidos da ficha"));
                    como->edDescricao->setText(U("Pedidos por cliente"));
                    como->btnGravar->click();
                });
                // Ok with the default option; for a standard report the description dialog follows
                // regardless.
                qobject_cast<TfrmFastRepSalvar*>(sw)->btnOk->click();
            });
            d->acSalvar->trigger();
            QCOMPARE(d->lbStatus->text(), U("Relatório gravado."));
            // Set only when every check above passed, since a failed QVERIFY returns from this
            // lambda early.
            passou = true;
            d->acFechar->trigger();
        });
        s.ModificarRelatorio(padrao);
        QVERIFY(passou);
        QVERIFY(!s.ModoDesenho);
        const auto linhas = b.banco->Linhas(U("select CODIGO_RP, DESCRICAO_RP, PADRAO_RP, SISTEMA_RP, ARQUIVO_RP "
                                               "from REPORTS order by CODIGO_RP"));
        // The standard report plus the new one; nothing else was added.
        QCOMPARE(linhas.size(), 2);
        QCOMPARE(linhas[0][2].toInt(), 1);
        // The standard row keeps its flag and its original template.
        QCOMPARE(linhas[0][4].toByteArray(), ModeloDemo(U("pedidos_ficha.kreport")));
        QCOMPARE(linhas[1][1].toString(), U("Pedidos por cliente"));
        QCOMPARE(linhas[1][2].toInt(), 0);
        QCOMPARE(linhas[1][3].toInt(), 17);
        // The template as the designer saved it: still a per-dataset report.
        QVERIFY(linhas[1][4].toByteArray().contains("report:name=\"cbListaDB\""));
        // The sort is stored against the standard report's code and the dataset's user name, with
        // the descending mark after the field.
        QCOMPARE(b.banco->Valor(U("select ORDENACAO_RO from REPORTS_ORDENACAO where COD_REPORTS_RO = :C and "
                                  "FRX_USER_NAME_RO = 'frxDadosProgFichaImpBxParc'"),
                                {padrao})
                     .toString(),
                 U("NOME_CLI @DESC"));
        // After the run the orders are the window's again.
        QCOMPARE(e.DadosProgFicha.IndexFieldNames(), QString());
        QVERIFY(e.DadosProgFicha.IndexName().isEmpty());
    }

    void gerenciadorDeRelatoriosSoParaOSuporte()
    {
        TBase b;
        // Listed only for the window named "frmGerenciada".
        b.Relatorio(U("Lista"), U("pedidos_ficha.kreport"), 0, U("frmGerenciada"));
        TGerenciadorRelatorios::Registrar();
        // Its object name below is what FormularioReport must copy.
        TfMdiChild janela(nullptr, U("Quilar.exe > Teste"));
        janela.setObjectName(U("frmGerenciada"));
        int abertas = 0;
        // No user, an ordinary user and the support user; only the last gets the chooser, so a
        // watcher is registered only for it.
        for (const QString& usuario : {QString(), U("ana"), U("TARVO")}) {
            Sistema().Usuario = usuario;
            if (usuario == U("TARVO"))
                QuandoAbrir(U("frmFastRepSelec"), [&](QWidget* w) {
                    ++abertas;
                    auto* sel = qobject_cast<TfrmFastRepSelec*>(w);
                    QVERIFY(sel->btnAlterar->isVisible());
                    sel->btnFechar->click();
                });
            // For the other users no modal window opens, so the call returns without a dialog.
            janela.GerenciadordeRelatrios1Click();
            // Each user's call records the window's name as the report form.
            QCOMPARE(janela.FormularioReport, U("frmGerenciada"));
        }
        QCOMPARE(abertas, 1);
        // Clears the registration made by Registrar so later slots run without the manager.
        DefinirGerenciadorRelatorios(nullptr);
    }

    void baixaParcialImprimeUmaEtiquetaNaImpressoraPadrao()
    {
        // TImpressoraPadrao's variable points at this folder, where each printed label lands as a
        // PDF.
        const QString impressora = dir.filePath(U("impressora-posto"));
        qputenv(TImpressoraPadrao::Variavel(), impressora.toUtf8());
        TPostoTeste posto;
        posto.Fabrica();
        TProducaoFixture& x = posto.F();
        posto.banco->Exec(U("insert into CLIENTE (COD_CL, NOME_CL) values (7, 'SAPATARIA ESTRELA')"));
        // Every order gets customer 7 so its name must appear on the label.
        posto.banco->Exec(U("update PEDVENDA set CODCLI_PV = 7"));
        x.Grade(U("00000001"), U("001"), U("37"), 40, 2);
        posto.Param("BAIXA_PARCIAL", U("S"));
        posto.Param("BAIXA_PARCIAL_QTDE_GRADE", U("S"));
        posto.Param("BAIXA_PARCIAL_GRAVAR_DIRETO", U("S"));
        // The parameter below makes this report the posting screen's label.
        const int cod = posto.banco->Valor(U("select gen_id(COD_REPORTS, 1) from RDB$DATABASE")).toInt();
        posto.banco->Exec(U("insert into REPORTS (CODIGO_RP, DESCRICAO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP) "
                            "values (:C, 'Etiqueta', :A, 'frmQuilar', 1)"),
                          {cod, ModeloDemo(U("etiqueta_baixa_parcial.kreport"))});
        posto.Param("CODRELATORIO_LASER_BX_PARCIAL", QString::number(cod));
        TfrmQuilar& tela = posto.Abrir();
        tela.Estacao().SelecionarSetor(U("01"));
        tela.Estacao().SelecionarFuncionario(U("001"));
        // Reading the sheet's barcode makes the posting and prints the label.
        posto.Ler(U("100000100010000"));
        // Unset right after the read so later slots do not print into this folder.
        qunsetenv(TImpressoraPadrao::Variavel());

        // Sizes 37 (40 pairs) and 38 (100 pairs), all pending: one posting of 140 pairs.
        QCOMPARE(posto.Postagens(), 1);
        QCOMPARE(posto.Postagem(U("QTDE_PS")).value(0).toDouble(), 140.0);
        const QStringList impressos = QDir(impressora).entryList(QDir::Files);
        // Exactly one file: one posting prints one label.
        QCOMPARE(impressos, QStringList{U("impressao-1.pdf")});
        const QString pdf = QDir(impressora).filePath(impressos.first());
        const QString texto = TextoPdf(pdf);
        for (const QString& t : {U("EMISSÃO ETIQUETA BAIXA PARCIAL"), U("000001"), U("SAPATARIA ESTRELA"), U("P1 TENIS")})
            QVERIFY2(texto.contains(t), qPrintable(t + U(" em:\n") + texto));
        // Whitespace between words varies in extracted PDF text, so a pattern is used.
        QVERIFY2(QRegularExpression(U("Qtde:\\s+140\\s+pares")).match(texto).hasMatch(), qPrintable(texto));
        // The printed barcode decodes to the same code that was read.
        QCOMPARE(CodigosDeBarras(pdf), QStringList{U("CODE-128:100000100010000")});
        QVERIFY(posto.msg.m.itens.isEmpty());
    }

    void etiquetaSemImpressoraAvisaENaoDesfazABaixa()
    {
        // Without the variable the machine's own default printer is the one sought.
        qunsetenv(TImpressoraPadrao::Variavel());
        // A default printer would receive the label, and the warning under test would never
        // appear.
        if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
        TPostoTeste posto;
        posto.Fabrica();
        posto.Param("BAIXA_PARCIAL", U("S"));
        posto.Param("BAIXA_PARCIAL_QTDE_GRADE", U("S"));
        posto.Param("BAIXA_PARCIAL_GRAVAR_DIRETO", U("S"));
        const int cod = posto.banco->Valor(U("select gen_id(COD_REPORTS, 1) from RDB$DATABASE")).toInt();
        posto.banco->Exec(U("insert into REPORTS (CODIGO_RP, DESCRICAO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP) "
                            "values (:C, 'Etiqueta', :A, 'frmQuilar', 1)"),
                          {cod, ModeloDemo(U("etiqueta_baixa_parcial.kreport"))});
        posto.Param("CODRELATORIO_LASER_BX_PARCIAL", QString::number(cod));
        TfrmQuilar& tela = posto.Abrir();
        tela.Estacao().SelecionarSetor(U("01"));
        tela.Estacao().SelecionarFuncionario(U("001"));
        posto.Ler(U("100000100010000"));
        // The posting is kept even though the label could not be printed.
        QCOMPARE(posto.Postagens(), 1);
        QCOMPARE(posto.msg.m.ultimo(), U("Nenhuma impressora padrão configurada."));
        // The screen is left with updates enabled after the failed print.
        QVERIFY(tela.updatesEnabled());
    }
};

// Creates the application the offscreen windows need and runs every private slot in order.
QTEST_MAIN(TstRelatorios)
#include "tst_relatorios.moc"
