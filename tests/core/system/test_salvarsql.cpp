// Support SQL dump: join pruning and the files written next to the executable.
#include "sql/tsqlquery.h"
#include "system/salvarsql.h"
#include "system/tsistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QStringList LerLinhas(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {QStringLiteral("<ausente>")};
    QTextStream in(&f);
    in.setCodec("UTF-8");
    QStringList r;
    while (!in.atEnd()) r << in.readLine();
    return r;
}

// Points the executable's directory somewhere else for one test.
struct DiretorioExecutavel {
    explicit DiretorioExecutavel(const QString& d) { TSistema::DefinirDiretorioExecutavel(d); }
    ~DiretorioExecutavel() { TSistema::DefinirDiretorioExecutavel(QString()); }
};

} // namespace

TEST(OtimizarSQL, RemoveOuMantemJuncoes)
{
    // Compared after collapsing white space: the pruning, not the layout, is under test here.
    const struct { const char *sql, *esperado; } casos[] = {
        // B is never written as "B.": the join goes.
        {"select A.COD, A.NOME from T1 A left join T2 B on B.ID = A.ID_B where A.COD = :COD",
         "select A.COD, A.NOME from T1 A where A.COD = :COD"},
        // B.DESCR in the select list keeps it.
        {"select A.COD, B.DESCR from T1 A left join T2 B on B.ID = A.ID_B where A.COD = :COD",
         "select A.COD, B.DESCR from T1 A left join T2 B on B.ID = A.ID_B where A.COD = :COD"},
        // Referenced only by another dead join: both go, over two passes.
        {"select A.COD from T1 A left join T2 B on B.ID = A.ID_B left join T3 C on C.ID = B.ID_C",
         "select A.COD from T1 A"},
        // Kept through a chain: C is used, so B (used by C's clause) stays too.
        {"select C.X from T1 A left join T2 B on B.ID = A.ID_B left join T3 C on C.ID = B.ID_C",
         "select C.X from T1 A left join T2 B on B.ID = A.ID_B left join T3 C on C.ID = B.ID_C"},
        // Inner joins, AS aliases and upper-case keywords.
        {"SELECT A.COD FROM T1 A INNER JOIN T2 AS X ON X.ID = A.ID WHERE A.COD = 1",
         "SELECT A.COD FROM T1 A WHERE A.COD = 1"},
        {"select x.DESCR from T1 A right join T2 as X on X.ID = A.ID", // alias compared without case
         "select x.DESCR from T1 A right join T2 as X on X.ID = A.ID"},
        // Without alias the table name is the qualifier.
        {"select T2.DESCR from T1 A left join T2 on T2.ID = A.ID", "select T2.DESCR from T1 A left join T2 on T2.ID = A.ID"},
        {"select A.COD from T1 A left join T2 on T2.ID = A.ID", "select A.COD from T1 A"},
        // Parenthesised groups do not hide the alias; a derived table is never touched.
        {"select A.COD from T1 A left join PROC_X(A.COD, 1) P on P.ID = A.ID", "select A.COD from T1 A"},
        {"select A.COD from T1 A left join (select ID from T2) B on B.ID = A.ID",
         "select A.COD from T1 A left join (select ID from T2) B on B.ID = A.ID"},
        // Only qualified references count: an unqualified column of T2 does not keep the join.
        {"select A.COD, DESCR from T1 A left join T2 B on B.ID = A.ID", "select A.COD, DESCR from T1 A"},
        // No joins: nothing changes.
        {"select C.PPEDIDO, sum(C.PQTDE * C.PCONSUMO) TOT from CONSUMO_MPRIMA_WHERE(:PWHERE, 'S') C group by 1",
         "select C.PPEDIDO, sum(C.PQTDE * C.PCONSUMO) TOT from CONSUMO_MPRIMA_WHERE(:PWHERE, 'S') C group by 1"},
    };
    for (const auto& c : casos) EXPECT_EQ(OtimizarSQL(U(c.sql)).simplified(), U(c.esperado)) << c.sql;
}

TEST(OtimizarSQL, QuebrasDeLinha)
{
    const struct { const char *sql, *esperado; } casos[] = {
        // The break goes before the blank that precedes the keyword.
        {"select A.COD from T1 A where A.COD = 1", "select A.COD from T1 A\r\n where A.COD = 1"},
        {"select B.X from T1 A left join T2 B on B.ID = A.ID where A.C = 1",
         "select B.X from T1 A\r\n left join T2 B on B.ID = A.ID\r\n where A.C = 1"},
        // A keyword that already starts a line, starts the text, or is part of a word stays as it is.
        {"select A.COD from T1 A\nwhere A.COD = 1", "select A.COD from T1 A\nwhere A.COD = 1"},
        {"where 1 = 1", "where 1 = 1"},
        {"select X.NOWHERE from T1 X", "select X.NOWHERE from T1 X"},
    };
    for (const auto& c : casos) EXPECT_EQ(OtimizarSQL(U(c.sql)), U(c.esperado)) << c.sql;
}

