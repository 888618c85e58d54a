/*
 * Runs report templates stored in REPORTS for a host window. It loads a template's bytes into
 * m_modelo, reads the template's sort type, and around each print, preview or design run applies
 * stored orders to the host's datasets, then puts the original orders back. Executar locks the
 * host's drawing and runs the step, which is always CarregarRelatorio, then PrepararRelatorio,
 * then a view call. Only when the step succeeds does it reconnect detached data sources and
 * restore orders. Per-dataset orders ("TD") live in m_ordenacoes, as rows keyed by engine user
 * name. The main dataset's order ("OP") lives in Ordenacao and in ORDEM_RP. DefinirConexao must
 * run before any statement, and SalvarRelatorio writes back the template, its order and any
 * pending REPORTS_ORDENACAO edits.
 */
#include "reports/tdmfastreport.h"

#include "reports/ivisaorelatorio.h"
#include "reports/tmodelorelatorio.h"
#include "reports/tordemrelatorio.h"
#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "sql/tksdatasource.h"
#include "sql/tsqlquery.h"
#include "system/imensagens.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// Base select. CarregarRelatorio appends one of the two where clauses below to it, joined by a
// space.
const char* const kSqlCarregar = R"(select ARQUIVO_RP, ORDEM_RP from REPORTS)";
const char* const kSqlPorCodigo = R"(where CODIGO_RP=:CODIGO)";
const char* const kSqlPorNome = R"(where NOMEARQUIVO_RP=:NOME)";
const char* const kSqlLista =
    R"(select CODIGO_RP, DESCRICAO_RP, PADRAO_RP, ORDEM_RP, USUARIO_RP from REPORTS where FORMULARIO_RP=:FORM order by DESCRICAO_RP)";
const char* const kSqlOrdenacao =
    R"(select * from REPORTS_ORDENACAO where COD_REPORTS_RO = :COD_REPORTS order by FRX_USER_NAME_RO)";
const char* const kSqlReport =
    R"(select CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, DTALTER_RP, ORDEM_RP, SISTEMA_RP, USUARIO_RP from REPORTS where CODIGO_RP=:COD)";
// Advances the COD_REPORTS generator by one and reads the new value, which SalvarRelatorio uses as
// the code of a new REPORTS row.
const char* const kSqlNovoCodigo = R"(select gen_id(COD_REPORTS, 1) as COD from RDB$DATABASE)";

// Erro and Alerta both log to lcRelatorios and also show a message box to the operator; they
// differ only in title and icon.
void Erro(const QString& texto)
{
    qCWarning(lcRelatorios).noquote() << texto;
    Mensagens().Mostrar(QStringLiteral("Erro"), texto, TIconeMensagem::Erro);
}
void Alerta(const QString& texto)
{
    qCWarning(lcRelatorios).noquote() << texto;
    Mensagens().Mostrar(QStringLiteral("Alerta"), texto, TIconeMensagem::Aviso);
}

// Field names here are ASCII constants, so a Latin-1 conversion is enough.
QString Campo(const char* nome) { return QString::fromLatin1(nome); }

} // namespace

// The three datasets get fixed names here but have no connection until DefinirConexao runs.
TdmFastReport::TdmFastReport(TComponentesRelatorio& dono, IVisaoRelatorio& visao)
    : m_dono(dono), m_visao(visao), m_lista(QStringLiteral("cdsReports")),
      m_ordenacoes(QStringLiteral("cdsOrdenacao")), m_report(QStringLiteral("cdsReport"))
{
}

TdmFastReport::~TdmFastReport() = default;

// m_conexao is also handed to the short-lived queries in CarregarRelatorio and SalvarRelatorio.
void TdmFastReport::DefinirConexao(TConexao* conexao)
{
    m_conexao = conexao;
    m_lista.SetConexao(conexao);
    m_ordenacoes.SetConexao(conexao);
    m_report.SetConexao(conexao);
}

// ---------------------------------------------------------------- templates

