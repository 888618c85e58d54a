#pragma once
// "Setores atualizados": the PRODUCAO_SETOR rows of the sheet just read, one line per sector.
// Holds every column of the rows (PS.* and SETOR_AGRUP) for the posting flow; shows seven.
#include "station/paineis/tambientepaineis.h"

#include <QVariantMap>
#include <QVector>
#include <memory>

class TSQLQuery;
class TPainelSetores;

class TPainelSetoresAtualizados : public TModeloPainel {
    Q_OBJECT
public:
    TPainelSetoresAtualizados(const TAmbientePaineis& ambiente, const TPainelSetores& setores,
                              QObject* parent = nullptr);
    ~TPainelSetoresAtualizados() override;

    // Reloads with the postings of program and sheet; the sub-sheet filters when ehSubFicha, the
    // sector when not empty, the sub-product id when above 0. `carregadas`: rows the caller read
    // moments ago in the same transaction; taken instead of a reload when they come from this very
    // statement with these very values.
    void MostrarSetoresAtualizados(const QString& prog, const QString& ficha, const QString& setor,
                                   int idSubProd, const QString& subFicha, bool ehSubFicha,
                                   const TSQLQuery* carregadas = nullptr, int idSubProdMPrima = 0);
    // Puts a written row into the loaded ones without a reload: replaces the row with the same
    // ID_PS, else appends. Keys are column names (PROG_PS, QTDE_PS, …).
    void RegistrarLinha(const QVariantMap& campos);

    int Quantidade() const { return m_linhas.size(); }
    // Any loaded column (every PRODUCAO_SETOR column and SETOR_AGRUP), null when absent.
    QVariant Campo(int linha, const QString& nome) const;
    QVariantMap Linha(int linha) const;
    // First loaded row of the sector, -1 when none.
    int LocalizarSetor(const QString& setor) const;

    // TModeloPainel: NOME_SETOR, DTENTRADA_PS, HORAENTRADA_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS, NOME_FUNC.
    QStringList NomesColunas() const override;
    QString Titulo(int coluna) const override;
    bool ColunaVisivel(int coluna) const override; // entry columns only in entry/exit mode
    using TModeloPainel::Texto;
    using TModeloPainel::Valor;
    QVariant Valor(int linha, int coluna) const override;
    QString Texto(int linha, int coluna) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

protected:
    bool ColunaNumerica(int coluna) const override;

private:
    const TAmbientePaineis& m_amb;
    const TPainelSetores& m_setores;
    QStringList m_campos;             // loaded column names, upper case
    QVector<QVector<QVariant>> m_linhas;
    std::unique_ptr<TSQLQuery> m_sql;
};