TEST(SalvarSQL, GravaOriginalEOtimizadoComParametros)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DiretorioExecutavel exe(dir.path());

    TSQLQuery q(nullptr, QStringLiteral("qryTeste"));
    q.SetSQL(QStringList{U("select A.COD from T1 A"), U("left join T2 B on B.ID = A.ID"),
                         U("where A.COD = :COD and A.DATA = :DATA")});
    q.SetParam(QStringLiteral("COD"), U("7"));
    q.SetParam(QStringLiteral("DATA"), QDate(2024, 5, 1));
    const QStringList original = q.SQL();

    SalvarSQL(q, QString());

    const QString pasta = dir.path() + QStringLiteral("/SQL/");
    EXPECT_EQ(LerLinhas(pasta + QStringLiteral("qryTeste.sql")), original);
    const QStringList otimizada{U("select A.COD from T1 A"), U("where A.COD = :COD and A.DATA = :DATA")};
    EXPECT_EQ(q.SQL(), otimizada);
    ASSERT_EQ(q.Params().size(), 2);
    EXPECT_EQ(q.ParamByName(QStringLiteral("COD")).Value, QVariant(U("7")));
    EXPECT_EQ(q.ParamByName(QStringLiteral("DATA")).Value, QVariant(QDate(2024, 5, 1)));
    const QStringList comParametros = otimizada
        + QStringList{QString(), QString(), U("--Parametros usados na consulta: "), U("--COD: 7"), U("--DATA: 01/05/2024")};
    EXPECT_EQ(LerLinhas(pasta + QStringLiteral("qryTeste_Otimizado.sql")), comParametros);
}

TEST(SalvarSQL, NomeDadoESemParametros)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DiretorioExecutavel exe(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SQL"))); // an existing folder is used as it is

    TSQLQuery q(nullptr, QStringLiteral("qryIgnorado"));
    q.SetSQL(U("select 1 from RDB$DATABASE"));
    SalvarSQL(q, U("consulta"));

    EXPECT_EQ(LerLinhas(dir.path() + QStringLiteral("/SQL/consulta_Otimizado.sql")),
              QStringList{U("select 1 from RDB$DATABASE")});
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/SQL/qryIgnorado.sql")));
}

TEST(SalvarSQL, ArquivoIgualFicaComoEstaEOQueMudaNaoGuardaRestoDoAnterior)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DiretorioExecutavel exe(dir.path());
    const QString pasta = dir.path() + QStringLiteral("/SQL/");

    TSQLQuery q(nullptr, QStringLiteral("qryTeste"));
    q.SetSQL(U("select A.COD from T1 A where A.COD = :COD"));
    q.SetParam(QStringLiteral("COD"), U("1234567890"));
    SalvarSQL(q, QString());
    // An old stamp on both files shows which one is written again.
    const QDateTime antigo(QDate(2020, 1, 2), QTime(3, 4, 5));
    for (const char* nome : {"qryTeste.sql", "qryTeste_Otimizado.sql"}) {
        QFile f(pasta + U(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(antigo, QFileDevice::FileModificationTime));
    }

    // The next run sets its statement again, as a caller does, with another value.
    q.SetSQL(U("select A.COD from T1 A where A.COD = :COD"));
    q.SetParam(QStringLiteral("COD"), U("7"));
    SalvarSQL(q, QString());

    EXPECT_EQ(QFileInfo(pasta + U("qryTeste.sql")).lastModified(), antigo);
    EXPECT_EQ(LerLinhas(pasta + U("qryTeste.sql")), QStringList{U("select A.COD from T1 A where A.COD = :COD")});
    EXPECT_NE(QFileInfo(pasta + U("qryTeste_Otimizado.sql")).lastModified(), antigo);
    EXPECT_EQ(LerLinhas(pasta + U("qryTeste_Otimizado.sql")),
              (QStringList{U("select A.COD from T1 A"), U(" where A.COD = :COD"), QString(), QString(),
                           U("--Parametros usados na consulta: "), U("--COD: 7")}));
}

TEST(SalvarSQL, PastaQueNaoPodeSerCriadaNaoAlteraAConsulta)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A regular file where the executable's directory should be: no SQL folder can exist under it.
    const QString arquivo = dir.filePath(QStringLiteral("arquivo"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DiretorioExecutavel exe(arquivo);

    TSQLQuery q(nullptr, QStringLiteral("qryTeste"));
    q.SetSQL(U("select A.COD from T1 A left join T2 B on B.ID = A.ID where A.COD = :COD"));
    q.SetParam(QStringLiteral("COD"), 3);
    const QStringList antes = q.SQL();

    SalvarSQL(q, QString());

    EXPECT_EQ(q.SQL(), antes);
    EXPECT_EQ(q.ParamByName(QStringLiteral("COD")).Value, QVariant(3));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{U("arquivo")});
}
