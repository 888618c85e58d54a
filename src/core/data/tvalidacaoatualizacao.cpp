#include "data/tvalidacaoatualizacao.h"

#include "data/tdmquilar.h"
#include "routines/rotinas.h"
#include "sql/tconexao.h"

namespace {

// Date-times in messages: fixed pattern whatever the locale.
QString FormatarDataHora(const QDateTime& d) { return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

// A date on or before 01/01/2000, or none, counts as absent.
bool DataInformada(const QDateTime& d) { return d.isValid() && d > QDateTime(QDate(2000, 1, 1), QTime(0, 0)); }

// Split at commas only, pieces untouched; an empty text has no pieces.
QStringList SepararVirgulas(const QString& s)
{
    if (s.isEmpty()) return {};
    return s.split(QLatin1Char(','));
}

// The ticket's turn: its row is written first in the reading's transaction. A second station's
// write waits for the first to end (bounded by the connection's lock wait) and then fails with a
// conflict, after which its reading starts over and sees the first station's posting. The row
// keeps the id of the last reading that took it: a reading whose commit got no answer is looked
// up there, at no page written beyond the turn's own.
const char* const kSqlVez =
    R"(update or insert into TRAVA_FICHA (CHAVE_TF, ID_LEITURA_TF) values (:CHAVE, :ID_LEITURA) matching (CHAVE_TF))";

// The sheet's single-row facts the checks need (operation sheets pending in the sector, the
// program closed, the sheet's pairs, sub-sheets posted in the sector).
const char* const kSqlFatos = R"(select
  (select count(*) from PRODUCAO_OP_SETOR P where P.PROG_OS = :PROG and P.FICHA_OS = :FICHA and P.SETOR_OS = :SETOR and (select count(*) from PRODUCAO_SETOR_OPERACAO SO where SO.PROG_SO = P.PROG_OS and SO.FICHA_SO = P.FICHA_OS and SO.SETOR_SO = P.SETOR_OS and SO.OPERACAO_SO = P.OPERACAO_OS) = 0) OP_PENDENTES,
  (select ENCERRADA_PO from PROGRAMACAO where NUM_PO = :PROG) ENCERRADA_PO,
  (select count(*) from PRODUCAO where PROG_PR = :PROG and FICHA_PR = :FICHA) N_PR,
  (select QTDE_PR from PRODUCAO where PROG_PR = :PROG and FICHA_PR = :FICHA) QTDE_PR,
  (select count(*) from PRODUCAO_SETOR PS where PS.PROG_PS = :PROG and PS.FICHA_PS = :FICHA and PS.SETOR_PS = :SETOR and PS.SUBFICHA_PS <> '0000') SUBFICHAS_BAIXADAS
from RDB$DATABASE)";

// Output columns of the facts row, in the order the facts statement and the signature give them.
const char* const kColunasFatos[] = {
    "OP_PENDENTES bigint", "ENCERRADA_PO type of column PROGRAMACAO.ENCERRADA_PO", "N_PR bigint",
    "QTDE_PR type of column PRODUCAO.QTDE_PR", "SUBFICHAS_BAIXADAS bigint", "ASSINATURA varchar(200)",
    "NOME_EMPRESA type of column CONFIG.NOME_EMPRESA",
    "DATA_HORA timestamp"};
// Output columns of an order item, as SqlItensFicha(true) selects them.
const char* const kColunasItens[] = {
    "PROD_IT type of column ITENSPV.PROD_IT", "PADRON_IT type of column ITENSPV.PADRON_IT",
    "DESC_PROD type of column PRODUTO.DESC_PR", "DESC_PAD type of column PADRONIZ_PRODUTO.DESC_PP",
    "SETOR_INICIAL type of column PRODUTO.SETORINICIAL_PR", "SETORES_PRODUTO varchar(4000)"};

QStringList Declaracoes(std::span<const char* const> colunas)
{
    QStringList l;
    for (const char* c : colunas) l << QString::fromUtf8(c);
    return l;
}

QStringList Nomes(const QStringList& declaracoes)
{
    QStringList l;
    for (const QString& d : declaracoes) l << d.section(QLatin1Char(' '), 0, 0);
    return l;
}

QString Variaveis(const QStringList& nomes)
{
    QStringList l;
    for (const QString& n : nomes) l << QLatin1Char(':') + n;
    return l.join(QStringLiteral(", "));
}

} // namespace