bool TdmFastReport::CarregarRelatorio(int codigo, const QString& nome)
{
    TSQLQuery q(m_conexao);
    // A codigo of 1 or more selects by code; 0 or below selects by name, using only the file-name
    // part, so "modelos/Base.xml" is looked up as "Base.xml".
    q.SetSQL(QString::fromLatin1(kSqlCarregar) + QLatin1Char(' ') +
             QString::fromLatin1(codigo >= 1 ? kSqlPorCodigo : kSqlPorNome));
    if (codigo >= 1) q.SetParam(QStringLiteral("CODIGO"), codigo);
    else q.SetParam(QStringLiteral("NOME"), QFileInfo(nome).fileName());
    q.Open();
    // With no row, m_modelo keeps whatever template it held before.
    if (q.IsEmpty()) return false;
    m_modelo = q.Campo(Campo("ARQUIVO_RP")).toByteArray();
    return true;
}

QByteArray TdmFastReport::ModeloPai(const QString& nomePedido)
{
    // The current template is set aside and m_modelo cleared, so a failed load yields empty bytes
    // rather than the current template; the current template is then put back.
    const QByteArray atual = m_modelo;
    m_modelo.clear();
    // ArquivoBase overrides the asked name whenever it is non-empty, so with its default value
    // every request loads that same row.
    CarregarRelatorio(0, ArquivoBase.isEmpty() ? nomePedido : ArquivoBase);
    QByteArray pai = m_modelo;
    m_modelo = atual;
    return pai;
}

// ---------------------------------------------------------------- datasets of the host

TKSClientDataSet* TdmFastReport::DataSetDe(const QString& userName) const
{
    // The main dataset is matched by its fixed name before the host's list is searched. In the
    // list, the first entry with that user name wins.
    if (userName == NomePrincipal()) return m_principal;
    for (const TDataSetRelatorio& d : m_dono.DataSetsRelatorio())
        if (d.UserName == userName) return d.DataSet;
    return nullptr;
}

QVector<TDataSetRelatorio> TdmFastReport::DetalhesDe(const TKSClientDataSet* mestre) const
{
    QVector<TDataSetRelatorio> r;
    // A null master yields an empty list; entries without a dataset are skipped.
    if (!mestre) return r;
    for (const TDataSetRelatorio& d : m_dono.DataSetsRelatorio())
        if (d.Mestre == mestre && d.DataSet) r.append(d);
    return r;
}

int TdmFastReport::CodigoSelecionado() const
{
    // Returns 0 while the list is closed or empty, which SalvarRelatorio reads as "use
    // CodRelatorio instead".
    if (!m_lista.Active() || m_lista.IsEmpty()) return 0;
    return m_lista.AsInteger(Campo("CODIGO_RP"));
}

QString TdmFastReport::OrdemListaAtual() const
{
    if (!m_lista.Active() || m_lista.IsEmpty()) return {};
    return m_lista.AsString(Campo("ORDEM_RP"));
}

// Builds the names the sort dialog offers: the main dataset first when one is set, then each host
// dataset for which TemCamposMestre is false. For the other datasets, their master's Name goes
// into m_mestres instead, and DesligarDataSources leaves those masters' sources attached.
void TdmFastReport::ListarDataSets()
{
    QStringList lista;
    m_mestres.clear();
    if (m_principal) lista << NomePrincipal();
    for (const TDataSetRelatorio& d : m_dono.DataSetsRelatorio()) {
        if (!d.DataSet) continue;
        if (d.TemCamposMestre()) m_mestres << d.Mestre->Name;
        else lista << d.UserName;
    }
    m_dialogo.cbListaDB = lista;
    // -1 marks "no selection" when nothing could be listed.
    m_dialogo.ItemListaDB = lista.isEmpty() ? -1 : 0;
}

bool TdmFastReport::LocalizarOrdenacao(const QString& userName)
{
    // Locate also moves the current row of m_ordenacoes. OrdemGuardada and the edits in
    // AplicarOrdenacoes and DuploCliquePrevia read or write that row.
    return m_ordenacoes.Active() && m_ordenacoes.Locate(Campo("FRX_USER_NAME_RO"), userName);
}

QString TdmFastReport::OrdemGuardada(const QString& userName)
{
    return LocalizarOrdenacao(userName) ? m_ordenacoes.AsString(Campo("ORDENACAO_RO")) : QString();
}

