#pragma once
// A view without widgets: keeps what the station showed and answers the pickers from queued
// choices. Used by tests, the benchmark and scan-only drivers.
#include "station/tgradeparcial.h"
#include "station/ivisaoestacao.h"

#include <QList>
#include <QStringList>

class TVisaoGravada : public IVisaoEstacao {
public:
    struct Mensagem {
        QString texto;
        TTipoMensagem tipo;
    };

    // --- what was shown
    QList<Mensagem> mensagens;   // every strip message, in order
    bool mensagemVisivel = false;
    bool timer1 = false;
    QString codBar, prog, ficha, subFicha;
    TCampoEstacao foco = TCampoEstacao::CodBarras;
    QString setor, funcionario, operacaoSetor, tipoQuilar;
    QString produto, padronizacao, dataBaixa;
    double quantidade = 0;
    bool blocoPedido = false;
    QString pedido;
    QString mprima, cor, tamanho;
    bool blocoDataManual = false;
    QString dataManual;
    QByteArray foto;
    int fotosExibidas = 0;
    QStringList dialogos;
    int seletoresAbertos = 0;    // pickers shown (any kind)
    QVector<TSetorLista> ultimosSetores;
    QVector<TFuncionarioLista> ultimosFuncionarios;

    // --- queued answers (an empty queue: row 0 for pickers, -1 for the F3/F4 panels, Yes, Cancel)
    QList<int> escolhas;          // picker rows
    bool pressionarF2 = false;    // the employee picker widens the list before answering
    QList<bool> respostas;
    bool parametrosOk = false;
    TParametrosLeitura parametrosNovos;
    bool usarParametrosNovos = false;

    QString UltimaMensagem() const { return mensagens.isEmpty() ? QString() : mensagens.last().texto; }
    bool UltimaFoiErro() const { return !mensagens.isEmpty() && mensagens.last().tipo == TTipoMensagem::Erro; }

    void ExibirMensagem(const QString& texto, TTipoMensagem tipo) override
    {
        mensagens.append({texto, tipo});
        mensagemVisivel = true;
    }
    void OcultarMensagem() override { mensagemVisivel = false; }
    void DefinirTimer1(bool ativo) override { timer1 = ativo; }
    QString CodigoBarras() const override { return codBar; }
    void DefinirCodigoBarras(const QString& t) override { codBar = t; }
    QString Prog() const override { return prog; }
    void DefinirProg(const QString& t) override { prog = t; }
    QString Ficha() const override { return ficha; }
    void DefinirFicha(const QString& t) override { ficha = t; }
    QString SubFicha() const override { return subFicha; }
    void DefinirSubFicha(const QString& t) override { subFicha = t; }
    void Focar(TCampoEstacao c) override { foco = c; }
    void ExibirSetor(const QString& n) override { setor = n; }
    void ExibirFuncionario(const QString& n) override { funcionario = n; }
    void ExibirOperacaoSetor(const QString& t) override { operacaoSetor = t; }
    void ExibirTipoQuilar(const QString& d) override { tipoQuilar = d; }
    void ExibirProduto(const QString& t) override { produto = t; }
    void ExibirPadronizacao(const QString& t) override { padronizacao = t; }
    void ExibirQuantidade(double p) override { quantidade = p; }
    void ExibirDataBaixa(const QString& t) override { dataBaixa = t; }
    void ExibirBlocoPedido(bool v, const QString& p) override
    {
        blocoPedido = v;
        pedido = p;
    }
    void ExibirMateriaPrima(const QString& m, const QString& c, const QString& t) override
    {
        mprima = m;
        cor = c;
        tamanho = t;
    }
    void ExibirDataBaixaManual(bool v, const QString& t) override
    {
        blocoDataManual = v;
        dataManual = t;
    }
    void ExibirFoto(const QByteArray& imagem) override
    {
        foto = imagem;
        ++fotosExibidas;
    }
    bool conectada = true; // what the status bar would say
    void ExibirConexao(bool c) override { conectada = c; }
    void MostrarDialogo(const QString& texto, TIconeDialogo) override { dialogos.append(texto); }
    bool Perguntar(const QString& texto) override
    {
        dialogos.append(texto);
        return respostas.isEmpty() ? true : respostas.takeFirst();
    }
    int EscolherSetor(const QVector<TSetorLista>& setores) override
    {
        ++seletoresAbertos;
        ultimosSetores = setores;
        return escolhas.isEmpty() ? 0 : escolhas.takeFirst();
    }
    int EscolherFuncionario(QVector<TFuncionarioLista>& lista, IPesquisaFuncionarioParent& pai) override
    {
        ++seletoresAbertos;
        if (pressionarF2) lista = pai.ListarTodosFuncionarios();
        ultimosFuncionarios = lista;
        return escolhas.isEmpty() ? 0 : escolhas.takeFirst();
    }
    int EscolherOperacaoSetor(const QVector<TCodigoDescricao>&) override
    {
        ++seletoresAbertos;
        return escolhas.isEmpty() ? -1 : escolhas.takeFirst();
    }
    int EscolherTipoQuilar(const QVector<TCodigoDescricao>&) override
    {
        ++seletoresAbertos;
        return escolhas.isEmpty() ? -1 : escolhas.takeFirst();
    }
    // --- partial-posting panel. Each show records the panel's fields and grid, then runs the
    // queued scripts in turn: a script types quantities by size (null or blank empties a size) and
    // presses Gravar, or Cancelar. A refused Gravar records its dialog in `dialogos` and the next
    // script goes on in the same show; no script left: Cancelar.
    struct DigitacaoParcial {
        QList<QPair<QString, QVariant>> qtdes;
        bool gravar = true;
    };
    QList<DigitacaoParcial> digitacoesParcial;
    int paineisParciais = 0;
    QStringList camposParcial; // Prog, Ficha, SubFicha, Produto, Padronizacao of the last show
    QVector<TLinhaGradeParcial> gradeParcialAberta; // the edit grid as the last show opened it
    bool MostrarBaixaParcial(TBaixaParcial& b) override
    {
        ++paineisParciais;
        camposParcial = QStringList{b.Prog, b.Ficha, b.SubFicha, b.Produto, b.Padronizacao};
        gradeParcialAberta = b.Edicao.Linhas();
        while (!digitacoesParcial.isEmpty()) {
            const DigitacaoParcial d = digitacoesParcial.takeFirst();
            for (const auto& q : d.qtdes) b.Edicao.DefinirQtde(b.Edicao.Localizar(q.first), q.second);
            if (!d.gravar) return false;
            const TResultadoGravarParcial r = b.Gravar();
            if (!r.Dialogo.isEmpty()) dialogos.append(r.Dialogo);
            if (r.Fechar) return true;
        }
        return false;
    }
    bool EditarParametrosLeitura(TParametrosLeitura& valores) override
    {
        if (usarParametrosNovos) valores = parametrosNovos;
        return parametrosOk;
    }
};
