/*
 * Tests TKSClientDataSet, first as a table in memory: cursor and Eof, Locate and Lookup, index
 * order, filtering, edit states and their notices, and the change log. Then against the database:
 * ApplyUpdates turns the log into inserts, updates and deletes that find each row by KeyFields or
 * by the primary key. It is also checked inside an outer transaction, with keys filled in by a
 * trigger, with columns outside the table, with provider macros and criteria, with Refresh and
 * with loading from a TSQLQuery. Tabela builds each fixture table, and Nomes reads a column by
 * walking the cursor.
 */
#include "sql/tksclientdataset.h"
#include "dbtest.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"

#include <gtest/gtest.h>

namespace {

// An in-memory table (COD integer, NOME text, QTDE double) with the given rows.
void Tabela(TKSClientDataSet& ds, const QList<QVariantList>& linhas)
{
    // Fields are defined in this order, so the row values below are set by position.
    ds.CreateDataSet({{QStringLiteral("COD"), QMetaType::Int},
                      {QStringLiteral("NOME"), QMetaType::QString},
                      {QStringLiteral("QTDE"), QMetaType::Double}});
    for (const QVariantList& l : linhas) {
        ds.Append();
        // A row list shorter than the definitions leaves the remaining fields unset.
        for (int i = 0; i < l.size(); ++i) ds.Fields(i).SetValue(l[i]);
        ds.Post();
    }
    // Leaves the cursor on the first record, which the tests assume right after building.
    ds.First();
}

QStringList Nomes(TKSClientDataSet& ds)
{
    QStringList r;
    // Walks from First until Eof, so the cursor ends on the last record with Eof set; later tests
    // depend on this.
    for (ds.First(); !ds.Eof(); ds.Next()) r.append(ds.AsString(QStringLiteral("NOME")));
    return r;
}

} // namespace

TEST(KSClientDataSet, CursorParaNoUltimoRegistroQuandoEofLiga)
{
    TKSClientDataSet ds;
    Tabela(ds, {{1, "a", 1.0}, {2, "b", 2.0}, {3, "c", 3.0}});
    EXPECT_EQ(Nomes(ds), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(ds.Eof());
    // Eof is set by the Next past the last row, but RecNo and the current values stay on record 3.
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.AsString(QStringLiteral("NOME")), QStringLiteral("c"));
    ds.SetRecNo(2);
    // The field name is matched without regard to case, and moving by RecNo clears Eof.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("b"));
    EXPECT_FALSE(ds.Eof());

    TKSClientDataSet vazio;
    Tabela(vazio, {});
    EXPECT_TRUE(vazio.IsEmpty());
    EXPECT_TRUE(vazio.Eof());
    // An empty table reports RecNo 0, and a field read gives a null value instead of an error.
    EXPECT_EQ(vazio.RecNo(), 0);
    EXPECT_TRUE(vazio.Valor(QStringLiteral("COD")).isNull());

    // Closing drops the rows but keeps the definitions for a new empty table.
    ds.Close();
    EXPECT_EQ(ds.RecordCount(), 0);
    // CreateDataSet with no arguments reuses the definitions that Close kept.
    ds.CreateDataSet();
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.FieldNames(), (QStringList{"COD", "NOME", "QTDE"}));
}

