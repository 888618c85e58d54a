// The statement layer against the Qt driver it replaced: the same rows must come back as the same
// QVariants (types, NULLs, values), and values bound by either must store the same data.
#include "dbtest.h"
#include "sql/equilarerror.h"
#include "sql/tcomandofb.h"
#include "sql/tconexao.h"
#include "sql/textosql.h"
#include "sql/tsqlquery.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <cmath>

namespace {

// Checks the statement layer (TSQLQuery over TConexao) against Qt's QIBASE driver on the same
// database file. Rows read through both must give QVariants of the same type, nullness and value,
// and rows inserted through both must read back the same. The fixture creates this table, with one
// column of each Firebird type and K as the key the tests select by. It also opens a Qt connection
// next to the project's own. Other tests take TIdasVoltas snapshots before and after a step to
// count server round trips, and they cover the named-to-positional rewrite and the details of a
// server error.
const char* const kTabela =
    "create table T_TIPOS (K integer, S smallint, I integer, B bigint, N2 numeric(9,2), N3 numeric(15,3), "
    "F float, D double precision, DT date, TM time, TS timestamp, V varchar(10), C char(3), "
    "BT blob sub_type text, BB blob sub_type binary)";

class ComandoFbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        banco->Exec(QString::fromLatin1(kTabela));
        // A fresh UUID name per test keeps this connection apart from any other entry in Qt's
        // global connection registry.
        m_nomeQt = QUuid::createUuid().toString();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_nomeQt);
        db.setDatabaseName(banco->Caminho);
        db.setUserName(QStringLiteral("SYSDBA"));
        // UTF8 as the connection character set, so the Qt side stores and reads the non-ASCII test
        // strings as Unicode.
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    void TearDown() override
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_nomeQt, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_nomeQt);
        DbTest::TearDown();
    }
    // Runs sql on the Qt connection and returns every row as its values in column order. A failed
    // exec is only a non-fatal expectation, so the caller then gets an empty list.
    QList<QVector<QVariant>> LinhasQt(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_nomeQt, false));
        q.setForwardOnly(true);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QList<QVector<QVariant>> r;
        while (q.next()) {
            QVector<QVariant> l;
            // record().count() is read again for each column, so rows with any number of columns
            // are taken whole.
            for (int i = 0; i < q.record().count(); ++i) l.append(q.value(i));
            r.append(l);
        }
        return r;
    }
    void InserirQt(const QVariantList& v)
    {
        QSqlQuery q(QSqlDatabase::database(m_nomeQt, false));
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "insert into T_TIPOS (K, S, I, B, N2, N3, F, D, DT, TM, TS, V, C, BT, BB) "
            "values (:K, :S, :I, :B, :N2, :N3, :F, :D, :DT, :TM, :TS, :V, :C, :BT, :BB)")));
        const char* nomes[] = {":K", ":S", ":I", ":B", ":N2", ":N3", ":F", ":D", ":DT", ":TM", ":TS", ":V", ":C", ":BT", ":BB"};
        // v.value(i) gives an invalid QVariant past the end of a short list such as {2}, and every
        // such column is bound as NULL.
        for (int i = 0; i < 15; ++i) q.bindValue(QLatin1String(nomes[i]), v.value(i));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    void InserirNosso(const QVariantList& v)
    {
        TSQLQuery q(sis().Conexao.get(), QStringLiteral("ins"));
        q.SetSQL(QStringLiteral("insert into T_TIPOS (K, S, I, B, N2, N3, F, D, DT, TM, TS, V, C, BT, BB) "
                                "values (:K, :S, :I, :B, :N2, :N3, :F, :D, :DT, :TM, :TS, :V, :C, :BT, :BB)"));
        // Same statement and binding as InserirQt, but the project's SetParam takes names without
        // the leading colon.
        const char* nomes[] = {"K", "S", "I", "B", "N2", "N3", "F", "D", "DT", "TM", "TS", "V", "C", "BT", "BB"};
        for (int i = 0; i < 15; ++i) q.SetParam(QLatin1String(nomes[i]), v.value(i));
        q.ExecSQL();
    }
    // Compares one row column by column on type id, nullness and value. Doubles use a relative
    // tolerance of 1e-9 times max(1, |x|), so 1234.56 allows about 1.2e-6. The ASSERT on size
    // returns only from this helper, not from the test.
    static void Comparar(const QVector<QVariant>& nosso, const QVector<QVariant>& qt, const std::string& onde)
    {
        ASSERT_EQ(nosso.size(), qt.size()) << onde;
        for (int i = 0; i < qt.size(); ++i) {
            const std::string col = onde + " coluna " + std::to_string(i);
            EXPECT_EQ(nosso[i].userType(), qt[i].userType()) << col << " " << qt[i].typeName();
            EXPECT_EQ(nosso[i].isNull(), qt[i].isNull()) << col;
            if (qt[i].userType() == QMetaType::Double)
                EXPECT_NEAR(nosso[i].toDouble(), qt[i].toDouble(), 1e-9 * std::max(1.0, std::abs(qt[i].toDouble()))) << col;
            else
                EXPECT_EQ(nosso[i], qt[i]) << col << " " << nosso[i].toString().toStdString() << " / "
                                           << qt[i].toString().toStdString();
        }
    }
    QString m_nomeQt;
};

