// The posting screen driven as an operator drives it: codes typed into edCodBar and Enter, the
// manual fields, the message strip with its colours and tones, the panels and the settings that
// shape the screen.
#include "postagem/tpfbxparcial.h"
#include "station/paineis/tpaineis.h"
#include "operacoes/tfrmmanutencaooperacoesprod.h"
#include "frame/tfrmprinc.h"
#include "postagem/timagemproduto.h"
#include "postagem/tgradepainel.h"
#include "componentes/tksbutton.h"
#include "tst_quilar_comum.h"

#include <QBuffer>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTabWidget>

// Returns n copies of s, or an empty list when n is zero or negative; used to spell out the
// expected tone log.
static QStringList Repetir(int n, const QString& s)
{
    QStringList r;
    for (int i = 0; i < n; ++i) r << s;
    return r;
}

class TstQuilar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { IniciarBloqueioFirebird(); }
    // Each test's deferred deletions and queued events finish before the next test starts.
    void cleanup() { ProcessarEventos(); }

    // ---------------------------------------------------------------------------------------------
    // readings by code

    void leituraPeloCodigo_data()
    {
        QTest::addColumn<QString>("setor");
        // When set, a posting by sector 01 from the day before exists before the screen opens.
        QTest::addColumn<bool>("jaPostada"); // sector 01 posted the sheet before
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("verde");
        // Number of posting rows expected afterwards, counting the earlier posting.
        QTest::addColumn<int>("postagens");
        QTest::newRow("ficha inteira") << "01" << false << "100000100010000" << U("Ficha Atualizada.") << true << 1;
        QTest::newRow("ficha inexistente")
            << "01" << false << "100000100090000" << U("Prog./Ficha não encontrada.") << false << 0;
        // Read from sector 02, the reading is refused with a message that names CORTE, sector 01's
        // name, and nothing is stored.
        QTest::newRow("setor anterior sem baixa")
            << "02" << false << "100000100010000" << U("O setor \"CORTE\" não foi atualizado.") << false << 0;
        // The earlier posting stays the only row, so postagens is 1 and the strip is red.
        QTest::newRow("já atualizada") << "01" << true << "100000100010000"
                                        << U("Ficha já atualizada no setor \"CORTE\". Func: JOAO") << false << 1;
    }
    void leituraPeloCodigo()
    {
        QFETCH(QString, setor);
        QFETCH(bool, jaPostada);
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        QFETCH(bool, verde);
        QFETCH(int, postagens);

        TPostoTeste p;
        // Set before Fabrica and Abrir, so the screen opens with this sector and employee already
        // chosen.
        p.Ini("SETOR_PADRAO", setor);
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        if (jaPostada)
            p.F().Postagem({.Prog = U("000001"), .Ficha = U("0001"), .Setor = U("01"), .Func = U("001"), .Qtde = 100,
                            .DtSaida = QDateTime::currentDateTime().addDays(-1)});
        TfrmQuilar& t = p.Abrir();
        // Before any reading the strip is hidden and holds its default text.
        QVERIFY(!p.FaixaVisivel());
        QCOMPARE(t.lbErro->text(), U("Mensagem de Erro / Alerta"));

        p.Ler(codigo);

        QCOMPARE(p.Postagens(), postagens);
        QVERIFY(p.FaixaVisivel());
        QCOMPARE(t.lbErro->text(), mensagem);
        QCOMPARE(p.CorFaixa(), verde ? QColor(0, 128, 0) : QColor(255, 0, 0));
        // Success and error play different tone sequences, and the recorder keeps them in order.
        QCOMPARE(p.tocador.tons, verde ? kTonsSucesso : kTonsErro);
        // The code field is emptied whatever the outcome, so the next code can be read.
        QVERIFY(t.edCodBar->text().isEmpty());
        // Outcomes go only to the strip; no message box is raised.
        QVERIFY(p.msg.m.itens.isEmpty());
        // Only an accepted reading stored a row to inspect.
        if (!verde) return;

        const QVariantList r = p.Postagem(U("PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, QTDE_PS, "
                                            "DTSAIDA_PS, TIPO_ATUALIZACAO_PS"));
        QCOMPARE(r[0].toString(), U("000001"));
        QCOMPARE(r[1].toString(), U("0001"));
        // A whole-sheet reading stores sub-sheet "0000" and type "F"; the manual sub-sheet test
        // stores type "S".
        QCOMPARE(r[2].toString(), U("0000"));
        QCOMPARE(r[3].toString(), U("01"));
        QCOMPARE(r[4].toString(), U("001"));
        QCOMPARE(r[5].toDouble(), 100.0);
        QCOMPARE(r[7].toString(), U("F"));
        // The result box and the panels show the reading.
        QCOMPARE(t.edProd->text(), U("P1 TENIS"));
        QCOMPARE(t.ceQtPares->text(), U("100"));
        // The date field shows the stored exit time, to the minute.
        QCOMPARE(t.deDataBaixa->text(), r[6].toDateTime().toString(U("dd/MM/yyyy hh:mm")));
        QCOMPARE(t.edProg->text(), U("000001"));
        TModeloPainel* setores = t.dbgSetores->Modelo();
        // The model is checked before use, because the panels can hold no model.
        QVERIFY(setores);
        QCOMPARE(setores->Texto(0, U("NOME_SE")), U("CORTE"));
        QCOMPARE(setores->Texto(0, U("QTDE_DIA")), U("100"));
        QCOMPARE(t.dbgSetoresAtualizados->model()->rowCount(), 1);
        QCOMPARE(t.dbgDetalheSetor->model()->rowCount(), 1);
        QCOMPARE(t.pnTotalDia->text(), U("Total Dia: 100"));
    }

    // Program, sheet and sub-sheet typed by hand; Enter in the sub-sheet posts.
    void digitacaoManual_data()
    {
        QTest::addColumn<QString>("subficha");
        QTest::addColumn<QString>("gravada");
        QTest::addColumn<double>("pares");
        QTest::addColumn<QString>("tipo");
        // An empty sub-sheet posts the whole sheet of 100 pairs; "7" is padded to "0007" and posts
        // that sub-sheet's 10 pairs.
        QTest::newRow("ficha inteira") << "" << "0000" << 100.0 << "F";
        QTest::newRow("subficha 7") << "7" << "0007" << 10.0 << "S";
    }
    void digitacaoManual()
    {
        QFETCH(QString, subficha);
        QFETCH(QString, gravada);
        QFETCH(double, pares);
        QFETCH(QString, tipo);
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("002"));
        p.Fabrica();
        p.F().SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0007"), .Tam = U("38"), .Qtde = 10});
        TfrmQuilar& t = p.Abrir();
        // With manual typing allowed, the screen opens with focus in the program field; in reader
        // mode focus is in the code field instead.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.edProg));

        QTest::keyClicks(t.edProg, U("1"));
        QTest::keyClick(t.edProg, Qt::Key_Return); // Enter moves on; leaving pads
        QCOMPARE(t.edProg->text(), U("000001"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.edFicha));
        QTest::keyClicks(t.edFicha, U("1"));
        // Tab leaves the field as Enter did above, and leaving pads "1" to "0001".
        QTest::keyClick(t.edFicha, Qt::Key_Tab);
        QCOMPARE(t.edFicha->text(), U("0001"));
        t.edSubF->setFocus();
        QTest::keyClicks(t.edSubF, subficha);
        QTest::keyClick(t.edSubF, Qt::Key_Return);
        // Lets the posting that Enter started finish before the strip and the row are checked.
        ProcessarEventos();

        QCOMPARE(t.lbErro->text(), U("Ficha Atualizada."));
        QCOMPARE(p.CorFaixa(), QColor(0, 128, 0));
        // value() returns an empty QVariant past the end, so a missing row fails a comparison
        // instead of indexing out of range.
        const QVariantList r = p.Postagem(U("PROG_PS, FICHA_PS, SUBFICHA_PS, FUNCIONAR_PS, QTDE_PS, TIPO_ATUALIZACAO_PS"));
        QCOMPARE(r.value(0).toString(), U("000001"));
        QCOMPARE(r.value(1).toString(), U("0001"));
        QCOMPARE(r.value(2).toString(), gravada);
        QCOMPARE(r.value(3).toString(), U("002"));
        QCOMPARE(r.value(4).toDouble(), pares);
        QCOMPARE(r.value(5).toString(), tipo);
        // Ready for the next ticket typed by hand.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.edProg));
    }

    // Messages still change the strip's colour, but make no sound.
    void somDesabilitado()
    {
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        p.Param("DESABILITAR_SOM_MENSAGEM", U("S"));
        TfrmQuilar& t = p.Abrir();
        p.Ler(U("100000100010000"));
        QCOMPARE(t.lbErro->text(), U("Ficha Atualizada."));
        QCOMPARE(p.CorFaixa(), QColor(0, 128, 0));
        QVERIFY(p.tocador.tons.isEmpty());
        // The same code again is refused, so the strip turns red; still no tone plays, and only
        // one posting exists.
        p.Ler(U("100000100010000"));
        QCOMPARE(p.CorFaixa(), QColor(255, 0, 0));
        QVERIFY(p.tocador.tons.isEmpty());
        QCOMPARE(p.Postagens(), 1);
    }

    // The strip is on screen, with the new text, while the tones sound (they block the screen).
    void faixaVisivelDuranteOsTons()
    {
        // At each tone it records the strip's text when the strip is visible, and an empty string
        // when it is not. A tone played before the strip shows up therefore breaks the comparison.
        struct TEspiao : ITocadorTom {
            TPostoTeste* p = nullptr;
            QStringList vistos;
            void Tocar(int, int) override
            {
                vistos << (p->tela->pnErro->isVisible() ? p->tela->lbErro->text() : QString());
            }
        } espiao;
        TPostoTeste p;
        espiao.p = &p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        // The spy replaces the recorder as the screen's tone player.
        p.Abrir(&espiao);
        p.Ler(U("100000100090000"));
        // A not-found reading plays four tones, each with the strip already on screen.
        QCOMPARE(espiao.vistos, Repetir(4, U("Prog./Ficha não encontrada.")));
        espiao.vistos.clear();
        p.Ler(U("100000100010000"));
        // An accepted reading plays two.
        QCOMPARE(espiao.vistos, Repetir(2, U("Ficha Atualizada.")));
    }

    // ---------------------------------------------------------------------------------------------
    // the screen shaped by its settings

    void paginasPorConfiguracao_data()
    {
        QTest::addColumn<QStringList>("ini"); // "KEY=value"
        // The characters follow the order of the paginas array below, so "1010" means Geral and
        // Detalhamento shown.
        QTest::addColumn<QString>("visiveis"); // Geral, Dia Setor, Detalhamento, Ficha Corte: 1/0
        QTest::addColumn<bool>("horasNoDetalhe");
        QTest::addColumn<bool>("gradesGeralComDados");
        QTest::newRow("padrão") << QStringList{} << "1010" << true << true;
        QTest::newRow("geral N") << QStringList{"EXIBIR_PAG_GERAL=N"} << "0010" << true << true;
        // Reader mode hides Geral even with EXIBIR_PAG_GERAL=S and leaves its grids without
        // models.
        QTest::newRow("bipagem") << QStringList{"EXIBIR_PAG_GERAL=S", "MODO_BIPAGEM=S"} << "0010" << true << false;
        QTest::newRow("todas") << QStringList{"EXIBIR_PAG_ATU_DIA_SETOR=S", "EXIBIR_PAG_DET_FICHA_CORTE=S"} << "1111"
                               << false << true;
        QTest::newRow("detalhe N") << QStringList{"EXIBIR_PAG_DET_SETOR=N", "EXIBIR_PAG_ATU_DIA_SETOR=S"} << "1100"
                                   << false << true;
    }
    void paginasPorConfiguracao()
    {
        QFETCH(QStringList, ini);
        QFETCH(QString, visiveis);
        QFETCH(bool, horasNoDetalhe);
        QFETCH(bool, gradesGeralComDados);
        TPostoTeste p;
        // Splits each entry at the first '='; "MODO_BIPAGEM=S" gives the key "MODO_BIPAGEM" and
        // the value "S". The key goes to Latin-1 bytes because Ini takes a C string.
        for (const QString& kv : ini) p.Ini(kv.section('=', 0, 0).toLatin1().constData(), kv.section('=', 1));
        p.Fabrica();
        TfrmQuilar& t = p.Abrir();
        QTabWidget* pg = t.pgDadosQuilar;
        const QWidget* paginas[] = {t.tsGeral, t.tsAtuDiaSetor, t.tsDetSetor, t.tsDetFichaCorte};
        QString obtido;
        for (const QWidget* w : paginas) obtido += pg->isTabVisible(pg->indexOf(const_cast<QWidget*>(w))) ? '1' : '0';
        QCOMPARE(obtido, visiveis);
        // The selected tab must be a visible one, so hiding Geral cannot leave it current.
        QVERIFY(pg->isTabVisible(pg->currentIndex()));
        // isHidden reads the widget's own flag; isVisible would also depend on whether its tab
        // page is on screen.
        QCOMPARE(!t.pnHorasSetor->isHidden(), horasNoDetalhe);
        QCOMPARE(t.dbgSetores->model() != nullptr, gradesGeralComDados);
        QCOMPARE(t.dbgPendentes->model() != nullptr, gradesGeralComDados);
        QCOMPARE(t.dbgEsteira->model() != nullptr, gradesGeralComDados);
    }

    void botoesEFaixaPorConfiguracao_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("alterarData");
        QTest::addColumn<QString>("tipoEficiencia");
        QTest::addColumn<QString>("msgReduzida");
        QTest::addColumn<bool>("param");
        QTest::addColumn<bool>("definirData");
        QTest::addColumn<bool>("manOper");
        QTest::addColumn<int>("altura");
        // The first row expects everything off and the normal strip height; the second expects the
        // opposite and the reduced height of 60 seen in the strip's own test.
        QTest::newRow("operador") << "ANA" << "N" << "NORMAL" << "N" << false << false << false << 99;
        QTest::newRow("suporte, data, injetora, reduzida")
            << "TARVO" << "S" << "INJETORA" << "S" << true << true << true << 60;
    }
    void botoesEFaixaPorConfiguracao()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, alterarData);
        QFETCH(QString, tipoEficiencia);
        QFETCH(QString, msgReduzida);
        QFETCH(bool, param);
        QFETCH(bool, definirData);
        QFETCH(bool, manOper);
        QFETCH(int, altura);
        TPostoTeste p;
        p.Fabrica();
        p.Param("ALTERAR_DATA_BAIXA", alterarData);
        p.Param("EXIBIR_LABEL_MSG_REDUZIDO", msgReduzida);
        p.F().Param(U("EFICIENCIA_PRODUCAO"), U("TIPO"), tipoEficiencia);
        // All settings and the user name are in place before Abrir opens the screen.
        p.banco->Sistema().Usuario = usuario;
        TfrmQuilar& t = p.Abrir();
        QCOMPARE(t.btParam->isEnabled(), param);
        QCOMPARE(!t.btnDefinirBaixaProducao->isHidden(), definirData);
        QCOMPARE(!t.btnManOper->isHidden(), manOper);
        QCOMPARE(t.pnErro->height(), altura);
        // Moulding-line mode shows the raw-material block instead of the manual fields.
        QCOMPARE(!t.pnBlMat->isHidden(), manOper);
        // In that mode the program field is disabled as well.
        QCOMPARE(t.edProg->isEnabled(), !manOper);
    }

    // Code-only postings lock the manual fields and put the code field in reader mode.
    void somenteCodigo()
    {
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        p.Param("BLOQ_DIG_CAMPO_CODBARRAS", U("S"));
        TfrmQuilar& t = p.Abrir();
        // BLOQ_DIG_CAMPO_CODBARRAS puts the code field in reader mode, makes the three manual
        // fields read-only and starts focus in the code field.
        QVERIFY(t.edCodBar->LeitorCodBarras());
        QVERIFY(t.edProg->isReadOnly() && t.edFicha->isReadOnly() && t.edSubF->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.edCodBar));
        // A reader types faster than the reader-mode interval: the code goes through.
        p.Ler(U("100000100010000"));
        QCOMPARE(t.lbErro->text(), U("Ficha Atualizada."));
        QCOMPARE(p.Postagens(), 1);
    }

    // The station's status bar belongs to the program itself, not to this test executable.
    void barraDeStatusSoNoPrograma()
    {
        TPostoTeste p;
        p.Fabrica();
        TfrmQuilar& t = p.Abrir();
        // isHidden is checked because the flag is set on the bar itself, whether or not its window
        // is shown.
        QVERIFY(t.sbPrinc->isHidden());
    }

    // With partial posting the reading opens the size-grid panel; "Gravar" posts what it holds.
    void baixaParcialPelaTela()
    {
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        p.Param("BAIXA_PARCIAL", U("S"));
        TfrmQuilar& t = p.Abrir();
        QString prog, produto;
        // The size-grid panel runs modally, so the callback reads it and presses "Gravar" while it
        // is open, and Ler returns only after it closes.
        AoAbrirModal([&](QWidget*) {
            prog = t.pfBxParcial->edProgBxParcial->text();
            produto = t.pfBxParcial->edProdBxParcial->text();
            QTest::mouseClick(t.pfBxParcial->btGravarBxParcial, Qt::LeftButton);
        });
        p.Ler(U("100000100010000"));
        QCOMPARE(prog, U("000001"));
        QCOMPARE(produto, U("P1 TENIS"));
        QCOMPARE(t.lbErro->text(), U("Ficha Atualizada."));
        // The panel's default holds the whole sheet, so 100 pairs are stored.
        QCOMPARE(p.Postagem(U("QTDE_PS")).value(0).toDouble(), 100.0);
        QVERIFY(!t.pfBxParcial->Form()->isVisible());
    }

    // "Manutenção Operações" (moulding-line mode) opens the operations window modally, on the
    // screen's path.
    void manutencaoOperacoes()
    {
        TPostoTeste p;
        p.Fabrica();
        p.F().Param(U("EFICIENCIA_PRODUCAO"), U("TIPO"), U("INJETORA"));
        TfrmQuilar& t = p.Abrir();
        QString caminho;
        // Every modal window is closed so the click returns; the path is kept only when the window
        // is the operations form, so any other window leaves caminho empty and fails.
        AoAbrirModal([&](QWidget* w) {
            if (auto* f = qobject_cast<TfrmManutencaoOperacoesProd*>(w)) caminho = f->CaminhoTela;
            w->close();
        });
        QTest::mouseClick(t.btnManOper, Qt::LeftButton);
        ProcessarEventos();
        QCOMPARE(caminho, U("Quilar.exe > Manutenção Operações"));
    }

    // ---------------------------------------------------------------------------------------------
    // panels

    // A posting made elsewhere reaches the panels with "Atualizar Informações".
    void atualizarInformacoes()
    {
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        TfrmQuilar& t = p.Abrir();
        QCOMPARE(t.dbgSetores->Modelo()->Texto(0, U("QTDE_DIA")), U("0"));
        // Written straight to the database, outside the screen, so the check just below confirms
        // the panels do not pick it up on their own.
        p.F().Postagem({.Prog = U("000001"), .Ficha = U("0001"), .Setor = U("01"), .Func = U("002"), .Qtde = 100,
                        .DtSaida = QDateTime::currentDateTime()});
        QCOMPARE(t.dbgSetores->Modelo()->Texto(0, U("QTDE_DIA")), U("0"));
        QTest::mouseClick(t.btAtuInfo, Qt::LeftButton);
        ProcessarEventos();
        QCOMPARE(t.dbgSetores->Modelo()->Texto(0, U("QTDE_DIA")), U("100"));
        QCOMPARE(t.dbgDetalheSetor->model()->rowCount(), 1);
        QCOMPARE(t.pnTotalDia->text(), U("Total Dia: 100"));
        QVERIFY(p.msg.m.itens.isEmpty());
    }

    // The program field of the pending panel: Enter adds the program, padded, and empties the field.
    void programaDoPendente()
    {
        TPostoTeste p;
        p.Fabrica();
        TfrmQuilar& t = p.Abrir();
        // The pending grid starts with no rows.
        QCOMPARE(t.dbgPendentes->model()->rowCount(), 0);
        t.pgDadosQuilar->setCurrentWidget(t.tsGeral);
        t.edProgPendente->setFocus();
        QTest::keyClicks(t.edProgPendente, U("1"));
        QTest::keyClick(t.edProgPendente, Qt::Key_Return);
        QCOMPARE(t.dbgPendentes->model()->rowCount(), 1);
        QCOMPARE(t.dbgPendentes->Modelo()->Texto(0, U("PROG")), U("000001"));
        QCOMPARE(t.dbgPendentes->Modelo()->Texto(0, U("QTPARES")), U("100"));
        // Enter empties the field; it adds a program to the panel without posting anything.
        QVERIFY(t.edProgPendente->text().isEmpty());
        QCOMPARE(p.Postagens(), 0);
    }

    // The pending grid paints open pairs light red and finished sectors light green.
    void coresDaGradePendente()
    {
        TPostoTeste p;
        p.Fabrica();
        // Sector 01 posts all 100 pairs, so sector 01 has 0 open pairs and sector 02 still has
        // 100.
        p.F().Postagem({.Prog = U("000001"), .Ficha = U("0001"), .Setor = U("01"), .Func = U("001"), .Qtde = 100,
                        .DtSaida = QDateTime::currentDateTime()});
        TfrmQuilar& t = p.Abrir();
        t.pgDadosQuilar->setCurrentWidget(t.tsGeral);
        ProcessarEventos();
        TGradePainel* g = t.dbgPendentes;
        TModeloPainel* m = g->Modelo();
        QCOMPARE(m->rowCount(), 1);
        const int c01 = m->IndiceColuna(U("SETOR01"));
        const int c02 = m->IndiceColuna(U("SETOR02"));
        // Only sectors 01 and 02 are shown; the column for sector 03 is hidden.
        QVERIFY(!g->isColumnHidden(c01) && !g->isColumnHidden(c02));
        QVERIFY(g->isColumnHidden(m->IndiceColuna(U("SETOR03"))));
        // With no selection and no current cell, the highlight cannot cover the sampled pixels.
        g->clearSelection();
        g->setCurrentIndex(QModelIndex());
        const QImage img = g->viewport()->grab().toImage();
        auto cor = [&](int coluna) {
            const QRect r = g->visualRect(m->index(0, coluna));
            // Samples 2 px inside the cell's top-left corner, away from the text, to read the
            // background.
            return img.pixelColor(r.left() + 2, r.top() + 2);
        };
        QCOMPARE(m->Texto(0, c01), U("0"));
        // The delegate's conversion of the stored value must give the same colour as the pixel
        // painted, and the next line pins that colour to light green.
        QCOMPARE(cor(c01), TDelegadoPainel::CorDoValor(13762468));
        QCOMPARE(cor(c01), QColor(164, 255, 209));
        QCOMPARE(m->Texto(0, c02), U("100"));
        QCOMPARE(cor(c02), QColor(255, 113, 113));
    }

    // The photo of the product posted: JPEG, else PNG, else the default picture.
    void fotoDoProduto_data()
    {
        QTest::addColumn<QByteArray>("imagem");
        QTest::addColumn<QSize>("tamanho"); // invalid: the default picture
        // Encodes a solid image of colour (10, 200, 30) at the given size in the given format, so
        // the shown photo can be checked by size and colour.
        auto codificar = [](const char* formato, QSize tam) {
            QImage img(tam, QImage::Format_RGB32);
            img.fill(QColor(10, 200, 30));
            QByteArray dados;
            QBuffer buf(&dados);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, formato);
            return dados;
        };
        QTest::newRow("jpeg") << codificar("JPEG", QSize(40, 20)) << QSize(40, 20);
        QTest::newRow("png") << codificar("PNG", QSize(8, 6)) << QSize(8, 6);
        // Bytes no decoder reads and an empty blob both expect the default picture.
        QTest::newRow("ilegível") << QByteArray("not a picture") << QSize();
        QTest::newRow("sem imagem") << QByteArray() << QSize();
    }
    void fotoDoProduto()
    {
        QFETCH(QByteArray, imagem);
        QFETCH(QSize, tamanho);
        TPostoTeste p;
        p.Ini("SETOR_PADRAO", U("01"));
        p.Ini("FUNCIONARIO_PADRAO", U("001"));
        p.Fabrica();
        p.Param("EXIBIR_FOTO_PRODUTO_BAIXADO", U("S"));
        TProducaoFixture& f = p.F();
        // A second program with one 12-pair sheet whose item uses product P1 with pattern 003; the
        // inserted row ties that pattern to the picture.
        f.Programa(U("000002"));
        f.Item({.Pedido = U("00000001"), .Item = U("002"), .Prog = U("000002"), .Ficha = U("0001"), .Prod = U("P1"),
                .Padron = U("003")});
        f.Grade(U("00000001"), U("002"), U("38"), 12);
        f.Ficha(U("000002"), U("0001"), 12);
        p.banco->Exec(U("insert into PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, PRODUTO_PP, DESC_PP, IMAGEM_PP) "
                        "values ('P1', '003', 'P1', 'CARAMELO', :IMG)"),
                      {imagem.isEmpty() ? QVariant(QVariant::ByteArray) : QVariant(imagem)});
        TfrmQuilar& t = p.Abrir();
        QVERIFY(!t.pnBlFoto->isHidden());
        // Before any reading the block shows the default picture.
        QCOMPARE(t.FotoAtual(), t.FotoPadrao());

        p.Ler(U("100000200010000"));
        QCOMPARE(t.lbErro->text(), U("Ficha Atualizada."));
        // After an accepted reading the pattern field shows its code and description.
        QCOMPARE(t.edPadron->text(), U("003 CARAMELO"));
        if (!tamanho.isValid()) {
            QCOMPARE(t.FotoAtual(), t.FotoPadrao());
            return;
        }
        QCOMPARE(t.FotoAtual().size(), tamanho);
        const QColor c = t.FotoAtual().pixelColor(tamanho.width() / 2, tamanho.height() / 2);
        // JPEG is lossy, so the colour is checked with a tolerance instead of an exact match.
        QVERIFY2(qAbs(c.green() - 200) < 12 && c.red() < 40, qPrintable(c.name()));
    }

    // ---------------------------------------------------------------------------------------------
    // the program: the frame opens the screen, closing it ends the program. Last: it ends the loop.

    void frameAbreATelaEFecharEncerra()
    {
        TPostoTeste p;
        p.Fabrica();
        p.banco->Sistema();
        // The frame builds its main screen through this creator; it is cleared at the end so later
        // code gets no stale creator.
        TfrmPrinc::DefinirCriadorTelaPrincipal(&TfrmQuilar::Criar);
        auto frame = std::make_unique<TfrmPrinc>(TfrmPrinc::TInicio::ComSistema);
        frame->show();
        ProcessarEventos();
        QPointer<TfMdiChild> tela = frame->TelaPrincipal();
        QVERIFY(qobject_cast<TfrmQuilar*>(tela.data()));
        QCOMPARE(tela->CaminhoTela, U("Quilar.exe"));
        // The screen opens as a maximised MDI subwindow of the frame.
        QVERIFY(tela->SubJanela() && tela->SubJanela()->isMaximized());
        QEventLoop loop;
        // The click is queued so it runs inside the loop below; closing the screen has to end the
        // loop with code 0.
        QTimer::singleShot(0, static_cast<TfrmQuilar*>(tela.data())->btFechar, &QPushButton::click);
        // If nothing ends the loop within ten seconds, it exits with 99 and the comparison fails
        // instead of hanging.
        QTimer::singleShot(10000, &loop, [&loop] { loop.exit(99); });
        QCOMPARE(loop.exec(), 0);
        ProcessarEventos();
        // The QPointer is null, so the screen was deleted after it closed.
        QVERIFY(tela.isNull());
        TfrmPrinc::DefinirCriadorTelaPrincipal({});
        frame.reset();
    }
};

QTEST_MAIN(TstQuilar)
#include "tst_quilar.moc"
