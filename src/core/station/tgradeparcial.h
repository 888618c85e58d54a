#pragma once
// The size grid of a partial posting: per size, the pairs pending in the sector (or typed by the
// operator), their total in the screen's quantity format, and the data of the open panel.
#include <QAbstractTableModel>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

struct TLinhaGradeParcial {
    QString Tamanho;
    QVariant Qtde; // double; null while empty
};

// Rows are sizes in size order; column TAMANHO is read-only, QTDE takes a number or nothing.
class TGradeParcial : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { ColTamanho, ColQtde, NumColunas };

    explicit TGradeParcial(QObject* parent = nullptr);

    // Decimals of the quantity format (0, or 3 with CAMPO_QTDE_CASA_DECIMAL); group separators
    // and decimal point of the locale.
    void DefinirFormato(int casasDecimais, const QLocale& locale = QLocale());
    QString FormatarQtde(double valor) const;

    void Limpar();
    void Adicionar(const QString& tamanho, const QVariant& qtde);
    // -1 when the size is not in the grid.
    int Localizar(const QString& tamanho) const;
    // Takes pairs off a size; an empty quantity counts as 0.
    void Subtrair(int linha, double qtde);
    // Same rows and quantities as `origem` (the format stays).
    void CopiarDe(const TGradeParcial& origem);
    // A number (or text in the locale's or the C format); null or blank empties the size. False for
    // anything else or a row out of range.
    bool DefinirQtde(int linha, const QVariant& qtde);

    const QVector<TLinhaGradeParcial>& Linhas() const { return m_linhas; }
    QString Tamanho(int linha) const { return m_linhas.value(linha).Tamanho; }
    QVariant Qtde(int linha) const { return m_linhas.value(linha).Qtde; }
    // An empty quantity reads 0.
    double QtdeValor(int linha) const { return m_linhas.value(linha).Qtde.toDouble(); }

    // TOT_QTDE: the sum of the quantities; null when no size has one.
    QVariant TotQtde() const;
    // TOT_QTDE in the quantity format; empty when null.
    QString TextoTotal() const;
    // The total shows as zero (empty quantities everywhere is not "nothing pending").
    bool NadaPendente() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void TotalAlterado();

private:
    QVector<TLinhaGradeParcial> m_linhas;
    int m_casas = 0;
    QLocale m_locale;
};

// What "Gravar" tells the panel.
struct TResultadoGravarParcial {
    bool Fechar = false; // saved, or nothing was left to post: the panel closes
    QString Dialogo;     // an error dialog to show; the panel stays open
};

// The partial posting the panel shows: the reading, the pending grid (cdsBxParcialAux) and the
// edit grid (cdsBxParcial) the operator types into. The station fills it and answers the buttons.
class TBaixaParcial {
public:
    QString Prog, Ficha, SubFicha, Produto, Padronizacao;
    TGradeParcial Pendente;
    TGradeParcial Edicao;
    bool EtiquetaVisivel = false;
    std::function<TResultadoGravarParcial()> Gravar; // "Gravar"
    std::function<void()> Etiqueta;                  // "Etiqueta"
};
