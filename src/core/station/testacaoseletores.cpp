// The pickers and the lists behind them: sectors of the employee, employees of the sector,
// operation kinds, update types and colours.
#include "station/testacao_p.h"

#include "sql/tconexao.h"

namespace {

// Selects the colour list from the shared code table as COD_TA/DESC_TA pairs. There is no ORDER
// BY, so the rows keep whatever order the database returns.
const char* const kSqlCores = R"(Select COD_TA, DESC_TA from TABELA where NUM_TA='23')";
// Has the same shape as kSqlCores, for the update types, but sorted by description so the picker
// lists them alphabetically.
const char* const kSqlTiposQuilar = R"(Select COD_TA, DESC_TA from TABELA where NUM_TA='AP' ORDER BY DESC_TA)";

} // namespace

// Binds the three queries used by the pickers and list loading to the connection. This must run
// before any of them is opened.
void TEstacao::Privado::PrepararSeletores(TConexao* con)
{
    for (TSQLQuery* q : {&sqlSetoresFunc, &sqlFuncSetor, &sqlLista}) q->SetConexao(con);
}

// Both accessors return references into the private part, so a caller holding one sees later
// reloads without copying.
const QVector<TCodigoDescricao>& TEstacao::OperacoesSetor() const { return m_d->operacoes; }
const QVector<TCodigoDescricao>& TEstacao::Cores() const { return m_d->cores; }

void TEstacao::CarregarListas()
{
    // Both lists share the single sqlLista query. Each load sets the SQL, reads every
    // COD_TA/DESC_TA row and closes it, so loads must run one after another and never nested.
    auto carregar = [this](const char* sql, QVector<TCodigoDescricao>& destino) {
        m_d->sqlLista.SetSQL(QString::fromUtf8(sql));
        m_d->sqlLista.Open();
        // The list is cleared before filling, so a second CarregarListas replaces the contents
        // instead of appending duplicates. An empty result leaves the list empty.
        destino.clear();
        for (m_d->sqlLista.First(); !m_d->sqlLista.Eof(); m_d->sqlLista.Next())
            destino.append({m_d->sqlLista.AsString(QStringLiteral("COD_TA")), m_d->sqlLista.AsString(QStringLiteral("DESC_TA"))});
        // Closing here lets the next load set new SQL on the same query.
        m_d->sqlLista.Close();
    };
    carregar(kSqlCores, m_d->cores);
    carregar(kSqlTiposQuilar, m_d->tiposQuilar);
}

// ------------------------------------------------------------------------------------------------
// pickers

QVector<TSetorLista> TEstacao::SetoresDoFuncionario()
{
    // Builds the sector query with or without the employee filter. DISTINCT over the left join
    // keeps each production sector (SEQPROD_SE = 'S') once, even when several employees are linked
    // to it.
    auto abrir = [this](bool porFuncionario) {
        QStringList sql{QStringLiteral("select DISTINCT COD_SE, NOME_SE, SETORANT_SE, RETORNO_EXTERNO_SE, SETOR_SAIDA_EXTERNO_SE"),
                        QStringLiteral("from SETOR"),
                        QStringLiteral("left join setor_funcionario sf on sf.setor_sf = cod_se"),
                        QStringLiteral("where SEQPROD_SE = 'S'")};
        if (porFuncionario) sql << QStringLiteral("and sf.funcionario_sf = :func");
        sql << QStringLiteral("order by ORDEM_SE, COD_SE");
        m_d->sqlSetoresFunc.SetSQL(sql);
        if (porFuncionario) m_d->sqlSetoresFunc.SetParam(QStringLiteral("func"), FuncionarioAtual);
        m_d->sqlSetoresFunc.Open();
    };
    // With an employee chosen, only that employee's sectors are listed at first; with none, every
    // production sector is listed.
    abrir(!FuncionarioAtual.isEmpty());
    // If the chosen employee is linked to no production sector, the query is reopened unfiltered,
    // so the picker shows all sectors instead of nothing.
    if (m_d->sqlSetoresFunc.IsEmpty() && !FuncionarioAtual.isEmpty()) abrir(false);
    // The rows are copied out before Close, so the returned vector outlives the query.
    QVector<TSetorLista> r;
    for (m_d->sqlSetoresFunc.First(); !m_d->sqlSetoresFunc.Eof(); m_d->sqlSetoresFunc.Next())
        r.append({m_d->sqlSetoresFunc.AsString(QStringLiteral("COD_SE")), m_d->sqlSetoresFunc.AsString(QStringLiteral("NOME_SE")),
                  m_d->sqlSetoresFunc.AsString(QStringLiteral("SETORANT_SE")),
                  m_d->sqlSetoresFunc.AsString(QStringLiteral("RETORNO_EXTERNO_SE")),
                  m_d->sqlSetoresFunc.AsString(QStringLiteral("SETOR_SAIDA_EXTERNO_SE"))});
    m_d->sqlSetoresFunc.Close();
    return r;
}

