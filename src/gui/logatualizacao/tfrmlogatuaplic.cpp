/*
 * Shows the version log of a program and form. The constructor fetches the list, keeps the
 * versions visible to the current user and company, and places them in a table model behind a
 * sorting, text-filtering proxy. The table's delegate paints rows newer than the running program's
 * release in its own colours. The current row's HTML description goes to a browser that loads no
 * external resource. Every row index the window exposes is a proxy row, mapped back to the model
 * before a version is read.
 */
#include "logatualizacao/tfrmlogatuaplic.h"

#include "componentes/guiutil.h"
#include "frame/janelassuporte.h"
#include "routines/rotinas.h"
#include "sql/equilarerror.h"
#include "system/tsistema.h"
#include "componentes/tksbutton.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- list, filter, drawing

class TModeloVersoes : public QAbstractTableModel {
public:
    // Colunas is the column count, not a column.
    enum { ColVersao, ColData, ColEmpresa, Colunas };
    // Carries each cell's raw value, so the proxy can sort versions as numbers and dates as QDate
    // rather than their "dd/MM/yyyy" text, which would order by day first.
    static constexpr int PapelValor = Qt::UserRole;

    TModeloVersoes(QList<TVersaoAplicativo> versoes, int release, QObject* pai)
        : QAbstractTableModel(pai), m_versoes(std::move(versoes)), m_release(release)
    {
    }
    // A flat table: only the invisible root has rows and columns.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : m_versoes.size(); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : Colunas; }
    // Takes a source-model row with no bounds check.
    const TVersaoAplicativo& Versao(int linha) const { return m_versoes[linha]; }
    // An unknown release (-1) marks nothing. Otherwise a row is new only when its version number
    // is above the release, so release 40 marks 41 but not 40.
    bool Nova(int linha) const { return m_release >= 0 && m_versoes[linha].Versao > m_release; }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid()) return {};
        const TVersaoAplicativo& v = m_versoes[i.row()];
        switch (papel) {
        case Qt::DisplayRole:
            if (i.column() == ColVersao) return v.Versao;
            if (i.column() == ColData) return v.Data.toString(QStringLiteral("dd/MM/yyyy"));
            return v.Empresa;
        case PapelValor:
            if (i.column() == ColVersao) return v.Versao;
            if (i.column() == ColData) return v.Data;
            return v.Empresa;
        case Qt::TextAlignmentRole:
            // Company names are left-aligned; version and date are centred.
            return int(i.column() == ColEmpresa ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        default:
            return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int papel) const override
    {
        if (o != Qt::Horizontal) return QAbstractTableModel::headerData(s, o, papel);
        if (papel == Qt::DisplayRole) {
            static const char* const titulos[] = {"Versão", "Data", "Empresa"};
            // s indexes titulos directly, so only the three model columns are valid sections here.
            return QString::fromUtf8(titulos[s]);
        }
        if (papel == Qt::TextAlignmentRole) return int(s == ColEmpresa ? Qt::AlignLeft : Qt::AlignCenter);
        return {};
    }

private:
    QList<TVersaoAplicativo> m_versoes;
    int m_release;
};

// Filters on the description text as typed: no expression is built from it.
class TFiltroVersoes : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void DefinirTexto(const QString& texto)
    {
        // Trimmed before use; invalidateFilter makes the proxy run filterAcceptsRow again for
        // every row.
        m_texto = texto.trimmed();
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int linha, const QModelIndex&) const override
    {
        auto* m = static_cast<TModeloVersoes*>(sourceModel());
        // The model has no hierarchy, so linha is the source row; matching is left to
        // DescricaoContem.
        return DescricaoContem(m->Versao(linha).Descricao, m_texto);
    }

private:
    QString m_texto;
};

namespace {

class TDelegadoVersoes : public QStyledItemDelegate {
public:
    TDelegadoVersoes(TFiltroVersoes* filtro, QObject* pai) : QStyledItemDelegate(pai), m_filtro(filtro) {}

    // Newer releases get their own colours whatever the style would draw for a selection.
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override
    {
        auto* m = static_cast<TModeloVersoes*>(m_filtro->sourceModel());
        // i is a proxy index; Nova needs the source row, which differs from it once rows are
        // sorted or filtered.
        if (!m->Nova(m_filtro->mapToSource(i).row())) {
            QStyledItemDelegate::paint(pintor, opcao, i);
            return;
        }
        QStyleOptionViewItem op(opcao);
        initStyleOption(&op, i);
        const bool selecionada = op.state & QStyle::State_Selected;
        op.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus); // the style would tint the colours
        // New rows are blue with white text when selected, and pinkish red with black text
        // otherwise.
        op.backgroundBrush = selecionada ? QColor(0, 128, 255) : QColor(255, 128, 128);
        op.palette.setColor(QPalette::Text, selecionada ? QColor(Qt::white) : QColor(Qt::black));
        const QWidget* w = op.widget;
        // Falls back to the application style when the option carries no widget.
        QStyle* estilo = w ? w->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &op, pintor, w);
    }

