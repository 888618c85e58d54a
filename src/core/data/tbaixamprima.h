#pragma once
// Raw-material issues of the posting station: the material consumed by a collective box or by a
// whole sheet leaves stock as SAIDAMP document lines (one document per order: branch + the last six
// characters of the order number).
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class TConexao;
class TSQLQuery;

// Settings of both issues (PARAM group QUILAR), read once by the posting screen.
struct TConfigBaixaMPrima {
    bool BX_ESTOQUE_MPRIMA_TALAO = false;
    int FILIAL_BX_ESTOQUE_TALAO = 0;
    QString TIPOPED_BX_ESTOQUE_TALAO;   // order types, each between commas
    QString SETOR_BX_ESTOQUE_TALAO;     // sectors, each between commas
    bool BX_ESTOQUE_MPRIMA_FICHA = false;
    int FILIAL_BX_ESTOQUE_FICHA = 0;
    QString TIPOPED_BX_ESTOQUE_FICHA;   // comma-separated order types; empty: all
    QString SETOR_BX_ESTOQUE_FICHA;     // the one sector of the sheet issue
};

class TBaixaMPrima {
public:
    TBaixaMPrima(TConexao* conexao, const TConfigBaixaMPrima& config);
    ~TBaixaMPrima();
    TBaixaMPrima(const TBaixaMPrima&) = delete;
    TBaixaMPrima& operator=(const TBaixaMPrima&) = delete;

    const TConfigBaixaMPrima& Config() const { return m_cfg; }

    // Whether a box posting of an order of type tipoPv in sector setor issues raw material.
    static bool DeveBaixarCaixa(const TConfigBaixaMPrima& cfg, const QString& tipoPv, const QString& setor);
    // Whether a posting of reading kind tipo in sector setor issues raw material for the sheet.
    static bool DeveBaixarFicha(const TConfigBaixaMPrima& cfg, const QString& tipo, const QString& setor);

    // Box issue: the consumption of the box's sizes and pairs (blank-separated lists), one line per
    // raw material and colour, all applied together (joins an active transaction). Branch not
    // configured: error box and nothing else. dataHora invalid: the station's clock.
    void BaixaMPrimaCaixa(const QString& prog, const QString& pedido, const QString& item,
                          const QString& numeracao, const QString& qtPares, const QString& usuario,
                          const QDateTime& dataHora = {});

    // Sheet issue: the consumption of the sheet's order items (restricted to TIPOPED_BX_ESTOQUE_FICHA),
    // one document per order; the lines in one statement (a very long list in a few), dated with the
    // server's clock.
    void BaixaMPrimaFicha(const QString& prog, const QString& ficha, const QString& usuario);

    // The filter text of the sheet issue (values as SQL string literals).
    QString FiltroFicha(const QString& prog, const QString& ficha) const;
    // Largest ITEM_SMP of the document + 1 (1 for a new document).
    int ProximoItem(int filial, const QString& docto);
    // Document number of an order: its last six characters.
    static QString DoctoPedido(const QString& pedido);

private:
    // A box issue's line.
    struct TLinhaSaida {
        int Filial = 0;
        QString Docto;
        int Item = 0;
        QDateTime Data;
        int MPrima = 0;
        QString Cor;
        QString Usuario;
        QString Prog;
        QVariant Qtde;
    };
    void InserirLinha(const TLinhaSaida& l);
    // The sheet issue's lines as one block: one line per entry, true where a document starts.
    static QString BlocoLinhasFicha(const QVector<bool>& inicioDocto);

    TConexao* m_conexao = nullptr;
    TConfigBaixaMPrima m_cfg;
    std::unique_ptr<TSQLQuery> m_sqlDocto, m_sqlIns, m_sqlConsumo, m_sqlLinhasFicha;
    QHash<QString, QString> m_textosLinhasFicha; // by where documents start ("100...")
};