// Reopens REPORTS_ORDENACAO for the selected report and relists the datasets. It records each
// listed dataset's current index field list in m_ordemOrig for RestaurarOrdens, and appends a row
// for every listed name that has none yet. Appended rows stay local until SalvarRelatorio applies
// updates.
void TdmFastReport::CarregarOrdenacoes()
{
    // While the chooser list is closed this is 0, so the rows read are those stored under report
    // code 0.
    const int codigo = CodigoSelecionado();
    m_ordenacoes.Close();
    m_ordenacoes.SetSQL(QString::fromLatin1(kSqlOrdenacao));
    m_ordenacoes.SetParam(QStringLiteral("COD_REPORTS"), codigo);
    m_ordenacoes.Open();
    ListarDataSets();
    m_ordemOrig.clear();
    for (const QString& nome : m_dialogo.cbListaDB) {
        const TKSClientDataSet* ds = DataSetDe(nome);
        const QString atual = ds ? ds->IndexFieldNames() : QString();
        m_ordemOrig.insert(nome, atual);
        if (LocalizarOrdenacao(nome)) continue;
        const QString ordemRp = OrdemListaAtual();
        m_ordenacoes.Append();
        m_ordenacoes.SetFieldValue(Campo("ID_RO"), 0);
        m_ordenacoes.SetFieldValue(Campo("COD_REPORTS_RO"), codigo);
        m_ordenacoes.SetFieldValue(Campo("FRX_USER_NAME_RO"), nome);
        // The main dataset starts from the report's ORDEM_RP when that is non-empty; every other
        // dataset starts from its current order. For example, a main dataset with ORDEM_RP
        // "NOME;DATA" gets that order, while a detail indexed on "CODIGO" keeps "CODIGO".
        m_ordenacoes.SetFieldValue(Campo("ORDENACAO_RO"),
                                   nome == NomePrincipal() && !ordemRp.isEmpty() ? ordemRp : atual);
        m_ordenacoes.Post();
    }
}

// For each listed dataset, builds its stored order as an index, or clears the index field list
// when no order is stored and no named index is active. On the first failure it blanks that
// dataset's stored order, clears its index fields and stops, so later datasets keep their current
// order.
void TdmFastReport::AplicarOrdenacoes()
{
    for (const QString& nome : m_dialogo.cbListaDB) {
        TKSClientDataSet* ds = DataSetDe(nome);
        if (!ds) continue;
        const QString ordem = OrdemGuardada(nome);
        try {
            if (!ordem.isEmpty()) TOrdemRelatorio::CriarIndice(*ds, ordem);
            else if (ds->IndexName().isEmpty()) ds->SetIndexFieldNames({});
        } catch (const EQuilarError&) {
            Erro(QStringLiteral("Erro ao ordernar os campos \"%1\" do \"%2\".").arg(ordem, nome));
            if (LocalizarOrdenacao(nome)) {
                m_ordenacoes.Edit();
                m_ordenacoes.SetFieldValue(Campo("ORDENACAO_RO"), QString());
                m_ordenacoes.Post();
            }
            ds->SetIndexFieldNames({});
            break;
        }
    }
}

// Detaches each host data source whose dataset is not a master in m_mestres and has an owner
// through which that same dataset object is found again. It records source, dataset and owner
// names so ReconectarDataSources can look them up again by name.
void TdmFastReport::DesligarDataSources()
{
    m_desligados.clear();
    for (TKSDataSource* fonte : m_dono.DataSources()) {
        TKSClientDataSet* cds = fonte->DataSet();
        if (!cds || m_mestres.contains(cds->Name)) continue;
        const QString dono = m_dono.DonoDataSet(cds);
        if (dono.isEmpty() || m_dono.LocalizarDataSet(dono, cds->Name) != cds) continue;
        m_desligados.append({fonte->Name, cds->Name, dono});
        fonte->SetDataSet(nullptr);
    }
}

void TdmFastReport::ReconectarDataSources()
{
    // Every lookup is by name; a dataset or source that is no longer found is skipped without
    // notice.
    for (const TDesligado& d : m_desligados) {
        TKSClientDataSet* cds = m_dono.LocalizarDataSet(d.NOME_OWNER, d.NOME_CLIENTDATASET);
        if (!cds) continue;
        // A dataset the run left at its end is moved back to its first row before its source is
        // attached again.
        if (cds->Active() && cds->Eof()) cds->First();
        if (TKSDataSource* fonte = m_dono.LocalizarDataSource(d.NOME_DATASOURCE)) fonte->SetDataSet(cds);
    }
}

