#include "data/tbaixamprima.h"

#include "data/tconsumomprima.h"
#include "routines/rotinas.h"
#include "sql/tconexao.h"
#include "sql/tsqlquery.h"
#include "sql/valorcampo.h"
#include "system/imensagens.h"
#include "system/tsistema.h"

#include <algorithm>

namespace {

// The largest item of the document's lines: the only thing the next item number needs from them
// (a document grows by one line per raw material at every sheet posting).
const char* const kSqlDocto =
    R"(select max(ITEM_SMP) as ITEM_SMP from SAIDAMP where FILIAL_SMP=:FIL and DOCTO_SMP=:DOC)";

const char* const kSqlIns = R"(insert into SAIDAMP (FILIAL_SMP, DOCTO_SMP, ITEM_SMP, ORDEM_SMP, DATA_SMP, VRICM_SMP, CUSTO_SMP, PRECO_SMP, MPRIMA_SMP, COR_SMP, USUARIO_SMP, PROG_SMP, QTDE_SMP, TIPO_SMP, COMGRADE_SMP, ATUEST_SMP)
values (:FILIAL_SMP, :DOCTO_SMP, :ITEM_SMP, :ORDEM_SMP, :DATA_SMP, :VRICM_SMP, :CUSTO_SMP, :PRECO_SMP, :MPRIMA_SMP, :COR_SMP, :USUARIO_SMP, :PROG_SMP, :QTDE_SMP, :TIPO_SMP, :COMGRADE_SMP, :ATUEST_SMP))";

const char* const kSqlInsFicha = R"(insert into SAIDAMP (FILIAL_SMP, DOCTO_SMP, ITEM_SMP, ORDEM_SMP, DATA_SMP, VRICM_SMP, CUSTO_SMP, PRECO_SMP, MPRIMA_SMP, COR_SMP, USUARIO_SMP, PROG_SMP, FICHA_SMP, QTDE_SMP, TIPO_SMP, COMGRADE_SMP, ATUEST_SMP)
values (:FILIAL_SMP, :DOCTO_SMP, :ITEM_SMP, :ORDEM_SMP, :DATA_SMP, :VRICM_SMP, :CUSTO_SMP, :PRECO_SMP, :MPRIMA_SMP, :COR_SMP, :USUARIO_SMP, :PROG_SMP, :FICHA_SMP, :QTDE_SMP, :TIPO_SMP, :COMGRADE_SMP, :ATUEST_SMP))";

const char* const kSqlConsumoFicha =
    R"(select C.PPEDIDO, C.PMPRIMA, C.PCOR, sum(C.PQTDE * C.PCONSUMO) TOT_CONSUMO from CONSUMO_MPRIMA_WHERE(:PWHERE, 'S') C group by 1, 2, 3)";

const QString kSuporte = QStringLiteral("Entre em contato com o suporte para configurar o parâmetro");


} // namespace

TBaixaMPrima::TBaixaMPrima(TConexao* conexao, const TConfigBaixaMPrima& config) : m_conexao(conexao), m_cfg(config) {}

TBaixaMPrima::~TBaixaMPrima() = default;

bool TBaixaMPrima::DeveBaixarCaixa(const TConfigBaixaMPrima& cfg, const QString& tipoPv, const QString& setor)
{
    const QString virgula = QStringLiteral(",");
    return cfg.BX_ESTOQUE_MPRIMA_TALAO && cfg.TIPOPED_BX_ESTOQUE_TALAO.contains(virgula + tipoPv + virgula)
        && cfg.SETOR_BX_ESTOQUE_TALAO.contains(virgula + setor + virgula);
}

bool TBaixaMPrima::DeveBaixarFicha(const TConfigBaixaMPrima& cfg, const QString& tipo, const QString& setor)
{
    return cfg.BX_ESTOQUE_MPRIMA_FICHA && tipo == QLatin1String("F") && setor == cfg.SETOR_BX_ESTOQUE_FICHA;
}

QString TBaixaMPrima::DoctoPedido(const QString& pedido) { return pedido.right(6); }

int TBaixaMPrima::ProximoItem(int filial, const QString& docto)
{
    if (!m_sqlDocto) m_sqlDocto = std::make_unique<TSQLQuery>(m_conexao, QStringLiteral("cdsSaidaMP"));
    TSQLQuery& q = *m_sqlDocto;
    q.SetSQL(QString::fromUtf8(kSqlDocto));
    q.LinhaUnica = true; // an aggregate: its one row comes back with the execution
    q.SetParam(QStringLiteral("FIL"), filial);
    q.SetParam(QStringLiteral("DOC"), valorcampo::TextoGravado(docto));
    q.Open();
    const int maior = std::max(0, q.AsInteger(QStringLiteral("ITEM_SMP"))); // no line yet: null, read as 0
    q.Close();
    return maior + 1;
}

