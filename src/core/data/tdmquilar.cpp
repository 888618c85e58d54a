/*
 * Keeps one database connection, a set of reusable query objects and in-memory copies of the
 * sector, badge and employee registers, each indexed by its key, for a production station. The
 * caches are reloaded only when a signature read from the server differs from the one stored at
 * the last load. AtribuirConexao must run whenever the connection changes: it rebinds every member
 * query, clears the loaded flag and forgets whether the change-mark triggers exist. Around the
 * caches sit look-ups of boxes, sub-products and operation sheets, item release with its stock
 * entry, per-sector operation recording and outsourced returns. Several of these take their input
 * from the shared DadosQuilar record, which the caller fills first or passes through
 * ValidarAtualizacao(dados).
 */
#include "data/tdmquilar.h"

#include "data/tdmestoqueproducao.h"
#include "data/tvalidacaoatualizacao.h"
#include "routines/rotinas.h"
#include "routines/tdmlog.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "sql/valorcampo.h"

#include <QStringList>


// True when the company name equals one fixed literal (exact, case-sensitive comparison) or when
// the flag is set, whatever the name.
bool ModoEntradaSaida(const QString& empresa, bool baixaSetorEntrada)
{
    return empresa == QLatin1String("POLENTO") || baixaSetorEntrada;
}

// Lists a sheet's items by :PROG and :FICHA, fetching both descriptions and the initial sector
// through correlated subqueries. In the wider form, the filter on SEQPROD_SE after the left join
// keeps only sectors in the sequence. A product with no such sector yields a null list, and the
// cast bounds the list to 4000 characters.
QString SqlItensFicha(bool comSetoresProduto)
{
    // The validation also takes the product's sectors in the sequence (a comma list), saving a statement.
    return comSetoresProduto
        ? QStringLiteral(
            R"(select PROD_IT, PADRON_IT, (select DESC_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as DESC_PROD, (select DESC_PP from PADRONIZ_PRODUTO PA where PA.PROD_PP = IT.PROD_IT and PA.PADRONIZ_PP = IT.PADRON_IT) as DESC_PAD, (select SETORINICIAL_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as SETOR_INICIAL, (select cast(list(PS.CODIGO_SETOR_PS, ',') as varchar(4000)) from PRODUTO_SETOR PS left join SETOR SE on SE.COD_SE = PS.CODIGO_SETOR_PS where PS.CODIGO_PRODUTO_PS = IT.PROD_IT and SE.SEQPROD_SE = 'S') as SETORES_PRODUTO from ITENSPV IT where PROG_IT=:PROG and FICHA_IT=:FICHA)")
        : QStringLiteral(
            R"(select PROD_IT, PADRON_IT, (select DESC_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as DESC_PROD, (select DESC_PP from PADRONIZ_PRODUTO PA where PA.PROD_PP = IT.PROD_IT and PA.PADRONIZ_PP = IT.PADRON_IT) as DESC_PAD, (select SETORINICIAL_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as SETOR_INICIAL from ITENSPV IT where PROG_IT=:PROG and FICHA_IT=:FICHA)");
}

// Returns the statement as one clause per element, and each flag appends one "and" filter with its
// own named parameter. The caller must bind exactly the parameters whose flags were set. Example:
// porSetor alone gives six lines, ending with "and SETOR_PS=:SETOR".
QStringList SqlPostagensFicha(bool porSubFicha, bool porSetor, bool porSubProd, bool porSubProdMPrima)
{
    // The join to SETOR is a left join, so a posting whose sector is missing from SETOR still
    // comes back, with a null SETOR_AGRUP.
    QStringList sql{QStringLiteral(R"(select PS.*, SE.SETOR_AGRUP_SE as SETOR_AGRUP)"),
                    QStringLiteral(R"(from PRODUCAO_SETOR PS)"),
                    QStringLiteral(R"(left join SETOR SE on SE.COD_SE = PS.SETOR_PS)"),
                    QStringLiteral(R"(where PROG_PS=:PROG)"), QStringLiteral(R"(and FICHA_PS=:FICHA)")};
    if (porSubFicha) sql << QStringLiteral(R"(and SUBFICHA_PS=:SUBFICHA)");
    if (porSetor) sql << QStringLiteral(R"(and SETOR_PS=:SETOR)");
    if (porSubProd) sql << QStringLiteral(R"(and ID_SUBPROD_PS=:SUBPROD)");
    // A moulding-line reading shows the postings of its raw-material sub-sheet.
    if (porSubProdMPrima) sql << QStringLiteral(R"(and SUBPROD_MPRIMA_ID_PS=:SUBPROD_MPRIMA)");
    return sql;
}

// m_validacao gets a reference to this object and exists before the body runs, which
// AtribuirConexao needs because it forwards the connection to it.
TdmQuilar::TdmQuilar(TConexao* conexao, const TConfigQuilar& config)
    : m_config(config), m_validacao(std::make_unique<TValidacaoAtualizacao>(*this))
{
    // The connection is bound first, because both the signature read and the purge go through
    // m_conexao and the bound queries.
    AtribuirConexao(conexao);
    // With no row passed, the signature is read from the server. The load always happens here,
    // because AtribuirConexao has just cleared m_cachesCarregados.
    AtualizarCadastros();
    // At the station's start: rows older than any station's window are never counted again.
    PurgarMarcasCadastros();
}

TdmQuilar::~TdmQuilar() = default;