void TdmFastReport::RestaurarOrdens()
{
    // For "TD", every active dataset with a row in m_ordenacoes gets back the field list recorded
    // in m_ordemOrig; a name missing there gets an empty list.
    if (TipoOrdenacao == QLatin1String("TD") && m_ordenacoes.Active()) {
        for (m_ordenacoes.First(); !m_ordenacoes.Eof(); m_ordenacoes.Next()) {
            const QString nome = m_ordenacoes.AsString(Campo("FRX_USER_NAME_RO"));
            TKSClientDataSet* ds = DataSetDe(nome);
            if (!ds || !ds->Active()) continue;
            ds->ClearIndexDefs();
            ds->SetIndexName({});
            ds->SetIndexFieldNames(m_ordemOrig.value(nome));
        }
    } else if (TipoOrdenacao == QLatin1String("OP") && m_principal) {
        // The index this service built counts as none of the window's own: the window gets its
        // order back also after a report that sorted the main dataset.
        const QString indice = m_principal->IndexName();
        // Only an empty index name or one built by CriarIndice (prefix idxRelatorio_) is replaced
        // with OrdemInicial; any other named index stays in place.
        if (indice.isEmpty() || indice.startsWith(QLatin1String("idxRelatorio_"))) {
            m_principal->ClearIndexDefs();
            m_principal->SetIndexName({});
            m_principal->SetIndexFieldNames(OrdemInicial);
        }
    }
}

// ---------------------------------------------------------------- sort dialog

void TdmFastReport::LigarDialogo()
{
    // Only "TD" needs to refill the dialog when another dataset is picked; any other type has a
    // single dataset, so the callback is dropped.
    m_dialogo.Ligado = true;
    if (TipoOrdenacao == QLatin1String("TD")) m_dialogo.OnMudarDataSet = [this](const QString& nome) { PreencherDialogo(nome); };
    else m_dialogo.OnMudarDataSet = nullptr;
}

void TdmFastReport::PreencherDialogo(const QString& userName)
{
    // Clears the dialog and offers the dataset's fields, minus those in its stored order, which
    // come in as the selected ones. For example, fields CODIGO, NOME and DATA with stored order
    // "nome;DATA" give selected nome and DATA, and available CODIGO. The order is also applied to
    // the dataset so the preview matches.
    m_dialogo.Limpar();
    TKSClientDataSet* ds = DataSetDe(userName);
    if (!ds) return;
    m_dialogo.listDisp = ds->FieldNames();
    const QString ordem = OrdemGuardada(userName);
    m_dialogo.cbOrdenarDecrescente = TOrdemRelatorio::Descendente(ordem);
    if (!ordem.isEmpty()) {
        const QStringList campos = TOrdemRelatorio::ListaCampos(ordem);
        m_dialogo.listSelec = campos;
        for (const QString& c : campos)
            for (int i = m_dialogo.listDisp.size() - 1; i >= 0; --i)
                if (m_dialogo.listDisp[i].compare(c, Qt::CaseInsensitive) == 0) m_dialogo.listDisp.removeAt(i);
        TOrdemRelatorio::CriarIndice(*ds, ordem);
    } else if (ds->IndexName().isEmpty()) {
        ds->SetIndexFieldNames({});
    }
}

