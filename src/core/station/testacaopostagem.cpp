// The posting path: validation of a reading, the posting row, its follow-ups and the steps every
// reading kind shares; the sheet / sub-sheet reading itself.
#include "station/testacao_p.h"

#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "sql/valorcampo.h"
#include "station/tdecodificador.h"
#include "system/tsistema.h"

#include <optional>

using estacao::empresa;
using valorcampo::TextoGravado;

// The posting row leaves its empty texts unset.
constexpr auto kNulo = valorcampo::TTextoVazio::Nulo;

namespace {

// Records a scanned production reading as a PRODUCAO_SETOR row and runs its follow-up writes
// (stock entries, item situation, replicas to an origin program, return of external shipments,
// unit-box marking) inside one database transaction. PrepararPostagem binds the prepared
// statements to a connection before any posting. ValidarLeitura asks the data module to validate
// the reading and keeps the quantity, date column, update type and server clock it returns.
// TransacaoLeitura runs a unit of work in a transaction, takes the ticket's turn and retries on
// conflicts. ExecutarLeitura orders a reading's steps inside that transaction, with display or
// refusal only afterwards. AtualizarFicha builds those steps for a sheet or sub-sheet reading,
// passing state between them through m_d (items query, written row, validation clock, last
// refusal, deferred-error flag).
const QString kDtSaida = QStringLiteral("DTSAIDA_PS");
const QString kDtEntrada = QStringLiteral("DTENTRADA_PS");

// A new posting; the date/hour pair is the one validation named (exit, or entry in entry/exit mode).
const char* const kSqlInserirSaida =
    R"(insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, TIPO_QUILAR_SETOR_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS, DATA_BAIXA_MANUAL_PS, CODCXCOLET_PS, ID_SUBPROD_PS, SUBPROD_MPRIMA_ID_PS)
values (0, :PROG, :FICHA, :SUBFICHA, :SETOR, :FUNCIONARIO, :TIPO_OPERACAO, :TIPO_ATUALIZACAO, :TIPO_QUILAR, :STAMP, :HORA, :QTDE, :MANUAL, :CODCXCOLET, :ID_SUBPROD, :SUBPROD_MPRIMA))";
// Same row as kSqlInserirSaida, but the moment goes into the entry date/hour columns; both
// statements share parameter names, so GravarPostagem fills either one through a single reference.
const char* const kSqlInserirEntrada =
    R"(insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, TIPO_QUILAR_SETOR_PS, DTENTRADA_PS, HORAENTRADA_PS, QTDE_PS, DATA_BAIXA_MANUAL_PS, CODCXCOLET_PS, ID_SUBPROD_PS, SUBPROD_MPRIMA_ID_PS)
values (0, :PROG, :FICHA, :SUBFICHA, :SETOR, :FUNCIONARIO, :TIPO_OPERACAO, :TIPO_ATUALIZACAO, :TIPO_QUILAR, :STAMP, :HORA, :QTDE, :MANUAL, :CODCXCOLET, :ID_SUBPROD, :SUBPROD_MPRIMA))";
// The exit of an entry posting: the row is addressed by program, sheet, sub-sheet and sector.
const char* const kSqlCompletarEntrada =
    R"(update PRODUCAO_SETOR set DTSAIDA_PS = :STAMP, HORASAIDA_PS = :HORA
where PROG_PS = :PROG and FICHA_PS = :FICHA and SUBFICHA_PS = :SUBFICHA and SETOR_PS = :SETOR)";

// For the order items of :PROG/:FICHA that are tied through production requisitions to an origin
// program and sheet, returns the origin keys, the pair total of the sheet's item, the pair total
// of the origin sheet, the quantity already posted for this sheet in :SETOR, the number of origin
// postings in :SETOR, and every column of this sheet's postings in :SETOR (PS.*) for copying.
const char* const kSqlReplicar =
    R"(SELECT DISTINCT RP.PROG_RP PROG_ORIG, RF.FICHA_RF FICHA_ORIG, (SELECT SUM(G.QTPED_IT) FROM ITENSPVGRADE G WHERE G.PEDIDO_IT = IR.PEDIDO_IR AND G.ITEM_IT = IR.ITEM_IR) TOT_PARES_FICHA, (SELECT SUM(GO.QTPED_IT) FROM ITENSPV IO LEFT JOIN ITENSPVGRADE GO ON IO.PEDIDO_IT = GO.PEDIDO_IT AND GO.ITEM_IT = IO.ITEM_IT WHERE IO.PROG_IT = RP.PROG_RP AND IO.FICHA_IT = RF.FICHA_RF) TOT_PARES_FICHA_ORIG, (SELECT SUM(PS.QTDE_PS) FROM PRODUCAO_SETOR PS WHERE PS.PROG_PS = :PROG AND PS.FICHA_PS = :FICHA AND PS.SETOR_PS = :SETOR) TOT_PROD_SETOR, (SELECT COUNT(*) FROM PRODUCAO_SETOR PS WHERE PS.PROG_PS = RP.PROG_RP AND PS.FICHA_PS = RF.FICHA_RF AND PS.SETOR_PS = :SETOR) TOT_PROD_SETOR_ORIG, PS.* FROM ITENSPVGRADE_REQ_PROD_FICHA IR INNER JOIN ITENSPV I ON IR.PEDIDO_IR = I.PEDIDO_IT AND IR.ITEM_IR = I.ITEM_IT AND I.PROG_IT = :PROG AND I.FICHA_IT = :FICHA INNER JOIN REQUISICAO_PRODUCAO_FICHA RF ON RF.ID_RF = IR.ID_REQ_PRODUCAO_FICHA_IR INNER JOIN REQUISICAO_PRODUCAO RP ON RP.ID_RP = RF.ID_REQUISICAO_PRODUCAO_RF INNER JOIN PRODUCAO_SETOR PS ON PS.PROG_PS = :PROG AND PS.FICHA_PS = :FICHA AND PS.SETOR_PS = :SETOR WHERE IR.ID_IR > 0)";

// Columns of a replica copied from the industrialisation order's posting (ID_PS, PROG_PS,
// FICHA_PS and SUBFICHA_PS are set).
const char* const kColunasReplica[] = {
    "SETOR_PS",      "DTENTRADA_PS",  "DTSAIDA_PS",           "HORAENTRADA_PS",         "HORASAIDA_PS",
    "FUNCIONAR_PS",  "QTREAL_PS",     "CODCXCOLET_PS",        "ID_SUBPROD_PS",          "SUBPROD_MPRIMA_ID_PS",
    "QTDE_PS",       "TIPO_OPERACAO_SETOR_PS", "TIPO_ATUALIZACAO_PS", "DATA_BAIXA_MANUAL_PS", "VOLUME_PS",
    "TIPO_QUILAR_SETOR_PS"};
