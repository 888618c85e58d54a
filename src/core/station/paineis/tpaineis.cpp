/*
 * Owns the five panels over one shared environment and forwards each call of the posting screen to
 * the panel that handles it. The constructor normalises the settings and installs the default
 * clock, date and parameter services before any panel is built. The pending and updated-sectors
 * panels are given the sector panel, so it is created first. AtualizarInformacoes chains the full
 * reloads, while the Somar and Adicionar calls only update the in-memory models after a posting.
 */
#include "station/paineis/tpaineis.h"

#include "sql/tsqlquery.h"
#include "system/tsistema.h"

TPaineis::TPaineis(const TConfigPaineis& config, TConexao* conexao, QObject* parent) : QObject(parent)
{
    m_amb.Config = config;
    m_amb.Config.Normalizar();
    m_amb.Conexao = conexao;
    // The clock and the parameter read go to the system object at every call, so each reload sees
    // the current server time and the current parameter value.
    m_amb.AgoraServidor = [] { return Sistema().DataHoraServidor(); };
    m_amb.HojeEstacao = [] { return QDate::currentDate(); };
    m_amb.UtilizarParesPendSetorProd = [] {
        return Sistema().GetParametro(QStringLiteral("QUILAR"), QStringLiteral("UTILIZAR_PARES_PEND_SETOR_PROD"));
    };

    // Created first because the next two panels are given it.
    m_setores = std::make_unique<TPainelSetores>(m_amb);
    m_pendentes = std::make_unique<TPainelPendentes>(m_amb, *m_setores);
    m_atualizados = std::make_unique<TPainelSetoresAtualizados>(m_amb, *m_setores);
    m_esteira = std::make_unique<TPainelEsteira>(m_amb);
    m_dia = std::make_unique<TPainelDia>(m_amb);
}

TPaineis::~TPaineis() = default;

void TPaineis::AtualizarPainelSetores()
{
    // The time is taken before the sector rows are reopened, so the totals are loaded for the
    // moment the refresh began.
    const QDateTime agora = m_amb.Agora();
    m_setores->AbrirSetores();
    // In scan mode the refresh stops after the sector rows: no pending columns are defined and no
    // totals are loaded.
    if (m_amb.Config.ModoBipagem) return;
    // The pending columns are set before the totals are loaded.
    DefinirColunasPendentes();
    m_setores->CarregarTotais(agora);
}

void TPaineis::DefinirColunasPendentes() { m_pendentes->DefinirColunasPendentes(); }

void TPaineis::AtualizarPendenteProg(const QString& prog) { m_pendentes->AtualizarPendenteProg(prog); }

void TPaineis::DescontarPostagemPendente(const QString& prog, const QString& setor, double qtde)
{
    m_pendentes->DescontarPostagem(prog, setor, qtde);
}

void TPaineis::CarregarPendentes() { m_pendentes->CarregarPendentes(); }

void TPaineis::SomarPostagemSetor(const QString& setor, double qtde) { m_setores->SomarPostagemSetor(setor, qtde); }

void TPaineis::SomarPostagemSetorAgrupado(const QString& setor, double qtde)
{
    const TSetorPainel* s = m_setores->LocalizarSetor(setor);
    // The grouping is read before summing. A sector missing from the panel has no grouping and is
    // only passed to SomarPostagemSetor. Example: sector A grouped under B, qtde 12 → A gets 12,
    // then B gets 12.
    const QString agrup = s ? s->SETOR_AGRUP_SE : QString();
    m_setores->SomarPostagemSetor(setor, qtde);
    if (!agrup.isEmpty()) m_setores->SomarPostagemSetor(agrup, qtde);
}

void TPaineis::MostrarSetoresAtualizados(const QString& prog, const QString& ficha, const QString& setor,
                                         int idSubProd, const QString& subFicha, bool ehSubFicha,
                                         const TSQLQuery* carregadas, int idSubProdMPrima)
{
    m_atualizados->MostrarSetoresAtualizados(prog, ficha, setor, idSubProd, subFicha, ehSubFicha, carregadas,
                                             idSubProdMPrima);
}

void TPaineis::PrepararEsteira() { m_esteira->PrepararEsteira(); }

void TPaineis::AtualizarEsteira() { m_esteira->AtualizarEsteira(); }

void TPaineis::AtualizarDiaSetor(const QString& setor) { m_dia->AtualizarDiaSetor(setor); }

void TPaineis::SomarHoraSetor(const QString& horaTexto, double qtde) { m_dia->SomarHoraSetor(horaTexto, qtde); }

void TPaineis::SomarHoraFichaCorte(const QString& horaTexto, double qtde)
{
    m_dia->SomarHoraFichaCorte(horaTexto, qtde);
}

void TPaineis::AdicionarDetalhe(const QString& horaTexto, const QString& prog, const QString& ficha,
                                const QString& subFicha, const QString& funcionario, double qtde,
                                const TSQLQuery* itens)
{
    m_dia->AdicionarDetalhe(horaTexto, prog, ficha, subFicha, funcionario, qtde, itens);
}

void TPaineis::AdicionarDetalheFichaCorte(const QString& horaTexto, const QString& codBarra, double qtde,
                                          const QString& funcionario, const QString& cor, const QString& descCor,
                                          int mprima, const QString& descMPrima, const QString& faca,
                                          const QString& descFaca)
{
    m_dia->AdicionarDetalheFichaCorte(horaTexto, codBarra, qtde, funcionario, cor, descCor, mprima, descMPrima, faca,
                                      descFaca);
}

void TPaineis::AtualizarInformacoes(const QString& setor)
{
    AtualizarPainelSetores();
    CarregarPendentes();
    AtualizarEsteira();
    // An empty sector only clears the day pages and resets their totals.
    AtualizarDiaSetor(setor);
}
