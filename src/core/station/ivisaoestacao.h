#pragma once
// What the posting station's logic (TEstacao) needs from its screen. The posting screen widget
// implements it; tests, the benchmark and a scan-only mode use TVisaoGravada. Every call is
// synchronous on the caller's thread.
#include <QByteArray>
#include <QString>
#include <QVector>

// Rows of the pickers' lists.
struct TSetorLista {
    QString COD_SE, NOME_SE, SETORANT_SE, RETORNO_EXTERNO_SE, SETOR_SAIDA_EXTERNO_SE;
};
struct TFuncionarioLista {
    QString COD_TA, DESC_TA, CRACHA_FU;
};
struct TCodigoDescricao {
    QString Codigo, Descricao;
};

// The bar-code layout and conveyor settings edited by the support user's reading-parameters window.
struct TParametrosLeitura {
    int PROG_POSINI = 0, PROG_TAM = 0, FICHA_POSINI = 0, FICHA_TAM = 0;
    int SUBFICHA_POSINI = 0, SUBFICHA_TAM = 0, SETOR_POSINI = 0, SETOR_TAM = 0;
    int ESTEIRA_QTDE = 0, ESTEIRA_TEMPO = 0;
};

// Handed to the employee picker: its F2 widens the list to every active employee.
class IPesquisaFuncionarioParent {
public:
    virtual ~IPesquisaFuncionarioParent() = default;
    // Clears the station's sector and returns the employee list without the sector condition.
    virtual QVector<TFuncionarioLista> ListarTodosFuncionarios() = 0;
};

// Outcome shown by the message strip: success (green) or refusal (red).
enum class TTipoMensagem { Sucesso, Erro };

enum class TCampoEstacao { CodBarras, Prog, Ficha, SubFicha };

enum class TIconeDialogo { Aviso, Erro, Informacao };

class TBaixaParcial;

class IVisaoEstacao {
public:
    virtual ~IVisaoEstacao() = default;

    // --- message strip (pnErro / lbErro)
    virtual void ExibirMensagem(const QString& texto, TTipoMensagem tipo) = 0; // text, colour, panel shown
    virtual void OcultarMensagem() = 0;

    // --- Timer1 (30 s); the screen calls TEstacao::Timer1Timer when it fires
    virtual void DefinirTimer1(bool ativo) = 0;

    // --- code field and manual fields (edCodBar, edProg, edFicha, edSubF)
    virtual QString CodigoBarras() const = 0;
    virtual void DefinirCodigoBarras(const QString& texto) = 0;
    virtual QString Prog() const = 0;
    virtual void DefinirProg(const QString& texto) = 0;
    virtual QString Ficha() const = 0;
    virtual void DefinirFicha(const QString& texto) = 0;
    virtual QString SubFicha() const = 0;
    virtual void DefinirSubFicha(const QString& texto) = 0;
    virtual void Focar(TCampoEstacao campo) = 0;

    // --- station block (edSetor, edFunc, edOperacaoSetor, edTipoQuilar)
    virtual void ExibirSetor(const QString& nome) = 0;
    virtual void ExibirFuncionario(const QString& nome) = 0;
    virtual void ExibirOperacaoSetor(const QString& texto) = 0; // "INTERNO" / "EXTERNO" / the code
    virtual void ExibirTipoQuilar(const QString& descricao) = 0;

    // --- result box (edProd, edPadron, ceQtPares, deDataBaixa) and optional blocks
    virtual void ExibirProduto(const QString& texto) = 0;
    virtual void ExibirPadronizacao(const QString& texto) = 0;
    virtual void ExibirQuantidade(double pares) = 0;
    virtual void ExibirDataBaixa(const QString& texto) = 0;          // "dd/MM/yyyy hh:mm"
    virtual void ExibirBlocoPedido(bool visivel, const QString& pedidoItem = {}) = 0; // pnBlPed / edNumPed
    virtual void ExibirMateriaPrima(const QString& mprima, const QString& cor, const QString& tamanho) = 0; // pnBlMat
    virtual void ExibirDataBaixaManual(bool visivel, const QString& texto = {}) = 0; // pnBlBaixa
    // Product photo (IMAGEM_PP bytes, JPEG or else PNG); empty bytes or an undecodable picture: the default photo.
    virtual void ExibirFoto(const QByteArray& imagem) = 0;

    // --- dialogs (modal)
    virtual void MostrarDialogo(const QString& texto, TIconeDialogo icone) = 0;
    virtual bool Perguntar(const QString& texto) = 0; // Yes/No

    // --- pickers (modal). Each returns the row highlighted when the picker closed.
    // Sector picker: Enter or Esc closes; the highlighted row is taken either way.
    virtual int EscolherSetor(const QVector<TSetorLista>& setores) = 0;
    // Employee picker: F2 inside calls pai.ListarTodosFuncionarios() and shows that list instead
    // (the picker writes it into `lista`, so the returned index refers to the list shown last).
    virtual int EscolherFuncionario(QVector<TFuncionarioLista>& lista, IPesquisaFuncionarioParent& pai) = 0;
    // Operation-kind and update-type panels: the row taken with Enter, or -1 for Esc.
    virtual int EscolherOperacaoSetor(const QVector<TCodigoDescricao>& opcoes) = 0;
    virtual int EscolherTipoQuilar(const QVector<TCodigoDescricao>& tipos) = 0;
    // Reading-parameters window: true when closed with OK (values edited in place).
    virtual bool EditarParametrosLeitura(TParametrosLeitura& valores) = 0;

    // --- partial posting (pfBxParcial), modal: the operator types into baixa.Edicao; "Gravar" calls
    // baixa.Gravar() and shows its dialog, closing when it says so. True when "Gravar" closed the
    // panel; a view without the panel answers as "Cancelar" (nothing is posted).
    virtual bool MostrarBaixaParcial(TBaixaParcial& /*baixa*/) { return false; }

    // --- cut sheets (F5). The pop-up panel pfFichaCorte, shown modally with the names of the
    // station's sector and employee; its readings come back through TEstacao::AtualizarFichaCorte.
    // A view without the panel ignores F5.
    virtual void MostrarPainelFichaCorte(const QString& /*nomeSetor*/, const QString& /*nomeFuncionario*/) {}
    // The "Detalhamento do Setor - Ficha Corte" tab, visible from the first posted cut sheet on.
    virtual void ExibirPaginaFichaCorte() {}
    // The main connection was found lost (false) or is open again (true): the status bar says so.
    virtual void ExibirConexao(bool /*conectada*/) {}
};
