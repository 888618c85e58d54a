/*
 * Tests TKSSQLQuery, which keeps an SQL template apart from the text it executes. Bracketed macros
 * in the template and in criteria are replaced by string params. MontarSQL weaves the enabled
 * criteria into the template under a WHERE, placing it at the WHERE marker, after an uppercase
 * WHERE, before GROUP BY/ORDER BY, or at the end. The tests check that building twice gives the
 * same text and that named parameters survive. A database fixture checks that the built text opens
 * and filters rows, and that a lowercase where gives text the database rejects.
 */
#include "sql/tkssqlquery.h"
#include "dbtest.h"
#include "sql/equilarerror.h"

#include <gtest/gtest.h>

namespace {

// Splits the executable text on newlines so a multi-line result compares line by line with the
// expected list.
QStringList Executavel(const TKSSQLQuery& q)
{
    return q.TextoExecutavel().split(QLatin1Char('\n'));
}

// The marker is the word WHERE between two acute accents (U+00B4), with the given text before and
// after it on the same template line.
QString Marcador(const char* antes, const char* depois)
{
    return QString::fromUtf8(antes) + QStringLiteral("\u00B4WHERE\u00B4") + QString::fromUtf8(depois);
}

} // namespace

// With no criteria the macro value shows in TextoExecutavel as soon as it is set, MontarSQL leaves
// it unchanged, and SQL() still returns the template with [FILTRO].
TEST(KSSQLQuery, MacroSemCriteriosEntraNoLugarDoNomeSemChamarMontarSQL)
{
    TKSSQLQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM T [FILTRO]"));
    q.SetStringParam(QStringLiteral("FILTRO"), QStringLiteral("WHERE A = 1"));
    EXPECT_EQ(q.TextoExecutavel(), QStringLiteral("SELECT * FROM T WHERE A = 1"));
    q.MontarSQL();
    EXPECT_EQ(q.TextoExecutavel(), QStringLiteral("SELECT * FROM T WHERE A = 1"));
    EXPECT_EQ(q.SQL(), QStringList{QStringLiteral("SELECT * FROM T [FILTRO]")});
}

