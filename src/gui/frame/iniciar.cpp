/*
 * Starts the station's main frame, either with the system and its database or as a demonstration
 * without one. CriarFramePrincipal builds the frame, checks the database and turns a start-up
 * failure into a journal line, one message box and an exit code; it installs the signal shutdown
 * after the first attachment on every path except a cancelled discovery. The demonstration path
 * registers a factory for the main screen that opens a minimised second window and returns a
 * sample bar-code reading screen, and ArrumarDemonstracao places that screen once it exists.
 */
#include "frame/iniciar.h"

#include "frame/encerramentoporsinal.h"
#include "sql/equilarerror.h"
#include "system/imensagens.h"
#include "system/tsistema.h"
#include "system/tverificacaobanco.h"
#include "frame/tfmdichild.h"
#include "frame/tfrmprinc.h"
#include "componentes/tksbutton.h"
#include "componentes/tksedit.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cstdio>

namespace {
// Whoever runs the station as a service reads its journal: the reason goes there too, on one line.
void RegistrarFalhaInicio(const QString& mensagem)
{
    // simplified() folds newlines and runs of spaces into single spaces so a multi-line message
    // stays one journal line; fflush writes it out before the box blocks.
    std::fprintf(stderr, "quilar: %s\n", qPrintable(mensagem.simplified()));
    std::fflush(stderr);
}

// A signal during start-up closes the box that is open; no further box opens (TMensagensQt), and
// the start-up ends as if OK had been pressed.
void FecharCaixaAberta()
{
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
}
} // namespace

std::unique_ptr<TfrmPrinc> CriarFramePrincipal(int* codigoSaida)
{
    std::unique_ptr<TfrmPrinc> frame;
    QString titulo, mensagem;
    // Exit code for failures: 1 by default, 0 when discovery fails.
    int codigo = 1;
    try {
        frame = std::make_unique<TfrmPrinc>(TfrmPrinc::TInicio::ComSistema);
        // Before any window shows: a database that cannot be used ends the start-up here, with one
        // box, never with an empty frame.
        TVerificacaoBanco::Verificar(Sistema());
    } catch (const EDescobertaCancelada&) {
        // A cancelled discovery releases everything and ends with exit code 0, with no message and
        // without installing the signal handlers.
        frame.reset();
        TSistema::Liberar();
        if (codigoSaida) *codigoSaida = 0;
        return nullptr;
    } catch (const EDescobertaError& e) {
        titulo = QStringLiteral("Falha ao conectar.");
        mensagem = e.Mensagem();
        codigo = 0;
    } catch (const EQuilarError& e) {
        titulo = QStringLiteral("Erro");
        mensagem = e.Mensagem();
    }
    // The engine takes SIGTERM over at its first attachment, failed or not: ours go in after it.
    InstalarEncerramentoPorSinal(qApp, FecharCaixaAberta);
    if (mensagem.isEmpty()) return frame;

    // The frame and the system are released before the box opens, so the box shows with no frame
    // behind it.
    frame.reset();
    TSistema::Liberar();
    RegistrarFalhaInicio(mensagem);
    Mensagens().Mostrar(titulo, mensagem, TIconeMensagem::Erro);
    // The exit code is set only after the box closes.
    if (codigoSaida) *codigoSaida = codigo;
    return nullptr;
}