void TdmQuilar::AtribuirConexao(TConexao* conexao)
{
    m_conexao = conexao;
    // Every member query listed here is rebound to the new connection. m_sqlGravaLog is not in the
    // list; GravarLog binds it itself on each call.
    for (TSQLQuery* q : {&m_sqlSetores, &m_sqlFuncionarios, &m_sqlCrachas, &m_sqlAssinatura, &m_sqlAgrupamentos, &m_sqlFuncSetor,
                         &m_sqlNomeEmpresa, &m_sqlDataHora, &m_sqlNomeSetor, &m_sqlCxColetiva, &m_sqlSubProd,
                         &m_sqlFichaOpSetor, &m_sqlGravarFichaCorte, &m_sqlOpSetorPendente, &m_sqlOperacoesSetor, &m_sqlInserirOperacao, &m_sqlOpPlanejadas, &m_sqlTotalPares,
                         &m_sqlSubFichaExiste, &m_sqlLiberarItem,
                         &m_sqlSitItem, &m_sqlAtuSitItem, &m_sqlTotaisFicha,
                         &m_sqlExterno, &m_sqlInserirRetorno})
        q->SetConexao(conexao);
    m_validacao->AtribuirConexao(conexao);
    // The stock module is created lazily by EstoqueProducao, so it may not exist yet; once it
    // does, it follows each new connection.
    if (m_estoque) m_estoque->AtribuirConexao(conexao);
    // The cached rows came from the previous connection, so the next AtualizarCadastros must
    // reload them whatever the signature says.
    m_cachesCarregados = false;
    // The new database may differ in its triggers, so MarcaCadastros checks the system table again
    // on its next use.
    m_marcaCadastros.reset();
}

// ---------------------------------------------------------------------------------------------------
// Caches
// ---------------------------------------------------------------------------------------------------

namespace {

// The mark's rows a signature counts, and those a station's start purges: never one a later
// window could count.
const char* const kJanelaMarca = "cast(current_date - 1 as timestamp)";
// Seven days back lies well beyond the one-day window of kJanelaMarca, so a purge never removes a
// row that a signature could still count.
const char* const kPurgaMarca = "cast(current_date - 7 as timestamp)";

// Counts how many of the three named triggers exist and are active. A missing RDB$TRIGGER_INACTIVE
// is taken as active.
const char* const kSqlMarcaCadastros = R"(select count(*) as N from RDB$TRIGGERS
where RDB$TRIGGER_NAME in ('SETOR_CADASTRO', 'FUNCIONARIO_CADASTRO', 'SETOR_FUNCIONARIO_CADASTRO')
  and coalesce(RDB$TRIGGER_INACTIVE, 0) = 0)";

} // namespace

// The company's name and the server's clock, which every validation needs too, come back in the
// signature's row: one round trip.
QString TdmQuilar::ColunasAssinatura()
{
    // The subselect with "first 1" yields a single name even if CONFIG holds several rows. The
    // columns refer to alias A, which only OrigemAssinatura's FROM clause supplies, so the two
    // must be used together.
    return QStringLiteral("A.ASSINATURA, (select first 1 NOME_EMPRESA from CONFIG) NOME_EMPRESA, "
                          "cast('now' as timestamp) DATA_HORA");
}

// Returns a FROM clause that produces one row, aliased A, with a single ASSINATURA text. The 'M|'
// and 'V|' prefixes keep the two forms from ever comparing equal, so switching form forces a
// reload. Example of the mark form: 'M|120|5|590' means the highest id is 120, and the 5 rows
// inside the window sum to 590.
QString TdmQuilar::OrigemAssinatura()
{
    // Every writing transaction of the registers commits one row of the mark with its changes, its
    // id drawn as it commits. A commit after the last reading raises the highest id, but for one that
    // drew its id before another's and committed after the reading: that one adds to the count of
    // the recent rows, whose sum tells it from a row leaving the window. Both read through indexes.
    if (MarcaCadastros())
        return QStringLiteral(R"(from (select 'M|' || coalesce((select max(ID_AC) from ALTERACAO_CADASTRO), 0) || '|' || count(*) || '|' || coalesce(sum(ID_AC), 0) ASSINATURA
  from ALTERACAO_CADASTRO where MOMENTO_AC >= %1) A)")
            .arg(QString::fromUtf8(kJanelaMarca));
    // Without the mark: count and sum of record versions (the creating transaction of each row's
    // current version) of the three tables; any committed insert, update or delete changes them.
    return QStringLiteral(R"(from (select 'V|' || S.N || '|' || coalesce(S.V, 0) || '|' || F.N || '|' || coalesce(F.V, 0) || '|' || SF.N || '|' || coalesce(SF.V, 0) ASSINATURA
  from (select count(*) N, sum(RDB$RECORD_VERSION) V from SETOR) S
  cross join (select count(*) N, sum(RDB$RECORD_VERSION) V from FUNCIONARIO) F
  cross join (select count(*) N, sum(RDB$RECORD_VERSION) V from SETOR_FUNCIONARIO) SF) A)");
}

// The result is held in the optional m_marcaCadastros, so the system-table query runs once per
// connection until AtribuirConexao resets it.
bool TdmQuilar::MarcaCadastros()
{
    if (!m_marcaCadastros) {
        TSQLQuery q(m_conexao, QStringLiteral("sqlMarcaCadastros"));
        q.SetSQL(QString::fromUtf8(kSqlMarcaCadastros));
        q.Open();
        // All three triggers must be present and active. If even one is missing or inactive, the
        // record-version signature is used instead.
        m_marcaCadastros = q.AsInteger(QStringLiteral("N")) == 3;
        q.Close();
    }
    return *m_marcaCadastros;
}