private:
    TFiltroVersoes* m_filtro;
};

// Shows the description's own text only: nothing is fetched, from the network or from files.
class TNavegadorDescricao : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int tipo, const QUrl&) override
    {
        // A blank pixel instead of the broken-picture sign.
        if (tipo == QTextDocument::ImageResource) {
            // Every image the HTML refers to gets this one pixel; any other resource type gets an
            // empty value, so nothing is loaded.
            QImage vazio(1, 1, QImage::Format_ARGB32);
            vazio.fill(Qt::transparent);
            return vazio;
        }
        return {};
    }
};

int ReleaseDoPrograma()
{
    try {
        // When ReleaseArquivo throws EQuilarError the result is -1, which Nova treats as no
        // release, so the window still opens with no row marked.
        return ReleaseArquivo(QCoreApplication::applicationFilePath());
    } catch (const EQuilarError&) {
        return -1;
    }
}

} // namespace

// ---------------------------------------------------------------- window

TfrmLogAtuAplic::TfrmLogAtuAplic(QWidget* dono, const QString& programa, const QString& formulario)
    : TfMdiChild(dono, QStringLiteral("/Log Alteracoes"))
{
    setObjectName(QStringLiteral("frmLogAtuAplic"));
    setWindowTitle(QStringLiteral("Atualização do Aplicativo - Log de Versões"));
    resize(900, 560);

    TSistema& s = Sistema();
    // VersoesVisiveis narrows the fetched list to the current user and company before the model
    // takes it; an exception from Listar leaves the constructor before any widget is made.
    const QList<TVersaoAplicativo> versoes = VersoesVisiveis(
        TClienteLogAtualizacao(TClienteLogAtualizacao::UrlConfigurada()).Listar(programa, formulario), s.Usuario,
        s.CodEmpresa);
    m_release = ReleaseDoPrograma();
    m_modelo = new TModeloVersoes(versoes, m_release, this);
    m_filtro = new TFiltroVersoes(this);
    m_filtro->setSourceModel(m_modelo);
    // Sorting reads PapelValor, the raw value, not the displayed text.
    m_filtro->setSortRole(TModeloVersoes::PapelValor);

    auto* layout = new QVBoxLayout(this);
    auto* cima = new QHBoxLayout;
    // Stretch 1 gives the list and the description all height left over by the filter and footer
    // rows.
    layout->addLayout(cima, 1);

    auto* gbVersoes = new QGroupBox(QStringLiteral("Atualizações * "), this);
    auto* lv = new QVBoxLayout(gbVersoes);
    dbgVersoes = new QTableView(gbVersoes);
    dbgVersoes->setObjectName(QStringLiteral("dbgVersoes"));
    dbgVersoes->setModel(m_filtro);
    dbgVersoes->setItemDelegate(new TDelegadoVersoes(m_filtro, dbgVersoes));
    dbgVersoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgVersoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgVersoes->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgVersoes->setAlternatingRowColors(true);
    QPalette pg = dbgVersoes->palette();
    pg.setColor(QPalette::AlternateBase, QColor(215, 255, 255));
    dbgVersoes->setPalette(pg);
    dbgVersoes->verticalHeader()->hide();
    // Each row is one line of text plus 6 pixels.
    dbgVersoes->verticalHeader()->setDefaultSectionSize(dbgVersoes->fontMetrics().height() + 6);
    dbgVersoes->horizontalHeader()->setSectionsClickable(true);
    dbgVersoes->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 shows no indicator at first, and the proxy is not sorted, so rows keep the
    // service's order until a title is clicked.
    dbgVersoes->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    dbgVersoes->horizontalHeader()->setStretchLastSection(true);
    dbgVersoes->horizontalHeader()->setSectionResizeMode(TModeloVersoes::ColVersao, QHeaderView::ResizeToContents);
    dbgVersoes->horizontalHeader()->setSectionResizeMode(TModeloVersoes::ColData, QHeaderView::ResizeToContents);
    // A title click always sorts ascending by that column.
    connect(dbgVersoes->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        // The view hands this to the proxy, which sorts by PapelValor.
        dbgVersoes->sortByColumn(coluna, Qt::AscendingOrder);
    });
    lv->addWidget(dbgVersoes);
    // With the list at a fixed width, the description's stretch of 1 takes all spare width.
    gbVersoes->setFixedWidth(330);
    cima->addWidget(gbVersoes);

    auto* gbDescricao = new QGroupBox(QStringLiteral("Descrição da Atualização"), this);
    auto* ld = new QVBoxLayout(gbDescricao);
    wbDescricao = new TNavegadorDescricao(gbDescricao);
    wbDescricao->setObjectName(QStringLiteral("wbDescricao"));
    // Clicking a link in the description neither navigates the browser nor opens it elsewhere.
    wbDescricao->setOpenLinks(false);
    wbDescricao->setOpenExternalLinks(false);
    ld->addWidget(wbDescricao);
    cima->addWidget(gbDescricao, 1);

    auto* baixo = new QHBoxLayout;
    auto* gbFiltro = new QGroupBox(QStringLiteral(" Filtrar Resultado "), this);
    auto* lf = new QHBoxLayout(gbFiltro);
    lf->addWidget(new QLabel(QStringLiteral("Descrição da Atualização"), gbFiltro));
    edFiltro = new QLineEdit(gbFiltro);
    edFiltro->setObjectName(QStringLiteral("edFiltro"));
    ForcarMaiusculas(edFiltro);
    lf->addWidget(edFiltro, 1);
    btnFiltrar = new TKSButton(QStringLiteral("Filtrar"), QStringLiteral("PESQUISAR"), gbFiltro);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmLogAtuAplic::btnFiltrarClick);
    lf->addWidget(btnFiltrar);
    baixo->addWidget(gbFiltro, 1);
    layout->addLayout(baixo);

    auto* rodape = new QHBoxLayout;
    lbAviso = new QLabel(QStringLiteral("* As versões marcadas em vermelho, não estão valendo para esse sistema. "
                                        "Atualize o Sistema clicando em SISTEMA>ATUALIZAR APLICATIVO."),
                         this);
    lbAviso->setObjectName(QStringLiteral("lbAviso"));
    lbAviso->setWordWrap(true);
    QPalette pa = lbAviso->palette();
    pa.setColor(QPalette::WindowText, Qt::red);
    lbAviso->setPalette(pa);
    QFont fa = lbAviso->font();
    fa.setBold(true);
    lbAviso->setFont(fa);
    rodape->addWidget(lbAviso, 1);
    btnFechar = new TKSButton(QStringLiteral("&Fechar"), QStringLiteral("FECHAR"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    // Closes the child window; nothing is returned to the opener.
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    rodape->addWidget(btnFechar);
    layout->addLayout(rodape);

    // Follows the operator's moves through the table; a filter change instead reaches
    // MostrarDescricao through IrParaPrimeira.
    connect(dbgVersoes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmLogAtuAplic::MostrarDescricao);
    IrParaPrimeira();
}

void TfrmLogAtuAplic::Registrar()
{
    // The factory takes the program and the form from the first two arguments; value() gives an
    // empty string for a missing one. A null return after the error box means no window was
    // opened.
    DefinirFabricaJanelaSuporte(TJanelaSuporte::LogAtuAplic,
                                [](TfMdiChild* dono, const QStringList& argumentos) -> TfMdiChild* {
                                    try {
                                        return new TfrmLogAtuAplic(dono, argumentos.value(0), argumentos.value(1));
                                    } catch (const EQuilarError& e) {
                                        ExibirExcecao(e.Mensagem());
                                        return nullptr;
                                    }
                                });
}

int TfrmLogAtuAplic::Linhas() const { return m_filtro->rowCount(); }

TVersaoAplicativo TfrmLogAtuAplic::Linha(int i) const
{
    // i is a row as shown (proxy); column 0 is enough because each row maps to one version.
    return m_modelo->Versao(m_filtro->mapToSource(m_filtro->index(i, 0)).row());
}

bool TfrmLogAtuAplic::Marcada(int i) const
{
    // Same proxy-to-source mapping as Linha, so the answer matches the colour drawn for that
    // visible row.
    return m_modelo->Nova(m_filtro->mapToSource(m_filtro->index(i, 0)).row());
}

void TfrmLogAtuAplic::IrParaPrimeira()
{
    // With no visible rows (empty list or nothing matching) nothing is selected, and
    // MostrarDescricao then clears the description.
    if (m_filtro->rowCount() > 0) dbgVersoes->setCurrentIndex(m_filtro->index(0, 0));
    // Called directly because setCurrentIndex emits no currentRowChanged when the first row is
    // already current, as after a filter that keeps the same first row.
    MostrarDescricao();
}

void TfrmLogAtuAplic::MostrarDescricao()
{
    const QModelIndex atual = dbgVersoes->currentIndex();
    if (!atual.isValid()) {
        wbDescricao->clear();
        return;
    }
    // The description goes in as HTML; the browser's loadResource keeps any image or other
    // reference from loading.
    wbDescricao->setHtml(m_modelo->Versao(m_filtro->mapToSource(atual).row()).Descricao);
}

void TfrmLogAtuAplic::btnFiltrarClick()
{
    // The filter is applied only on this button, not while typing, and the selection goes back to
    // the first row that remains.
    m_filtro->DefinirTexto(edFiltro->text());
    IrParaPrimeira();
}

void TfrmLogAtuAplic::FormShow()
{
    TfMdiChild::FormShow();
    // This window has no support menu of its own.
    if (auto* botao = findChild<QToolButton*>(QStringLiteral("cpbLogSis"))) botao->hide();
}
