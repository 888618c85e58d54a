#include "sql/tconexao.h"

#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"
#include "sql/tcomandofb.h"
#include "sql/tstatusfb.h"

using namespace Firebird;

namespace {
// Beyond this many distinct texts the cache starts afresh (texts built with values would grow it).
constexpr int kMaxComandos = 2000;

// The connections of this thread: a metadata change on one must free the statements every one of
// them keeps, or the server refuses it as "in use".
thread_local QVector<TConexao*> t_conexoes;
} // namespace

TConexao::TConexao(const QString& nome) : m_nome(nome), m_st(std::make_unique<TStatusFb>())
{
    t_conexoes.append(this);
}

TConexao::~TConexao()
{
    Fechar();
    t_conexoes.removeOne(this);
}

QString TConexao::Parametro(const QString& chave) const
{
    const QString prefixo = chave + QLatin1Char('=');
    for (const QString& l : Params)
        if (l.startsWith(prefixo, Qt::CaseInsensitive)) return l.mid(prefixo.size());
    return {};
}

void TConexao::Abrir()
{
    if (m_att) return;
    if (!Configurada())
        throw EDatabaseError(QStringLiteral("Conexão \"%1\": nenhum driver de banco de dados configurado.").arg(m_nome));
    TStatusFb& st = *m_st;
    IXpbBuilder* dpb = TStatusFb::Util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.Verificar();
    const QString usuario = Parametro(QStringLiteral("User_Name"));
    dpb->insertString(&st, isc_dpb_user_name, (usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario.toUpper()).toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, Parametro(QStringLiteral("Password")).toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    // Firebird applies a role only when it is named at connection time; "RoleName" alone is the old
    // drivers' placeholder for none.
    const QString papel = Parametro(QStringLiteral("RoleName"));
    const bool comPapel = !papel.isEmpty() && papel != QLatin1String("RoleName");
    if (comPapel) dpb->insertString(&st, isc_dpb_sql_role_name, papel.toUtf8().constData());
    const QByteArray caminho = CaminhoBanco().toUtf8();
    IProvider* prov = TStatusFb::Mestre()->getDispatcher();
    ++m_idasVoltas.Conexoes;
    IAttachment* att = prov->attachDatabase(&st, caminho.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    prov->release();
    const QString nomeUsuario = usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario.toUpper();
    if (st.Falhou()) {
        EDatabaseError e = st.Erro();
        qCWarning(lcBanco).noquote() << QStringLiteral("%1: não abriu %2 como %3: %4")
                                            .arg(m_nome, CaminhoBanco(), nomeUsuario, e.Mensagem());
        if (e.Mensagem().trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("Não foi possível abrir o banco de dados."));
        throw e;
    }
    qCDebug(lcBanco).noquote() << QStringLiteral("%1: aberta %2 como %3%4")
                                      .arg(m_nome, CaminhoBanco(), nomeUsuario,
                                           comPapel ? QStringLiteral(" (papel %1)").arg(papel) : QString());
    m_att = att;
    ++m_geracao;
}

void TConexao::LiberarComandos(const TComandoFb* exceto)
{
    for (const auto& c : std::as_const(m_comandos))
        if (c.get() != exceto) c->Liberar();
    m_comandos.clear();
    // The standing read transaction keeps what it has read in use as well.
    FecharLeitura();
}

void TConexao::FecharLeitura()
{
    if (!m_leitura) return;
    TStatusFb& st = *m_st;
    m_leitura->commit(&st);
    if (st.Falhou()) m_leitura->release();
    m_leitura = nullptr;
    st.Ptr()->init();
}

void TConexao::Fechar()
{
    LiberarComandos();
    TStatusFb& st = *m_st;
    if (m_tra) {
        ++m_epoca;
        m_tra->rollback(&st);
        if (st.Falhou()) m_tra->release();
        m_tra = nullptr;
        st.Ptr()->init();
    }
    if (m_att) {
        m_att->detach(&st);
        if (st.Falhou()) m_att->release();
        m_att = nullptr;
        st.Ptr()->init();
    }
}

ITransaction* TConexao::Iniciar(bool escrita)
{
    Abrir();
    TStatusFb& st = *m_st;
    IXpbBuilder* tpb = TStatusFb::Util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    if (escrita) {
        // Snapshot, as the suite's transactions always were: a row changed by a transaction that
        // committed after this one began is a conflict, never a silently lost update.
        tpb->insertTag(&st, isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_concurrency);
        tpb->insertTag(&st, isc_tpb_wait);
        tpb->insertInt(&st, isc_tpb_lock_timeout, std::max(1, EsperaTravaSegundos));
    } else {
        tpb->insertTag(&st, isc_tpb_read);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, isc_tpb_nowait);
    }
    st.Verificar();
    ++m_idasVoltas.Inicios;
    ITransaction* t = m_att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    if (st.Falhou()) {
        EDatabaseError e = st.Erro();
        qCWarning(lcBanco).noquote() << m_nome << ": transação não iniciada:" << e.Mensagem();
        throw e;
    }
    return t;
}

void TConexao::Encerrar(ITransaction*& t, bool commit)
{
    TStatusFb& st = *m_st;
    ITransaction* x = t;
    t = nullptr;
    if (commit) {
        ++m_idasVoltas.Commits;
        x->commit(&st);
        if (st.Falhou()) {
            EDatabaseError e = st.Erro();
            qCWarning(lcBanco).noquote() << m_nome << ": commit falhou:" << e.Mensagem();
            x->rollback(&st);
            if (st.Falhou()) x->release();
            st.Ptr()->init();
            throw e;
        }
    } else {
        ++m_idasVoltas.Rollbacks;
        x->rollback(&st);
        if (st.Falhou()) x->release();
        st.Ptr()->init();
    }
}

ITransaction* TConexao::TransacaoLeitura()
{
    if (!m_leitura) m_leitura = Iniciar(false);
    return m_leitura;
}

void TConexao::IniciarTransacao()
{
    if (m_tra) throw EDatabaseError(QStringLiteral("Transação já ativa na conexão %1.").arg(m_nome));
    ++m_epoca;
    m_tra = Iniciar(true);
}

void TConexao::Commit()
{
    if (!m_tra) return;
    ++m_epoca;
    Encerrar(m_tra, true);
}

void TConexao::Rollback()
{
    if (!m_tra) return;
    ++m_epoca;
    Encerrar(m_tra, false);
}

std::shared_ptr<TComandoFb> TConexao::Comando(const QString& texto)
{
    Abrir();
    auto it = m_comandos.find(texto);
    if (it != m_comandos.end() && (*it)->Vivo()) return *it;
    if (m_comandos.size() >= kMaxComandos) m_comandos.clear();
    auto c = std::make_shared<TComandoFb>(*this, m_att, m_tra ? m_tra : TransacaoLeitura(), texto);
    m_comandos.insert(texto, c);
    return c;
}

QVector<QVector<QVariant>> TConexao::Executar(TComandoFb& c, const QVariantList& valores, bool linhaUnica)
{
    Abrir();
    if (c.Tipo() == TComandoFb::Ddl) {
        // Compiled statements would hold the objects the change touches: let them go first.
        for (TConexao* con : std::as_const(t_conexoes)) con->LiberarComandos(&c);
    }
    if (m_tra) return c.Executar(m_tra, valores, linhaUnica);
    if (c.Tipo() == TComandoFb::Select) return c.Executar(TransacaoLeitura(), valores, linhaUnica);
    ITransaction* t = Iniciar(true);
    try {
        auto linhas = c.Executar(t, valores, linhaUnica);
        Encerrar(t, true);
        return linhas;
    } catch (...) {
        if (t) Encerrar(t, false);
        throw;
    }
}

TTransacao::TTransacao(TConexao& c) : m_con(c)
{
    if (!m_con.EmTransacao()) {
        m_con.IniciarTransacao();
        m_propria = true;
    }
}

TTransacao::~TTransacao()
{
    if (!m_fim && m_propria) m_con.Rollback();
}

void TTransacao::Commit()
{
    m_fim = true;
    if (m_propria) m_con.Commit();
}
