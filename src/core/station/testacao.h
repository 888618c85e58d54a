#pragma once
// The posting station's logic: screen state, settings, decoding of readings, the validation flow,
// the sheet / sub-sheet posting with its follow-ups, the manual posting moment, label broadcasts,
// the pickers' lists and the message strip with its tones. The posting screen drives it through
// IVisaoEstacao; tests and the benchmark drive the very same code with a recording view.
//
// One reading is one unit of work: validation, the posting row and every database write of its
// follow-ups run in one transaction on Sistema().Conexao; counters, panels, broadcasts, tones and
// the green message come only after the commit. A failure rolls everything back and propagates.
#include "station/tgradeparcial.h"
#include "station/ivisaoestacao.h"
#include "station/tconfigestacao.h"
#include "station/tdatabaixa.h"
#include "station/tdecodificador.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class IPainelFichaCorte;
class ITocadorTom;
class TBaixaMPrima;
class TdmQuilar;
class TPaineis;
class TSQLQuery;
struct TDadosValidacaoSetor;
class TTransacao;

class TEstacao : public IPesquisaFuncionarioParent {
public:
    // The view and the tone player must outlive the station; no player: silent.
    explicit TEstacao(IVisaoEstacao& visao, ITocadorTom* tocador = nullptr);
    ~TEstacao() override;
    TEstacao(const TEstacao&) = delete;
    TEstacao& operator=(const TEstacao&) = delete;

    // --- life cycle (the screen's creation and show handlers call these)
    // Reads the settings (start-up boxes through Mensagens()), creates the data module, the lists
    // and the panels, and loads them.
    void Criar();
    // Default sector / employee (or the customer variants), day views, conveyor.
    void Mostrar();

    // --- screen state (all cleared at creation)
    QString SetorAtual;
    QString FuncionarioAtual;
    QString TipoOperacaoSetor;   // "I", "E" or empty
    QString TipoQuilarSetor;     // update type chosen with F4 (TABELA "AP")
    QString TipoAtualizacao;     // from the last accepted validation
    QString CampoData, CampoHora;
    bool EhSubFicha = false;
    QDateTime DataBaixaManual;   // invalid = use the server's clock

    const TConfigEstacao& Config() const;
    TConfigEstacao& Config();
    QStringList MarcasEmpresa;   // COD_MARCA_EMPRESA split at commas

    TdmQuilar& Dm();
    TPaineis& Paineis();

    // --- readings
    // Enter in the code field with text: ProcessarCodigoBarras, then the code field is emptied.
    void EnterCodigoBarras();
    void ProcessarCodigoBarras();
    void LerCracha();
    // The ticket typed in the manual fields, or a sheet / sub-sheet reading.
    void AtualizarFicha();
    void AtualizarFicha(TLeituraCodigo l);
    // Fills the data module's record, validates; on success sets TipoAtualizacao / CampoData /
    // CampoHora, loads the order items and the sheet's postings, and gives the quantity.
    bool ValidarLeitura(const TDadosValidacaoSetor& dados, double& qtde);
    TDataBaixa ObterDataBaixa();
    // Message of the last refused validation (also for cut sheets, whose refusal is not shown here).
    const QString& UltimaRecusa() const;

    // Manual fields: leaving program / sheet pads them; Enter in the sub-sheet posts the typed ticket.
    void SairProg();
    void SairFicha();
    void EnterSubFicha();
    // In badge mode and reader mode the code field takes no menu: a right click there is refused
    // with "Opção inválida!". CliqueDireitoCodigoBarras returns whether it refused the click.
    bool RecusaMenuCodigoBarras() const;
    bool CliqueDireitoCodigoBarras();

    // --- follow-ups shared by every posting path (they join the reading's transaction)
    void RetornarExterno(const TLeituraCodigo& l, const QString& tipoServico, const QString& setorSaida);
    // Returns the number of replicas written.
    int ReplicarProgOrigem(const QString& setor, const QString& prog, const QString& ficha);
    void EntradaMPrimaProcesso(const QString& prog, const QString& ficha, const QDateTime& stamp,
                               const QString& setor);
    void NotificarEtiquetaUnitaria(qint32 codCxColet);
    void NotificarPortaSetor(const QString& prog, const QString& ficha, int porta);

