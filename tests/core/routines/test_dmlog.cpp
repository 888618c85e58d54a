// Change-log rows written through GRAVALOG, by TdmLog and by GravarLogAlteracao.
#include "dbtest.h"
#include "routines/rotinas.h"
#include "routines/tdmlog.h"
#include "sql/equilarerror.h"

#include <QThread>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

struct LinhaLog { QVariant chave, arq, campo, usuario, data, vrant, vratu; };

class DmLogTest : public DbTest {
protected:
    QList<LinhaLog> Log()
    {
        QList<LinhaLog> r;
        for (const auto& l : banco->Linhas(QStringLiteral(
                 R"(select CHAVE_LG, ARQ_LG, CAMPO_LG, USUARIO_LG, DATA_LG, VRANT_LG, VRATU_LG from LOG_ALTERACAO order by ID_LG)")))
            r.append({l[0], l[1], l[2], l[3], l[4], l[5], l[6]});
        return r;
    }
    QDateTime AgoraServidor()
    {
        return banco->Valor(QStringLiteral(R"(select CURRENT_TIMESTAMP from RDB$DATABASE)")).toDateTime();
    }
};

} // namespace

TEST_F(DmLogTest, GravarLogCortaOsTextos)
{
    const QString chave35 = QString(30, QLatin1Char('K')) + U("ABCDE");
    const QString usuario25 = QString(20, QLatin1Char('U')) + U("VWXYZ");
    const QString novo150 = QString(100, QLatin1Char('N')) + QString(50, QLatin1Char('x'));
    {
        TdmLog log(usuario25, sis().Conexao.get());
        log.GravarLog(chave35, U("PARAM"), novo150, QString(), U("VALOR"));
    }
    {
        // Texts within the limits are kept as they are, accents included.
        TdmLog log(U("JOSÉ"), sis().Conexao.get());
        log.GravarLog(QString(30, QLatin1Char('k')), U("PARAM"), U("ação"), QString(100, QLatin1Char('a')), U("V"));
    }

    const auto l = Log();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].chave.toString(), QString(30, QLatin1Char('K')));
    EXPECT_EQ(l[0].arq.toString(), U("PARAM"));
    EXPECT_EQ(l[0].campo.toString(), U("VALOR"));
    EXPECT_EQ(l[0].usuario.toString(), QString(20, QLatin1Char('U')));
    EXPECT_EQ(l[0].vratu.toString(), QString(100, QLatin1Char('N')));
    EXPECT_FALSE(l[0].vrant.isNull()); // an empty old value is the empty text, not null
    EXPECT_EQ(l[0].vrant.toString(), QString());

    EXPECT_EQ(l[1].chave.toString(), QString(30, QLatin1Char('k')));
    EXPECT_EQ(l[1].usuario.toString(), U("JOSÉ"));
    EXPECT_EQ(l[1].vrant.toString(), QString(100, QLatin1Char('a')));
    EXPECT_EQ(l[1].vratu.toString(), U("ação"));
}

TEST_F(DmLogTest, CadaGravacaoLeAHoraDoServidorAntesDeGravar)
{
    // One module for both writes: the time must be read at each write, not kept from the first.
    TdmLog log(U("TESTE"), sis().Conexao.get());
    const auto gravar = [&](const char* novo, const char* antigo) {
        log.GravarLog(U("1"), U("T"), U(novo), U(antigo), U("C"));
    };
    const QDateTime antes1 = AgoraServidor();
    gravar("b", "a");
    const QDateTime depois1 = AgoraServidor();
    QThread::msleep(1100);
    const QDateTime antes2 = AgoraServidor();
    gravar("c", "b");
    const QDateTime depois2 = AgoraServidor();

    const auto l = Log();
    ASSERT_EQ(l.size(), 2);
    const QDateTime d1 = l[0].data.toDateTime(), d2 = l[1].data.toDateTime();
    ASSERT_TRUE(d1.isValid());
    ASSERT_TRUE(d2.isValid());
    EXPECT_LE(antes1, d1);
    EXPECT_LE(d1, depois1);
    EXPECT_LE(antes2, d2);
    EXPECT_LE(d2, depois2);
    EXPECT_GE(d1.msecsTo(d2), 1000);
}

TEST_F(DmLogTest, FalhaDoProcedimentoPropagaENadaEGravado)
{
    TdmLog log(U("TESTE"), sis().Conexao.get());
    // The table name is not cut: one longer than the column is refused by the database.
    EXPECT_THROW(log.GravarLog(U("1"), QString(61, QLatin1Char('T')), U("n"), U("a"), U("C")), EDatabaseError);
    EXPECT_EQ(banco->Contar(QStringLiteral("LOG_ALTERACAO")), 0);
}

TEST_F(DmLogTest, GravarLogAlteracaoUsaOUsuarioEAHoraDoSistema)
{
    sis().Usuario = U("OPERADOR");
    const QDateTime antes = AgoraServidor();
    GravarLogAlteracao(QString(32, QLatin1Char('C')), U("ITENSPV"), U("SIT_IT"), QString(120, QLatin1Char('v')),
                       QString());
    const QDateTime depois = AgoraServidor();

    const auto l = Log();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].chave.toString(), QString(30, QLatin1Char('C')));
    EXPECT_EQ(l[0].arq.toString(), U("ITENSPV"));
    EXPECT_EQ(l[0].campo.toString(), U("SIT_IT"));
    EXPECT_EQ(l[0].usuario.toString(), U("OPERADOR"));
    EXPECT_EQ(l[0].vrant.toString(), QString(100, QLatin1Char('v')));
    EXPECT_FALSE(l[0].vratu.isNull());
    EXPECT_EQ(l[0].vratu.toString(), QString());
    const QDateTime d = l[0].data.toDateTime();
    // The server clock read through the system object (whole seconds may be dropped on the way).
    EXPECT_LE(antes.addMSecs(-1000), d);
    EXPECT_LE(d, depois);
}