void TBaixaMPrima::InserirLinha(const TLinhaSaida& l)
{
    const bool comFicha = !l.Ficha.isNull();
    std::unique_ptr<TSQLQuery>& ptr = comFicha ? m_sqlInsFicha : m_sqlIns;
    if (!ptr) {
        ptr = std::make_unique<TSQLQuery>(m_conexao, QStringLiteral("sqlInsSaidaMP"));
        ptr->SetSQL(QString::fromUtf8(comFicha ? kSqlInsFicha : kSqlIns));
    }
    TSQLQuery& q = *ptr;
    q.SetParam(QStringLiteral("FILIAL_SMP"), l.Filial);
    q.SetParam(QStringLiteral("DOCTO_SMP"), valorcampo::TextoGravado(l.Docto));
    q.SetParam(QStringLiteral("ITEM_SMP"), l.Item);
    q.SetParam(QStringLiteral("ORDEM_SMP"), 1);
    q.SetParam(QStringLiteral("DATA_SMP"), l.Data);
    q.SetParam(QStringLiteral("VRICM_SMP"), 0);
    q.SetParam(QStringLiteral("CUSTO_SMP"), 0);
    q.SetParam(QStringLiteral("PRECO_SMP"), 0);
    q.SetParam(QStringLiteral("MPRIMA_SMP"), l.MPrima);
    q.SetParam(QStringLiteral("COR_SMP"), valorcampo::TextoGravado(l.Cor));
    q.SetParam(QStringLiteral("USUARIO_SMP"), valorcampo::TextoGravado(l.Usuario));
    q.SetParam(QStringLiteral("PROG_SMP"), valorcampo::TextoGravado(l.Prog));
    if (comFicha) q.SetParam(QStringLiteral("FICHA_SMP"), valorcampo::TextoGravado(l.Ficha));
    q.SetParam(QStringLiteral("QTDE_SMP"), l.Qtde);
    q.SetParam(QStringLiteral("TIPO_SMP"), QStringLiteral("SP"));
    q.SetParam(QStringLiteral("COMGRADE_SMP"), QStringLiteral("N"));
    q.SetParam(QStringLiteral("ATUEST_SMP"), QStringLiteral("S"));
    q.ExecSQL();
}

void TBaixaMPrima::BaixaMPrimaCaixa(const QString& prog, const QString& pedido, const QString& item,
                                    const QString& numeracao, const QString& qtPares, const QString& usuario,
                                    const QDateTime& dataHora)
{
    const int filial = m_cfg.FILIAL_BX_ESTOQUE_TALAO;
    if (filial == 0) {
        Mensagens().Mostrar(QStringLiteral("Erro"),
                            QStringLiteral("Filial de Baixa de Estoque de M.Prima não configurada.") + QStringLiteral("\n\n")
                                + kSuporte,
                            TIconeMensagem::Erro);
        return;
    }
    const QVector<TConsumoItem> consumo = ConsumoCaixaColetiva(m_conexao, pedido, item, numeracao, qtPares);
    const QString docto = DoctoPedido(pedido);
    int proximo = ProximoItem(filial, docto);
    const QDateTime agora = dataHora.isValid() ? dataHora : QDateTime::currentDateTime();

    // The lines of one box are applied together.
    TTransacao tr(*m_conexao);
    for (const TConsumoItem& c : consumo) {
        TLinhaSaida l;
        l.Filial = filial;
        l.Docto = docto;
        l.Item = proximo++;
        l.Data = agora;
        l.MPrima = c.MPrima;
        l.Cor = c.Cor;
        l.Usuario = usuario;
        l.Prog = prog;
        l.Qtde = c.Consumo;
        InserirLinha(l);
    }
    tr.Commit();
}

QString TBaixaMPrima::FiltroFicha(const QString& prog, const QString& ficha) const
{
    QString f = QStringLiteral("IT.PROG_IT = ") + TConsumoMPrima::Citar(prog) + QStringLiteral(" AND IT.FICHA_IT = ")
        + TConsumoMPrima::Citar(ficha);
    if (!m_cfg.TIPOPED_BX_ESTOQUE_FICHA.isEmpty())
        f += QStringLiteral(" AND PV.TIPO_PV IN (") + ListaSQL(m_cfg.TIPOPED_BX_ESTOQUE_FICHA) + QLatin1Char(')');
    return f;
}

void TBaixaMPrima::BaixaMPrimaFicha(const QString& prog, const QString& ficha, const QString& usuario)
{
    TSistema& sis = Sistema();
    const QDateTime data = sis.DataHoraServidor();
    const int filial = m_cfg.FILIAL_BX_ESTOQUE_FICHA;

    if (!m_sqlConsumo) m_sqlConsumo = std::make_unique<TSQLQuery>(m_conexao, QStringLiteral("qryConsumoMPrimaFicha"));
    TSQLQuery& q = *m_sqlConsumo;
    q.SetSQL(QString::fromUtf8(kSqlConsumoFicha));
    q.SetParam(QStringLiteral("PWHERE"), FiltroFicha(prog, ficha));
    sis.SalvarSQL(q, q.Name);
    q.Open();

    // Rows are copied first: writing lines must not depend on the open result.
    const QVector<QVector<QVariant>> linhas = q.Linhas();
    const int iPed = q.IndiceCampo(QStringLiteral("PPEDIDO"));
    const int iMp = q.IndiceCampo(QStringLiteral("PMPRIMA"));
    const int iCor = q.IndiceCampo(QStringLiteral("PCOR"));
    const int iTot = q.IndiceCampo(QStringLiteral("TOT_CONSUMO"));
    q.Close();

    QString pedidoAnterior;
    bool primeiro = true;
    QString docto;
    int proximo = 0;
    for (const auto& r : linhas) {
        const QString pedido = r[iPed].toString();
        if (primeiro || pedido != pedidoAnterior) {
            docto = DoctoPedido(pedido);
            proximo = ProximoItem(filial, docto);
            pedidoAnterior = pedido;
            primeiro = false;
        }
        TLinhaSaida l;
        l.Filial = filial;
        l.Docto = docto;
        l.Item = proximo++;
        l.Data = data;
        l.MPrima = r[iMp].toInt();
        l.Cor = r[iCor].toString();
        l.Usuario = usuario;
        l.Prog = prog;
        l.Ficha = ficha.isNull() ? QString(QLatin1String("")) : ficha;
        l.Qtde = TSistema::FloatParaBcd(r[iTot].toDouble());
        InserirLinha(l);
    }
}
