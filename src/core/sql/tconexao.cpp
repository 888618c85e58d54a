#include "sql/tconexao.h"

#include "sql/categoriaslog.h"
#include "sql/equilarerror.h"

#include <QAtomicInt>
#include <QSqlError>

namespace {
QAtomicInt g_seq;
}

TConexao::TConexao(const QString& nome) : m_nome(nome)
{
    m_qtNome = QStringLiteral("quilar_%1_%2").arg(nome).arg(g_seq.fetchAndAddRelaxed(1));
}

TConexao::~TConexao()
{
    if (QSqlDatabase::contains(m_qtNome)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_qtNome, false);
            if (db.isOpen()) {
                if (m_emTransacao) db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_qtNome);
    }
}

QString TConexao::Parametro(const QString& chave) const
{
    const QString prefixo = chave + QLatin1Char('=');
    for (const QString& l : Params)
        if (l.startsWith(prefixo, Qt::CaseInsensitive)) return l.mid(prefixo.size());
    return {};
}

bool TConexao::Conectada() const
{
    return QSqlDatabase::contains(m_qtNome) && QSqlDatabase::database(m_qtNome, false).isOpen();
}

QSqlDatabase TConexao::Banco()
{
    if (QSqlDatabase::contains(m_qtNome)) {
        QSqlDatabase db = QSqlDatabase::database(m_qtNome, false);
        if (db.isOpen()) return db;
    }
    if (!Configurada())
        throw EDatabaseError(QStringLiteral("Conexão \"%1\": nenhum driver de banco de dados configurado.").arg(m_nome));
    QSqlDatabase db = QSqlDatabase::contains(m_qtNome) ? QSqlDatabase::database(m_qtNome, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_qtNome);
    if (!db.isValid())
        throw EDatabaseError(QStringLiteral("Driver QIBASE do Qt não disponível (pacote libqt5sql5-ibase)."));
    db.setDatabaseName(CaminhoBanco());
    QString usuario = Parametro(QStringLiteral("User_Name"));
    db.setUserName(usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario.toUpper());
    db.setPassword(Parametro(QStringLiteral("Password")));
    // Firebird applies a role only when it is named at connection time; "RoleName" alone is the old
    // drivers' placeholder for none.
    const QString papel = Parametro(QStringLiteral("RoleName"));
    db.setConnectOptions(papel.isEmpty() || papel == QLatin1String("RoleName")
                             ? QStringLiteral("ISC_DPB_LC_CTYPE=UTF8")
                             : QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_ROLE_NAME=") + papel);
    if (!db.open()) {
        const QString msg = db.lastError().text();
        qCWarning(lcBanco).noquote() << QStringLiteral("%1: não abriu %2 como %3: %4")
                                            .arg(m_nome, CaminhoBanco(), db.userName(), msg.trimmed());
        throw EDatabaseError(msg.trimmed().isEmpty() ? QStringLiteral("Não foi possível abrir o banco de dados.") : msg);
    }
    qCDebug(lcBanco).noquote() << QStringLiteral("%1: aberta %2 como %3%4")
                                      .arg(m_nome, CaminhoBanco(), db.userName(),
                                           papel.isEmpty() || papel == QLatin1String("RoleName")
                                               ? QString() : QStringLiteral(" (papel %1)").arg(papel));
    ++m_geracao;
    m_emTransacao = false;
    return db;
}

void TConexao::Fechar()
{
    if (QSqlDatabase::contains(m_qtNome)) {
        QSqlDatabase db = QSqlDatabase::database(m_qtNome, false);
        if (db.isOpen()) db.close();
    }
    m_emTransacao = false;
}

void TConexao::IniciarTransacao()
{
    if (m_emTransacao) throw EDatabaseError(QStringLiteral("Transação já ativa na conexão %1.").arg(m_nome));
    QSqlDatabase db = Banco();
    ++m_epoca;
    if (!db.transaction()) {
        qCWarning(lcBanco).noquote() << m_nome << ": transação não iniciada:" << db.lastError().text().trimmed();
        throw EDatabaseError(db.lastError().text());
    }
    m_emTransacao = true;
}

void TConexao::Commit()
{
    if (!m_emTransacao) return;
    QSqlDatabase db = Banco();
    m_emTransacao = false;
    ++m_epoca;
    if (!db.commit()) {
        const QString msg = db.lastError().text();
        qCWarning(lcBanco).noquote() << m_nome << ": commit falhou:" << msg.trimmed();
        db.rollback();
        throw EDatabaseError(msg);
    }
}

void TConexao::Rollback()
{
    if (!m_emTransacao) return;
    m_emTransacao = false;
    ++m_epoca;
    if (Conectada()) QSqlDatabase::database(m_qtNome, false).rollback();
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