TEST(KSClientDataSet, LocateComparaPeloTipoDoCampo)
{
    TKSClientDataSet ds;
    Tabela(ds, {{1, "Ana", 1.5}, {2, "ana", 2.0}, {2, "Bia", 2.0}, {10, "Caio", 3.0}});
    struct Caso {
        const char* campos;
        QVariant valores;
        bool semCaixa;
        int recNo; // 0: not found
    };
    const QVector<Caso> casos = {
        {"COD", 10, false, 4},
        {"COD", QStringLiteral("10"), false, 4},       // text converted to the field's number
        {"QTDE", 2, false, 2},                         // integer against a float field
        {"NOME", QStringLiteral("ana"), false, 2},     // exact: case matters
        {"NOME", QStringLiteral("ANA"), false, 0},
        {"NOME", QStringLiteral("ANA"), true, 1},
        {"NOME", QStringLiteral("An"), false, 0},      // no partial match
        {"COD;NOME", QVariantList{2, "Bia"}, false, 3},
        {"cod;nome", QVariantList{2, "BIA"}, true, 3},
        {"COD;NOME", QVariantList{1, "Bia"}, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(c.campos, c.valores.toString()).toStdString());
        // The cursor is put on the last record before each case, so a miss can be seen leaving it
        // there. Each hit is the first matching record in table order.
        ds.SetRecNo(4);
        const bool achou = ds.Locate(QString::fromLatin1(c.campos), c.valores, c.semCaixa);
        EXPECT_EQ(achou, c.recNo > 0);
        EXPECT_EQ(ds.RecNo(), c.recNo > 0 ? c.recNo : 4); // a miss leaves the cursor where it was
    }
    // An unknown field name raises an error instead of returning false.
    EXPECT_THROW(ds.Locate(QStringLiteral("INEXISTENTE"), 1), EDatabaseError);
    EXPECT_EQ(ds.Lookup(QStringLiteral("COD"), 10, QStringLiteral("NOME")).toString(), QStringLiteral("Caio"));
    // A key with no match gives a null value.
    EXPECT_TRUE(ds.Lookup(QStringLiteral("COD"), 99, QStringLiteral("NOME")).isNull());
}

TEST(KSClientDataSet, LocateRepetidoEmMuitasLinhasAcompanhaAsAlteracoes)
{
    TKSClientDataSet ds;
    QList<QVariantList> linhas;
    // Row i has COD i, so COD i is at RecNo i + 1.
    for (int i = 0; i < 500; ++i) linhas.append({i, QStringLiteral("N%1").arg(i), 0.0});
    Tabela(ds, linhas);
    for (int i : {7, 300, 499, 0}) {
        ASSERT_TRUE(ds.Locate(QStringLiteral("COD"), i));
        EXPECT_EQ(ds.RecNo(), i + 1);
    }
    ASSERT_TRUE(ds.Locate(QStringLiteral("COD"), 300));
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("COD"), 9000);
    ds.Post();
    // Locate must see the posted value: the old key 300 is gone and 9000 finds the same row.
    EXPECT_FALSE(ds.Locate(QStringLiteral("COD"), 300));
    ASSERT_TRUE(ds.Locate(QStringLiteral("COD"), 9000));
    EXPECT_EQ(ds.AsString(QStringLiteral("NOME")), QStringLiteral("N300"));

    ASSERT_TRUE(ds.Locate(QStringLiteral("COD"), 10));
    ds.Delete();
    // Deleting the record at RecNo 11 (COD 10) leaves the cursor on the one that followed it.
    EXPECT_EQ(ds.AsInteger(QStringLiteral("COD")), 11); // the next row takes the place
    ASSERT_TRUE(ds.Locate(QStringLiteral("COD"), 499));
    // With one row before it deleted, COD 499 moves from RecNo 500 to 499.
    EXPECT_EQ(ds.RecNo(), 499);
    EXPECT_FALSE(ds.Locate(QStringLiteral("COD"), 10));
}

TEST(KSClientDataSet, IndexFieldNamesOrdenaPorValorEMantemOCursorNoRegistroGravado)
{
    TKSClientDataSet ds;
    Tabela(ds, {{10, "d", 1.0}, {9, "b", 2.0}, {9, "a", 1.0}, {100, "c", QVariant()}});
    ds.SetIndexFieldNames(QStringLiteral("COD"));
    // The ties at 9 keep load order, b before a.
    EXPECT_EQ(Nomes(ds), (QStringList{"b", "a", "d", "c"})); // numeric order, stable for ties
    ds.SetIndexFieldNames(QStringLiteral("QTDE;NOME"));
    // The NULL QTDE of c sorts first. The tie at 1.0 is broken by NOME, a before d, and the 2.0 of
    // b comes last.
    EXPECT_EQ(Nomes(ds), (QStringList{"c", "a", "d", "b"})); // null first
    ds.SetIndexFieldNames(QStringLiteral("COD"), true);
    // In descending order the ties at 9 still keep load order.
    EXPECT_EQ(Nomes(ds), (QStringList{"c", "d", "b", "a"}));

    ds.SetIndexFieldNames(QStringLiteral("COD"));
    ASSERT_TRUE(ds.Locate(QStringLiteral("NOME"), QStringLiteral("d")));
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("COD"), 1);
    ds.Post();
    // After the post the cursor follows d to its new place in the index.
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.AsString(QStringLiteral("NOME")), QStringLiteral("d"));
    ds.Append();
    ds.SetFieldValue(QStringLiteral("COD"), 50);
    ds.SetFieldValue(QStringLiteral("NOME"), QStringLiteral("e"));
    ds.Post();
    // The appended row with COD 50 is placed between 10 and 100, and the cursor follows it.
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(Nomes(ds), (QStringList{"d", "b", "a", "e", "c"}));
    EXPECT_THROW(ds.SetIndexFieldNames(QStringLiteral("NAO_EXISTE")), EDatabaseError);
}

