/*
 * Reads the station's configuration. Ler fills the fields from the QUILAR parameter group, a few
 * other parameter groups and the station's ini keys, applying defaults and bounds. It collects
 * startup warnings instead of showing them; MostrarAvisos shows them later, as errors or alerts.
 * ConfigDm, ConfigPaineis and ConfigBaixaMPrima copy subsets of the fields into the structures the
 * data module, the panels and the raw-material posting take, so they reflect only what the last
 * Ler read.
 */
#include "station/tconfigestacao.h"

#include "data/tbaixamprima.h"
#include "data/tdmquilar.h"
#include "station/paineis/tambientepaineis.h"
#include "system/tsistema.h"

namespace {

const QString kQuilar = QStringLiteral("QUILAR");
const QString kSuporte = QStringLiteral("Entre em contato com o suporte para configurar o parâmetro");

// Leading digits of a text; 0 when it does not begin with a digit.
int digitosIniciais(const QString& t)
{
    // Leading digits only: "8080abc" gives 8080, "abc" or "" gives 0.
    int i = 0;
    while (i < t.size() && t[i].isDigit()) ++i;
    return i == 0 ? 0 : t.left(i).toInt();
}

// A value of "ERRO" from the ini reader is treated as unset.
QString semErro(const QString& v) { return v == QLatin1String("ERRO") ? QString() : v; }

} // namespace

