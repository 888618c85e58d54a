#pragma once
// The production data module behind the posting screen: whether a reading may be posted
// (ValidarAtualizacao) and the small database services the posting paths call around a posting.
// Writes join the connection's active transaction when there is one (the posting path wraps a
// whole reading in one); LiberarItemTalao opens its own when there is none.
#include "sql/tsqlquery.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class TConexao;
class TdmEstoqueProducao;
class TValidacaoAtualizacao;

// The reading being validated and posted. The screen fills the input fields, copies the record into
// the module, validates, and on success reads the output fields back.
struct TDadosQuilar {
    // in
    QString Setor;
    QString Funcionario;
    QString Tipo;               // "F", "S", "T", "I", "O", "FC"
    QString TipoOperacaoSetor;
    QString Prog;
    QString Ficha;
    QString SubFicha;
    QString Operacao;
    qint32 IdSubProd = 0;
    qint32 IdFichaCorte = 0;
    qint32 CodCxColet = 0;
    bool BaixaPorSubFicha = false;
    // out
    QString TipoAtualizacao;
    QString CampoData;          // "DTSAIDA_PS" or "DTENTRADA_PS"
    QString CampoHora;          // "HORASAIDA_PS" or "HORAENTRADA_PS"
    bool ModoEntrada = false;
    QDateTime DataHora;         // server time taken at validation
    double Qtde = 0;
    qint32 FilialEstoque = 0;
    bool VerificaLiberacaoItem = false;
};

struct TRetorno {
    bool Ok = false;
    QString Mensagem;
};

// A decoded reading, as the posting paths build it before mapping it into TDadosQuilar.
struct TDadosValidacaoSetor {
    QString Prog;
    QString Ficha;
    QString SubFicha;
    QString Tipo;
    qint32 IdSubProd = 0;
    qint32 CodCxColet = 0;
    qint32 IdFichaCorte = 0;
    QString Operacao;
};

// Settings of the module, handed in at creation (TConfigEstacao reads them).
struct TConfigQuilar {
    bool BloquearAtuProgEncerrada = false;      // QUILAR/BLOQUEAR_ATU_PROG_ENCERRADA
    QString ValidaBxReqMpCodSetorAtu;           // QUILAR/VALIDA_BX_REQ_MP_COD_SETOR_ATU
    QString ValidaBxReqMpCodSetorMp;            // QUILAR/VALIDA_BX_REQ_MP_COD_SETOR_MP
    bool BaixaPorSubFicha = false;              // QUILAR/BAIXA_POR_SUBFICHA
    bool BaixaParcial = false;                  // QUILAR/BAIXA_PARCIAL
    bool BaixaSetorEntrada = false;             // QUILAR/BAIXA_SETOR_ENTRADA
    qint32 FilialEstoque = 0;                   // PRODUCAO_ESTOQUE/FILIAL_ESTOQUE
    bool VerificaLiberacaoItemTalao = false;    // QUILAR/VERIFICA_LIBERACAO_ITEM_TALAO
    QString SetorBxFichaCorte;                  // QUILAR/SETOR_BX_FICHA_CORTE
};

// Entry/exit mode: a sector's first reading of a sheet is its entry, the next one its exit. The
// screen names the company by its code, the validation by the name in CONFIG.
bool ModoEntradaSaida(const QString& empresa, bool baixaSetorEntrada);

// The order items of a sheet (parameters PROG and FICHA) with product and pattern descriptions and
// the product's initial sector: read by the validation, the posting and the day page alike.
QString SqlItensFicha(bool comSetoresProduto = false);

// The postings of a sheet with each sector's grouping sector (SETOR_AGRUP), narrowed as asked;
// parameters PROG, FICHA and, when narrowed, SUBFICHA, SETOR, SUBPROD and SUBPROD_MPRIMA. The
// validation and the sectors-updated panel share the text, so the panel knows the validation's set.
QStringList SqlPostagensFicha(bool porSubFicha, bool porSetor, bool porSubProd, bool porSubProdMPrima);