TEST(KSSQLQuery, MontarSQLTeceOsCriteriosHabilitados)
{
    struct Caso {
        const char* nome;
        QStringList modelo;
        QVector<TCriterionItem> criterios;
        QStringList esperado;
    };
    const TCriterionItem c1(QString(), QStringLiteral("C1")), c2(QString(), QStringLiteral("C2"));
    const TCriterionItem c1Off(QString(), QStringLiteral("C1"), false);
    // Seven spaces of indentation that MontarSQL puts before each criterion line; every criterion
    // except the last ends with " AND".
    const QString r = QStringLiteral("       ");
    // Only an uppercase WHERE counts as existing, so a lowercase "where" gets a second WHERE. An
    // existing WHERE takes the criteria on the following lines with no new WHERE. GROUP BY and
    // ORDER BY sharing a line are split onto lines of their own, with WHERE inserted before GROUP
    // BY. The marker becomes the WHERE line even after a subquery's WHERE. With no anchor at all,
    // WHERE goes at the end.
    const QVector<Caso> casos = {
        {"select sem WHERE seguido de ORDER BY",
         {"SELECT * FROM T", "ORDER BY A"},
         {c1, c2},
         {"SELECT * FROM T", "WHERE", r + "C1 AND ", r + "C2", "ORDER BY A"}},
        {"where minusculo ganha um segundo WHERE",
         {"select * from T where A = 1"},
         {c1},
         {"select * from T where A = 1", "WHERE", r + "C1"}},
        {"criterio desabilitado fica de fora",
         {"SELECT * FROM T", "ORDER BY A"},
         {c1Off, c2},
         {"SELECT * FROM T", "WHERE", r + "C2", "ORDER BY A"}},
        {"nenhum criterio habilitado deixa o modelo intacto",
         {"SELECT * FROM T ORDER BY A"},
         {c1Off},
         {"SELECT * FROM T ORDER BY A"}},
        {"WHERE maiusculo: criterios logo depois da sua linha",
         {"SELECT * FROM T WHERE A = 1 AND", "ORDER BY A"},
         {c1},
         {"SELECT * FROM T WHERE A = 1 AND", r + "C1", "ORDER BY A"}},
        {"GROUP BY e ORDER BY na mesma linha vao para linhas proprias",
         {"SELECT A, COUNT(*) FROM T GROUP BY A ORDER BY A"},
         {c1},
         {"SELECT A, COUNT(*) FROM T ", "WHERE", r + "C1", "GROUP BY A ", "ORDER BY A"}},
        {"marcador vira WHERE na sua propria linha",
         {Marcador("SELECT * FROM T ", " ORDER BY A")},
         {c1, c2},
         {"SELECT * FROM T ", "WHERE ", r + "C1 AND ", r + "C2", "ORDER BY A"}},
        {"marcador vence um WHERE anterior de subconsulta",
         {"SELECT * FROM (SELECT * FROM U WHERE U.X = 1) T", Marcador("", ""), "ORDER BY A"},
         {c1},
         {"SELECT * FROM (SELECT * FROM U WHERE U.X = 1) T", "WHERE", r + "C1", "ORDER BY A"}},
        {"sem WHERE, GROUP BY nem ORDER BY: WHERE no fim",
         {"SELECT * FROM T"},
         {c1},
         {"SELECT * FROM T", "WHERE", r + "C1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TKSSQLQuery q;
        q.SetSQL(c.modelo);
        // Each criterion is added to the query's own list with its name, text and enabled flag.
        for (const TCriterionItem& i : c.criterios) q.Criteria().Add(i.Name(), i.Criterion, i.Enabled);
        q.MontarSQL();
        EXPECT_EQ(Executavel(q), c.esperado);
        // The template is kept apart: building again gives the same text.
        EXPECT_EQ(q.SQL(), c.modelo);
        // A second build must match the first, which shows MontarSQL starts again from the
        // template; building from its own output would add a second WHERE.
        q.MontarSQL();
        EXPECT_EQ(Executavel(q), c.esperado);
    }
}

TEST(KSSQLQuery, MacrosDoModeloEDosCriteriosSaoVarridasESubstituidas)
{
    TKSSQLQuery q;
    q.SetSQL(QStringList{QStringLiteral("SELECT [CAMPOS] FROM T"), QStringLiteral("ORDER BY [CAMPOS], [campos]")});
    q.Criteria().Add(QStringLiteral("faixa"), QStringLiteral("A > [MIN]"));
    // Template macros are listed before criteria macros, in order of first appearance. Names are
    // case-sensitive, so [CAMPOS] and [campos] are two params, and the repeated [CAMPOS] is listed
    // once.
    q.AtualizarStringParams();
    QStringList nomes;
    for (const TStringParam& p : q.StringParams()) nomes.append(p.Name);
    EXPECT_EQ(nomes, (QStringList{"CAMPOS", "campos", "MIN"}));

    q.SetStringParam(QStringLiteral("CAMPOS"), QStringLiteral("A"));
    q.SetStringParam(QStringLiteral("campos"), QStringLiteral("B"));
    q.SetStringParam(QStringLiteral("MIN"), QStringLiteral("10"));
    q.MontarSQL();
    // Both [CAMPOS] occurrences become A, and the criterion's [MIN] becomes 10 inside the woven
    // WHERE.
    EXPECT_EQ(Executavel(q), (QStringList{"SELECT A FROM T", "WHERE", "       A > 10", "ORDER BY A, B"}));

    // A rescan keeps the values; assigning the template again clears them, even with the same text.
    q.AtualizarStringParams();
    ASSERT_NE(q.FindStringParam(QStringLiteral("MIN")), nullptr);
    EXPECT_EQ(q.FindStringParam(QStringLiteral("MIN"))->Value, QStringLiteral("10"));
    // Assigning the very same template clears every value while the names stay findable.
    q.SetSQL(q.SQL());
    ASSERT_NE(q.FindStringParam(QStringLiteral("CAMPOS")), nullptr);
    EXPECT_TRUE(q.FindStringParam(QStringLiteral("CAMPOS"))->Value.isEmpty());
    EXPECT_TRUE(q.FindStringParam(QStringLiteral("MIN"))->Value.isEmpty());
}

TEST(KSSQLQuery, CriteriosCopiadosTrazemSuasMacrosComValoresMantidos)
{
    TKSSQLQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM T [FILTRO]"));
    q.SetStringParam(QStringLiteral("FILTRO"), QStringLiteral("WHERE B = 2 AND"));
    TCriteria c;
    c.Add(QStringLiteral("x"), QStringLiteral("A = [V]"));
    // SetCriteria scans the copied criteria's macros, so V becomes findable, and FILTRO keeps the
    // value it already had.
    q.SetCriteria(c);
    ASSERT_NE(q.FindStringParam(QStringLiteral("V")), nullptr);
    EXPECT_EQ(q.FindStringParam(QStringLiteral("FILTRO"))->Value, QStringLiteral("WHERE B = 2 AND"));
    q.SetStringParam(QStringLiteral("V"), QStringLiteral("7"));
    q.MontarSQL();
    // The FILTRO value brings an uppercase WHERE ending in AND, so the criterion follows on its
    // own indented line with no new WHERE.
    EXPECT_EQ(Executavel(q), (QStringList{"SELECT * FROM T WHERE B = 2 AND", "       A = 7"}));
}

// Names are trimmed, and a blank name is displayed as "Item N" with N its index. Find ignores
// case, Enabled defaults to true, and a copy keeps both Enabled and Criterion.
TEST(KSSQLQuery, ItemDeCriterioAparaONomeEMostraItemNQuandoVazio)
{
    TCriteria c;
    c.Add(QStringLiteral("  ativo  "), QStringLiteral("A = 1"));
    c.Add(QStringLiteral("   "), QStringLiteral("B = 1"));
    EXPECT_EQ(c[0].Name(), QStringLiteral("ativo"));
    EXPECT_EQ(c.DisplayName(0), QStringLiteral("ativo"));
    EXPECT_EQ(c.DisplayName(1), QStringLiteral("Item 1"));
    EXPECT_TRUE(c[1].Enabled);
    ASSERT_NE(c.Find(QStringLiteral("ATIVO")), nullptr);
    c.Find(QStringLiteral("ATIVO"))->Enabled = false;
    TCriteria copia = c;
    EXPECT_FALSE(copia[0].Enabled);
    EXPECT_EQ(copia[0].Criterion, QStringLiteral("A = 1"));
}

// :A from the template and :B from a criterion both end up in Params after MontarSQL, in that
// order, and the value given to B before the criterion existed survives the build.
TEST(KSSQLQuery, ParametrosNomeadosDoModeloEDosCriteriosContinuamParametros)
{
    TKSSQLQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM T WHERE A = :A AND"));
    q.SetParam(QStringLiteral("B"), 5);
    q.Criteria().Add(QString(), QStringLiteral("B = :B"));
    q.MontarSQL();
    QStringList nomes;
    for (const TParam& p : q.Params()) nomes.append(p.Name);
    EXPECT_EQ(nomes, (QStringList{"A", "B"}));
    EXPECT_EQ(q.ParamByName(QStringLiteral("B")).Value.toInt(), 5);
}

// The fixture table KSQ holds A = 1..5, with B "impar" for odd A and "par" for even A.
class KSSQLQueryDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        banco->Exec(QStringLiteral("create table KSQ (A integer, B varchar(10))"));
        for (int i = 1; i <= 5; ++i)
            banco->Exec(QStringLiteral("insert into KSQ (A, B) values (:A, :B)"), {i, i % 2 ? "impar" : "par"});
    }
    // Opens the query and collects column A of every row in cursor order.
    QList<int> Abrir(TKSSQLQuery& q)
    {
        q.Open();
        QList<int> r;
        for (; !q.Eof(); q.Next()) r.append(q.AsInteger(QStringLiteral("A")));
        return r;
    }
};