    // --- the other reading kinds: collective box, sub-product id, per-sector operation sheet and,
    // in moulding-line mode, the raw-material sub-sheet id in the code field. Like AtualizarFicha,
    // each reading is one transaction and the screen hears of it only after the commit.
    void AtualizarTalao(TLeituraCodigo l);
    void AtualizarSubProd(TLeituraCodigo l);
    void AtualizarFichaOperacao(TLeituraCodigo l);
    void AtualizarInjetora(TLeituraCodigo l);
    void AbrirBaixaParcial(const TLeituraCodigo& l);
    // The refusal of a reading whose ticket other stations kept posting while it waited its turn.
    static QString MensagemFichaEmUso();

    // --- cut sheets (F5, panel pfFichaCorte)
    // Warns when there is no sector or the sector may not post cut sheets; otherwise asks the view
    // for the panel.
    void AbrirFichaCorte();
    // One code read in the panel ("28" + the cut sheet's id): validation, the FICHA_CORTE_ATU_SETOR
    // row (one transaction), then the panel's fields, the screen's posting date and the counters.
    // Refusals go to the panel's strip and write nothing.
    void AtualizarFichaCorte(const QString& codigo, IPainelFichaCorte& painel);

    // --- partial posting by size grid (BAIXA_PARCIAL; AbrirBaixaParcial opens it after validation)
    // The pairs still pending per size of the reading in the current sector, into
    // BaixaParcial().Pendente (planned pairs, less those posted, with BAIXA_PARCIAL_QTDE_GRADE).
    void CarregarGradeParcial(const TLeituraCodigo& l);
    // "Gravar" (and the direct save): recomputes the pending grid, checks the typed quantities,
    // then writes the posting, its sizes and follow-ups in one transaction; counters, message and
    // label after the commit. Database errors propagate with nothing written.
    TResultadoGravarParcial GravarBxParcial();
    TBaixaParcial& BaixaParcial();
    // The label of a partial posting. The report service prints it: codRelatorio > 0 straight to
    // that report, 0 through the report chooser ("Etiqueta"). Unset while no report service
    // exists, and then no label is printed.
    std::function<void(const TBaixaParcial& baixa, int codRelatorio)> ImprimirRelatorioEtiquetaParcial;
    void ImprimirEtiquetaParcial(); // after a save, with CODRELATORIO_LASER_BX_PARCIAL > 0
    void EtiquetaParcial();         // "Etiqueta"

    // --- message strip and tones
    void MostrarMensagem(const QString& texto);
    void MostrarErro(const QString& texto);

    // --- station block
    void SelecionarSetor(const QString& codigo);
    void SelecionarFuncionario(const QString& codigo);
    void DefinirOperacaoSetor(const QString& codigo);
    void ExibirFotoProduto(const QString& prod, const QString& padron);
    // Timer1 fired (every 30 s while enabled).
    void Timer1Timer();
    // "Atualizar Informações".
    void AtualizarInformacoes();

    // --- a lost connection, a silent server and a reading in doubt (testacaoconexao.cpp)
    // Runs one operator action on the database within the response limit (TEMPO_LIMITE_LEITURA).
    // A lost link or a silent server ends it with the red strip, never an error box; the next action
    // reconnects. A reading whose commit got no answer is in doubt: the next action first looks its
    // id up and tells the operator whether it was posted, and does nothing else. `descricao` names
    // the reading (its code, or program/sheet/sub-sheet).
    void ExecutarNaConexao(const QString& descricao, const std::function<void()>& acao);
    // The reading in doubt, until the database has been asked ("" when none).
    QString LeituraEmDuvida() const;
    // A scan that came while the server had not yet answered the reading before it.
    void RecusarLeituraEmEspera(const QString& codigo);
    static QString MensagemLeituraEmEspera(const QString& codigo);

    // --- pickers and their lists
    QVector<TSetorLista> SetoresDoFuncionario();
    QVector<TFuncionarioLista> FuncionariosDoSetor();
    QVector<TFuncionarioLista> ListarTodosFuncionarios() override;
    const QVector<TCodigoDescricao>& OperacoesSetor() const;
    const QVector<TCodigoDescricao>& Cores() const;
    void EscolherSetor();        // F1, entering the sector field, after a badge
    void EscolherFuncionario();  // F2
    void EscolherOperacaoSetor(); // F3
    void EscolherTipoQuilar();   // F4
    // Keys F1..F4 as the screen allows them (badge mode, FUNCIONARIO_PADRAO).
    bool F1Permitido() const;
    bool F2Permitido() const;
    // "Parametros de Leitura" (support user only): edit, save to PARAM, use at once.
    void EditarParametrosLeitura();
    TParametrosLeitura ParametrosLeitura() const;
    void SalvarParametrosLeitura(const TParametrosLeitura& p);