class TdmQuilar {
public:
    // Loads the caches. The connection must outlive the module.
    TdmQuilar(TConexao* conexao, const TConfigQuilar& config);
    ~TdmQuilar();
    TdmQuilar(const TdmQuilar&) = delete;
    TdmQuilar& operator=(const TdmQuilar&) = delete;

    void AtribuirConexao(TConexao* conexao);
    TConexao* Conexao() const { return m_conexao; }
    // Reloads the sector, badge and employee caches when sectors or employees changed since the
    // last load (changes made at other stations count at the next reading). `lida`: a row that
    // already holds the signature's columns (read with other things in one statement).
    void AtualizarCadastros(const TSQLQuery* lida = nullptr);
    // The signature's columns (ASSINATURA, NOME_EMPRESA, DATA_HORA) as select items, and the FROM
    // clause they read: the registers' change mark when the database keeps it, else their scan.
    static QString ColunasAssinatura();
    QString OrigemAssinatura();
    // Whether the database keeps the registers' change mark (asked once per connection).
    bool MarcaCadastros();
    const TConfigQuilar& Config() const { return m_config; }
    // Every sector's grouping sector ("" when none), from the cache AtualizarCadastros keeps.
    QHash<QString, QString> Agrupamentos() const;
    // How many times the caches were loaded (creation included).
    int CargasCadastros() const { return m_cargasCadastros; }

    // --- the reading
    TDadosQuilar DadosQuilar;
    static void LimparDados(TDadosQuilar& dados);
    // Validates DadosQuilar in place (the checks: tvalidacaoatualizacao.h). Writes nothing.
    TRetorno ValidarAtualizacao();
    // Copies `dados` in, validates, and copies the record back into `dados`.
    TRetorno ValidarAtualizacao(TDadosQuilar& dados);
    // The ticket's turn in the reading's transaction, with the reading's id (none: a null id): now,
    // or with the next validation's first read.
    void TomarVezFicha(const QString& chave, const QString& idLeitura = {});
    void TomarVezFichaNaValidacao(const QString& chave, const QString& idLeitura = {});
    bool VezFichaPendente() const;
    void DescartarVezFicha();
    // Ok when the sheet has no per-sector operation sheet with operations still to record.
    TRetorno VerificarFichaOperacaoSetor(const QString& prog, const QString& ficha, const QString& setor);

    // --- cut sheets
    bool SetorBaixaFichaCorte(const QString& setor) const;
    void GravarAtuFichaCorte(const QDateTime& dataSaida);

    // --- look-ups; on success the row stays readable through the accessor below until the next call
    bool LocalizarCxColetiva(qint32 codigo, QString& mensagem);
    bool LocalizarSubProd(qint32 id, QString& mensagem);
    bool LocalizarFichaOpSetor(qint32 id, QString& mensagem);
    TSQLQuery& CxColetiva() { return m_sqlCxColetiva; }
    TSQLQuery& SubProd() { return m_sqlSubProd; }
    TSQLQuery& FichaOpSetor() { return m_sqlFichaOpSetor; }

    // --- stock and order items
    void LiberarItemTalao(qint32 codCxColet, qint32 filialEstoque, const QDateTime& dataHora, const QString& usuario,
                          const QString& setor);
    void EntradaEstoqueProducao(qint32 filialEstoque, const QString& setor, const QDateTime& dataHora,
                                const QString& usuario, const QString& subFicha, const QString& ficha,
                                const QString& prog, const QString& itemPed = {}, const QString& pedido = {});
    void AtualizarSitItensFicha(const QString& prog, const QString& ficha, const QString& setor);
    // The stock module, created on first use and owned here.
    TdmEstoqueProducao& EstoqueProducao();

    // --- operations of a per-sector operation sheet (use DadosQuilar)
    void GravarOperacaoSetor();
    bool OperacoesSetorAtualizadas();
    double TotalParesFicha();
    bool SubFichaExiste(const QString& prog, const QString& ficha, const QString& subFicha);

    // --- outsourced work
    void GravarRetornoExterno(const QString& setor, const QString& prog, const QString& usuario,
                              const QDateTime& dataRetorno, qint32 idProducaoSetor, double qtde,
                              const QString& tipoServico, const QString& setorSaida, const QString& subFicha,
                              const QString& ficha);