// The turn, the registers' signature, the sheet's facts, its order items and its postings in one
// statement (one execution, one fetch): its rows are tagged by set, 0 the single row of facts,
// 1 an order item, 2 a posting. Items and postings are the very texts their sets run alone.
TValidacaoAtualizacao::TBlocoLeitura TValidacaoAtualizacao::MontarBloco(bool porSubFicha, bool porSubProd)
{
    TBlocoLeitura b;
    const QStringList fatos = Declaracoes(kColunasFatos), itens = Declaracoes(kColunasItens);
    b.CamposFatos = Nomes(fatos);
    b.CamposItens = Nomes(itens);
    // The postings' columns are the table's, as the plain statement names them (SETOR_AGRUP last).
    TSQLQuery modelo(m_dm.Conexao(), QStringLiteral("sqlColunasPostagens"));
    modelo.SetSQL(SqlPostagensFicha(porSubFicha, false, porSubProd, false));
    b.CamposPostagens = modelo.ColunasResultado();
    QStringList postagens;
    for (const QString& c : std::as_const(b.CamposPostagens))
        postagens << (c == QLatin1String("SETOR_AGRUP") ? QStringLiteral("SETOR_AGRUP type of column SETOR.SETOR_AGRUP_SE")
                                                          : QStringLiteral("%1 type of column PRODUCAO_SETOR.%1").arg(c));
    QStringList entradas{QStringLiteral("CHAVE type of column TRAVA_FICHA.CHAVE_TF = :CHAVE"),
                         QStringLiteral("ID_LEITURA type of column TRAVA_FICHA.ID_LEITURA_TF = :ID_LEITURA"),
                         QStringLiteral("PROG type of column PRODUCAO_SETOR.PROG_PS = :PROG"),
                         QStringLiteral("FICHA type of column PRODUCAO_SETOR.FICHA_PS = :FICHA"),
                         QStringLiteral("SETOR type of column PRODUCAO_SETOR.SETOR_PS = :SETOR")};
    if (porSubFicha) entradas << QStringLiteral("SUBFICHA type of column PRODUCAO_SETOR.SUBFICHA_PS = :SUBFICHA");
    if (porSubProd) entradas << QStringLiteral("SUBPROD type of column PRODUCAO_SETOR.ID_SUBPROD_PS = :SUBPROD");
    const QString fatosSelect = QString::fromUtf8(kSqlFatos).section(QStringLiteral("\nfrom RDB$DATABASE"), 0, 0)
        + QStringLiteral(",\n  ") + m_dm.ColunasAssinatura() + QLatin1Char('\n') + m_dm.OrigemAssinatura();
    b.Texto = QStringLiteral("execute block (%1)\nreturns (CONJUNTO smallint, %2)\nas\nbegin\n%3;\n%4\ninto %5;\n"
                             "CONJUNTO = 0;\nsuspend;\nCONJUNTO = 1;\nfor %6\ninto %7 do suspend;\n"
                             "CONJUNTO = 2;\nfor %8\ninto %9 do suspend;\nend")
                  .arg(entradas.join(QStringLiteral(", ")), (fatos + itens + postagens).join(QStringLiteral(", ")),
                       QString::fromUtf8(kSqlVez), fatosSelect, Variaveis(b.CamposFatos), SqlItensFicha(true),
                       Variaveis(b.CamposItens), SqlPostagensFicha(porSubFicha, false, porSubProd, false).join(QLatin1Char('\n')),
                       Variaveis(b.CamposPostagens));
    return b;
}

using V = TValidacaoAtualizacao;

// The sector and the employee come first for every kind of reading.
const V::Checagem V::kChecagensFichaCorte[] = {
    &V::SetorInformado,       &V::FuncionarioInformado,    &V::SetorNaSequencia,       &V::FuncionarioDoSetor,
    &V::FichaCorteEncontrada, &V::FichaCorteNaoAtualizada, &V::FichaCorteNaoCancelada,
};

const V::Checagem V::kChecagensOperacao[] = {
    &V::SetorInformado, &V::FuncionarioInformado, &V::SetorNaSequencia, &V::FuncionarioDoSetor,
    &V::SubFichaDaOperacaoExiste, &V::OperacaoNaoAtualizada,
};

// Sheets, sub-sheets, collective boxes and sub-products; a check of one kind lets the others pass.
const V::Checagem V::kChecagensFicha[] = {
    &V::SetorInformado,
    &V::FuncionarioInformado,
    &V::SetorNaSequencia,
    &V::FuncionarioDoSetor,
    &V::SemFichaOperacaoPendente,
    &V::ProgramacaoAberta,
    &V::TipoAceitoNoSetor,
    &V::SemRequisicaoMPrimaPendente,
    &V::ProdutoAtualizaNoSetor,
    &V::SetoresAnterioresAtualizados,
    &V::FichaEncontrada,
    &V::SemSubfichasBaixadas,
    &V::SemSubfichas,
    &V::FichaPrincipalNaoBaixada,
    &V::CaixaEncontrada,
    &V::TalaoGerado,
    &V::CaixaNaoCancelada,
    &V::SubProdutoEncontrado,
    &V::SubFichaPrincipalNaoBaixada,
    &V::CodigoNaoBaixado,
    &V::SubFichaEncontrada,
    &V::NaoAtualizadaNoAgrupamento,
    &V::NaoAtualizadaNoGrupo,
    &V::NaoAtualizadaNoSetor,
};

TValidacaoAtualizacao::TValidacaoAtualizacao(TdmQuilar& dm) : m_dm(dm), m_d(dm.DadosQuilar) {}

void TValidacaoAtualizacao::AtribuirConexao(TConexao* conexao)
{
    for (TSQLQuery* q : {&m_sqlFatosFicha, &m_sqlVez, &m_sqlVezTudo, &m_sqlReqMPrima, &m_sqlItensFicha,
                         &m_sqlPostouSetor, &m_sqlNomeAgrup,
                         &m_sqlSubfichas, &m_sqlSubFichaQtde, &m_sqlFichaPrincipal,
                         &m_sqlSubFichaPrincipal, &m_sqlSubFichaBaixada, &m_sqlPostagens,
                         &m_sqlFichaCorte})
        q->SetConexao(conexao);
    m_sqlVez.SetSQL(QString::fromUtf8(kSqlVez));
    m_sqlFatosFicha.SetSQL(QString::fromUtf8(kSqlFatos));
    m_sqlFatosFicha.LinhaUnica = true;
    m_blocos.clear();
}

void TValidacaoAtualizacao::TomarVez(const QString& chave, const QString& idLeitura)
{
    // Bound before the clear: the arguments may be the pending turn itself.
    m_sqlVez.SetParam(QStringLiteral("CHAVE"), chave);
    m_sqlVez.SetParam(QStringLiteral("ID_LEITURA"), idLeitura.isEmpty() ? QVariant(QVariant::String) : QVariant(idLeitura));
    m_vezPendente.clear();
    m_idLeituraVez.clear();
    m_sqlVez.ExecSQL();
}