void TConfigEstacao::Ler(TSistema& sis)
{
    // Cleared so that calling Ler again does not pile up warnings from an earlier read.
    AvisosInicio.clear();
    auto avisar = [this](bool erro, const QString& texto) { AvisosInicio.append({erro, texto}); };
    CodEmpresa = sis.CodEmpresa;
    Usuario = sis.Usuario;
    auto txt = [&](const QString& p) { return sis.GetParametro(kQuilar, p); };
    // Only an exact "S" is true; empty or any other text is false.
    auto flag = [&](const QString& p) { return txt(p) == QLatin1String("S"); };
    auto num = [&](const QString& p) { return sis.GetParametroInt(kQuilar, p); };
    auto ini = [&](const QString& k) { return sis.LerIni(kQuilar, k); };

    PROG_POSINI = num(QStringLiteral("PROG_POSINI"));
    PROG_TAM = num(QStringLiteral("PROG_TAM"));
    FICHA_POSINI = num(QStringLiteral("FICHA_POSINI"));
    FICHA_TAM = num(QStringLiteral("FICHA_TAM"));
    SUBFICHA_POSINI = num(QStringLiteral("SUBFICHA_POSINI"));
    SUBFICHA_TAM = num(QStringLiteral("SUBFICHA_TAM"));
    SETOR_POSINI = num(QStringLiteral("SETOR_POSINI"));
    SETOR_TAM = num(QStringLiteral("SETOR_TAM"));
    ESTEIRA_QTDE = num(QStringLiteral("ESTEIRA_QTDE"));
    ESTEIRA_TEMPO = num(QStringLiteral("ESTEIRA_TEMPO"));
    ESTEIRA1_TEMPO_SETOR = txt(QStringLiteral("ESTEIRA1_TEMPO_SETOR"));
    BAIXA_SETOR_ENTRADA = flag(QStringLiteral("BAIXA_SETOR_ENTRADA"));
    BAIXA_PARCIAL = flag(QStringLiteral("BAIXA_PARCIAL"));
    BAIXA_PARCIAL_GRAVAR_DIRETO = flag(QStringLiteral("BAIXA_PARCIAL_GRAVAR_DIRETO"));
    RETORNO_PARCIAL = sis.GetParametro(QStringLiteral("SERVICO_EXTERNO"), QStringLiteral("RETORNO_PARCIAL"))
                      == QLatin1String("S");
    // Unlike the flags, this one is true unless the value is exactly "N", so an unset parameter
    // turns it on.
    BAIXA_PARCIAL_QTDE_GRADE = txt(QStringLiteral("BAIXA_PARCIAL_QTDE_GRADE")) != QLatin1String("N");
    BAIXA_POR_TALAO = flag(QStringLiteral("BAIXA_POR_TALAO"));
    VERIFICA_LIBERACAO_ITEM_TALAO = flag(QStringLiteral("VERIFICA_LIBERACAO_ITEM_TALAO"));
    // Forced on for one company code whatever the parameter says.
    BAIXA_POR_CRACHA = flag(QStringLiteral("BAIXA_POR_CRACHA")) || CodEmpresa == QLatin1String("DORIVA");
    ModoInjetora = sis.GetParametro(QStringLiteral("EFICIENCIA_PRODUCAO"), QStringLiteral("TIPO"))
                   == QLatin1String("INJETORA");
    SEMPRE_SELEC_TODOS_SETORES = flag(QStringLiteral("SEMPRE_SELEC_TODOS_SETORES"));
    REPLICAR_ATU_PED_IND_PROG_ORIG = flag(QStringLiteral("REPLICAR_ATU_PED_IND_PROG_ORIG"));
    CODRELATORIO_LASER_BX_PARCIAL = num(QStringLiteral("CODRELATORIO_LASER_BX_PARCIAL"));
    DESABILITAR_SOM_MENSAGEM = flag(QStringLiteral("DESABILITAR_SOM_MENSAGEM"));
    VALIDAR_QTDE_BAIXA_PARCIAL = flag(QStringLiteral("VALIDAR_QTDE_BAIXA_PARCIAL"));
    BLOQ_DIG_CAMPO_CODBARRAS = flag(QStringLiteral("BLOQ_DIG_CAMPO_CODBARRAS"));

    BX_ESTOQUE_MPRIMA_TALAO = flag(QStringLiteral("BX_ESTOQUE_MPRIMA_TALAO"));
    // The branch, order type and sector are read only when this posting is on; otherwise those
    // fields keep what they held before. A missing branch is reported as an error, a missing
    // sector only as an alert.
    if (BX_ESTOQUE_MPRIMA_TALAO) {
        FILIAL_BX_ESTOQUE_TALAO = num(QStringLiteral("FILIAL_BX_ESTOQUE_TALAO"));
        if (FILIAL_BX_ESTOQUE_TALAO == 0)
            avisar(true, QStringLiteral("Filial de Baixa de Estoque de M.Prima por Talão não configurada.\n\n") + kSuporte);
        TIPOPED_BX_ESTOQUE_TALAO = txt(QStringLiteral("TIPOPED_BX_ESTOQUE_TALAO"));
        SETOR_BX_ESTOQUE_TALAO = txt(QStringLiteral("SETOR_BX_ESTOQUE_TALAO"));
        if (SETOR_BX_ESTOQUE_TALAO.isEmpty())
            avisar(false, QStringLiteral("Setor de Baixa de Estoque de M.Prima por Talão não configurada.\n\n") + kSuporte);
    }
    BX_ESTOQUE_MPRIMA_FICHA = flag(QStringLiteral("BX_ESTOQUE_MPRIMA_FICHA"));
    if (BX_ESTOQUE_MPRIMA_FICHA) {
        FILIAL_BX_ESTOQUE_FICHA = num(QStringLiteral("FILIAL_BX_ESTOQUE_FICHA"));
        if (FILIAL_BX_ESTOQUE_FICHA == 0)
            avisar(true, QStringLiteral("Filial de Baixa de Estoque de M.Prima por Ficha não configurada.\n\n") + kSuporte);
        TIPOPED_BX_ESTOQUE_FICHA = txt(QStringLiteral("TIPOPED_BX_ESTOQUE_FICHA"));
        SETOR_BX_ESTOQUE_FICHA = txt(QStringLiteral("SETOR_BX_ESTOQUE_FICHA"));
        if (SETOR_BX_ESTOQUE_FICHA.isEmpty())
            avisar(false, QStringLiteral("Setor de Baixa de Estoque de M.Prima por Ficha não configurada.\n\n") + kSuporte);
    }
    FILIAL_ENTRADA_ESTOQUE_MPRIMA = num(QStringLiteral("FILIAL_ENTRADA_ESTOQUE_MPRIMA"));
    // Sector and brand codes are read only when an entry branch above 0 is set.
    if (FILIAL_ENTRADA_ESTOQUE_MPRIMA > 0) {
        SETOR_ENTRADA_ESTOQUE_MPRIMA = txt(QStringLiteral("SETOR_ENTRADA_ESTOQUE_MPRIMA"));
        COD_MARCA_EMPRESA =
            sis.GetParametro(QStringLiteral("GERAR_PED_INDUSTRIALIZACAO"), QStringLiteral("COD_MARCA_EMPRESA"));
    }
    EXIBIR_ATU_CODCXUNIT = flag(QStringLiteral("EXIBIR_ATU_CODCXUNIT"));

    SETOR_PADRAO = semErro(ini(QStringLiteral("SETOR_PADRAO")));
    FUNCIONARIO_PADRAO = semErro(ini(QStringLiteral("FUNCIONARIO_PADRAO")));
    MODO_BIPAGEM = ini(QStringLiteral("MODO_BIPAGEM")) == QLatin1String("S");
    // On unless the ini says "N", but always off in scan mode, so MODO_BIPAGEM must be read first.
    EXIBIR_PAG_GERAL = ini(QStringLiteral("EXIBIR_PAG_GERAL")) != QLatin1String("N") && !MODO_BIPAGEM;
    EXIBIR_PAG_ATU_DIA_SETOR = ini(QStringLiteral("EXIBIR_PAG_ATU_DIA_SETOR")) == QLatin1String("S");
    EXIBIR_PAG_DET_SETOR = ini(QStringLiteral("EXIBIR_PAG_DET_SETOR")) != QLatin1String("N");
    EXIBIR_PAG_DET_FICHA_CORTE = ini(QStringLiteral("EXIBIR_PAG_DET_FICHA_CORTE")) == QLatin1String("S");
    PORTA_UDP = digitosIniciais(ini(QStringLiteral("PORTA_UDP")));
    {
        bool ok = false;
        const int t = ini(QStringLiteral("TEMPO_LIMITE_LEITURA")).trimmed().toInt(&ok);
        // Falls back to 10 when the value is not an integer or is below 1: "0" gives 10, " 15 "
        // gives 15.
        TEMPO_LIMITE_LEITURA = ok && t >= 1 ? t : 10;
    }
    SETOR_GRAVAR_CODCXCOLET_ATU = ini(QStringLiteral("SETOR_GRAVAR_CODCXCOLET_ATU"));

    QTDE_CODIGO_CRACHA = num(QStringLiteral("QTDE_CODIGO_CRACHA"));
    // An unset value, read as 0, becomes 10.
    if (QTDE_CODIGO_CRACHA == 0) QTDE_CODIGO_CRACHA = 10;
    // Clamped to 1..30: 0 becomes 1 and 45 becomes 30, keeping the previous days within what the
    // sector panel shows.
    QTDE_DIAS_ANTERIOR = qBound(1, num(QStringLiteral("QTDE_DIAS_ANTERIOR")), 30);
    ALTERAR_DATA_BAIXA = flag(QStringLiteral("ALTERAR_DATA_BAIXA"));
    SETOR_BX_FICHA_CORTE = txt(QStringLiteral("SETOR_BX_FICHA_CORTE"));
    SETOR_ENT_PRONTA_ENTREGA_PARC = txt(QStringLiteral("SETOR_ENT_PRONTA_ENTREGA_PARC"));
    EXIBIR_LABEL_MSG_REDUZIDO = flag(QStringLiteral("EXIBIR_LABEL_MSG_REDUZIDO"));
    EXIBIR_FOTO_PRODUTO_BAIXADO = flag(QStringLiteral("EXIBIR_FOTO_PRODUTO_BAIXADO"));
    BLOQUEAR_SUBFICHA = flag(QStringLiteral("BLOQUEAR_SUBFICHA"));
    PERMITIR_ATU_SOMENTE_CODBARRAS = flag(QStringLiteral("PERMITIR_ATU_SOMENTE_CODBARRAS"));
    CAMPO_QTDE_CASA_DECIMAL = flag(QStringLiteral("CAMPO_QTDE_CASA_DECIMAL"));
    FILIAL_ESTOQUE = sis.GetParametroInt(QStringLiteral("PRODUCAO_ESTOQUE"), QStringLiteral("FILIAL_ESTOQUE"));
    // Only an alert: the station still starts with no production stock branch.
    if (FILIAL_ESTOQUE < 1)
        avisar(false, QStringLiteral("A filial do estoque de produção não foi configurada na tabela PARAM.\n"
                                  "Grupo: PRODUCAO_ESTOQUE, Param: FILIAL_ESTOQUE"));
    FICHA_SETOR_OPERACAO_TEMPO =
        sis.GetParametro(QStringLiteral("GERAR_FICHA_PRODUCAO"), QStringLiteral("FICHA_SETOR_OPERACAO_TEMPO"))
        == QLatin1String("S");
    REGISTRA_VOLUME_BX_PARCIAL = flag(QStringLiteral("REGISTRA_VOLUME_BX_PARCIAL"));
    QTDE_DIAS_PROG_PEND = num(QStringLiteral("QTDE_DIAS_PROG_PEND"));
    // An unset value, read as 0, becomes 5.
    if (QTDE_DIAS_PROG_PEND == 0) QTDE_DIAS_PROG_PEND = 5;

    BLOQUEAR_ATU_PROG_ENCERRADA = flag(QStringLiteral("BLOQUEAR_ATU_PROG_ENCERRADA"));
    VALIDA_BX_REQ_MP_COD_SETOR_ATU = txt(QStringLiteral("VALIDA_BX_REQ_MP_COD_SETOR_ATU"));
    VALIDA_BX_REQ_MP_COD_SETOR_MP = txt(QStringLiteral("VALIDA_BX_REQ_MP_COD_SETOR_MP"));
    BAIXA_POR_SUBFICHA = flag(QStringLiteral("BAIXA_POR_SUBFICHA"));
}

