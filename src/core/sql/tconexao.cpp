#include "sql/tconexao.h"

#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"
#include "sql/iesperaconexao.h"
#include "sql/tcomandofb.h"
#include "sql/tstatusfb.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

using namespace Firebird;

namespace {
// Beyond this many distinct texts the cache starts afresh (texts built with values would grow it).
constexpr int kMaxComandos = 2000;

// The connections of this thread: a metadata change on one must free the statements every one of
// them keeps, or the server refuses it as "in use".
thread_local QVector<TConexao*> t_conexoes;
} // namespace

// Cuts the link when the server has not answered a call in time: closing the client's side of it is
// the one thing that makes a call blocked on a silent server return (with a network error).
class TConexao::TVigia {
public:
    explicit TVigia(const QString& nome) : m_nome(nome) {}
    ~TVigia()
    {
        {
            std::lock_guard<std::mutex> l(m_m);
            m_fim = true;
        }
        m_cv.notify_all();
        if (m_t.joinable()) m_t.join();
    }
    void Armar(IAttachment* att, int segundos)
    {
        std::lock_guard<std::mutex> l(m_m);
        if (!m_t.joinable()) m_t = std::thread([this] { Rodar(); });
        m_att = att;
        m_segundos = segundos;
        m_prazo = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
        m_armado = true;
        m_disparou = false;
        // A watch already waiting for an earlier deadline wakes by itself and waits on; waking it
        // at every call cost a thread switch per round trip. A shorter limit wakes it.
        if (m_ocioso || m_prazo < m_esperaAte) m_cv.notify_all();
    }
    // Whether it cut the link; once this returns it cannot any more.
    bool Desarmar()
    {
        std::lock_guard<std::mutex> l(m_m);
        m_armado = false;
        m_att = nullptr;
        return std::exchange(m_disparou, false);
    }

private:
    void Rodar()
    {
        std::unique_lock<std::mutex> l(m_m);
        while (!m_fim) {
            if (!m_armado) {
                m_ocioso = true;
                m_cv.wait(l);
                m_ocioso = false;
                continue;
            }
            m_esperaAte = m_prazo;
            m_cv.wait_until(l, m_esperaAte);
            if (m_armado && std::chrono::steady_clock::now() >= m_prazo) {
                m_armado = false;
                m_disparou = true;
                qCWarning(lcBanco).noquote()
                    << QStringLiteral("%1: o servidor não respondeu em %2 s; conexão cortada").arg(m_nome).arg(m_segundos);
                TStatusFb st;
                m_att->cancelOperation(&st, fb_cancel_abort);
            }
        }
    }

    QString m_nome;
    std::mutex m_m;
    std::condition_variable m_cv;
    std::thread m_t;
    IAttachment* m_att = nullptr;
    int m_segundos = 0;
    std::chrono::steady_clock::time_point m_prazo, m_esperaAte;
    bool m_armado = false, m_disparou = false, m_fim = false;
    bool m_ocioso = true; // waiting with no deadline (or not started)
};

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
    // A server that accepts the connection and then stays silent is given the same limit as a call.
    if (LimiteRespostaSegundos > 0) dpb->insertInt(&st, isc_dpb_connect_timeout, LimiteRespostaSegundos);
    const QByteArray caminho = CaminhoBanco().toUtf8();
    IProvider* prov = TStatusFb::Mestre()->getDispatcher();
    ++m_idasVoltas.Conexoes;
    IAttachment* att = nullptr;
    const auto anexar = [&] {
        att = prov->attachDatabase(&st, caminho.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    };
    try {
        if (Espera) Espera->Esperar(anexar);
        else anexar();
    } catch (...) {
        dpb->dispose();
        prov->release();
        throw;
    }
    dpb->dispose();
    prov->release();
    const QString nomeUsuario = usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario.toUpper();
    if (st.Falhou()) {
        EDatabaseError e = st.Erro();
        qCWarning(lcBanco).noquote() << QStringLiteral("%1: não abriu %2 como %3: %4")
                                            .arg(m_nome, CaminhoBanco(), nomeUsuario, e.Mensagem());
        // Still away after a loss: the operator's text, not the client's.
        if (m_perdida && e.LinkPerdido()) throw EConexaoPerdida(e.Mensagem(), e.Codigos(), false, false);
        if (e.Mensagem().trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("Não foi possível abrir o banco de dados."));
        throw e;
    }
    qCDebug(lcBanco).noquote() << QStringLiteral("%1: aberta %2 como %3%4")
                                      .arg(m_nome, CaminhoBanco(), nomeUsuario,
                                           comPapel ? QStringLiteral(" (papel %1)").arg(papel) : QString());
    m_att = att;
    ++m_geracao;
    if (m_perdida) {
        m_perdida = false;
        qCInfo(lcBanco).noquote() << m_nome << ": conexão restabelecida";
        if (AoMudarEstado) AoMudarEstado(true);
    }
}

