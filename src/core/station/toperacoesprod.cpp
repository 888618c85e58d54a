/*
 * Holds the update kinds and a table model that lists PRODUCAO_SETOR_OP rows for a period and
 * deletes manual ones. Pesquisar runs the query, copies each record into a TOperacaoProd and swaps
 * the whole vector in under a model reset. Excluir deletes in the database first and only then
 * removes the row from the model. Columns are mapped by position, so Campos, Titulos and the
 * switch in Valor must keep the same seven-column order.
 */
#include "station/toperacoesprod.h"

#include "sql/tsqlquery.h"
#include "routines/rotinas.h"

#include <QTime>

const QVector<TTipoAtualizacao>& TiposAtualizacao()
{
    // Built once on first call; this is the order in which the kinds are listed.
    static const QVector<TTipoAtualizacao> tipos{
        {QStringLiteral("MA"), QStringLiteral("Manual")},
        {QStringLiteral("TC"), QStringLiteral("Ao Trocar a Cor")},
        {QStringLiteral("TM"), QStringLiteral("Ao Trocar a Matéria Prima")},
        {QStringLiteral("TT"), QStringLiteral("Ao Trocar o Tamanho")},
    };
    return tipos;
}

QString DescricaoAtualizacao(const QString& codigo)
{
    // An unknown code yields an empty string, so such a row shows a blank description.
    for (const TTipoAtualizacao& t : TiposAtualizacao())
        if (t.Codigo == codigo) return t.Descricao;
    return {};
}

TOperacoesProd::TOperacoesProd(TConexao* conexao, QObject* parent) : QAbstractTableModel(parent), m_conexao(conexao) {}

const QStringList& TOperacoesProd::Campos()
{
    // Here only the list's size is used; the cell values come from Valor by position.
    static const QStringList c{"DTBAIXA_PO", "OPERACAO_PO", "DESCOPER", "SETOR_PO",
                               "NOMESETOR",  "ATUALIZAR_PO", "DESC_ATUALIZACAO"};
    return c;
}

const QStringList& TOperacoesProd::Titulos()
{
    static const QStringList t{QStringLiteral("Data Baixa"), QStringLiteral("Operação"),
                               QStringLiteral("Desc. Operação"), QStringLiteral("Setor"),
                               QStringLiteral("Nome Setor"), QStringLiteral("Atualização"),
                               QStringLiteral("Descrição Atualização")};
    return t;
}

void TOperacoesProd::Pesquisar(const QDate& inicio, const QDate& fim)
{
    TSQLQuery q(m_conexao, QStringLiteral("cdsOperacoes"));
    QStringList sql{
        QStringLiteral(R"(select p.*, t.desc_ta as DescOper, s.nome_se NomeSetor)"),
        QStringLiteral(R"(from producao_setor_op p)"),
        QStringLiteral(R"(left join tabela t on t.num_ta = 'OP' and t.cod_ta = p.operacao_po)"),
        QStringLiteral(R"(left join setor s on s.cod_se = p.setor_po)"),
    };
    // The first condition added opens with " where " and the next with " and "; for example, with
    // only fim valid the text gets " where  p.dtbaixa_po <= :data_fim".
    QString ligacao = QStringLiteral(" where ");
    if (inicio.isValid()) {
        sql << ligacao + QStringLiteral(R"( p.dtbaixa_po >= :data_ini)");
        ligacao = QStringLiteral(" and ");
    }
    if (fim.isValid()) sql << ligacao + QStringLiteral(R"( p.dtbaixa_po <= :data_fim)");
    q.SetSQL(sql);
    // Each parameter is bound only when its clause was added; the end is moved to 23:59:59 so
    // entries made during the last day are included.
    if (inicio.isValid()) q.SetParam(QStringLiteral("data_ini"), QDateTime(inicio, QTime(0, 0)));
    if (fim.isValid()) q.SetParam(QStringLiteral("data_fim"), QDateTime(fim, QTime(23, 59, 59)));
    q.Open();

    QVector<TOperacaoProd> linhas;
    linhas.reserve(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next()) {
        TOperacaoProd r;
        r.ID_PO = q.AsInteger(QStringLiteral("ID_PO"));
        r.DTBAIXA_PO = q.AsDateTime(QStringLiteral("DTBAIXA_PO"));
        r.OPERACAO_PO = q.AsString(QStringLiteral("OPERACAO_PO"));
        r.DESCOPER = q.AsString(QStringLiteral("DESCOPER"));
        r.SETOR_PO = q.AsString(QStringLiteral("SETOR_PO"));
        r.NOMESETOR = q.AsString(QStringLiteral("NOMESETOR"));
        r.ATUALIZAR_PO = q.AsString(QStringLiteral("ATUALIZAR_PO"));
        r.TEMPO_PO = q.AsFloat(QStringLiteral("TEMPO_PO"));
        linhas << r;
    }
    // The model is reset only after every row has been read, so an exception while loading leaves
    // the old rows and m_ativa unchanged.
    beginResetModel();
    m_linhas = std::move(linhas);
    m_ativa = true;
    endResetModel();
}

bool TOperacoesProd::Excluir(int linha)
{
    // No search yet, an empty list or an out-of-range row returns false without any message.
    if (!m_ativa || m_linhas.isEmpty() || linha < 0 || linha >= m_linhas.size()) return false;
    if (m_linhas[linha].ATUALIZAR_PO != QLatin1String("MA")) {
        Alerta(QStringLiteral("Só é permitido excluir lançamentos do tipo Manual!"));
        return false;
    }
    // When the operator declines, nothing changes and false is returned.
    if (!Confirmacao(QStringLiteral("Tem certeza que deseja excluir esse lançamento?"))) return false;

    // The database delete comes first; if ExecSQL throws, the row stays in the grid.
    TSQLQuery q(m_conexao, QStringLiteral("sqlExcluir"));
    q.SetSQL(QStringLiteral(R"(delete from PRODUCAO_SETOR_OP P where P.ID_PO = :ID)"));
    q.SetParam(QStringLiteral("ID"), m_linhas[linha].ID_PO);
    q.ExecSQL();

    // Row-removal signals let views drop just this row instead of a full reset.
    beginRemoveRows(QModelIndex(), linha, linha);
    m_linhas.removeAt(linha);
    endRemoveRows();
    return true;
}

// A flat table: any valid parent has no children.
int TOperacoesProd::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_linhas.size(); }

int TOperacoesProd::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Campos().size(); }

QVariant TOperacoesProd::Valor(const TOperacaoProd& r, int coluna) const
{
    switch (coluna) {
    // Column 0 stays a QDateTime, so UserRole gives the raw value and DisplayRole formats it.
    case 0: return r.DTBAIXA_PO;
    case 1: return r.OPERACAO_PO;
    case 2: return r.DESCOPER;
    case 3: return r.SETOR_PO;
    case 4: return r.NOMESETOR;
    case 5: return r.ATUALIZAR_PO;
    case 6: return r.DESC_ATUALIZACAO();
    }
    return {};
}

QVariant TOperacoesProd::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.size() || index.column() >= Campos().size()) return {};
    const QVariant v = Valor(m_linhas[index.row()], index.column());
    if (role == Qt::UserRole) return v;
    if (role == Qt::DisplayRole) {
        // A null date shows as an empty cell rather than as text.
        if (index.column() == 0) return v.toDateTime().isValid() ? v.toDateTime().toString(FormatoData()) : QString();
        return v.toString();
    }
    return {};
}

QVariant TOperacoesProd::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Titulos().size())
        return Titulos()[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
