#pragma once
// Whether a reading may be posted: an ordered list of named checks per kind of reading, each of
// which refuses with the operator's message or lets the reading through. The first refusal ends
// the validation. Reads only; the result sets it loads stay open for the posting path.
#include "sql/tsqlquery.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

class TdmQuilar;
class TConexao;
struct TDadosQuilar;
struct TRetorno;

class TValidacaoAtualizacao {
public:
    // The module must outlive the validation; its caches, settings and look-ups serve the checks.
    explicit TValidacaoAtualizacao(TdmQuilar& dm);
    void AtribuirConexao(TConexao* conexao);

    // Validates dm.DadosQuilar in place.
    TRetorno Validar();

    // The ticket's turn (its row in TRAVA_FICHA written in the reading's transaction, with the
    // reading's id), now, or with the first thing the next validation reads (the sheet's facts:
    // one round trip for both).
    void TomarVez(const QString& chave, const QString& idLeitura);
    void TomarVezNaValidacao(const QString& chave, const QString& idLeitura)
    {
        m_vezPendente = chave;
        m_idLeituraVez = idLeitura;
    }
    bool VezPendente() const { return !m_vezPendente.isEmpty(); }
    void DescartarVez()
    {
        m_vezPendente.clear();
        m_idLeituraVez.clear();
    }

    TSQLQuery& ItensFicha() { return m_sqlItensFicha; }
    TSQLQuery& Postagens() { return m_sqlPostagens; }
    TSQLQuery& FichaCorte() { return m_sqlFichaCorte; }
    bool PostagensDaValidacao() const;

    // A check: the refusal, or nothing when the reading passes it (or it does not apply). On its
    // way a check may note what it read into the reading (the quantity, the entry column).
    using Recusa = std::optional<QString>;
    using Checagem = Recusa (TValidacaoAtualizacao::*)();

private:
    // The lists of checks, in the order they run.
    static const Checagem kChecagensFichaCorte[], kChecagensOperacao[], kChecagensFicha[];
    std::span<const Checagem> Checagens() const;
    bool EhTipo(const char* tipo) const;

    // every kind
    Recusa SetorInformado();
    Recusa FuncionarioInformado();
    Recusa SetorNaSequencia();
    Recusa FuncionarioDoSetor();
    // cut sheets
    Recusa FichaCorteEncontrada();
    Recusa FichaCorteNaoAtualizada();
    Recusa FichaCorteNaoCancelada();
    // operation sheets
    Recusa SubFichaDaOperacaoExiste();
    Recusa OperacaoNaoAtualizada();
    // sheets, sub-sheets, boxes and sub-products
    Recusa SemFichaOperacaoPendente();
    Recusa ProgramacaoAberta();
    Recusa TipoAceitoNoSetor();
    Recusa SemRequisicaoMPrimaPendente();
    Recusa ProdutoAtualizaNoSetor();
    Recusa SetoresAnterioresAtualizados();
    Recusa FichaEncontrada();
    Recusa SemSubfichasBaixadas();
    Recusa SemSubfichas();
    Recusa FichaPrincipalNaoBaixada();
    Recusa CaixaEncontrada();
    Recusa TalaoGerado();
    Recusa CaixaNaoCancelada();
    Recusa SubProdutoEncontrado();
    Recusa SubFichaPrincipalNaoBaixada();
    Recusa CodigoNaoBaixado();
    Recusa SubFichaEncontrada();
    Recusa NaoAtualizadaNoAgrupamento();
    Recusa NaoAtualizadaNoGrupo();
    Recusa NaoAtualizadaNoSetor();

    bool SetorAnteriorAtualizado(const QString& setorAnterior, QString& mensagem);
    std::optional<QString> PostagemDaSubFicha(TSQLQuery& q, const QString& condicao);
    bool SetorPostou(const QString& setor, const QVariant& subFicha);
    QStringList MembrosAgrupamento(const QString& setor);
    TSQLQuery& PostagensDaFicha();
    TSQLQuery& FatosFicha();
    void LerComVez();
    void ParametrosPostagens(TSQLQuery& ps) const;
    void MarcarPostagensAbertas();
    // The statement that takes the turn and reads a sheet's sets, per shape of the postings' filter.
    struct TBlocoLeitura {
        QString Texto;
        QStringList CamposFatos, CamposItens, CamposPostagens;
    };
    TBlocoLeitura MontarBloco(bool porSubFicha, bool porSubProd);
    // Whether a posting of the sheet holds the value in that column (the cursor stays on the first).
    bool LocalizarPostagem(const QString& campo, const QString& valor);
    QString SufixoFuncionarioPostagem();
    static QString SufixoFuncionario(const QString& nome);

    TdmQuilar& m_dm;
    TDadosQuilar& m_d;

    // read at the start of a validation
    int m_linhaSetor = -1;
    QString m_grupo;
    QStringList m_setoresProduto;
    QString m_setorInicial;
    bool m_postagensAbertas = false;
    bool m_itensLidos = false;
    bool m_fatosLidos = false;
    TSQLQuery* m_fatos = nullptr; // the set that holds them
    QString m_vezPendente, m_idLeituraVez;
    TSQLQuery m_sqlVez, m_sqlVezTudo, m_sqlFatosVez;
    QHash<int, TBlocoLeitura> m_blocos;

    TSQLQuery m_sqlFatosFicha, m_sqlReqMPrima, m_sqlItensFicha;
    TSQLQuery m_sqlPostouSetor, m_sqlNomeAgrup;
    TSQLQuery m_sqlSubfichas, m_sqlSubFichaQtde, m_sqlFichaPrincipal;
    TSQLQuery m_sqlSubFichaPrincipal, m_sqlSubFichaBaixada, m_sqlPostagens, m_sqlFichaCorte;

    // Which validation loaded Postagens(), and in which transaction period of which link.
    quint64 m_validacoes = 0, m_validacaoPostagens = 0;
    quint64 m_epocaPostagens = 0, m_geracaoPostagens = 0;
};
