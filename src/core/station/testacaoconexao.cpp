// A lost connection, a silent server and a reading in doubt: the strip says so in the station's
// language, the link reopens on the next action, and a reading whose commit got no answer is looked
// up (by the id its commit carried) before the operator is told whether it was posted.
#include "station/testacao_p.h"

#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"

#include <QDateTime>
#include <QUuid>

namespace {

const char* const kSqlTemLeituras =
    R"(select count(*) as N from RDB$RELATIONS where RDB$RELATION_NAME = 'LEITURA_ESTACAO')";
const char* const kSqlRegistrarLeitura = R"(insert into LEITURA_ESTACAO (ID_LE) values (:ID))";
const char* const kSqlProcurarLeitura = R"(select count(*) as N from LEITURA_ESTACAO where ID_LE = :ID)";
// Ids begin with their UTC moment, so the key's index serves the purge.
const char* const kSqlPurgarLeituras = R"(delete from LEITURA_ESTACAO where ID_LE < :LIMITE)";
// A reading in doubt is looked up by the station's next action; a week covers a station left off
// over a holiday and clocks that disagree by days.
constexpr int kDiasLeituras = 7;

} // namespace

void TEstacao::PrepararConexao()
{
    TConexao* con = m_d->conexao;
    m_d->sqlRegistrarLeitura.SetConexao(con);
    m_d->sqlRegistrarLeitura.SetSQL(QString::fromUtf8(kSqlRegistrarLeitura));
    m_d->sqlProcurarLeitura.SetConexao(con);
    m_d->sqlProcurarLeitura.SetSQL(QString::fromUtf8(kSqlProcurarLeitura));
    m_d->sqlProcurarLeitura.LinhaUnica = true;
    // A database made before the table existed still posts; its readings just carry no id.
    TSQLQuery q(con, QStringLiteral("sqlTemLeituras"));
    q.SetSQL(QString::fromUtf8(kSqlTemLeituras));
    q.Open();
    m_d->registraLeituras = q.AsInteger(QStringLiteral("N")) > 0;
    q.Close();
    if (m_d->registraLeituras) PurgarLeituras();
    IVisaoEstacao& v = m_d->visao;
    con->AoMudarEstado = [&v](bool conectada) { v.ExibirConexao(conectada); };
}

QString TEstacao::LeituraEmDuvida() const { return m_d->duvidaDescricao; }

QString TEstacao::MensagemLeituraEmEspera(const QString& codigo)
{
    return QStringLiteral("Leitura recusada: o banco de dados ainda não respondeu à anterior. Leia novamente: %1")
        .arg(codigo);
}

void TEstacao::RecusarLeituraEmEspera(const QString& codigo)
{
    qCInfo(lcEstacao).noquote() << "leitura recusada durante a espera:" << codigo;
    MostrarErro(MensagemLeituraEmEspera(codigo));
}

void TEstacao::ExecutarNaConexao(const QString& descricao, const std::function<void()>& acao)
{
    TConexao* con = m_d->conexao;
    if (!con || m_d->naConexao) {
        acao();
        return;
    }
    m_d->naConexao = true;
    m_d->descricaoLeitura = descricao;
    struct Fim {
        Privado& d;
        ~Fim()
        {
            d.naConexao = false;
            d.idEmCommit.clear();
        }
    } fim{*m_d};
    TLimiteResposta limite(*con, m_d->cfg.TEMPO_LIMITE_LEITURA);
    try {
        if (!m_d->duvidaId.isEmpty()) {
            ResolverDuvida(descricao);
            return;
        }
        acao();
    } catch (const EConexaoPerdida& e) {
        qCWarning(lcEstacao).noquote() << "setor" << SetorAtual << "conexão perdida:" << e.Detalhe();
        if (e.DuranteCommit() && !m_d->idEmCommit.isEmpty()) {
            m_d->duvidaId = m_d->idEmCommit;
            m_d->duvidaDescricao = descricao.isEmpty() ? QStringLiteral("?") : descricao;
            MostrarErro(QStringLiteral("Sem conexão com o banco de dados ao gravar a leitura %1. Ela será conferida "
                                       "assim que a conexão voltar: leia o próximo código.")
                            .arg(m_d->duvidaDescricao));
        } else if (e.DuranteCommit() && !descricao.isEmpty()) {
            // A database without the readings' table: there is nothing to look up later.
            MostrarErro(QStringLiteral("Sem conexão com o banco de dados ao gravar a leitura %1: não foi possível "
                                       "confirmar se ela foi gravada.")
                            .arg(descricao));
        } else if (e.SemResposta() && !descricao.isEmpty()) {
            MostrarErro(QStringLiteral("O banco de dados não respondeu em %1 s. Leitura não gravada: %2. Tente novamente.")
                            .arg(m_d->cfg.TEMPO_LIMITE_LEITURA)
                            .arg(descricao));
        } else {
            MostrarErro(e.Mensagem());
        }
    }
}