bool TValidacaoAtualizacao::EhTipo(const char* tipo) const { return m_d.Tipo == QLatin1String(tipo); }

std::span<const TValidacaoAtualizacao::Checagem> TValidacaoAtualizacao::Checagens() const
{
    if (EhTipo("FC")) return kChecagensFichaCorte;
    if (EhTipo("O")) return kChecagensOperacao;
    return kChecagensFicha;
}

TRetorno TValidacaoAtualizacao::Validar()
{
    TDadosQuilar& d = m_d;
    ++m_validacoes;
    m_fatosLidos = false;
    m_itensLidos = false;
    m_postagensAbertas = false;
    // The turn comes before anything read about the ticket; a sheet reads the registers'
    // signature, its facts, order items and postings with it.
    if (VezPendente() && Checagens().data() == kChecagensFicha) {
        m_dm.AtualizarCadastros(&FatosFicha());
    } else {
        if (VezPendente()) TomarVez(m_vezPendente, m_idLeituraVez);
        m_dm.AtualizarCadastros();
    }
    const TConfigQuilar& cfg = m_dm.Config();
    d.Qtde = 0;
    d.CampoData = QStringLiteral("DTSAIDA_PS");
    d.CampoHora = QStringLiteral("HORASAIDA_PS");
    // Both came back with the registers' signature.
    d.ModoEntrada = ModoEntradaSaida(m_dm.m_nomeEmpresaCadastros, cfg.BaixaSetorEntrada);
    d.DataHora = m_dm.m_dataHoraCadastros;
    d.FilialEstoque = cfg.FilialEstoque;
    d.VerificaLiberacaoItem = cfg.VerificaLiberacaoItemTalao;
    m_linhaSetor = m_dm.LinhaSetor(d.Setor);
    m_grupo = m_dm.ValorSetor(m_linhaSetor, QStringLiteral("SETOR_AGRUP_SE")).toString();
    m_setoresProduto.clear();
    m_setorInicial.clear();

    for (const Checagem c : Checagens())
        if (const Recusa recusa = (this->*c)()) return {false, *recusa};

    if (EhTipo("FC") || EhTipo("O")) return {true, {}};
    m_sqlPostagens.First();
    d.TipoAtualizacao = d.Tipo.isEmpty() ? QStringLiteral("N") : d.Tipo;
    return {true, {}};
}

bool TValidacaoAtualizacao::PostagensDaValidacao() const
{
    const TConexao* con = m_dm.Conexao();
    return con && m_sqlPostagens.Active() && m_validacaoPostagens == m_validacoes && con->EmTransacao()
        && m_epocaPostagens == con->EpocaTransacao() && m_geracaoPostagens == con->Geracao();
}

QString TValidacaoAtualizacao::SufixoFuncionario(const QString& nome)
{
    return nome.isEmpty() ? QString() : QStringLiteral(" Func: ") + nome;
}

// ------------------------------------------------------------------------------------------------
// every kind

V::Recusa TValidacaoAtualizacao::SetorInformado()
{
    if (m_d.Setor.isEmpty()) return QStringLiteral("O Setor não foi informado.");
    return {};
}

V::Recusa TValidacaoAtualizacao::FuncionarioInformado()
{
    if (m_d.Funcionario.isEmpty()) return QStringLiteral("O Funcionário não foi informado.");
    return {};
}

V::Recusa TValidacaoAtualizacao::SetorNaSequencia()
{
    if (m_linhaSetor < 0)
        return QStringLiteral("Setor ") + Aspas(m_d.Setor) + QStringLiteral(" não faz parte da Sequência de Produção");
    return {};
}

// A sector without employees of its own takes anyone.
V::Recusa TValidacaoAtualizacao::FuncionarioDoSetor()
{
    const QStringList proprios = m_dm.m_funcionariosSetor.value(m_d.Setor);
    if (!proprios.isEmpty() && !proprios.contains(m_d.Funcionario)) return QStringLiteral("Setor ") + Aspas(m_d.Setor) + QStringLiteral(" inválido para o Funcionario.");
    return {};
}

// ------------------------------------------------------------------------------------------------
// cut sheets

V::Recusa TValidacaoAtualizacao::FichaCorteEncontrada()
{
    TSQLQuery& fc = m_sqlFichaCorte;
    fc.SetSQL(QStringLiteral(
        R"(select ID_FC, MPRIMA_FC, COR_FC, FACA_FC, QTDE_TOT_FC, DATA_CANCELAMENTO_FC, (select DESC_MP from MPRIMA MP where MP.COD_MP = FC.MPRIMA_FC) as DESC_MPRIMA, (select DESC_TA from TABELA TA where TA.NUM_TA = '23' and TA.COD_TA = FC.COR_FC) as DESC_COR, (select DESCRICAO_FC from FACA FA where FA.COD_FC = FC.FACA_FC) as DESC_FACA, (SELECT F.NOME_FU FROM FUNCIONARIO F WHERE F.CODIGO_FU = ATU.FUNCIONARIO_FS) NOME_FUNC, ATU.DATA_SAIDA_FS DATA_ATU from FICHA_CORTE FC left join FICHA_CORTE_ATU_SETOR ATU on ATU.ID_FICHA_CORTE_FS = FC.ID_FC and ATU.SETOR_FS = :SETOR where ID_FC=:ID_FICHA)"));
    fc.SetParam(QStringLiteral("SETOR"), m_d.Setor);
    fc.SetParam(QStringLiteral("ID_FICHA"), m_d.IdFichaCorte);
    fc.Open();
    if (fc.IsEmpty()) {
        // The cut sheet's bar code: "28" and the id in ten digits.
        const qint64 id = m_d.IdFichaCorte;
        const QString codigo = QStringLiteral("28") + QStringLiteral("%1").arg(id < 0 ? -id : id, 10, 10, QLatin1Char('0'));
        return QStringLiteral("Ficha ") + (id < 0 ? QStringLiteral("-") : QString()) + codigo
            + QStringLiteral(" não encontrada.");
    }
    m_d.Qtde = fc.AsFloat(QStringLiteral("QTDE_TOT_FC"));
    return {};
}

