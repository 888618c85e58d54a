#pragma once
// TEstacao's insides, shared by its source files only: the collaborators it owns, the lists it
// loaded, the state of the reading under way and the statements it keeps prepared.
#include "station/testacao.h"

#include "data/tbaixamprima.h"
#include "data/tdmquilar.h"
#include "sql/tsqlquery.h"
#include "station/itocadortom.h"
#include "station/paineis/tpaineis.h"
#include "station/tnotificadoretiqueta.h"

#include <QVariantMap>

class TConexao;

struct TEstacao::Privado {
    Privado(IVisaoEstacao& v, ITocadorTom* t) : visao(v), tocador(t) {}

    // Each part of the station binds its own statements to the connections (at creation).
    void PrepararPostagem(TConexao* con);
    void PrepararSeletores(TConexao* con);
    void PrepararTalao(TConexao* con);
    void PrepararInjetora(TConexao* con);
    void PrepararParcial(TConexao* con);

    IVisaoEstacao& visao;
    ITocadorTom* tocador;
    std::unique_ptr<ITocadorTom> silencioso;
    TConfigEstacao cfg;
    bool timer1 = true; // enabled at design time

    std::unique_ptr<TdmQuilar> dm;
    std::unique_ptr<TPaineis> paineis;
    std::unique_ptr<TBaixaMPrima> baixaMPrima;
    std::unique_ptr<TNotificadorEtiqueta> notificador = std::make_unique<TNotificadorEtiqueta>();

    QVector<TFuncionarioLista> listaFuncionarios; // employee picker list
    QVector<TCodigoDescricao> operacoes, tiposQuilar, cores;

    QString ultimaRecusa;
    bool adiarErro = false;      // the caller shows a refusal after its transaction ends
    QDateTime dataHoraValidacao; // server time read by the last accepted validation
    quint64 epocaValidacao = 0, geracaoValidacao = 0; // the transaction that read it
    TSQLQuery* itens = nullptr;  // order items of the last accepted reading
    QVariantMap linhaGravada;    // the posting row as written, for the sectors-updated panel
    TBaixaParcial bxParcial;
    TLeituraCodigo leituraParcial; // the sheet reading the partial posting portions

    // statements, kept so prepared handles are reused
    TSQLQuery sqlItens, sqlInserirSaida, sqlInserirEntrada, sqlCompletarEntrada;
    TSQLQuery sqlExterno, sqlReplicar, sqlInserirReplica;
    TSQLQuery sqlMPrimaProcesso, sqlOrdemEntradaMP, sqlInserirEntradaMP, sqlCodCxUnit;
    TSQLQuery sqlFoto, sqlSetoresFunc, sqlFuncSetor, sqlLista;
    TSQLQuery sqlCxColetAtu, sqlInjContaSub, sqlInjContaBaixa, sqlInjContaBaixaRelogio, sqlInjSubFicha;
    TSQLQuery sqlInjUltima, sqlInjOperacao, sqlInjInserirOp;
    TSQLQuery sqlGradeFicha, sqlGradeSubFicha, sqlGradePostada, sqlUltVolume;
    TSQLQuery sqlIdParcial, sqlInserirParcial, sqlInserirGradeParcial;

    // a lost connection and a reading in doubt
    TConexao* conexao = nullptr;
    bool naConexao = false;                // an action of ExecutarNaConexao is under way
    QString descricaoLeitura;              // what that action reads
    QString idEmCommit, chaveEmCommit;     // the reading's id and its turn's key, with the commit under way
    bool leituraPropria = false;           // inside TransacaoLeitura, in a transaction of its own
    QString duvidaId, duvidaChave, duvidaDescricao; // the reading whose commit got no answer
    QString prefixoLeitura;                // this station's readings' ids: the prefix and a count
    quint64 contadorLeituras = 0;
    TSQLQuery sqlProcurarLeitura;
};

namespace estacao {

inline bool empresa(const TConfigEstacao& c, const char* codigo) { return c.CodEmpresa == QLatin1String(codigo); }

} // namespace estacao