TEST(KSClientDataSet, FiltroEscondeLinhasDaContagemDoCursorEDoLocate)
{
    TKSClientDataSet ds;
    Tabela(ds, {{1, "a", 1.0}, {2, "b", 5.0}, {3, "c", 7.0}});
    // The predicate is given the dataset positioned on the row being tested and reads its current
    // values.
    ds.SetFilter([](const TKSClientDataSet& d) { return d.AsFloat(QStringLiteral("QTDE")) > 2; });
    EXPECT_EQ(ds.RecordCount(), 3); // a predicate alone does nothing until Filtered
    ds.SetFiltered(true);
    // Only b (5) and c (7) have QTDE > 2.
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(Nomes(ds), (QStringList{"b", "c"}));
    // Locate does not find rows hidden by the filter.
    EXPECT_FALSE(ds.Locate(QStringLiteral("COD"), 1));

    // A row edited out of the filter leaves the view.
    ASSERT_TRUE(ds.Locate(QStringLiteral("COD"), 2));
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("QTDE"), 0.5);
    ds.Post();
    EXPECT_EQ(Nomes(ds), (QStringList{"c"}));
    ds.SetFiltered(false);
    EXPECT_EQ(Nomes(ds), (QStringList{"a", "b", "c"}));
}

TEST(KSClientDataSet, EdicaoCancelamentoEAvisosDeEstado)
{
    TKSClientDataSet ds;
    Tabela(ds, {{1, "a", 1.0}});
    QStringList avisos;
    // Each notice records the state number followed by NOME at the moment of the change.
    ds.OnStateChanged = [&](TKSClientDataSet& d) {
        avisos.append(QString::number(int(d.State())) + d.AsString(QStringLiteral("NOME")));
    };
    // Setting a field in browse state raises an error.
    EXPECT_THROW(ds.SetFieldValue(QStringLiteral("NOME"), QStringLiteral("x")), EDatabaseError);
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("NOME"), QStringLiteral("x"));
    EXPECT_EQ(ds.AsString(QStringLiteral("NOME")), QStringLiteral("x"));
    // Cancel drops the edit and restores the stored value.
    ds.Cancel();
    EXPECT_EQ(ds.AsString(QStringLiteral("NOME")), QStringLiteral("a"));
    ds.Insert();
    ds.SetFieldValue(QStringLiteral("NOME"), QStringLiteral("novo"));
    ds.Post();
    ds.Post(); // browse: nothing to do, no notice
    const auto edit = QString::number(int(TDataSetState::dsEdit));
    const auto ins = QString::number(int(TDataSetState::dsInsert));
    const auto nav = QString::number(int(TDataSetState::dsBrowse));
    // The insert notice has no name because the new row is still empty. Cancel and Post each give
    // a notice back to browse.
    EXPECT_EQ(avisos, (QStringList{edit + "a", nav + "a", ins, nav + "novo"}));
    EXPECT_EQ(Nomes(ds), (QStringList{"novo", "a"})); // Insert goes before the current row

    // Moving the cursor posts a pending edit.
    ds.First();
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("NOME"), QStringLiteral("n2"));
    ds.Next();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Nomes(ds), (QStringList{"n2", "a"}));
}