void TConfigEstacao::MostrarAvisos(TSistema& sis) const
{
    for (const TAvisoInicio& a : AvisosInicio) {
        // Errors and alerts are shown in the order Ler recorded them.
        if (a.Erro) sis.Erro(a.Texto);
        else sis.Alerta(a.Texto);
    }
}

TConfigQuilar TConfigEstacao::ConfigDm() const
{
    TConfigQuilar c;
    c.BloquearAtuProgEncerrada = BLOQUEAR_ATU_PROG_ENCERRADA;
    c.ValidaBxReqMpCodSetorAtu = VALIDA_BX_REQ_MP_COD_SETOR_ATU;
    c.ValidaBxReqMpCodSetorMp = VALIDA_BX_REQ_MP_COD_SETOR_MP;
    c.BaixaPorSubFicha = BAIXA_POR_SUBFICHA;
    c.BaixaParcial = BAIXA_PARCIAL;
    c.BaixaSetorEntrada = BAIXA_SETOR_ENTRADA;
    c.FilialEstoque = FILIAL_ESTOQUE;
    c.VerificaLiberacaoItemTalao = VERIFICA_LIBERACAO_ITEM_TALAO;
    c.SetorBxFichaCorte = SETOR_BX_FICHA_CORTE;
    return c;
}