    // --- small services
    QString NomeSetor(const QString& codigo);
    QString NomeFuncionario(const QString& codigo) const;
    QString NomeEmpresa();
    QDateTime DataHoraServidor();
    // The validation's entry/exit mode: company name in CONFIG and BAIXA_SETOR_ENTRADA.
    bool ModoEntradaSaida();
    static QDate DataSemHora(const QDateTime& dataHora);

    // --- caches (read-only for callers)
    TSQLQuery& Setores() { return m_sqlSetores; }
    TSQLQuery& Funcionarios() { return m_sqlFuncionarios; }
    TSQLQuery& Crachas() { return m_sqlCrachas; }
    // Column of a production sector from the cache; null when the sector is not in it.
    QVariant DadoSetor(const QString& codigo, const QString& campo) const;
    // Employee code of an active badge (badge cache), empty when none.
    QString FuncionarioPorCracha(const QString& cracha) const;

    // --- result sets left open by the validation
    TSQLQuery& ItensFicha();     // order items of the sheet
    TSQLQuery& Postagens();      // postings of the reading (all sectors)
    // Whether Postagens() holds what the last validation loaded, in the transaction still running.
    bool PostagensDaValidacao() const;
    TSQLQuery& OperacoesSetor() { return m_sqlOperacoesSetor; } // operations recorded per sector
    TSQLQuery& FichaCorte();     // the cut sheet of an "FC" reading

private:
    // The validation's checks read the caches and the operation-sheet set directly.
    friend class TValidacaoAtualizacao;

    void CarregarCaches();
    void PurgarMarcasCadastros();
    QString AssinaturaCadastros();
    QString AssinaturaDe(const TSQLQuery& linha);
    int LinhaSetor(const QString& codigo) const;
    QVariant ValorSetor(int linha, const QString& campo) const;
    void AbrirOperacoesSetor(const QString& prog, const QString& ficha, const QString& subFicha,
                             const QString& setor);
    bool OperacaoRegistrada(const QString& operacao);

    void GravarLog(const QString& chave, const QString& arq, const QString& campo, const QString& usuario,
                   const QDateTime& data, const QString& vrAnt, const QString& vrAtu);

    TConexao* m_conexao = nullptr;
    TConfigQuilar m_config;
    std::unique_ptr<TdmEstoqueProducao> m_estoque;
    std::unique_ptr<TValidacaoAtualizacao> m_validacao;

    // caches and their indexes
    TSQLQuery m_sqlSetores, m_sqlFuncionarios, m_sqlCrachas;
    QHash<QString, int> m_idxSetor, m_idxFuncionario, m_idxCracha;
    QString m_assinaturaCadastros;
    bool m_cachesCarregados = false;
    std::optional<bool> m_marcaCadastros; // unknown until asked on this connection
    int m_cargasCadastros = 0;
    TSQLQuery m_sqlAssinatura, m_sqlAgrupamentos, m_sqlFuncSetor;
    QHash<QString, QStringList> m_membrosAgrup;     // grouping sector -> its members
    QHash<QString, QStringList> m_funcionariosSetor; // sector -> its own employees
    // read with the last signature (the reading's own transaction)
    QString m_nomeEmpresaCadastros;
    QDateTime m_dataHoraCadastros;

    // statements, kept so their prepared handles are reused
    TSQLQuery m_sqlNomeEmpresa, m_sqlDataHora, m_sqlNomeSetor, m_sqlGravaLog;
    TSQLQuery m_sqlCxColetiva, m_sqlSubProd, m_sqlFichaOpSetor;
    TSQLQuery m_sqlGravarFichaCorte, m_sqlOpSetorPendente;
    TSQLQuery m_sqlOperacoesSetor, m_sqlInserirOperacao, m_sqlOpPlanejadas, m_sqlTotalPares, m_sqlSubFichaExiste;
    TSQLQuery m_sqlLiberarItem, m_sqlSitItem, m_sqlAtuSitItem;
    TSQLQuery m_sqlTotaisFicha;
    TSQLQuery m_sqlExterno, m_sqlInserirRetorno;
};