TEST(KSClientDataSet, RegistroDeAlteracoes)
{
    TKSClientDataSet ds;
    Tabela(ds, {{1, "a", 1.0}, {2, "b", 2.0}});
    // Clears the log of the appends made by Tabela, so counting starts at zero.
    ds.MergeChangeLog();
    EXPECT_EQ(ds.ChangeCount(), 0);
    ds.Edit();
    // The text "1" converted to the field's double equals 1.0, so the post logs nothing.
    ds.SetFieldValue(QStringLiteral("QTDE"), QStringLiteral("1")); // same value as text: no change
    ds.Post();
    EXPECT_EQ(ds.ChangeCount(), 0);
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("QTDE"), 3.0);
    ds.Post();
    EXPECT_EQ(ds.ChangeCount(), 1);
    ds.Append();
    ds.SetFieldValue(QStringLiteral("COD"), 3);
    ds.Post();
    EXPECT_EQ(ds.ChangeCount(), 2);
    // The cursor is still on the appended row, so its delete cancels its insert instead of being
    // logged.
    ds.Delete(); // the inserted row: it leaves no trace
    EXPECT_EQ(ds.ChangeCount(), 1);
    ds.First();
    // First is the row changed to 3.0; its modification becomes a single deletion.
    ds.Delete(); // the modified row: one deletion
    EXPECT_EQ(ds.ChangeCount(), 1);

    ds.SetLogChanges(false);
    ds.First();
    // With logging off, deleting the last row leaves the count unchanged.
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.ChangeCount(), 1);
    // Emptying the dataset also empties the log.
    ds.EmptyDataSet();
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST(KSClientDataSet, AbrirSemConexaoFalhaComAMensagemDoProvider)
{
    TKSClientDataSet ds;
    ds.SetSQL(QStringLiteral("select * from PARAM"));
    try {
        ds.Open();
        FAIL() << "opened without a connection";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Mensagem(),
                  QStringLiteral("É necessário preencher a propriedade SQLConnection para utilizar o provider interno."));
    }
    // A failed Open leaves the dataset inactive.
    EXPECT_FALSE(ds.Active());
}

TEST(KSClientDataSet, TabelaDeAtualizacaoEhADoPrimeiroFromForaDeParenteses)
{
    TKSClientDataSet ds;
    ds.SetSQL(QStringLiteral("SELECT F.CRACHA_FU, (SELECT FIRST 1 S.SETOR_SF FROM SETOR_FUNCIONARIO S WHERE "
                             "S.FUNCIONARIO_SF = F.CODIGO_FU) SETOR_FUNC FROM FUNCIONARIO F"));
    // The FROM in the subquery of the select list is skipped because it is inside parentheses.
    EXPECT_EQ(ds.TableName(), QStringLiteral("FUNCIONARIO"));
    ds.SetSQL(QStringLiteral("select extract(year from d) as ano, 'from x' from\n  param p where 1 = 1"));
    // The FROM inside extract, the one in a string literal and the line break are skipped; the
    // name is returned in upper case.
    EXPECT_EQ(ds.TableName(), QStringLiteral("PARAM"));
    ds.SetTableName(QStringLiteral("OUTRA"));
    // An explicit table name overrides the one found in the SQL.
    EXPECT_EQ(ds.TableName(), QStringLiteral("OUTRA"));
}

// ------------------------------------------------------------------ against the database

class KSClientDataSetDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // No primary key: only KeyFields can tell the rows apart.
        banco->Exec(QStringLiteral("create table KSC (K1 integer not null, K2 varchar(5) not null, "
                                   "A varchar(20), B integer, D timestamp)"));
        // D is left NULL in each row.
        banco->Exec(QStringLiteral("insert into KSC (K1, K2, A, B) values (1, 'a', 'x', 1)"));
        banco->Exec(QStringLiteral("insert into KSC (K1, K2, A, B) values (1, 'b', 'x', 1)"));
        banco->Exec(QStringLiteral("insert into KSC (K1, K2, A, B) values (2, 'a', 'x', 1)"));
    }
    // Connects the dataset to the project connection and opens it with the given SQL.
    void Abrir(TKSClientDataSet& ds, const QString& sql = QStringLiteral("select * from KSC"))
    {
        ds.SetConexao(sis().Conexao.get());
        ds.SetSQL(sql);
        ds.Open();
    }
    QList<QVariantList> Conteudo()
    {
        // D is left out; the tests check it separately.
        return banco->Linhas(QStringLiteral("select K1, K2, A, B from KSC order by K1, K2"));
    }
};