void TdmFastReport::DuploCliquePrevia()
{
    // Does nothing outside design mode or for any user other than UsuarioSuporte().
    if (!ModoDesenho || Usuario != UsuarioSuporte()) return;
    const bool td = TipoOrdenacao == QLatin1String("TD");
    if (TipoOrdenacao == QLatin1String("OP")) {
        if (!m_principal) return;
        LigarDialogo();
        // In "OP" mode the dialog's lists persist between double-clicks. They are seeded from the
        // main dataset's fields and Ordenacao only when both lists are empty.
        if (m_dialogo.listDisp.isEmpty() && m_dialogo.listSelec.isEmpty()) {
            // First opening: the current order comes in chosen, so that OK keeps it.
            m_dialogo.listDisp = m_principal->FieldNames();
            const QStringList campos = TOrdemRelatorio::ListaCampos(Ordenacao);
            for (const QString& c : campos)
                for (int i = m_dialogo.listDisp.size() - 1; i >= 0; --i)
                    if (m_dialogo.listDisp[i].compare(c, Qt::CaseInsensitive) == 0)
                        m_dialogo.listSelec.append(m_dialogo.listDisp.takeAt(i));
        }
        m_dialogo.cbOrdenarDecrescente = TOrdemRelatorio::Descendente(Ordenacao);
    } else if (td) {
        LigarDialogo();
        // With no listed dataset, the dialog is not shown.
        if (m_dialogo.cbListaDB.isEmpty()) return;
        m_dialogo.ItemListaDB = 0;
        PreencherDialogo(m_dialogo.cbListaDB.first());
    } else {
        return;
    }
    // A cancelled dialog changes nothing.
    if (!m_visao.MostrarOrdenacao(m_dialogo)) return;

    // The new order is the selected fields joined by ';', plus a space and Marcador() when
    // descending. For example, NOME and DATA descending give "NOME;DATA " followed by the marker.
    // No selection gives an empty string.
    QString nova;
    if (!m_dialogo.listSelec.isEmpty()) {
        nova = m_dialogo.listSelec.join(QLatin1Char(';'));
        if (td) nova = nova.remove(TOrdemRelatorio::Marcador()).trimmed();
        if (m_dialogo.cbOrdenarDecrescente) nova += QLatin1Char(' ') + TOrdemRelatorio::Marcador();
    }
    try {
        if (td) {
            // In "TD" mode only the dataset picked in the dialog is changed, and only if it
            // already has a row in m_ordenacoes.
            const QString nome = m_dialogo.DataSetSelecionado();
            if (LocalizarOrdenacao(nome)) {
                m_ordenacoes.Edit();
                m_ordenacoes.SetFieldValue(Campo("ORDENACAO_RO"), nova);
                m_ordenacoes.Post();
                if (TKSClientDataSet* ds = DataSetDe(nome)) TOrdemRelatorio::CriarIndice(*ds, nova);
            }
        } else {
            // An empty choice resets Ordenacao to OrdemInicial, while the index is built from the
            // empty order, which CriarIndice treats as clearing it.
            Ordenacao = nova.isEmpty() ? OrdemInicial : nova;
            TOrdemRelatorio::CriarIndice(*m_principal, nova);
        }
        m_visao.AtualizarDesenho(*this);
    } catch (const std::exception&) {
        // A bad order only leaves the preview as it was.
    }
}

// ---------------------------------------------------------------- a run

void TdmFastReport::PrepararRelatorio()
{
    // The engine variables are rebuilt on each run from the public fields; CODIGO_RELATORIO
    // carries the integer CodRelatorio.
    m_variaveis.clear();
    m_variaveis.insert(QStringLiteral("TITULO_RELATORIO"), TituloRelatorio);
    m_variaveis.insert(QStringLiteral("NOME_EMPRESA"), NomeEmpresa);
    m_variaveis.insert(QStringLiteral("COD_EMPRESA"), CodEmpresa);
    m_variaveis.insert(QStringLiteral("CODIGO_RELATORIO"), CodRelatorio);
    // Clearing m_desligados makes reconnection touch only this run's sources. The dialog stays off
    // unless the sort type turns it on below.
    m_desligados.clear();
    m_dialogo.Ligado = false;

    // The sort type is read from m_modelo, so the template must already be loaded.
    TipoOrdenacao = TModeloRelatorio::TipoOrdenacao(m_modelo);
    if (TipoOrdenacao == QLatin1String("TD")) {
        LigarDialogo();
        CarregarOrdenacoes();
        // Data sources are detached and orders applied only when some dataset was listed. The
        // dialog opens on the main dataset when one is set, otherwise on the first listed name.
        if (!m_dialogo.cbListaDB.isEmpty()) {
            DesligarDataSources();
            AplicarOrdenacoes();
            PreencherDialogo(m_principal ? NomePrincipal() : m_dialogo.cbListaDB.first());
        }
    } else if (TipoOrdenacao == QLatin1String("OP")) {
        LigarDialogo();
        if (m_principal) {
            // An empty Ordenacao clears the index field list, but only when no named index is
            // active.
            if (!Ordenacao.isEmpty()) TOrdemRelatorio::CriarIndice(*m_principal, Ordenacao);
            else if (m_principal->IndexName().isEmpty()) m_principal->SetIndexFieldNames({});
        }
    }
}