// Parameter names equal the column names, so ReplicarProgOrigem binds them straight from
// kColunasReplica; the sub-sheet is always written as '0000'.
const char* const kSqlInserirReplica =
    R"(insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, DTENTRADA_PS, DTSAIDA_PS, HORAENTRADA_PS, HORASAIDA_PS, FUNCIONAR_PS, QTREAL_PS, CODCXCOLET_PS, ID_SUBPROD_PS, SUBPROD_MPRIMA_ID_PS, QTDE_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, DATA_BAIXA_MANUAL_PS, VOLUME_PS, TIPO_QUILAR_SETOR_PS)
values (0, :PROG_PS, :FICHA_PS, '0000', :SETOR_PS, :DTENTRADA_PS, :DTSAIDA_PS, :HORAENTRADA_PS, :HORASAIDA_PS, :FUNCIONAR_PS, :QTREAL_PS, :CODCXCOLET_PS, :ID_SUBPROD_PS, :SUBPROD_MPRIMA_ID_PS, :QTDE_PS, :TIPO_OPERACAO_SETOR_PS, :TIPO_ATUALIZACAO_PS, :DATA_BAIXA_MANUAL_PS, :VOLUME_PS, :TIPO_QUILAR_SETOR_PS))";

// Outer joins (with the rows required in the WHERE) keep the sheet's order items driving, read by
// their index whatever the statistics say; as inner joins a grown database scanned every size row.
const char* const kSqlMPrimaProcesso =
    R"(SELECT M.COD_MP MPRIMA, I.PADRON_IT COR, G.TAM_IT TAM, I.MARCA_IT MARCA, SUM(G.QTPED_IT) QTDE FROM ITENSPV I LEFT JOIN ITENSPVGRADE G ON I.PEDIDO_IT = G.PEDIDO_IT AND I.ITEM_IT = G.ITEM_IT LEFT JOIN MPRIMA M ON M.COD_PRODUTO_MP = I.PROD_IT WHERE I.PROG_IT = :PROG AND I.FICHA_IT = :FICHA AND G.PEDIDO_IT IS NOT NULL AND M.COD_MP IS NOT NULL GROUP BY M.COD_MP, I.PADRON_IT, G.TAM_IT, I.MARCA_IT ORDER BY G.TAM_IT)";
// Highest line order already used for a document/branch/item; PrepararPostagem marks it as a
// single-row query.
const char* const kSqlOrdemEntradaMP =
    R"(SELECT MAX(E.ordem_emp) AS ULTIMA_ORDEM FROM entradamp E WHERE E.docto_emp = :DOCTO AND E.filial_emp = :FILIAL AND E.item_emp = :ITEM)";
// Supplier -1, series 'PS' and stock update 'S' are fixed in the statement; only the per-line
// values are bound.
const char* const kSqlInserirEntradaMP =
    R"(INSERT INTO ENTRADAMP (FILIAL_EMP, FORNEC_EMP, DOCTO_EMP, SERIE_EMP, ITEM_EMP, ORDEM_EMP, MPRIMA_EMP, COR_EMP, PROD_EMP, PADRON_EMP, TAMANHO_EMP, MARCA_EMP, DATA_EMP, USUARIO_EMP, COMGRADE_EMP, PRECO_EMP, QTDE_EMP, ATUEST_EMP, ID_PROD_ITEM_ESTOQUE_EMP, INFADIC_EMP, PROG_EMP, FICHA_EMP) VALUES (:FILIAL, -1, :DOCTO, 'PS', :ITEM, :ORDEM, :MPRIMA, :COR, :PROD, :PADRON, :TAMANHO, :MARCA, :DATA, :USUARIO, :COMGRADE, :PRECO, :QTDE, 'S', :ID_PROD_ITEM_ESTOQUE, :INFADIC, :PROG, :FICHA))";

// Each conflict means another station has just posted the ticket; a handful covers a crowd.
constexpr int kTentativasLeitura = 8;

// Stamps the program/sheet's unit boxes that have no drop date yet with the server's current
// timestamp; boxes already dropped keep their date.
const char* const kSqlCodCxUnit =
    R"(update CODCXUNIT set DTBAIXA_CX=cast('now' as timestamp) where PROG_CX=:PROG and FICHA_CX=:FICHA and DTBAIXA_CX is null)";

} // namespace

// Must run before any posting: every statement gets the connection. sqlExterno gets only the
// connection here, because RetornarExterno builds its text on each call.
void TEstacao::Privado::PrepararPostagem(TConexao* con)
{
    for (TSQLQuery* q : {&sqlItens, &sqlInserirSaida, &sqlInserirEntrada, &sqlCompletarEntrada,
                         &sqlExterno, &sqlReplicar, &sqlInserirReplica, &sqlMPrimaProcesso, &sqlOrdemEntradaMP,
                         &sqlInserirEntradaMP, &sqlCodCxUnit})
        q->SetConexao(con);
    // The items query takes PROG and FICHA, which ValidarLeitura binds before opening it.
    sqlItens.SetSQL(SqlItensFicha());
    sqlInserirSaida.SetSQL(QString::fromUtf8(kSqlInserirSaida));
    sqlInserirEntrada.SetSQL(QString::fromUtf8(kSqlInserirEntrada));
    sqlCompletarEntrada.SetSQL(QString::fromUtf8(kSqlCompletarEntrada));
    sqlReplicar.SetSQL(QString::fromUtf8(kSqlReplicar));
    sqlInserirReplica.SetSQL(QString::fromUtf8(kSqlInserirReplica));
    sqlMPrimaProcesso.SetSQL(QString::fromUtf8(kSqlMPrimaProcesso));
    sqlOrdemEntradaMP.SetSQL(QString::fromUtf8(kSqlOrdemEntradaMP));
    sqlOrdemEntradaMP.LinhaUnica = true; // a maximum: one row
    sqlInserirEntradaMP.SetSQL(QString::fromUtf8(kSqlInserirEntradaMP));
    sqlCodCxUnit.SetSQL(QString::fromUtf8(kSqlCodCxUnit));
}

// ------------------------------------------------------------------------------------------------
// validation and the posting moment