V::Recusa TValidacaoAtualizacao::FichaCorteNaoAtualizada()
{
    const QDateTime dataAtu = m_sqlFichaCorte.AsDateTime(QStringLiteral("DATA_ATU"));
    if (DataInformada(dataAtu))
        return QStringLiteral("Ficha já atualizada em ") + FormatarDataHora(dataAtu) + QStringLiteral(".")
            + SufixoFuncionario(m_sqlFichaCorte.AsString(QStringLiteral("NOME_FUNC")));
    return {};
}

V::Recusa TValidacaoAtualizacao::FichaCorteNaoCancelada()
{
    const QDateTime dataCanc = m_sqlFichaCorte.AsDateTime(QStringLiteral("DATA_CANCELAMENTO_FC"));
    if (DataInformada(dataCanc))
        return QStringLiteral("Ficha Cancelada em ") + FormatarDataHora(dataCanc) + QStringLiteral(".");
    return {};
}

// ------------------------------------------------------------------------------------------------
// operation sheets

// An operation of a sub-sheet that does not exist would be recorded with no pairs, and the real
// sub-sheet would then record it again.
V::Recusa TValidacaoAtualizacao::SubFichaDaOperacaoExiste()
{
    if (m_d.SubFicha != QLatin1String("0000") && !m_dm.SubFichaExiste(m_d.Prog, m_d.Ficha, m_d.SubFicha))
        return QStringLiteral("Prog./Ficha não encontrada.");
    return {};
}

V::Recusa TValidacaoAtualizacao::OperacaoNaoAtualizada()
{
    m_dm.AbrirOperacoesSetor(m_d.Prog, m_d.Ficha, m_d.SubFicha, m_d.Setor);
    if (m_dm.OperacaoRegistrada(m_d.Operacao))
        return QStringLiteral("Ficha de Operação já atualizada em ")
            + FormatarDataHora(m_dm.OperacoesSetor().AsDateTime(QStringLiteral("DATA_ATUALIZACAO_SO")))
            + QStringLiteral(".");
    m_d.Qtde = m_dm.TotalParesFicha();
    return {};
}

// ------------------------------------------------------------------------------------------------
// sheets, sub-sheets, boxes and sub-products

V::Recusa TValidacaoAtualizacao::SemFichaOperacaoPendente()
{
    if (FatosFicha().AsInteger(QStringLiteral("OP_PENDENTES")) > 0)
        return QStringLiteral("Ficha Operação Setor gerada/não atualizada, não é possível atualizar a ficha.");
    return {};
}

V::Recusa TValidacaoAtualizacao::ProgramacaoAberta()
{
    if (!m_dm.Config().BloquearAtuProgEncerrada) return {};
    if (FatosFicha().AsString(QStringLiteral("ENCERRADA_PO")) == QLatin1String("S")) return QStringLiteral("Programação Encerrada.");
    return {};
}

// "N" on the sector accepts every kind.
V::Recusa TValidacaoAtualizacao::TipoAceitoNoSetor()
{
    const QString tipoSetor = m_dm.ValorSetor(m_linhaSetor, QStringLiteral("TIPO_QUILAR_SETOR_SE")).toString();
    if (tipoSetor.isEmpty() || (tipoSetor != QLatin1String("N") && tipoSetor != m_d.Tipo))
        return QStringLiteral("Tipo de Atualização Inválida para o Setor.");
    return {};
}

V::Recusa TValidacaoAtualizacao::SemRequisicaoMPrimaPendente()
{
    const TConfigQuilar& cfg = m_dm.Config();
    if (m_d.Setor != cfg.ValidaBxReqMpCodSetorAtu || cfg.ValidaBxReqMpCodSetorMp.isEmpty()) return {};
    TSQLQuery& q = m_sqlReqMPrima;
    q.SetSQL(QStringLiteral(
        R"(SELECT COUNT(*) QTDE_REG FROM REQUISICAO_PRODUCAO_FICHA F INNER JOIN REQUISICAO_PRODUCAO R ON R.ID_RP = F.ID_REQUISICAO_PRODUCAO_RF INNER JOIN MPRIMA MP ON MP.COD_MP = R.MPRIMA_RP WHERE R.PROG_RP = :PROG AND F.FICHA_RF = :FICHA AND MP.SETOR_MP = :SETOR_MP AND F.CONSUMO_RF > 0 AND (F.CONSUMO_RF - F.QTDE_SAIDA_RF + F.QTDE_RETORNO_RF) > 0)"));
    q.LinhaUnica = true;
    q.SetParam(QStringLiteral("PROG"), m_d.Prog);
    q.SetParam(QStringLiteral("FICHA"), m_d.Ficha);
    q.SetParam(QStringLiteral("SETOR_MP"), cfg.ValidaBxReqMpCodSetorMp);
    q.Open();
    const int pendentes = q.AsInteger(QStringLiteral("QTDE_REG"));
    q.Close();
    if (pendentes != 0)
        return QStringLiteral("Existe Bx. Req. M.Prima Pendente no Setor ") + Aspas(cfg.ValidaBxReqMpCodSetorMp)
            + QStringLiteral(".");
    return {};
}