// The host's drawing is locked while the step runs. On an exception it is unlocked and the
// exception rethrown, with no reconnection or restore. On success it is unlocked, sources are
// reconnected and orders restored, in that order.
template <class F>
void TdmFastReport::Executar(F&& passo)
{
    m_dono.TravarDesenho(true);
    try {
        passo();
    } catch (const std::exception& e) {
        qCWarning(lcRelatorios).noquote() << "relatório" << CodRelatorio << ":" << QString::fromUtf8(e.what());
        m_dono.TravarDesenho(false);
        throw;
    } catch (...) {
        m_dono.TravarDesenho(false);
        throw;
    }
    m_dono.TravarDesenho(false);
    ReconectarDataSources();
    RestaurarOrdens();
}

void TdmFastReport::ImprimirDireto(int codigo)
{
    if (codigo == 0) {
        Erro(QStringLiteral("Código do Relatório não Informado."));
        return;
    }
    // The order the main dataset has before the run, kept so that RestaurarOrdens can put it back.
    CodRelatorio = codigo;
    // Remembered so that the window gets its order back after the print.
    if (m_principal) OrdemInicial = m_principal->IndexFieldNames();
    Executar([&] {
        ModoDesenho = false;
        CarregarRelatorio(codigo);
        PrepararRelatorio();
        m_visao.ImprimirDireto(*this);
    });
}

int TdmFastReport::Escolher()
{
    // OrdemInicial is read again on each call, so each pass of SelecionarEImprimir starts from the
    // order the previous run restored.
    CodRelatorio = 0;
    if (m_principal) OrdemInicial = m_principal->IndexFieldNames();
    if (Formulario.isEmpty()) {
        Alerta(QStringLiteral("DMFastReport: Formulário de origem não informado"));
        return 0;
    }
    // The list is reopened on every call, so rows added by earlier saves appear in it.
    m_lista.Close();
    m_lista.SetSQL(QString::fromLatin1(kSqlLista));
    m_lista.SetParam(QStringLiteral("FORM"), Formulario);
    m_lista.Open();
    if (m_lista.IsEmpty()) {
        Alerta(QStringLiteral("DMFastReport: Não existe nenhum relatório configurado para o formulário \"%1\".")
                   .arg(Formulario));
        return 0;
    }
    // The view returns the chosen code; 0 ends the loop in SelecionarEImprimir.
    return m_visao.EscolherRelatorio(*this);
}

void TdmFastReport::SelecionarEImprimir()
{
    // The loop ends when Escolher returns 0 (no form name, no report, or chooser left without a
    // choice). An exception from a run also leaves the loop and propagates.
    for (int codigo = Escolher(); codigo != 0; codigo = Escolher()) {
        CodRelatorio = codigo;
        Executar([&] {
            ModoDesenho = false;
            CarregarRelatorio(codigo);
            // The report's stored ORDEM_RP wins; otherwise the window's starting order is used.
            // For example, an empty ORDEM_RP with the main dataset indexed on "CODIGO" gives
            // Ordenacao "CODIGO".
            Ordenacao = OrdemListaAtual().isEmpty() ? OrdemInicial : OrdemListaAtual();
            PrepararRelatorio();
            m_visao.Visualizar(*this);
        });
    }
}

void TdmFastReport::AbrirListaPara(int codigo)
{
    // A list that is already open keeps its current row, and nothing is opened without a form
    // name.
    if (m_lista.Active() || Formulario.isEmpty()) return;
    m_lista.SetSQL(QString::fromLatin1(kSqlLista));
    m_lista.SetParam(QStringLiteral("FORM"), Formulario);
    m_lista.Open();
    m_lista.Locate(Campo("CODIGO_RP"), codigo);
}

void TdmFastReport::ModificarRelatorio(int codigo)
{
    // Opened here when design mode starts without the chooser: the save checks descriptions on it.
    AbrirListaPara(codigo);
    CodRelatorio = codigo;
    try {
        Executar([&] {
            // ModoDesenho is true only while the designer is open, which DuploCliquePrevia
            // requires. It is reset both on return and, through the catch below, when Executar
            // rethrows.
            ModoDesenho = true;
            CarregarRelatorio(codigo);
            Ordenacao = OrdemListaAtual().isEmpty() ? OrdemInicial : OrdemListaAtual();
            PrepararRelatorio();
            m_visao.Desenhar(*this);
            ModoDesenho = false;
        });
    } catch (...) {
        ModoDesenho = false;
        throw;
    }
}

// ---------------------------------------------------------------- saving