bool TEstacao::ValidarLeitura(const TDadosValidacaoSetor& d, double& qtde)
{
    // Builds the validation input from the reading plus the station's current sector, employee,
    // operation type and sub-sheet mode. LimparDados runs first so the fields not assigned here
    // start from their cleared values.
    TdmQuilar& dm = Dm();
    TDadosQuilar dados;
    TdmQuilar::LimparDados(dados);
    dados.Setor = SetorAtual;
    dados.Funcionario = FuncionarioAtual;
    dados.Tipo = d.Tipo;
    dados.TipoOperacaoSetor = TipoOperacaoSetor;
    dados.Prog = d.Prog;
    dados.Ficha = d.Ficha;
    dados.SubFicha = d.SubFicha;
    dados.Operacao = d.Operacao;
    dados.IdSubProd = d.IdSubProd;
    dados.IdFichaCorte = d.IdFichaCorte;
    dados.CodCxColet = d.CodCxColet;
    dados.BaixaPorSubFicha = EhSubFicha;

    // On refusal the message is always kept in ultimaRecusa for ExecutarLeitura and the callers.
    // It is shown at once only for kinds other than "FC" and only when ValidarLeituraAdiada has
    // not deferred it.
    const TRetorno r = dm.ValidarAtualizacao(dados);
    if (!r.Ok) {
        // A cut-sheet refusal is shown inside the cut-sheet panel by its caller.
        m_d->ultimaRecusa = r.Mensagem;
        if (d.Tipo != QLatin1String("FC") && !m_d->adiarErro) MostrarErro(r.Mensagem);
        return false;
    }
    // The validation decides the quantity, the date/hour columns GravarPostagem writes, and the
    // update type; none of them comes from the reading.
    qtde = dados.Qtde;
    CampoData = dados.CampoData;
    CampoHora = dados.CampoHora;
    TipoAtualizacao = dados.TipoAtualizacao;
    // Records the server moment together with the transaction epoch and connection generation, so
    // ObterDataBaixa can tell whether it is still valid.
    RelogioDaLeitura(dados.DataHora);
    if (d.Tipo != QLatin1String("FC")) {
        // The validation of these kinds has just read the same order items; reuse them.
        TSQLQuery& itensDm = dm.ItensFicha();
        // Reuse needs the data module's item query to be open and bound to this same PROG and
        // FICHA. Otherwise the station's own sqlItens is opened, and m_d->itens points at
        // whichever query ExibirItemFicha and the panels read next.
        const bool mesmos = itensDm.Active() && itensDm.ParamByName(QStringLiteral("PROG")).Value.toString() == d.Prog
                            && itensDm.ParamByName(QStringLiteral("FICHA")).Value.toString() == d.Ficha;
        if (mesmos) {
            m_d->itens = &itensDm;
        } else {
            m_d->sqlItens.SetParam(QStringLiteral("PROG"), d.Prog);
            m_d->sqlItens.SetParam(QStringLiteral("FICHA"), d.Ficha);
            m_d->sqlItens.Open();
            m_d->itens = &m_d->sqlItens;
        }
        // Positions the items on their first row, which ExibirItemFicha shows.
        m_d->itens->First();
        // The validation's postings are passed only when the validation loaded them; otherwise the
        // panel gets a null pointer.
        Paineis().MostrarSetoresAtualizados(d.Prog, d.Ficha, QString(), d.IdSubProd, d.SubFicha, EhSubFicha,
                                            dm.PostagensDaValidacao() ? &dm.Postagens() : nullptr);
    }
    return true;
}

// Copies the reading's fields into the validation input; an empty tipo means the reading's own
// TipoValidacao.
bool TEstacao::ValidarLeitura(const TLeituraCodigo& l, double& qtde, const QString& tipo)
{
    TDadosValidacaoSetor d;
    d.Prog = l.Prog;
    d.Ficha = l.Ficha;
    d.SubFicha = l.SubFicha;
    d.Tipo = tipo.isEmpty() ? l.TipoValidacao() : tipo;
    d.IdSubProd = l.IdSubProd;
    d.CodCxColet = l.CodCxColet;
    d.IdFichaCorte = l.IdFichaCorte;
    d.Operacao = l.Operacao;
    return ValidarLeitura(d, qtde);
}

// Called by ValidarLeitura after a successful validation; the three values are read together by
// ObterDataBaixa.
void TEstacao::RelogioDaLeitura(const QDateTime& dataHora)
{
    m_d->dataHoraValidacao = dataHora;
    m_d->epocaValidacao = Sistema().Conexao->EpocaTransacao();
    m_d->geracaoValidacao = Sistema().Conexao->Geracao();
}

// A manual date always wins and is flagged "S". Otherwise the flag is "N", and the validation's
// moment is reused only when all four checks hold: a valid moment, an open transaction, the same
// transaction epoch and the same connection generation. Failing any of them, the server clock is
// queried again.
TDataBaixa TEstacao::ObterDataBaixa()
{
    if (DataBaixaManual.isValid()) return TDataBaixa(QStringLiteral("S"), DataBaixaManual);
    // The validation of this reading read the server's clock moments ago, in this same transaction:
    // no second round trip for it.
    const TConexao& con = *Sistema().Conexao;
    if (m_d->dataHoraValidacao.isValid() && con.EmTransacao() && con.EpocaTransacao() == m_d->epocaValidacao
        && con.Geracao() == m_d->geracaoValidacao)
        return TDataBaixa(QStringLiteral("N"), m_d->dataHoraValidacao);
    return TDataBaixa(QStringLiteral("N"), Dm().DataHoraServidor());
}

// ------------------------------------------------------------------------------------------------
// one reading, one transaction, the ticket's turn first

QString TEstacao::MensagemFichaEmUso()
{
    return QStringLiteral("Ficha em uso por outra estação. Leia a ficha novamente.");
}