// One non-NULL value per table column, in table order, with k as the key. It includes a leap day,
// milliseconds in both time and timestamp, accented and euro text, and binary data with an
// embedded zero byte; the explicit length 3 keeps QByteArray from stopping at that zero.
QVariantList ValoresCheios(int k)
{
    return {k,
            -12,
            123456,
            Q_INT64_C(9876543210),
            1234.56,
            12.345,
            1.5,
            2.25,
            QDate(2024, 2, 29),
            QTime(23, 59, 58, 123),
            QDateTime(QDate(1999, 12, 31), QTime(8, 7, 6, 500)),
            QString::fromUtf8("Açaí ok"),
            QStringLiteral("ab"),
            QString::fromUtf8("texto longo \xe2\x82\xac"),
            QByteArray("\x00\x01\xff", 3)};
}

} // namespace

TEST_F(ComandoFbTest, LinhasVoltamComoODriverDoQtAsEntregava)
{
    InserirNosso(ValoresCheios(1));
    // A list holding only the key, so every other column is stored as NULL and the NULL path is
    // compared as well.
    InserirNosso({2}); // every other column NULL
    // Beyond the table columns it reads a literal, a window count, a computed numeric and a typed
    // NULL, which are types that come only from expressions.
    const QString sql = QStringLiteral(
        "select K, S, I, B, N2, N3, F, D, DT, TM, TS, V, C, BT, BB, 'N' as LIT, count(*) over () as N, "
        "cast(N3 * 2 as numeric(18,3)) as DOBRO, cast(null as varchar(5)) as NADA "
        "from T_TIPOS order by K");
    const auto qt = LinhasQt(sql);
    TSQLQuery q(sis().Conexao.get(), QStringLiteral("sel"));
    q.SetSQL(sql);
    q.Open();
    // Both readers must agree on the row count before rows are compared by index.
    ASSERT_EQ(q.RecordCount(), qt.size());
    ASSERT_EQ(qt.size(), 2);
    for (int r = 0; r < qt.size(); ++r) Comparar(q.Linhas()[r], qt[r], "linha " + std::to_string(r));
    EXPECT_EQ(q.Campos().first(), QStringLiteral("K"));
    // Index 15 is the first column after the 15 table columns.
    EXPECT_EQ(q.Campos().at(15), QStringLiteral("LIT"));
}

