#pragma once
// What the station's sector produced today: pairs per hour and the list of today's postings, and
// the same for cut sheets. Loaded for the station's sector and extended in memory after postings.
#include "station/paineis/tambientepaineis.h"

#include <QHash>
#include <QVector>
#include <memory>

class TSQLQuery;

// Pairs per hour (HORA: two digits, QTDE), ordered by hour.
class TPainelHoras : public TModeloPainel {
    Q_OBJECT
public:
    explicit TPainelHoras(const TAmbientePaineis& ambiente, QObject* parent = nullptr);

    void Limpar();
    // A reload: rows added between these two reach the grid as one reset.
    void IniciarCarga();
    void FimCarga();
    // Adds pairs to the hour given by the first two characters of the hour text.
    void Somar(const QString& horaTexto, double qtde);

    int Quantidade() const { return m_linhas.size(); }
    QString Hora(int linha) const { return m_linhas.at(linha).HORA; }
    double Qtde(int linha) const { return m_linhas.at(linha).QTDE; }
    // "De 07:00 as 07:59" for the hour "07"; empty for an empty hour.
    static QString TextoHora(const QString& hora);

    QStringList NomesColunas() const override; // HORA, QTDE
    QString Titulo(int coluna) const override;
    using TModeloPainel::Texto;
    using TModeloPainel::Valor;
    QVariant Valor(int linha, int coluna) const override;
    QString Texto(int linha, int coluna) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

protected:
    bool ColunaNumerica(int coluna) const override { return coluna == 1; }

private:
    struct TLinha {
        QString HORA;
        double QTDE = 0;
    };
    const TAmbientePaineis& m_amb;
    QVector<TLinha> m_linhas;
    bool m_carga = false;
};

// Detail rows ordered by HORA (equal hours keep their order of arrival).
class TPainelDetalhe : public TModeloPainel {
    Q_OBJECT
public:
    // Columns: the shown ones in display order, then hidden ones (FUNCIONARIO).
    TPainelDetalhe(const TAmbientePaineis& ambiente, QStringList campos, QStringList titulos,
                   QStringList ocultos, QObject* parent = nullptr);

    void Limpar();
    void IniciarCarga();
    void FimCarga();
    // Adds a row (keys are column names; NOME_FUNC is looked up from FUNCIONARIO).
    void Adicionar(const QVariantMap& campos);

    int Quantidade() const { return m_linhas.size(); }

    QStringList NomesColunas() const override;
    QString Titulo(int coluna) const override;
    bool ColunaVisivel(int coluna) const override;
    using TModeloPainel::Texto;
    using TModeloPainel::Valor;
    QVariant Valor(int linha, int coluna) const override;
    QString Texto(int linha, int coluna) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

protected:
    bool ColunaNumerica(int coluna) const override;

private:
    const TAmbientePaineis& m_amb;
    QStringList m_campos, m_titulos;
    int m_primeiroOculto;
    QVector<QVector<QVariant>> m_linhas;
    bool m_carga = false;
};

class TPainelDia : public QObject {
    Q_OBJECT
public:
    explicit TPainelDia(const TAmbientePaineis& ambiente, QObject* parent = nullptr);
    ~TPainelDia() override;

    // Reloads the hourly, detail and cut-sheet pages for the sector (empty pages without one).
    void AtualizarDiaSetor(const QString& setor);
    void SomarHoraSetor(const QString& horaTexto, double qtde);
    void SomarHoraFichaCorte(const QString& horaTexto, double qtde);
    // Product columns come from the first order item of program and sheet. `itens`: the order items
    // the caller read for this reading; used instead of a new read when they come from the very
    // statement of this look-up with the same program and sheet.
    void AdicionarDetalhe(const QString& horaTexto, const QString& prog, const QString& ficha,
                          const QString& subFicha, const QString& funcionario, double qtde,
                          const TSQLQuery* itens = nullptr);
    void AdicionarDetalheFichaCorte(const QString& horaTexto, const QString& codBarra, double qtde,
                                    const QString& funcionario, const QString& cor, const QString& descCor,
                                    int mprima, const QString& descMPrima, const QString& faca,
                                    const QString& descFaca);
    // "28" + the cut-sheet id padded with zeros to ten digits.
    static QString CodBarraFichaCorte(qint64 idFichaCorte);

    TPainelHoras& Horas() { return m_horas; }
    TPainelDetalhe& Detalhe() { return m_detalhe; }
    TPainelHoras& HorasFichaCorte() { return m_horasFC; }
    TPainelDetalhe& DetalheFichaCorte() { return m_detalheFC; }

    // The day's running total of postings and cut sheets; the cut-sheet page shows it as it stood
    // after the last cut sheet.
    double TotalDia() const { return m_totalDia; }
    double TotalDiaFichaCorte() const { return m_totalDiaFC; }
    // Total panel of the detail page ("Total Dia: " + "###,##0").
    QString TextoTotalDia() const { return m_textoTotalDia; }
    // Bottom panel of page "Atualização Dia Setor" ("Total de pares : " + "###,##0.000"); used by "VIRENTE".
    QString TextoTotalPares() const { return m_textoTotalPares; }
    // Total panel of the cut-sheet page.
    QString TextoTotalDiaFichaCorte() const { return m_textoTotalDiaFC; }

Q_SIGNALS:
    void TotaisAlterados();

private:
    void EscreverTotal();
    struct TProdutoFicha {
        QString PROD, PADRON, DESC_PADRON;
    };
    TProdutoFicha ProdutoFicha(const QString& prog, const QString& ficha, const TSQLQuery* itens = nullptr);

    const TAmbientePaineis& m_amb;
    TPainelHoras m_horas, m_horasFC;
    TPainelDetalhe m_detalhe, m_detalheFC;
    double m_totalDia = 0, m_totalDiaFC = 0;
    QString m_textoTotalDia, m_textoTotalPares, m_textoTotalDiaFC;
    // Order items by program+sheet, kept only while a reload runs.
    QHash<QString, TProdutoFicha>* m_cacheItens = nullptr;
    std::unique_ptr<TSQLQuery> m_sqlDia, m_sqlDiaFichaCorte, m_sqlItens, m_sqlItensDia;
};
