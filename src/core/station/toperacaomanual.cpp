/*
 * Loads the pick lists for a manual operation entry, checks an operator's entry against them and
 * inserts it into PRODUCAO_SETOR_OP. CarregarListas must run before Gravar, because Gravar rejects
 * any operation or sector code it cannot find in those lists; with empty lists every entry fails.
 * Gravar turns the date and hour fields into one "dd/MM/yyyy hh:mm:00" text, parses it with
 * ConverterDataHora, and takes the time to store from TempoPadrao before the insert.
 */
#include "station/toperacaomanual.h"

#include "sql/tsqlquery.h"
#include "routines/rotinas.h"

#include <QRegularExpression>
#include <QTime>

TOperacaoManual::TOperacaoManual(TConexao* conexao) : m_conexao(conexao) {}

void TOperacaoManual::CarregarListas()
{
    TSQLQuery q(m_conexao, QStringLiteral("cdsOperacao"));
    // Only catalogue rows of kind "MA" for the all-sectors entry "*" are offered; the left join
    // keeps an operation that has no description row in tabela under 'OP'.
    q.SetSQL(QStringLiteral(R"(select p.operacao_ps, t.desc_ta as DescOper from producao_operacao_setor p)")
             + QStringLiteral(R"( left join tabela t on t.num_ta = 'OP' and t.cod_ta = p.operacao_ps)")
             + QStringLiteral(R"( where p.atualizar_ps = 'MA' and p.setor_ps = '*' order by t.desc_ta)"));
    q.Open();
    // Both lists are built in locals and assigned only after both queries have run, so an
    // exception from either Open leaves the previous lists as they were.
    QVector<TItemLista> operacoes;
    for (q.First(); !q.Eof(); q.Next())
        operacoes << TItemLista{q.AsString(QStringLiteral("OPERACAO_PS")), q.AsString(QStringLiteral("DESCOPER"))};

    TSQLQuery s(m_conexao, QStringLiteral("cdsSetor"));
    // Only sectors marked seqprod_se = 'S' can be chosen.
    s.SetSQL(QStringLiteral(R"(select s.cod_se, s.nome_se from setor s where s.seqprod_se = 'S' order by s.nome_se)"));
    s.Open();
    QVector<TItemLista> setores;
    for (s.First(); !s.Eof(); s.Next())
        setores << TItemLista{s.AsString(QStringLiteral("COD_SE")), s.AsString(QStringLiteral("NOME_SE"))};

    m_operacoes = std::move(operacoes);
    m_setores = std::move(setores);
}

int TOperacaoManual::Indice(const QVector<TItemLista>& lista, const QString& codigo)
{
    // Linear, exact, case-sensitive search; when a code repeats, the first position wins.
    for (int i = 0; i < lista.size(); ++i)
        if (lista[i].Codigo == codigo) return i;
    return -1;
}

QDateTime TOperacaoManual::ConverterDataHora(const QString& texto)
{
    // Static, so the pattern is compiled once; day and month take one or two digits, the year
    // exactly four.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})\s+(\d{1,2})\s*:\s*(\d{1,2})\s*:\s*(\d{1,2})\s*$)"));
    const QRegularExpressionMatch m = re.match(texto);
    if (!m.hasMatch()) return {};
    // The captures follow the text order (day, month, year), while QDate takes year, month, day,
    // hence the reversed indices.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern accepts impossible values such as hour 25 or day 31 of month 2; the validity
    // checks turn those into an invalid result.
    if (!d.isValid() || !t.isValid()) return {};
    return QDateTime(d, t);
}

double TOperacaoManual::TempoPadrao(const QString& operacao)
{
    // The catalogue's manual rows carry no time of their own: the raw-material-change row of the
    // same operation supplies it.
    TSQLQuery q(m_conexao, QStringLiteral("sqlTempo"));
    q.SetSQL(QStringLiteral(R"(select P.TEMPO_PS from PRODUCAO_OPERACAO_SETOR P where P.OPERACAO_PS = :OPERACAO and P.SETOR_PS = '*' and P.ATUALIZAR_PS = 'TM')"));
    q.SetParam(QStringLiteral("OPERACAO"), operacao);
    q.Open();
    // No TM row for the operation gives 0.0 rather than an error.
    return q.IsEmpty() ? 0.0 : q.AsFloat(QStringLiteral("TEMPO_PS"));
}

bool TOperacaoManual::Gravar(const QDate& data, const QString& hora, const QString& operacao, const QString& setor)
{
    if (!data.isValid()) {
        Alerta(QStringLiteral("O campo Data deve ser preenchido!"));
        return false;
    }
    // An hour field left blank arrives as just its separator, so ":" after trimming counts as
    // empty.
    if (hora.trimmed() == QLatin1String(":")) {
        Alerta(QStringLiteral("O campo Hora deve ser preenchido!"));
        return false;
    }
    // Seconds are appended to the "hh:mm" text; for example hora "8:5" becomes "8:5:00", which the
    // pattern reads as 08:05:00, while a text that already has seconds gets a fourth part and
    // fails.
    const QDateTime momento =
        ConverterDataHora(data.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + hora + QStringLiteral(":00"));
    if (!momento.isValid()) {
        Alerta(QStringLiteral("Data ou Hora Inválida!"));
        return false;
    }
    const QString codOperacao = operacao.trimmed();
    const QString codSetor = setor.trimmed();
    if (codOperacao.isEmpty()) {
        Alerta(QStringLiteral("O campo Operação deve ser preenchido!"));
        return false;
    }
    if (codSetor.isEmpty()) {
        Alerta(QStringLiteral("O campo Setor deve ser preenchido!"));
        return false;
    }
    // Codes are compared after trimming, exactly as they appear in the loaded lists.
    if (IndiceOperacao(codOperacao) < 0) {
        Alerta(QStringLiteral("Código de Operação inválido!"));
        return false;
    }
    if (IndiceSetor(codSetor) < 0) {
        Alerta(QStringLiteral("Código do Setor inválido!"));
        return false;
    }

    const double tempo = TempoPadrao(codOperacao);
    TSQLQuery q(m_conexao, QStringLiteral("sqlInserir"));
    // ATUALIZAR "MA" marks the entry as manual, the only kind TOperacoesProd::Excluir will delete.
    q.SetSQL(QStringLiteral(R"(insert into PRODUCAO_SETOR_OP (ID_PO, DTBAIXA_PO, OPERACAO_PO, SETOR_PO, ATUALIZAR_PO, TEMPO_PO) values (0, :DTBAIXA, :OPERACAO, :SETOR, :ATUALIZAR, :TEMPO);)"));
    q.SetParam(QStringLiteral("DTBAIXA"), momento);
    q.SetParam(QStringLiteral("OPERACAO"), codOperacao);
    q.SetParam(QStringLiteral("SETOR"), codSetor);
    q.SetParam(QStringLiteral("ATUALIZAR"), QStringLiteral("MA"));
    q.SetParam(QStringLiteral("TEMPO"), tempo);
    q.ExecSQL();
    return true;
}