// The order items' first row gives the product and its initial sector; they stay open for the
// posting path. A product with sectors of its own is posted only in those.
V::Recusa TValidacaoAtualizacao::ProdutoAtualizaNoSetor()
{
    if (!m_itensLidos) {
        m_sqlItensFicha.SetSQL(SqlItensFicha(true));
        m_sqlItensFicha.SetParam(QStringLiteral("PROG"), m_d.Prog);
        m_sqlItensFicha.SetParam(QStringLiteral("FICHA"), m_d.Ficha);
        m_sqlItensFicha.Open();
        m_itensLidos = true;
    }
    m_setorInicial = m_sqlItensFicha.AsString(QStringLiteral("SETOR_INICIAL"));
    // The product's sectors come with its item row (a comma list): no statement of their own.
    const QString setoresProduto = m_sqlItensFicha.AsString(QStringLiteral("SETORES_PRODUTO"));
    if (!setoresProduto.isEmpty()) m_setoresProduto = setoresProduto.split(QLatin1Char(','));
    if (!m_setoresProduto.isEmpty() && !m_setoresProduto.contains(m_d.Setor))
        return QStringLiteral("Produto não atualiza no setor ") + Aspas(m_d.Setor) + QStringLiteral(".");
    return {};
}

V::Recusa TValidacaoAtualizacao::SetoresAnterioresAtualizados()
{
    QStringList anteriores = SepararVirgulas(m_dm.ValorSetor(m_linhaSetor, QStringLiteral("SETORANT_SE")).toString());
    if (!m_setoresProduto.isEmpty()) {
        QStringList filtrados;
        for (const QString& s : std::as_const(anteriores))
            if (m_setoresProduto.contains(s)) filtrados.append(s);
        anteriores = filtrados;
    }

    // An initial sector missing from the production sequence imposes nothing.
    const int linhaInicial = m_setorInicial.isEmpty() ? -1 : m_dm.LinhaSetor(m_setorInicial);
    const bool temInicial = linhaInicial >= 0;
    const int ordemInicial = m_dm.ValorSetor(linhaInicial, QStringLiteral("ORDEM_SE")).toInt();
    if (temInicial && m_dm.ValorSetor(m_linhaSetor, QStringLiteral("ORDEM_SE")).toInt() < ordemInicial)
        return QStringLiteral("O setor possui ordem inferior ao setor inicial.");

    for (const QString& anterior : std::as_const(anteriores)) {
        const int linha = m_dm.LinhaSetor(anterior);
        if (linha < 0) return QStringLiteral("Setor anterior ") + Aspas(anterior) + QStringLiteral(" inválido.");
        if (temInicial && m_dm.ValorSetor(linha, QStringLiteral("ORDEM_SE")).toInt() < ordemInicial) continue;
        QString msg;
        if (!SetorAnteriorAtualizado(anterior, msg)) return msg;
    }
    return {};
}

