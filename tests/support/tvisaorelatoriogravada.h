#pragma once
// The report service's screen for core tests: records every window asked for and answers from
// queues set by the test. Hooks run inside a run, while the service's orders are applied.
#include "reports/ivisaorelatorio.h"
#include "reports/tdialogoordenacao.h"
#include "reports/tdmfastreport.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>

class TVisaoRelatorioGravada : public IVisaoRelatorio {
public:
    QList<int> escolhas;          // codes the chooser hands back, in turn (0 once empty)
    int escolhidos = 0;           // times the chooser was shown
    QStringList chamadas;         // "visualizar", "imprimir", "desenhar", "atualizar" in order
    QList<QByteArray> modelos;    // template of each preview, print or design
    std::function<void(TdmFastReport&)> durante; // inside preview, print and design
    int opcaoSalvar = 0;
    // What the operator types in the new-description dialog, one try after another; the dialog
    // gives up ("Desistir") when the list runs out.
    QStringList digitadas;
    QStringList recusadas;        // typed texts the dialog refused as taken
    QString prefixada;            // what the dialog showed first
    int salvarPerguntas = 0;
    std::function<bool(TDialogoOrdenacao&)> aoOrdenar; // null: the dialog is cancelled
    int ordenacoes = 0;

    int EscolherRelatorio(TdmFastReport& s) override
    {
        ++escolhidos;
        const int codigo = escolhas.isEmpty() ? 0 : escolhas.takeFirst();
        if (codigo) s.ListaRelatorios().Locate(QStringLiteral("CODIGO_RP"), codigo);
        return codigo;
    }
    void Visualizar(TdmFastReport& s) override { Registrar(QStringLiteral("visualizar"), s); }
    void ImprimirDireto(TdmFastReport& s) override { Registrar(QStringLiteral("imprimir"), s); }
    void Desenhar(TdmFastReport& s) override { Registrar(QStringLiteral("desenhar"), s); }
    void AtualizarDesenho(TdmFastReport&) override { chamadas << QStringLiteral("atualizar"); }
    int EscolherOpcaoSalvar() override
    {
        ++salvarPerguntas;
        return opcaoSalvar;
    }
    bool PedirDescricao(QString& descricao, const std::function<bool(const QString&)>& existe) override
    {
        prefixada = descricao;
        while (!digitadas.isEmpty()) {
            const QString t = digitadas.takeFirst();
            if (existe(t)) {
                recusadas << t;
                continue;
            }
            descricao = t;
            return true;
        }
        return false;
    }
    bool MostrarOrdenacao(TDialogoOrdenacao& d) override
    {
        ++ordenacoes;
        return aoOrdenar ? aoOrdenar(d) : false;
    }

private:
    void Registrar(const QString& o, TdmFastReport& s)
    {
        chamadas << o;
        modelos << s.Modelo();
        if (durante) durante(s);
    }
};
