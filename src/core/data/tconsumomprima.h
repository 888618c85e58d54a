#pragma once
// Raw-material consumption of order items, computed by the database procedures
// CONSUMO_MPRIMA_WHERE / CONSUMO_MPRIMA_WHERE2 from a filter text, and the consumption of a
// collective box's size grid per raw material and colour.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TConexao;

// The rows of a result set, detached from its statement.
struct TPacoteConsumo {
    QStringList Campos;
    QVector<QVector<QVariant>> Linhas;

    int RecordCount() const { return Linhas.size(); }
    bool IsEmpty() const { return Linhas.isEmpty(); }
    int IndiceCampo(const QString& nome) const; // -1 when absent (case-insensitive)
    QVariant Valor(int linha, const QString& campo) const; // null when the field is absent
};

class TConsumoMPrima {
public:
    TConsumoMPrima() = default;

    TConexao* Conexao = nullptr;
    QString ProgLista;             // comma-separated programs
    QString ProgIni, ProgFim;
    QString FichaIni, FichaFim;
    QString Pedido, Item;
    QString PedidoDiferente;
    int CodCli = 0;
    QString TipoPv;
    QDate EmissaoPv;
    QString SitLista;              // comma-separated item situations
    QString ProdIni, PadronIni;
    QDate DtFaturIni, DtFaturFim;
    int MPrima = 0;
    bool Opcao = false;
    bool UsarWhere2 = false;
    QStringList CamposExtras;      // select expressions written by the caller's code
    QStringList JoinsExtras;       // join lines written by the caller's code
    QStringList CondicoesExtras;   // conditions written by the caller's code
    QString OrderBy;

    // Empties the filters (not the program end, sheet range end, MPrima, Opcao, the lists nor OrderBy).
    void LimparFiltros();

    // The condition handed to the procedure; every value in it is an SQL string literal.
    QString Filtro() const;
    // The statement lines; the filter travels as the bound parameter PWHERE, MPrima as PMPRIMA.
    QStringList Instrucao() const;
    // Runs the statement and returns its rows.
    TPacoteConsumo ObterDados();

    // SQL string literal of a value (apostrophes doubled).
    static QString Citar(const QString& valor);
};

// One raw material and colour with the quantity consumed.
struct TConsumoItem {
    int MPrima = 0;
    QString Cor;
    double Consumo = 0;
    bool operator==(const TConsumoItem& o) const { return MPrima == o.MPrima && Cor == o.Cor && Consumo == o.Consumo; }
};

// Aggregates procedure rows (PMPRIMA, PCOR, PTAM, PCONSUMO) over a box's size list and pair list
// (blank-separated; the i-th pair count belongs to the i-th size; a count that is not an integer is 0;
// counts without a size add nothing). Sorted by raw material, then colour.
QVector<TConsumoItem> SomarConsumoCaixa(const TPacoteConsumo& dados, const QString& numeracao,
                                        const QString& qtPares);

// Consumption of a collective box of order `pedido`, item `item`.
QVector<TConsumoItem> ConsumoCaixaColetiva(TConexao* conexao, const QString& pedido, const QString& item,
                                           const QString& numeracao, const QString& qtPares);
