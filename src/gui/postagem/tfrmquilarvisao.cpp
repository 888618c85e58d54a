// The posting screen as the station's view, and the handlers that forward the operator's events.
#include "postagem/tfrmquilarparam.h"
#include "postagem/tfrmquilarselecfunc.h"
#include "postagem/tfrmquilarselecsetor.h"
#include "componentes/guiutil.h"
#include "postagem/tpfbxparcial.h"
#include "postagem/tpffichacorte.h"
#include "station/paineis/tpaineis.h"
#include "station/testacao.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "system/imensagens.h"
#include "system/tsistema.h"
#include "postagem/tfrmquilar.h"
#include "postagem/tfaixamensagem.h"
#include "operacoes/tfrmmanutencaooperacoesprod.h"
#include "postagem/timagemproduto.h"
#include "componentes/tksbutton.h"
#include "componentes/tksedit.h"
#include "componentes/tkspanelform.h"

#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <QStatusBar>
#include <QTimer>
#include <optional>

void TfrmQuilar::Executar(const std::function<void()>& f)
{
    // A timer that fires while the database has not answered starts nothing; it comes round again.
    if (m_espera && m_espera->EmEspera()) return;
    // The time limit object is built only when the station, the system and its connection all
    // exist, and lives until Executar returns.
    std::optional<TLimiteResposta> limite;
    if (m_estacao && TSistema::Existe() && Sistema().Conexao)
        limite.emplace(*Sistema().Conexao, m_estacao->Config().TEMPO_LIMITE_LEITURA);
    // A busy connection is dropped silently, a lost one goes to the message strip, and exceptions
    // outside these types propagate to the caller.
    try {
        f();
    } catch (const EConexaoOcupada&) {
    } catch (const EConexaoPerdida& e) {
        // Not an error box: the strip, as for a reading; the status bar already says it.
        if (m_estacao) m_estacao->MostrarErro(e.Mensagem());
    } catch (const EQuilarError& e) {
        // EQuilarError is caught before std::exception, so its own message is the one shown.
        ExibirExcecao(e.Mensagem());
    } catch (const std::exception& e) {
        ExibirExcecao(QString::fromLocal8Bit(e.what()));
    }
}

// ------------------------------------------------------------------------------------------------
// message strip

void TfrmQuilar::ExibirMensagem(const QString& texto, TTipoMensagem tipo) { pnErro->Exibir(texto, tipo); }

void TfrmQuilar::OcultarMensagem() { pnErro->Ocultar(); }

void TfrmQuilar::DefinirTimer1(bool ativo)
{
    // The interval is not set here; stop and start only switch the timer.
    if (ativo) Timer1->start();
    else Timer1->stop();
}

// ------------------------------------------------------------------------------------------------
// fields

QString TfrmQuilar::CodigoBarras() const { return edCodBar->text(); }
void TfrmQuilar::DefinirCodigoBarras(const QString& texto) { edCodBar->setText(texto); }
QString TfrmQuilar::Prog() const { return edProg->text(); }
void TfrmQuilar::DefinirProg(const QString& texto) { edProg->setText(texto); }
QString TfrmQuilar::Ficha() const { return edFicha->text(); }
void TfrmQuilar::DefinirFicha(const QString& texto) { edFicha->setText(texto); }
QString TfrmQuilar::SubFicha() const { return edSubF->text(); }
void TfrmQuilar::DefinirSubFicha(const QString& texto) { edSubF->setText(texto); }

void TfrmQuilar::Focar(TCampoEstacao campo)
{
    // The bar-code field is also the target for any campo value not listed below.
    QWidget* alvo = edCodBar;
    switch (campo) {
    case TCampoEstacao::CodBarras: alvo = edCodBar; break;
    case TCampoEstacao::Prog: alvo = edProg; break;
    case TCampoEstacao::Ficha: alvo = edFicha; break;
    case TCampoEstacao::SubFicha: alvo = edSubF; break;
    }
    // A disabled target falls back to the bar-code field; e.g. Focar(Prog) with edProg disabled
    // focuses edCodBar.
    if (!alvo->isEnabled()) alvo = edCodBar;
    alvo->setFocus(Qt::OtherFocusReason);
}

void TfrmQuilar::ExibirSetor(const QString& nome) { edSetor->setText(nome); }
void TfrmQuilar::ExibirFuncionario(const QString& nome) { edFunc->setText(nome); }
void TfrmQuilar::ExibirOperacaoSetor(const QString& texto) { edOperacaoSetor->setText(texto); }
void TfrmQuilar::ExibirTipoQuilar(const QString& descricao) { edTipoQuilar->setText(descricao); }
void TfrmQuilar::ExibirProduto(const QString& texto)
{
    edProd->setText(texto);
    // Puts the cursor at the start so a text longer than the field shows its beginning.
    edProd->setCursorPosition(0);
}
void TfrmQuilar::ExibirPadronizacao(const QString& texto)
{
    edPadron->setText(texto);
    edPadron->setCursorPosition(0);
}

