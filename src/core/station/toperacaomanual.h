#pragma once
// A manual machine operation recorded by the operator: the operation and sector lists to choose
// from, the checks of the entered fields, the standard-time look-up and the insert.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

class TConexao;

struct TItemLista {
    QString Codigo;
    QString Descricao;
};

class TOperacaoManual {
public:
    explicit TOperacaoManual(TConexao* conexao);

    // Reads the manual operations of the catalogue and the production sectors. Throws EDatabaseError.
    void CarregarListas();
    const QVector<TItemLista>& Operacoes() const { return m_operacoes; } // OPERACAO_PS → DESCOPER
    const QVector<TItemLista>& Setores() const { return m_setores; }     // COD_SE → NOME_SE
    // Position of the key in the list; -1 when absent.
    int IndiceOperacao(const QString& codigo) const { return Indice(m_operacoes, codigo); }
    int IndiceSetor(const QString& codigo) const { return Indice(m_setores, codigo); }

    // Checks the fields in order (date, hour, date-time, operation, sector, operation and sector
    // in their lists); the first that fails gets its warning and nothing is written. Otherwise
    // inserts the operation as manual ("MA") with its standard time. A null date means the date
    // field is empty; hora is the hour field's text ("hh:mm"). Throws EDatabaseError.
    bool Gravar(const QDate& data, const QString& hora, const QString& operacao, const QString& setor);

    // Standard time of a manual operation (0 when the catalogue has no row for it).
    double TempoPadrao(const QString& operacao);

    // "dd/MM/yyyy hh:mm:ss" (blanks around the time's numbers allowed) as a date-time; invalid
    // when the text is not a real moment.
    static QDateTime ConverterDataHora(const QString& texto);

private:
    static int Indice(const QVector<TItemLista>& lista, const QString& codigo);

    TConexao* m_conexao;
    QVector<TItemLista> m_operacoes;
    QVector<TItemLista> m_setores;
};