namespace {
class TJanelaExemplo : public TfMdiChild {
public:
    // Sample reading screen: a bar-code field in reader mode, two right-aligned digits-only
    // fields, a green status banner and a row of action buttons.
    TJanelaExemplo(QWidget* dono) : TfMdiChild(dono, QStringLiteral("Quilar.exe"))
    {
        setObjectName(QStringLiteral("frmExemplo"));
        setWindowTitle(QStringLiteral("Quilar"));
        auto* layout = new QVBoxLayout(this);
        auto* grupo = new QGroupBox(QStringLiteral("Leitura"), this);
        auto* form = new QFormLayout(grupo);
        auto* codigo = new TKSEdit(grupo);
        codigo->setObjectName(QStringLiteral("edCodBar"));
        QFont f = codigo->font();
        f.setPointSize(f.pointSize() + 6);
        f.setBold(true);
        codigo->setFont(f);
        // In reader mode, text typed by hand is cleared after a short pause and pasting is
        // refused.
        codigo->SetLeitorCodBarras(true);
        codigo->setPlaceholderText(QStringLiteral("Passe o leitor sobre a ficha"));
        form->addRow(QStringLiteral("Cód. Barras"), codigo);
        auto* setor = new TKSEdit(grupo);
        setor->SetPermitirSomenteNumeros(true);
        setor->SetAlignment(Qt::AlignRight);
        form->addRow(QStringLiteral("Setor"), setor);
        auto* func = new TKSEdit(grupo);
        func->SetPermitirSomenteNumeros(true);
        func->SetAlignment(Qt::AlignRight);
        form->addRow(QStringLiteral("Funcionário"), func);
        layout->addWidget(grupo);
        auto* msg = new QLabel(QStringLiteral("Ficha Atualizada."), this);
        msg->setAlignment(Qt::AlignCenter);
        msg->setAutoFillBackground(true);
        QPalette p = msg->palette();
        p.setColor(QPalette::Window, QColor(0, 160, 0));
        p.setColor(QPalette::WindowText, Qt::white);
        msg->setPalette(p);
        QFont fm = msg->font();
        fm.setPointSize(fm.pointSize() + 10);
        fm.setBold(true);
        msg->setFont(fm);
        msg->setMinimumHeight(70);
        layout->addWidget(msg);
        layout->addStretch();
        auto* barra = new QHBoxLayout;
        barra->addWidget(new TKSButton(QStringLiteral("Atualizar Informações"), QStringLiteral("REFRESH"), this));
        auto* param = new TKSButton(QStringLiteral("Parametros de &Leitura"), QStringLiteral("CONFIGURAR"), this);
        param->setEnabled(false);
        barra->addWidget(param);
        barra->addWidget(new TKSButton(QStringLiteral("Pesquisar"), QStringLiteral("PESQUISAR"), this));
        barra->addStretch();
        auto* fechar = new TKSButton(QStringLiteral("Fechar"), QStringLiteral("FECHAR"), this);
        // Only the close button is connected here.
        connect(fechar, &QPushButton::clicked, this, &QWidget::close);
        barra->addWidget(fechar);
        layout->addLayout(barra);
        resize(640, 360);
    }
};
} // namespace

std::unique_ptr<TfrmPrinc> CriarFrameDemonstracao()
{
    auto frame = std::make_unique<TfrmPrinc>(TfrmPrinc::TInicio::SemSistema);
    // The factory ignores the name argument; each call opens a minimised second MDI child and
    // returns a new sample screen.
    TfrmPrinc::DefinirCriadorTelaPrincipal([](QWidget* dono, const QString&) -> TfMdiChild* {
        auto* outra = new TfMdiChild(dono, QStringLiteral("Quilar.exe > Manutenção Operações"));
        outra->setWindowTitle(QStringLiteral("Manutenção das Operações da Produção"));
        outra->show();
        outra->Minimizar();
        return new TJanelaExemplo(dono);
    });
    return frame;
}

void ArrumarDemonstracao(TfrmPrinc* frame)
{
    TfMdiChild* tela = frame ? frame->TelaPrincipal() : nullptr;
    // Does nothing when there is no frame, no main screen yet, or a screen with no MDI sub-window.
    if (!tela || !tela->SubJanela()) return;
    QMdiSubWindow* sub = tela->SubJanela();
    // showNormal comes first so a minimised or maximised sub-window takes the fixed 700x420
    // geometry at (330, 30).
    sub->showNormal();
    sub->setGeometry(330, 30, 700, 420);
}