    // --- manual posting moment
    // Ok of the "Definir Data Baixa na Produção" panel; false (after an error dialog) keeps it open.
    bool ConfirmarDataBaixa(const QDate& data, const QString& hora);
    // "Usar Data do Servidor".
    void UsarDataServidor();

private:
    struct Privado; // statements, loaded lists, collaborators: testacao_p.h
    std::unique_ptr<Privado> m_d;

    void CarregarListas();
    void ResolverDuvida(const QString& descricaoAtual);
    QString NovoIdLeitura(); // the id a reading's turn carries
    void PrepararConexao();
    void Tons(const int (*tons)[2], int n);
    void AtualizarTimer1PorSetor();
    void ExibirItemFicha();
    // Writes the reading's posting: a new row, or the exit of the sector's entry posting.
    void GravarPostagem(const TLeituraCodigo& l, double qtde, const TDataBaixa& db);
    // Shared by the box, sub-product, operation-sheet and moulding-line readings.
    void IniciarLeituraCodigo();
    // The validation of a reading (tipo: the validation's kind when it is not the reading's own).
    bool ValidarLeitura(const TLeituraCodigo& l, double& qtde, const QString& tipo = {});
    bool ValidarLeituraAdiada(const TLeituraCodigo& l, double& qtde, const QString& tipo = {});

    // How a reading takes its ticket's turn: with the validation's first read (the registers'
    // signature and the sheet's facts), or as a statement of its own (kinds that validate without
    // the data module).
    // A reading that can only open the partial-posting panel writes nothing and takes no turn:
    // the panel's save counts again in its own.
    enum class TVez { NaValidacao, Separada, Nenhuma };
    // One reading kind as small named steps. ExecutarLeitura runs every kind in the same order: one
    // transaction that takes the ticket's turn, validates, writes, runs the follow-ups and commits
    // (re-run from the start when another station posted the ticket meanwhile); then, only from
    // what was committed, the screen and the panels. Named steps over the kind's own locals keep
    // each kind readable top to bottom in its file while the order lives here once.
    struct TPassosLeitura {
        std::function<bool()> Validar;     // false: refused, nothing kept (UltimaRecusa() says why)
        std::function<void()> Gravar;      // the posting
        std::function<void()> Seguimentos; // raw material, stock, outsourcing, item release, ...
        std::function<void()> Exibir;      // counters, details, pending figures, broadcasts, message
        std::function<void()> Recusar;     // unset: the red strip with UltimaRecusa()
        TVez Vez = TVez::NaValidacao;
    };
    bool ExecutarLeitura(const TLeituraCodigo& l, const TPassosLeitura& passos);
    // The database side of one reading: one transaction that first takes its ticket's turn, then
    // runs `trabalho` (validation and writes; false: refused, nothing kept) and commits. When
    // another station posted the same ticket meanwhile, it all runs again from the start, so the
    // validation sees that posting. False also when the turn never came (UltimaRecusa() says so).
    bool TransacaoLeitura(const QString& chaveFicha, const std::function<bool()>& trabalho, TVez vez);
    // The server's clock read by this reading's transaction: it dates the posting (ObterDataBaixa)
    // and its follow-ups without another round trip.
    void RelogioDaLeitura(const QDateTime& dataHora);
    void ExibirProdutoLido(const QString& prod, const QString& descProd, const QString& padron,
                          const QString& descPad, const QString& separador);
    void ExibirFichaLida(const TSQLQuery& q, const TLeituraCodigo& l);
    void AguardarProximoCodigo();
    void SeguimentosFicha(const TLeituraCodigo& l, const QDateTime& dataServidor, bool entradaEstoque,
                          bool retornoExterno);
    void ExibirPostagemGravada(const TLeituraCodigo& l, double qtde, const TDataBaixa& db, const QString& setor);
    QString NomeFuncionarioLista(const QString& codigo) const;

    // partial posting: the panel's data for a sheet reading; the save's steps (tudoPendente: the
    // direct save, of everything the recount finds pending), whose outcome for the panel lands in
    // `resultado`, which must outlive them
    void PrepararBaixaParcial(const TLeituraCodigo& l);
    TPassosLeitura PassosParcial(bool tudoPendente, TResultadoGravarParcial& resultado);
    void GravarBaixaParcial(const TLeituraCodigo& l, int id, const TDataBaixa& db, double total);
    void GravarGradeParcial(int id);
    void MarcarCodCxUnitFicha(const QString& setor, const TLeituraCodigo& l);
};