// Whether `setor` has a posting of the reading's sheet (sub-sheet or whole sheet when per sub-sheet).
bool TValidacaoAtualizacao::SetorPostou(const QString& setor, const QVariant& subFicha)
{
    const TDadosQuilar& d = m_d;
    // Whole-sheet readings: the sheet's postings in every sector, which the later checks read
    // anyway, already answer.
    if (!d.BaixaPorSubFicha && d.IdSubProd <= 0) return LocalizarPostagem(QStringLiteral("SETOR_PS"), setor);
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

bool TValidacaoAtualizacao::SetorAnteriorAtualizado(const QString& setorAnterior, QString& mensagem)
{
    const TDadosQuilar& d = m_d;
    const QStringList membros = MembrosAgrupamento(setorAnterior);

    if (membros.isEmpty()) {
        if (SetorPostou(setorAnterior, d.SubFicha)) return true;
        mensagem = QStringLiteral("O setor ") + Aspas(m_dm.DadoSetor(setorAnterior, QStringLiteral("NOME_SE")).toString())
            + QStringLiteral(" não foi atualizado.");
        return false;
    }
    for (const QString& m : std::as_const(membros))
        if (SetorPostou(m, d.SubFicha)) return true;
    // A grouping sector is also satisfied by a member's posting of a blank sub-sheet.
    for (const QString& m : std::as_const(membros))
        if (SetorPostou(m, QVariant(QStringLiteral("")))) return true;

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

V::Recusa TValidacaoAtualizacao::FichaEncontrada()
{
    if (!EhTipo("F")) return {};
    const TSQLQuery& q = FatosFicha();
    const bool achou = q.AsInteger(QStringLiteral("N_PR")) > 0;
    const double qtde = q.AsFloat(QStringLiteral("QTDE_PR"));
    if (!achou) return QStringLiteral("Prog./Ficha não encontrada.");
    m_d.Qtde = qtde;
    return {};
}

V::Recusa TValidacaoAtualizacao::SemSubfichasBaixadas()
{
    if (!EhTipo("F")) return {};
    if (FatosFicha().AsInteger(QStringLiteral("SUBFICHAS_BAIXADAS")) > 0) return QStringLiteral("Prog./Ficha possui subfichas baixadas.");
    return {};
}

// Per sub-sheet, a sheet with sub-sheets is posted through them.
V::Recusa TValidacaoAtualizacao::SemSubfichas()
{
    if (!EhTipo("F") || !m_dm.Config().BaixaPorSubFicha) return {};
    TSQLQuery& q = m_sqlSubfichas;
    q.SetSQL(QStringLiteral(R"(select * from subprod s where s.prog_pr = :PROG and s.ficha_pr = :FICHA)"));
    q.SetParam(QStringLiteral("PROG"), m_d.Prog);
    q.SetParam(QStringLiteral("FICHA"), m_d.Ficha);
    q.Open();
    const bool temSubfichas = !q.IsEmpty();
    q.Close();
    if (temSubfichas) return QStringLiteral("Prog./Ficha possui subfichas.");
    return {};
}

QStringList TValidacaoAtualizacao::MembrosAgrupamento(const QString& setor)
{
    // From the registers' cache, checked against their signature at the start of every validation.
    if (setor.isEmpty()) return {};
    return m_dm.m_membrosAgrup.value(setor);
}

// A part of a sheet is refused once the whole sheet went through the sector or its grouping.
V::Recusa TValidacaoAtualizacao::FichaPrincipalNaoBaixada()
{
    if (EhTipo("F")) return {};
    const TDadosQuilar& d = m_d;
    m_sqlFichaPrincipal.SetSQL(QStringLiteral(
        R"(SELECT COUNT(*) AS NUMREG, (SELECT F.NOME_FU FROM FUNCIONARIO F WHERE F.CODIGO_FU = PS.FUNCIONAR_PS) NOME_FUNC FROM PRODUCAO_SETOR PS WHERE PS.PROG_PS = :PROG AND PS.FICHA_PS = :FICHA AND PS.SETOR_PS = :SETOR AND PS.SUBFICHA_PS = '0000' GROUP BY PS.FUNCIONAR_PS)"));
    m_sqlFichaPrincipal.LinhaUnica = true; // only the first group is read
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
    if (consultar(d.Setor, nome) > 0) return QStringLiteral("A ficha principal já foi baixada") + SufixoFuncionario(nome);
    QStringList membros = MembrosAgrupamento(d.Setor);
    if (membros.isEmpty() && !m_grupo.isEmpty()) membros = MembrosAgrupamento(m_grupo);
    for (const QString& m : std::as_const(membros))
        if (consultar(m, nome) > 0)
            return QStringLiteral("Ficha Principal Atualizada no Setor ") + Aspas(m)
                + QStringLiteral(" desse Agrupamento") + SufixoFuncionario(nome);
    return {};
}

V::Recusa TValidacaoAtualizacao::CaixaEncontrada()
{
    if (!EhTipo("T")) return {};
    QString msg;
    if (!m_dm.LocalizarCxColetiva(m_d.CodCxColet, msg)) return msg;
    m_d.Qtde = m_dm.CxColetiva().AsFloat(QStringLiteral("QTDEPAR_CX"));
    return {};
}

V::Recusa TValidacaoAtualizacao::TalaoGerado()
{
    if (!EhTipo("T")) return {};
    if (m_dm.CxColetiva().AsString(QStringLiteral("TALAO_CX")).trimmed().isEmpty())
        return QStringLiteral("Talão inválido ou não gerado.");
    return {};
}

// A cancelled box has lost its order.
V::Recusa TValidacaoAtualizacao::CaixaNaoCancelada()
{
    if (!EhTipo("T")) return {};
    const TSQLQuery& cx = m_dm.CxColetiva();
    if (cx.AsString(QStringLiteral("PEDIDO_CX")).trimmed().isEmpty())
        return QStringLiteral("Cx Colet. CANCELADA em ")
            + cx.AsDateTime(QStringLiteral("DATA_CANC_CX")).toString(QStringLiteral("dd/MM hh:mm")) + QStringLiteral(".");
    return {};
}

V::Recusa TValidacaoAtualizacao::SubProdutoEncontrado()
{
    if (!EhTipo("I")) return {};
    QString msg;
    if (!m_dm.LocalizarSubProd(m_d.IdSubProd, msg)) return msg;
    m_d.Qtde = m_dm.SubProd().AsFloat(QStringLiteral("QTDE_PR"));
    return {};
}

// The employee's name of the sector's first posting of the sub-sheet matching the condition, or
// nothing when there is none. One statement per condition, so that each keeps its prepared handle.
std::optional<QString> TValidacaoAtualizacao::PostagemDaSubFicha(TSQLQuery& q, const QString& condicao)
{
    const TDadosQuilar& d = m_d;
    q.SetSQL(QStringList{
        QStringLiteral(R"(select p.*, (SELECT F.NOME_FU FROM FUNCIONARIO F WHERE F.CODIGO_FU = P.FUNCIONAR_PS) NOME_FUNC)"),
        QStringLiteral(R"(from PRODUCAO_SETOR p where p.PROG_PS = :PROG)"),
        QStringLiteral(R"(and p.FICHA_PS = :FICHA and p.SUBFICHA_PS = :SUBFICHA and p.SETOR_PS = :SETOR)"),
        condicao,
    });
    q.SetParam(QStringLiteral("PROG"), d.Prog);
    q.SetParam(QStringLiteral("FICHA"), d.Ficha);
    q.SetParam(QStringLiteral("SUBFICHA"), d.SubFicha);
    q.SetParam(QStringLiteral("SETOR"), d.Setor);
    if (EhTipo("T")) q.SetParam(QStringLiteral("CODCXCOLET"), d.CodCxColet);
    else q.SetParam(QStringLiteral("IDSUBPROD"), d.IdSubProd);
    q.Open();
    const bool achou = !q.IsEmpty();
    const QString nome = q.AsString(QStringLiteral("NOME_FUNC"));
    q.Close();
    return achou ? std::optional<QString>(nome) : std::nullopt;
}

// Boxes and sub-products: the sub-sheet posted as a whole in the sector.
V::Recusa TValidacaoAtualizacao::SubFichaPrincipalNaoBaixada()
{
    if (!EhTipo("T") && !EhTipo("I")) return {};
    if (const auto nome = PostagemDaSubFicha(m_sqlSubFichaPrincipal, QStringLiteral(
            R"(and ((p.ID_SUBPROD_PS = 0) or (p.ID_SUBPROD_PS is null)) and ((p.CODCXCOLET_PS = 0) or (p.CODCXCOLET_PS is null)) and ((p.SUBPROD_MPRIMA_ID_PS = 0) or (p.SUBPROD_MPRIMA_ID_PS is null)))")))
        return QStringLiteral("SubFicha Principal já baixada.") + SufixoFuncionario(*nome);
    return {};
}

// Boxes and sub-products: this code, or the sub-sheet posted by the other kind of code.
V::Recusa TValidacaoAtualizacao::CodigoNaoBaixado()
{
    if (!EhTipo("T") && !EhTipo("I")) return {};
    const QString condicao = EhTipo("T")
        ? QStringLiteral(R"(and ((p.CODCXCOLET_PS = :CODCXCOLET) or (p.ID_SUBPROD_PS > 0) or (p.SUBPROD_MPRIMA_ID_PS > 0)))")
        : QStringLiteral(R"(and ((p.ID_SUBPROD_PS = :IDSUBPROD) or (p.CODCXCOLET_PS > 0) or (p.SUBPROD_MPRIMA_ID_PS > 0)))");
    if (const auto nome = PostagemDaSubFicha(m_sqlSubFichaBaixada, condicao))
        return QStringLiteral("Cód. Cx Colet. ou Cód. SubFicha já baixado.") + SufixoFuncionario(*nome);
    return {};
}

V::Recusa TValidacaoAtualizacao::SubFichaEncontrada()
{
    if (!EhTipo("S")) return {};
    TSQLQuery& q = m_sqlSubFichaQtde;
    q.SetSQL(QStringLiteral(
        R"(select PROG_PR, FICHA_PR, SUBFICHA_PR, sum(QTDE_PR) as QTDE from SUBPROD where PROG_PR=:PROG and FICHA_PR=:FICHA and SUBFICHA_PR=:SUBFICHA group by PROG_PR, FICHA_PR, SUBFICHA_PR)"));
    q.SetParam(QStringLiteral("PROG"), m_d.Prog);
    q.SetParam(QStringLiteral("FICHA"), m_d.Ficha);
    q.SetParam(QStringLiteral("SUBFICHA"), m_d.SubFicha);
    q.Open();
    const bool achou = !q.IsEmpty();
    const double qtde = q.AsFloat(QStringLiteral("QTDE"));
    q.Close();
    if (!achou) return QStringLiteral("SubFicha não encontrada.");
    m_d.Qtde = qtde;
    return {};
}

// The sheet's facts, read together once per validation: one round trip instead of one per check.
TSQLQuery& TValidacaoAtualizacao::FatosFicha()
{
    if (m_fatosLidos) return *m_fatos;
    if (VezPendente()) {
        LerComVez();
        return *m_fatos;
    }
    TSQLQuery& q = m_sqlFatosFicha;
    q.SetParam(QStringLiteral("PROG"), m_d.Prog);
    q.SetParam(QStringLiteral("FICHA"), m_d.Ficha);
    q.SetParam(QStringLiteral("SETOR"), m_d.Setor);
    q.Open();
    m_fatosLidos = true;
    m_fatos = &q;
    return q;
}

// Takes the ticket's turn and reads, in the same statement, everything a sheet's checks read:
// each set is then served as if its own text had run.
void TValidacaoAtualizacao::LerComVez()
{
    const TDadosQuilar& d = m_d;
    const bool porSubFicha = d.BaixaPorSubFicha, porSubProd = d.IdSubProd > 0;
    const int variante = (porSubFicha ? 1 : 0) | (porSubProd ? 2 : 0);
    if (!m_blocos.contains(variante)) m_blocos.insert(variante, MontarBloco(porSubFicha, porSubProd));
    const TBlocoLeitura& b = m_blocos[variante];
    TSQLQuery& q = m_sqlVezTudo;
    q.SetSQL(b.Texto); // the same text at every reading of this shape: cheap
    q.SetParam(QStringLiteral("CHAVE"), m_vezPendente);
    q.SetParam(QStringLiteral("ID_LEITURA"), m_idLeituraVez.isEmpty() ? QVariant(QVariant::String) : QVariant(m_idLeituraVez));
    q.SetParam(QStringLiteral("PROG"), d.Prog);
    q.SetParam(QStringLiteral("FICHA"), d.Ficha);
    q.SetParam(QStringLiteral("SETOR"), d.Setor);
    if (porSubFicha) q.SetParam(QStringLiteral("SUBFICHA"), d.SubFicha);
    if (porSubProd) q.SetParam(QStringLiteral("SUBPROD"), d.IdSubProd);
    q.Open();
    m_vezPendente.clear();
    m_idLeituraVez.clear();

    const int nFatos = int(b.CamposFatos.size()), nItens = int(b.CamposItens.size());
    const int nPostagens = int(b.CamposPostagens.size());
    QVector<QVector<QVariant>> fatos, itens, postagens;
    for (const QVector<QVariant>& l : q.Linhas()) {
        switch (l[0].toInt()) {
        case 0: fatos.append(l.mid(1, nFatos)); break;
        case 1: itens.append(l.mid(1 + nFatos, nItens)); break;
        default: postagens.append(l.mid(1 + nFatos + nItens, nPostagens)); break;
        }
    }
    q.Close();

    m_sqlFatosVez.Carregar(b.CamposFatos, std::move(fatos));
    m_fatos = &m_sqlFatosVez;
    m_fatosLidos = true;

    m_sqlItensFicha.SetSQL(SqlItensFicha(true));
    m_sqlItensFicha.SetParam(QStringLiteral("PROG"), d.Prog);
    m_sqlItensFicha.SetParam(QStringLiteral("FICHA"), d.Ficha);
    m_sqlItensFicha.Carregar(b.CamposItens, std::move(itens));
    m_itensLidos = true;

    TSQLQuery& ps = m_sqlPostagens;
    ps.SetSQL(SqlPostagensFicha(porSubFicha, false, porSubProd, false));
    ParametrosPostagens(ps);
    ps.Carregar(b.CamposPostagens, std::move(postagens));
    MarcarPostagensAbertas();
}

void TValidacaoAtualizacao::ParametrosPostagens(TSQLQuery& ps) const
{
    const TDadosQuilar& d = m_d;
    ps.SetParam(QStringLiteral("PROG"), d.Prog);
    ps.SetParam(QStringLiteral("FICHA"), d.Ficha);
    if (d.BaixaPorSubFicha) ps.SetParam(QStringLiteral("SUBFICHA"), d.SubFicha);
    if (d.IdSubProd > 0) ps.SetParam(QStringLiteral("SUBPROD"), d.IdSubProd);
}

void TValidacaoAtualizacao::MarcarPostagensAbertas()
{
    const TConexao* con = m_dm.Conexao();
    m_validacaoPostagens = m_validacoes;
    m_epocaPostagens = con->EpocaTransacao();
    m_geracaoPostagens = con->Geracao();
    m_postagensAbertas = true;
}

// The postings of the reading in every sector, loaded once per validation and left open for the
// posting path and the sectors-updated panel.
TSQLQuery& TValidacaoAtualizacao::PostagensDaFicha()
{
    TSQLQuery& ps = m_sqlPostagens;
    if (m_postagensAbertas) return ps;
    const TDadosQuilar& d = m_d;
    ps.SetSQL(SqlPostagensFicha(d.BaixaPorSubFicha, false, d.IdSubProd > 0, false));
    ParametrosPostagens(ps);
    ps.Open();
    MarcarPostagensAbertas();
    return ps;
}

bool TValidacaoAtualizacao::LocalizarPostagem(const QString& campo, const QString& valor)
{
    TSQLQuery& ps = PostagensDaFicha();
    for (ps.First(); !ps.Eof(); ps.Next())
        if (ps.AsString(campo) == valor) return true;
    return false;
}

QString TValidacaoAtualizacao::SufixoFuncionarioPostagem()
{
    return SufixoFuncionario(m_dm.NomeFuncionario(m_sqlPostagens.AsString(QStringLiteral("FUNCIONAR_PS"))));
}

// Reading a grouping sector: one of its members has the sheet.
V::Recusa TValidacaoAtualizacao::NaoAtualizadaNoAgrupamento()
{
    for (const QString& m : MembrosAgrupamento(m_d.Setor))
        if (LocalizarPostagem(QStringLiteral("SETOR_PS"), m))
            return QStringLiteral("Ficha atualizada no setor ") + Aspas(m_dm.NomeSetor(m))
                + QStringLiteral(" desse Agrupamento") + SufixoFuncionarioPostagem();
    return {};
}

// Reading a member of a group: another member, or the grouping sector itself, has the sheet.
V::Recusa TValidacaoAtualizacao::NaoAtualizadaNoGrupo()
{
    if (m_grupo.isEmpty()) return {};
    if (LocalizarPostagem(QStringLiteral("SETOR_AGRUP"), m_grupo)
        && m_sqlPostagens.AsString(QStringLiteral("SETOR_PS")) != m_d.Setor)
        return QStringLiteral("Ficha já atualizada em outro setor do mesmo grupo.") + SufixoFuncionarioPostagem();
    if (LocalizarPostagem(QStringLiteral("SETOR_PS"), m_grupo))
        return QStringLiteral("Ficha já atualizada no setor de Agrupamento.") + SufixoFuncionarioPostagem();
    return {};
}

// This sector has the sheet. Partial postings count only once they add up to the sheet; in
// entry/exit mode the sheet is refused once exited, and its first reading is the entry.
V::Recusa TValidacaoAtualizacao::NaoAtualizadaNoSetor()
{
    TDadosQuilar& d = m_d;
    TSQLQuery& ps = PostagensDaFicha();
    const QString cSetor = QStringLiteral("SETOR_PS");
    const QString jaAtualizada = QStringLiteral("Ficha já atualizada no setor ")
        + Aspas(m_dm.DadoSetor(d.Setor, QStringLiteral("NOME_SE")).toString()) + QStringLiteral(".");
    if (m_dm.Config().BaixaParcial) {
        double soma = 0;
        for (ps.First(); !ps.Eof(); ps.Next())
            if (ps.AsString(cSetor) == d.Setor) soma += ps.AsFloat(QStringLiteral("QTDE_PS"));
        if (LocalizarPostagem(cSetor, d.Setor) && soma >= d.Qtde) return jaAtualizada + SufixoFuncionarioPostagem();
    } else if (d.ModoEntrada) {
        bool algum = false;
        for (ps.First(); !ps.Eof(); ps.Next()) {
            if (ps.AsString(cSetor) != d.Setor) continue;
            algum = true;
            // "Set" means after the zero date-time of the suite (30/12/1899).
            const QDateTime saida = ps.AsDateTime(QStringLiteral("DTSAIDA_PS"));
            if (saida.isValid() && saida > QDateTime(QDate(1899, 12, 30), QTime(0, 0)))
                return jaAtualizada + SufixoFuncionarioPostagem();
        }
        if (!algum) {
            d.CampoData = QStringLiteral("DTENTRADA_PS");
            d.CampoHora = QStringLiteral("HORAENTRADA_PS");
        }
    } else if (LocalizarPostagem(cSetor, d.Setor)) {
        return jaAtualizada + SufixoFuncionarioPostagem();
    }
    return {};
}