// Returns true once committed and false on a refusal or on conflicts after every attempt
// (ultimaRecusa then holds the reason); other database errors propagate. The Fim guard clears
// leituraPropria and drops the ticket's turn on every exit, thrown ones included.
bool TEstacao::TransacaoLeitura(const QString& chaveFicha, const std::function<bool()>& trabalho, TVez vez)
{
    TConexao& con = *Sistema().Conexao;
    struct Fim {
        bool& propria;
        TdmQuilar& dm;
        ~Fim()
        {
            propria = false;
            dm.DescartarVezFicha(); // never carried into another reading
        }
    } fim{m_d->leituraPropria, Dm()};
    for (int tentativa = 1;; ++tentativa) {
        // Held in an optional so the failed transaction can be destroyed before the next attempt
        // opens a fresh one on the same connection.
        std::optional<TTransacao> tr(std::in_place, con);
        m_d->idEmCommit.clear();
        // Tells the rest of the reading whether this transaction is its own or nested inside a
        // caller's, which commits for it.
        m_d->leituraPropria = tr->Propria();
        try {
            // The turn's row keeps this reading's id. A refusal rolls it back with everything else;
            // inside a caller's transaction the id is never looked up (that caller commits).
            const QString id = NovoIdLeitura();
            // NaValidacao hands the key to the data module so the validation's first read takes
            // the turn; Separada takes it immediately; Nenhuma takes none.
            if (vez == TVez::NaValidacao) Dm().TomarVezFichaNaValidacao(chaveFicha, id); // with the sheet's facts
            else if (vez == TVez::Separada) Dm().TomarVezFicha(chaveFicha, id);
            if (!trabalho()) return false; // the refusal's transaction rolls back here
            // Written without the turn: a validation that read nothing of the ticket, or a reading
            // meant to write nothing.
            if (vez == TVez::Nenhuma || Dm().VezFichaPendente())
                throw EQuilarError(QStringLiteral("Leitura gravada sem a vez da ficha."));
            // idEmCommit and chaveEmCommit are set only around a commit this transaction owns. If
            // Commit throws, the id stays set while the handler runs, and the next attempt clears
            // it at the top of the loop.
            if (tr->Propria()) {
                m_d->idEmCommit = id;
                m_d->chaveEmCommit = chaveFicha;
            }
            tr->Commit();
            m_d->idEmCommit.clear();
            return true;
        } catch (const EDatabaseError& e) {
            // Only a transaction of our own can start over; a duplicate key other than the
            // ticket's own row is a real failure once the retries are spent. A duplicate key: two first
            // postings of a ticket created its row at once.
            const bool repetir = tr->Propria() && (e.Conflito() || e.ChaveDuplicada());
            // Anything else, or any error inside a caller's transaction, propagates unchanged.
            if (!repetir) throw;
            tr.reset();
            // With kTentativasLeitura = 8, attempts 1 to 7 start over. On the 8th, a conflict
            // becomes a refusal with MensagemFichaEmUso and a duplicate key is rethrown.
            if (tentativa < kTentativasLeitura) continue;
            if (!e.Conflito()) throw;
            m_d->ultimaRecusa = MensagemFichaEmUso();
            return false;
        }
    }
}

// Validar is always called, while Gravar and Seguimentos may be empty. All three run in one
// transaction, in that order, and a retry reruns them all. An exception from TransacaoLeitura
// leaves both Recusar and Exibir unrun.
bool TEstacao::ExecutarLeitura(const TLeituraCodigo& l, const TPassosLeitura& passos)
{
    const bool gravada = TransacaoLeitura(l.ChaveFicha(), [&] {
        if (!passos.Validar()) return false;
        if (passos.Gravar) passos.Gravar();
        if (passos.Seguimentos) passos.Seguimentos();
        return true;
    }, passos.Vez);
    if (!gravada) {
        // The refusal sounds after the transaction has ended.
        if (passos.Recusar) passos.Recusar();
        else MostrarErro(m_d->ultimaRecusa);
        return false;
    }
    // Only what is committed reaches the screen, the panels and the network.
    if (passos.Exibir) passos.Exibir();
    return true;
}

// ------------------------------------------------------------------------------------------------
// the sheet / sub-sheet posting

void TEstacao::ExibirItemFicha()
{
    // With no items query, or an empty one, codes and descriptions are shown blank, joined by a
    // single space.
    QString prod, padron, descProd, descPad;
    if (m_d->itens && !m_d->itens->IsEmpty()) {
        m_d->itens->First();
        prod = m_d->itens->AsString(QStringLiteral("PROD_IT"));
        padron = m_d->itens->AsString(QStringLiteral("PADRON_IT"));
        descProd = m_d->itens->AsString(QStringLiteral("DESC_PROD"));
        descPad = m_d->itens->AsString(QStringLiteral("DESC_PAD"));
    }
    m_d->visao.ExibirProduto(prod + QLatin1Char(' ') + descProd);
    m_d->visao.ExibirPadronizacao(padron + QLatin1Char(' ') + descPad);
    if (m_d->cfg.EXIBIR_FOTO_PRODUTO_BAIXADO) ExibirFotoProduto(prod, padron);
}

void TEstacao::AtualizarFicha()
{
    // Decodes program, sheet and sub-sheet from the view's typed fields and posts them like a
    // scanned code.
    AtualizarFicha(TDecodificador(m_d->cfg).LeituraCampos(m_d->visao.Prog(), m_d->visao.Ficha(), m_d->visao.SubFicha()));
}