void TdmQuilar::PurgarMarcasCadastros()
{
    // There is nothing to purge unless the mark form is in use.
    if (!MarcaCadastros()) return;
    try {
        // The delete commits in a transaction of its own, separate from any reading. Only
        // EDatabaseError is caught below, so other exceptions leave the constructor.
        TTransacao tr(*m_conexao);
        TSQLQuery q(m_conexao, QStringLiteral("sqlPurgarMarcas"));
        q.SetSQL(QStringLiteral("delete from ALTERACAO_CADASTRO where MOMENTO_AC < %1").arg(QString::fromUtf8(kPurgaMarca)));
        q.ExecSQL();
        tr.Commit();
    } catch (const EDatabaseError&) {
        // Another station purging the same rows at its start: they go with its commit.
    }
}

QString TdmQuilar::AssinaturaCadastros()
{
    // Builds "select\n  <columns>\n<from clause>" and reads its single row. Through AssinaturaDe,
    // this also refreshes the stored company name and server time.
    m_sqlAssinatura.SetSQL(QStringLiteral("select\n  ") + ColunasAssinatura() + QLatin1Char('\n') + OrigemAssinatura());
    m_sqlAssinatura.LinhaUnica = true;
    m_sqlAssinatura.Open();
    const QString assinatura = AssinaturaDe(m_sqlAssinatura);
    m_sqlAssinatura.Close();
    return assinatura;
}

QString TdmQuilar::AssinaturaDe(const TSQLQuery& q)
{
    // These two members are overwritten on every call, even when the signature itself has not
    // changed.
    m_nomeEmpresaCadastros = q.AsString(QStringLiteral("NOME_EMPRESA"));
    m_dataHoraCadastros = q.AsDateTime(QStringLiteral("DATA_HORA"));
    return q.AsString(QStringLiteral("ASSINATURA"));
}

// When lida is given, it must be positioned on a row that carries the columns of
// ColunasAssinatura. This lets a caller fold the signature into its own statement and skip a round
// trip. Example: caches loaded with 'V|12|340|…' and the same text read again means a return with
// no further queries.
void TdmQuilar::AtualizarCadastros(const TSQLQuery* lida)
{
    const QString assinatura = lida ? AssinaturaDe(*lida) : AssinaturaCadastros();
    // A plain string comparison is the only change test. Any difference, including a row leaving
    // the window, triggers a full reload.
    if (m_cachesCarregados && assinatura == m_assinaturaCadastros) return;
    // If the load throws, m_cachesCarregados stays false and the old signature is kept, so the
    // next call reloads again.
    CarregarCaches();
    // The signature read before loading: a change committed meanwhile makes the next reading reload.
    m_assinaturaCadastros = assinatura;
    m_cachesCarregados = true;
}

// Sets the statements of the three cached queries, opens them and builds key-to-row hashes. These
// three result sets stay open, because every later look-up reads their rows directly. The two
// grouping queries are closed once copied into hashes.
void TdmQuilar::CarregarCaches()
{
    m_sqlSetores.SetSQL(QStringLiteral(R"(select * from SETOR where SEQPROD_SE='S' order by ORDEM_SE)"));
    // Only active employees with a non-empty badge are included. SETOR_FUNC is whichever
    // SETOR_FUNCIONARIO row the database returns first, since no order is given.
    m_sqlCrachas.SetSQL(QStringLiteral(
        R"(SELECT F.CRACHA_FU, F.CODIGO_FU, F.NOME_FU, (SELECT FIRST 1 S.SETOR_SF FROM SETOR_FUNCIONARIO S WHERE S.FUNCIONARIO_SF = F.CODIGO_FU) SETOR_FUNC FROM FUNCIONARIO F WHERE F.CRACHA_FU <> '' AND F.ATIVO_FU = 'S')"));
    // Holds every employee, active or not, so NomeFuncionario resolves any code.
    m_sqlFuncionarios.SetSQL(QStringLiteral(
        R"(SELECT F.CRACHA_FU, F.CODIGO_FU, F.NOME_FU, (SELECT FIRST 1 S.SETOR_SF FROM SETOR_FUNCIONARIO S WHERE S.FUNCIONARIO_SF = F.CODIGO_FU) SETOR_FUNC FROM FUNCIONARIO F)"));
    // Marks the caches invalid while they load, so an exception part-way through leaves them
    // marked for reload.
    m_cachesCarregados = false;
    // The first occurrence of a key wins: with two rows holding badge "0042", the lower row index
    // is kept. Keys are stored untrimmed, so a look-up must pass the exact stored text.
    auto indexar = [](TSQLQuery& q, const QString& campo, QHash<QString, int>& idx) {
        idx.clear();
        const int c = q.IndiceCampo(campo);
        for (int i = 0; i < q.RecordCount(); ++i) {
            const QString chave = q.Linhas()[i][c].toString();
            if (!idx.contains(chave)) idx.insert(chave, i);
        }
    };
    // Row indexes in m_idxSetor refer to the rows of this open query, so the hash must be rebuilt
    // whenever the query reopens.
    m_sqlSetores.Open();
    indexar(m_sqlSetores, QStringLiteral("COD_SE"), m_idxSetor);
    // Every sector (in or out of the sequence) by its grouping, and each sector's own employees,
    // in the order the tables give them.
    auto agrupar = [](TSQLQuery& q, const QString& sql, const QString& chave, const QString& valor,
                      QHash<QString, QStringList>& grupos) {
        q.SetSQL(sql);
        q.Open();
        grupos.clear();
        // Each row is appended under its key, keeping table order and any repeated values.
        for (q.First(); !q.Eof(); q.Next()) grupos[q.AsString(chave)].append(q.AsString(valor));
        q.Close();
    };
    // Unlike m_sqlSetores, this reads every sector, including those outside the sequence. The hash
    // is keyed by grouping code, and each value lists sector codes.
    agrupar(m_sqlAgrupamentos, QStringLiteral(R"(select COD_SE, SETOR_AGRUP_SE from SETOR)"),
            QStringLiteral("SETOR_AGRUP_SE"), QStringLiteral("COD_SE"), m_membrosAgrup);
    agrupar(m_sqlFuncSetor, QStringLiteral(R"(select SETOR_SF, FUNCIONARIO_SF from SETOR_FUNCIONARIO)"),
            QStringLiteral("SETOR_SF"), QStringLiteral("FUNCIONARIO_SF"), m_funcionariosSetor);
    m_sqlCrachas.Open();
    indexar(m_sqlCrachas, QStringLiteral("CRACHA_FU"), m_idxCracha);
    m_sqlFuncionarios.Open();
    indexar(m_sqlFuncionarios, QStringLiteral("CODIGO_FU"), m_idxFuncionario);
    // Incremented only after every step of the load has succeeded.
    ++m_cargasCadastros;
}

