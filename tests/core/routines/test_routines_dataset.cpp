// Dataset helpers over the in-memory client dataset and the fetched query.
#include "sql/tksclientdataset.h"
#include "sql/tsqlquery.h"
#include "dbtest.h"
#include "routines/rotinasdataset.h"

#include <gtest/gtest.h>

namespace {

// Same UTF-8 conversion as in the other routine tests, used for field names and text values.
QString U(const char* s) { return QString::fromUtf8(s); }

// Open in-memory table with fields A (int), B (text), C (text) and the given rows; change log merged.
void Preencher(TKSClientDataSet& ds, const QList<QVariantList>& linhas)
{
    // B and C are created with the default type of TFieldDef; only A is declared as an integer.
    ds.CreateDataSet({TFieldDef{U("A"), QMetaType::Int}, TFieldDef{U("B")}, TFieldDef{U("C")}});
    for (const auto& l : linhas) {
        ds.Append();
        for (int i = 0; i < l.size(); ++i) ds.Fields(i).SetValue(l[i]);
        ds.Post();
    }
    // Merging leaves the filled rows with no pending changes, so later ChangeCount checks count
    // only what the tested routine did.
    ds.MergeChangeLog();
}

QList<QVariantList> Linhas(TKSClientDataSet& ds)
{
    QList<QVariantList> r;
    // Reads by field position from the first record; it leaves the cursor at Eof.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QVariantList l;
        for (int i = 0; i < ds.FieldCount(); ++i) l << ds.Fields(i).Value();
        r << l;
    }
    return r;
}

} // namespace

TEST(RotinasDataSet, QuantidadeRegistros)
{
    TKSClientDataSet ds;
    // The count is 0 without throwing, whether the dataset is empty, closed or never opened.
    EXPECT_EQ(QuantidadeRegistros(ds), 0);
    Preencher(ds, {{1, U("a"), U("x")}, {2, U("b"), U("y")}});
    EXPECT_EQ(QuantidadeRegistros(ds), 2);
    ds.Close();
    EXPECT_EQ(QuantidadeRegistros(ds), 0);

    TSQLQuery q;
    EXPECT_EQ(QuantidadeRegistros(q), 0); // never opened
}

TEST(RotinasDataSet, ZerarDataSetAbertoApagaTambemOsFiltrados)
{
    TKSClientDataSet ds;
    Preencher(ds, {{1, U("a"), U("x")}, {2, U("b"), U("y")}, {3, U("c"), U("z")}});
    ds.SetFilter([](const TKSClientDataSet& d) { return d.AsInteger(U("A")) != 2; });
    ds.SetFiltered(true);
    ASSERT_EQ(ds.RecordCount(), 2);

    // Records hidden by the filter are removed too, the filter stays on, the ordering becomes
    // field B, and the last argument sets LogChanges for later edits.
    ZerarDataSet(ds, U("B"), false);

    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.Filtered());
    EXPECT_EQ(ds.IndexFieldNames(), U("B"));
    EXPECT_FALSE(ds.LogChanges());
    EXPECT_EQ(ds.ChangeCount(), 3); // deleted while the change log was on
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_EQ(ds.FieldNames(), (QStringList{U("A"), U("B"), U("C")}));
}

TEST(RotinasDataSet, ZerarDataSetFechadoCriaVazio)
{
    TKSClientDataSet ds;
    Preencher(ds, {{1, U("a"), U("x")}});
    ds.SetIndexFieldNames(U("C"));
    ds.Close();
    ds.SetLogChanges(false);

    // A closed dataset is reopened empty with its former fields, and true turns change logging
    // back on.
    ZerarDataSet(ds, QString(), true);

    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_EQ(ds.FieldNames(), (QStringList{U("A"), U("B"), U("C")}));
    EXPECT_EQ(ds.IndexFieldNames(), U("C")); // no ordering given: left as it was
    EXPECT_TRUE(ds.LogChanges());
    ds.Append();
    ds.SetFieldValue(U("A"), 5);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(RotinasDataSet, CopiarCamposSoOsDeMesmoNomeENaoNulos)
{
    TKSClientDataSet origem, destino;
    Preencher(origem, {{7, QVariant(), U("origem")}});
    destino.CreateDataSet({TFieldDef{U("A"), QMetaType::Int}, TFieldDef{U("B")}, TFieldDef{U("D")}});
    destino.Append();
    destino.SetFieldValue(U("B"), U("mantido"));
    destino.SetFieldValue(U("D"), U("proprio"));

    // Fields are matched by name into the destination's current record, which must still be in
    // Append or edit mode since Post comes after.
    CopiarCampos(origem, destino);
    destino.Post();

    EXPECT_EQ(destino.AsInteger(U("A")), 7);
    EXPECT_EQ(destino.AsString(U("B")), U("mantido")); // null in the source: not copied
    EXPECT_EQ(destino.AsString(U("D")), U("proprio")); // not in the source
}

TEST(RotinasDataSet, CopiarRegistrosDeOutroDataSet)
{
    TKSClientDataSet origem, destino;
    Preencher(origem, {{1, U("a"), U("x")}, {2, U("b"), U("y")}, {3, QVariant(), U("z")}});
    Preencher(destino, {{9, U("antigo"), U("w")}});
    origem.Last();

    // Every source record is appended starting from the first, even with the source at Last;
    // existing destination rows are kept and the destination ends on record 1.
    CopiarRegistros(origem, destino);

    EXPECT_EQ(destino.RecNo(), 1);
    EXPECT_EQ(Linhas(destino), (QList<QVariantList>{{9, U("antigo"), U("w")},
                                                     {1, U("a"), U("x")},
                                                     {2, U("b"), U("y")},
                                                     {3, QVariant(), U("z")}}));
}

TEST(RotinasDataSet, CopiarRegistrosVazioNaoAcrescentaNada)
{
    TKSClientDataSet origem, destino;
    // An empty source appends nothing.
    Preencher(origem, {});
    Preencher(destino, {{1, U("a"), U("x")}});
    CopiarRegistros(origem, destino);
    EXPECT_EQ(destino.RecordCount(), 1);
}

class RotinasDataSetBanco : public DbTest {};

TEST_F(RotinasDataSetBanco, CopiarRegistrosDeUmaConsulta)
{
    TSQLQuery q(sis().Conexao.get(), U("qry"));
    // The query has no column B, so B stays null in every copied record; the cast gives C a text
    // type.
    q.SetSQL(U(R"(select 1 as A, cast('x' as varchar(5)) as C from RDB$DATABASE union all select 2, 'y' from RDB$DATABASE)"));
    q.Open();
    EXPECT_EQ(QuantidadeRegistros(q), 2);

    TKSClientDataSet destino;
    destino.CreateDataSet({TFieldDef{U("A"), QMetaType::Int}, TFieldDef{U("B")}, TFieldDef{U("C")}});
    CopiarRegistros(q, destino);

    ASSERT_EQ(destino.RecordCount(), 2);
    EXPECT_EQ(destino.RecNo(), 1);
    EXPECT_EQ(destino.AsInteger(U("A")), 1);
    EXPECT_TRUE(destino.IsNull(U("B")));
    EXPECT_EQ(destino.AsString(U("C")), U("x"));
    destino.Next();
    EXPECT_EQ(destino.AsInteger(U("A")), 2);
    EXPECT_EQ(destino.AsString(U("C")), U("y"));
}