void TEstacao::AtualizarFicha(TLeituraCodigo l)
{
    m_d->timer1 = false;
    m_d->visao.DefinirTimer1(false);
    // For the two companies checked here, every reading is posted under employee "001".
    if (empresa(m_d->cfg, "ARVELA") || empresa(m_d->cfg, "TORIMA")) SelecionarFuncionario(QStringLiteral("001"));
    m_d->visao.OcultarMensagem();
    m_d->visao.ExibirQuantidade(0);

    // Only the view's field is reset to "0000"; the reading already decoded in l keeps its
    // sub-sheet.
    if (m_d->cfg.BLOQUEAR_SUBFICHA) m_d->visao.DefinirSubFicha(QStringLiteral("0000"));
    // A decoding refusal is shown directly; no transaction is opened.
    if (!l.Recusa.isEmpty()) {
        MostrarErro(l.Recusa);
        return;
    }
    // Set before validation, which passes it on as BaixaPorSubFicha and to the panels.
    EhSubFicha = l.PorSubFicha;

    double qtde = 0;
    // Direct partial save: the partial steps post the pending quantity, wrapped so the sheet is
    // validated and shown first.
    if (m_d->cfg.BAIXA_PARCIAL && m_d->cfg.BAIXA_PARCIAL_GRAVAR_DIRETO) {
        // The direct partial save posts what is pending in the same transaction as the sheet's
        // validation, whose first read takes the turn.
        TResultadoGravarParcial resultado{true, {}};
        TPassosLeitura passos = PassosParcial(true, resultado);
        // Replaces the partial steps' check: validate (deferring any error), show quantity and
        // item, prepare the partial posting, then run the original check. m_d->itens is cleared on
        // every attempt, so a retry never shows the previous attempt's items.
        passos.Validar = [this, &l, &qtde, recontar = passos.Validar] {
            m_d->itens = nullptr;
            if (!ValidarLeituraAdiada(l, qtde)) return false;
            m_d->visao.ExibirQuantidade(qtde);
            ExibirItemFicha();
            PrepararBaixaParcial(l);
            return recontar();
        };
        passos.Vez = TVez::NaValidacao;
        ExecutarLeitura(l, passos);
        // The partial steps fill resultado inside the transaction; its dialog is shown only after
        // the transaction has ended.
        if (!resultado.Dialogo.isEmpty()) m_d->visao.MostrarDialogo(resultado.Dialogo, TIconeDialogo::Erro);
        return;
    }
    // db, qtde and parcial are shared by reference: Gravar fills db, and Exibir and Recusar read
    // db and parcial after the transaction.
    TDataBaixa db;
    const QString setor = SetorAtual;
    const TSetorPainel* sp = Paineis().Setores().LocalizarSetor(setor);
    // Only whole-sheet readings drive the raw-material drop and the in-process raw-material entry
    // below.
    const bool porFicha = l.Tipo == TTipoLeitura::Ficha;
    bool parcial = false;
    ExecutarLeitura(l, {
        .Validar = [&] {
            m_d->itens = nullptr;
            // Reset on every attempt, because a retried transaction calls Validar again.
            parcial = false;
            if (!ValidarLeituraAdiada(l, qtde)) return false;
            m_d->visao.ExibirQuantidade(qtde);
            ExibirItemFicha();
            // Nothing written: the partial-posting dialog must not hold the transaction open.
            parcial = m_d->cfg.BAIXA_PARCIAL;
            // With BAIXA_PARCIAL, a successful validation still returns false, so the transaction
            // ends as a refusal and Recusar opens the partial dialog. That is why such readings
            // use TVez::Nenhuma: the missing-turn check is never reached.
            return !parcial;
        },
        .Gravar = [&] {
            // Read inside the transaction so the validation's server moment can be reused.
            db = ObterDataBaixa();
            GravarPostagem(l, qtde, db);
        },
        .Seguimentos = [&] {
            // The raw-material drop needs the option on, a whole-sheet reading and the configured
            // sector.
            if (m_d->cfg.BX_ESTOQUE_MPRIMA_FICHA && porFicha && m_d->cfg.SETOR_BX_ESTOQUE_FICHA == setor)
                m_d->baixaMPrima->BaixaMPrimaFicha(l.Prog, l.Ficha, m_d->cfg.Usuario);
            // The validation read the server's clock moments ago: its date serves the stock entry.
            Dm().EntradaEstoqueProducao(m_d->cfg.FILIAL_ESTOQUE, setor, m_d->dataHoraValidacao, m_d->cfg.Usuario,
                                        l.SubFicha, l.Ficha, l.Prog);
            if (porFicha && m_d->cfg.SETOR_ENTRADA_ESTOQUE_MPRIMA == setor)
                EntradaMPrimaProcesso(l.Prog, l.Ficha, db.Stamp, setor);
            Dm().AtualizarSitItensFicha(l.Prog, l.Ficha, setor);
            if (m_d->cfg.REPLICAR_ATU_PED_IND_PROG_ORIG) ReplicarProgOrigem(setor, l.Prog, l.Ficha);
            // The sector's panel entry was looked up before the transaction; an unknown sector
            // skips the external return.
            if (sp && sp->RETORNO_EXTERNO_SE == QLatin1String("S"))
                RetornarExterno(l, sp->TIPO_SERVICO_EXTERNO_SE, sp->SETOR_SAIDA_EXTERNO_SE);
            // MarcarCodCxUnitFicha applies its own company, sector and sub-sheet filter.
            MarcarCodCxUnitFicha(setor, l);
        },
        .Exibir = [&] {
            // Runs only after commit and reads the row GravarPostagem left in linhaGravada, plus
            // the items ValidarLeitura selected.
            m_d->visao.ExibirDataBaixa(db.Exibicao);
            Paineis().SetoresAtualizados().RegistrarLinha(m_d->linhaGravada);
            Paineis().SomarHoraSetor(db.Hora, qtde);
            Paineis().AdicionarDetalhe(db.Hora, l.Prog, l.Ficha, l.SubFicha, FuncionarioAtual, qtde, m_d->itens);
            Paineis().SomarPostagemSetor(setor, qtde);
            // The port notification is sent only when the sector has a positive port configured.
            if (sp && sp->ATUETIQ_PORTA_ULTENT_SE > 0) NotificarPortaSetor(l.Prog, l.Ficha, sp->ATUETIQ_PORTA_ULTENT_SE);
            // A grouping sector, when configured, also receives this quantity.
            if (sp && !sp->SETOR_AGRUP_SE.isEmpty()) Paineis().SomarPostagemSetor(sp->SETOR_AGRUP_SE, qtde);
            MostrarMensagem(QStringLiteral("Ficha Atualizada."));
            Paineis().DescontarPostagemPendente(l.Prog, setor, qtde);
        },
        .Recusar = [&] {
            // A partial reading is not an error: it opens the partial posting for the same
            // reading.
            if (parcial) AbrirBaixaParcial(l);
            else MostrarErro(m_d->ultimaRecusa);
        },
        .Vez = m_d->cfg.BAIXA_PARCIAL ? TVez::Nenhuma : TVez::NaValidacao,
    });
}

// Acts only for the company checked here, sector "MO" and sub-sheet "0000", so only whole-sheet
// readings mark unit boxes.
void TEstacao::MarcarCodCxUnitFicha(const QString& setor, const TLeituraCodigo& l)
{
    if (!(empresa(m_d->cfg, "SERAFO") && setor == QLatin1String("MO") && l.SubFicha == QLatin1String("0000"))) return;
    m_d->sqlCodCxUnit.SetParam(QStringLiteral("PROG"), l.Prog);
    m_d->sqlCodCxUnit.SetParam(QStringLiteral("FICHA"), l.Ficha);
    m_d->sqlCodCxUnit.ExecSQL();
}