void TfrmQuilar::ExibirQuantidade(double pares)
{
    // With CAMPO_QTDE_CASA_DECIMAL the quantity has 3 decimals, otherwise none, in the default
    // locale; e.g. 12.25 pairs shows "12.250" or "12". Before the station exists, 0 decimals.
    const int casas = m_estacao && m_estacao->Config().CAMPO_QTDE_CASA_DECIMAL ? 3 : 0;
    ceQtPares->setText(QLocale().toString(pares, 'f', casas));
}

void TfrmQuilar::ExibirDataBaixa(const QString& texto) { deDataBaixa->setText(texto); }

void TfrmQuilar::ExibirBlocoPedido(bool visivel, const QString& pedidoItem)
{
    // The text is set even when the block is hidden; hiding with the default argument also empties
    // the field.
    edNumPed->setText(pedidoItem);
    pnBlPed->setVisible(visivel);
}

void TfrmQuilar::ExibirMateriaPrima(const QString& mprima, const QString& cor, const QString& tamanho)
{
    edMPrima->setText(mprima);
    edCor->setText(cor);
    edTamanho->setText(tamanho);
}

void TfrmQuilar::ExibirDataBaixaManual(bool visivel, const QString& texto)
{
    // As with the order block, hiding with the default argument also clears the date text.
    deDataBaixaManual->setText(texto);
    pnBlBaixa->setVisible(visivel);
}

void TfrmQuilar::ExibirFoto(const QByteArray& imagem)
{
    // When Decodificar yields a null image the default photo is shown instead.
    const QImage img = TImagemProduto::Decodificar(imagem);
    imgProduto->SetImagem(img.isNull() ? m_fotoPadrao : img);
}

QImage TfrmQuilar::FotoAtual() const { return imgProduto->Imagem(); }

// ------------------------------------------------------------------------------------------------
// dialogs and pickers

void TfrmQuilar::MostrarDialogo(const QString& texto, TIconeDialogo icone)
{
    // An icon value not listed here shows nothing.
    switch (icone) {
    case TIconeDialogo::Aviso: Mensagens().Mostrar(QStringLiteral("Alerta"), texto, TIconeMensagem::Aviso); break;
    case TIconeDialogo::Erro: Mensagens().Mostrar(QStringLiteral("Erro"), texto, TIconeMensagem::Erro); break;
    case TIconeDialogo::Informacao:
        Mensagens().Mostrar(QStringLiteral("Informação"), texto, TIconeMensagem::Informacao);
        break;
    }
}

bool TfrmQuilar::Perguntar(const QString& texto)
{
    return Mensagens().Perguntar(QStringLiteral("Confirmação"), texto, false);
}

int TfrmQuilar::EscolherSetor(const QVector<TSetorLista>& setores)
{
    // The dialog lives on the stack and is destroyed on return; an empty list gives -1.
    TfrmQuilarSelecSetor dlg(setores, this);
    return dlg.Escolher();
}

int TfrmQuilar::EscolherFuncionario(QVector<TFuncionarioLista>& lista, IPesquisaFuncionarioParent& pai)
{
    TfrmQuilarSelecFunc dlg(lista, pai, this);
    return dlg.Escolher();
}

int TfrmQuilar::EscolherNoPainel(TKSPanelForm* painel, QTableView* grade, QStandardItemModel* modelo,
                                 const QVector<TCodigoDescricao>& linhas)
{
    // The panel's rows are replaced on each call, and the first one is highlighted.
    modelo->removeRows(0, modelo->rowCount());
    for (const TCodigoDescricao& l : linhas)
        modelo->appendRow({new QStandardItem(l.Codigo), new QStandardItem(l.Descricao)});
    if (modelo->rowCount() > 0) grade->setCurrentIndex(modelo->index(0, 0));
    // Closed without Enter (Esc or the close box): no choice.
    m_escolhaPainel = -1;
    // ShowModal blocks; the answer is whatever m_escolhaPainel holds when it returns, -1 unless it
    // was set while the panel was open.
    painel->ShowModal();
    return m_escolhaPainel;
}

int TfrmQuilar::EscolherOperacaoSetor(const QVector<TCodigoDescricao>& opcoes)
{
    return EscolherNoPainel(pfOperacaoSetor, dbgOperacaoSetor, m_modeloOperacao, opcoes);
}

