#pragma once
// What lets a panel keep the totals of the days before its load between reloads: the count of
// transactions that changed a posting dated before their day (table ALTERACAO_PASSADO, written by
// a trigger) and the server's date. The mark is read before the sums, so a change committed after
// it moves the next mark; a change still uncommitted then is in neither and moves a later one.
#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class TConexao;
class TSQLQuery;

class TPassadoPaineis {
public:
    struct TMarca {
        qint64 Alteracoes = -1; // -1: not read
        qint64 Itens = -1;      // the same for order items, sizes and products' sector lists (ALTERACAO_ITENS)
        QDate HojeServidor;
    };
    // Every sector's grouping comes in the same statement: the kept totals are by sector, and a
    // regrouping must reach them.
    struct TLeitura {
        TMarca Marca;
        QHash<QString, QString> Agrupamentos; // sector -> grouping sector ("" when none)
        QDate UltimoDia;                      // last exit day before the date asked for
    };

    explicit TPassadoPaineis(TConexao* conexao);
    ~TPassadoPaineis();

    // `antesDe` asks for the last production day before it as well (the sector panel's window).
    // The groupings come from `agrupamentos` when given (the station's one source), else from the
    // same statement.
    TLeitura Ler(const QDate& antesDe = QDate(), const std::function<QHash<QString, QString>()>& agrupamentos = {});
    // Whether totals of the days before `dia`, summed after `guardada` was read, still hold at `atual`:
    // same count on the same server day. Days on or after the server's date are not watched.
    static bool Vale(const TMarca& guardada, const TMarca& atual, const QDate& dia);

private:
    std::unique_ptr<TSQLQuery> m_sql, m_sqlSemAgrupamentos;
};