void TConexao::Chamar(const std::function<void()>& chamada, bool commit)
{
    std::exception_ptr erro;
    const auto protegida = [&] {
        try {
            chamada();
        } catch (...) {
            erro = std::current_exception();
        }
    };
    const bool vigiar = LimiteRespostaSegundos > 0 && m_att;
    if (vigiar) {
        if (!m_vigia) m_vigia = std::make_unique<TVigia>(m_nome);
        m_vigia->Armar(m_att, LimiteRespostaSegundos);
    }
    try {
        if (Espera) Espera->Esperar(protegida);
        else protegida();
    } catch (...) {
        if (vigiar) m_vigia->Desarmar();
        throw;
    }
    const bool cortada = vigiar && m_vigia->Desarmar();
    if (erro) {
        try {
            std::rethrow_exception(erro);
        } catch (const EConexaoPerdida&) {
            throw;
        } catch (const EDatabaseError& e) {
            if (cortada || e.LinkPerdido()) Perder(e, commit, cortada);
            throw;
        }
    }
    if (cortada) {
        // The answer came as the link was being cut: a commit's work stands, anything else is lost
        // with its transaction.
        if (commit) {
            MarcarPerdida();
            return;
        }
        Perder(EDatabaseError(QStringLiteral("sem resposta")), false, true);
    }
}

void TConexao::Perder(const EDatabaseError& e, bool commit, bool semResposta)
{
    qCWarning(lcBanco).noquote() << m_nome << (semResposta ? ": sem resposta do servidor:" : ": conexão perdida:")
                                 << e.Mensagem();
    if (m_tra) m_transacaoPerdida = true;
    MarcarPerdida();
    throw EConexaoPerdida(e.Mensagem(), e.Codigos(), commit, semResposta);
}

void TConexao::MarcarPerdida()
{
    // Every call on a dead link fails at once, so letting go of it costs nothing.
    Fechar();
    const bool avisar = !m_perdida;
    m_perdida = true;
    if (avisar && AoMudarEstado) AoMudarEstado(false);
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
    ITransaction* t = nullptr;
    try {
        Chamar([&] {
            t = m_att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
            if (st.Falhou()) {
                EDatabaseError e = st.Erro();
                qCWarning(lcBanco).noquote() << m_nome << ": transação não iniciada:" << e.Mensagem();
                throw e;
            }
        });
    } catch (...) {
        tpb->dispose();
        throw;
    }
    tpb->dispose();
    return t;
}

void TConexao::Encerrar(ITransaction*& t, bool commit)
{
    TStatusFb& st = *m_st;
    ITransaction* x = t;
    t = nullptr;
    if (commit) {
        ++m_idasVoltas.Commits;
        try {
            Chamar([&] {
                x->commit(&st);
                if (st.Falhou()) throw st.Erro();
            }, true);
        } catch (const EConexaoPerdida&) {
            x->release();
            throw;
        } catch (const EDatabaseError& e) {
            qCWarning(lcBanco).noquote() << m_nome << ": commit falhou:" << e.Mensagem();
            Encerrar(x, false);
            throw;
        }
    } else {
        ++m_idasVoltas.Rollbacks;
        // Never throws: it runs while failures unwind. A lost link has forgotten the work anyway.
        try {
            Chamar([&] {
                x->rollback(&st);
                if (st.Falhou()) throw st.Erro();
            });
        } catch (const EDatabaseError&) {
            x->release();
            st.Ptr()->init();
        }
    }
}

ITransaction* TConexao::TransacaoLeitura()
{
    if (!m_leitura) m_leitura = Iniciar(false);
    return m_leitura;
}

void TConexao::IniciarTransacao()
{
    m_transacaoPerdida = false;
    if (m_tra) throw EDatabaseError(QStringLiteral("Transação já ativa na conexão %1.").arg(m_nome));
    ++m_epoca;
    m_tra = Iniciar(true);
}

void TConexao::Commit()
{
    if (m_transacaoPerdida) {
        // Its work went with the link; it must never look committed.
        m_transacaoPerdida = false;
        throw EConexaoPerdida(QStringLiteral("transação perdida com a conexão"), {}, false, false);
    }
    if (!m_tra) return;
    ++m_epoca;
    Encerrar(m_tra, true);
}

void TConexao::Rollback()
{
    m_transacaoPerdida = false;
    if (!m_tra) return;
    ++m_epoca;
    Encerrar(m_tra, false);
}

namespace {
[[noreturn]] void TransacaoPerdida()
{
    throw EConexaoPerdida(QStringLiteral("transação perdida com a conexão"), {}, false, false);
}
} // namespace

std::shared_ptr<TComandoFb> TConexao::Comando(const QString& texto)
{
    if (m_transacaoPerdida) TransacaoPerdida();
    Abrir();
    auto it = m_comandos.find(texto);
    if (it != m_comandos.end() && (*it)->Vivo()) return *it;
    if (m_comandos.size() >= kMaxComandos) m_comandos.clear();
    ITransaction* tra = m_tra ? m_tra : TransacaoLeitura();
    std::shared_ptr<TComandoFb> c;
    Chamar([&] { c = std::make_shared<TComandoFb>(*this, m_att, tra, texto); });
    m_comandos.insert(texto, c);
    return c;
}

QVector<QVector<QVariant>> TConexao::Executar(TComandoFb& c, const QVariantList& valores, bool linhaUnica)
{
    if (m_transacaoPerdida) TransacaoPerdida();
    Abrir();
    if (c.Tipo() == TComandoFb::Ddl) {
        // Compiled statements would hold the objects the change touches: let them go first.
        for (TConexao* con : std::as_const(t_conexoes)) con->LiberarComandos(&c);
    }
    QVector<QVector<QVariant>> linhas;
    const auto em = [&](ITransaction* t) { Chamar([&] { linhas = c.Executar(t, valores, linhaUnica); }); };
    if (m_tra) {
        em(m_tra);
        return linhas;
    }
    if (c.Tipo() == TComandoFb::Select) {
        em(TransacaoLeitura());
        return linhas;
    }
    ITransaction* t = Iniciar(true);
    try {
        em(t);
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