int TfrmQuilar::EscolherTipoQuilar(const QVector<TCodigoDescricao>& tipos)
{
    return EscolherNoPainel(pfTipoQuilar, dbgTipoQuilar, m_modeloTipo, tipos);
}

bool TfrmQuilar::EditarParametrosLeitura(TParametrosLeitura& valores)
{
    // The caller's struct is written only on OK, so Cancelar or the close box leave it as it was.
    TfrmQuilarParam dlg(this);
    dlg.Carregar(valores);
    if (dlg.exec() != QDialog::Accepted) return false;
    valores = dlg.Valores();
    return true;
}

bool TfrmQuilar::MostrarBaixaParcial(TBaixaParcial& baixa)
{
    // The QPointer turns null if the panel is deleted, and it is then recreated on the next call.
    if (!pfBxParcial) pfBxParcial = new TPfBxParcial(this);
    return pfBxParcial->Mostrar(baixa);
}

void TfrmQuilar::MostrarPainelFichaCorte(const QString& nomeSetor, const QString& nomeFuncionario)
{
    // The panel is built once with the station, and shown again with the names on each call.
    if (!pfFichaCorte) pfFichaCorte = new TPfFichaCorte(this, *m_estacao);
    pfFichaCorte->Mostrar(nomeSetor, nomeFuncionario);
}

void TfrmQuilar::ExibirConexao(bool conectada)
{
    // The connection label is visible exactly while the connection is down.
    sbConexao->setVisible(!conectada);
    // The bar is otherwise hidden outside the program itself; a lost link shows anyway.
    if (conectada) AtualizarBarraStatus();
    else sbPrinc->show();
}

void TfrmQuilar::ExibirPaginaFichaCorte()
{
    // This only ever shows the cut-sheet page; nothing here hides it.
    pgDadosQuilar->setTabVisible(pgDadosQuilar->indexOf(tsDetFichaCorte), true);
}

// ------------------------------------------------------------------------------------------------
// keys

bool TfrmQuilar::PreVisualizarTecla(QWidget* ativo, QKeyEvent* e)
{
    // A held Enter repeats: each repeat would move on a field, and the third, in the empty sub-sheet
    // field, posted an empty ticket ("Prog./Ficha não encontrada." with nobody at the station; an
    // Enter still held when the window takes the focus at start-up does it). Neither a reader nor
    // an operator means a repeat: only the first press counts. X11 sends a repeat as a release and
    // a press with the same time, which Qt does not always mark as a repeat.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Record the release time so the next press can be checked against it.
        if (e->type() == QEvent::KeyRelease) {
            m_solturaEnter = e->timestamp();
        } else if (e->type() == QEvent::KeyPress
                   && (e->isAutoRepeat() || (e->timestamp() != 0 && e->timestamp() == m_solturaEnter))) {
            // Returning true before the base class sees the press drops it altogether.
            return true;
        }
    }
    // Only a bare F1 to F5 is handled here; e.g. Shift+F2 or Ctrl+F5 go on to the base class.
    if (e->type() == QEvent::KeyPress && e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F5
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
        FormKeyDown(e->key());
        return true;
    }
    return TfMdiChild::PreVisualizarTecla(ativo, e);
}

void TfrmQuilar::FormKeyDown(int key)
{
    Executar([this, key] {
        TEstacao& est = *m_estacao;
        // F1 and F2 go through the station's permission checks first; F3, F4 and F5 are forwarded
        // with no check here.
        switch (key) {
        case Qt::Key_F1:
            if (est.F1Permitido()) est.EscolherSetor();
            break;
        case Qt::Key_F2:
            if (est.F2Permitido()) est.EscolherFuncionario();
            break;
        case Qt::Key_F3: est.EscolherOperacaoSetor(); break;
        case Qt::Key_F4: est.EscolherTipoQuilar(); break;
        case Qt::Key_F5: est.AbrirFichaCorte(); break;
        default: break;
        }
    });
}

bool TfrmQuilar::TratarEnter(QWidget* ativo)
{
    // Enter in the sub-sheet field hands the reading to the station; Enter elsewhere is left to
    // the base class.
    if (ativo == edSubF) {
        Executar([this] { m_estacao->EnterSubFicha(); });
        return true;
    }
    if (ativo == edProgPendente) {
        // The text is copied first because the field is cleared right after; if Executar refuses
        // while the database is waiting, the search is lost but the field is still cleared.
        const QString texto = edProgPendente->text();
        Executar([this, texto] { m_estacao->Paineis().Pendentes().PesquisarProg(texto); });
        edProgPendente->clear();
        return true;
    }
    return TfMdiChild::TratarEnter(ativo);
}

