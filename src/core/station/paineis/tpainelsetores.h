#pragma once
// The sector panel: every sector of the production sequence with the pairs posted today, the
// postings today, up to 30 previous production days of the month and the pairs of this and the
// previous month. Loaded from the database and grown in memory by this station's postings.
#include "station/paineis/tambientepaineis.h"
#include "station/paineis/tpassadopaineis.h"

#include <QVector>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class TSQLQuery;

// One row of the sector panel: the SETOR columns and the in-memory figures.
struct TSetorPainel {
    QString COD_SE;
    QString NOME_SE;
    std::optional<double> QTDE_DIA;
    std::optional<int> FICHAS_DIA;
    std::array<std::optional<double>, 32> QTDE_DIA_ANT; // [1] … [31]; [0] unused
    std::optional<double> QTDE_MES;
    std::optional<double> QTDE_MES_ANT;
    QString TIPO_QUILAR_SETOR_SE;
    QString SETOR_SAIDA_EXTERNO_SE;
    QString SETOR_AGRUP_SE;
    int ORDEM_SE = 0;
    QString RETORNO_EXTERNO_SE;
    QString SETORANT_SE;
    QString TIPO_OPERACAO_SE;
    QString LIBERAR_SE;
    QString ATU_SIT_ITEM_ESTOQUE_SE;
    int ATUETIQ_PORTA_ULTENT_SE = 0;
    QString TIPO_SERVICO_EXTERNO_SE;
    QString CAMPO_PEND; // "SETORnn" of the pending panel, empty when none
};

class TPainelSetores : public TModeloPainel {
    Q_OBJECT
public:
    static constexpr int MaxDiasAnteriores = 31;

    explicit TPainelSetores(const TAmbientePaineis& ambiente, QObject* parent = nullptr);
    ~TPainelSetores() override;

    // Reload of the sector rows (step 1 of the panel reload; the only step in scan-only mode).
    void AbrirSetores();
    // The figures of a full reload (steps 3 to 6); TPaineis::AtualizarPainelSetores runs the whole.
    void CarregarTotais(const QDateTime& agora);
    // The first day of a full load's window on `hoje`, given the last production day before it.
    static QDate InicioJanela(const QDate& hoje, const QDate& ultimoDia);
    // Keeps the totals of the closed days a full load on the server's day shows (what a station's
    // first load would sum). Returns the rows of those days.
    static int GuardarDiasFechados(TConexao* conexao);
    // Adds one posting to the sector's row (pairs to today and this month, one to today's postings).
    // An absent sector is skipped. Returns whether the row was found.
    bool SomarPostagemSetor(const QString& setor, double qtde);

    int Quantidade() const { return int(m_setores.size()); }
    const TSetorPainel& Setor(int linha) const { return m_setores.at(linha); }
    TSetorPainel& Setor(int linha) { return m_setores[linha]; }
    const TSetorPainel* LocalizarSetor(const QString& codigo) const;
    int LinhaSetor(const QString& codigo) const; // -1 when absent
    // Caption of QTDE_DIA_ANTn ("Dia dd/mm/yy" once given, else the column name).
    QString TituloDiaAnterior(int n) const { return m_titulosAnt.at(n); }

    // TModeloPainel
    QStringList NomesColunas() const override;
    QString Titulo(int coluna) const override;
    bool ColunaVisivel(int coluna) const override;
    using TModeloPainel::Texto;
    using TModeloPainel::Valor;
    QVariant Valor(int linha, int coluna) const override;
    QString Texto(int linha, int coluna) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

    // Column indexes of the model.
    enum Coluna {
        colCOD_SE,
        colNOME_SE,
        colQTDE_DIA,
        colFICHAS_DIA,
        colQTDE_DIA_ANT31, // … colQTDE_DIA_ANT31 + 30 is QTDE_DIA_ANT1
        colQTDE_MES = colQTDE_DIA_ANT31 + 31,
        colQTDE_MES_ANT,
        colTIPO_QUILAR_SETOR_SE,
        colSETOR_SAIDA_EXTERNO_SE,
        colSETOR_AGRUP_SE,
        colORDEM_SE,
        colRETORNO_EXTERNO_SE,
        colSETORANT_SE,
        colTIPO_OPERACAO_SE,
        colLIBERAR_SE,
        colATU_SIT_ITEM_ESTOQUE_SE,
        colATUETIQ_PORTA_ULTENT_SE,
        colTIPO_SERVICO_EXTERNO_SE,
        colCAMPO_PEND,
        QtdeColunas
    };

protected:
    bool ColunaNumerica(int coluna) const override;

private:
    enum class TCampoPeriodo { Dia, Mes, MesAnt, DiaAnt };
    // One row of a load grouped by day: the figures of one sector on one day.
    struct TLinhaDia {
        QDate Dia;
        QString Setor, Agrup;
        qint64 Milesimos = 0; // pairs in thousandths, summed exactly
        int Fichas = 0;
    };
    static std::vector<TLinhaDia> LerDias(TSQLQuery& q, const QDateTime& ini, const QDateTime& fim);
    // The days from `ini` up to `fim` (exclusive), all before the server's date.
    std::vector<TLinhaDia> LerDiasFechados(const QDate& ini, const QDate& fim);
    void AplicarPeriodo(const std::vector<TLinhaDia>& linhas, const QDate& ini, const QDate& fim,
                        TCampoPeriodo campo, int n, bool substitui);
    std::optional<double>& CampoPeriodo(TSetorPainel& s, TCampoPeriodo campo, int n);
    void ReindexarCodigos();

    // The days before the last full load's day, kept with what the next reload checks.
    struct TGuardado {
        QDate Dia, Ini, Ultimo;
        TPassadoPaineis::TMarca Marca;
        std::vector<TLinhaDia> Linhas;
    };

    const TAmbientePaineis& m_amb;
    TGuardado m_guardado;
    std::unique_ptr<TPassadoPaineis> m_passado;
    std::vector<TSetorPainel> m_setores;
    QHash<QString, int> m_linhaPorCodigo;
    std::array<QString, 32> m_titulosAnt;
    std::unique_ptr<TSQLQuery> m_sqlSetores, m_sqlDias, m_sqlDiasFichaCorte, m_sqlDiasFechados;
};