// Inverts m_membrosAgrup into a map from sector code to grouping code, with both sides trimmed.
// insert replaces any earlier entry for the same trimmed code.
QHash<QString, QString> TdmQuilar::Agrupamentos() const
{
    QHash<QString, QString> r;
    for (auto it = m_membrosAgrup.cbegin(); it != m_membrosAgrup.cend(); ++it)
        for (const QString& setor : it.value()) r.insert(setor.trimmed(), it.key().trimmed());
    return r;
}

// Gives -1 for a code that is not a sequence sector; matching is exact and untrimmed.
int TdmQuilar::LinhaSetor(const QString& codigo) const { return m_idxSetor.value(codigo, -1); }

// linea must be -1 or an index obtained from LinhaSetor against the current load. A null QVariant
// comes back for -1 or for an unknown column.
QVariant TdmQuilar::ValorSetor(int linha, const QString& campo) const
{
    if (linha < 0) return {};
    const int c = m_sqlSetores.IndiceCampo(campo);
    if (c < 0) return {};
    return m_sqlSetores.Linhas()[linha][c];
}

// An unknown sector gives a null QVariant, whose toString() is empty, so a caller comparing with
// "S" reads it as "no".
QVariant TdmQuilar::DadoSetor(const QString& codigo, const QString& campo) const
{
    return ValorSetor(LinhaSetor(codigo), campo);
}

// Returns an empty string when the badge is not among the active, non-empty badges loaded.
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

// Resets the identifying fields and flags. DataHora and Qtde, which GravarOperacaoSetor reads, are
// not touched here.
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
    // Queries the server on each call instead of the cache, so it also finds sectors outside the
    // sequence.
    m_sqlNomeSetor.SetSQL(QStringLiteral(R"(select S.NOME_SE from SETOR S where S.COD_SE = :CODIGO)"));
    m_sqlNomeSetor.SetParam(QStringLiteral("CODIGO"), codigo);
    m_sqlNomeSetor.Open();
    const QString nome = m_sqlNomeSetor.AsString(QStringLiteral("NOME_SE"));
    m_sqlNomeSetor.Close();
    return nome;
}

QString TdmQuilar::NomeEmpresa()
{
    // Reads CONFIG afresh on each call; AssinaturaDe keeps a separate copy in
    // m_nomeEmpresaCadastros.
    m_sqlNomeEmpresa.SetSQL(QStringLiteral(R"(SELECT NOME_EMPRESA FROM CONFIG)"));
    m_sqlNomeEmpresa.Open();
    const QString nome = m_sqlNomeEmpresa.AsString(QStringLiteral("NOME_EMPRESA"));
    m_sqlNomeEmpresa.Close();
    return nome;
}

QDateTime TdmQuilar::DataHoraServidor()
{
    // Takes the server's clock rather than the station's. The FROM CONFIG clause yields one row
    // per CONFIG row, so at least one row must exist.
    m_sqlDataHora.SetSQL(QStringLiteral(R"(select cast('now' as TIMESTAMP) as DATA_HORA from CONFIG)"));
    m_sqlDataHora.LinhaUnica = true;
    m_sqlDataHora.Open();
    const QDateTime d = m_sqlDataHora.AsDateTime(QStringLiteral("DATA_HORA"));
    m_sqlDataHora.Close();
    return d;
}

// Each call costs a round trip, because NomeEmpresa reads the name from the server.
bool TdmQuilar::ModoEntradaSaida() { return ::ModoEntradaSaida(NomeEmpresa(), m_config.BaixaSetorEntrada); }

// Drops the time of day; EntradaEstoqueProducao rebuilds midnight from the result.
QDate TdmQuilar::DataSemHora(const QDateTime& dataHora) { return dataHora.date(); }

// The setting is a comma-separated list in which each piece is trimmed but setor is not. Example:
// "03, 07" matches "07" but not " 07". An empty setting never matches.
bool TdmQuilar::SetorBaixaFichaCorte(const QString& setor) const
{
    if (m_config.SetorBxFichaCorte.isEmpty()) return false;
    const QStringList pecas = m_config.SetorBxFichaCorte.split(QLatin1Char(','));
    for (const QString& p : pecas)
        if (p.trimmed() == setor) return true;
    return false;
}