TEST_F(KSClientDataSetDb, AplicaInclusaoAlteracaoEExclusaoLocalizandoPelasKeyFields)
{
    TKSClientDataSet ds;
    ds.SetKeyFields({QStringLiteral("K1"), QStringLiteral("K2")});
    Abrir(ds);
    ASSERT_EQ(ds.RecordCount(), 3);
    // Someone else changes a column this dataset does not touch: locating by key still finds the row,
    // and only the changed column is written.
    banco->Exec(QStringLiteral("update KSC set B = 7 where K1 = 1 and K2 = 'b'"));

    ASSERT_TRUE(ds.Locate(QStringLiteral("K1;K2"), QVariantList{1, "b"}));
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("A"), QStringLiteral("y"));
    ds.Post();
    ASSERT_TRUE(ds.Locate(QStringLiteral("K1;K2"), QVariantList{2, "a"}));
    ds.Delete();
    ds.Append();
    ds.SetFieldValue(QStringLiteral("K1"), 3);
    ds.SetFieldValue(QStringLiteral("K2"), QStringLiteral("c"));
    ds.SetFieldValue(QStringLiteral("A"), QStringLiteral("z"));
    ds.SetFieldValue(QStringLiteral("D"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    ds.Post();
    ds.ApplyUpdates();

    // A successful apply empties the log.
    EXPECT_EQ(ds.ChangeCount(), 0);
    const QList<QVariantList> r = Conteudo();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], (QVariantList{1, "a", "x", 1}));
    // B = 7 from the outside update survives, so the update wrote only column A.
    EXPECT_EQ(r[1], (QVariantList{1, "b", "y", 7}));
    EXPECT_EQ(r[2][0].toInt(), 3);
    EXPECT_EQ(r[2][2].toString(), QStringLiteral("z"));
    // B was never set on the appended row, so it is stored as NULL.
    EXPECT_TRUE(r[2][3].isNull());
    EXPECT_EQ(banco->Valor(QStringLiteral("select D from KSC where K1 = 3")).toDateTime(),
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));

    // The applied rows are the new originals: a second round locates them by their new values.
    ASSERT_TRUE(ds.Locate(QStringLiteral("K1;K2"), QVariantList{3, "c"}));
    ds.Edit();
    // This update must find the row by its old key (3, 'c'), not by the new value.
    ds.SetFieldValue(QStringLiteral("K2"), QStringLiteral("d"));
    ds.Post();
    // A row whose key was edited and then deleted is deleted by its stored key.
    ASSERT_TRUE(ds.Locate(QStringLiteral("K1;K2"), QVariantList{1, "a"}));
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("K2"), QStringLiteral("q"));
    ds.Post();
    ds.Delete();
    ds.ApplyUpdates();
    // (1, 'a') was deleted under its original key even though its K2 had become 'q'.
    EXPECT_EQ(banco->Linhas(QStringLiteral("select K1, K2 from KSC order by K1, K2")),
              (QList<QVariantList>{{1, "b"}, {3, "d"}}));
}

TEST_F(KSClientDataSetDb, ApplyDentroDeUmaTransacaoAtivaSegueODestinoDela)
{
    TKSClientDataSet ds;
    ds.SetKeyFields({QStringLiteral("K1"), QStringLiteral("K2")});
    Abrir(ds);
    {
        TTransacao t(*sis().Conexao);
        ds.Edit();
        ds.SetFieldValue(QStringLiteral("A"), QStringLiteral("t"));
        ds.Post();
        ds.ApplyUpdates();
        EXPECT_EQ(ds.ChangeCount(), 0);
    } // not committed: the caller's rollback takes the applied row with it
    EXPECT_EQ(banco->Contar(QStringLiteral("KSC"), QStringLiteral("A = 't'")), 0);
}

