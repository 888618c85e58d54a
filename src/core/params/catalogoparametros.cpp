/*
 * Holds the known settings as two constant tables of rows and turns each row into one registration
 * on a TParametrosSistema. Each row's valores field picks the call: a null pointer gives free
 * text, text equal to "S|N" gives a yes/no flag, and any other text gives a list of allowed values
 * split on "|". The Registrar template walks a table in row order, and RegistrarCatalogoParametros
 * runs the posting screen table before the other groups, so the catalogue's registration order is
 * exactly the order of the rows below. Rows are not checked against each other, so a repeated
 * group and name becomes a second descriptor.
 */
#include "params/catalogoparametros.h"

#include "params/tparametrossistema.h"

#include <cstring>

namespace {

// One registration kept as raw UTF-8 literals, so the tables are plain constant arrays; Registrar
// turns each field into a QString only when a catalogue is filled.
struct TLinha {
    // Group and parameter name as stored in PARAM; together they address the one value that
    // TParametro::Ler reads and TParametro::Gravar writes.
    const char* grupo;
    const char* nome;
    const char* valores; // SN, Livre, or the allowed values separated by "|"
    // Help text, passed through unchanged; its accented letters rely on the literals being UTF-8,
    // matching the fromUtf8 conversion in Registrar.
    const char* descricao;
    // Form names separated by commas. Spaces after the commas are harmless because
    // ParametrosFormulario trims each piece, and letter case does not matter because registration
    // upper-cases the whole text, e.g. "frmQuilar, frmDistServ" is found when asking for
    // "FRMDISTSERV" or "frmdistserv".
    const char* formularios;
};

// Compared by content, not by address, so a row that writes "S|N" as its own literal is still
// registered as a yes/no flag.
constexpr const char* SN = "S|N";
// Null marks free text; Registrar tests for it first, so strcmp is never handed a null pointer.
constexpr const char* Livre = nullptr;

// clang-format off

// The posting screen's settings, in the order the suite registers them.
const TLinha TelasQuilar[] = {
    {"QUILAR", "BLOQ_DIG_CAMPO_CODBARRAS", SN, "Bloqueia a Digitação por Teclado no campo destinado ao Leitor de Código de Barras.", "frmQuilar"},
    {"QUILAR", "ALTERAR_DATA_BAIXA", SN, "Exibe a opção de Definir Data Baixa na Produção.", "frmQuilar"},
    {"QUILAR", "BAIXA_PARCIAL", SN, "Permite realizar a Baixa Parcial da Ficha de Produção.", "frmQuilar"},
    {"QUILAR", "BAIXA_PARCIAL_QTDE_GRADE", SN, "Define se o sistema irá preencher as Quantidades da Grade Parcial.", "frmQuilar"},
    {"QUILAR", "BAIXA_POR_CRACHA", SN, "Obriga a ler o código do crachá antes de fazer a baixa da Produção.", "frmQuilar"},
    {"QUILAR", "BAIXA_POR_SUBFICHA", SN, "Não permite baixar a Ficha Principal quando existir subfichas geradas.", "frmQuilar"},
    {"QUILAR", "BAIXA_POR_TALAO", SN, "Define a Baixa por Talão quando o código de barras for formado por 10 dígitos no formato: NCCCCCCCSS - N: Número Qualquer, C: CODIGO_CX da tabela CODCXCOLET, S: Código do Setor.", "frmQuilar"},
    {"QUILAR", "BAIXA_SETOR_ENTRADA", SN, "Gera o Registro informando Data e Hora de Atualização nos campos DTENTRADA_PS e HORAENTRADA_PS da tabela PRODUCAO_SETOR. NÃO É HABILITADO COM BAIXA PARCIAL", "frmQuilar, frmAtuCodBarSaidaExterno, frmDistServ, frmDistSirvExtProg"},
    {"QUILAR", "BLOQUEAR_ATU_PROG_ENCERRADA", SN, "Não permite baixar Fichas de Programação Encerrada.", "frmQuilar"},
    {"QUILAR", "BLOQUEAR_SUBFICHA", SN, "Não permite baixar SubFicha, bloqueando o campo para preenchimento.", "frmQuilar"},
    {"QUILAR", "CAMPO_QTDE_CASA_DECIMAL", SN, "Altera o campo Quantidade de número Inteiro para Ponto Flutuante.", "frmQuilar"},
    {"QUILAR", "FICHA_POSINI", Livre, "Define a Posição Inicial da Ficha em relação ao Código de Barras.", "frmQuilar"},
    {"QUILAR", "FICHA_TAM", Livre, "Define a Quantidade de caracteres da Ficha.", "frmQuilar"},
    {"QUILAR", "ESTEIRA_QTDE", Livre, "Define a Quantidade de Esteiras que irá ser exibido no grid de atualização.", "frmQuilar"},
    {"QUILAR", "ESTEIRA_TEMPO", Livre, "Define o Tempo de Atualização das Baixas por Esteira.", "frmQuilar"},
    {"QUILAR", "ESTEIRA1_TEMPO_SETOR", Livre, "Define o Setor que será exibido as quantidades de pares por hora, como se fosse feito a atualização na Esteira 1.", "frmQuilar"},
    {"QUILAR", "PROG_POSINI", Livre, "Define a Posição Inicial da Programação em relação ao Código de Barras.", "frmQuilar"},
    {"QUILAR", "PROG_TAM", Livre, "Define a Quantidade de caracteres da Programação.", "frmQuilar"},
    {"QUILAR", "QTDE_CODIGO_CRACHA", Livre, "Define a Quantidade de caracteres que compõe o código do Crachá dos Funcionários.", "frmQuilar"},
    {"QUILAR", "QTDE_DIAS_ANTERIOR", Livre, "Define a Quantidade de Dias Anteriores a ser Exibido no quadro de Atualizados. Valor Máxima permitido é 30.", "frmQuilar"},
    {"QUILAR", "SETOR_POSINI", Livre, "Define a Posição Inicial da Setor em relação ao Código de Barras.", "frmQuilar"},
    {"QUILAR", "SETOR_TAM", Livre, "Define a Quantidade de caracteres da Setor.", "frmQuilar"},
    {"QUILAR", "SUBFICHA_POSINI", Livre, "Define a Posição Inicial da SubFicha em relação ao Código de Barras.", "frmQuilar"},
    {"QUILAR", "SUBFICHA_TAM", Livre, "Define a Quantidade de caracteres da SubFicha.", "frmQuilar"},
    {"QUILAR", "VALIDA_BX_REQ_MP_COD_SETOR_ATU", Livre, "Define o Setor que irá validar se existe Bx. Req. M.Prima Pendente no Setor da Matéria Prima informado no pârametro Grupo: QUILAR Param: VALIDA_BX_REQ_MP_COD_SETOR_MP", "frmQuilar"},
    {"QUILAR", "VALIDA_BX_REQ_MP_COD_SETOR_MP", Livre, "Define o Setor da Matéria Prima para validar se existe Bx. Req. M.Prima Pendente.", "frmQuilar"},
    {"QUILAR", "VERIFICA_LIBERACAO_ITEM_TALAO", SN, "Irá liberar o item do pedido após a baixa de todos talões automaticamente se no cadastro do setor estiver marcado para liberar item para faturamento.", "frmQuilar"},
    {"QUILAR", "VALIDAR_SETOR_ANT_PRODUTO", SN, "Validar se o Setor Anterior faz parte dos Setores do Produto", "frmQuilar"},
    {"QUILAR", "EXIBIR_ATU_CODCXUNIT", SN, "Exibe o Grid com as Atualizações feitas pelas baixas de Etiquetas Unitárias", "frmQuilar"},
    {"QUILAR", "SEMPRE_SELEC_TODOS_SETORES", SN, "Sempre exibe todos os setores", "frmQuilar"},
    {"QUILAR", "REPLICAR_ATU_PED_IND_PROG_ORIG", SN, "Replica as atualizações nas Fichas das Programações de Origem dos Pedidos de Industrialização criados pela Requisição", "frmQuilar"},
    {"QUILAR", "PERMITIR_ATU_SOMENTE_CODBARRAS", SN, "Bloqueia a digitação nos Campos de Programação, Ficha e SubFicha permitindo a Atualização somente por Código de Barras.", "frmQuilar"},
    {"QUILAR", "SETOR_BX_FICHA_CORTE", Livre, "Define o Setor que será baixado a Ficha de Corte de Faca. Setor com vírgula antes e depois. Ex.: 01,02,03", "frmQuilar"},
    {"QUILAR", "QTDE_DIAS_PROG_PEND", Livre, "Define a Quantidade de Dias para a consulta da Qtde Pendente por Programação. Por Padrão são 5 dias.", "frmQuilar"},
    {"QUILAR", "BX_ESTOQUE_MPRIMA_TALAO", SN, "Define a baixa de estoque de materia prima na atualização dos talões de acordo com a ficha técnica do produto", "frmQuilar"},
    {"QUILAR", "FILIAL_BX_ESTOQUE_TALAO", Livre, "Define a filial que será baixado o estoque de materia prima na atualização dos talões de acordo com a ficha técnica do produto", "frmQuilar"},
    {"QUILAR", "TIPOPED_BX_ESTOQUE_TALAO", Livre, "Define o tipo de pedido que será baixado o estoque de materia prima na atualização dos talões de acordo com a ficha técnica do produto. Tipo Pedido com vírgula antes e depois. Ex.: ,01,02,", "frmQuilar"},
    {"QUILAR", "SETOR_BX_ESTOQUE_TALAO", Livre, "Define o Setor que será baixado o estoque de materia prima na atualização dos talões de acordo com a ficha técnica do produto. Setor com vírgula antes e depois. Ex.: ,01,02,", "frmQuilar"},
    {"QUILAR", "BX_ESTOQUE_MPRIMA_FICHA", SN, "Define a baixa de estoque de materia prima na atualização das Fichas de acordo com a ficha técnica do produto", "frmQuilar"},
    {"QUILAR", "FILIAL_BX_ESTOQUE_FICHA", Livre, "Define a filial que será baixado o estoque de materia prima na atualização das Fichas de acordo com a ficha técnica do produto", "frmQuilar"},
    {"QUILAR", "TIPOPED_BX_ESTOQUE_FICHA", Livre, "Define o tipo de pedido que será baixado o estoque de materia prima na atualização das Fichas de acordo com a ficha técnica do produto. Tipo Pedido com vírgula antes e depois. Ex.: ,01,02,", "frmQuilar"},
    {"QUILAR", "SETOR_BX_ESTOQUE_FICHA", Livre, "Define o Setor que será baixado o estoque de materia prima na atualização das Fichas de acordo com a ficha técnica do produto.", "frmQuilar"},
    {"QUILAR", "FILIAL_ENTRADA_ESTOQUE_MPRIMA", Livre, "Define a filial que será feito o lançamento de entrada do estoque de matéria prima se o Item do Pedido for Produto em Processo.", "frmQuilar"},
    {"QUILAR", "SETOR_ENTRADA_ESTOQUE_MPRIMA", Livre, "Define o Setor que será feito o lançamento de entrada do estoque de matéria prima se o Item do Pedido for Produto em Processo.", "frmQuilar"},
    {"QUILAR", "UTILIZAR_PARES_PEND_SETOR_PROD", SN, "Define se irá mostrar a quantidade pendente por programação de acordo com os setores marcados no cadastro do produto.", "frmQuilar"},
    {"QUILAR", "CODRELATORIO_LASER_BX_PARCIAL", Livre, "Define o código do relatório laser que será impresso diretamente na impressora após a baixa parcial ter sido realizada.", "frmQuilar"},
    {"QUILAR", "DESABILITAR_SOM_MENSAGEM", SN, "Desabilita a emissão de som na exibição das mensagens.", "frmQuilar"},
    {"QUILAR", "VALIDAR_QTDE_BAIXA_PARCIAL", SN, "Define se será feita a validação da quantidade do item na tela de baixa parcial, permitindo assim, realizar baixa de quantidade superior há programada.", "frmQuilar"},
    {"QUILAR", "EXIBIR_FOTO_PRODUTO_BAIXADO", SN, "Ativa a exibição da foto do produto baixado.", "frmQuilar"},
    {"QUILAR", "EXIBIR_LABEL_MSG_REDUZIDO", SN, "Modifica o tamanho do label com as mensagens de erro, para uma exibição reduzida na tela.", "frmQuilar"},
    {"QUILAR", "REGISTRA_VOLUME_BX_PARCIAL", SN, "Habilita o registro do volume da baixa parcial.", "frmQuilar"},
    {"QUILAR", "BAIXA_PARCIAL_GRAVAR_DIRETO", SN, "Habilita a gravação direto da baixa parcial, sem a necessidade de informação da quantidade pelo usuário.", "frmQuilar"},
    {"EFICIENCIA_PRODUCAO", "TIPO", "INJETORA|NORMAL", "Define a Baixa por Injetora que baixa uma SubFicha com as Matérias Primas da Ficha Técnica do Produto.", "frmQuilar, frmPedVendaEmbala, frmCadTempoOperSetor"},
};

// Settings of other groups that the station reads; their forms are screens of the wider suite.
const TLinha OutrosGrupos[] = {
    {"SERVICO_EXTERNO", "RETORNO_PARCIAL", SN, "Altera o controle de Retorno de Serviço Externo permitindo fazer retornos parciais.", "frmPrincipal"},
    {"GERAR_FICHA_PRODUCAO", "FICHA_SETOR_OPERACAO_TEMPO", SN, "Grava as Informações dos Setores e Operações de Tempo da Ficha.", "frmGerFichaProd"},
    {"GERAR_PED_INDUSTRIALIZACAO", "COD_MARCA_EMPRESA", Livre, "Define o Código da Marca da Empresa para o cálculo da quantidade mínima da Grade a ser Produzida.", "frmGerarPedIndReqSC"},
    {"PRODUCAO_ESTOQUE", "FILIAL_ESTOQUE", Livre, "Define a Filial do controle de Estoque da Produção", "frmLiberaPedido, frmAtuEtiqCxCol, frmGerarEstPed, frmVoltarItensLiberados, frmInicEstoqueProducao, frmGerEstProdNFDevol"},
    {"PROD_ESTOQUE", "FILIAL", Livre, "Define a Filial Padrão para o Estoque de Produto Acabado.", "frmGerarEstPed, frmGerarEstDevol, frmGerEstProdNFDevol, frmResEstoquePed, frmDevolucoes"},
    {"CONTA_CONTABIL", "FORMATO", Livre, "Define o Formato do Código Contábil.", "frmContaContabilInserir"},
};

// clang-format on

template <size_t N>
void Registrar(TParametrosSistema& c, const TLinha (&linhas)[N])
{
    // N is deduced from the array, so the loop covers every row and only those. Each row is one
    // append in row order, and that order later breaks ties between same-named descriptors in
    // ParametrosFormulario, where the later row comes first.
    for (const TLinha& l : linhas) {
        // fromUtf8 keeps the accented letters of the descriptions and any non-ASCII form names
        // intact.
        const QString grupo = QString::fromUtf8(l.grupo), nome = QString::fromUtf8(l.nome);
        const QString descricao = QString::fromUtf8(l.descricao), formularios = QString::fromUtf8(l.formularios);
        // A null valores goes to plain Registrar, so the two branches below only ever see a
        // non-null pointer. Any text other than "S|N" is split by RegistrarOpcoes, e.g.
        // "INJETORA|NORMAL" gives the two choices INJETORA and NORMAL.
        if (!l.valores) c.Registrar(grupo, nome, formularios, descricao);
        else if (std::strcmp(l.valores, SN) == 0) c.RegistrarSN(grupo, nome, formularios, descricao);
        else c.RegistrarOpcoes(grupo, nome, formularios, descricao, QString::fromUtf8(l.valores));
    }
}

} // namespace

// Appends without clearing the catalogue or checking names, so a second call on the same catalogue
// adds every row again; ParametrosSistema calls it once, right after creating the shared
// catalogue.
void RegistrarCatalogoParametros(TParametrosSistema& catalogo)
{
    // Posting screen rows first, so their descriptors take the lowest indexes seen through
    // Quantidade and Parametro(i).
    Registrar(catalogo, TelasQuilar);
    // None of these rows names frmQuilar, so they only appear in ParametrosFormulario for the
    // forms they list themselves.
    Registrar(catalogo, OutrosGrupos);
}