// The sheet id, sector and employee all come from DadosQuilar, which must be filled first. No
// transaction is opened here.
void TdmQuilar::GravarAtuFichaCorte(const QDateTime& dataSaida)
{
    m_sqlGravarFichaCorte.SetSQL(QStringLiteral(
        R"(insert into FICHA_CORTE_ATU_SETOR ( ID_FS, ID_FICHA_CORTE_FS, SETOR_FS, FUNCIONARIO_FS, DATA_SAIDA_FS) values ( 0, :ID_FICHA_CORTE, :SETOR, :FUNCIONARIO, :DATA_SAIDA))"));
    m_sqlGravarFichaCorte.SetParam(QStringLiteral("ID_FICHA_CORTE"), DadosQuilar.IdFichaCorte);
    m_sqlGravarFichaCorte.SetParam(QStringLiteral("SETOR"), valorcampo::TextoGravado(DadosQuilar.Setor));
    m_sqlGravarFichaCorte.SetParam(QStringLiteral("FUNCIONARIO"), valorcampo::TextoGravado(DadosQuilar.Funcionario));
    m_sqlGravarFichaCorte.SetParam(QStringLiteral("DATA_SAIDA"), dataSaida);
    m_sqlGravarFichaCorte.ExecSQL();
}

// ---------------------------------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------------------------------

bool TdmQuilar::LocalizarCxColetiva(qint32 codigo, QString& mensagem)
{
    // The inner joins make a box whose item or order is missing count as not found. On success,
    // m_sqlCxColetiva is left open on the row for the caller; LiberarItemTalao reads PEDIDO_CX
    // from it. Cancelled boxes are still found, and DATA_CANC_CX is returned for callers to check.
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
    // The left join still finds a sub-product with no items, leaving the product columns null.
    // max(DESC_PA) keeps the description subquery to a single value. The set is left open for the
    // caller.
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
    // The operation's description comes from TABELA rows with NUM_TA = 'OP'. The inner joins
    // require both the item and its order to exist.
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
    // Created on first use with the current connection; after that, AtribuirConexao keeps it in
    // step.
    if (!m_estoque) m_estoque = std::make_unique<TdmEstoqueProducao>(m_conexao);
    return *m_estoque;
}

void TdmQuilar::LiberarItemTalao(qint32 codCxColet, qint32 filialEstoque, const QDateTime& dataHora,
                                 const QString& usuario, const QString& setor)
{
    QString descartada;
    // An unknown box ends the call silently, and its message is discarded.
    if (!LocalizarCxColetiva(codCxColet, descartada)) return;
    const QString pedido = m_sqlCxColetiva.AsString(QStringLiteral("PEDIDO_CX"));
    const QString item = m_sqlCxColetiva.AsString(QStringLiteral("ITEMPED_CX"));

    // Counts join rows, so REG minus REG_ATU equals the number of the item's boxes with no posting
    // in this sector. Example: boxes A (posted twice), B and C (once each) and D (none) give REG=5
    // and REG_ATU=4. Nothing is released until D is posted.
    m_sqlLiberarItem.SetSQL(QStringLiteral(
        R"(select S.LIBERAR_SE, count(C.CODIGO_CX) REG, count(P.SETOR_PS) REG_ATU from CODCXCOLET C left join PRODUCAO_SETOR P on P.CODCXCOLET_PS = C.CODIGO_CX and P.SETOR_PS = :SETOR left join SETOR S on S.COD_SE = :SETOR where C.PEDIDO_CX = :PEDIDO and C.ITEMPED_CX = :ITEM group by 1)"));
    m_sqlLiberarItem.SetParam(QStringLiteral("SETOR"), setor);
    m_sqlLiberarItem.SetParam(QStringLiteral("PEDIDO"), pedido);
    m_sqlLiberarItem.SetParam(QStringLiteral("ITEM"), item);
    m_sqlLiberarItem.Open();
    // Release needs the sector flag set to "S" and every box of the item posted in this sector.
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
    // Status "F" is left as it is. Any other status becomes "L" with a log row. The stock entry is
    // made in both cases.
    if (sit != QLatin1String("F")) {
        m_sqlAtuSitItem.SetSQL(QStringLiteral(
            R"(update itenspv i set i.sit_it = :sit where i.pedido_it = :ped and i.item_it = :item)"));
        m_sqlAtuSitItem.SetParam(QStringLiteral("sit"), QStringLiteral("L"));
        m_sqlAtuSitItem.SetParam(QStringLiteral("ped"), pedido);
        m_sqlAtuSitItem.SetParam(QStringLiteral("item"), item);
        m_sqlAtuSitItem.ExecSQL();

        // The log key joins order and item with '|'.
        GravarLog(pedido + QLatin1Char('|') + item, QStringLiteral("ITENSPV"), QStringLiteral("SIT_IT"), usuario,
                  dataHora, QStringLiteral("LIBERAÇÃO AUTOMÁTICA PELA ATUALIZAÇÃO DO TALAO"), QStringLiteral("L"));
    }
    // Empty sub-sheet, sheet and programming are passed together with order and item, so
    // EntradaEstoqueProducao takes the order-item branch.
    EntradaEstoqueProducao(filialEstoque, setor, dataHora, usuario, {}, {}, {}, item, pedido);
    tr.Commit();
}