bool TfrmQuilar::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
        // Queued, so the sector picker opens after the focus change has finished rather than
        // inside the focus event.
        if (o == edSetor) {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            // Coming back from a dialog or a menu is not entering the field.
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
                QMetaObject::invokeMethod(this, &TfrmQuilar::edSetorEnter, Qt::QueuedConnection);
        }
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        // Losing focus to another window or a popup does not count as leaving the field, so
        // opening a dialog from edProg does not validate it.
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) break;
        if (o == edProg) Executar([this] { m_estacao->SairProg(); });
        else if (o == edFicha) Executar([this] { m_estacao->SairFicha(); });
        break;
    }
    case QEvent::MouseButtonPress:
        // A right-button press is swallowed only when the station says it handled it; otherwise
        // the field gets it normally.
        if (o == edCodBar && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton
            && m_estacao->CliqueDireitoCodigoBarras())
            return true;
        break;
    case QEvent::ContextMenu:
        // The press already answered a mouse's menu; the keyboard's menu key is answered here.
        if (o == edCodBar && m_estacao->RecusaMenuCodigoBarras()) {
            // Mouse menus are swallowed without a second call, since the press already ran the
            // handler.
            if (static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Mouse)
                m_estacao->CliqueDireitoCodigoBarras();
            return true;
        }
        break;
    case QEvent::KeyPress:
        // Typing into the empty date editor starts from today's date, day first.
        if (o == deDataProducao && deDataProducao->date() == deDataProducao->minimumDate()) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool digito = !k->text().isEmpty() && k->text().at(0).isDigit();
            if (digito || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
                deDataProducao->setDate(QDate::currentDate());
                deDataProducao->setSelectedSection(QDateTimeEdit::DaySection);
            }
        }
        break;
    case QEvent::Show:
        // The calendar of an empty date editor opens on today.
        if (o == deDataProducao->calendarWidget() && deDataProducao->date() == deDataProducao->minimumDate())
            deDataProducao->calendarWidget()->setSelectedDate(QDate::currentDate());
        break;
    default: break;
    }
    return TfMdiChild::eventFilter(o, e);
}

// ------------------------------------------------------------------------------------------------
// handlers

void TfrmQuilar::edSetorEnter()
{
    // The flag keeps a picker from opening inside another; the focus check drops a queued call
    // when focus moved away before it ran.
    if (m_escolhendoSetor || !edSetor->hasFocus()) return;
    // With BAIXA_POR_CRACHA, entering the sector field opens no picker.
    if (m_estacao->Config().BAIXA_POR_CRACHA) return;
    m_escolhendoSetor = true;
    Executar([this] { m_estacao->EscolherSetor(); });
    m_escolhendoSetor = false;
}

void TfrmQuilar::Timer1Timer()
{
    Executar([this] { m_estacao->Timer1Timer(); });
}

void TfrmQuilar::btAtuInfoClick()
{
    Executar([this] { m_estacao->AtualizarInformacoes(); });
}

void TfrmQuilar::btParamClick()
{
    Executar([this] { m_estacao->EditarParametrosLeitura(); });
    // The conveyor width is adjusted after the call, whether the dialog was accepted, cancelled or
    // failed.
    AjustarLarguraEsteira();
}

void TfrmQuilar::btnManOperClick()
{
    Executar([this] {
        // The maintenance screen gets this screen's path with the button text appended.
        TfrmManutencaoOperacoesProd::Abrir(this, CaminhoTela + QStringLiteral(" > ") + btnManOper->text());
    });
}

void TfrmQuilar::btnDefinirBaixaProducaoClick() { pfDefinirData->ShowModal(); }

void TfrmQuilar::btFecharClick() { close(); }

void TfrmQuilar::Button1Click()
{
    // Cancelar closes the panel with a result different from the one Ok and Button3 use.
    if (pfDefinirData->Form()) pfDefinirData->Form()->SetModalResult(2);
}

void TfrmQuilar::Button2Click()
{
    // An editor left at its minimum date is sent as a null QDate.
    const QDate data =
        deDataProducao->date() == deDataProducao->minimumDate() ? QDate() : deDataProducao->date();
    bool ok = false;
    // ok is captured by reference and stays false if Executar refused or the call threw, so the
    // panel stays open for the operator to correct.
    Executar([&] { ok = m_estacao->ConfirmarDataBaixa(data, mkHoraProducao->displayText()); });
    if (ok && pfDefinirData->Form()) pfDefinirData->Form()->SetModalResult(1);
}

void TfrmQuilar::Button3Click()
{
    Executar([this] { m_estacao->UsarDataServidor(); });
    // Unlike Ok, the panel closes after this call whatever its outcome.
    if (pfDefinirData->Form()) pfDefinirData->Form()->SetModalResult(1);
}