TEST_F(KSSQLQueryDb, MacroECriteriosComParametroAbremNoBanco)
{
    TKSSQLQuery q(sis().Conexao.get());
    q.SetSQL(QStringLiteral("SELECT A FROM KSQ [FILTRO]"));
    // The macro is replaced verbatim, so it can carry an ORDER BY as well as the WHERE.
    q.SetStringParam(QStringLiteral("FILTRO"), QStringLiteral("WHERE A > 1 ORDER BY A DESC"));
    EXPECT_EQ(Abrir(q), (QList<int>{5, 4, 3, 2}));

    // The new template has no [FILTRO]; the criteria are woven in before its ORDER BY line.
    q.SetSQL(QStringList{QStringLiteral("SELECT A FROM KSQ"), QStringLiteral("ORDER BY A")});
    q.Criteria().Add(QStringLiteral("tipo"), QStringLiteral("B = :B"));
    q.Criteria().Add(QStringLiteral("minimo"), QStringLiteral("A >= 2"));
    q.MontarSQL();
    q.SetParam(QStringLiteral("B"), QStringLiteral("impar"));
    // B = 'impar' and A >= 2 leave rows 3 and 5.
    EXPECT_EQ(Abrir(q), (QList<int>{3, 5}));

    // Disabling minimo and rebuilding drops A >= 2, so row 1 comes back.
    q.Criteria().Find(QStringLiteral("minimo"))->Enabled = false;
    q.MontarSQL();
    EXPECT_EQ(Abrir(q), (QList<int>{1, 3, 5}));
}

// The lowercase where is not recognised, so a second WHERE is added and Open raises
// EDatabaseError.
TEST_F(KSSQLQueryDb, WhereMinusculoComCriterioERejeitadoPeloBanco)
{
    TKSSQLQuery q(sis().Conexao.get());
    q.SetSQL(QStringLiteral("select A from KSQ where A > 1"));
    q.Criteria().Add(QString(), QStringLiteral("A < 4"));
    q.MontarSQL();
    EXPECT_THROW(q.Open(), EDatabaseError);
}
