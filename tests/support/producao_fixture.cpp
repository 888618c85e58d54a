/*
 * Inserts production test rows through the TBancoTeste m_banco. Methods for tables with generated
 * ids take the next value with Gerar and return it, so tests can link rows. Txt turns null strings
 * into empty text, and OuNulo turns invalid dates and zero ids into typed NULLs. FichaComItem
 * combines the others: program and order are created only when missing, then the item, one grade
 * row and the ficha.
 */
#include "producao_fixture.h"

#include "dbfixture.h"

namespace {
// NULL for an invalid date-time or a zero key, the value otherwise.
QVariant OuNulo(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(QVariant::DateTime); }
// Zero means no reference and is stored as NULL; any other value is stored as given.
QVariant OuNulo(int v) { return v != 0 ? QVariant(v) : QVariant(QVariant::Int); }
// A null QString is stored as '' rather than NULL; an empty string is also ''.
QVariant Txt(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
} // namespace

int TProducaoFixture::Gerar(const QString& generator)
{
    // gen_id(..., 1) advances the generator and returns the new value, so each call uses up one id
    // even if the following insert fails.
    return m_banco.Valor(QStringLiteral("select gen_id(") + generator + QStringLiteral(", 1) from rdb$database")).toInt();
}

void TProducaoFixture::Param(const QString& grupo, const QString& param, const QString& valor)
{
    // Delete then insert, so calling again replaces the value instead of adding a second row.
    m_banco.Exec(QStringLiteral("delete from PARAM where GRUPO_PA = :G and PARAM_PA = :P"), {grupo, param});
    m_banco.Exec(QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values (:G, :P, :V)"),
                 {grupo, param, Txt(valor)});
}

void TProducaoFixture::NomeEmpresa(const QString& nome)
{
    // No where clause: every CONFIG row gets the name, and an empty table is left unchanged.
    m_banco.Exec(QStringLiteral("update CONFIG set NOME_EMPRESA = :N"), {nome});
}

void TProducaoFixture::Setor(const TSetorTeste& s)
{
    // Ordem and PortaUltEnt go in as given; every text field goes through Txt.
    m_banco.Exec(QStringLiteral(
                     "insert into SETOR (COD_SE, NOME_SE, SEQPROD_SE, ORDEM_SE, SETORANT_SE, SETOR_AGRUP_SE, "
                     "TIPO_QUILAR_SETOR_SE, LIBERAR_SE, ATU_SIT_ITEM_ESTOQUE_SE, RETORNO_EXTERNO_SE, "
                     "SETOR_SAIDA_EXTERNO_SE, TIPO_SERVICO_EXTERNO_SE, TIPO_OPERACAO_SE, ATUETIQ_PORTA_ULTENT_SE) "
                     "values (:C, :N, :SP, :O, :ANT, :AG, :T, :L, :A, :R, :SS, :TS, :TO, :PO)"),
                 {s.Cod, Txt(s.Nome), Txt(s.SeqProd), s.Ordem, Txt(s.SetorAnt), Txt(s.Agrup), Txt(s.Tipo),
                  Txt(s.Liberar), Txt(s.AtuSitItem), Txt(s.RetornoExterno), Txt(s.SetorSaidaExterno),
                  Txt(s.TipoServicoExterno), Txt(s.TipoOperacao), s.PortaUltEnt});
}

void TProducaoFixture::Funcionario(const QString& codigo, const QString& nome, const QString& cracha,
                                   const QString& ativo)
{
    m_banco.Exec(QStringLiteral("insert into FUNCIONARIO (CODIGO_FU, NOME_FU, CRACHA_FU, ATIVO_FU) values (:C, :N, :B, :A)"),
                 {codigo, Txt(nome), Txt(cracha), Txt(ativo)});
}

void TProducaoFixture::SetorFuncionario(const QString& setor, const QString& funcionario)
{
    m_banco.Exec(QStringLiteral("insert into SETOR_FUNCIONARIO (SETOR_SF, FUNCIONARIO_SF) values (:S, :F)"),
                 {setor, funcionario});
}

void TProducaoFixture::Programa(const QString& num, const QString& encerrada, int filial)
{
    m_banco.Exec(QStringLiteral("insert into PROGRAMACAO (NUM_PO, ENCERRADA_PO, FILIAL_PO) values (:N, :E, :F)"),
                 {num, Txt(encerrada), filial});
}

void TProducaoFixture::Produto(const QString& cod, const QString& desc, const QString& setorInicial)
{
    m_banco.Exec(QStringLiteral("insert into PRODUTO (COD_PR, DESC_PR, SETORINICIAL_PR) values (:C, :D, :S)"),
                 {cod, Txt(desc), Txt(setorInicial)});
}

void TProducaoFixture::ProdutoSetor(const QString& prod, const QString& setor)
{
    m_banco.Exec(QStringLiteral("insert into PRODUTO_SETOR (CODIGO_PRODUTO_PS, CODIGO_SETOR_PS) values (:P, :S)"),
                 {prod, setor});
}

void TProducaoFixture::Padroniz(const QString& prod, const QString& padron, const QString& desc)
{
    m_banco.Exec(QStringLiteral("insert into PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) values (:P, :C, :D)"),
                 {prod, padron, Txt(desc)});
}

void TProducaoFixture::Pedido(const QString& num, const QString& tipo, int filial, int cliente)
{
    m_banco.Exec(QStringLiteral("insert into PEDVENDA (NUM_PV, TIPO_PV, FILIAL_PV, CODCLI_PV) values (:N, :T, :F, :C)"),
                 {num, Txt(tipo), filial, cliente});
}

void TProducaoFixture::Item(const TItemTeste& i)
{
    m_banco.Exec(QStringLiteral("insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROG_IT, FICHA_IT, PROD_IT, PADRON_IT, SIT_IT, "
                                "STATUS_IT, MARCA_IT, PRECO_IT) values (:PE, :IT, :PR, :FI, :PD, :PA, :SI, :ST, :MA, :PC)"),
                 {i.Pedido, i.Item, Txt(i.Prog), Txt(i.Ficha), Txt(i.Prod), Txt(i.Padron), Txt(i.Sit),
                  i.Status.isNull() ? QVariant(QVariant::String) : QVariant(i.Status), Txt(i.Marca), i.Preco});
}

void TProducaoFixture::Grade(const QString& pedido, const QString& item, const QString& tam, double qtde, int ordem)
{
    m_banco.Exec(QStringLiteral("insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT, ORDEM_IT) "
                                "values (:P, :I, :T, :Q, :O)"),
                 {pedido, item, tam, qtde, ordem});
}

void TProducaoFixture::Ficha(const QString& prog, const QString& ficha, double qtde)
{
    m_banco.Exec(QStringLiteral("insert into PRODUCAO (PROG_PR, FICHA_PR, QTDE_PR) values (:P, :F, :Q)"),
                 {prog, ficha, qtde});
}

void TProducaoFixture::FichaComItem(const QString& prog, const QString& ficha, double qtde, const QString& prod,
                                    const QString& pedido, const QString& item)
{
    // The existence checks let several fichas share a program or an order. Item, grade and ficha
    // are inserted on every call, so repeating an item number inserts it again.
    if (m_banco.Contar(QStringLiteral("PROGRAMACAO"), QStringLiteral("NUM_PO = :P"), {prog}) == 0) Programa(prog);
    if (m_banco.Contar(QStringLiteral("PEDVENDA"), QStringLiteral("NUM_PV = :P"), {pedido}) == 0) Pedido(pedido);
    // Fields not named keep the defaults of TItemTeste.
    Item({.Pedido = pedido, .Item = item, .Prog = prog, .Ficha = ficha, .Prod = prod});
    // The whole quantity goes into a single grade row of size "38".
    Grade(pedido, item, QStringLiteral("38"), qtde);
    Ficha(prog, ficha, qtde);
}

int TProducaoFixture::SubProd(const TSubProdTeste& s)
{
    // The returned id is what postings use as IdSubProd.
    const int id = Gerar(QStringLiteral("ID_SUBPROD"));
    m_banco.Exec(QStringLiteral("insert into SUBPROD (ID_PR, PROG_PR, FICHA_PR, SUBFICHA_PR, TAMA_PR, QTDE_PR, PEDIDO_PR, "
                                "ITEM_PEDIDO_PR) values (:I, :P, :F, :S, :T, :Q, :PE, :IT)"),
                 {id, s.Prog, s.Ficha, s.SubFicha, Txt(s.Tam), s.Qtde, Txt(s.Pedido), Txt(s.Item)});
    return id;
}

int TProducaoFixture::Caixa(const TCaixaTeste& c)
{
    const int cod = Gerar(QStringLiteral("ID_CODCXCOLET"));
    m_banco.Exec(QStringLiteral("insert into CODCXCOLET (CODIGO_CX, PEDIDO_CX, ITEMPED_CX, TALAO_CX, QTDEPAR_CX, "
                                "NUMERACAO_CX, QTPARES_CX, DATA_CANC_CX) values (:C, :P, :I, :T, :Q, :N, :QP, :D)"),
                 {cod, Txt(c.Pedido), Txt(c.Item), Txt(c.Talao), c.QtdePar, Txt(c.Numeracao), Txt(c.QtPares),
                  OuNulo(c.DataCanc)});
    return cod;
}

int TProducaoFixture::Postagem(const TPostagemTeste& p)
{
    const int id = Gerar(QStringLiteral("ID_PROD_SETOR"));
    m_banco.Exec(QStringLiteral("insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, "
                                "QTDE_PS, DTSAIDA_PS, DTENTRADA_PS, CODCXCOLET_PS, ID_SUBPROD_PS, SUBPROD_MPRIMA_ID_PS, "
                                "TIPO_ATUALIZACAO_PS) values (:I, :P, :F, :S, :SE, :FU, :Q, :DS, :DE, :CX, :SP, :SM, :TA)"),
                 {id, p.Prog, p.Ficha, p.SubFicha, p.Setor, Txt(p.Func), p.Qtde, OuNulo(p.DtSaida), OuNulo(p.DtEntrada),
                  OuNulo(p.CodCxColet), OuNulo(p.IdSubProd), OuNulo(p.SubProdMPrimaId), Txt(p.TipoAtualizacao)});
    return id;
}

int TProducaoFixture::OpSetor(const QString& prog, const QString& ficha, const QString& setor, const QString& operacao)
{
    const int id = Gerar(QStringLiteral("ID_PRODUCAO_OP_SETOR"));
    m_banco.Exec(QStringLiteral("insert into PRODUCAO_OP_SETOR (ID_OS, PROG_OS, FICHA_OS, SETOR_OS, OPERACAO_OS) "
                                "values (:I, :P, :F, :S, :O)"),
                 {id, prog, ficha, setor, operacao});
    return id;
}

void TProducaoFixture::OperacaoRegistrada(const QString& prog, const QString& ficha, const QString& subficha,
                                          const QString& setor, const QString& operacao, const QString& funcionario,
                                          const QDateTime& data, double qtde)
{
    m_banco.Exec(QStringLiteral("insert into PRODUCAO_SETOR_OPERACAO (ID_SO, PROG_SO, FICHA_SO, SUBFICHA_SO, SETOR_SO, "
                                "OPERACAO_SO, FUNCIONARIO_SO, DATA_ATUALIZACAO_SO, QTDE_SO) "
                                "values (0, :P, :F, :S, :SE, :O, :FU, :D, :Q)"),
                 {prog, ficha, subficha, setor, operacao, Txt(funcionario), data, qtde});
}

int TProducaoFixture::FichaCorte(const TFichaCorteTeste& f)
{
    const int id = Gerar(QStringLiteral("ID_FICHA_CORTE"));
    // An invalid cancellation date is stored as NULL; the id is returned for FichaCorteAtualizada.
    m_banco.Exec(QStringLiteral("insert into FICHA_CORTE (ID_FC, MPRIMA_FC, COR_FC, FACA_FC, QTDE_TOT_FC, "
                                "DATA_CANCELAMENTO_FC) values (:I, :M, :C, :F, :Q, :D)"),
                 {id, f.MPrima, Txt(f.Cor), Txt(f.Faca), f.QtdeTot, OuNulo(f.DataCancelamento)});
    return id;
}

void TProducaoFixture::FichaCorteAtualizada(int idFicha, const QString& setor, const QString& funcionario,
                                            const QDateTime& data)
{
    // ID_FS is inserted as 0; idFicha must come from FichaCorte.
    m_banco.Exec(QStringLiteral("insert into FICHA_CORTE_ATU_SETOR (ID_FS, ID_FICHA_CORTE_FS, SETOR_FS, FUNCIONARIO_FS, "
                                "DATA_SAIDA_FS) values (0, :I, :S, :F, :D)"),
                 {idFicha, setor, Txt(funcionario), data});
}

int TProducaoFixture::Externo(const TExternoTeste& e)
{
    const int id = Gerar(QStringLiteral("ID_EXTERNO"));
    // Box code and Retorno go through OuNulo, so 0 or invalid values are stored as NULL.
    m_banco.Exec(QStringLiteral("insert into EXTERNO (ID_EX, PROG_EX, FICHA_EX, SUBFICHA_EX, TP_SERV_EX, TERCEIRIZADO_EX, "
                                "SETOR_SAI_EX, QTDE_EX, TIPO_OPERACAO_SETOR_EX, CODCXCOLET_EX, RETORNO_EX) "
                                "values (:I, :P, :F, :S, :T, :TE, :SS, :Q, :TO, :CX, :R)"),
                 {id, e.Prog, e.Ficha, e.SubFicha, Txt(e.TpServ), e.Terceirizado, Txt(e.SetorSai), e.Qtde,
                  Txt(e.TipoOperacaoSetor), OuNulo(e.CodCxColet), OuNulo(e.Retorno)});
    return id;
}

void TProducaoFixture::MPrima(int cod, const QString& desc, const QString& setor)
{
    m_banco.Exec(QStringLiteral("insert into MPRIMA (COD_MP, DESC_MP, SETOR_MP) values (:C, :D, :S)"),
                 {cod, Txt(desc), Txt(setor)});
}

void TProducaoFixture::RequisicaoMPrima(const QString& prog, const QString& ficha, int mprima, double consumo,
                                        double saida, double retorno)
{
    // Each call creates a new requisition header and one ficha row linked to it, even for a
    // program and material already used.
    const int idReq = Gerar(QStringLiteral("ID_REQUISICAO_PRODUCAO"));
    m_banco.Exec(QStringLiteral("insert into REQUISICAO_PRODUCAO (ID_RP, PROG_RP, MPRIMA_RP) values (:I, :P, :M)"),
                 {idReq, prog, mprima});
    m_banco.Exec(QStringLiteral("insert into REQUISICAO_PRODUCAO_FICHA (ID_RF, ID_REQUISICAO_PRODUCAO_RF, FICHA_RF, "
                                "CONSUMO_RF, QTDE_SAIDA_RF, QTDE_RETORNO_RF) values (0, :R, :F, :C, :S, :RE)"),
                 {idReq, ficha, consumo, saida, retorno});
}