bool TdmFastReport::SalvarRelatorio(const QByteArray& modelo)
{
    // A choice of 2 cancels. A choice of 0 overwrites the existing row, unless that row is marked
    // default or missing. Any other choice creates a new row.
    const int escolha = m_visao.EscolherOpcaoSalvar();
    if (escolha == 2) return false;

    // The chooser's row wins; without one, the code of the current run is used.
    const int codigo = CodigoSelecionado() ? CodigoSelecionado() : CodRelatorio;
    m_report.Close();
    m_report.SetSQL(QString::fromLatin1(kSqlReport));
    m_report.SetParam(QStringLiteral("COD"), codigo);
    m_report.Open();
    // A row with a nonzero PADRAO_RP is never overwritten here; saving it always creates a new
    // row.
    const bool padrao = !m_report.IsEmpty() && m_report.AsInteger(Campo("PADRAO_RP")) != 0;

    if (escolha == 0 && !padrao && !m_report.IsEmpty()) {
        m_report.Edit();
    } else {
        // The suggested description comes from the chooser's row, or otherwise from the loaded row
        // (empty when there is none).
        QString descricao = m_lista.Active() && !m_lista.IsEmpty() ? m_lista.AsString(Campo("DESCRICAO_RP"))
                                                                   : m_report.AsString(Campo("DESCRICAO_RP"));
        // Lets the view reject a description that matches, exactly, one on the open list; with the
        // list closed, nothing counts as taken.
        auto existe = [this](const QString& texto) {
            if (!m_lista.Active()) return false;
            for (int i = 0; i < m_lista.RecordCount(); ++i)
                if (m_lista.ValorNaLinha(i, Campo("DESCRICAO_RP")).toString() == texto) return true;
            return false;
        };
        // A declined prompt or an empty description ends the save with nothing written.
        if (!m_visao.PedirDescricao(descricao, existe)) descricao.clear();
        if (descricao.isEmpty()) return false;

        TSQLQuery gen(m_conexao);
        gen.SetSQL(QString::fromLatin1(kSqlNovoCodigo));
        gen.Open();
        const int novo = gen.AsInteger(QStringLiteral("COD"));
        m_report.Append();
        m_report.SetFieldValue(Campo("CODIGO_RP"), novo);
        m_report.SetFieldValue(Campo("DESCRICAO_RP"), descricao);
        m_report.SetFieldValue(Campo("PADRAO_RP"), 0);
        m_report.SetFieldValue(Campo("FORMULARIO_RP"), Formulario);
        m_report.SetFieldValue(Campo("DTALTER_RP"), QDateTime::currentDateTime());
        m_report.SetFieldValue(Campo("SISTEMA_RP"), CodigoSistema);
        m_report.SetFieldValue(Campo("USUARIO_RP"), Usuario);
        // The open list gets the new row too, so the chooser shows it without reopening.
        if (m_lista.Active()) {
            m_lista.Append();
            m_lista.SetFieldValue(Campo("CODIGO_RP"), novo);
            m_lista.SetFieldValue(Campo("DESCRICAO_RP"), descricao);
            m_lista.SetFieldValue(Campo("PADRAO_RP"), 0);
            m_lista.Post();
        }
        CodRelatorio = novo;
    }
    // Both paths arrive here with m_report in edit or insert. The template and Ordenacao are
    // written to it, and ORDEM_RP goes to the list's current row as well.
    m_report.SetFieldValue(Campo("ARQUIVO_RP"), modelo);
    m_report.SetFieldValue(Campo("ORDEM_RP"), Ordenacao);
    if (m_lista.Active() && !m_lista.IsEmpty()) {
        m_lista.Edit();
        m_lista.SetFieldValue(Campo("ORDEM_RP"), Ordenacao);
        m_lista.Post();
    }
    // For "TD", a pending row in m_ordenacoes is posted, then the REPORTS_ORDENACAO changes are
    // applied before the report row is.
    if (TipoOrdenacao == QLatin1String("TD") && m_ordenacoes.Active()) {
        if (m_ordenacoes.State() != TDataSetState::dsBrowse) m_ordenacoes.Post();
        m_ordenacoes.ApplyUpdates();
    }
    m_report.Post();
    m_report.ApplyUpdates();
    // Later runs in this service use the template just saved.
    m_modelo = modelo;
    return true;
}
