#pragma once
// Finished-goods stock postings: the entry of produced pairs into stock (stock entry rows plus their
// production links) and the ready-delivery entry of a partial posting.
#include "sql/equilarerror.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class TConexao;
class TSQLQuery;

// An entry request that cannot be carried out; raised before anything is written.
class ELancProducaoEstoqueException : public EQuilarError {
public:
    using EQuilarError::EQuilarError;
};

// One finished-goods entry request. Texts empty and numbers 0 when not needed.
struct TRegEntradaEstoqueProd {
    qint32 Filial = 0;
    QString Usuario;
    QString Docto;               // empty: "PRODES"
    QDateTime DataLanc;          // only the date is stored
    quint8 TipoLancProducaoEstoque = 0;
    QString RegSpedK280MesAno;
    QString RegSpedK280;
    QString Programacao;
    QString Ficha;
    QString Subficha;
    qint32 CodigoCxColet = 0;
    qint32 CodigoCxUnit = 0;
    QString Pedido;
    QString ItemPed;
    qint32 IdMovEstInterno = 0;
    QString Produto;
    QString Padroniz;
    QString Tamanho;
    double Qtde = 0;
};

// Entry kinds of TRegEntradaEstoqueProd::TipoLancProducaoEstoque.
namespace TipoLancEstoque {
constexpr quint8 CaixaUnitaria = 0;
constexpr quint8 CaixaColetiva = 1;
constexpr quint8 Ficha = 2;
constexpr quint8 SubFicha = 3;
constexpr quint8 ItemPedido = 4;
constexpr quint8 ItemPedidoQtde = 5;
constexpr quint8 Avulso = 6;
constexpr quint8 MovEstoqueInterno = 8;
} // namespace TipoLancEstoque

// One row of the work list: an order item's size with what is ordered, already entered and to enter now.
struct TItemEntradaEstoque {
    QString PEDIDO_IT, ITEM_IT, PROD_IT, PADRON_IT, PROG_IT, FICHA_IT, TAM_IT;
    double QTPED_IT = 0;
    int FILIAL_PEDVENDA = 0;
    int FILIAL_PROGRAMACAO = 0;
    double QTDE_JA_LANCADA = 0;
    double QTDE_NOVO_LANC = 0;
};

class TdmEstoqueProducao {
public:
    explicit TdmEstoqueProducao(TConexao* conexao = nullptr);
    ~TdmEstoqueProducao();
    TdmEstoqueProducao(const TdmEstoqueProducao&) = delete;
    TdmEstoqueProducao& operator=(const TdmEstoqueProducao&) = delete;

    // Binds every statement of the module to the connection.
    void AtribuirConexao(TConexao* conexao);
    TConexao* Conexao() const { return m_conexao; }

    // Performs one entry. Throws ELancProducaoEstoqueException for an invalid request (nothing
    // written), EDatabaseError for a database failure (nothing of the entry stays written).
    // Joins the connection's active transaction, otherwise runs in a transaction of its own.
    void LancarEntradaEstoque(const TRegEntradaEstoqueProd& reg);

    // Ready-delivery entry of a partial posting: `pares` pairs of size `tamanho` of the sheet's
    // pending order item move into product stock (dataBaixa = the posting moment); the rest of
    // that size becomes a new order item. No transaction of its own.
    void EntradaProntaEntrega(const QString& prog, const QString& ficha, int pares, const QString& tamanho,
                              const QDateTime& dataBaixa);

    // Branch of the last entry row written (0 before any).
    int UltimaFilial() const { return m_ultimaFilial; }

    // Allots up to n pairs to a row (what it can still take, never below 0); stores the amount,
    // rounded to 8 decimals, in QTDE_NOVO_LANC and returns it.
    static double Distribuir(TItemEntradaEstoque& item, double n);
    // Stock item code: product [+ "." + pattern] [+ "." + size], "*" and empty parts left out.
    static QString CodigoItemEstoque(const QString& produto, const QString& padron, const QString& tamanho);
    // Fixed-column grid of a collective box: (size, pairs) for positions 1, 4, 7 ... below 100,
    // up to the first blank size; pairs that are not an integer read 0.
    static QVector<QPair<QString, int>> GradeCaixaColetiva(const QString& numeracao, const QString& qtPares);

private:
    struct TConfigEntrada {
        bool AtuCodCxColet = true;
        bool AtuCodCxUnit = true;
        bool AtuFilialProg = false;
    };
    TConfigEntrada LerConfiguracao();
    void CarregarItens(const QString& sql, const QVector<QPair<QString, QVariant>>& params);
    // The sizes' entry rows and links, in order, in one execution (two when a size's product stock
    // item must be created first).
    void GravarItens(const TRegEntradaEstoqueProd& reg, const TConfigEntrada& cfg,
                     const QVector<const TItemEntradaEstoque*>& itens);
    static int FilialEntrada(const TRegEntradaEstoqueProd& reg, const TConfigEntrada& cfg, const TItemEntradaEstoque& it);
    int ItemEstoque(const QString& produto, const QString& padron, const QString& tamanho, int filial);
    int ProximoId(const QString& generator);
    TSQLQuery& Q(std::unique_ptr<TSQLQuery>& q, const char* nome);

    TConexao* m_conexao = nullptr;
    int m_ultimaFilial = 0;
    QVector<TItemEntradaEstoque> m_itens;
    QHash<int, QString> m_textosEntrada;

    std::unique_ptr<TSQLQuery> m_sqlConfig, m_sqlItens, m_sqlCxUnit, m_sqlCxColet, m_sqlSubProd, m_sqlGen,
        m_sqlInsEntrada, m_sqlItemEstoque, m_sqlDescItem, m_sqlInsItemEstoque, m_sqlPronta,
        m_sqlInsMov, m_sqlUpdItem, m_sqlUpdGrade, m_sqlMaxItem, m_sqlItemPV, m_sqlInsItemPV, m_sqlInsGrade;
};