// Runs inside the caller's transaction.
void TdmQuilar::GravarLog(const QString& chave, const QString& arq, const QString& campo, const QString& usuario,
                          const QDateTime& data, const QString& vrAnt, const QString& vrAtu)
{
    // Rebound on each call, since AtribuirConexao does not rebind this query. The insert runs in
    // the caller's open transaction.
    m_sqlGravaLog.SetConexao(m_conexao);
    m_sqlGravaLog.SetSQL(SqlGravaLog());
    m_sqlGravaLog.SetParam(QStringLiteral("CHAVE"), valorcampo::TextoGravado(chave));
    m_sqlGravaLog.SetParam(QStringLiteral("ARQ"), valorcampo::TextoGravado(arq));
    m_sqlGravaLog.SetParam(QStringLiteral("CAMPO"), valorcampo::TextoGravado(campo));
    m_sqlGravaLog.SetParam(QStringLiteral("USUARIO"), valorcampo::TextoGravado(usuario));
    m_sqlGravaLog.SetParam(QStringLiteral("DATA"), data);
    m_sqlGravaLog.SetParam(QStringLiteral("VRANT"), valorcampo::TextoGravado(vrAnt));
    m_sqlGravaLog.SetParam(QStringLiteral("VRATU"), valorcampo::TextoGravado(vrAtu));
    m_sqlGravaLog.ExecSQL();
}

