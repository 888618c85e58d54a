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

// With it, the panels' kept pending past and order items' mark (their loads read them).
const char* const kSqlTemIdLeitura = R"(select (select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'TRAVA_FICHA' and RDB$FIELD_NAME = 'ID_LEITURA_TF') as N, (select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'TOTAIS_PENDENTES') + (select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'ALTERACAO_ITENS') as PAINEIS from RDB$DATABASE)";
// The ticket's key and the id: the turn's primary key, no other index. A later reading of the same
// ticket (another station, before this one's next action) leaves its own id there, and the answer
// becomes "not posted": the operator reads it again and, posted or not, the validation decides as
// always (refused as already posted when it was) — nothing lost, nothing doubled.
const char* const kSqlProcurarLeitura =
    R"(select count(*) as N from TRAVA_FICHA where CHAVE_TF = :CHAVE and ID_LEITURA_TF = :ID)";

} // namespace

void TEstacao::PrepararConexao()
{
    TConexao* con = m_d->conexao;
    m_d->sqlProcurarLeitura.SetConexao(con);
    m_d->sqlProcurarLeitura.SetSQL(QString::fromUtf8(kSqlProcurarLeitura));
    m_d->sqlProcurarLeitura.LinhaUnica = true;
    // Every reading's turn writes its id: a database made before that must be brought up first.
    TSQLQuery q(con, QStringLiteral("sqlTemIdLeitura"));
    q.SetSQL(QString::fromUtf8(kSqlTemIdLeitura));
    q.Open();
    const bool temId = q.AsInteger(QStringLiteral("N")) > 0;
    const bool temPaineis = q.AsInteger(QStringLiteral("PAINEIS")) == 2;
    q.Close();
    if (!temId)
        throw EQuilarError(QStringLiteral("O banco de dados é de uma versão anterior da estação (falta a coluna "
                                          "TRAVA_FICHA.ID_LEITURA_TF). Atualize-o com: quilar-db atualizar BANCO"));
    if (!temPaineis)
        throw EQuilarError(QStringLiteral("O banco de dados é de uma versão anterior da estação (faltam "
                                          "TOTAIS_PENDENTES e ALTERACAO_ITENS). Atualize-o com: quilar-db atualizar BANCO"));
    // The moment (UTC) and 10 random hex digits, then a count: unique among the stations that
    // read a ticket, and no clock or random source read per reading.
    m_d->prefixoLeitura = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QLatin1Char('-')
                          + QUuid::createUuid().toString(QUuid::Id128).left(10) + QLatin1Char('-');
    m_d->contadorLeituras = 0;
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
            m_d->duvidaChave = m_d->chaveEmCommit;
            m_d->duvidaDescricao = descricao.isEmpty() ? QStringLiteral("?") : descricao;
            MostrarErro(QStringLiteral("Sem conexão com o banco de dados ao gravar a leitura %1. Ela será conferida "
                                       "assim que a conexão voltar: leia o próximo código.")
                            .arg(m_d->duvidaDescricao));
        } else if (e.DuranteCommit() && !descricao.isEmpty()) {
            // A commit that carried no reading's id: there is nothing to look up later.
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
    m_d->sqlProcurarLeitura.SetParam(QStringLiteral("CHAVE"), m_d->duvidaChave);
    m_d->sqlProcurarLeitura.SetParam(QStringLiteral("ID"), m_d->duvidaId);
    m_d->sqlProcurarLeitura.Open();
    const bool gravada = m_d->sqlProcurarLeitura.AsInteger(QStringLiteral("N")) > 0;
    m_d->sqlProcurarLeitura.Close();
    const QString anterior = m_d->duvidaDescricao;
    m_d->duvidaId.clear();
    m_d->duvidaChave.clear();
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

QString TEstacao::NovoIdLeitura() { return m_d->prefixoLeitura + QString::number(++m_d->contadorLeituras, 16); }
