#pragma once
// The conveyor-belt view: today's output per hour and per belt with a total column and a total
// row, from unit boxes closed per belt or from one configured sector's postings (a single belt).
#include "station/paineis/tambientepaineis.h"

#include <QMap>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>

class TSQLQuery;

class TPainelEsteira : public TModeloPainel {
    Q_OBJECT
public:
    static constexpr int MaxEsteiras = 11;

    explicit TPainelEsteira(const TAmbientePaineis& ambiente, QObject* parent = nullptr);
    ~TPainelEsteira() override;

    // Builds the source statement (single sector when ESTEIRA1_TEMPO_SETOR is set).
    void PrepararEsteira();
    // Reloads the grid for the station's date and restarts the timer (ESTEIRA_TEMPO minutes; 0 stops
    // it). Does nothing unless EXIBIR_ATU_CODCXUNIT is on and not in scan-only mode.
    void AtualizarEsteira();
    // First show of the screen: enables the timer and reloads at once (with EXIBIR_ATU_CODCXUNIT).
    void IniciarEsteira();

    int QtdeEsteiras() const { return m_qtdeEsteiras; } // belts of the source
    int EsteiraQtde() const { return m_esteiraQtde; }
    void DefinirEsteiraQtde(int qtde);   // the reading-parameters window
    void DefinirEsteiraTempo(int minutos);
    int EsteiraTempo() const { return m_esteiraTempo; }
    QTimer& Timer() { return m_timer; }
    // Width of the conveyor grid: ESTEIRA_QTDE × 64 + 136 pixels.
    int LarguraGrade() const { return m_esteiraQtde * 64 + 136; }

    // Rows: one per hour with output ("07:59"), then "TOTAL".
    int Quantidade() const { return m_linhas.size(); }
    QString Horario(int linha) const;
    // Value of ESTEIRA_n (1 … 11) or of TOTAL (n = 0) in a row; null when not set.
    QVariant ValorEsteira(int linha, int n) const;

    // TModeloPainel: HORARIO, ESTEIRA_1 … ESTEIRA_11, TOTAL.
    QStringList NomesColunas() const override;
    QString Titulo(int coluna) const override;
    bool ColunaVisivel(int coluna) const override;
    int Cor(int linha, int coluna) const override; // TOTAL column and TOTAL row: light yellow
    using TModeloPainel::Texto;
    using TModeloPainel::Valor;
    QVariant Valor(int linha, int coluna) const override;
    QString Texto(int linha, int coluna) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

Q_SIGNALS:
    // A timer tick's reload failed (the screen shows it as the application's error box).
    void ErroAtualizacao(const QString& mensagem);

protected:
    bool ColunaNumerica(int coluna) const override { return coluna >= 1; }

private:
    struct TLinhaEsteira {
        QString HORARIO;
        std::array<std::optional<int>, MaxEsteiras + 1> ESTEIRA; // [1] … [11]
        int TOTAL = 0;
    };
    void TickTimer();

    const TAmbientePaineis& m_amb;
    QVector<TLinhaEsteira> m_linhas;
    std::array<bool, MaxEsteiras + 1> m_visivel{};
    int m_qtdeEsteiras = MaxEsteiras;
    int m_esteiraQtde = 0;
    int m_esteiraTempo = 0;
    bool m_setorUnico = false;
    QTimer m_timer;
    std::unique_ptr<TSQLQuery> m_sql;
};