void TEstacao::GravarPostagem(const TLeituraCodigo& l, double qtde, const TDataBaixa& db)
{
    // The posting is an entry only when the reading is not forced to exit and validation named
    // DTENTRADA_PS. For example, CampoData "DTENTRADA_PS" with SempreSaida false inserts an entry,
    // while SempreSaida true always inserts an exit.
    const bool entrada = !l.SempreSaida && CampoData == kDtEntrada;
    // Unless the reading is forced to exit, any column other than the two known ones aborts the
    // posting, and with it the transaction.
    if (!entrada && !l.SempreSaida && CampoData != kDtSaida)
        throw EQuilarError(QStringLiteral("Coluna de data inválida: %1").arg(CampoData));

    TPainelSetoresAtualizados& carregadas = Paineis().SetoresAtualizados();
    // In entry/exit mode an exit reading completes the loaded entry row of the current sector
    // instead of inserting.
    if (m_d->cfg.ModoEntradaSaida() && !entrada && !l.SempreSaida) {
        // This reading is the exit of the sector's entry posting, when there is one.
        const int linha = carregadas.LocalizarSetor(SetorAtual);
        if (linha >= 0) {
            m_d->linhaGravada = carregadas.Linha(linha);
            m_d->sqlCompletarEntrada.SetParam(QStringLiteral("STAMP"), db.Stamp);
            m_d->sqlCompletarEntrada.SetParam(QStringLiteral("HORA"), db.Hora);
            m_d->sqlCompletarEntrada.SetParam(QStringLiteral("PROG"), m_d->linhaGravada.value(QStringLiteral("PROG_PS")));
            m_d->sqlCompletarEntrada.SetParam(QStringLiteral("FICHA"), m_d->linhaGravada.value(QStringLiteral("FICHA_PS")));
            m_d->sqlCompletarEntrada.SetParam(QStringLiteral("SUBFICHA"),
                                           m_d->linhaGravada.value(QStringLiteral("SUBFICHA_PS")));
            m_d->sqlCompletarEntrada.SetParam(QStringLiteral("SETOR"), m_d->linhaGravada.value(QStringLiteral("SETOR_PS")));
            // Zero affected rows throws, so the whole reading fails instead of committing with no
            // exit written.
            if (m_d->sqlCompletarEntrada.ExecSQL() == 0)
                throw EDatabaseError(QStringLiteral("Registro não encontrado ou alterado por outro usuário."));
            // The panel row keeps its loaded values and gains the exit moment.
            m_d->linhaGravada.insert(kDtSaida, db.Stamp);
            m_d->linhaGravada.insert(QStringLiteral("HORASAIDA_PS"), db.Hora);
            return;
        }
        // No entry of this sector is loaded (the screen and the validation disagree on the mode):
        // a new exit posting, never a change to another sector's row.
    }
    // Both inserts take the same parameters, so one binding sequence serves either.
    TSQLQuery& q = entrada ? m_d->sqlInserirEntrada : m_d->sqlInserirSaida;
    q.SetParam(QStringLiteral("PROG"), l.Prog);
    q.SetParam(QStringLiteral("FICHA"), l.Ficha);
    q.SetParam(QStringLiteral("SUBFICHA"), l.SubFicha);
    q.SetParam(QStringLiteral("SETOR"), SetorAtual);
    q.SetParam(QStringLiteral("FUNCIONARIO"), TextoGravado(FuncionarioAtual, kNulo));
    q.SetParam(QStringLiteral("TIPO_OPERACAO"), TextoGravado(TipoOperacaoSetor, kNulo));
    q.SetParam(QStringLiteral("TIPO_ATUALIZACAO"), TextoGravado(TipoAtualizacao, kNulo));
    q.SetParam(QStringLiteral("TIPO_QUILAR"), TextoGravado(TipoQuilarSetor, kNulo));
    q.SetParam(QStringLiteral("STAMP"), db.Stamp);
    q.SetParam(QStringLiteral("HORA"), db.Hora);
    q.SetParam(QStringLiteral("QTDE"), qtde);
    q.SetParam(QStringLiteral("MANUAL"), db.Manual);
    // Zero becomes a typed integer null. For example, CodCxColet 0 writes NULL and 57 writes 57.
    const auto id = [](qint32 v) { return v != 0 ? QVariant(v) : QVariant(QVariant::Int); };
    q.SetParam(QStringLiteral("CODCXCOLET"), id(l.CodCxColet));
    q.SetParam(QStringLiteral("ID_SUBPROD"), id(l.IdSubProd));
    q.SetParam(QStringLiteral("SUBPROD_MPRIMA"), id(l.SubProdMPrimaId));
    q.ExecSQL();

    // The key is the database's; the panel row is shown without it until the next load.
    m_d->linhaGravada.clear();
    m_d->linhaGravada.insert(QStringLiteral("PROG_PS"), l.Prog);
    m_d->linhaGravada.insert(QStringLiteral("FICHA_PS"), l.Ficha);
    m_d->linhaGravada.insert(QStringLiteral("SUBFICHA_PS"), l.SubFicha);
    m_d->linhaGravada.insert(QStringLiteral("SETOR_PS"), SetorAtual);
    m_d->linhaGravada.insert(QStringLiteral("FUNCIONAR_PS"), TextoGravado(FuncionarioAtual, kNulo));
    m_d->linhaGravada.insert(QStringLiteral("TIPO_OPERACAO_SETOR_PS"), TextoGravado(TipoOperacaoSetor, kNulo));
    m_d->linhaGravada.insert(QStringLiteral("TIPO_ATUALIZACAO_PS"), TextoGravado(TipoAtualizacao, kNulo));
    m_d->linhaGravada.insert(QStringLiteral("TIPO_QUILAR_SETOR_PS"), TextoGravado(TipoQuilarSetor, kNulo));
    // The date and hour columns match the insert that was chosen.
    m_d->linhaGravada.insert(entrada ? kDtEntrada : kDtSaida, db.Stamp);
    m_d->linhaGravada.insert(entrada ? QStringLiteral("HORAENTRADA_PS") : QStringLiteral("HORASAIDA_PS"), db.Hora);
    m_d->linhaGravada.insert(QStringLiteral("QTDE_PS"), qtde);
    m_d->linhaGravada.insert(QStringLiteral("DATA_BAIXA_MANUAL_PS"), db.Manual);
    m_d->linhaGravada.insert(QStringLiteral("CODCXCOLET_PS"), id(l.CodCxColet));
    m_d->linhaGravada.insert(QStringLiteral("ID_SUBPROD_PS"), id(l.IdSubProd));
    m_d->linhaGravada.insert(QStringLiteral("SUBPROD_MPRIMA_ID_PS"), id(l.SubProdMPrimaId));
    const TSetorPainel* sp = Paineis().Setores().LocalizarSetor(SetorAtual);
    // Adds the sector's grouping sector for the panel; a sector missing from the panel gets a
    // string-typed null.
    m_d->linhaGravada.insert(QStringLiteral("SETOR_AGRUP"), sp ? TextoGravado(sp->SETOR_AGRUP_SE, kNulo) : QVariant(QVariant::String));
}

// ------------------------------------------------------------------------------------------------
// follow-ups

