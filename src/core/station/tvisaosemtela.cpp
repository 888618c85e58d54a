/*
 * Records what a reading would have shown and answers pickers and questions without an operator.
 * NovaLeitura must be called before each reading; otherwise messages and dialog texts carry over
 * from the previous one.
 */
#include "station/tvisaosemtela.h"

void TVisaoSemTela::NovaLeitura()
{
    m_temMensagem = false;
    m_mensagem.clear();
    m_dialogos.clear();
}

QString TVisaoSemTela::Mensagem() const
{
    if (m_temMensagem) return m_mensagem;
    return m_dialogos.isEmpty() ? QString() : m_dialogos.last();
}

void TVisaoSemTela::ExibirMensagem(const QString& texto, TTipoMensagem tipo)
{
    m_mensagem = texto;
    m_tipo = tipo;
    m_temMensagem = true;
}

bool TVisaoSemTela::Perguntar(const QString& texto)
{
    m_dialogos.append(texto);
    // Each question is kept with the dialog texts and answered No.
    return false;
}

int TVisaoSemTela::EscolherSetor(const QVector<TSetorLista>& setores)
{
    // A sector is chosen only when its name equals the one last shown; with none shown, -1.
    for (int i = 0; i < setores.size(); ++i)
        if (!m_setor.isEmpty() && setores[i].NOME_SE == m_setor) return i;
    return -1;
}

int TVisaoSemTela::EscolherFuncionario(QVector<TFuncionarioLista>& lista, IPesquisaFuncionarioParent&)
{
    for (int i = 0; i < lista.size(); ++i)
        if (!m_funcionario.isEmpty() && lista[i].DESC_TA == m_funcionario) return i;
    return -1;
}
