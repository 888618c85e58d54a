#pragma once
// Arranges factory data for tests: registers, programs, sheets, order items, boxes, postings,
// operation and cut sheets, outsourced shipments. Every row goes straight to the database
// (auto-commit) through TBancoTeste. Fill the option structs with designated initialisers:
//     f.Setor({.Cod = "02", .Nome = "COSTURA", .Ordem = 2, .SetorAnt = "01"});
// Methods that create a row with a generated key return that key.
#include <QDateTime>
#include <QString>

class TBancoTeste;

struct TSetorTeste {
    QString Cod;
    QString Nome;
    int Ordem = 0;
    QString SetorAnt;               // previous sectors, comma separated
    QString Agrup;                  // grouping sector
    QString Tipo = QStringLiteral("N"); // accepted reading kind
    QString Liberar = QStringLiteral("N");
    QString AtuSitItem = QStringLiteral("N");
    QString SeqProd = QStringLiteral("S");
    QString RetornoExterno = QStringLiteral("N");
    QString SetorSaidaExterno;
    QString TipoServicoExterno;
    QString TipoOperacao = QStringLiteral("I");
    int PortaUltEnt = 0;
};

struct TItemTeste {
    QString Pedido;
    QString Item = QStringLiteral("001");
    QString Prog;
    QString Ficha;
    QString Prod;
    QString Padron;
    QString Sit = QStringLiteral("P");
    QString Status;
    QString Marca;
    double Preco = 0;
};

struct TSubProdTeste {
    QString Prog;
    QString Ficha;
    QString SubFicha;
    QString Tam;
    double Qtde = 0;
    QString Pedido;
    QString Item;
};

struct TCaixaTeste {
    QString Pedido;
    QString Item = QStringLiteral("001");
    QString Talao;
    double QtdePar = 0;
    QString Numeracao;
    QString QtPares;
    QDateTime DataCanc;
};

struct TPostagemTeste {
    QString Prog;
    QString Ficha;
    QString SubFicha = QStringLiteral("0000");
    QString Setor;
    QString Func;
    double Qtde = 0;
    QDateTime DtSaida;              // invalid: NULL
    QDateTime DtEntrada;            // invalid: NULL
    int CodCxColet = 0;             // 0: NULL
    int IdSubProd = 0;              // 0: NULL
    int SubProdMPrimaId = 0;        // 0: NULL
    QString TipoAtualizacao;
};

struct TFichaCorteTeste {
    int MPrima = 0;
    QString Cor;
    QString Faca;
    double QtdeTot = 0;
    QDateTime DataCancelamento;     // invalid: NULL
};

struct TExternoTeste {
    QString Prog;
    QString Ficha;
    QString SubFicha = QStringLiteral("0000");
    QString TpServ;
    int Terceirizado = 0;
    QString SetorSai;
    double Qtde = 0;
    QString TipoOperacaoSetor;
    int CodCxColet = 0;             // 0: NULL
    QDateTime Retorno;              // invalid: NULL
};

class TProducaoFixture {
public:
    explicit TProducaoFixture(TBancoTeste& banco) : m_banco(banco) {}

    void Param(const QString& grupo, const QString& param, const QString& valor);
    void NomeEmpresa(const QString& nome);

    void Setor(const TSetorTeste& s);
    void Funcionario(const QString& codigo, const QString& nome, const QString& cracha = {},
                     const QString& ativo = QStringLiteral("S"));
    void SetorFuncionario(const QString& setor, const QString& funcionario);

    void Programa(const QString& num, const QString& encerrada = QStringLiteral("N"), int filial = 0);
    void Produto(const QString& cod, const QString& desc = {}, const QString& setorInicial = {});
    void ProdutoSetor(const QString& prod, const QString& setor);
    void Padroniz(const QString& prod, const QString& padron, const QString& desc);
    void Pedido(const QString& num, const QString& tipo = {}, int filial = 0, int cliente = 0);
    void Item(const TItemTeste& i);
    void Grade(const QString& pedido, const QString& item, const QString& tam, double qtde, int ordem = 1);
    // A sheet (PRODUCAO) of `qtde` pairs.
    void Ficha(const QString& prog, const QString& ficha, double qtde);
    // Order 00000001 item 001 of product `prod` for the sheet, one size "38" of `qtde` pairs, plus the
    // program, the order and the sheet itself.
    void FichaComItem(const QString& prog, const QString& ficha, double qtde, const QString& prod,
                      const QString& pedido = QStringLiteral("00000001"), const QString& item = QStringLiteral("001"));

    int SubProd(const TSubProdTeste& s);
    int Caixa(const TCaixaTeste& c);
    int Postagem(const TPostagemTeste& p);

    int OpSetor(const QString& prog, const QString& ficha, const QString& setor, const QString& operacao);
    void OperacaoRegistrada(const QString& prog, const QString& ficha, const QString& subficha, const QString& setor,
                            const QString& operacao, const QString& funcionario, const QDateTime& data,
                            double qtde = 0);

    int FichaCorte(const TFichaCorteTeste& f);
    void FichaCorteAtualizada(int idFicha, const QString& setor, const QString& funcionario, const QDateTime& data);

    int Externo(const TExternoTeste& e);

    void MPrima(int cod, const QString& desc, const QString& setor = {});
    void RequisicaoMPrima(const QString& prog, const QString& ficha, int mprima, double consumo, double saida = 0,
                          double retorno = 0);

    // Next value of a generator.
    int Gerar(const QString& generator);

private:
    TBancoTeste& m_banco;
};