void TEstacao::RetornarExterno(const TLeituraCodigo& l, const QString& tipoServico, const QString& setorSaida)
{
    // Every shipment of the ticket not yet returned gets the return moment; one statement with the
    // shipments' own filters (values bound).
    QStringList sql;
    // Rebuilt on each call: BAIXA_SETOR_ENTRADA chooses whether the current sector is written as
    // the entry or the exit sector. Filters are appended only for non-empty values, and their
    // parameters are bound under the same conditions. For example, an empty setorSaida, service
    // "X" and box 0 filter on program, sheet, sub-sheet, service type and a null return.
    sql << (m_d->cfg.BAIXA_SETOR_ENTRADA ? QStringLiteral("update EXTERNO set RETORNO_EX = :RETORNO, SETOR_ENT_EX = :SETOR")
                                      : QStringLiteral("update EXTERNO set RETORNO_EX = :RETORNO, SETOR_SAI_EX = :SETOR"))
        << QStringLiteral("where PROG_EX=:PROG") << QStringLiteral("and FICHA_EX=:FICHA")
        << QStringLiteral("and SUBFICHA_EX=:SUBFICHA");
    if (!setorSaida.isEmpty()) sql << QStringLiteral("and SETOR_SAI_EX = :SETOR_SAI");
    if (!tipoServico.isEmpty()) sql << QStringLiteral("and TP_SERV_EX = :TP_SERV");
    if (l.CodCxColet > 0) sql << QStringLiteral("and CODCXCOLET_EX = :CODCXCOLET");
    sql << QStringLiteral("and RETORNO_EX is null");
    m_d->sqlExterno.SetSQL(sql);
    // Inside the reading's transaction this reuses the validation's moment when ObterDataBaixa's
    // checks hold.
    const TDataBaixa db = ObterDataBaixa();
    m_d->sqlExterno.SetParam(QStringLiteral("RETORNO"), db.Stamp);
    m_d->sqlExterno.SetParam(QStringLiteral("SETOR"), SetorAtual);
    m_d->sqlExterno.SetParam(QStringLiteral("PROG"), l.Prog);
    m_d->sqlExterno.SetParam(QStringLiteral("FICHA"), l.Ficha);
    m_d->sqlExterno.SetParam(QStringLiteral("SUBFICHA"), l.SubFicha);
    if (!setorSaida.isEmpty()) m_d->sqlExterno.SetParam(QStringLiteral("SETOR_SAI"), setorSaida);
    if (!tipoServico.isEmpty()) m_d->sqlExterno.SetParam(QStringLiteral("TP_SERV"), tipoServico);
    if (l.CodCxColet > 0) m_d->sqlExterno.SetParam(QStringLiteral("CODCXCOLET"), l.CodCxColet);
    m_d->sqlExterno.ExecSQL();
}

// Returns the number of replica rows inserted. The Fechar guard closes the query on every exit,
// thrown ones included.
int TEstacao::ReplicarProgOrigem(const QString& setor, const QString& prog, const QString& ficha)
{
    int replicas = 0;
    m_d->sqlReplicar.SetParam(QStringLiteral("PROG"), prog);
    m_d->sqlReplicar.SetParam(QStringLiteral("FICHA"), ficha);
    m_d->sqlReplicar.SetParam(QStringLiteral("SETOR"), setor);
    m_d->sqlReplicar.Open();
    struct Fechar {
        TSQLQuery& q;
        ~Fechar() { q.Close(); }
    } fechar{m_d->sqlReplicar};
    for (m_d->sqlReplicar.First(); !m_d->sqlReplicar.Eof(); m_d->sqlReplicar.Next()) {
        const qint64 totFicha = qRound64(m_d->sqlReplicar.AsFloat(QStringLiteral("TOT_PARES_FICHA")));
        const qint64 totSetor = qRound64(m_d->sqlReplicar.AsFloat(QStringLiteral("TOT_PROD_SETOR")));
        // A row is replicated only when the sector has posted exactly the sheet's pair total and
        // the origin has no posting in this sector. For example, totals 120.0 and 119.6 both round
        // to 120 and pass.
        if (totFicha != totSetor || m_d->sqlReplicar.AsInteger(QStringLiteral("TOT_PROD_SETOR_ORIG")) > 0) continue;
        for (const char* c : kColunasReplica) {
            const QString nome = QString::fromLatin1(c);
            const QVariant v = m_d->sqlReplicar.Campo(nome);
            // Null values and empty strings are bound as nulls of the field's own type.
            const bool vazio = v.isNull() || (v.type() == QVariant::String && v.toString().isEmpty());
            m_d->sqlInserirReplica.SetParam(nome, vazio ? QVariant(v.type()) : v);
        }
        // The replica is keyed to the origin program and sheet; the statement fixes its sub-sheet.
        m_d->sqlInserirReplica.SetParam(QStringLiteral("PROG_PS"), m_d->sqlReplicar.Campo(QStringLiteral("PROG_ORIG")));
        m_d->sqlInserirReplica.SetParam(QStringLiteral("FICHA_PS"), m_d->sqlReplicar.Campo(QStringLiteral("FICHA_ORIG")));
        m_d->sqlInserirReplica.ExecSQL();
        ++replicas;
    }
    return replicas;
}

void TEstacao::EntradaMPrimaProcesso(const QString& prog, const QString& ficha, const QDateTime& stamp,
                                     const QString& setor)
{
    // A branch of 0 turns this entry off.
    if (m_d->cfg.FILIAL_ENTRADA_ESTOQUE_MPRIMA == 0) return;
    m_d->sqlMPrimaProcesso.SetParam(QStringLiteral("PROG"), prog);
    m_d->sqlMPrimaProcesso.SetParam(QStringLiteral("FICHA"), ficha);
    m_d->sqlMPrimaProcesso.Open();
    struct Fechar {
        TSQLQuery& q;
        ~Fechar() { q.Close(); }
    } fechar{m_d->sqlMPrimaProcesso};
    if (m_d->sqlMPrimaProcesso.IsEmpty()) return;
    // The brand filter checks only the row current after Open, trimmed and case-insensitive; no
    // match writes nothing.
    if (!MarcasEmpresa.isEmpty()) {
        const QString marca = m_d->sqlMPrimaProcesso.AsString(QStringLiteral("MARCA")).trimmed();
        bool achou = false;
        for (const QString& m : std::as_const(MarcasEmpresa))
            if (m.trimmed().compare(marca, Qt::CaseInsensitive) == 0) achou = true;
        if (!achou) return;
    }
    const int filial = m_d->cfg.FILIAL_ENTRADA_ESTOQUE_MPRIMA;
    // The document item is the number TDecodificador::Numero derives from the sheet.
    const int item = TDecodificador::Numero(ficha);
    // Every line takes the next order number of the document; inside this transaction nobody else
    // adds lines we would not see, so the maximum is read once.
    m_d->sqlOrdemEntradaMP.SetParam(QStringLiteral("DOCTO"), prog);
    m_d->sqlOrdemEntradaMP.SetParam(QStringLiteral("FILIAL"), filial);
    m_d->sqlOrdemEntradaMP.SetParam(QStringLiteral("ITEM"), item);
    m_d->sqlOrdemEntradaMP.Open();
    // Each inserted line takes the next number. For example, a maximum of 4 and three lines with
    // quantity give orders 5, 6 and 7.
    int ordem = m_d->sqlOrdemEntradaMP.AsInteger(QStringLiteral("ULTIMA_ORDEM"));
    m_d->sqlOrdemEntradaMP.Close();
    const QString infAdic = QStringLiteral("LANÇAMENTO GERADO PELA ATUALIZACAO DA PROG/FICHA/SETOR ") + prog
                            + QLatin1Char('/') + ficha + QLatin1Char('/') + setor;
    for (m_d->sqlMPrimaProcesso.First(); !m_d->sqlMPrimaProcesso.Eof(); m_d->sqlMPrimaProcesso.Next()) {
        const QVariant qtde = m_d->sqlMPrimaProcesso.Campo(QStringLiteral("QTDE"));
        // Zero-quantity rows are skipped and use no order number.
        if (qtde.toDouble() == 0) continue;
        const QString tam = m_d->sqlMPrimaProcesso.AsString(QStringLiteral("TAM"));
        // Size "00" means no grid: TAMANHO goes null and COMGRADE "N"; any other size is written
        // with COMGRADE "S".
        const bool comGrade = tam != QLatin1String("00");
        TSQLQuery& q = m_d->sqlInserirEntradaMP;
        q.SetParam(QStringLiteral("FILIAL"), filial);
        q.SetParam(QStringLiteral("DOCTO"), prog);
        q.SetParam(QStringLiteral("ITEM"), item);
        q.SetParam(QStringLiteral("ORDEM"), ++ordem);
        q.SetParam(QStringLiteral("MPRIMA"), m_d->sqlMPrimaProcesso.Campo(QStringLiteral("MPRIMA")));
        q.SetParam(QStringLiteral("COR"), m_d->sqlMPrimaProcesso.Campo(QStringLiteral("COR")));
        // Product, pattern and brand are written as string-typed nulls.
        q.SetParam(QStringLiteral("PROD"), QVariant(QVariant::String));
        q.SetParam(QStringLiteral("PADRON"), QVariant(QVariant::String));
        q.SetParam(QStringLiteral("TAMANHO"), comGrade ? QVariant(tam) : QVariant(QVariant::String));
        q.SetParam(QStringLiteral("MARCA"), QVariant(QVariant::String));
        q.SetParam(QStringLiteral("DATA"), stamp);
        q.SetParam(QStringLiteral("USUARIO"), m_d->cfg.Usuario);
        q.SetParam(QStringLiteral("COMGRADE"), comGrade ? QStringLiteral("S") : QStringLiteral("N"));
        q.SetParam(QStringLiteral("PRECO"), 0);
        q.SetParam(QStringLiteral("QTDE"), qtde);
        q.SetParam(QStringLiteral("ID_PROD_ITEM_ESTOQUE"), 0);
        q.SetParam(QStringLiteral("INFADIC"), infAdic);
        q.SetParam(QStringLiteral("PROG"), prog);
        q.SetParam(QStringLiteral("FICHA"), ficha);
        q.ExecSQL();
    }
}

