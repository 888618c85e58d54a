#pragma once
// Machine operations recorded per sector on moulding lines (PRODUCAO_SETOR_OP): the list of a
// period, shown in a grid, and the delete of the manual entries.
#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class TConexao;

struct TTipoAtualizacao {
    QString Codigo;    // CODIGO
    QString Descricao; // DESCRICAO
};

// The update kinds: "MA" manual and the set-up kinds "TC", "TM", "TT".
const QVector<TTipoAtualizacao>& TiposAtualizacao();
// Description of an update kind; empty when the code is not in the list.
QString DescricaoAtualizacao(const QString& codigo);

// One row of the list.
struct TOperacaoProd {
    int ID_PO = 0;
    QDateTime DTBAIXA_PO;
    QString OPERACAO_PO;
    QString DESCOPER;
    QString SETOR_PO;
    QString NOMESETOR;
    QString ATUALIZAR_PO;
    double TEMPO_PO = 0;
    QString DESC_ATUALIZACAO() const { return DescricaoAtualizacao(ATUALIZAR_PO); }
};

// The maintenance list: the operations of the last search, as a table model for the grid.
class TOperacoesProd : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TOperacoesProd(TConexao* conexao, QObject* parent = nullptr);

    // Lists the operations from the start date (00:00:00) to the end date (23:59:59); a null
    // date leaves that end of the period open. Throws EDatabaseError.
    void Pesquisar(const QDate& inicio, const QDate& fim);
    // A search has been made (the list is open).
    bool Ativa() const { return m_ativa; }
    int Quantidade() const { return m_linhas.size(); }
    const TOperacaoProd& Linha(int i) const { return m_linhas.at(i); }

    // Deletes the entry of the row after the operator's confirmation; only manual entries may
    // go (others get a warning). Returns true when the row was deleted. Throws EDatabaseError.
    bool Excluir(int linha);

    // Grid columns, in order: field names and captions.
    static const QStringList& Campos();
    static const QStringList& Titulos();
    static QString FormatoData() { return QStringLiteral("dd/MM/yyyy hh:mm:ss"); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: the cell's text; Qt::UserRole: its raw value.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant Valor(const TOperacaoProd& r, int coluna) const;

    TConexao* m_conexao;
    QVector<TOperacaoProd> m_linhas;
    bool m_ativa = false;
};