TEST_F(KSClientDataSetDb, KeyFieldsQueNaoIdentificamUmaLinhaNaoAlteramNada)
{
    TKSClientDataSet ds;
    ds.SetKeyFields({QStringLiteral("K1")});
    Abrir(ds);
    // Locate uses both fields, but the dataset's only key field is K1, which matches two stored
    // rows.
    ASSERT_TRUE(ds.Locate(QStringLiteral("K1;K2"), QVariantList{1, "a"}));
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("A"), QStringLiteral("w"));
    ds.Post();
    // An update whose key matches more than one row is refused and nothing is written; the log
    // keeps its one change.
    EXPECT_THROW(ds.ApplyUpdates(), EDatabaseError);
    EXPECT_EQ(banco->Contar(QStringLiteral("KSC"), QStringLiteral("A = 'w'")), 0);
    EXPECT_EQ(ds.ChangeCount(), 1);
}

TEST_F(KSClientDataSetDb, ErroNoMeioDesfazOApplyInteiroEMantemAsAlteracoes)
{
    banco->Exec(QStringLiteral("create table KSP (ID integer not null primary key, NOME varchar(10))"));
    banco->Exec(QStringLiteral("insert into KSP values (1, 'um')"));
    TKSClientDataSet ds;
    Abrir(ds, QStringLiteral("select * from KSP"));
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("NOME"), QStringLiteral("UM"));
    ds.Post();
    // The log now has one update and two inserts, the last of which clashes with row 1.
    for (int id : {2, 1}) { // the second insert repeats the primary key
        ds.Append();
        ds.SetFieldValue(QStringLiteral("ID"), id);
        ds.Post();
    }
    std::string erro;
    try {
        ds.ApplyUpdates();
    } catch (const EDatabaseError& e) {
        erro = e.Mensagem().toStdString();
        // The error must be EDatabaseError itself, not a subclass.
        EXPECT_EQ(typeid(e), typeid(EDatabaseError));
    }
    EXPECT_NE(erro.find("PRIMARY"), std::string::npos) << erro;
    // The update to 'UM' and the insert of 2 are undone along with the failed insert.
    EXPECT_EQ(banco->Linhas(QStringLiteral("select ID, NOME from KSP")), (QList<QVariantList>{{1, "um"}}));
    EXPECT_EQ(ds.ChangeCount(), 3);

    // Without KeyFields the primary key locates the row; fixing the data lets the same log go through.
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), 1));
    ds.Last();
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("ID"), 3);
    ds.Post();
    // Changing only NOME does not stop the update, which finds row 1 by the primary key and writes
    // 'UM' over it.
    banco->Exec(QStringLiteral("update KSP set NOME = 'outro' where ID = 1")); // key-only: no conflict
    ds.ApplyUpdates();
    EXPECT_EQ(banco->Linhas(QStringLiteral("select ID, NOME from KSP order by ID")),
              (QList<QVariantList>{{1, "UM"}, {2, QVariant()}, {3, QVariant()}}));
}

TEST_F(KSClientDataSetDb, ChaveAtribuidaPeloBancoVoltaParaOLinhaInserida)
{
    banco->Exec(QStringLiteral("create generator GEN_KSG"));
    // The trigger draws the next value, 41, for any insert with ID 0.
    banco->Exec(QStringLiteral("set generator GEN_KSG to 40"));
    banco->Exec(QStringLiteral("create table KSG (ID integer not null primary key, NOME varchar(10))"));
    banco->Exec(QStringLiteral("create trigger KSG_BI for KSG before insert as begin "
                               "if (new.ID = 0) then new.ID = gen_id(GEN_KSG, 1); end"));
    TKSClientDataSet ds;
    Abrir(ds, QStringLiteral("select * from KSG where ID = 0"));
    ds.Append();
    ds.SetFieldValue(QStringLiteral("ID"), 0);
    ds.SetFieldValue(QStringLiteral("NOME"), QStringLiteral("a"));
    ds.Post();
    ds.ApplyUpdates();
    // The ID assigned by the trigger is read back into the inserted row.
    EXPECT_EQ(ds.AsInteger(QStringLiteral("ID")), 41);
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("NOME"), QStringLiteral("b"));
    ds.Post();
    // The later update finds the row by 41, not by the 0 it was inserted with, so no row with ID 0
    // is left.
    ds.ApplyUpdates();
    EXPECT_EQ(banco->Linhas(QStringLiteral("select ID, NOME from KSG")), (QList<QVariantList>{{41, "b"}}));
}