void TEstacao::ResolverDuvida(const QString& descricaoAtual)
{
    // While the server is still away this throws again, and the doubt stays.
    m_d->sqlProcurarLeitura.SetParam(QStringLiteral("ID"), m_d->duvidaId);
    m_d->sqlProcurarLeitura.Open();
    const bool gravada = m_d->sqlProcurarLeitura.AsInteger(QStringLiteral("N")) > 0;
    m_d->sqlProcurarLeitura.Close();
    const QString anterior = m_d->duvidaDescricao;
    m_d->duvidaId.clear();
    m_d->duvidaDescricao.clear();
    qCInfo(lcEstacao).noquote() << "leitura em dúvida" << anterior << (gravada ? "gravada" : "não gravada");
    // This action only asked: what it read must be read again, and so must a reading that was lost.
    QStringList deNovo;
    if (!gravada) deNovo << anterior;
    if (!descricaoAtual.isEmpty() && descricaoAtual != anterior) deNovo << descricaoAtual;
    const QString repetir =
        deNovo.isEmpty() ? QString() : QStringLiteral(" Leia novamente: %1.").arg(deNovo.join(QStringLiteral(" e ")));
    if (gravada) {
        // The panels never heard of it.
        Paineis().AtualizarInformacoes(SetorAtual);
        MostrarMensagem(QStringLiteral("Leitura anterior gravada: %1.").arg(anterior) + repetir);
    } else {
        MostrarErro(QStringLiteral("Leitura anterior não gravada: %1.").arg(anterior) + repetir);
    }
}

QString TEstacao::NovoIdLeitura()
{
    // The moment (17 characters, UTC), then 18 random hex digits: unique, and ordered by age.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QLatin1Char('-')
           + QUuid::createUuid().toString(QUuid::Id128).left(18);
}

void TEstacao::PurgarLeituras()
{
    const QString limite = QDateTime::currentDateTimeUtc().addDays(-kDiasLeituras).toString(QStringLiteral("yyyyMMdd"));
    try {
        TTransacao tr(*m_d->conexao);
        TSQLQuery q(m_d->conexao, QStringLiteral("sqlPurgarLeituras"));
        q.SetSQL(QString::fromUtf8(kSqlPurgarLeituras));
        q.SetParam(QStringLiteral("LIMITE"), limite);
        q.ExecSQL();
        tr.Commit();
    } catch (const EDatabaseError& e) {
        // Another station purging the same rows at its start: they go with its commit.
        qCInfo(lcEstacao).noquote() << "registros de leituras antigos não apagados:" << e.Mensagem();
    }
}

void TEstacao::RegistrarLeitura()
{
    if (!m_d->registraLeituras) return;
    // Written in the reading's own transaction: the id is there exactly when the reading is.
    const QString id = NovoIdLeitura();
    m_d->sqlRegistrarLeitura.SetParam(QStringLiteral("ID"), id);
    m_d->sqlRegistrarLeitura.ExecSQL();
    m_d->idEmCommit = id;
}