TConfigPaineis TConfigEstacao::ConfigPaineis() const
{
    TConfigPaineis c;
    c.ModoBipagem = MODO_BIPAGEM;
    c.QtdeDiasAnterior = QTDE_DIAS_ANTERIOR;
    c.QtdeDiasProgPend = QTDE_DIAS_PROG_PEND;
    c.ExibirPagDetFichaCorte = EXIBIR_PAG_DET_FICHA_CORTE;
    c.CampoQtdeCasaDecimal = CAMPO_QTDE_CASA_DECIMAL;
    c.BaixaSetorEntrada = BAIXA_SETOR_ENTRADA;
    c.CodEmpresa = CodEmpresa;
    c.ExibirAtuCodCxUnit = EXIBIR_ATU_CODCXUNIT;
    c.EsteiraQtde = ESTEIRA_QTDE;
    c.EsteiraTempo = ESTEIRA_TEMPO;
    c.Esteira1TempoSetor = ESTEIRA1_TEMPO_SETOR;
    return c;
}

TConfigBaixaMPrima TConfigEstacao::ConfigBaixaMPrima() const
{
    TConfigBaixaMPrima c;
    c.BX_ESTOQUE_MPRIMA_TALAO = BX_ESTOQUE_MPRIMA_TALAO;
    c.FILIAL_BX_ESTOQUE_TALAO = FILIAL_BX_ESTOQUE_TALAO;
    c.TIPOPED_BX_ESTOQUE_TALAO = TIPOPED_BX_ESTOQUE_TALAO;
    c.SETOR_BX_ESTOQUE_TALAO = SETOR_BX_ESTOQUE_TALAO;
    c.BX_ESTOQUE_MPRIMA_FICHA = BX_ESTOQUE_MPRIMA_FICHA;
    c.FILIAL_BX_ESTOQUE_FICHA = FILIAL_BX_ESTOQUE_FICHA;
    c.TIPOPED_BX_ESTOQUE_FICHA = TIPOPED_BX_ESTOQUE_FICHA;
    c.SETOR_BX_ESTOQUE_FICHA = SETOR_BX_ESTOQUE_FICHA;
    return c;
}

QStringList TConfigEstacao::MarcasEmpresa() const
{
    // The empty case returns an empty list, since splitting an empty string would give one empty
    // entry; the codes are not trimmed.
    if (COD_MARCA_EMPRESA.isEmpty()) return {};
    return COD_MARCA_EMPRESA.split(QLatin1Char(','));
}

// The same rule the updated-sectors panel uses for its entry columns, fed with this station's
// company code and entry-posting setting.
bool TConfigEstacao::ModoEntradaSaida() const { return ::ModoEntradaSaida(CodEmpresa, BAIXA_SETOR_ENTRADA); }