void TEstacao::NotificarEtiquetaUnitaria(qint32 codCxColet)
{
    // The port comes from configuration, narrowed to 16 bits.
    m_d->notificador->NotificarEtiquetaUnitaria(codCxColet, quint16(m_d->cfg.PORTA_UDP));
}

void TEstacao::NotificarPortaSetor(const QString& prog, const QString& ficha, int porta)
{
    m_d->notificador->NotificarPortaSetor(prog, ficha, quint16(porta));
}

// ------------------------------------------------------------------------------------------------
// shared steps

void TEstacao::IniciarLeituraCodigo()
{
    // Stops the pending timer in state and view and hides the previous message before a new code
    // is handled.
    m_d->timer1 = false;
    m_d->visao.DefinirTimer1(false);
    m_d->visao.OcultarMensagem();
}

bool TEstacao::ValidarLeituraAdiada(const TLeituraCodigo& l, double& qtde, const QString& tipo)
{
    // A refusal must sound only after the reading's transaction has ended: the caller shows it.
    m_d->adiarErro = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_d->adiarErro};
    return ValidarLeitura(l, qtde, tipo);
}

void TEstacao::ExibirProdutoLido(const QString& prod, const QString& descProd, const QString& padron,
                                 const QString& descPad, const QString& separador)
{
    m_d->visao.ExibirProduto(prod + separador + descProd);
    m_d->visao.ExibirPadronizacao(padron + separador + descPad);
    if (m_d->cfg.EXIBIR_FOTO_PRODUTO_BAIXADO) ExibirFotoProduto(prod, padron);
}

void TEstacao::ExibirFichaLida(const TSQLQuery& q, const TLeituraCodigo& l)
{
    // Reads the current row of q; the caller positions it.
    ExibirProdutoLido(q.AsString(QStringLiteral("PROD_IT")), q.AsString(QStringLiteral("DESC_PROD")),
                      q.AsString(QStringLiteral("PADRON_IT")), q.AsString(QStringLiteral("DESC_PAD")),
                      QStringLiteral(" "));
    m_d->visao.DefinirProg(l.Prog);
    m_d->visao.DefinirFicha(l.Ficha);
    m_d->visao.DefinirSubFicha(l.SubFicha);
}

void TEstacao::AguardarProximoCodigo()
{
    // Clears the barcode field and returns focus to it for the next scan.
    m_d->visao.DefinirCodigoBarras(QString());
    m_d->visao.Focar(TCampoEstacao::CodBarras);
}

void TEstacao::SeguimentosFicha(const TLeituraCodigo& l, const QDateTime& dataServidor, bool entradaEstoque,
                                bool retornoExterno)
{
    // Shared follow-ups of other reading kinds. Unlike AtualizarFicha's, they include no
    // raw-material drop, no in-process entry and no unit-box marking; the caller passes the server
    // date and decides which of the stock entry and the external return run.
    const QString setor = SetorAtual;
    if (entradaEstoque)
        Dm().EntradaEstoqueProducao(m_d->cfg.FILIAL_ESTOQUE, setor, dataServidor, m_d->cfg.Usuario, l.SubFicha,
                                    l.Ficha, l.Prog);
    Dm().AtualizarSitItensFicha(l.Prog, l.Ficha, setor);
    if (m_d->cfg.REPLICAR_ATU_PED_IND_PROG_ORIG) ReplicarProgOrigem(setor, l.Prog, l.Ficha);
    if (!retornoExterno) return;
    const TSetorPainel* sp = Paineis().Setores().LocalizarSetor(setor);
    if (sp && sp->RETORNO_EXTERNO_SE == QLatin1String("S"))
        RetornarExterno(l, sp->TIPO_SERVICO_EXTERNO_SE, sp->SETOR_SAIDA_EXTERNO_SE);
}

void TEstacao::ExibirPostagemGravada(const TLeituraCodigo& l, double qtde, const TDataBaixa& db, const QString& setor)
{
    // Unlike the sheet posting, no items are passed to the detail and no port notification,
    // grouping sum, message or pending discount is made here.
    Paineis().SetoresAtualizados().RegistrarLinha(m_d->linhaGravada);
    Paineis().SomarHoraSetor(db.Hora, qtde);
    Paineis().AdicionarDetalhe(db.Hora, l.Prog, l.Ficha, l.SubFicha, FuncionarioAtual, qtde);
    // These readings do not add to a grouping sector.
    Paineis().SomarPostagemSetor(setor, qtde);
}
