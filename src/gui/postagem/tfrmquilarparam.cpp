/*
 * Builds the modal reading-parameters dialog: four start/length pairs of spin boxes for the
 * bar-code fields, plus the conveyor quantity and refresh time. Carregar copies a
 * TParametrosLeitura into the boxes and Valores reads them back into a fresh one, so a caller
 * loads, runs exec, and takes Valores only when the dialog was accepted. Enter is captured by the
 * dialog's own filter on every child widget, moving focus forward or clicking a focused button.
 */
#include "postagem/tfrmquilarparam.h"

#include "componentes/tksbutton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Spin boxes without arrow buttons, right-aligned and at least 70 pixels wide; the range is fixed
// here, and values outside it are clamped by QSpinBox.
QSpinBox* Numero(QWidget* pai, const char* nome, int minimo, int maximo)
{
    auto* s = new QSpinBox(pai);
    s->setObjectName(QLatin1String(nome));
    s->setRange(minimo, maximo);
    s->setAlignment(Qt::AlignRight);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setMinimumWidth(70);
    return s;
}
} // namespace

TfrmQuilarParam::TfrmQuilarParam(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmQuilarParam"));
    setWindowTitle(QStringLiteral("Parametros de leitura"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* codigo = new QGroupBox(QStringLiteral("Código de barras"), this);
    auto* grade = new QGridLayout(codigo);
    grade->addWidget(new QLabel(QStringLiteral("Pos.Ini."), codigo), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Tam."), codigo), 0, 2);
    // "##0": whole numbers of up to three digits.
    ceProgPI = Numero(codigo, "ceProgPI", 0, 999);
    ceProgTam = Numero(codigo, "ceProgTam", 0, 999);
    ceFichaPI = Numero(codigo, "ceFichaPI", 0, 999);
    ceFichaTam = Numero(codigo, "ceFichaTam", 0, 999);
    ceSubFPI = Numero(codigo, "ceSubFPI", 0, 999);
    ceSubFTam = Numero(codigo, "ceSubFTam", 0, 999);
    ceSetorPI = Numero(codigo, "ceSetorPI", 0, 999);
    ceSetorTam = Numero(codigo, "ceSetorTam", 0, 999);
    // Ties each row heading to its start and length boxes; rows start at 1 because row 0 holds the
    // "Pos.Ini." and "Tam." headings.
    const struct {
        const char* titulo;
        QSpinBox *pi, *tam;
    } linhas[] = {{"Programação", ceProgPI, ceProgTam},
                  {"Ficha", ceFichaPI, ceFichaTam},
                  {"Sub-Ficha", ceSubFPI, ceSubFTam},
                  {"Setor", ceSetorPI, ceSetorTam}};
    int r = 1;
    for (const auto& l : linhas) {
        grade->addWidget(new QLabel(QString::fromUtf8(l.titulo), codigo), r, 0);
        grade->addWidget(l.pi, r, 1);
        grade->addWidget(l.tam, r, 2);
        ++r;
    }
    layout->addWidget(codigo);

    auto* esteira = new QGroupBox(QStringLiteral("Esteira"), this);
    auto* ge = new QGridLayout(esteira);
    ceEsteiraQt = new QSpinBox(esteira);
    ceEsteiraQt->setObjectName(QStringLiteral("ceEsteiraQt"));
    // Quantity runs 1 to 5 and shows 5 until Carregar replaces it.
    ceEsteiraQt->setRange(1, 5);
    ceEsteiraQt->setValue(5);
    ceEsteiraTempo = new QSpinBox(esteira);
    ceEsteiraTempo->setObjectName(QStringLiteral("ceEsteiraTempo"));
    // Refresh time shows 15 minutes until Carregar replaces it.
    ceEsteiraTempo->setRange(-999999, 999999);
    ceEsteiraTempo->setValue(15);
    ge->addWidget(new QLabel(QStringLiteral("Quantidade"), esteira), 0, 0);
    ge->addWidget(ceEsteiraQt, 0, 1);
    ge->addWidget(new QLabel(QStringLiteral("Tempo Atualiz."), esteira), 1, 0);
    ge->addWidget(ceEsteiraTempo, 1, 1);
    ge->addWidget(new QLabel(QStringLiteral("minutos"), esteira), 1, 2);
    ge->setColumnStretch(3, 1);
    layout->addWidget(esteira);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btOk = new TKSButton(QStringLiteral("OK"), QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btCancelar = new TKSButton(QStringLiteral("Cancelar"), QStringLiteral("CANCELAR"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    for (TKSButton* b : {btOk, btCancelar}) {
        // Enter moves between the fields; only a focused button is pressed by it.
        b->setAutoDefault(false);
        b->setDefault(false);
        botoes->addWidget(b);
    }
    // OK accepts and Cancelar rejects, which is what the caller's exec result reports.
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(botoes);

    // Every child existing at this point gets the filter; a widget added after the constructor
    // would not see the Enter handling.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmQuilarParam::Carregar(const TParametrosLeitura& p)
{
    // setValue clamps to each box's range: e.g. an ESTEIRA_QTDE of 8 shows as 5, and Valores would
    // then return 5.
    ceProgPI->setValue(p.PROG_POSINI);
    ceProgTam->setValue(p.PROG_TAM);
    ceFichaPI->setValue(p.FICHA_POSINI);
    ceFichaTam->setValue(p.FICHA_TAM);
    ceSubFPI->setValue(p.SUBFICHA_POSINI);
    ceSubFTam->setValue(p.SUBFICHA_TAM);
    ceSetorPI->setValue(p.SETOR_POSINI);
    ceSetorTam->setValue(p.SETOR_TAM);
    ceEsteiraQt->setValue(p.ESTEIRA_QTDE);
    ceEsteiraTempo->setValue(p.ESTEIRA_TEMPO);
}

TParametrosLeitura TfrmQuilarParam::Valores() const
{
    // Only these ten fields are filled from the boxes.
    TParametrosLeitura p;
    p.PROG_POSINI = ceProgPI->value();
    p.PROG_TAM = ceProgTam->value();
    p.FICHA_POSINI = ceFichaPI->value();
    p.FICHA_TAM = ceFichaTam->value();
    p.SUBFICHA_POSINI = ceSubFPI->value();
    p.SUBFICHA_TAM = ceSubFTam->value();
    p.SETOR_POSINI = ceSetorPI->value();
    p.SETOR_TAM = ceSetorTam->value();
    p.ESTEIRA_QTDE = ceEsteiraQt->value();
    p.ESTEIRA_TEMPO = ceEsteiraTempo->value();
    return p;
}

bool TfrmQuilarParam::eventFilter(QObject* o, QEvent* e)
{
    // A key press can travel from the focused child to its parents, each filtered here; only the
    // focused widget's copy is handled, so one Enter acts once.
    if (e->type() == QEvent::KeyPress && o == focusWidget()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A focused OK or Cancelar is clicked; from any other widget Enter moves to the next
            // one in tab order.
            if (auto* b = qobject_cast<QPushButton*>(o)) b->click();
            else focusNextChild();
            // Consuming the press keeps the dialog's own Enter handling from acting on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