TEST_F(ComandoFbTest, ValoresVinculadosGravamOMesmoQueODriverDoQt)
{
    // Texts where numbers and dates go, a date into a timestamp, doubles into integer columns,
    // empty versus null text.
    QVector<QVariantList> casos = {
        ValoresCheios(0),
        {0, QStringLiteral("7"), QStringLiteral("42"), QStringLiteral("-5"), QStringLiteral("3.14159"), 2, 7.0, 8,
         QStringLiteral("2023-05-06"), QStringLiteral("10:11:12"), QDate(2023, 5, 6), 15, QString(), QByteArray("x"),
         QStringLiteral("t")},
        {0, -2.5, -3.5, -2.5, 0.005, 0.0005, QVariant(QVariant::Double), 0, QDateTime(QDate(2020, 1, 2), QTime(3, 4)),
         QTime(0, 0), QStringLiteral("2020-01-02T03:04:05"), QStringLiteral(""), QString::fromUtf8("ç"), QString(),
         QByteArray()},
    };
    // A fourth case copies the third with positive halves 2.5, 3.5 and 4.5 in the smallint,
    // integer and bigint columns, so rounding toward integer columns is compared for both signs.
    casos.append(casos[2]);
    casos.last()[1] = 2.5;
    casos.last()[2] = 3.5;
    casos.last()[3] = 4.5;
    for (int i = 0; i < casos.size(); ++i) {
        QVariantList qtv = casos[i], nossov = casos[i];
        qtv[0] = 100 + i;
        nossov[0] = 200 + i;
        InserirQt(qtv);
        InserirNosso(nossov);
        const auto qt = LinhasQt(QStringLiteral("select * from T_TIPOS where K = %1").arg(100 + i));
        const auto nosso = LinhasQt(QStringLiteral("select * from T_TIPOS where K = %1").arg(200 + i));
        ASSERT_EQ(qt.size(), 1);
        ASSERT_EQ(nosso.size(), 1);
        QVector<QVariant> a = nosso[0], b = qt[0];
        // The keys differ on purpose, so the key column is made equal before comparing the rest.
        a[0] = b[0];
        Comparar(a, b, "caso " + std::to_string(i));
    }
}

// Shows that a text is prepared once per connection and reused in later transactions, and by other
// TSQLQuery objects with the same text.
TEST_F(ComandoFbTest, PreparaUmaVezPorLigacaoEReusaEntreTransacoes)
{
    TConexao& c = *sis().Conexao;
    TSQLQuery ins(&c, QStringLiteral("ins")), ler(&c, QStringLiteral("ler"));
    ins.SetSQL(QStringLiteral("insert into T_TIPOS (K) values (:K)"));
    ler.SetSQL(QStringLiteral("select count(*) from T_TIPOS where K >= :K"));
    ler.SetParam(QStringLiteral("K"), 0);
    ins.SetParam(QStringLiteral("K"), 1);
    // The first run of each statement comes before the snapshot, so its prepare falls outside the
    // measured delta.
    ins.ExecSQL();
    ler.Open();
    const TIdasVoltas antes = c.IdasVoltas();
    for (int k = 2; k <= 4; ++k) {
        TTransacao t(c);
        ins.SetParam(QStringLiteral("K"), k);
        ins.ExecSQL();
        ler.Open();
        // Rows 1..k exist inside this transaction, so the count of K >= 0 is k.
        EXPECT_EQ(ler.Campo(0).toInt(), k); // its own uncommitted write
        t.Commit();
    }
    // A second statement object with the same text shares the prepared statement.
    TSQLQuery outro(&c, QStringLiteral("outro"));
    outro.SetSQL(QStringLiteral("select count(*) from T_TIPOS where K >= :K"));
    outro.SetParam(QStringLiteral("K"), 3);
    outro.Open();
    // Only keys 3 and 4 satisfy K >= 3.
    EXPECT_EQ(outro.Campo(0).toInt(), 2);
    const TIdasVoltas d = c.IdasVoltas() - antes;
    // Zero prepares even for outro. Three starts and three commits come from the three TTransacao.
    // The seven executions are three inserts, three reads of ler and one of outro. The four
    // batches are one per select opened.
    EXPECT_EQ(d.Preparos, 0u);
    EXPECT_EQ(d.Inicios, 3u);
    EXPECT_EQ(d.Commits, 3u);
    EXPECT_EQ(d.Execucoes, 7u);
    EXPECT_EQ(d.Lotes, 4u);
}

