#pragma once
// The pending panel ("Qtde Pendente por Programação"): per program, the pairs still to be posted
// in each of the first 40 sectors of the sector panel. Rows are never removed.
#include "station/paineis/tambientepaineis.h"
#include "station/paineis/tpassadopaineis.h"

#include <QMap>
#include <QSet>

#include <QVector>
#include <array>
#include <functional>
#include <memory>

class TSQLQuery;
class TPainelSetores;

struct TPendenteProg {
    QString PROG;
    double QTPARES = 0;
    std::array<double, 40> SETOR{}; // SETOR01 … SETOR40
};

class TPainelPendentes : public TModeloPainel {
    Q_OBJECT
public:
    static constexpr int MaxSetores = 40;

    TPainelPendentes(const TAmbientePaineis& ambiente, TPainelSetores& setores, QObject* parent = nullptr);
    ~TPainelPendentes() override;

    // Gives the i-th sector of the sector panel (i ≤ 40) the column SETORii: caption, visibility
    // and the sector's CAMPO_PEND. Skipped in scan-only mode.
    void DefinirColunasPendentes();
    // Adds or recomputes one program. Skipped in scan-only mode.
    void AtualizarPendenteProg(const QString& prog);
    // A posting this station has just written, taken from the write: the program's row loses the
    // pairs where a recomputation would take them off. A program not yet shown, or a sector outside
    // the sector panel, is read from the database instead. Skipped in scan-only mode.
    void DescontarPostagem(const QString& prog, const QString& setor, double qtde);
    // Every program posted since the station's date minus QTDE_DIAS_PROG_PEND days.
    void CarregarPendentes();
    // The program field: pads to 6 digits with leading zeros and updates that program.
    void PesquisarProg(const QString& texto);
    static QString NormalizarProg(const QString& texto);
    // Keeps the day's set of what the programs posted on the last `dias` closed days posted before
    // the server's day (what a station's first full load of the day would sum). Returns its rows.
    static int GuardarPassado(TConexao* conexao, int dias);

    int Quantidade() const { return m_linhas.size(); }
    const TPendenteProg& Linha(int i) const { return m_linhas.at(i); }
    const TPendenteProg* LocalizarProg(const QString& prog) const;
    static QString NomeColunaSetor(int i) { return QStringLiteral("SETOR%1").arg(i, 2, 10, QLatin1Char('0')); }

    // TModeloPainel: columns PROG, QTPARES, SETOR01 … SETOR40.
    QStringList NomesColunas() const override;
    QString Titulo(int coluna) const override;
    bool ColunaVisivel(int coluna) const override;
    int Cor(int linha, int coluna) const override;
    using TModeloPainel::Texto;
    using TModeloPainel::Valor;
    QVariant Valor(int linha, int coluna) const override;
    QString Texto(int linha, int coluna) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

    // Colour rule of a "SETOR" cell: light red when the value as an integer is not 0, else light green.
    static int CorPendente(double valor);

protected:
    bool ColunaNumerica(int coluna) const override { return coluna >= 1; }

private:
    const TAmbientePaineis& m_amb;
    TPainelSetores& m_setores;
    QVector<TPendenteProg> m_linhas;
    QHash<QString, int> m_linhaPorProg;
    std::array<QString, MaxSetores> m_titulos; // empty until assigned
    // The load of one program: the program's pairs per product, the sector lists of those products
    // and the sector order (only for pairs per sector from the product's list), and what was posted
    // per sector.
    struct TCarga {
        std::unique_ptr<TSQLQuery> Itens, ListasSetores, Produzido;
    };
    struct TProg {
        QString PROG;
        double TotPares = 0;
        QVector<QPair<QString, double>> ParesProduto; // product (empty: none), pairs
    };
    // What the recent programs posted before the last full load's day, kept until the mark moves,
    // the server's day turns or the window's start changes: thousandths per program and sector.
    struct TGuardado {
        QDate Dia, Desde;
        TPassadoPaineis::TMarca Marca;
        QHash<QString, QMap<QString, qint64>> Passado;
        QSet<QString> Conhecidos; // programs whose days before `Dia` are in Passado
        QSet<QString> Janela;     // programs posted from `Desde` up to `Dia`
    };
    // The pairs read by the full loads, kept while the order items' mark holds on the same server
    // day; the products' sector lists while the sector columns are those they were read with.
    struct TItensGuardados {
        QDate Dia;
        qint64 Marca = -1;
        QHash<QString, TProg> Progs;
        QHash<QString, int> ColunaSetor;
        QHash<QString, QVector<int>> ColunasProduto;
        QSet<QString> ComListas; // programs whose products' lists are in ColunasProduto
    };
    TCarga m_umProg;
    TGuardado m_guardado;
    TItensGuardados m_itens;
    std::unique_ptr<TPassadoPaineis> m_passado;
    std::unique_ptr<TSQLQuery> m_sqlOrdemSetores, m_sqlItensLista, m_sqlListasSetoresLista, m_sqlPassadoNovos,
        m_sqlProduzidoDividido, m_sqlProduzidoAtual, m_sqlPassadoGuardado;
    // The past of the window's programs as the database keeps it for the day, with what was posted
    // from that day on (`atual`, and the programs of those postings in the window); false when
    // another station was storing the set at the same moment.
    bool LerPassadoGuardado(TGuardado& g, QMap<QPair<QString, QString>, qint64>& atual, QSet<QString>& lista);
    void Carregar(TCarga& c, const std::function<void(TSQLQuery&)>& parametros);
    // Runs a statement over lists of programs of at most the recursion's depth.
    static void PorListas(TSQLQuery& q, const QStringList& progs, const std::function<void(TSQLQuery&)>& ler);
    bool PorProduto() const;
    static void LerItens(TSQLQuery& q, QVector<TProg>& progs, QHash<QString, int>& indice);
    QHash<QString, int> LerOrdemSetores();
    static void LerListasSetores(TSQLQuery& q, const QHash<QString, int>& colunaSetor,
                                 QHash<QString, QVector<int>>& colunasProduto);
    std::array<double, MaxSetores> ValoresIniciais(const TProg& p, bool porProduto,
                                                   const QHash<QString, QVector<int>>& colunasProduto) const;
    void Gravar(const QVector<TProg>& progs, const QHash<QString, std::array<double, MaxSetores>>& valores);
    // What was posted in `setor` (grouping sector `agrup`) comes off that sector, its grouping sector
    // and the sectors grouped with it, never below 0.
    void Descontar(std::array<double, MaxSetores>& v, const QString& setor, const QString& agrup, double qtde) const;
};