QVector<TFuncionarioLista> TEstacao::FuncionariosDoSetor()
{
    // Mirrors the sector query with the roles swapped. IS DISTINCT FROM 'N' also keeps employees
    // whose ATIVO_FU is null. Columns are aliased to COD_TA/DESC_TA, and the list is optionally
    // limited to the current sector.
    auto abrir = [this](bool porSetor) {
        QStringList sql{QStringLiteral("select DISTINCT f.codigo_fu COD_TA, f.nome_fu DESC_TA, CRACHA_FU"),
                        QStringLiteral("from funcionario f"),
                        QStringLiteral("left join setor_funcionario sf on sf.funcionario_sf = f.codigo_fu"),
                        QStringLiteral("where f.ATIVO_FU IS DISTINCT FROM 'N'")};
        if (porSetor) sql << QStringLiteral("and sf.setor_sf = :setor");
        sql << QStringLiteral("order by nome_fu");
        m_d->sqlFuncSetor.SetSQL(sql);
        if (porSetor) m_d->sqlFuncSetor.SetParam(QStringLiteral("setor"), SetorAtual);
        m_d->sqlFuncSetor.Open();
    };
    abrir(!SetorAtual.isEmpty());
    // Same fallback as for sectors: a sector with no linked employee lists every active employee.
    if (m_d->sqlFuncSetor.IsEmpty() && !SetorAtual.isEmpty()) abrir(false);
    // The result is also kept in listaFuncionarios, which EscolherFuncionario reads right after
    // calling this method.
    m_d->listaFuncionarios.clear();
    for (m_d->sqlFuncSetor.First(); !m_d->sqlFuncSetor.Eof(); m_d->sqlFuncSetor.Next())
        m_d->listaFuncionarios.append({m_d->sqlFuncSetor.AsString(QStringLiteral("COD_TA")),
                                    m_d->sqlFuncSetor.AsString(QStringLiteral("DESC_TA")),
                                    m_d->sqlFuncSetor.AsString(QStringLiteral("CRACHA_FU"))});
    m_d->sqlFuncSetor.Close();
    return m_d->listaFuncionarios;
}

// Selects an empty sector before listing, because FuncionariosDoSetor filters by sector only when
// SetorAtual is non-empty.
QVector<TFuncionarioLista> TEstacao::ListarTodosFuncionarios()
{
    SelecionarSetor(QString());
    return FuncionariosDoSetor();
}

// Both keys are refused when postings go by badge (BAIXA_POR_CRACHA). F2 also requires that no
// FUNCIONARIO_PADRAO is configured.
bool TEstacao::F1Permitido() const { return !m_d->cfg.BAIXA_POR_CRACHA; }

bool TEstacao::F2Permitido() const { return m_d->cfg.FUNCIONARIO_PADRAO.isEmpty() && !m_d->cfg.BAIXA_POR_CRACHA; }

void TEstacao::EscolherSetor()
{
    // The sector is saved before any reset, so clearing and then re-choosing the same sector does
    // not count as a change.
    const QString anterior = SetorAtual;
    // With SEMPRE_SELEC_TODOS_SETORES outside badge mode, both selections are reset before
    // listing, so the employee filter is not applied.
    if (m_d->cfg.SEMPRE_SELEC_TODOS_SETORES && !m_d->cfg.BAIXA_POR_CRACHA) {
        SelecionarSetor(QString());
        SelecionarFuncionario(QString());
    }
    const QVector<TSetorLista> setores = SetoresDoFuncionario();
    // A single sector is taken without showing the picker.
    if (setores.size() == 1) {
        SelecionarSetor(setores.first().COD_SE);
    } else {
        // Any index outside the list clears the sector.
        const int i = m_d->visao.EscolherSetor(setores);
        SelecionarSetor(i >= 0 && i < setores.size() ? setores.at(i).COD_SE : QString());
    }
    // The day panels are refreshed only when the final sector differs from the one the call
    // started with.
    if (SetorAtual != anterior) Paineis().AtualizarDiaSetor(SetorAtual);
    // Each picker ends by returning focus to the barcode field, so the next scan lands there.
    m_d->visao.Focar(TCampoEstacao::CodBarras);
}

void TEstacao::EscolherFuncionario()
{
    // Called only to fill listaFuncionarios.
    FuncionariosDoSetor();
    if (m_d->listaFuncionarios.size() == 1) {
        SelecionarFuncionario(m_d->listaFuncionarios.first().COD_TA);
    } else {
        // The view gets a copy it may change, and also the station itself. The copy is stored
        // back, so the chosen index is resolved against the list as the view left it.
        QVector<TFuncionarioLista> lista = m_d->listaFuncionarios;
        const int i = m_d->visao.EscolherFuncionario(lista, *this);
        m_d->listaFuncionarios = lista;
        SelecionarFuncionario(i >= 0 && i < lista.size() ? lista.at(i).COD_TA : QString());
    }
    m_d->visao.Focar(TCampoEstacao::CodBarras);
}

void TEstacao::EscolherOperacaoSetor()
{
    // An out-of-range index, which includes any index into an empty list, defines an empty
    // operation code.
    const int i = m_d->visao.EscolherOperacaoSetor(m_d->operacoes);
    DefinirOperacaoSetor(i >= 0 && i < m_d->operacoes.size() ? m_d->operacoes.at(i).Codigo : QString());
    m_d->visao.Focar(TCampoEstacao::CodBarras);
}

void TEstacao::EscolherTipoQuilar()
{
    // Unlike the other pickers, this sets TipoQuilarSetor directly and shows the chosen
    // description. Outside the range, both the code and the display are cleared.
    const int i = m_d->visao.EscolherTipoQuilar(m_d->tiposQuilar);
    if (i >= 0 && i < m_d->tiposQuilar.size()) {
        TipoQuilarSetor = m_d->tiposQuilar.at(i).Codigo;
        m_d->visao.ExibirTipoQuilar(m_d->tiposQuilar.at(i).Descricao);
    } else {
        TipoQuilarSetor.clear();
        m_d->visao.ExibirTipoQuilar(QString());
    }
    m_d->visao.Focar(TCampoEstacao::CodBarras);
}