// With LinhaUnica the single row arrives with the execution itself, with no separate fetch batch,
// and a second row is an error.
TEST_F(ComandoFbTest, LinhaUnicaVemComAExecucao)
{
    TConexao& c = *sis().Conexao;
    InserirNosso({1});
    InserirNosso({2});
    TSQLQuery q(&c, QStringLiteral("um"));
    q.LinhaUnica = true;
    q.SetSQL(QStringLiteral("select K, V from T_TIPOS where K = :K"));
    struct Caso {
        int k;
        int linhas;
    };
    // Key 7 does not exist, so the case with zero rows also uses exactly one execution.
    for (const Caso& caso : {Caso{1, 1}, Caso{7, 0}, Caso{2, 1}}) {
        q.SetParam(QStringLiteral("K"), caso.k);
        const TIdasVoltas antes = c.IdasVoltas();
        q.Open();
        EXPECT_EQ(q.RecordCount(), caso.linhas) << caso.k;
        if (caso.linhas) EXPECT_EQ(q.Campo(QStringLiteral("K")).toInt(), caso.k);
        const TIdasVoltas d = c.IdasVoltas() - antes;
        EXPECT_EQ(d.Execucoes, 1u);
        EXPECT_EQ(d.Lotes, 0u);
    }
    q.SetSQL(QStringLiteral("select K from T_TIPOS"));
    // With no WHERE both stored rows come back, which LinhaUnica rejects.
    EXPECT_THROW(q.Open(), EDatabaseError); // two rows
}

TEST_F(ComandoFbTest, LinhasAfetadasSoQuandoPedidas)
{
    TConexao& c = *sis().Conexao;
    for (int k = 1; k <= 3; ++k) InserirNosso({k});
    TSQLQuery q(&c, QStringLiteral("upd"));
    q.SetSQL(QStringLiteral("update T_TIPOS set V = 'x' where K <= :K"));
    q.SetParam(QStringLiteral("K"), 2);
    const TIdasVoltas antes = c.IdasVoltas();
    q.ExecSQL();
    // When the result of ExecSQL is not used, no info request goes to the server.
    EXPECT_EQ((c.IdasVoltas() - antes).Infos, 0u);
    q.SetParam(QStringLiteral("K"), 9);
    // Converting the result to int is what asks for the count. Keys 1 to 3 are all <= 9, so the
    // count is 3.
    const int n = q.ExecSQL();
    EXPECT_EQ(n, 3);
    q.SetParam(QStringLiteral("K"), 0);
    // No key is <= 0, so zero rows are affected.
    EXPECT_EQ(int(q.ExecSQL()), 0);
}

// Posicional turns each :name outside quotes and comments into ?, and lists the names in order
// with repeats. Inside an execute block only the header's inputs are rewritten; body references
// such as :P and :v remain block variables. A name that merely spells a keyword is still a
// parameter.
TEST(ComandoFb, ParametrosNomeadosViramPosicionais)
{
    struct Caso {
        const char* texto;
        const char* servidor;
        QStringList nomes;
    };
    const Caso casos[] = {
        {"select * from T where A = :A and B = :B_2 or A = :A", "select * from T where A = ? and B = ? or A = ?",
         {"A", "B_2", "A"}},
        {"select ':X', \":Y\" from T -- :Z\nwhere C = :C /* :W */", "select ':X', \":Y\" from T -- :Z\nwhere C = ? /* :W */",
         {"C"}},
        {"select cast(X as time) from T where H = '10:00'", "select cast(X as time) from T where H = '10:00'", {}},
        {"execute block (P int = :P, Q varchar(5) = :Q) returns (R int) as declare v int; begin v = :P; R = :v; suspend; end",
         "execute block (P int = ?, Q varchar(5) = ?) returns (R int) as declare v int; begin v = :P; R = :v; suspend; end",
         {"P", "Q"}},
        {"EXECUTE BLOCK AS declare n int; begin select 1 from rdb$database into :n; end",
         "EXECUTE BLOCK AS declare n int; begin select 1 from rdb$database into :n; end", {}},
        // A comment or a line break before or inside the keywords is still a block.
        {"/* :X */ -- the reading\n execute\n  block (P int = :P) as declare v int; begin v = :P; end",
         "/* :X */ -- the reading\n execute\n  block (P int = ?) as declare v int; begin v = :P; end", {"P"}},
        {"execute procedure SP_X :A, :B", "execute procedure SP_X ?, ?", {"A", "B"}},
        {"select :EXECUTE_BLOCK from T", "select ? from T", {"EXECUTE_BLOCK"}},
    };
    for (const Caso& c : casos) {
        QStringList nomes;
        EXPECT_EQ(TComandoFb::Posicional(QString::fromUtf8(c.texto), nomes), QString::fromUtf8(c.servidor)) << c.texto;
        // The names come back through the reference argument, one entry per occurrence.
        EXPECT_EQ(nomes, c.nomes) << c.texto;
        // The query's parameter list is the same one.
        EXPECT_EQ(textosql::NomesParametros(QString::fromUtf8(c.texto)), c.nomes) << c.texto;
    }
}

