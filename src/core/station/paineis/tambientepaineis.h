#pragma once
// What the posting screen's live panels share: their settings, clocks and look-ups, the quantity
// format, the colour values of the grids and a table-model base that names columns by field.
#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

class TConexao;

// Colour values as the grids' rules give them: 24 bits, red in the low byte.
namespace CoresPainel {
constexpr int Nenhuma = -1;
constexpr int PendenteAberto = 7434751;     // light red: pairs still to post
constexpr int PendenteConcluido = 13762468; // light green: nothing left
constexpr int TotalEsteira = 12320767;      // light yellow: conveyor totals
// Components of a colour value (for the GUI's QColor).
constexpr int Vermelho(int cor) { return cor & 0xFF; }
constexpr int Verde(int cor) { return (cor >> 8) & 0xFF; }
constexpr int Azul(int cor) { return (cor >> 16) & 0xFF; }
} // namespace CoresPainel

// Item roles of every panel model beside the standard ones.
enum TPapelPainel {
    PapelCor = Qt::UserRole + 1, // int colour value of the cell, invalid when drawn normally
    PapelValor,                  // raw value (number, date, text), null when empty
    PapelNomeCampo,              // headerData(Horizontal): the column's field name
    PapelVisivel,                // headerData(Horizontal): bool, the column is shown
};

// Settings of the panels, read once when the screen is created.
struct TConfigPaineis {
    bool ModoBipagem = false;          // ini MODO_BIPAGEM = "S": no panel of page "Geral" loads
    int QtdeDiasAnterior = 1;          // QTDE_DIAS_ANTERIOR, normalised to 1 … 30
    int QtdeDiasProgPend = 5;          // QTDE_DIAS_PROG_PEND, 0 → 5
    bool ExibirPagDetFichaCorte = false; // ini EXIBIR_PAG_DET_FICHA_CORTE = "S"
    bool CampoQtdeCasaDecimal = false; // CAMPO_QTDE_CASA_DECIMAL = "S": quantities with 3 decimals
    bool BaixaSetorEntrada = false;    // BAIXA_SETOR_ENTRADA = "S": entry columns of "Setores atualizados"
    QString CodEmpresa;                // TSistema::CodEmpresa ("POLENTO", "VIRENTE" act here)
    bool ExibirAtuCodCxUnit = false;   // EXIBIR_ATU_CODCXUNIT = "S": conveyor view on
    int EsteiraQtde = 0;               // ESTEIRA_QTDE
    int EsteiraTempo = 0;              // ESTEIRA_TEMPO (minutes)
    QString Esteira1TempoSetor;        // ESTEIRA1_TEMPO_SETOR

    // Applies the clamps of the settings table (idempotent).
    void Normalizar();
};

// Services the panels take from their surroundings; each has a working default.
struct TAmbientePaineis {
    TConfigPaineis Config;
    TConexao* Conexao = nullptr;
    // The database server's date-time (default Sistema().DataHoraServidor()).
    std::function<QDateTime()> AgoraServidor;
    // The station's own date (default QDate::currentDate()).
    std::function<QDate()> HojeEstacao;
    // Employee name by code, from the owner's employee list; names stay empty without one.
    std::function<QString(const QString&)> NomeFuncionario;
    // Every sector's grouping sector ("" when none), current at the call; the station gives the
    // data module's. Unset, the panels read them with their mark.
    std::function<QHash<QString, QString>()> Agrupamentos;
    // Reads UTILIZAR_PARES_PEND_SETOR_PROD (default Sistema().GetParametro at every call).
    std::function<QString()> UtilizarParesPendSetorProd;
    QLocale Locale; // number formats

    QDateTime Agora() const;
    QDate Hoje() const;
    QString Funcionario(const QString& codigo) const;
    // "###,###,##0.000" with CAMPO_QTDE_CASA_DECIMAL, else "###,###,##0".
    QString FormatarQtde(double valor) const;
    // Delphi-style "#,##0" with the given decimals in this locale.
    QString FormatarNumero(double valor, int decimais) const;
};

// Table model with named columns, a visibility flag per column and a colour per cell.
class TModeloPainel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloPainel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    virtual QStringList NomesColunas() const = 0;
    virtual QString Titulo(int coluna) const = 0; // caption
    virtual bool ColunaVisivel(int coluna) const { return true; }
    // Colour value of a cell, CoresPainel::Nenhuma when drawn normally.
    virtual int Cor(int linha, int coluna) const { return CoresPainel::Nenhuma; }
    // Raw value of a cell (null when empty) and its display text.
    virtual QVariant Valor(int linha, int coluna) const = 0;
    virtual QString Texto(int linha, int coluna) const;

    int IndiceColuna(const QString& nome) const; // -1 when absent
    QVariant Valor(int linha, const QString& coluna) const { return Valor(linha, IndiceColuna(coluna)); }
    QString Texto(int linha, const QString& coluna) const { return Texto(linha, IndiceColuna(coluna)); }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // Column captions or visibility changed (the grid re-reads PapelVisivel / captions).
    void ColunasAlteradas();

protected:
    // Numeric columns are right-aligned.
    virtual bool ColunaNumerica(int coluna) const { return false; }
};
