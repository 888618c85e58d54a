#pragma once
// The station's view when there is no screen (quilar --sem-tela): it keeps what the reading
// showed on the strip and in dialogs, and answers as an operator who cannot answer would: pickers
// keep the sector and employee already chosen, questions get "No", the partial-posting panel is
// cancelled.
#include "station/ivisaoestacao.h"

#include <QStringList>

class TVisaoSemTela : public IVisaoEstacao {
public:
    // Forgets what the previous reading showed.
    void NovaLeitura();
    // The strip's last text and colour in this reading; without a strip message, the last dialog.
    bool Verde() const { return m_temMensagem && m_tipo == TTipoMensagem::Sucesso; }
    QString Mensagem() const;

    void ExibirMensagem(const QString& texto, TTipoMensagem tipo) override;
    void OcultarMensagem() override {}
    void DefinirTimer1(bool) override {}
    QString CodigoBarras() const override { return m_codBar; }
    void DefinirCodigoBarras(const QString& t) override { m_codBar = t; }
    QString Prog() const override { return m_prog; }
    void DefinirProg(const QString& t) override { m_prog = t; }
    QString Ficha() const override { return m_ficha; }
    void DefinirFicha(const QString& t) override { m_ficha = t; }
    QString SubFicha() const override { return m_subFicha; }
    void DefinirSubFicha(const QString& t) override { m_subFicha = t; }
    void Focar(TCampoEstacao) override {}
    void ExibirSetor(const QString& nome) override { m_setor = nome; }
    void ExibirFuncionario(const QString& nome) override { m_funcionario = nome; }
    void ExibirOperacaoSetor(const QString&) override {}
    void ExibirTipoQuilar(const QString&) override {}
    void ExibirProduto(const QString&) override {}
    void ExibirPadronizacao(const QString&) override {}
    void ExibirQuantidade(double) override {}
    void ExibirDataBaixa(const QString&) override {}
    void ExibirBlocoPedido(bool, const QString&) override {}
    void ExibirMateriaPrima(const QString&, const QString&, const QString&) override {}
    void ExibirDataBaixaManual(bool, const QString&) override {}
    void ExibirFoto(const QByteArray&) override {}
    void MostrarDialogo(const QString& texto, TIconeDialogo) override { m_dialogos.append(texto); }
    bool Perguntar(const QString& texto) override;
    int EscolherSetor(const QVector<TSetorLista>& setores) override;
    int EscolherFuncionario(QVector<TFuncionarioLista>& lista, IPesquisaFuncionarioParent&) override;
    int EscolherOperacaoSetor(const QVector<TCodigoDescricao>&) override { return -1; }
    int EscolherTipoQuilar(const QVector<TCodigoDescricao>&) override { return -1; }
    bool EditarParametrosLeitura(TParametrosLeitura&) override { return false; }

private:
    QString m_codBar, m_prog, m_ficha, m_subFicha, m_setor, m_funcionario;
    QString m_mensagem;
    TTipoMensagem m_tipo = TTipoMensagem::Erro;
    bool m_temMensagem = false;
    QStringList m_dialogos;
};