TEST_F(ComandoFbTest, BlocoUsaAsPropriasVariaveisEOsParametrosDaConsulta)
{
    TConexao& c = *sis().Conexao;
    TSQLQuery q(&c, QStringLiteral("bloco"));
    q.SetSQL(QStringLiteral("execute block (K integer = :K, V varchar(10) = :V) returns (N integer) as\n"
                            "declare total integer;\n"
                            "begin\n"
                            "  insert into T_TIPOS (K, V) values (:K, :V);\n"
                            "  insert into T_TIPOS (K, V) values (:K + 1, :V);\n"
                            "  select count(*) from T_TIPOS where V = :V into :total;\n"
                            "  N = :total;\n"
                            "  suspend;\n"
                            "end"));
    // Only the header inputs are parameters; :total in the body is not listed.
    ASSERT_EQ(q.Params().size(), 2);
    EXPECT_EQ(q.Params()[0].Name, QStringLiteral("K"));
    EXPECT_EQ(q.Params()[1].Name, QStringLiteral("V"));
    q.LinhaUnica = true;
    for (int vez = 1; vez <= 2; ++vez) {
        // Each round writes, so it runs in its own transaction and commits it.
        TTransacao t(c); // it writes
        q.SetParam(QStringLiteral("K"), 10 * vez);
        q.SetParam(QStringLiteral("V"), QStringLiteral("b"));
        const TIdasVoltas antes = c.IdasVoltas();
        q.Open();
        // Each round inserts two rows with V = 'b', so round n sees 2n of them.
        EXPECT_EQ(q.Campo(QStringLiteral("N")).toInt(), 2 * vez);
        EXPECT_EQ((c.IdasVoltas() - antes).Execucoes, 1u);
        q.Close();
        t.Commit();
    }
    // Both commits kept their two rows each.
    EXPECT_EQ(LinhasQt(QStringLiteral("select K from T_TIPOS where V = 'b' order by K")).size(), 4);
}

TEST_F(ComandoFbTest, ErroDoServidorTrazTextoECodigos)
{
    // The table is T_PK, but the constraint name is what the message must quote.
    banco->Exec(QStringLiteral("create table T_PK (K integer not null, constraint PK_T_TIPOS primary key (K))"));
    banco->Exec(QStringLiteral("insert into T_PK (K) values (1)"));
    try {
        banco->Exec(QStringLiteral("insert into T_PK (K) values (1)"));
        FAIL() << "duplicate key accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_T_TIPOS\"")))
            << e.Mensagem().toStdString();
        // The test must find the server's numeric error code in the exception.
        EXPECT_TRUE(e.TemCodigo(335544665)); // isc_unique_key_violation
        EXPECT_FALSE(e.Conflito());
    }
    // The rejected insert left no row, so only the first is stored.
    EXPECT_EQ(banco->Contar(QStringLiteral("T_PK")), 1);
}
