/*
 * Builds the modal cut-sheet panel and implements IPainelFichaCorte, so the station can write its
 * results back into the panel. Mostrar fills in the sector and employee and runs ShowModal. On
 * show, the message strip is hidden and the code field gets the focus. Enter in the code field
 * passes the code and this panel to the station's AtualizarFichaCorte, which reports through
 * ExibirFichaCorte or the message methods. The field is then emptied for the next code. "Fechar"
 * closes the panel.
 */
#include "postagem/tpffichacorte.h"

#include "postagem/tfaixamensagem.h"
#include "componentes/guiutil.h"
#include "station/testacao.h"
#include "sql/equilarerror.h"
#include "componentes/tksbutton.h"
#include "componentes/tksdesignpanel.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace {

QLineEdit* Campo(QWidget* pai, const char* nome, bool somenteLeitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // Only fields created with somenteLeitura false stay editable and can take focus; here that is
    // the code field.
    if (somenteLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

// Label above its field, in the column given.
void Colocar(QGridLayout* g, int coluna, const QString& rotulo, QLineEdit* campo, int span = 1)
{
    auto* l = new QLabel(rotulo, campo->parentWidget());
    l->setBuddy(campo);
    g->addWidget(l, 0, coluna, 1, span);
    g->addWidget(campo, 1, coluna, 1, span);
}

} // namespace

TPfFichaCorte::TPfFichaCorte(QWidget* owner, TEstacao& estacao) : TKSPanelForm(owner), m_estacao(estacao)
{
    setObjectName(QStringLiteral("pfFichaCorte"));
    SetFormWidth(923);
    SetFormHeight(361);
    ConfigurarJanelaSimples(QStringLiteral("Atualização da Ficha de Corte"));
    FormConfig.AlphaBlendValue = 0;

    auto* painel = new TKSDesignPanel(owner);
    auto* raiz = new QVBoxLayout(painel);
    raiz->setContentsMargins(8, 8, 8, 8);

    auto* gbTopo = new QGroupBox(painel);
    auto* gt = new QGridLayout(gbTopo);
    edDescSetorFC = Campo(gbTopo, "edDescSetorFC", true);
    edDescFuncFC = Campo(gbTopo, "edDescFuncFC", true);
    edCodBarrasFC = Campo(gbTopo, "edCodBarrasFC", false);
    QFont fc = edCodBarrasFC->font();
    fc.setBold(true);
    fc.setPixelSize(16);
    edCodBarrasFC->setFont(fc);
    Colocar(gt, 0, QStringLiteral("Setor"), edDescSetorFC);
    Colocar(gt, 1, QStringLiteral("Funcionário"), edDescFuncFC);
    Colocar(gt, 2, QStringLiteral("Cód. Barras"), edCodBarrasFC);
    gt->setColumnStretch(0, 2);
    gt->setColumnStretch(1, 2);
    gt->setColumnStretch(2, 1);
    raiz->addWidget(gbTopo);

    auto* gbFicha = new QGroupBox(painel);
    auto* gf = new QGridLayout(gbFicha);
    edFacaFC = Campo(gbFicha, "edFacaFC", true);
    edMPrimaFC = Campo(gbFicha, "edMPrimaFC", true);
    edCorFC = Campo(gbFicha, "edCorFC", true);
    edQtdeFC = Campo(gbFicha, "edQtdeFC", true);
    edQtdeFC->setAlignment(Qt::AlignRight);
    Colocar(gf, 0, QStringLiteral("Faca"), edFacaFC);
    Colocar(gf, 1, QStringLiteral("M.Prima"), edMPrimaFC);
    Colocar(gf, 2, QStringLiteral("Cor"), edCorFC);
    Colocar(gf, 3, QStringLiteral("Qtde"), edQtdeFC);
    gf->setColumnStretch(0, 2);
    gf->setColumnStretch(1, 3);
    gf->setColumnStretch(2, 2);
    gf->setColumnStretch(3, 1);
    raiz->addWidget(gbFicha);

    // The panel's own strip: refusals of a cut sheet are read here, not on the screen behind.
    pnMsgFichaCorte = new TFaixaMensagem(QStringLiteral("pnMsgFichaCorte"), QStringLiteral("lbMsgFichaCorte"), painel);
    lbMsgFichaCorte = pnMsgFichaCorte->Rotulo();
    // A stretch of 1 lets the message strip take the spare height.
    raiz->addWidget(pnMsgFichaCorte, 1);
    raiz->addStretch(0);

    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    KSButton1 = new TKSButton(QStringLiteral("Fechar"), QStringLiteral("FECHAR"), painel);
    KSButton1->setObjectName(QStringLiteral("KSButton1"));
    // With autoDefault off, Enter in the code field does not press "Fechar".
    KSButton1->setAutoDefault(false);
    barra->addWidget(KSButton1);
    raiz->addLayout(barra);

    connect(KSButton1, &QPushButton::clicked, this, &TPfFichaCorte::KSButton1Click);
    // The filter catches Enter in the code field.
    edCodBarrasFC->installEventFilter(this);

    painel->resize(923, 361);
    SetPanel(painel);
    OnShow = [this](QObject*) { pfFichaCorteShow(); };
}

// The base class frees the panel and its controls; by then this filter must be gone.
TPfFichaCorte::~TPfFichaCorte() { edCodBarrasFC->removeEventFilter(this); }

void TPfFichaCorte::Mostrar(const QString& nomeSetor, const QString& nomeFuncionario)
{
    edDescSetorFC->setText(nomeSetor);
    edDescFuncFC->setText(nomeFuncionario);
    ShowModal();
}

void TPfFichaCorte::ExibirFichaCorte(const QString& faca, const QString& mprima, const QString& cor, double qtde)
{
    edFacaFC->setText(faca);
    edMPrimaFC->setText(mprima);
    edCorFC->setText(cor);
    // Quantities show three decimals when the configuration asks for them, otherwise none. For
    // example, 12.4 shows as "12" without decimals. The separators follow the default locale.
    const int casas = m_estacao.Config().CAMPO_QTDE_CASA_DECIMAL ? 3 : 0;
    edQtdeFC->setText(QLocale().toString(qtde, 'f', casas));
}

void TPfFichaCorte::MostrarMensagemFichaCorte(const QString& texto)
{
    // Every message shown through this interface uses the error type.
    pnMsgFichaCorte->Exibir(texto, TTipoMensagem::Erro);
}

void TPfFichaCorte::OcultarMensagemFichaCorte() { pnMsgFichaCorte->Ocultar(); }

void TPfFichaCorte::edCodBarrasFCKeyPress()
{
    const QString codigo = edCodBarrasFC->text();
    try {
        // Passing *this lets the station report its result back to this panel.
        m_estacao.AtualizarFichaCorte(codigo, *this);
    } catch (const EQuilarError& e) {
        // A failure is shown, and the panel stays open for another code.
        ExibirExcecao(e.Mensagem());
    } catch (const std::exception& e) {
        ExibirExcecao(QString::fromLocal8Bit(e.what()));
    }
    // Emptied whatever happened, so that the next scan is not appended to this code.
    edCodBarrasFC->clear();
}

void TPfFichaCorte::pfFichaCorteShow()
{
    OcultarMensagemFichaCorte();
    // The code field is focused so the first code can be entered right away.
    edCodBarrasFC->setFocus(Qt::OtherFocusReason);
}

void TPfFichaCorte::KSButton1Click()
{
    // Closing the form ends ShowModal, and Mostrar returns.
    if (Form()) Form()->close();
}

bool TPfFichaCorte::eventFilter(QObject* o, QEvent* e)
{
    // Only Enter in the code field is taken. Returning true keeps the line edit from also handling
    // it.
    if (o == edCodBarrasFC && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            edCodBarrasFCKeyPress();
            return true;
        }
    }
    return TKSPanelForm::eventFilter(o, e);
}