TEST_F(KSClientDataSetDb, InclusoesEmApplysSeguidosUsamCadaUmSuaTransacao)
{
    banco->Exec(QStringLiteral("create generator GEN_KSG"));
    banco->Exec(QStringLiteral("create table KSG (ID integer not null primary key, NOME varchar(10))"));
    banco->Exec(QStringLiteral("create trigger KSG_BI for KSG before insert as begin "
                               "if (new.ID = 0) then new.ID = gen_id(GEN_KSG, 1); end"));
    TKSClientDataSet ds;
    Abrir(ds, QStringLiteral("select * from KSG where ID = 0"));
    for (const char* nome : {"a", "b", "c"}) {
        ds.Append();
        ds.SetFieldValue(QStringLiteral("ID"), 0);
        ds.SetFieldValue(QStringLiteral("NOME"), QString::fromLatin1(nome));
        ds.Post();
        ds.ApplyUpdates();
    }
    // Each apply inserts only its own new row, and each gets the next generator value.
    EXPECT_EQ(banco->Linhas(QStringLiteral("select ID, NOME from KSG order by ID")),
              (QList<QVariantList>{{1, "a"}, {2, "b"}, {3, "c"}}));
}

TEST_F(KSClientDataSetDb, ColunasQueNaoSaoDaTabelaNaoSaoGravadas)
{
    TKSClientDataSet ds;
    ds.SetKeyFields({QStringLiteral("K1"), QStringLiteral("K2")});
    Abrir(ds, QStringLiteral("select K.*, 'extra' as EXTRA, (select count(*) from KSC) as TOTAL from KSC K "
                             "order by K1, K2"));
    ds.Edit();
    // EXTRA and TOTAL are not columns of KSC; only B must reach the table.
    ds.SetFieldValue(QStringLiteral("EXTRA"), QStringLiteral("outro"));
    ds.SetFieldValue(QStringLiteral("B"), 5);
    ds.Post();
    ds.ApplyUpdates();
    EXPECT_EQ(Conteudo()[0], (QVariantList{1, "a", "x", 5}));
}

TEST_F(KSClientDataSetDb, CriteriosMacrosEParametrosDoProviderInterno)
{
    TKSClientDataSet ds;
    ds.SetConexao(sis().Conexao.get());
    // The SQL is given as a list of lines; [FILTRO] is a macro replaced by the string parameter of
    // that name.
    ds.SetSQL(QStringList{QStringLiteral("select K2 from KSC [FILTRO]"), QStringLiteral("order by K2 desc")});
    ds.SetStringParam(QStringLiteral("FILTRO"), QStringLiteral("WHERE K1 = :K1 AND"));
    ds.Criteria().Add(QStringLiteral("a"), QStringLiteral("A = :A"));
    // The macro and the criterion both bring parameters, which are set after MontarSQL builds the
    // text.
    ds.MontarSQL();
    ds.SetParam(QStringLiteral("K1"), 1);
    ds.SetParam(QStringLiteral("A"), QStringLiteral("x"));
    ds.Open();
    QStringList k2;
    for (; !ds.Eof(); ds.Next()) k2.append(ds.AsString(QStringLiteral("K2")));
    // Both rows with K1 = 1 have A = 'x', and they come back in descending K2 order.
    EXPECT_EQ(k2, (QStringList{"b", "a"}));
}

