#include "station/paineis/tpassadopaineis.h"

#include "sql/tsqlquery.h"

namespace {

// A writer's row carries the day it wrote on; a week back covers any transaction still open across
// the load, and the index keeps the count to the few rows of that week. Marks compare only within
// one server day, so the window does not slide between them.
const char* const kSqlMarca =
    R"(select M.ALTERACOES, M.ITENS, M.HOJE, M.ULT_DATA, S.COD_SE, S.SETOR_AGRUP_SE from (select (select count(*) from ALTERACAO_PASSADO where DIA_AP >= current_date - 7) as ALTERACOES, (select count(*) from ALTERACAO_ITENS where DIA_AI >= current_date - 7) as ITENS, current_date as HOJE, (select max(DTSAIDA_PS) from PRODUCAO_SETOR where DTSAIDA_PS < :ANTES) as ULT_DATA from RDB$DATABASE) M left join SETOR S on 1 = 1)";

// The same without the groupings, when they come from elsewhere.
const char* const kSqlMarcaSemAgrupamentos =
    R"(select (select count(*) from ALTERACAO_PASSADO where DIA_AP >= current_date - 7) as ALTERACOES, (select count(*) from ALTERACAO_ITENS where DIA_AI >= current_date - 7) as ITENS, current_date as HOJE, (select max(DTSAIDA_PS) from PRODUCAO_SETOR where DTSAIDA_PS < :ANTES) as ULT_DATA, cast(null as varchar(2)) as COD_SE, cast(null as varchar(2)) as SETOR_AGRUP_SE from RDB$DATABASE)";

} // namespace

TPassadoPaineis::TPassadoPaineis(TConexao* conexao)
    : m_sql(std::make_unique<TSQLQuery>(conexao, QStringLiteral("sqlMarcaPassado"))),
      m_sqlSemAgrupamentos(std::make_unique<TSQLQuery>(conexao, QStringLiteral("sqlMarcaPassadoSo")))
{
    m_sql->SetSQL(QString::fromUtf8(kSqlMarca));
    m_sqlSemAgrupamentos->SetSQL(QString::fromUtf8(kSqlMarcaSemAgrupamentos));
}

TPassadoPaineis::~TPassadoPaineis() = default;

TPassadoPaineis::TLeitura TPassadoPaineis::Ler(const QDate& antesDe, const std::function<QHash<QString, QString>()>& agrupamentos)
{
    TSQLQuery& q = agrupamentos ? *m_sqlSemAgrupamentos : *m_sql;
    q.SetParam(QStringLiteral("ANTES"), antesDe.isValid() ? QVariant(QDateTime(antesDe, QTime(0, 0))) : QVariant());
    q.Open();
    TLeitura r;
    const QVariant ultimo = q.Campo(QStringLiteral("ULT_DATA"));
    if (!ultimo.isNull()) r.UltimoDia = ultimo.toDateTime().date();
    r.Marca.Alteracoes = q.Campo(QStringLiteral("ALTERACOES")).toLongLong();
    r.Marca.Itens = q.Campo(QStringLiteral("ITENS")).toLongLong();
    r.Marca.HojeServidor = q.Campo(QStringLiteral("HOJE")).toDate();
    for (q.First(); !q.Eof(); q.Next())
        if (!q.IsNull(QStringLiteral("COD_SE")))
            r.Agrupamentos.insert(q.AsString(QStringLiteral("COD_SE")).trimmed(),
                                  q.AsString(QStringLiteral("SETOR_AGRUP_SE")).trimmed());
    q.Close();
    // Asked after the mark: a regrouping committed meanwhile is seen now or moves a later load.
    if (agrupamentos) r.Agrupamentos = agrupamentos();
    return r;
}

bool TPassadoPaineis::Vale(const TMarca& guardada, const TMarca& atual, const QDate& dia)
{
    return guardada.Alteracoes >= 0 && atual.Alteracoes == guardada.Alteracoes && guardada.HojeServidor.isValid() &&
           atual.HojeServidor == guardada.HojeServidor && dia <= guardada.HojeServidor;
}
