#include "data/tdmquilar.h"

#include "data/tdmestoqueproducao.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace {

QString Aspas(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Date-times in messages: fixed pattern whatever the locale.
QString FormatarDataHora(const QDateTime& d) { return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

// A date on or before 01/01/2000, or none, counts as absent.
bool DataInformada(const QDateTime& d)
{
    return d.isValid() && d > QDateTime(QDate(2000, 1, 1), QTime(0, 0));
}

// Split at commas only, pieces untouched; an empty text has no pieces.
QStringList SepararVirgulas(const QString& s)
{
    if (s.isEmpty()) return {};
    return s.split(QLatin1Char(','));
}

// Empty texts travel as empty strings, not as NULL.
QVariant Texto(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

const QString kDtSaida = QStringLiteral("DTSAIDA_PS");
const QString kHoraSaida = QStringLiteral("HORASAIDA_PS");

} // namespace

TdmQuilar::TdmQuilar(TConexao* conexao)
{
    AtribuirConexao(conexao);
    CarregarParametros();
    AtualizarCadastros();
}

TdmQuilar::~TdmQuilar() = default;

void TdmQuilar::AtribuirConexao(TConexao* conexao)
{
    m_conexao = conexao;
    for (TSQLQuery* q : {&m_sqlSetores, &m_sqlFuncionarios, &m_sqlCrachas, &m_sqlAssinatura, &m_sqlParam,
                         &m_sqlNomeEmpresa, &m_sqlDataHora, &m_sqlNomeSetor, &m_sqlCxColetiva, &m_sqlSubProd,
                         &m_sqlFichaOpSetor, &m_sqlFichaCorte, &m_sqlGravarFichaCorte, &m_sqlSetorFuncionario,
                         &m_sqlOpSetorPendente, &m_sqlProgEncerrada, &m_sqlReqMPrima, &m_sqlItensFicha,
                         &m_sqlProdutoSetor, &m_sqlPostouSetor, &m_sqlSetoresAgrup, &m_sqlNomeAgrup, &m_sqlProducao,
                         &m_sqlSubfichasBaixadas, &m_sqlSubfichas, &m_sqlSubFichaQtde, &m_sqlFichaPrincipal,
                         &m_sqlMembrosAgrup, &m_sqlSubFichaPrincipal, &m_sqlSubFichaBaixada, &m_sqlPostagens,
                         &m_sqlOperacoesSetor, &m_sqlInserirOperacao, &m_sqlOpPlanejadas, &m_sqlTotalPares,
                         &m_sqlSubFichaExiste, &m_sqlLiberarItem, &m_sqlSitItem, &m_sqlAtuSitItem, &m_sqlTotaisFicha, &m_sqlItensEstoque,
                         &m_sqlExterno, &m_sqlInserirRetorno})
        q->SetConexao(conexao);
    if (m_estoque) m_estoque->AtribuirConexao(conexao);
    m_cachesCarregados = false;
}

// ---------------------------------------------------------------------------------------------------
// Settings and caches
// ---------------------------------------------------------------------------------------------------

QString TdmQuilar::LerParametro(const QString& grupo, const QString& param)
{
    m_sqlParam.SetSQL(QStringLiteral(R"(select VALOR_PA from PARAM where GRUPO_PA = :GRUPO and PARAM_PA = :PARAM)"));
    m_sqlParam.SetParam(QStringLiteral("GRUPO"), grupo);
    m_sqlParam.SetParam(QStringLiteral("PARAM"), param);
    m_sqlParam.Open();
    const QString v = m_sqlParam.AsString(QStringLiteral("VALOR_PA"));
    m_sqlParam.Close();
    return v;
}

void TdmQuilar::CarregarParametros()
{
    const QString q = QStringLiteral("QUILAR");
    auto flag = [&](const char* nome) { return LerParametro(q, QLatin1String(nome)) == QLatin1String("S"); };
    m_config.BloquearAtuProgEncerrada = flag("BLOQUEAR_ATU_PROG_ENCERRADA");
    m_config.ValidaBxReqMpCodSetorAtu = LerParametro(q, QStringLiteral("VALIDA_BX_REQ_MP_COD_SETOR_ATU"));
    m_config.ValidaBxReqMpCodSetorMp = LerParametro(q, QStringLiteral("VALIDA_BX_REQ_MP_COD_SETOR_MP"));
    m_config.BaixaPorSubFicha = flag("BAIXA_POR_SUBFICHA");
    m_config.BaixaParcial = flag("BAIXA_PARCIAL");
    m_config.BaixaSetorEntrada = flag("BAIXA_SETOR_ENTRADA");
    bool ok = false;
    const int filial =
        LerParametro(QStringLiteral("PRODUCAO_ESTOQUE"), QStringLiteral("FILIAL_ESTOQUE")).trimmed().toInt(&ok);
    m_config.FilialEstoque = ok ? filial : 0;
    m_config.VerificaLiberacaoItemTalao = flag("VERIFICA_LIBERACAO_ITEM_TALAO");
    m_config.SetorBxFichaCorte = LerParametro(q, QStringLiteral("SETOR_BX_FICHA_CORTE"));
}

// Count and sum of record versions (the creating transaction of each row's current version) of
// the three register tables: any committed insert, update or delete changes it, whoever made it.
QString TdmQuilar::AssinaturaCadastros()
{
    m_sqlAssinatura.SetSQL(QStringLiteral(R"(select
  (select count(*) from SETOR) N_SE, (select sum(RDB$RECORD_VERSION) from SETOR) V_SE,
  (select count(*) from FUNCIONARIO) N_FU, (select sum(RDB$RECORD_VERSION) from FUNCIONARIO) V_FU,
  (select count(*) from SETOR_FUNCIONARIO) N_SF, (select sum(RDB$RECORD_VERSION) from SETOR_FUNCIONARIO) V_SF
from RDB$DATABASE)"));
    m_sqlAssinatura.Open();
    QStringList partes;
    for (int i = 0; i < m_sqlAssinatura.Campos().size(); ++i) partes.append(m_sqlAssinatura.Campo(i).toString());
    m_sqlAssinatura.Close();
    return partes.join(QLatin1Char('|'));
}

void TdmQuilar::AtualizarCadastros()
{
    const QString assinatura = AssinaturaCadastros();
    if (m_cachesCarregados && assinatura == m_assinaturaCadastros) return;
    CarregarCaches();
    // The signature read before loading: a change committed meanwhile makes the next reading reload.
    m_assinaturaCadastros = assinatura;
    m_cachesCarregados = true;
}

void TdmQuilar::CarregarCaches()
{
    m_sqlSetores.SetSQL(QStringLiteral(R"(select * from SETOR where SEQPROD_SE='S' order by ORDEM_SE)"));
    m_sqlCrachas.SetSQL(QStringLiteral(
        R"(SELECT F.CRACHA_FU, F.CODIGO_FU, F.NOME_FU, (SELECT FIRST 1 S.SETOR_SF FROM SETOR_FUNCIONARIO S WHERE S.FUNCIONARIO_SF = F.CODIGO_FU) SETOR_FUNC FROM FUNCIONARIO F WHERE F.CRACHA_FU <> '' AND F.ATIVO_FU = 'S')"));
    m_sqlFuncionarios.SetSQL(QStringLiteral(
        R"(SELECT F.CRACHA_FU, F.CODIGO_FU, F.NOME_FU, (SELECT FIRST 1 S.SETOR_SF FROM SETOR_FUNCIONARIO S WHERE S.FUNCIONARIO_SF = F.CODIGO_FU) SETOR_FUNC FROM FUNCIONARIO F)"));
    m_cachesCarregados = false;
    auto indexar = [](TSQLQuery& q, const QString& campo, QHash<QString, int>& idx) {
        idx.clear();
        const int c = q.IndiceCampo(campo);
        for (int i = 0; i < q.RecordCount(); ++i) {
            const QString chave = q.Linhas()[i][c].toString();
            if (!idx.contains(chave)) idx.insert(chave, i);
        }
    };
    m_sqlSetores.Open();
    indexar(m_sqlSetores, QStringLiteral("COD_SE"), m_idxSetor);
    m_sqlCrachas.Open();
    indexar(m_sqlCrachas, QStringLiteral("CRACHA_FU"), m_idxCracha);
    m_sqlFuncionarios.Open();
    indexar(m_sqlFuncionarios, QStringLiteral("CODIGO_FU"), m_idxFuncionario);
    ++m_cargasCadastros;
}

int TdmQuilar::LinhaSetor(const QString& codigo) const { return m_idxSetor.value(codigo, -1); }

QVariant TdmQuilar::ValorSetor(int linha, const QString& campo) const
{
    if (linha < 0) return {};
    const int c = m_sqlSetores.IndiceCampo(campo);
    if (c < 0) return {};
    return m_sqlSetores.Linhas()[linha][c];
}

QVariant TdmQuilar::DadoSetor(const QString& codigo, const QString& campo) const
{
    return ValorSetor(LinhaSetor(codigo), campo);
}

QString TdmQuilar::FuncionarioPorCracha(const QString& cracha) const
{
    const int l = m_idxCracha.value(cracha, -1);
    if (l < 0) return {};
    return m_sqlCrachas.Linhas()[l][m_sqlCrachas.IndiceCampo(QStringLiteral("CODIGO_FU"))].toString();
}

QString TdmQuilar::NomeFuncionario(const QString& codigo) const
{
    const int l = m_idxFuncionario.value(codigo, -1);
    if (l < 0) return {};
    return m_sqlFuncionarios.Linhas()[l][m_sqlFuncionarios.IndiceCampo(QStringLiteral("NOME_FU"))].toString();
}

void TdmQuilar::LimparDados(TDadosQuilar& dados)
{
    dados.Setor.clear();
    dados.Funcionario.clear();
    dados.Tipo.clear();
    dados.TipoOperacaoSetor.clear();
    dados.Prog.clear();
    dados.Ficha.clear();
    dados.SubFicha.clear();
    dados.Operacao.clear();
    dados.IdSubProd = 0;
    dados.IdFichaCorte = 0;
    dados.CodCxColet = 0;
    dados.BaixaPorSubFicha = false;
}

// ---------------------------------------------------------------------------------------------------
// Small services
// ---------------------------------------------------------------------------------------------------

QString TdmQuilar::NomeSetor(const QString& codigo)
{
    m_sqlNomeSetor.SetSQL(QStringLiteral(R"(select S.NOME_SE from SETOR S where S.COD_SE = :CODIGO)"));
    m_sqlNomeSetor.SetParam(QStringLiteral("CODIGO"), codigo);
    m_sqlNomeSetor.Open();
    const QString nome = m_sqlNomeSetor.AsString(QStringLiteral("NOME_SE"));
    m_sqlNomeSetor.Close();
    return nome;
}

QString TdmQuilar::NomeEmpresa()
{
    m_sqlNomeEmpresa.SetSQL(QStringLiteral(R"(SELECT NOME_EMPRESA FROM CONFIG)"));
    m_sqlNomeEmpresa.Open();
    const QString nome = m_sqlNomeEmpresa.AsString(QStringLiteral("NOME_EMPRESA"));
    m_sqlNomeEmpresa.Close();
    return nome;
}

QDateTime TdmQuilar::DataHoraServidor()
{
    m_sqlDataHora.SetSQL(QStringLiteral(R"(select cast('now' as TIMESTAMP) as DATA_HORA from CONFIG)"));
    m_sqlDataHora.Open();
    const QDateTime d = m_sqlDataHora.AsDateTime(QStringLiteral("DATA_HORA"));
    m_sqlDataHora.Close();
    return d;
}

QDate TdmQuilar::DataSemHora(const QDateTime& dataHora) { return dataHora.date(); }

bool TdmQuilar::SetorBaixaFichaCorte(const QString& setor) const
{
    if (m_config.SetorBxFichaCorte.isEmpty()) return false;
    const QStringList pecas = m_config.SetorBxFichaCorte.split(QLatin1Char(','));
    for (const QString& p : pecas)
        if (p.trimmed() == setor) return true;
    return false;
}

void TdmQuilar::GravarAtuFichaCorte(const QDateTime& dataSaida)
{
    m_sqlGravarFichaCorte.SetSQL(QStringLiteral(
        R"(insert into FICHA_CORTE_ATU_SETOR ( ID_FS, ID_FICHA_CORTE_FS, SETOR_FS, FUNCIONARIO_FS, DATA_SAIDA_FS) values ( 0, :ID_FICHA_CORTE, :SETOR, :FUNCIONARIO, :DATA_SAIDA))"));
    m_sqlGravarFichaCorte.SetParam(QStringLiteral("ID_FICHA_CORTE"), DadosQuilar.IdFichaCorte);
    m_sqlGravarFichaCorte.SetParam(QStringLiteral("SETOR"), Texto(DadosQuilar.Setor));
    m_sqlGravarFichaCorte.SetParam(QStringLiteral("FUNCIONARIO"), Texto(DadosQuilar.Funcionario));
    m_sqlGravarFichaCorte.SetParam(QStringLiteral("DATA_SAIDA"), dataSaida);
    m_sqlGravarFichaCorte.ExecSQL();
}

// ---------------------------------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------------------------------

bool TdmQuilar::LocalizarCxColetiva(qint32 codigo, QString& mensagem)
{
    m_sqlCxColetiva.SetSQL(QStringLiteral(
        R"(select CX.PEDIDO_CX, CX.ITEMPED_CX, IT.PROG_IT, IT.FICHA_IT, CX.TALAO_CX, QTDEPAR_CX, IT.PROD_IT, IT.PADRON_IT, CX.DATA_CANC_CX, (select DESC_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as DESC_PROD, (select PA.DESC_PP from PADRONIZ_PRODUTO PA where PA.PROD_PP = IT.PROD_IT and PA.PADRONIZ_PP = IT.PADRON_IT) as DESC_PAD, CX.NUMERACAO_CX, CX.QTPARES_CX, P.TIPO_PV, P.CODCLI_PV from CODCXCOLET CX inner join ITENSPV IT on IT.PEDIDO_IT = CX.PEDIDO_CX and IT.ITEM_IT = CX.ITEMPED_CX inner join PEDVENDA P on P.NUM_PV = IT.PEDIDO_IT where CODIGO_CX = :COD)"));
    m_sqlCxColetiva.SetParam(QStringLiteral("COD"), codigo);
    m_sqlCxColetiva.Open();
    if (m_sqlCxColetiva.IsEmpty()) {
        mensagem = QStringLiteral("Cód. Cx Colet. ") + Aspas(QString::number(codigo)) + QStringLiteral(" não localizado.");
        return false;
    }
    return true;
}

bool TdmQuilar::LocalizarSubProd(qint32 id, QString& mensagem)
{
    m_sqlSubProd.SetSQL(QStringLiteral(
        R"(select DISTINCT SP.prog_pr, SP.ficha_pr, sp.subficha_pr, SP.qtde_pr, IT.PROD_IT, IT.PADRON_IT, (select DESC_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as DESC_PROD, (select max(DESC_PA) from PADRONIZ PA where PA.PROD_PA = IT.PROD_IT and PA.CODIGO_PA = IT.PADRON_IT) as DESC_PAD from SUBPROD SP left join ITENSPV IT on IT.prog_it = SP.prog_pr and IT.ficha_it = SP.ficha_pr where SP.id_pr=:COD)"));
    m_sqlSubProd.SetParam(QStringLiteral("COD"), id);
    m_sqlSubProd.Open();
    if (m_sqlSubProd.IsEmpty()) {
        mensagem = QStringLiteral("Cód. Sub Prod. ") + Aspas(QString::number(id)) + QStringLiteral(" não localizado.");
        return false;
    }
    return true;
}

bool TdmQuilar::LocalizarFichaOpSetor(qint32 id, QString& mensagem)
{
    m_sqlFichaOpSetor.SetSQL(QStringLiteral(
        R"(SELECT P.SETOR_OS, P.OPERACAO_OS, IT.PROG_IT, IT.FICHA_IT, IT.PROD_IT, IT.PADRON_IT, (SELECT DESC_PR FROM PRODUTO PR WHERE PR.COD_PR = IT.PROD_IT) AS DESC_PROD, (SELECT PA.DESC_PP FROM PADRONIZ_PRODUTO PA WHERE PA.PROD_PP = IT.PROD_IT AND PA.PADRONIZ_PP = IT.PADRON_IT) AS DESC_PAD, (SELECT DESC_TA FROM TABELA WHERE NUM_TA = 'OP' AND COD_TA = P.OPERACAO_OS) DESC_OPERACAO FROM PRODUCAO_OP_SETOR P INNER JOIN ITENSPV IT ON IT.PROG_IT = P.PROG_OS AND IT.FICHA_IT = P.FICHA_OS INNER JOIN PEDVENDA PD ON PD.NUM_PV = IT.PEDIDO_IT WHERE P.ID_OS = :ID_PROD_OP_SETOR)"));
    m_sqlFichaOpSetor.SetParam(QStringLiteral("ID_PROD_OP_SETOR"), id);
    m_sqlFichaOpSetor.Open();
    if (m_sqlFichaOpSetor.IsEmpty()) {
        mensagem = QStringLiteral("Cód. Ficha Op. Setor ") + Aspas(QString::number(id)) + QStringLiteral(" não localizado.");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Stock and order items
// ---------------------------------------------------------------------------------------------------

TdmEstoqueProducao& TdmQuilar::EstoqueProducao()
{
    if (!m_estoque) m_estoque = std::make_unique<TdmEstoqueProducao>(m_conexao);
    return *m_estoque;
}

void TdmQuilar::LiberarItemTalao(qint32 codCxColet, qint32 filialEstoque, const QDateTime& dataHora,
                                 const QString& usuario, const QString& setor)
{
    QString descartada;
    if (!LocalizarCxColetiva(codCxColet, descartada)) return;
    const QString pedido = m_sqlCxColetiva.AsString(QStringLiteral("PEDIDO_CX"));
    const QString item = m_sqlCxColetiva.AsString(QStringLiteral("ITEMPED_CX"));

    m_sqlLiberarItem.SetSQL(QStringLiteral(
        R"(select S.LIBERAR_SE, count(C.CODIGO_CX) REG, count(P.SETOR_PS) REG_ATU from CODCXCOLET C left join PRODUCAO_SETOR P on P.CODCXCOLET_PS = C.CODIGO_CX and P.SETOR_PS = :SETOR left join SETOR S on S.COD_SE = :SETOR where C.PEDIDO_CX = :PEDIDO and C.ITEMPED_CX = :ITEM group by 1)"));
    m_sqlLiberarItem.SetParam(QStringLiteral("SETOR"), setor);
    m_sqlLiberarItem.SetParam(QStringLiteral("PEDIDO"), pedido);
    m_sqlLiberarItem.SetParam(QStringLiteral("ITEM"), item);
    m_sqlLiberarItem.Open();
    const bool liberar = m_sqlLiberarItem.AsString(QStringLiteral("LIBERAR_SE")) == QLatin1String("S")
        && m_sqlLiberarItem.AsInteger(QStringLiteral("REG")) == m_sqlLiberarItem.AsInteger(QStringLiteral("REG_ATU"));
    m_sqlLiberarItem.Close();
    if (!liberar) return;

    // Status change, its log row and the stock entry stand or fall together.
    TTransacao tr(*m_conexao);
    m_sqlSitItem.SetSQL(QStringLiteral(R"(select i.sit_it from itenspv i where i.pedido_it = :ped and i.item_it = :item)"));
    m_sqlSitItem.SetParam(QStringLiteral("ped"), pedido);
    m_sqlSitItem.SetParam(QStringLiteral("item"), item);
    m_sqlSitItem.Open();
    const QString sit = m_sqlSitItem.AsString(QStringLiteral("SIT_IT"));
    m_sqlSitItem.Close();
    if (sit != QLatin1String("F")) {
        m_sqlAtuSitItem.SetSQL(QStringLiteral(
            R"(update itenspv i set i.sit_it = :sit where i.pedido_it = :ped and i.item_it = :item)"));
        m_sqlAtuSitItem.SetParam(QStringLiteral("sit"), QStringLiteral("L"));
        m_sqlAtuSitItem.SetParam(QStringLiteral("ped"), pedido);
        m_sqlAtuSitItem.SetParam(QStringLiteral("item"), item);
        m_sqlAtuSitItem.ExecSQL();

        GravarLog(pedido + QLatin1Char('|') + item, QStringLiteral("ITENSPV"), QStringLiteral("SIT_IT"), usuario,
                  dataHora, QStringLiteral("LIBERAÇÃO AUTOMÁTICA PELA ATUALIZAÇÃO DO TALAO"), QStringLiteral("L"));
    }
    EntradaEstoqueProducao(filialEstoque, setor, dataHora, usuario, {}, {}, {}, item, pedido);
    tr.Commit();
}

// Runs inside the caller's transaction. Called through the driver directly: the statement layer
// fetches a result row from every procedure call, which a procedure without outputs does not give.
void TdmQuilar::GravarLog(const QString& chave, const QString& arq, const QString& campo, const QString& usuario,
                          const QDateTime& data, const QString& vrAnt, const QString& vrAtu)
{
    QSqlQuery q(m_conexao->Banco());
    if (!q.prepare(QStringLiteral(R"(execute procedure GRAVALOG(:CHAVE, :ARQ, :CAMPO, :USUARIO, :DATA, :VRANT, :VRATU))")))
        throw EDatabaseError(q.lastError().text());
    q.bindValue(QStringLiteral(":CHAVE"), Texto(chave));
    q.bindValue(QStringLiteral(":ARQ"), Texto(arq));
    q.bindValue(QStringLiteral(":CAMPO"), Texto(campo));
    q.bindValue(QStringLiteral(":USUARIO"), Texto(usuario));
    q.bindValue(QStringLiteral(":DATA"), data);
    q.bindValue(QStringLiteral(":VRANT"), Texto(vrAnt));
    q.bindValue(QStringLiteral(":VRATU"), Texto(vrAtu));
    if (!q.exec()) throw EDatabaseError(q.lastError().text());
}

void TdmQuilar::EntradaEstoqueProducao(qint32 filialEstoque, const QString& setor, const QDateTime& dataHora,
                                       const QString& usuario, const QString& subFicha, const QString& ficha,
                                       const QString& prog, const QString& itemPed, const QString& pedido)
{
    if (filialEstoque <= 0) return;
    const int linha = LinhaSetor(setor);
    if (linha < 0 || ValorSetor(linha, QStringLiteral("LIBERAR_SE")).toString() != QLatin1String("S")) return;

    TRegEntradaEstoqueProd reg;
    reg.Filial = filialEstoque;
    reg.Usuario = usuario;
    reg.DataLanc = QDateTime(DataSemHora(dataHora), QTime(0, 0));
    if (!pedido.isEmpty() && !itemPed.isEmpty()) {
        reg.TipoLancProducaoEstoque = TipoLancEstoque::ItemPedido;
        reg.Pedido = pedido;
        reg.ItemPed = itemPed;
    } else {
        if (subFicha != QLatin1String("0000")) {
            reg.TipoLancProducaoEstoque = TipoLancEstoque::SubFicha;
            reg.Subficha = subFicha;
        } else {
            reg.TipoLancProducaoEstoque = TipoLancEstoque::Ficha;
        }
        reg.Programacao = prog;
        reg.Ficha = ficha;
    }
    EstoqueProducao().LancarEntradaEstoque(reg);
}

void TdmQuilar::AtualizarSitItensFicha(const QString& prog, const QString& ficha, const QString& setor)
{
    if (DadoSetor(setor, QStringLiteral("ATU_SIT_ITEM_ESTOQUE_SE")).toString() != QLatin1String("S")) return;
    m_sqlTotaisFicha.SetSQL(QStringLiteral(
        R"(SELECT (SELECT SUM(GO.QTPED_IT) FROM ITENSPVGRADE GO INNER JOIN ITENSPV IO ON IO.PEDIDO_IT = GO.PEDIDO_IT AND GO.ITEM_IT = IO.ITEM_IT WHERE IO.PROG_IT = :PROG AND IO.FICHA_IT = :FICHA) TOT_PARES_FICHA, SUM(PS.QTDE_PS) TOT_PROD_SETOR FROM PRODUCAO_SETOR PS WHERE PS.PROG_PS = :PROG AND PS.FICHA_PS = :FICHA AND PS.SETOR_PS = :SETOR)"));
    m_sqlTotaisFicha.SetParam(QStringLiteral("PROG"), prog);
    m_sqlTotaisFicha.SetParam(QStringLiteral("FICHA"), ficha);
    m_sqlTotaisFicha.SetParam(QStringLiteral("SETOR"), setor);
    m_sqlTotaisFicha.Open();
    const bool completa = m_sqlTotaisFicha.AsFloat(QStringLiteral("TOT_PROD_SETOR"))
        == m_sqlTotaisFicha.AsFloat(QStringLiteral("TOT_PARES_FICHA"));
    m_sqlTotaisFicha.Close();
    if (!completa) return;
    m_sqlItensEstoque.SetSQL(QStringLiteral(
        R"(UPDATE ITENSPV I SET I.SIT_IT = :SIT WHERE I.PROG_IT = :PROG AND I.FICHA_IT = :FICHA AND I.SIT_IT = 'P' AND ( (I.STATUS_IT IS NULL) OR (I.STATUS_IT = '') ))"));
    m_sqlItensEstoque.SetParam(QStringLiteral("SIT"), QStringLiteral("E"));
    m_sqlItensEstoque.SetParam(QStringLiteral("PROG"), prog);
    m_sqlItensEstoque.SetParam(QStringLiteral("FICHA"), ficha);
    m_sqlItensEstoque.ExecSQL();
}

// ---------------------------------------------------------------------------------------------------
// Operations of a per-sector operation sheet
// ---------------------------------------------------------------------------------------------------

void TdmQuilar::AbrirOperacoesSetor(const QString& prog, const QString& ficha, const QString& subFicha,
                                    const QString& setor)
{
    m_sqlOperacoesSetor.SetSQL(QStringLiteral(
        R"(SELECT * FROM PRODUCAO_SETOR_OPERACAO SO WHERE SO.PROG_SO = :PROG AND SO.FICHA_SO = :FICHA AND SO.SUBFICHA_SO = :SUBFICHA AND SO.SETOR_SO = :SETOR)"));
    m_sqlOperacoesSetor.SetParam(QStringLiteral("PROG"), prog);
    m_sqlOperacoesSetor.SetParam(QStringLiteral("FICHA"), ficha);
    m_sqlOperacoesSetor.SetParam(QStringLiteral("SUBFICHA"), subFicha);
    m_sqlOperacoesSetor.SetParam(QStringLiteral("SETOR"), setor);
    m_sqlOperacoesSetor.Open();
}

// Positions the recorded-operations set on the row with the record's key and that operation.
bool TdmQuilar::OperacaoRegistrada(const QString& operacao)
{
    TSQLQuery& q = m_sqlOperacoesSetor;
    if (!q.Active()) return false;
    const TDadosQuilar& d = DadosQuilar;
    for (q.First(); !q.Eof(); q.Next())
        if (q.AsString(QStringLiteral("PROG_SO")) == d.Prog && q.AsString(QStringLiteral("FICHA_SO")) == d.Ficha
            && q.AsString(QStringLiteral("SUBFICHA_SO")) == d.SubFicha
            && q.AsString(QStringLiteral("SETOR_SO")) == d.Setor && q.AsString(QStringLiteral("OPERACAO_SO")) == operacao)
            return true;
    return false;
}

void TdmQuilar::GravarOperacaoSetor()
{
    const TDadosQuilar& d = DadosQuilar;
    AbrirOperacoesSetor(d.Prog, d.Ficha, d.SubFicha, d.Setor);
    if (OperacaoRegistrada(d.Operacao)) return;
    m_sqlInserirOperacao.SetSQL(QStringLiteral(
        R"(insert into PRODUCAO_SETOR_OPERACAO (ID_SO, PROG_SO, FICHA_SO, SUBFICHA_SO, SETOR_SO, OPERACAO_SO, FUNCIONARIO_SO, DATA_ATUALIZACAO_SO, QTDE_SO) values (0, :PROG, :FICHA, :SUBFICHA, :SETOR, :OPERACAO, :FUNCIONARIO, :DATA_ATUALIZACAO, :QTDE))"));
    m_sqlInserirOperacao.SetParam(QStringLiteral("PROG"), Texto(d.Prog));
    m_sqlInserirOperacao.SetParam(QStringLiteral("FICHA"), Texto(d.Ficha));
    m_sqlInserirOperacao.SetParam(QStringLiteral("SUBFICHA"), Texto(d.SubFicha));
    m_sqlInserirOperacao.SetParam(QStringLiteral("SETOR"), Texto(d.Setor));
    m_sqlInserirOperacao.SetParam(QStringLiteral("OPERACAO"), Texto(d.Operacao));
    m_sqlInserirOperacao.SetParam(QStringLiteral("FUNCIONARIO"), Texto(d.Funcionario));
    m_sqlInserirOperacao.SetParam(QStringLiteral("DATA_ATUALIZACAO"), d.DataHora);
    m_sqlInserirOperacao.SetParam(QStringLiteral("QTDE"), d.Qtde);
    m_sqlInserirOperacao.ExecSQL();
    // The set then holds the new row too, as OperacoesSetorAtualizadas expects.
    AbrirOperacoesSetor(d.Prog, d.Ficha, d.SubFicha, d.Setor);
}

bool TdmQuilar::OperacoesSetorAtualizadas()
{
    const TDadosQuilar& d = DadosQuilar;
    m_sqlOpPlanejadas.SetSQL(QStringLiteral(
        R"(SELECT * FROM PRODUCAO_OP_SETOR O WHERE O.PROG_OS = :PROG AND O.FICHA_OS = :FICHA AND O.SETOR_OS = :SETOR)"));
    m_sqlOpPlanejadas.SetParam(QStringLiteral("PROG"), d.Prog);
    m_sqlOpPlanejadas.SetParam(QStringLiteral("FICHA"), d.Ficha);
    m_sqlOpPlanejadas.SetParam(QStringLiteral("SETOR"), d.Setor);
    m_sqlOpPlanejadas.Open();
    bool todas = true;
    for (m_sqlOpPlanejadas.First(); !m_sqlOpPlanejadas.Eof(); m_sqlOpPlanejadas.Next())
        if (!OperacaoRegistrada(m_sqlOpPlanejadas.AsString(QStringLiteral("OPERACAO_OS")))) {
            todas = false;
            break;
        }
    m_sqlOpPlanejadas.Close();
    return todas;
}

bool TdmQuilar::SubFichaExiste(const QString& prog, const QString& ficha, const QString& subFicha)
{
    m_sqlSubFichaExiste.SetSQL(QStringLiteral(
        R"(select count(*) as NumReg from SUBPROD where PROG_PR = :PROG and FICHA_PR = :FICHA and SUBFICHA_PR = :SUBFICHA)"));
    m_sqlSubFichaExiste.SetParam(QStringLiteral("PROG"), prog);
    m_sqlSubFichaExiste.SetParam(QStringLiteral("FICHA"), ficha);
    m_sqlSubFichaExiste.SetParam(QStringLiteral("SUBFICHA"), subFicha);
    m_sqlSubFichaExiste.Open();
    const bool existe = m_sqlSubFichaExiste.AsInteger(QStringLiteral("NUMREG")) > 0;
    m_sqlSubFichaExiste.Close();
    return existe;
}

double TdmQuilar::TotalParesFicha()
{
    const TDadosQuilar& d = DadosQuilar;
    if (d.BaixaPorSubFicha) {
        m_sqlTotalPares.SetSQL(QStringLiteral(
            R"(SELECT SUM(QTDE_PR) TOT_PARES FROM SUBPROD WHERE PROG_PR = :PROG AND FICHA_PR = :FICHA AND SUBFICHA_PR = :SUBFICHA)"));
        m_sqlTotalPares.SetParam(QStringLiteral("SUBFICHA"), Texto(d.SubFicha));
    } else {
        m_sqlTotalPares.SetSQL(QStringLiteral(
            R"(select sum (G.QTPED_IT) TOT_PARES from ITENSPV I left join ITENSPVGRADE G on G.PEDIDO_IT = I.PEDIDO_IT and G.ITEM_IT = I.ITEM_IT where I.PROG_IT = :PROG and I.FICHA_IT = :FICHA)"));
    }
    m_sqlTotalPares.SetParam(QStringLiteral("PROG"), Texto(d.Prog));
    m_sqlTotalPares.SetParam(QStringLiteral("FICHA"), Texto(d.Ficha));
    m_sqlTotalPares.Open();
    const double total = m_sqlTotalPares.AsFloat(QStringLiteral("TOT_PARES"));
    m_sqlTotalPares.Close();
    return total;
}

// ---------------------------------------------------------------------------------------------------
// Outsourced work
// ---------------------------------------------------------------------------------------------------

void TdmQuilar::GravarRetornoExterno(const QString& setor, const QString& prog, const QString& usuario,
                                     const QDateTime& dataRetorno, qint32 idProducaoSetor, double qtde,
                                     const QString& tipoServico, const QString& setorSaida, const QString& subFicha,
                                     const QString& ficha)
{
    if (tipoServico.isEmpty() || setorSaida.isEmpty()) return;
    m_sqlExterno.SetSQL(QStringList{
        QStringLiteral(R"(select E.TERCEIRIZADO_EX, E.QTDE_EX, E.VALOR_EX, E.TIPO_OPERACAO_SETOR_EX)"),
        QStringLiteral(R"(from EXTERNO E)"),
        QStringLiteral(R"(where PROG_EX = :PROG)"),
        QStringLiteral(R"(and FICHA_EX = :FICHA)"),
        QStringLiteral(R"(and SUBFICHA_EX = :SUBFICHA)"),
        QStringLiteral(R"(and SETOR_SAI_EX = :SETOR_SAI)"),
        QStringLiteral(R"(and TP_SERV_EX = :TP_SERV)"),
    });
    m_sqlExterno.SetParam(QStringLiteral("PROG"), Texto(prog));
    m_sqlExterno.SetParam(QStringLiteral("FICHA"), Texto(ficha));
    m_sqlExterno.SetParam(QStringLiteral("SUBFICHA"), Texto(subFicha));
    m_sqlExterno.SetParam(QStringLiteral("SETOR_SAI"), Texto(setorSaida));
    m_sqlExterno.SetParam(QStringLiteral("TP_SERV"), Texto(tipoServico));
    m_sqlExterno.Open();
    m_sqlInserirRetorno.SetSQL(QStringLiteral(
        R"(insert into EXTERNO_RETORNO (ID_ER, PROG_ER, FICHA_ER, SUBFICHA_ER, TP_SERV_ER, TERCEIRIZADO_ER, SETOR_SAIDA_ER, DT_RETORNO_ER, SETOR_ER, QTDE_ER, TIPO_OPERACAO_SETOR_ER, ID_PRODUCAO_SETOR_ER, USUARIO_ER) values (0, :PROG, :FICHA, :SUBFICHA, :TP_SERV, :TERC, :SETOR_SAI, :DT_RETORNO, :SETOR, :QTDE, :TIPO_OPERACAO_SETOR, :ID_PRODUCAO_SETOR, :USUARIO))"));
    for (m_sqlExterno.First(); !m_sqlExterno.Eof(); m_sqlExterno.Next()) {
        m_sqlInserirRetorno.SetParam(QStringLiteral("PROG"), Texto(prog));
        m_sqlInserirRetorno.SetParam(QStringLiteral("FICHA"), Texto(ficha));
        m_sqlInserirRetorno.SetParam(QStringLiteral("SUBFICHA"), Texto(subFicha));
        m_sqlInserirRetorno.SetParam(QStringLiteral("TP_SERV"), Texto(tipoServico));
        m_sqlInserirRetorno.SetParam(QStringLiteral("TERC"), m_sqlExterno.Campo(QStringLiteral("TERCEIRIZADO_EX")));
        m_sqlInserirRetorno.SetParam(QStringLiteral("SETOR_SAI"), Texto(setorSaida));
        m_sqlInserirRetorno.SetParam(QStringLiteral("DT_RETORNO"), dataRetorno);
        m_sqlInserirRetorno.SetParam(QStringLiteral("SETOR"), Texto(setor));
        m_sqlInserirRetorno.SetParam(QStringLiteral("QTDE"), qtde);
        m_sqlInserirRetorno.SetParam(QStringLiteral("TIPO_OPERACAO_SETOR"),
                                     m_sqlExterno.Campo(QStringLiteral("TIPO_OPERACAO_SETOR_EX")));
        m_sqlInserirRetorno.SetParam(QStringLiteral("ID_PRODUCAO_SETOR"), idProducaoSetor);
        m_sqlInserirRetorno.SetParam(QStringLiteral("USUARIO"), Texto(usuario));
        m_sqlInserirRetorno.ExecSQL();
    }
    m_sqlExterno.Close();
}

// ---------------------------------------------------------------------------------------------------
// Validation
// ---------------------------------------------------------------------------------------------------

TRetorno TdmQuilar::ValidarAtualizacao(TDadosQuilar& dados)
{
    DadosQuilar = dados;
    const TRetorno r = ValidarAtualizacao();
    dados = DadosQuilar;
    return r;
}

bool TdmQuilar::PostagensDaValidacao() const
{
    return m_conexao && m_sqlPostagens.Active() && m_validacaoPostagens == m_validacoes && m_conexao->EmTransacao()
        && m_epocaPostagens == m_conexao->EpocaTransacao() && m_geracaoPostagens == m_conexao->Geracao();
}

QString TdmQuilar::SufixoFuncionario(const QString& nome) const
{
    return nome.isEmpty() ? QString() : QStringLiteral(" Func: ") + nome;
}

TRetorno TdmQuilar::ValidarAtualizacao()
{
    TDadosQuilar& d = DadosQuilar;
    ++m_validacoes;
    AtualizarCadastros();
    TRetorno r;
    d.Qtde = 0;
    d.CampoData = kDtSaida;
    d.CampoHora = kHoraSaida;
    d.ModoEntrada = NomeEmpresa() == QLatin1String("POLENTO") || m_config.BaixaSetorEntrada;
    d.DataHora = DataHoraServidor();
    d.FilialEstoque = m_config.FilialEstoque;
    d.VerificaLiberacaoItem = m_config.VerificaLiberacaoItemTalao;
    const int linhaSetor = LinhaSetor(d.Setor);
    const QString grupo = ValorSetor(linhaSetor, QStringLiteral("SETOR_AGRUP_SE")).toString();

    if (!ChecarSetorFuncionario(r)) return r;

    if (d.Tipo == QLatin1String("FC")) {
        ValidarFichaCorte(r);
        return r;
    }
    if (d.Tipo == QLatin1String("O")) {
        ValidarOperacao(r);
        return r;
    }

    // 2. pending operation sheet
    if (!VerificarFichaOperacaoSetor(d.Prog, d.Ficha, d.Setor).Ok) {
        r.Mensagem = QStringLiteral("Ficha Operação Setor gerada/não atualizada, não é possível atualizar a ficha.");
        return r;
    }

    // 3. closed program
    if (m_config.BloquearAtuProgEncerrada) {
        m_sqlProgEncerrada.SetSQL(QStringLiteral(R"(SELECT ENCERRADA_PO FROM PROGRAMACAO WHERE NUM_PO = :PROG)"));
        m_sqlProgEncerrada.SetParam(QStringLiteral("PROG"), d.Prog);
        m_sqlProgEncerrada.Open();
        const bool encerrada = m_sqlProgEncerrada.AsString(QStringLiteral("ENCERRADA_PO")) == QLatin1String("S");
        m_sqlProgEncerrada.Close();
        if (encerrada) {
            r.Mensagem = QStringLiteral("Programação Encerrada.");
            return r;
        }
    }

    // 4. accepted kind
    const QString tipoSetor = ValorSetor(linhaSetor, QStringLiteral("TIPO_QUILAR_SETOR_SE")).toString();
    if (tipoSetor.isEmpty() || (tipoSetor != QLatin1String("N") && tipoSetor != d.Tipo)) {
        r.Mensagem = QStringLiteral("Tipo de Atualização Inválida para o Setor.");
        return r;
    }

    // 5. pending raw-material requisitions
    if (d.Setor == m_config.ValidaBxReqMpCodSetorAtu && !m_config.ValidaBxReqMpCodSetorMp.isEmpty()) {
        m_sqlReqMPrima.SetSQL(QStringLiteral(
            R"(SELECT COUNT(*) QTDE_REG FROM REQUISICAO_PRODUCAO_FICHA F INNER JOIN REQUISICAO_PRODUCAO R ON R.ID_RP = F.ID_REQUISICAO_PRODUCAO_RF INNER JOIN MPRIMA MP ON MP.COD_MP = R.MPRIMA_RP WHERE R.PROG_RP = :PROG AND F.FICHA_RF = :FICHA AND MP.SETOR_MP = :SETOR_MP AND F.CONSUMO_RF > 0 AND (F.CONSUMO_RF - F.QTDE_SAIDA_RF + F.QTDE_RETORNO_RF) > 0)"));
        m_sqlReqMPrima.SetParam(QStringLiteral("PROG"), d.Prog);
        m_sqlReqMPrima.SetParam(QStringLiteral("FICHA"), d.Ficha);
        m_sqlReqMPrima.SetParam(QStringLiteral("SETOR_MP"), m_config.ValidaBxReqMpCodSetorMp);
        m_sqlReqMPrima.Open();
        const int pendentes = m_sqlReqMPrima.AsInteger(QStringLiteral("QTDE_REG"));
        m_sqlReqMPrima.Close();
        if (pendentes != 0) {
            r.Mensagem = QStringLiteral("Existe Bx. Req. M.Prima Pendente no Setor ")
                + Aspas(m_config.ValidaBxReqMpCodSetorMp) + QStringLiteral(".");
            return r;
        }
    }

    // 6. order items of the sheet: the first row gives product and initial sector
    m_sqlItensFicha.SetSQL(QStringLiteral(
        R"(select PROD_IT, PADRON_IT, (select DESC_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as DESC_PROD, (select DESC_PP from PADRONIZ_PRODUTO PA where PA.PROD_PP = IT.PROD_IT and PA.PADRONIZ_PP = IT.PADRON_IT) as DESC_PAD, (select SETORINICIAL_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as SETOR_INICIAL from ITENSPV IT where PROG_IT=:PROG and FICHA_IT=:FICHA)"));
    m_sqlItensFicha.SetParam(QStringLiteral("PROG"), d.Prog);
    m_sqlItensFicha.SetParam(QStringLiteral("FICHA"), d.Ficha);
    m_sqlItensFicha.Open();
    const QString produto = m_sqlItensFicha.AsString(QStringLiteral("PROD_IT"));
    const QString setorInicial = m_sqlItensFicha.AsString(QStringLiteral("SETOR_INICIAL"));

    // 7. product sectors
    m_sqlProdutoSetor.SetSQL(QStringLiteral(
        R"(SELECT PS.CODIGO_SETOR_PS FROM PRODUTO_SETOR PS LEFT JOIN SETOR SE ON SE.COD_SE = PS.CODIGO_SETOR_PS WHERE PS.CODIGO_PRODUTO_PS = :PROD AND SE.SEQPROD_SE = 'S')"));
    m_sqlProdutoSetor.SetParam(QStringLiteral("PROD"), produto);
    m_sqlProdutoSetor.Open();
    QStringList setoresProduto;
    for (m_sqlProdutoSetor.First(); !m_sqlProdutoSetor.Eof(); m_sqlProdutoSetor.Next())
        setoresProduto.append(m_sqlProdutoSetor.AsString(QStringLiteral("CODIGO_SETOR_PS")));
    m_sqlProdutoSetor.Close();
    const bool produtoTemSetores = !setoresProduto.isEmpty();
    if (produtoTemSetores && !setoresProduto.contains(d.Setor)) {
        r.Mensagem = QStringLiteral("Produto não atualiza no setor ") + Aspas(d.Setor) + QStringLiteral(".");
        return r;
    }

    // 8. previous sectors
    if (!ChecarSetoresAnteriores(r, produtoTemSetores, setoresProduto, setorInicial)) return r;

    // 9. kind checks
    if (d.Tipo == QLatin1String("F")) {
        m_sqlProducao.SetSQL(
            QStringLiteral(R"(select PROG_PR, FICHA_PR, QTDE_PR from PRODUCAO where PROG_PR=:PROG and FICHA_PR=:FICHA)"));
        m_sqlProducao.SetParam(QStringLiteral("PROG"), d.Prog);
        m_sqlProducao.SetParam(QStringLiteral("FICHA"), d.Ficha);
        m_sqlProducao.Open();
        const bool achou = !m_sqlProducao.IsEmpty();
        const double qtde = m_sqlProducao.AsFloat(QStringLiteral("QTDE_PR"));
        m_sqlProducao.Close();
        if (!achou) {
            r.Mensagem = QStringLiteral("Prog./Ficha não encontrada.");
            return r;
        }
        d.Qtde = qtde;

        m_sqlSubfichasBaixadas.SetSQL(QStringLiteral(
            R"(select count(*) as NumReg from producao_setor ps where ps.prog_ps = :prog and ps.ficha_ps = :ficha and ps.setor_ps = :setor and ps.subficha_ps <> '0000')"));
        m_sqlSubfichasBaixadas.SetParam(QStringLiteral("prog"), d.Prog);
        m_sqlSubfichasBaixadas.SetParam(QStringLiteral("ficha"), d.Ficha);
        m_sqlSubfichasBaixadas.SetParam(QStringLiteral("setor"), d.Setor);
        m_sqlSubfichasBaixadas.Open();
        const int baixadas = m_sqlSubfichasBaixadas.AsInteger(QStringLiteral("NUMREG"));
        m_sqlSubfichasBaixadas.Close();
        if (baixadas > 0) {
            r.Mensagem = QStringLiteral("Prog./Ficha possui subfichas baixadas.");
            return r;
        }

        if (m_config.BaixaPorSubFicha) {
            m_sqlSubfichas.SetSQL(QStringLiteral(R"(select * from subprod s where s.prog_pr = :PROG and s.ficha_pr = :FICHA)"));
            m_sqlSubfichas.SetParam(QStringLiteral("PROG"), d.Prog);
            m_sqlSubfichas.SetParam(QStringLiteral("FICHA"), d.Ficha);
            m_sqlSubfichas.Open();
            const bool temSubfichas = !m_sqlSubfichas.IsEmpty();
            m_sqlSubfichas.Close();
            if (temSubfichas) {
                r.Mensagem = QStringLiteral("Prog./Ficha possui subfichas.");
                return r;
            }
        }
    } else {
        if (!ChecarFichaPrincipal(r, grupo)) return r;
        if (d.Tipo == QLatin1String("T")) {
            QString msg;
            if (!LocalizarCxColetiva(d.CodCxColet, msg)) {
                r.Mensagem = msg;
                return r;
            }
            if (m_sqlCxColetiva.AsString(QStringLiteral("TALAO_CX")).trimmed().isEmpty()) {
                r.Mensagem = QStringLiteral("Talão inválido ou não gerado.");
                return r;
            }
            if (m_sqlCxColetiva.AsString(QStringLiteral("PEDIDO_CX")).trimmed().isEmpty()) {
                r.Mensagem = QStringLiteral("Cx Colet. CANCELADA em ")
                    + m_sqlCxColetiva.AsDateTime(QStringLiteral("DATA_CANC_CX")).toString(QStringLiteral("dd/MM hh:mm"))
                    + QStringLiteral(".");
                return r;
            }
            if (!ChecarSubFicha(r)) return r;
            d.Qtde = m_sqlCxColetiva.AsFloat(QStringLiteral("QTDEPAR_CX"));
        } else if (d.Tipo == QLatin1String("I")) {
            QString msg;
            if (!LocalizarSubProd(d.IdSubProd, msg)) {
                r.Mensagem = msg;
                return r;
            }
            if (!ChecarSubFicha(r)) return r;
            d.Qtde = m_sqlSubProd.AsFloat(QStringLiteral("QTDE_PR"));
        } else if (d.Tipo == QLatin1String("S")) {
            m_sqlSubFichaQtde.SetSQL(QStringLiteral(
                R"(select PROG_PR, FICHA_PR, SUBFICHA_PR, sum(QTDE_PR) as QTDE from SUBPROD where PROG_PR=:PROG and FICHA_PR=:FICHA and SUBFICHA_PR=:SUBFICHA group by PROG_PR, FICHA_PR, SUBFICHA_PR)"));
            m_sqlSubFichaQtde.SetParam(QStringLiteral("PROG"), d.Prog);
            m_sqlSubFichaQtde.SetParam(QStringLiteral("FICHA"), d.Ficha);
            m_sqlSubFichaQtde.SetParam(QStringLiteral("SUBFICHA"), d.SubFicha);
            m_sqlSubFichaQtde.Open();
            const bool achou = !m_sqlSubFichaQtde.IsEmpty();
            const double qtde = m_sqlSubFichaQtde.AsFloat(QStringLiteral("QTDE"));
            m_sqlSubFichaQtde.Close();
            if (!achou) {
                r.Mensagem = QStringLiteral("SubFicha não encontrada.");
                return r;
            }
            d.Qtde = qtde;
        }
    }

    // 10. already posted
    if (!ChecarJaAtualizada(r, grupo)) return r;

    // 11.
    d.TipoAtualizacao = d.Tipo.isEmpty() ? QStringLiteral("N") : d.Tipo;
    r.Ok = true;
    return r;
}

bool TdmQuilar::ChecarSetorFuncionario(TRetorno& r)
{
    const TDadosQuilar& d = DadosQuilar;
    if (d.Setor.isEmpty()) {
        r.Mensagem = QStringLiteral("O Setor não foi informado.");
        return false;
    }
    if (d.Funcionario.isEmpty()) {
        r.Mensagem = QStringLiteral("O Funcionário não foi informado.");
        return false;
    }
    if (LinhaSetor(d.Setor) < 0) {
        r.Mensagem = QStringLiteral("Setor ") + Aspas(d.Setor) + QStringLiteral(" não faz parte da Sequência de Produção");
        return false;
    }
    m_sqlSetorFuncionario.SetSQL(QStringLiteral(R"(select * from SETOR_FUNCIONARIO where SETOR_SF = :SETOR)"));
    m_sqlSetorFuncionario.SetParam(QStringLiteral("SETOR"), d.Setor);
    m_sqlSetorFuncionario.Open();
    bool permitido = m_sqlSetorFuncionario.IsEmpty();
    for (m_sqlSetorFuncionario.First(); !permitido && !m_sqlSetorFuncionario.Eof(); m_sqlSetorFuncionario.Next())
        permitido = m_sqlSetorFuncionario.AsString(QStringLiteral("FUNCIONARIO_SF")) == d.Funcionario;
    m_sqlSetorFuncionario.Close();
    if (!permitido) {
        r.Mensagem = QStringLiteral("Setor ") + Aspas(d.Setor) + QStringLiteral(" inválido para o Funcionario.");
        return false;
    }
    return true;
}

void TdmQuilar::ValidarFichaCorte(TRetorno& r)
{
    TDadosQuilar& d = DadosQuilar;
    m_sqlFichaCorte.SetSQL(QStringLiteral(
        R"(select ID_FC, MPRIMA_FC, COR_FC, FACA_FC, QTDE_TOT_FC, DATA_CANCELAMENTO_FC, (select DESC_MP from MPRIMA MP where MP.COD_MP = FC.MPRIMA_FC) as DESC_MPRIMA, (select DESC_TA from TABELA TA where TA.NUM_TA = '23' and TA.COD_TA = FC.COR_FC) as DESC_COR, (select DESCRICAO_FC from FACA FA where FA.COD_FC = FC.FACA_FC) as DESC_FACA, (SELECT F.NOME_FU FROM FUNCIONARIO F WHERE F.CODIGO_FU = ATU.FUNCIONARIO_FS) NOME_FUNC, ATU.DATA_SAIDA_FS DATA_ATU from FICHA_CORTE FC left join FICHA_CORTE_ATU_SETOR ATU on ATU.ID_FICHA_CORTE_FS = FC.ID_FC and ATU.SETOR_FS = :SETOR where ID_FC=:ID_FICHA)"));
    m_sqlFichaCorte.SetParam(QStringLiteral("SETOR"), d.Setor);
    m_sqlFichaCorte.SetParam(QStringLiteral("ID_FICHA"), d.IdFichaCorte);
    m_sqlFichaCorte.Open();
    if (m_sqlFichaCorte.IsEmpty()) {
        // The cut sheet's bar code: "28" and the id in ten digits.
        const qint64 id = d.IdFichaCorte;
        const QString codigo = QStringLiteral("28") + QStringLiteral("%1").arg(id < 0 ? -id : id, 10, 10, QLatin1Char('0'));
        r.Mensagem = QStringLiteral("Ficha ") + (id < 0 ? QStringLiteral("-") : QString()) + codigo
            + QStringLiteral(" não encontrada.");
        return;
    }
    const QDateTime dataAtu = m_sqlFichaCorte.AsDateTime(QStringLiteral("DATA_ATU"));
    if (DataInformada(dataAtu)) {
        r.Mensagem = QStringLiteral("Ficha já atualizada em ") + FormatarDataHora(dataAtu) + QStringLiteral(".")
            + SufixoFuncionario(m_sqlFichaCorte.AsString(QStringLiteral("NOME_FUNC")));
        return;
    }
    const QDateTime dataCanc = m_sqlFichaCorte.AsDateTime(QStringLiteral("DATA_CANCELAMENTO_FC"));
    if (DataInformada(dataCanc)) {
        r.Mensagem = QStringLiteral("Ficha Cancelada em ") + FormatarDataHora(dataCanc) + QStringLiteral(".");
        return;
    }
    d.Qtde = m_sqlFichaCorte.AsFloat(QStringLiteral("QTDE_TOT_FC"));
    r.Ok = true;
}

void TdmQuilar::ValidarOperacao(TRetorno& r)
{
    TDadosQuilar& d = DadosQuilar;
    if (d.SubFicha != QLatin1String("0000") && !SubFichaExiste(d.Prog, d.Ficha, d.SubFicha)) {
        // An operation of a sub-sheet that does not exist would be recorded with no pairs, and the
        // real sub-sheet would then record it again.
        r.Mensagem = QStringLiteral("Prog./Ficha não encontrada.");
        return;
    }
    AbrirOperacoesSetor(d.Prog, d.Ficha, d.SubFicha, d.Setor);
    if (OperacaoRegistrada(d.Operacao)) {
        r.Mensagem = QStringLiteral("Ficha de Operação já atualizada em ")
            + FormatarDataHora(m_sqlOperacoesSetor.AsDateTime(QStringLiteral("DATA_ATUALIZACAO_SO"))) + QStringLiteral(".");
        return;
    }
    d.Qtde = TotalParesFicha();
    r.Ok = true;
}

TRetorno TdmQuilar::VerificarFichaOperacaoSetor(const QString& prog, const QString& ficha, const QString& setor)
{
    m_sqlOpSetorPendente.SetSQL(QStringLiteral(
        R"(select count(*) QTDE_REG from PRODUCAO_OP_SETOR P where P.PROG_OS = :PROG and P.FICHA_OS = :FICHA and P.SETOR_OS = :SETOR and (select count(*) from PRODUCAO_SETOR_OPERACAO SO where SO.PROG_SO = P.PROG_OS and SO.FICHA_SO = P.FICHA_OS and SO.SETOR_SO = P.SETOR_OS and SO.OPERACAO_SO = P.OPERACAO_OS) = 0)"));
    m_sqlOpSetorPendente.SetParam(QStringLiteral("PROG"), prog);
    m_sqlOpSetorPendente.SetParam(QStringLiteral("FICHA"), ficha);
    m_sqlOpSetorPendente.SetParam(QStringLiteral("SETOR"), setor);
    m_sqlOpSetorPendente.Open();
    const int pendentes = m_sqlOpSetorPendente.AsInteger(QStringLiteral("QTDE_REG"));
    m_sqlOpSetorPendente.Close();
    TRetorno r;
    r.Ok = pendentes <= 0;
    r.Mensagem = r.Ok ? QStringLiteral("Não possui ficha de operação por setor gerada/não atualizada")
                      : QStringLiteral("Possui ficha de operação por setor gerada/não atualizada");
    return r;
}

bool TdmQuilar::ChecarSetoresAnteriores(TRetorno& r, bool produtoTemSetores, const QStringList& setoresProduto,
                                        const QString& setorInicial)
{
    const TDadosQuilar& d = DadosQuilar;
    const int linhaSetor = LinhaSetor(d.Setor);
    QStringList anteriores = SepararVirgulas(ValorSetor(linhaSetor, QStringLiteral("SETORANT_SE")).toString());
    if (produtoTemSetores) {
        QStringList filtrados;
        for (const QString& s : std::as_const(anteriores))
            if (setoresProduto.contains(s)) filtrados.append(s);
        anteriores = filtrados;
    }

    // An initial sector missing from the production sequence imposes nothing.
    const int linhaInicial = setorInicial.isEmpty() ? -1 : LinhaSetor(setorInicial);
    const bool temInicial = linhaInicial >= 0;
    const int ordemInicial = ValorSetor(linhaInicial, QStringLiteral("ORDEM_SE")).toInt();
    if (temInicial && ValorSetor(linhaSetor, QStringLiteral("ORDEM_SE")).toInt() < ordemInicial) {
        r.Mensagem = QStringLiteral("O setor possui ordem inferior ao setor inicial.");
        return false;
    }

    for (const QString& anterior : std::as_const(anteriores)) {
        const int linha = LinhaSetor(anterior);
        if (linha < 0) {
            r.Mensagem = QStringLiteral("Setor anterior ") + Aspas(anterior) + QStringLiteral(" inválido.");
            return false;
        }
        if (temInicial && ValorSetor(linha, QStringLiteral("ORDEM_SE")).toInt() < ordemInicial) continue;
        QString msg;
        if (!SetorAnteriorAtualizado(anterior, msg)) {
            r.Mensagem = msg;
            return false;
        }
    }
    return true;
}

// Whether `setor` has a posting of the reading's sheet (sub-sheet or whole sheet when per sub-sheet).
bool TdmQuilar::SetorPostou(const QString& setor, const QVariant& subFicha)
{
    const TDadosQuilar& d = DadosQuilar;
    QStringList linhas{
        QStringLiteral(R"(select SETOR_PS from PRODUCAO_SETOR PS)"),
        QStringLiteral(R"(where PROG_PS=:PROG)"),
        QStringLiteral(R"(and FICHA_PS=:FICHA)"),
    };
    if (d.BaixaPorSubFicha) linhas.append(QStringLiteral(R"(and ((SUBFICHA_PS=:SUBFICHA) or (SUBFICHA_PS='0000')))"));
    linhas.append(QStringLiteral(R"(and SETOR_PS=:SETOR)"));
    m_sqlPostouSetor.SetSQL(linhas);
    m_sqlPostouSetor.SetParam(QStringLiteral("PROG"), d.Prog);
    m_sqlPostouSetor.SetParam(QStringLiteral("FICHA"), d.Ficha);
    if (d.BaixaPorSubFicha) m_sqlPostouSetor.SetParam(QStringLiteral("SUBFICHA"), subFicha);
    m_sqlPostouSetor.SetParam(QStringLiteral("SETOR"), setor);
    m_sqlPostouSetor.Open();
    const bool postou = !m_sqlPostouSetor.IsEmpty();
    m_sqlPostouSetor.Close();
    return postou;
}

bool TdmQuilar::SetorAnteriorAtualizado(const QString& setorAnterior, QString& mensagem)
{
    const TDadosQuilar& d = DadosQuilar;
    m_sqlSetoresAgrup.SetSQL(
        QStringLiteral(R"(SELECT S.cod_se, S.nome_se FROM SETOR S WHERE S.setor_agrup_se = :SETOR_AGRUP)"));
    m_sqlSetoresAgrup.SetParam(QStringLiteral("SETOR_AGRUP"), setorAnterior);
    m_sqlSetoresAgrup.Open();
    QStringList membros;
    for (m_sqlSetoresAgrup.First(); !m_sqlSetoresAgrup.Eof(); m_sqlSetoresAgrup.Next())
        membros.append(m_sqlSetoresAgrup.AsString(QStringLiteral("COD_SE")));
    m_sqlSetoresAgrup.Close();

    if (membros.isEmpty()) {
        if (SetorPostou(setorAnterior, d.SubFicha)) return true;
        mensagem = QStringLiteral("O setor ") + Aspas(DadoSetor(setorAnterior, QStringLiteral("NOME_SE")).toString())
            + QStringLiteral(" não foi atualizado.");
        return false;
    }
    for (const QString& m : std::as_const(membros))
        if (SetorPostou(m, d.SubFicha)) return true;
    for (const QString& m : std::as_const(membros))
        if (SetorPostou(m, Texto({}))) return true;

    m_sqlNomeAgrup.SetSQL(QStringList{QStringLiteral(R"(SELECT S.nome_se FROM SETOR S)"),
                                      QStringLiteral(R"(WHERE S.cod_se = :SETOR)")});
    m_sqlNomeAgrup.SetParam(QStringLiteral("SETOR"), setorAnterior);
    m_sqlNomeAgrup.Open();
    const QString nome = m_sqlNomeAgrup.AsString(QStringLiteral("NOME_SE"));
    m_sqlNomeAgrup.Close();
    mensagem = QStringLiteral("Os setores do agrupamento ") + Aspas(nome) + QStringLiteral(" ")
        + QStringLiteral(" não foram atualizados.");
    return false;
}

QStringList TdmQuilar::MembrosAgrupamento(const QString& setor)
{
    m_sqlMembrosAgrup.SetSQL(QStringLiteral(R"(SELECT COD_SE FROM SETOR S WHERE S.SETOR_AGRUP_SE = :SETOR)"));
    m_sqlMembrosAgrup.SetParam(QStringLiteral("SETOR"), setor);
    m_sqlMembrosAgrup.Open();
    QStringList membros;
    for (m_sqlMembrosAgrup.First(); !m_sqlMembrosAgrup.Eof(); m_sqlMembrosAgrup.Next())
        membros.append(m_sqlMembrosAgrup.AsString(QStringLiteral("COD_SE")));
    m_sqlMembrosAgrup.Close();
    return membros;
}

bool TdmQuilar::ChecarFichaPrincipal(TRetorno& r, const QString& grupo)
{
    const TDadosQuilar& d = DadosQuilar;
    m_sqlFichaPrincipal.SetSQL(QStringLiteral(
        R"(SELECT COUNT(*) AS NUMREG, (SELECT F.NOME_FU FROM FUNCIONARIO F WHERE F.CODIGO_FU = PS.FUNCIONAR_PS) NOME_FUNC FROM PRODUCAO_SETOR PS WHERE PS.PROG_PS = :PROG AND PS.FICHA_PS = :FICHA AND PS.SETOR_PS = :SETOR AND PS.SUBFICHA_PS = '0000' GROUP BY PS.FUNCIONAR_PS)"));
    // Count and employee name of the first group of the sector's whole-sheet postings.
    auto consultar = [&](const QString& setor, QString& nome) {
        m_sqlFichaPrincipal.SetParam(QStringLiteral("PROG"), d.Prog);
        m_sqlFichaPrincipal.SetParam(QStringLiteral("FICHA"), d.Ficha);
        m_sqlFichaPrincipal.SetParam(QStringLiteral("SETOR"), setor);
        m_sqlFichaPrincipal.Open();
        const int n = m_sqlFichaPrincipal.AsInteger(QStringLiteral("NUMREG"));
        nome = m_sqlFichaPrincipal.AsString(QStringLiteral("NOME_FUNC"));
        m_sqlFichaPrincipal.Close();
        return n;
    };
    QString nome;
    if (consultar(d.Setor, nome) > 0) {
        r.Mensagem = QStringLiteral("A ficha principal já foi baixada") + SufixoFuncionario(nome);
        return false;
    }
    QStringList membros = MembrosAgrupamento(d.Setor);
    if (membros.isEmpty() && !grupo.isEmpty()) membros = MembrosAgrupamento(grupo);
    for (const QString& m : std::as_const(membros))
        if (consultar(m, nome) > 0) {
            r.Mensagem = QStringLiteral("Ficha Principal Atualizada no Setor ") + Aspas(m)
                + QStringLiteral(" desse Agrupamento") + SufixoFuncionario(nome);
            return false;
        }
    return true;
}

bool TdmQuilar::ChecarSubFicha(TRetorno& r)
{
    const TDadosQuilar& d = DadosQuilar;
    const QStringList base{
        QStringLiteral(R"(select p.*, (SELECT F.NOME_FU FROM FUNCIONARIO F WHERE F.CODIGO_FU = P.FUNCIONAR_PS) NOME_FUNC)"),
        QStringLiteral(R"(from PRODUCAO_SETOR p where p.PROG_PS = :PROG)"),
        QStringLiteral(R"(and p.FICHA_PS = :FICHA and p.SUBFICHA_PS = :SUBFICHA and p.SETOR_PS = :SETOR)"),
    };
    // One statement per condition, so that each keeps its prepared handle.
    auto abrir = [&](TSQLQuery& q, const QString& condicao) {
        q.SetSQL(QStringList(base) << condicao);
        q.SetParam(QStringLiteral("PROG"), d.Prog);
        q.SetParam(QStringLiteral("FICHA"), d.Ficha);
        q.SetParam(QStringLiteral("SUBFICHA"), d.SubFicha);
        q.SetParam(QStringLiteral("SETOR"), d.Setor);
        if (d.Tipo == QLatin1String("T")) q.SetParam(QStringLiteral("CODCXCOLET"), d.CodCxColet);
        else q.SetParam(QStringLiteral("IDSUBPROD"), d.IdSubProd);
        q.Open();
        const bool achou = !q.IsEmpty();
        const QString nome = q.AsString(QStringLiteral("NOME_FUNC"));
        q.Close();
        return achou ? std::optional<QString>(nome) : std::nullopt;
    };

    if (auto nome = abrir(m_sqlSubFichaPrincipal, QStringLiteral(
            R"(and ((p.ID_SUBPROD_PS = 0) or (p.ID_SUBPROD_PS is null)) and ((p.CODCXCOLET_PS = 0) or (p.CODCXCOLET_PS is null)) and ((p.SUBPROD_MPRIMA_ID_PS = 0) or (p.SUBPROD_MPRIMA_ID_PS is null)))"))) {
        r.Mensagem = QStringLiteral("SubFicha Principal já baixada.") + SufixoFuncionario(*nome);
        return false;
    }
    const QString condicao = d.Tipo == QLatin1String("T")
        ? QStringLiteral(R"(and ((p.CODCXCOLET_PS = :CODCXCOLET) or (p.ID_SUBPROD_PS > 0) or (p.SUBPROD_MPRIMA_ID_PS > 0)))")
        : QStringLiteral(R"(and ((p.ID_SUBPROD_PS = :IDSUBPROD) or (p.CODCXCOLET_PS > 0) or (p.SUBPROD_MPRIMA_ID_PS > 0)))");
    if (auto nome = abrir(m_sqlSubFichaBaixada, condicao)) {
        r.Mensagem = QStringLiteral("Cód. Cx Colet. ou Cód. SubFicha já baixado.") + SufixoFuncionario(*nome);
        return false;
    }
    return true;
}

bool TdmQuilar::ChecarJaAtualizada(TRetorno& r, const QString& grupo)
{
    TDadosQuilar& d = DadosQuilar;
    QStringList linhas{
        QStringLiteral(R"(select PS.*, SE.SETOR_AGRUP_SE as SETOR_AGRUP)"),
        QStringLiteral(R"(from PRODUCAO_SETOR PS)"),
        QStringLiteral(R"(left join SETOR SE on SE.COD_SE = PS.SETOR_PS)"),
        QStringLiteral(R"(where PROG_PS=:PROG)"),
        QStringLiteral(R"(and FICHA_PS=:FICHA)"),
    };
    if (d.BaixaPorSubFicha) linhas.append(QStringLiteral(R"(and SUBFICHA_PS=:SUBFICHA)"));
    if (d.IdSubProd > 0) linhas.append(QStringLiteral(R"(and ID_SUBPROD_PS=:SUBPROD)"));
    TSQLQuery& ps = m_sqlPostagens;
    ps.SetSQL(linhas);
    ps.SetParam(QStringLiteral("PROG"), d.Prog);
    ps.SetParam(QStringLiteral("FICHA"), d.Ficha);
    if (d.BaixaPorSubFicha) ps.SetParam(QStringLiteral("SUBFICHA"), d.SubFicha);
    if (d.IdSubProd > 0) ps.SetParam(QStringLiteral("SUBPROD"), d.IdSubProd);
    ps.Open();
    m_validacaoPostagens = m_validacoes;
    m_epocaPostagens = m_conexao->EpocaTransacao();
    m_geracaoPostagens = m_conexao->Geracao();

    const QString cSetor = QStringLiteral("SETOR_PS");
    const QString cFunc = QStringLiteral("FUNCIONAR_PS");
    // First posting (in load order) of a sector; leaves the cursor on it.
    auto localizar = [&](const QString& campo, const QString& valor) {
        for (ps.First(); !ps.Eof(); ps.Next())
            if (ps.AsString(campo) == valor) return true;
        return false;
    };
    auto sufixo = [&]() { return SufixoFuncionario(NomeFuncionario(ps.AsString(cFunc))); };

    // 1. a member of the grouping sector being read has the sheet
    for (const QString& m : MembrosAgrupamento(d.Setor))
        if (localizar(cSetor, m)) {
            r.Mensagem = QStringLiteral("Ficha atualizada no setor ") + Aspas(NomeSetor(m))
                + QStringLiteral(" desse Agrupamento") + sufixo();
            return false;
        }

    // 2. another sector of the same group, or the grouping sector itself, has it
    if (!grupo.isEmpty()) {
        if (localizar(QStringLiteral("SETOR_AGRUP"), grupo) && ps.AsString(cSetor) != d.Setor) {
            r.Mensagem = QStringLiteral("Ficha já atualizada em outro setor do mesmo grupo.") + sufixo();
            return false;
        }
        if (localizar(cSetor, grupo)) {
            r.Mensagem = QStringLiteral("Ficha já atualizada no setor de Agrupamento.") + sufixo();
            return false;
        }
    }

    // 3. this sector has it
    const QString jaAtualizada = QStringLiteral("Ficha já atualizada no setor ")
        + Aspas(DadoSetor(d.Setor, QStringLiteral("NOME_SE")).toString()) + QStringLiteral(".");
    if (m_config.BaixaParcial) {
        // Partial postings: only the sum of the sector's postings reaching the sheet counts.
        double soma = 0;
        for (ps.First(); !ps.Eof(); ps.Next())
            if (ps.AsString(cSetor) == d.Setor) soma += ps.AsFloat(QStringLiteral("QTDE_PS"));
        if (localizar(cSetor, d.Setor) && soma >= d.Qtde) {
            r.Mensagem = jaAtualizada + sufixo();
            return false;
        }
    } else if (d.ModoEntrada) {
        bool algum = false;
        for (ps.First(); !ps.Eof(); ps.Next()) {
            if (ps.AsString(cSetor) != d.Setor) continue;
            algum = true;
            // "Set" means after the zero date-time of the suite (30/12/1899).
            const QDateTime saida = ps.AsDateTime(QStringLiteral("DTSAIDA_PS"));
            if (saida.isValid() && saida > QDateTime(QDate(1899, 12, 30), QTime(0, 0))) {
                r.Mensagem = jaAtualizada + sufixo();
                return false;
            }
        }
        if (!algum) {
            d.CampoData = QStringLiteral("DTENTRADA_PS");
            d.CampoHora = QStringLiteral("HORAENTRADA_PS");
        }
    } else if (localizar(cSetor, d.Setor)) {
        r.Mensagem = jaAtualizada + sufixo();
        return false;
    }
    ps.First();
    return true;
}