TEST_F(KSClientDataSetDb, RefreshReleEManteCursorNaChave)
{
    TKSClientDataSet ds;
    ds.SetKeyFields({QStringLiteral("K1"), QStringLiteral("K2")});
    Abrir(ds, QStringLiteral("select * from KSC order by K1, K2"));
    ASSERT_TRUE(ds.Locate(QStringLiteral("K1;K2"), QVariantList{1, "b"}));
    banco->Exec(QStringLiteral("insert into KSC (K1, K2, A) values (0, 'z', 'novo')"));
    ds.Refresh();
    // The outside row (0, 'z') sorts first, so the cursor stays on key (1, 'b'), which is now at
    // RecNo 3.
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.AsString(QStringLiteral("K2")), QStringLiteral("b"));
    EXPECT_EQ(ds.RecNo(), 3);

    ds.Edit();
    ds.SetFieldValue(QStringLiteral("A"), QStringLiteral("q"));
    ds.Post();
    // Refresh is refused while the log holds unapplied changes.
    EXPECT_THROW(ds.Refresh(), EDatabaseError);
}

TEST_F(KSClientDataSetDb, CarregarDeSubstituiOsDadosPelosDaConsulta)
{
    TKSClientDataSet ds;
    Tabela(ds, {{1, "velho", 1.0}});
    TSQLQuery q(sis().Conexao.get());
    q.SetSQL(QStringLiteral("select K2, A from KSC where K1 = :K1 order by K2"));
    q.SetParam(QStringLiteral("K1"), 1);
    // The query is not opened here; CarregarDe gets its rows and replaces both the definitions and
    // the data.
    ds.CarregarDe(q);
    EXPECT_FALSE(ds.TemCampo(QStringLiteral("NOME")));
    EXPECT_EQ(ds.FieldNames(), (QStringList{"K2", "A"}));
    EXPECT_EQ(ds.RecordCount(), 2);
    // The loaded rows are originals, not logged changes.
    EXPECT_EQ(ds.ChangeCount(), 0);
    // The row index counts from zero: in K2 order 'a' is at 0 and 'b' at 1.
    EXPECT_EQ(ds.ValorNaLinha(1, QStringLiteral("K2")).toString(), QStringLiteral("b"));
}


TEST(KSClientDataSet, IndiceNomeadoExcluiAListaDeCamposEViceVersa)
{
    TKSClientDataSet ds(QStringLiteral("cds"));
    Tabela(ds, {{2, "a", 1.0}, {3, "c", 2.0}, {1, "b", 3.0}});
    // The third value makes this NOME index descending, giving c, b, a.
    ds.AddIndexDef({QStringLiteral("ixNome"), QStringLiteral("NOME"), true});
    ds.SetIndexName(QStringLiteral("ixNome"));
    EXPECT_EQ(Nomes(ds), (QStringList{"c", "b", "a"}));
    // Choosing a named index clears the list of index fields.
    EXPECT_EQ(ds.IndexFieldNames(), QString());
    ds.SetIndexFieldNames(QStringLiteral("COD"));
    EXPECT_EQ(ds.IndexName(), QString());
    EXPECT_EQ(Nomes(ds), (QStringList{"b", "a", "c"}));

    // A definition naming a missing field fails when made current; the order stays.
    ds.AddIndexDef({QStringLiteral("ixRuim"), QStringLiteral("NOME;NAOEXISTE"), false});
    EXPECT_THROW(ds.SetIndexName(QStringLiteral("ixRuim")), EDatabaseError);
    EXPECT_THROW(ds.SetIndexName(QStringLiteral("ixNenhum")), EDatabaseError);
    // Index names match without regard to case, so IXNOME repeats ixNome and is refused.
    EXPECT_THROW(ds.AddIndexDef({QStringLiteral("IXNOME"), QStringLiteral("COD"), false}), EDatabaseError);
    // The failed calls leave the COD order in use.
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral("COD"));
    EXPECT_EQ(Nomes(ds), (QStringList{"b", "a", "c"}));

    // Leaving a named index goes back to load order; clearing definitions keeps the order in use.
    ds.SetIndexName(QStringLiteral("ixNome"));
    ds.ClearIndexDefs();
    // Clearing the definitions keeps the ixNome order that was current.
    EXPECT_EQ(Nomes(ds), (QStringList{"c", "b", "a"}));
    ds.SetIndexName({});
    // An empty index name goes back to the order the rows were added in.
    EXPECT_EQ(Nomes(ds), (QStringList{"a", "c", "b"}));
}
