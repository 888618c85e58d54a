#pragma once
// Settings of the posting station, read once when the screen is created, in the order of the
// settings table (the start-up warnings are kept in that order). Members carry the
// settings' own names. The only reader of these settings: the data module, the panels and the
// raw-material issue get their slices from here.
#include <QString>
#include <QStringList>
#include <QVector>

class TSistema;
struct TConfigBaixaMPrima;
struct TConfigPaineis;
struct TConfigQuilar;

struct TConfigEstacao {
    // bar-code layout (1-based start, length)
    int PROG_POSINI = 0, PROG_TAM = 0, FICHA_POSINI = 0, FICHA_TAM = 0;
    int SUBFICHA_POSINI = 0, SUBFICHA_TAM = 0, SETOR_POSINI = 0, SETOR_TAM = 0;
    int ESTEIRA_QTDE = 0;
    int ESTEIRA_TEMPO = 0;
    QString ESTEIRA1_TEMPO_SETOR;
    bool BAIXA_SETOR_ENTRADA = false;
    bool BAIXA_PARCIAL = false;
    bool BAIXA_PARCIAL_GRAVAR_DIRETO = false;
    bool RETORNO_PARCIAL = false;           // group SERVICO_EXTERNO
    bool BAIXA_PARCIAL_QTDE_GRADE = true;   // on unless exactly "N"
    bool BAIXA_POR_TALAO = false;
    bool VERIFICA_LIBERACAO_ITEM_TALAO = false;
    bool BAIXA_POR_CRACHA = false;          // also on at company "DORIVA"
    bool ModoInjetora = false;              // group EFICIENCIA_PRODUCAO, TIPO = "INJETORA"
    bool SEMPRE_SELEC_TODOS_SETORES = false;
    bool REPLICAR_ATU_PED_IND_PROG_ORIG = false;
    int CODRELATORIO_LASER_BX_PARCIAL = 0;
    bool DESABILITAR_SOM_MENSAGEM = false;
    bool VALIDAR_QTDE_BAIXA_PARCIAL = false;
    bool BLOQ_DIG_CAMPO_CODBARRAS = false;
    bool BX_ESTOQUE_MPRIMA_TALAO = false;
    int FILIAL_BX_ESTOQUE_TALAO = 0;
    QString TIPOPED_BX_ESTOQUE_TALAO, SETOR_BX_ESTOQUE_TALAO;
    bool BX_ESTOQUE_MPRIMA_FICHA = false;
    int FILIAL_BX_ESTOQUE_FICHA = 0;
    QString TIPOPED_BX_ESTOQUE_FICHA, SETOR_BX_ESTOQUE_FICHA;
    int FILIAL_ENTRADA_ESTOQUE_MPRIMA = 0;
    QString SETOR_ENTRADA_ESTOQUE_MPRIMA;
    QString COD_MARCA_EMPRESA;              // group GERAR_PED_INDUSTRIALIZACAO
    bool EXIBIR_ATU_CODCXUNIT = false;
    // station file, section QUILAR
    QString SETOR_PADRAO;                   // "ERRO" reads as empty
    QString FUNCIONARIO_PADRAO;             // "ERRO" reads as empty
    bool MODO_BIPAGEM = false;
    bool EXIBIR_PAG_GERAL = true;           // on unless "N"; off in MODO_BIPAGEM
    bool EXIBIR_PAG_ATU_DIA_SETOR = false;
    bool EXIBIR_PAG_DET_SETOR = true;
    bool EXIBIR_PAG_DET_FICHA_CORTE = false;
    int PORTA_UDP = 0;
    // Seconds the database has to answer each call of an operator's action; a reading that gets no
    // answer in time is abandoned (not a number or below 1: the default).
    int TEMPO_LIMITE_LEITURA = 10;
    QString SETOR_GRAVAR_CODCXCOLET_ATU;
    // PARAM again
    int QTDE_CODIGO_CRACHA = 10;
    int QTDE_DIAS_ANTERIOR = 1;             // 1..30
    bool ALTERAR_DATA_BAIXA = false;
    QString SETOR_BX_FICHA_CORTE;
    QString SETOR_ENT_PRONTA_ENTREGA_PARC;
    bool EXIBIR_LABEL_MSG_REDUZIDO = false;
    bool EXIBIR_FOTO_PRODUTO_BAIXADO = false;
    bool BLOQUEAR_SUBFICHA = false;
    bool PERMITIR_ATU_SOMENTE_CODBARRAS = false;
    bool CAMPO_QTDE_CASA_DECIMAL = false;
    int FILIAL_ESTOQUE = 0;                 // group PRODUCAO_ESTOQUE
    bool FICHA_SETOR_OPERACAO_TEMPO = false; // group GERAR_FICHA_PRODUCAO
    bool REGISTRA_VOLUME_BX_PARCIAL = false;
    int QTDE_DIAS_PROG_PEND = 5;
    // the validation's own
    bool BLOQUEAR_ATU_PROG_ENCERRADA = false;
    QString VALIDA_BX_REQ_MP_COD_SETOR_ATU, VALIDA_BX_REQ_MP_COD_SETOR_MP;
    bool BAIXA_POR_SUBFICHA = false;

    // Company code of the station file (CodEmpresa), kept for the customer variants.
    QString CodEmpresa;
    // User name held by the system object.
    QString Usuario;

    // A start-up box (Erro or Alerta) about an incomplete setting.
    struct TAvisoInicio {
        bool Erro = false;
        QString Texto;
    };
    // Filled by Ler in reading order; shown by MostrarAvisos once the screen's data module stands, so a
    // database that cannot serve the screen gives its own cause alone, not after these.
    QVector<TAvisoInicio> AvisosInicio;

    // Reads everything in table order, collecting the start-up boxes.
    void Ler(TSistema& sis);
    void MostrarAvisos(TSistema& sis) const;

    // Derived rules.
    bool ModoEntradaSaida() const;
    bool PostagemSomenteCodigo() const { return PERMITIR_ATU_SOMENTE_CODBARRAS || BLOQ_DIG_CAMPO_CODBARRAS; }
    bool UsuarioSuporte() const { return Usuario == QLatin1String("TARVO"); }
    bool EtiquetaVisivel() const { return CODRELATORIO_LASER_BX_PARCIAL >= 1 && UsuarioSuporte(); }
    // Brand list of raw-material entries (COD_MARCA_EMPRESA split at commas; empty when unset).
    QStringList MarcasEmpresa() const;

    // The slices handed to the data module, the panels and the raw-material issue.
    TConfigQuilar ConfigDm() const;
    TConfigPaineis ConfigPaineis() const;
    TConfigBaixaMPrima ConfigBaixaMPrima() const;
};