void TdmQuilar::EntradaEstoqueProducao(qint32 filialEstoque, const QString& setor, const QDateTime& dataHora,
                                       const QString& usuario, const QString& subFicha, const QString& ficha,
                                       const QString& prog, const QString& itemPed, const QString& pedido)
{
    // A branch of zero or less turns the stock entry off.
    if (filialEstoque <= 0) return;
    const int linha = LinhaSetor(setor);
    // The flag is read from the cached sequence sectors, so a sector outside the sequence never
    // produces a stock entry.
    if (linha < 0 || ValorSetor(linha, QStringLiteral("LIBERAR_SE")).toString() != QLatin1String("S")) return;

    TRegEntradaEstoqueProd reg;
    reg.Filial = filialEstoque;
    reg.Usuario = usuario;
    // The entry is dated at midnight of the reading's day; for example, 14:35 on a given day posts
    // at 00:00 of that day.
    reg.DataLanc = QDateTime(DataSemHora(dataHora), QTime(0, 0));
    if (!pedido.isEmpty() && !itemPed.isEmpty()) {
        reg.TipoLancProducaoEstoque = TipoLancEstoque::ItemPedido;
        reg.Pedido = pedido;
        reg.ItemPed = itemPed;
    } else {
        // Sub-sheet "0000" stands for the whole sheet and takes the sheet branch; any other value
        // posts against that sub-sheet.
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
    // Reads the cached sequence sectors; an unknown sector gives an empty string and returns.
    if (DadoSetor(setor, QStringLiteral("ATU_SIT_ITEM_ESTOQUE_SE")).toString() != QLatin1String("S")) return;
    // The sums and the update in one round trip. The sheet's items drive the sum of their sizes
    // (outer join): as an inner join a database grown after its statistics scanned every size row.
    // Absent sums count as zero, as they always have.
    if (m_sqlTotaisFicha.SQL().isEmpty())
        m_sqlTotaisFicha.SetSQL(QStringLiteral(R"(execute block (PROG type of column ITENSPV.PROG_IT = :PROG, FICHA type of column ITENSPV.FICHA_IT = :FICHA, SETOR type of column PRODUCAO_SETOR.SETOR_PS = :SETOR, SIT type of column ITENSPV.SIT_IT = :SIT)
as
declare TOT_PARES_FICHA double precision;
declare TOT_PROD_SETOR double precision;
begin
SELECT (SELECT SUM(GO.QTPED_IT) FROM ITENSPV IO LEFT JOIN ITENSPVGRADE GO ON IO.PEDIDO_IT = GO.PEDIDO_IT AND GO.ITEM_IT = IO.ITEM_IT WHERE IO.PROG_IT = :PROG AND IO.FICHA_IT = :FICHA) TOT_PARES_FICHA, SUM(PS.QTDE_PS) TOT_PROD_SETOR FROM PRODUCAO_SETOR PS WHERE PS.PROG_PS = :PROG AND PS.FICHA_PS = :FICHA AND PS.SETOR_PS = :SETOR
into TOT_PARES_FICHA, TOT_PROD_SETOR;
if (coalesce(TOT_PROD_SETOR, 0) = coalesce(TOT_PARES_FICHA, 0)) then
UPDATE ITENSPV I SET I.SIT_IT = :SIT WHERE I.PROG_IT = :PROG AND I.FICHA_IT = :FICHA AND I.SIT_IT = 'P' AND ( (I.STATUS_IT IS NULL) OR (I.STATUS_IT = '') );
end)"));
    m_sqlTotaisFicha.SetParam(QStringLiteral("PROG"), prog);
    m_sqlTotaisFicha.SetParam(QStringLiteral("FICHA"), ficha);
    m_sqlTotaisFicha.SetParam(QStringLiteral("SETOR"), setor);
    m_sqlTotaisFicha.SetParam(QStringLiteral("SIT"), QStringLiteral("E"));
    m_sqlTotaisFicha.ExecSQL();
}

// ---------------------------------------------------------------------------------------------------
// Operations of a per-sector operation sheet
// ---------------------------------------------------------------------------------------------------

void TdmQuilar::AbrirOperacoesSetor(const QString& prog, const QString& ficha, const QString& subFicha,
                                    const QString& setor)
{
    // The set is left open for OperacaoRegistrada to scan.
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
    // A linear scan that compares against DadosQuilar rather than the parameters the set was
    // opened with, so both must describe the same record. An inactive set gives false. The cursor
    // is left on the match, or at Eof.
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

// Reopens the set, skips the insert for a duplicate operation, inserts, and reopens again. No
// transaction is opened here.
void TdmQuilar::GravarOperacaoSetor()
{
    const TDadosQuilar& d = DadosQuilar;
    AbrirOperacoesSetor(d.Prog, d.Ficha, d.SubFicha, d.Setor);
    if (OperacaoRegistrada(d.Operacao)) return;
    m_sqlInserirOperacao.SetSQL(QStringLiteral(
        R"(insert into PRODUCAO_SETOR_OPERACAO (ID_SO, PROG_SO, FICHA_SO, SUBFICHA_SO, SETOR_SO, OPERACAO_SO, FUNCIONARIO_SO, DATA_ATUALIZACAO_SO, QTDE_SO) values (0, :PROG, :FICHA, :SUBFICHA, :SETOR, :OPERACAO, :FUNCIONARIO, :DATA_ATUALIZACAO, :QTDE))"));
    m_sqlInserirOperacao.SetParam(QStringLiteral("PROG"), valorcampo::TextoGravado(d.Prog));
    m_sqlInserirOperacao.SetParam(QStringLiteral("FICHA"), valorcampo::TextoGravado(d.Ficha));
    m_sqlInserirOperacao.SetParam(QStringLiteral("SUBFICHA"), valorcampo::TextoGravado(d.SubFicha));
    m_sqlInserirOperacao.SetParam(QStringLiteral("SETOR"), valorcampo::TextoGravado(d.Setor));
    m_sqlInserirOperacao.SetParam(QStringLiteral("OPERACAO"), valorcampo::TextoGravado(d.Operacao));
    m_sqlInserirOperacao.SetParam(QStringLiteral("FUNCIONARIO"), valorcampo::TextoGravado(d.Funcionario));
    m_sqlInserirOperacao.SetParam(QStringLiteral("DATA_ATUALIZACAO"), d.DataHora);
    m_sqlInserirOperacao.SetParam(QStringLiteral("QTDE"), d.Qtde);
    m_sqlInserirOperacao.ExecSQL();
    // The set then holds the new row too, as OperacoesSetorAtualizadas expects.
    AbrirOperacoesSetor(d.Prog, d.Ficha, d.SubFicha, d.Setor);
}

// Planned operations are read for the sheet and sector across all sub-sheets. Each one is looked
// up in the recorded set of the current sub-sheet, so AbrirOperacoesSetor must have run for
// DadosQuilar first. Example: with 3 planned and 2 recorded, the scan stops at the missing one and
// returns false; with none planned, it returns true.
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
    // The alias is unquoted, so the database returns it upper-cased as NUMREG.
    const bool existe = m_sqlSubFichaExiste.AsInteger(QStringLiteral("NUMREG")) > 0;
    m_sqlSubFichaExiste.Close();
    return existe;
}

double TdmQuilar::TotalParesFicha()
{
    const TDadosQuilar& d = DadosQuilar;
    // By sub-sheet, the total is the sub-sheet's SUBPROD quantity; otherwise it is the sum of the
    // size quantities of the sheet's items.
    if (d.BaixaPorSubFicha) {
        m_sqlTotalPares.SetSQL(QStringLiteral(
            R"(SELECT SUM(QTDE_PR) TOT_PARES FROM SUBPROD WHERE PROG_PR = :PROG AND FICHA_PR = :FICHA AND SUBFICHA_PR = :SUBFICHA)"));
        // Only the sub-sheet statement has :SUBFICHA, so it is bound only in this branch. The
        // shared parameters below are bound after SetSQL.
        m_sqlTotalPares.SetParam(QStringLiteral("SUBFICHA"), valorcampo::TextoGravado(d.SubFicha));
    } else {
        m_sqlTotalPares.SetSQL(QStringLiteral(
            R"(select sum (G.QTPED_IT) TOT_PARES from ITENSPV I left join ITENSPVGRADE G on G.PEDIDO_IT = I.PEDIDO_IT and G.ITEM_IT = I.ITEM_IT where I.PROG_IT = :PROG and I.FICHA_IT = :FICHA)"));
    }
    m_sqlTotalPares.SetParam(QStringLiteral("PROG"), valorcampo::TextoGravado(d.Prog));
    m_sqlTotalPares.SetParam(QStringLiteral("FICHA"), valorcampo::TextoGravado(d.Ficha));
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
    // Does nothing unless both the service type and the exit sector are given.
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
    m_sqlExterno.SetParam(QStringLiteral("PROG"), valorcampo::TextoGravado(prog));
    m_sqlExterno.SetParam(QStringLiteral("FICHA"), valorcampo::TextoGravado(ficha));
    m_sqlExterno.SetParam(QStringLiteral("SUBFICHA"), valorcampo::TextoGravado(subFicha));
    m_sqlExterno.SetParam(QStringLiteral("SETOR_SAI"), valorcampo::TextoGravado(setorSaida));
    m_sqlExterno.SetParam(QStringLiteral("TP_SERV"), valorcampo::TextoGravado(tipoServico));
    m_sqlExterno.Open();
    // Prepared once, before the loop; each matching EXTERNO row then inserts one return with its
    // own contractor and operation type. Every row gets the same qtde, so two matches write qtde
    // twice.
    m_sqlInserirRetorno.SetSQL(QStringLiteral(
        R"(insert into EXTERNO_RETORNO (ID_ER, PROG_ER, FICHA_ER, SUBFICHA_ER, TP_SERV_ER, TERCEIRIZADO_ER, SETOR_SAIDA_ER, DT_RETORNO_ER, SETOR_ER, QTDE_ER, TIPO_OPERACAO_SETOR_ER, ID_PRODUCAO_SETOR_ER, USUARIO_ER) values (0, :PROG, :FICHA, :SUBFICHA, :TP_SERV, :TERC, :SETOR_SAI, :DT_RETORNO, :SETOR, :QTDE, :TIPO_OPERACAO_SETOR, :ID_PRODUCAO_SETOR, :USUARIO))"));
    for (m_sqlExterno.First(); !m_sqlExterno.Eof(); m_sqlExterno.Next()) {
        m_sqlInserirRetorno.SetParam(QStringLiteral("PROG"), valorcampo::TextoGravado(prog));
        m_sqlInserirRetorno.SetParam(QStringLiteral("FICHA"), valorcampo::TextoGravado(ficha));
        m_sqlInserirRetorno.SetParam(QStringLiteral("SUBFICHA"), valorcampo::TextoGravado(subFicha));
        m_sqlInserirRetorno.SetParam(QStringLiteral("TP_SERV"), valorcampo::TextoGravado(tipoServico));
        m_sqlInserirRetorno.SetParam(QStringLiteral("TERC"), m_sqlExterno.Campo(QStringLiteral("TERCEIRIZADO_EX")));
        m_sqlInserirRetorno.SetParam(QStringLiteral("SETOR_SAI"), valorcampo::TextoGravado(setorSaida));
        m_sqlInserirRetorno.SetParam(QStringLiteral("DT_RETORNO"), dataRetorno);
        m_sqlInserirRetorno.SetParam(QStringLiteral("SETOR"), valorcampo::TextoGravado(setor));
        m_sqlInserirRetorno.SetParam(QStringLiteral("QTDE"), qtde);
        m_sqlInserirRetorno.SetParam(QStringLiteral("TIPO_OPERACAO_SETOR"),
                                     m_sqlExterno.Campo(QStringLiteral("TIPO_OPERACAO_SETOR_EX")));
        m_sqlInserirRetorno.SetParam(QStringLiteral("ID_PRODUCAO_SETOR"), idProducaoSetor);
        m_sqlInserirRetorno.SetParam(QStringLiteral("USUARIO"), valorcampo::TextoGravado(usuario));
        m_sqlInserirRetorno.ExecSQL();
    }
    m_sqlExterno.Close();
}

// ---------------------------------------------------------------------------------------------------
// Validation
// ---------------------------------------------------------------------------------------------------

TRetorno TdmQuilar::ValidarAtualizacao() { return m_validacao->Validar(); }

TRetorno TdmQuilar::ValidarAtualizacao(TDadosQuilar& dados)
{
    // Whatever the validation leaves in DadosQuilar is copied back to the caller, whether it
    // succeeds or fails.
    DadosQuilar = dados;
    const TRetorno r = ValidarAtualizacao();
    dados = DadosQuilar;
    return r;
}

// These return references to result sets owned by m_validacao; they stay valid only while this
// object lives.
TSQLQuery& TdmQuilar::ItensFicha() { return m_validacao->ItensFicha(); }
TSQLQuery& TdmQuilar::Postagens() { return m_validacao->Postagens(); }
TSQLQuery& TdmQuilar::FichaCorte() { return m_validacao->FichaCorte(); }
bool TdmQuilar::PostagensDaValidacao() const { return m_validacao->PostagensDaValidacao(); }

// Both methods pass the key and the reading's id straight to m_validacao.
void TdmQuilar::TomarVezFicha(const QString& chave, const QString& idLeitura)
{
    m_validacao->TomarVez(chave, idLeitura);
}
void TdmQuilar::TomarVezFichaNaValidacao(const QString& chave, const QString& idLeitura)
{
    m_validacao->TomarVezNaValidacao(chave, idLeitura);
}
bool TdmQuilar::VezFichaPendente() const { return m_validacao->VezPendente(); }
void TdmQuilar::DescartarVezFicha() { m_validacao->DescartarVez(); }

TRetorno TdmQuilar::VerificarFichaOperacaoSetor(const QString& prog, const QString& ficha, const QString& setor)
{
    // Counts planned operations of the sheet and sector that have no recorded row under any
    // sub-sheet. Example: 2 planned and 1 recorded give 1, so Ok is false.
    m_sqlOpSetorPendente.SetSQL(QStringLiteral(
        R"(select count(*) QTDE_REG from PRODUCAO_OP_SETOR P where P.PROG_OS = :PROG and P.FICHA_OS = :FICHA and P.SETOR_OS = :SETOR and (select count(*) from PRODUCAO_SETOR_OPERACAO SO where SO.PROG_SO = P.PROG_OS and SO.FICHA_SO = P.FICHA_OS and SO.SETOR_SO = P.SETOR_OS and SO.OPERACAO_SO = P.OPERACAO_OS) = 0)"));
    m_sqlOpSetorPendente.LinhaUnica = true;
    m_sqlOpSetorPendente.SetParam(QStringLiteral("PROG"), prog);
    m_sqlOpSetorPendente.SetParam(QStringLiteral("FICHA"), ficha);
    m_sqlOpSetorPendente.SetParam(QStringLiteral("SETOR"), setor);
    m_sqlOpSetorPendente.Open();
    const int pendentes = m_sqlOpSetorPendente.AsInteger(QStringLiteral("QTDE_REG"));
    m_sqlOpSetorPendente.Close();
    TRetorno r;
    // Zero pending means Ok. Each outcome carries its own fixed message text.
    r.Ok = pendentes <= 0;
    r.Mensagem = r.Ok ? QStringLiteral("Não possui ficha de operação por setor gerada/não atualizada")
                      : QStringLiteral("Possui ficha de operação por setor gerada/não atualizada");
    return r;
}
