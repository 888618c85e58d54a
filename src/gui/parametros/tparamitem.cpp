/*
 * Builds one fixed-height row for a parameter: a bold name, a small wrapped description and a
 * value input at a fixed position. The constructor reads the stored value first and keeps it as
 * ValorAnterior. Every later edit is written straight into the descriptor's Valor, so saving needs
 * only the descriptor. A double-click on the name, caught by an event filter, copies a sentence
 * about the parameter and turns the name blue.
 */
#include "parametros/tparamitem.h"

#include "params/tparametro.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

TParamItem::TParamItem(TParametro* parametro, QWidget* parent) : QFrame(parent), m_parametro(parametro)
{
    // The read happens before any child widget exists, so a failure here leaves nothing half
    // built.
    m_parametro->Ler();
    m_parametro->ValorAnterior = m_parametro->Valor;

    setObjectName(QStringLiteral("TParamItem_") + parametro->Parametro);
    // The height is fixed and the children are placed by absolute geometry rather than by a
    // layout.
    setFixedHeight(Altura);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    lbNome = new QLabel(parametro->Parametro, this);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    QFont fn = lbNome->font();
    fn.setPointSize(16);
    fn.setBold(true);
    lbNome->setFont(fn);
    lbNome->move(10, 5);
    lbNome->adjustSize();
    lbNome->setToolTip(QStringLiteral("Grupo: ") + parametro->Grupo);
    lbNome->installEventFilter(this);

    lbDescricao = new QLabel(parametro->Descricao, this);
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    lbDescricao->setGeometry(10, 30, 470, 50);
    lbDescricao->setWordWrap(true);
    lbDescricao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The box is sized for a small font; the whole text stays reachable when it does not fit.
    QFont fd = lbDescricao->font();
    fd.setPointSize(8);
    lbDescricao->setFont(fd);
    lbDescricao->setToolTip(parametro->Descricao);

    QFont fv = font();
    fv.setPointSize(16);
    if (parametro->Opcoes.isEmpty()) {
        edValor = new QLineEdit(parametro->Valor, this);
        edValor->setObjectName(QStringLiteral("edValor"));
        edValor->setFont(fv);
        edValor->setGeometry(500, 12, 200, edValor->sizeHint().height());
        connect(edValor, &QLineEdit::textChanged, this, [this](const QString& t) { m_parametro->Valor = t; });
    } else {
        cbValor = new QComboBox(this);
        cbValor->setObjectName(QStringLiteral("cbValor"));
        cbValor->setFont(fv);
        cbValor->addItems(parametro->Opcoes);
        // The stored value may differ in case ("s"); it stays as stored until the user picks one.
        int indice = -1;
        for (int i = 0; i < parametro->Opcoes.size(); ++i)
            if (parametro->Opcoes[i].compare(parametro->Valor, Qt::CaseInsensitive) == 0) indice = i;
        cbValor->setCurrentIndex(indice);
        cbValor->setGeometry(500, 12, 200, cbValor->sizeHint().height());
        connect(cbValor, &QComboBox::currentTextChanged, this, [this](const QString& t) { m_parametro->Valor = t; });
    }
}

QWidget* TParamItem::Entrada() const
{
    // The constructor makes exactly one of the two inputs, so this returns the one that exists.
    return edValor ? static_cast<QWidget*>(edValor) : static_cast<QWidget*>(cbValor);
}

QString TParamItem::TextoCopia() const
{
    // The group part comes from the name's hint, which already begins with "Grupo: ".
    return QStringLiteral("Parâmetro ") + lbNome->toolTip() + QStringLiteral(" Param: ") + m_parametro->Parametro
        + QStringLiteral(" que ") + m_parametro->Descricao;
}

void TParamItem::CopiarTexto()
{
    QApplication::clipboard()->setText(TextoCopia());
    QPalette p = lbNome->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    lbNome->setPalette(p);
}

bool TParamItem::eventFilter(QObject* o, QEvent* e)
{
    if (o == lbNome && e->type() == QEvent::MouseButtonDblClick) {
        CopiarTexto();
        // Returning true consumes the double-click; every other event is passed on.
        return true;
    }
    return QFrame::eventFilter(o, e);
}
