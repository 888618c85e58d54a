// The database itself: keys assigned by triggers, the change-log procedure, the consumption
// procedures over the bill of materials, the one-row CONFIG, and the quilar-db tool (demo factory,
// generated postings, printable codes).
#include "dbtest.h"

#include "sql/tsqlquery.h"
#include "sql/equilarerror.h"
#include "station/testacao.h"
#include "tvisaogravada.h"
#include "sql/tconexao.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QUuid>

namespace {

// ------------------------------------------------------------------ keys written as 0

struct CasoChave {
    const char* nome;
    const char* insert; // one row with the key written as :K
    // Table whose row count the test checks at the end.
    const char* tabela;
    // Key column, read back with max() to find the value just written.
    const char* chave;
    // Generator whose current value the trigger's assignment must match.
    const char* generator;
};

class SchemaChave : public DbTest, public ::testing::WithParamInterface<CasoChave> {};

// Writes three rows into the table. The first two pass 0 and then NULL and must receive successive
// generator values. The third passes a value drawn from the generator beforehand, which must be
// kept without another draw.
TEST_P(SchemaChave, ZeroOuNuloRecebemOProximoValorDoGenerator)
{
    const CasoChave& c = GetParam();
    const QString insert = QString::fromUtf8(c.insert);
    // gen_id with step 0 reads the generator's current value without advancing it.
    const QString gen = QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(QLatin1String(c.generator));
    // Each assigned key is larger than the previous one, so max() returns the row just inserted.
    const QString ultima = QStringLiteral("select max(%1) from %2").arg(QLatin1String(c.chave), QLatin1String(c.tabela));

    banco->Exec(insert, {0});
    const int primeira = banco->Valor(ultima).toInt();
    EXPECT_GT(primeira, 0);
    // The stored key equals the generator's current value, so the trigger advanced it exactly once
    // for this row.
    EXPECT_EQ(primeira, banco->Valor(gen).toInt());

    banco->Exec(insert, {QVariant()});
    const int segunda = banco->Valor(ultima).toInt();
    // NULL is treated like 0: the next value, one above the first.
    EXPECT_EQ(segunda, primeira + 1);
    EXPECT_EQ(segunda, banco->Valor(gen).toInt());

    // A key read from the generator beforehand is kept as written.
    const int reservada = banco->Valor(QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE")
                                           .arg(QLatin1String(c.generator)))
                              .toInt();
    // The reserved value is already the generator's current value. The trigger must keep it, and
    // the generator must not move again, as checked below.
    banco->Exec(insert, {reservada});
    EXPECT_EQ(banco->Valor(ultima).toInt(), reservada);
    EXPECT_EQ(banco->Valor(gen).toInt(), reservada);
    // Exactly the three inserted rows, so the table starts empty for each case.
    EXPECT_EQ(banco->Contar(QLatin1String(c.tabela)), 3);
}

// One case per table with a generator-assigned key. Each insert fills only the columns that table
// needs, with :K as the only parameter.
INSTANTIATE_TEST_SUITE_P(
    Tabelas, SchemaChave,
    ::testing::Values(
        CasoChave{"ProducaoSetor",
                  "insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, QTDE_PS) "
                  "values (:K, '000001', '0001', '0000', '01', 12)",
                  "PRODUCAO_SETOR", "ID_PS", "ID_PROD_SETOR"},
        CasoChave{"ProducaoEstoque",
                  "insert into PRODUCAO_ESTOQUE (ID_ES, PEDIDO_ES, ITEM_PED_ES, STATUS_ES) values (:K, '1', '001', 'A')",
                  "PRODUCAO_ESTOQUE", "ID_ES", "ID_PRODUCAO_ESTOQUE"},
        CasoChave{"ProdItemEstoque",
                  "insert into PROD_ITEM_ESTOQUE (ID_PI, CODIGO_PI, STATUS_PI) values (:K, 'P.1.37', 'A')",
                  "PROD_ITEM_ESTOQUE", "ID_PI", "ID_PROD_ITEM_ESTOQUE"},
        CasoChave{"ProdEstoqueMov", "insert into PROD_ESTOQUE_MOV (CODIGO_MV, ENTSAI_MV) values (:K, 'E')",
                  "PROD_ESTOQUE_MOV", "CODIGO_MV", "PROD_ESTOQUE_MOV_CODIGO"},
        CasoChave{"Reports", "insert into REPORTS (CODIGO_RP, DESCRICAO_RP, FORMULARIO_RP) values (:K, 'R', 'frmQuilar')",
                  "REPORTS", "CODIGO_RP", "COD_REPORTS"},
        CasoChave{"ReportsOrdenacao",
                  "insert into REPORTS_ORDENACAO (ID_RO, COD_REPORTS_RO, FRX_USER_NAME_RO) values (:K, 1, 'frxDBDataset1')",
                  "REPORTS_ORDENACAO", "ID_RO", "ID_REPORTS_ORDENACAO"},
        CasoChave{"Grade", "insert into PRODUCAO_SETOR_GRADE (ID_PG, ID_PRODUCAO_SETOR_PG, TAM_PG, QTDE_PG) values (:K, 1, '37', 2)",
                  "PRODUCAO_SETOR_GRADE", "ID_PG", "ID_PRODUCAO_SETOR_GRADE"},
        CasoChave{"Operacao",
                  "insert into PRODUCAO_SETOR_OPERACAO (ID_SO, PROG_SO, FICHA_SO, SUBFICHA_SO, SETOR_SO, OPERACAO_SO) "
                  "values (:K, '000001', '0001', '0000', '05', '01')",
                  "PRODUCAO_SETOR_OPERACAO", "ID_SO", "ID_PRODUCAO_SETOR_OPERACAO"},
        CasoChave{"OperacaoMaquina", "insert into PRODUCAO_SETOR_OP (ID_PO, OPERACAO_PO, SETOR_PO, ATUALIZAR_PO) values (:K, '20', '05', 'MA')",
                  "PRODUCAO_SETOR_OP", "ID_PO", "ID_PRODUCAO_SETOR_OP"},
        CasoChave{"FichaCorteSetor", "insert into FICHA_CORTE_ATU_SETOR (ID_FS, ID_FICHA_CORTE_FS, SETOR_FS) values (:K, 1, '01')",
                  "FICHA_CORTE_ATU_SETOR", "ID_FS", "ID_FICHA_CORTE_ATU_SETOR"},
        CasoChave{"ExternoRetorno", "insert into EXTERNO_RETORNO (ID_ER, PROG_ER, FICHA_ER) values (:K, '000001', '0001')",
                  "EXTERNO_RETORNO", "ID_ER", "ID_EXTERNO_RETORNO"},
        CasoChave{"CaixaAtualizada", "insert into CODCXCOLET_ATU (ID_CX, CODIGO_CXCOLET_CX, TIPO_ATU_CX, STATUS_CX) values (:K, 5, 'ES', '1')",
                  "CODCXCOLET_ATU", "ID_CX", "ID_CODCXCOLET_ATU"},
        CasoChave{"Login", "insert into LOGIN (ID_LN, USUARIO_LN, DATA_LN) values (:K, 'DEMO', current_timestamp)",
                  "LOGIN", "ID_LN", "ID_LOGIN"}),
    [](const ::testing::TestParamInfo<CasoChave>& i) { return std::string(i.param.nome); });

// ------------------------------------------------------------------ CONFIG, GRAVALOG

TEST_F(DbTest, ConfigTemExatamenteUmaLinha)
{
    // CONFIG starts with its one row.
    EXPECT_EQ(banco->Contar(QStringLiteral("CONFIG")), 1);
    // Refused even with a new code, so the limit is on the row count, not just a duplicate key.
    EXPECT_THROW(banco->Exec(QStringLiteral("insert into CONFIG (CODIGO_CF, NOME_EMPRESA) values (2, 'OUTRA')")),
                 EDatabaseError);
    // A second row with the existing code is refused as well.
    EXPECT_THROW(banco->Exec(QStringLiteral("insert into CONFIG (CODIGO_CF, NOME_EMPRESA) values (1, 'OUTRA')")),
                 EDatabaseError);
    // CONFIG works as a one-row source for the server's clock: cast('now' as timestamp) is
    // evaluated by the server.
    const auto l = banco->Linhas(QStringLiteral("select cast('now' as timestamp) as DATA_SERVIDOR from CONFIG"));
    ASSERT_EQ(l.size(), 1);
    // Within a minute of the client's clock, allowing for delay and small clock drift.
    EXPECT_LT(qAbs(l[0][0].toDateTime().secsTo(QDateTime::currentDateTime())), 60);
}

// The procedure has no outputs, so there is no row to fetch.
void GravaLog(TConexao& con, const QVariantList& valores)
{
    // Binds the seven parameters by name and runs the procedure through the given connection.
    TSQLQuery q(&con, QStringLiteral("gravalog"));
    q.SetSQL(QStringLiteral("execute procedure GRAVALOG(:CHAVE, :ARQ, :CAMPO, :USUARIO, :DATA, :VRANT, :VRATU)"));
    const char* nomes[] = {"CHAVE", "ARQ", "CAMPO", "USUARIO", "DATA", "VRANT", "VRATU"};
    // QList::value returns a default QVariant past the end, so a shorter list binds the missing
    // parameters as null.
    for (int i = 0; i < 7; ++i) q.SetParam(QLatin1String(nomes[i]), valores.value(i));
    q.ExecSQL();
}

TEST_F(DbTest, GravaLogEscreveUmaLinhaComOsValoresRecebidos)
{
    // Writes through the connection held by sis(), not through banco, while the rows are read back
    // with banco.
    TConexao& con = *sis().Conexao;
    // A fixed moment, so DATA_LG can be compared exactly.
    const QDateTime quando(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The key holds a '|', and the old value holds an apostrophe and accented letters; both must
    // come back unchanged.
    GravaLog(con, {QStringLiteral("00005004|001"), QStringLiteral("ITENSPV"), QStringLiteral("SIT_IT"),
                   QStringLiteral("DEMO"), quando, QStringLiteral("LIBERAÇÃO D'ÁGUA"), QStringLiteral("L")});
    // No moment given: the server's.
    GravaLog(con, {QString(QLatin1Char('K')).repeated(30), QStringLiteral("PARAM"), QStringLiteral("BAIXA_PARCIAL"),
                   QStringLiteral("TARVO"), QVariant(QVariant::DateTime), QStringLiteral(""),
                   QString(QLatin1Char('V')).repeated(100)});

    // ID_LG order is insertion order, so row 0 is the first call.
    const auto l = banco->Linhas(QStringLiteral(
        "select CHAVE_LG, ARQ_LG, CAMPO_LG, USUARIO_LG, DATA_LG, VRANT_LG, VRATU_LG from LOG_ALTERACAO order by ID_LG"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0][0].toString(), QStringLiteral("00005004|001"));
    EXPECT_EQ(l[0][1].toString(), QStringLiteral("ITENSPV"));
    EXPECT_EQ(l[0][2].toString(), QStringLiteral("SIT_IT"));
    EXPECT_EQ(l[0][3].toString(), QStringLiteral("DEMO"));
    EXPECT_EQ(l[0][4].toDateTime(), quando);
    EXPECT_EQ(l[0][5].toString(), QStringLiteral("LIBERAÇÃO D'ÁGUA"));
    EXPECT_EQ(l[0][6].toString(), QStringLiteral("L"));
    EXPECT_EQ(l[1][0].toString().size(), 30);
    // The null DATA was replaced by a moment close to now.
    EXPECT_LT(qAbs(l[1][4].toDateTime().secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(l[1][5].toString(), QString());
    EXPECT_EQ(l[1][6].toString().size(), 100);

    // Callers cut key and values; a longer text is refused, not cut silently.
    EXPECT_THROW(GravaLog(con, {QString(QLatin1Char('K')).repeated(31), QStringLiteral("PARAM"), QStringLiteral("X"),
                                QStringLiteral("DEMO"), QVariant(QVariant::DateTime), QString(), QString()}),
                 EDatabaseError);
    // The refused call left no row behind.
    EXPECT_EQ(banco->Contar(QStringLiteral("LOG_ALTERACAO")), 2);
}

// ------------------------------------------------------------------ consumption procedures

class SchemaConsumo : public DbTest {
protected:
    void SetUp() override
    {
        // Fixture for the consumption-procedure tests: two orders of product P1 with their sizes,
        // and two bill-of-materials rows.
        DbTest::SetUp();
        // Two orders of the same product; the first number carries an apostrophe.
        Pedido("O'NEIL", "01", "AZ", {{"37", 2}, {"38", 4}});
        Pedido("00000002", "02", "VM", {{"38", 10}});
        // Every pattern and size: 0.5 of material 10 with 10 % loss; pattern AZ, size 38: 0.25 of 20.
        Bom("*", "*", 10, "", 0.5, 10);
        Bom("AZ", "38", 20, "PRETO", 0.25, 0);
    }
    // One order with type, a single item 001 in program 000100, sheet 0001, product P1 and the
    // given pattern, and grade rows whose ORDEM_IT counts from 1 in list order.
    void Pedido(const char* num, const char* tipo, const char* padron, std::initializer_list<std::pair<const char*, int>> grade)
    {
        banco->Exec(QStringLiteral("insert into PEDVENDA (NUM_PV, TIPO_PV) values (:N, :T)"),
                    {QString::fromUtf8(num), QLatin1String(tipo)});
        banco->Exec(QStringLiteral("insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROG_IT, FICHA_IT, PROD_IT, PADRON_IT) "
                                   "values (:N, '001', '000100', '0001', 'P1', :P)"),
                    {QString::fromUtf8(num), QLatin1String(padron)});
        // Grade position, starting at 1 and advancing with each size in the list.
        int ordem = 1;
        for (const auto& [tam, qt] : grade)
            banco->Exec(QStringLiteral("insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT, ORDEM_IT) "
                                       "values (:N, '001', :T, :Q, :O)"),
                        {QString::fromUtf8(num), QLatin1String(tam), qt, ordem++});
    }
    // Bill-of-materials row for product P1 with a given pattern (or '*'), size (or '*'), material,
    // colour, consumption per pair and loss.
    void Bom(const char* padron, const char* tam, int mp, const char* cor, double consumo, double perda)
    {
        banco->Exec(QStringLiteral("insert into FICHA_TECNICA (ID_FT, PROD_FT, PADRON_FT, TAM_FT, MPRIMA_FT, COR_FT, "
                                   "CONSUMO_FT, PERDA_FT) values (0, 'P1', :A, :B, :C, :D, :E, :F)"),
                    {QLatin1String(padron), QLatin1String(tam), mp, QLatin1String(cor), consumo, perda});
    }
    // (order, material, colour, size) -> (pairs, consumption per pair)
    QMap<QString, QPair<double, double>> Consumo(const char* proc, const QString& filtro, const char* opcao)
    {
        // Keys join order, material, colour and size with '|', so an empty colour gives
        // "O'NEIL|10||37". A later row with the same key overwrites an earlier one, so the size
        // checks also catch collapsed duplicates.
        QMap<QString, QPair<double, double>> r;
        const auto linhas = banco->Linhas(
            QStringLiteral("select PPEDIDO, PMPRIMA, PCOR, PTAM, PQTDE, PCONSUMO, PPROD, PITEM from %1(:F, :O)")
                .arg(QLatin1String(proc)),
            {filtro, QLatin1String(opcao)});
        for (const auto& l : linhas) {
            // Every row must belong to product P1, item 001, the only ones the fixture writes.
            EXPECT_EQ(l[6].toString(), QStringLiteral("P1"));
            EXPECT_EQ(l[7].toString(), QStringLiteral("001"));
            r.insert(QStringLiteral("%1|%2|%3|%4").arg(l[0].toString(), l[1].toString(), l[2].toString(), l[3].toString()),
                     {l[4].toDouble(), l[5].toDouble()});
        }
        return r;
    }
};

// With an empty filter, both items count. O'NEIL (AZ) gets material 10 at sizes 37 and 38 and
// material 20 PRETO at 38. Order 2 (VM, size 38) gets only material 10, which gives 4 rows.
// Per-pair consumption is shown without loss.
TEST_F(SchemaConsumo, PorTamanhoSomaAsLinhasDaFichaTecnicaQueValemParaOItem)
{
    const auto c = Consumo("CONSUMO_MPRIMA_WHERE", {}, "S");
    ASSERT_EQ(c.size(), 4) << c.keys().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(c.value(QStringLiteral("O'NEIL|10||37")), qMakePair(2.0, 0.5));
    EXPECT_EQ(c.value(QStringLiteral("O'NEIL|10||38")), qMakePair(4.0, 0.5));
    EXPECT_EQ(c.value(QStringLiteral("O'NEIL|20|PRETO|38")), qMakePair(4.0, 0.25));
    EXPECT_EQ(c.value(QStringLiteral("00000002|10||38")), qMakePair(10.0, 0.5)); // pattern VM: no material 20
}

TEST_F(SchemaConsumo, FiltroComApostrofoDobradoSelecionaSoAqueleItem)
{
    // The apostrophe in the order number is doubled inside the SQL literal of the filter.
    const QString filtro = QStringLiteral("(IT.PEDIDO_IT='O''NEIL') AND (IT.ITEM_IT='001')");
    const auto c = Consumo("CONSUMO_MPRIMA_WHERE", filtro, "S");
    // O'NEIL's three rows: material 10 at 37 and 38, and material 20 at 38.
    EXPECT_EQ(c.size(), 3);
    for (const QString& k : c.keys()) EXPECT_TRUE(k.startsWith(QStringLiteral("O'NEIL|"))) << k.toStdString();

    // The order type of the order (alias PV) filters too.
    const auto tipo = Consumo("CONSUMO_MPRIMA_WHERE", QStringLiteral("PV.TIPO_PV IN ('02')"), "S");
    // Only order 00000002 has type 02.
    EXPECT_EQ(tipo.keys(), QStringList{QStringLiteral("00000002|10||38")});

    // The sheet issue's grouping over the procedure.
    const auto tot = banco->Linhas(
        QStringLiteral("select C.PPEDIDO, C.PMPRIMA, C.PCOR, sum(C.PQTDE * C.PCONSUMO) TOT_CONSUMO "
                       "from CONSUMO_MPRIMA_WHERE(:PWHERE, 'S') C group by 1, 2, 3 order by 2"),
        {QStringLiteral("IT.PROG_IT = '000100' AND IT.FICHA_IT = '0001' AND PV.TIPO_PV IN ('01')")});
    // Two groups for order O'NEIL, material 10 and material 20, ordered by material.
    ASSERT_EQ(tot.size(), 2);
    EXPECT_DOUBLE_EQ(tot[0][3].toDouble(), 3.0); // (2 + 4) x 0.5
    EXPECT_DOUBLE_EQ(tot[1][3].toDouble(), 1.0); // 4 x 0.25
}

// Option N drops the size, so O'NEIL's material 10 gets its pairs 2 + 4 = 6 at 0.5, under a key
// ending in an empty size. WHERE2 adds the loss percentage: 0.5 × (1 + 10/100) = 0.55 for material
// 10, while material 20 has 0 % loss and stays at 0.25.
TEST_F(SchemaConsumo, SemOpcaoAgrupaOsTamanhosEWhere2SomaAPerda)
{
    const QString filtro = QStringLiteral("(IT.PEDIDO_IT='O''NEIL')");
    const auto liquido = Consumo("CONSUMO_MPRIMA_WHERE", filtro, "N");
    ASSERT_EQ(liquido.size(), 2);
    EXPECT_EQ(liquido.value(QStringLiteral("O'NEIL|10||")), qMakePair(6.0, 0.5));
    EXPECT_EQ(liquido.value(QStringLiteral("O'NEIL|20|PRETO|")), qMakePair(4.0, 0.25));

    const auto bruto = Consumo("CONSUMO_MPRIMA_WHERE2", filtro, "S");
    ASSERT_EQ(bruto.size(), 3);
    EXPECT_DOUBLE_EQ(bruto.value(QStringLiteral("O'NEIL|10||37")).second, 0.55);
    EXPECT_DOUBLE_EQ(bruto.value(QStringLiteral("O'NEIL|20|PRETO|38")).second, 0.25);

    // A filter matching no item yields no rows, not an error.
    EXPECT_TRUE(Consumo("CONSUMO_MPRIMA_WHERE", QStringLiteral("(IT.PEDIDO_IT='NENHUM')"), "S").isEmpty());
}

// ------------------------------------------------------------------ quilar-db

class SchemaFerramenta : public ::testing::Test {
protected:
    // Each test gets its own directory named by a fresh UUID, so database files never clash
    // between tests or runs.
    void SetUp() override
    {
        m_dir = QStringLiteral(QUILAR_TEST_TMP "/ferramenta-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(m_dir);
        // The tool creates this file. The test's own connection opens it only lazily, through
        // Consulta.
        m_banco = m_dir + QStringLiteral("/demo.fdb");
    }
    void TearDown() override
    {
        // The query and the connection are released before the directory is removed, so no open
        // handle keeps the database file.
        m_q.reset();
        m_con.reset();
        QDir(m_dir).removeRecursively();
    }
    // Runs the tool; returns its standard output.
    QString Rodar(const QStringList& args, int esperado = 0)
    {
        // The embedded engine keeps a database file to one process at a time.
        m_q.reset();
        m_con.reset();
        QProcess p;
        // Waits up to five minutes. A failed exit code is reported with the arguments and the
        // tool's error output.
        p.start(QStringLiteral(QUILAR_BINARY_DIR "/db/quilar-db"), args);
        EXPECT_TRUE(p.waitForFinished(300000));
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), esperado) << args.join(QLatin1Char(' ')).toStdString() << "\n"
                                   << p.readAllStandardError().toStdString();
        return saida;
    }
    // Opens the connection on first use and reuses the single query m_q. The returned reference is
    // valid only until the next Consulta or Rodar, which replaces or releases it.
    TSQLQuery& Consulta(const QString& sql, const QVariantList& params = {})
    {
        if (!m_con) {
            m_con = std::make_unique<TConexao>(QStringLiteral("ferramenta"));
            m_con->DriverName = QStringLiteral("DevartFirebird");
            m_con->Params << QStringLiteral("Database=") + m_banco;
            m_q = std::make_unique<TSQLQuery>(m_con.get());
        }
        m_q->SetSQL(sql);
        // Parameters are bound by position. Extra values are ignored, and unbound parameters keep
        // whatever the query had.
        for (int i = 0; i < params.size() && i < m_q->Params().size(); ++i) m_q->Params()[i].Value = params[i];
        m_q->Open();
        return *m_q;
    }
    // First column of the first row as an integer; used for count(*) checks.
    int Numero(const QString& sql, const QVariantList& params = {}) { return Consulta(sql, params).Campo(0).toInt(); }

    QString m_dir, m_banco;
    // Owned here and reset in dependency order: the query before the connection it points to.
    std::unique_ptr<TConexao> m_con;
    std::unique_ptr<TSQLQuery> m_q;
};

// Runs criar, demo and then postings with 2000 postings. It checks the demo factory's consistency,
// that every generated posting is well formed, that a repeated demo is refused and that more
// postings continue cleanly.
TEST_F(SchemaFerramenta, DemoMaisPostagensCriaUmaFabricaCoerente)
{
    Rodar({QStringLiteral("criar"), m_banco, QStringLiteral("--rapido")});
    Rodar({QStringLiteral("demo"), m_banco});
    // Demo postings before generation, so the generated ones can be counted exactly.
    const int demo = Numero(QStringLiteral("select count(*) from PRODUCAO_SETOR"));
    const QString saida = Rodar({QStringLiteral("postings"), m_banco, QStringLiteral("2000")});
    EXPECT_TRUE(saida.contains(QStringLiteral("postagens/s"))) << saida.toStdString();

    // The factory.
    EXPECT_GE(Numero(QStringLiteral("select count(*) from SETOR where SEQPROD_SE = 'S'")), 8);
    EXPECT_GE(Numero(QStringLiteral("select count(*) from SETOR G where exists "
                                    "(select 1 from SETOR M where M.SETOR_AGRUP_SE = G.COD_SE)")), 1);
    EXPECT_GE(Numero(QStringLiteral("select count(*) from SETOR where LIBERAR_SE = 'S'")), 1);
    EXPECT_GE(Numero(QStringLiteral("select count(*) from SETOR where RETORNO_EXTERNO_SE = 'S'")), 1);
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from FUNCIONARIO")), 30);
    EXPECT_GE(Numero(QStringLiteral("select count(*) from FUNCIONARIO where ATIVO_FU = 'N'")), 1);
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from CONFIG")), 1);
    EXPECT_GE(Numero(QStringLiteral("select count(*) from PARAM where GRUPO_PA = 'QUILAR'")), 40);
    // Every previous sector named by a production sector is itself a production sector.
    auto& s = Consulta(QStringLiteral("select SETORANT_SE from SETOR where SEQPROD_SE = 'S'"));
    QStringList anteriores;
    // SETORANT_SE holds a comma-separated list; empty parts are skipped.
    for (s.First(); !s.Eof(); s.Next())
        for (const QString& a : s.AsString(QStringLiteral("SETORANT_SE")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            anteriores << a;
    for (const QString& a : anteriores)
        EXPECT_EQ(Numero(QStringLiteral("select count(*) from SETOR where SEQPROD_SE = 'S' and COD_SE = :C"), {a}), 1)
            << a.toStdString();

    // Sheets agree with their order items and sub-sheets.
    EXPECT_EQ(Numero(QStringLiteral(
                  "select count(*) from PRODUCAO P where P.QTDE_PR <> (select sum(G.QTPED_IT) from ITENSPV I "
                  "join ITENSPVGRADE G on G.PEDIDO_IT = I.PEDIDO_IT and G.ITEM_IT = I.ITEM_IT "
                  "where I.PROG_IT = P.PROG_PR and I.FICHA_IT = P.FICHA_PR)")),
              0);
    // Every sub-sheet matches a grade row of its sheet with the same size and quantity.
    EXPECT_EQ(Numero(QStringLiteral(
                  "select count(*) from SUBPROD S where not exists (select 1 from ITENSPV I join ITENSPVGRADE G "
                  "on G.PEDIDO_IT = I.PEDIDO_IT and G.ITEM_IT = I.ITEM_IT where I.PROG_IT = S.PROG_PR "
                  "and I.FICHA_IT = S.FICHA_PR and G.TAM_IT = S.TAMA_PR and G.QTPED_IT = S.QTDE_PR)")),
              0);
    // Every box tied to an order points to an existing order item.
    EXPECT_EQ(Numero(QStringLiteral(
                  "select count(*) from CODCXCOLET C where C.PEDIDO_CX <> '' and not exists "
                  "(select 1 from ITENSPV I where I.PEDIDO_IT = C.PEDIDO_CX and I.ITEM_IT = C.ITEMPED_CX)")),
              0);
    // The bill of materials gives consumption for every demo order item of the open programs.
    EXPECT_EQ(Numero(QStringLiteral(
                  "select count(*) from ITENSPV I where I.PROG_IT < '200000' and not exists "
                  "(select 1 from CONSUMO_MPRIMA_WHERE('IT.PEDIDO_IT = ''' || I.PEDIDO_IT || ''' and IT.ITEM_IT = ''' "
                  "|| I.ITEM_IT || '''', 'N'))")),
              0);

    // Generated postings: all there, each refers to a sheet, an order item and a production sector.
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from PRODUCAO_SETOR")), demo + 2000);
    // All 2000 generated postings join their sheet and a production sector, carry the sheet's full
    // quantity and a past exit date, and name an existing item and employee.
    EXPECT_EQ(Numero(QStringLiteral(
                  "select count(*) from PRODUCAO_SETOR PS join PRODUCAO P on P.PROG_PR = PS.PROG_PS "
                  "and P.FICHA_PR = PS.FICHA_PS join SETOR S on S.COD_SE = PS.SETOR_PS and S.SEQPROD_SE = 'S' "
                  "where PS.PROG_PS >= '200000' and PS.QTDE_PS = P.QTDE_PR and PS.DTSAIDA_PS < current_date "
                  "and exists (select 1 from ITENSPV I where I.PROG_IT = PS.PROG_PS and I.FICHA_IT = PS.FICHA_PS) "
                  "and exists (select 1 from FUNCIONARIO F where F.CODIGO_FU = PS.FUNCIONAR_PS)")),
              2000);
    // No sheet passes two members of the same group, nor the same sector twice.
    EXPECT_EQ(Numero(QStringLiteral(
                  "select count(*) from (select PS.PROG_PS, PS.FICHA_PS, coalesce(S.SETOR_AGRUP_SE, S.COD_SE) as PASSO "
                  "from PRODUCAO_SETOR PS join SETOR S on S.COD_SE = PS.SETOR_PS where PS.PROG_PS >= '200000' "
                  "group by 1, 2, 3 having count(*) > 1)")),
              0);
    // The generator helper is gone again.
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME starting with 'QUILAR_DB'")),
              0);

    // The demo is loaded once; a second load is refused and changes nothing.
    Rodar({QStringLiteral("demo"), m_banco}, 1);
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from FUNCIONARIO")), 30);

    // A second run continues with new programs.
    Rodar({QStringLiteral("postings"), m_banco, QStringLiteral("30")});
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from PRODUCAO_SETOR")), demo + 2030);
    // Across the whole table, no (program, sheet, sector) appears twice, so the second run did not
    // reuse the first run's programs.
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from (select PROG_PS, FICHA_PS, SETOR_PS from PRODUCAO_SETOR "
                                    "group by 1, 2, 3 having count(*) > 1)")),
              0);
}

TEST_F(SchemaFerramenta, CodigosSaoDosBilhetesDaDemo)
{
    Rodar({QStringLiteral("criar"), m_banco, QStringLiteral("--rapido")});
    Rodar({QStringLiteral("demo"), m_banco});
    // Each line is a code, a blank, and a description; empty lines are dropped.
    const QStringList linhas = Rodar({QStringLiteral("codigos"), m_banco}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(linhas.size(), 8);
    QSet<int> tamanhos;
    for (const QString& l : linhas) {
        // The first blank-separated word is the code, and the rest, trimmed, must be a non-empty
        // description.
        const QString codigo = l.section(QLatin1Char(' '), 0, 0);
        const QString texto = l.mid(codigo.size()).trimmed();
        ASSERT_FALSE(texto.isEmpty()) << l.toStdString();
        tamanhos.insert(codigo.size());
        // Zero-based, the program is characters 1 to 6 and the sheet 7 to 10. The description must
        // show them as program/sheet.
        if (codigo.size() == 15) { // positional layout 2/6, 8/4, 12/4
            EXPECT_EQ(Numero(QStringLiteral("select count(*) from PRODUCAO where PROG_PR = :P and FICHA_PR = :F"),
                             {codigo.mid(1, 6), codigo.mid(7, 4)}),
                      1)
                << l.toStdString();
            EXPECT_TRUE(texto.contains(codigo.mid(1, 6) + QLatin1Char('/') + codigo.mid(7, 4))) << l.toStdString();
        } else if (codigo.size() == 9) { // sub-product
            // Sub-product: the number after the first character is the SUBPROD id.
            EXPECT_EQ(Numero(QStringLiteral("select count(*) from SUBPROD where ID_PR = :I"), {codigo.mid(1).toInt()}), 1);
        } else if (codigo.size() == 10 && codigo.startsWith(QLatin1Char('1'))) { // box + sector
            EXPECT_EQ(Numero(QStringLiteral("select count(*) from CODCXCOLET where CODIGO_CX = :C and PEDIDO_CX <> ''"),
                             {codigo.mid(1, 7).toInt()}),
                      1);
            EXPECT_EQ(Numero(QStringLiteral("select count(*) from SETOR where COD_SE = :S"), {codigo.right(2)}), 1);
        } else if (codigo.startsWith(QStringLiteral("OP"))) {
            ASSERT_EQ(codigo.size(), 13);
            EXPECT_EQ(Numero(QStringLiteral("select count(*) from PRODUCAO_OP_SETOR where ID_OS = :I"), {codigo.mid(6).toInt()}), 1);
        } else if (codigo.size() == 12 && codigo.startsWith(QStringLiteral("28"))) {
            EXPECT_EQ(Numero(QStringLiteral("select count(*) from FICHA_CORTE where ID_FC = :I and DATA_CANCELAMENTO_FC is null"),
                             {codigo.mid(2).toInt()}),
                      1);
        } else if (codigo.size() == 10) {
            EXPECT_EQ(Numero(QStringLiteral("select count(*) from FUNCIONARIO where CRACHA_FU = :C and ATIVO_FU = 'S'"), {codigo}),
                      1);
        } else {
            // Any code that fits no layout fails the test but lets the loop go on.
            ADD_FAILURE() << "código inesperado: " << l.toStdString();
        }
    }
    // Ticket, sub-product, box or badge, operation sheet, cut sheet.
    for (int t : {15, 9, 10, 13, 12}) EXPECT_TRUE(tamanhos.contains(t)) << t;
}

// A database made before the station's own objects existed is brought up to the schema: what is
// missing is created, what exists (and its rows) stays, and a second run finds nothing to do.
TEST_F(SchemaFerramenta, AtualizarCriaSoOQueFaltaEGuardaOsDados)
{
    // Every user object by kind and name, as the catalogue has it.
    const auto objetos = [&] {
        // Collects names across five catalogue queries, each prefixed with its kind.
        QStringList nomes;
        const char* consultas[] = {
            "select 'TABLE ' || trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
            "select 'SEQUENCE ' || trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
            // A key's index comes with its table.
            "select 'INDEX ' || trim(I.RDB$INDEX_NAME) from RDB$INDICES I where coalesce(I.RDB$SYSTEM_FLAG, 0) = 0 "
            "and not exists (select 1 from RDB$RELATION_CONSTRAINTS C where C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)",
            "select 'TRIGGER ' || trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
            "select 'PROCEDURE ' || trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"};
        // Each query is run through Consulta and read to Eof. The loop's init holds the reference
        // to m_q, which stays valid because nothing else runs inside the loop.
        for (const char* c : consultas)
            for (auto& q = Consulta(QString::fromUtf8(c)); !q.Eof(); q.Next()) nomes << q.Campo(0).toString();
        // Sorted, so comparisons do not depend on catalogue order.
        nomes.sort();
        return nomes;
    };
    Rodar({QStringLiteral("criar"), m_banco, QStringLiteral("--rapido")});
    // The full schema of a fresh database, the target for the update.
    const QStringList completo = objetos();
    // An older database: without the station's turn and past-change objects, and
    // with a posting of its own.
    for (const char* ddl :
         {"drop procedure TOTAIS_PENDENTES", "drop table TOTAL_PENDENTE_PROG", "drop table TOTAL_PENDENTE",
          "drop trigger PRODUCAO_SETOR_PASSADO", "drop procedure TOTAIS_DIAS_SETOR", "drop table TOTAL_DIA_SETOR",
          "drop table TOTAL_DIA", "drop table ALTERACAO_PASSADO", "drop sequence ID_ALTERACAO_PASSADO",
          "drop table TRAVA_FICHA", "drop index IX_PRODUCAO_SETOR_DTSAIDA_D"}) {
        Consulta(QStringLiteral("select 1 from RDB$DATABASE")); // opens the test's link
        // Each statement is committed on its own before the next one runs.
        m_con->IniciarTransacao();
        TSQLQuery d(m_con.get());
        d.SetSQL(QString::fromUtf8(ddl));
        d.ExecSQL();
        m_con->Commit();
    }
    // One row of its own, written with key 0, that the update must keep.
    Consulta(QStringLiteral("select 1 from RDB$DATABASE"));
    m_con->IniciarTransacao();
    TSQLQuery ins(m_con.get());
    ins.SetSQL(QStringLiteral("insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, QTDE_PS) "
                              "values (0, '000001', '0001', '0000', '01', 12)"));
    ins.ExecSQL();
    m_con->Commit();
    const QStringList antes = objetos();
    // The drops really removed objects, so the update has something to create.
    ASSERT_LT(antes.size(), completo.size());
    Rodar({QStringLiteral("papel"), m_banco}); // the stations' role, as that database had it
    // True when the QUILAR_ESTACAO role holds the insert privilege ('I') on the table.
    const auto podeGravar = [&](const char* tabela) {
        return Numero(QStringLiteral("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'QUILAR_ESTACAO' "
                                     "and RDB$RELATION_NAME = :T and RDB$PRIVILEGE = 'I'"),
                      {QString::fromUtf8(tabela)}) > 0;
    };
    // TRAVA_FICHA was dropped, so the role cannot hold a grant on it before the update.
    ASSERT_FALSE(podeGravar("TRAVA_FICHA"));

    const QString saida = Rodar({QStringLiteral("atualizar"), m_banco});
    QStringList criados;
    // Keeps the names printed after the 8-character "criado: " prefix.
    for (const QString& l : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (l.startsWith(QStringLiteral("criado: "))) criados << l.mid(8);
    // The objects the full schema has and the older database lacked.
    QStringList faltavam;
    for (const QString& o : completo)
        if (!antes.contains(o)) faltavam << o;
    criados.sort();
    const auto texto = [](const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); };
    // The tool names exactly the missing objects, no more and no fewer.
    EXPECT_EQ(texto(criados), texto(faltavam));
    EXPECT_EQ(texto(objetos()), texto(completo));
    // The posting written before the update is still there.
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from PRODUCAO_SETOR where QTDE_PS = 12")), 1);
    for (const char* t : {"TRAVA_FICHA", "ALTERACAO_PASSADO", "TOTAL_DIA", "TOTAL_DIA_SETOR", "TOTAL_PENDENTE",
                          "TOTAL_PENDENTE_PROG"})
        EXPECT_TRUE(podeGravar(t)) << t; // the role was given the new tables
    // The kept totals a station's first load would sum are there: the window's closed days (at least
    // the previous month's) and the day's pending set.
    EXPECT_GE(Numero(QStringLiteral("select count(*) from TOTAL_DIA where DIA_TT < current_date")), 28);
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from TOTAL_PENDENTE where DIA_TPE = current_date")), 1);
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from CONFIG")), 1);

    // A second run creates nothing and prints only this line.
    EXPECT_EQ(Rodar({QStringLiteral("atualizar"), m_banco}), QStringLiteral("o banco já está atualizado\n"));
    EXPECT_EQ(texto(objetos()), texto(completo));
}

// An existing table of ours gets the columns a newer schema gave it; its rows stay, and the
// column list's parsing leaves constraints and the commas inside types alone.
TEST_F(SchemaFerramenta, AtualizarDaAsTabelasExistentesAsColunasNovas)
{
    Rodar({QStringLiteral("criar"), m_banco, QStringLiteral("--rapido")});
    Consulta(QStringLiteral("select 1 from RDB$DATABASE"));
    // Removes one column from each of two tables, then writes a TRAVA_FICHA row that lacks the
    // dropped column.
    for (const char* sql : {"alter table TRAVA_FICHA drop ID_LEITURA_TF", "alter table PRODUCAO_SETOR drop QTREAL_PS",
                            "insert into TRAVA_FICHA (CHAVE_TF) values ('000001/0001')"}) {
        m_con->IniciarTransacao();
        TSQLQuery d(m_con.get());
        d.SetSQL(QString::fromUtf8(sql));
        d.ExecSQL();
        m_con->Commit();
    }
    // Packs field type and scale into one number, type × 1000 + scale, so a single comparison
    // checks both.
    const QString tipoQtreal = QStringLiteral("select F.RDB$FIELD_TYPE * 1000 + coalesce(F.RDB$FIELD_SCALE, 0) "
                                              "from RDB$RELATION_FIELDS R join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                              "where R.RDB$RELATION_NAME = 'PRODUCAO_SETOR' and R.RDB$FIELD_NAME = :C");
    const QString saida = Rodar({QStringLiteral("atualizar"), m_banco});
    // Both columns, in this order, and nothing else.
    EXPECT_EQ(saida, QStringLiteral("criado: COLUMN PRODUCAO_SETOR.QTREAL_PS\ncriado: COLUMN TRAVA_FICHA.ID_LEITURA_TF\n"))
        << saida.toStdString();
    // The existing row is kept, with the new column null.
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from TRAVA_FICHA where CHAVE_TF = '000001/0001' and ID_LEITURA_TF is null")), 1);
    // The new column is the schema's: written and read back.
    Consulta(QStringLiteral("select 1 from RDB$DATABASE"));
    m_con->IniciarTransacao();
    TSQLQuery u(m_con.get());
    u.SetSQL(QStringLiteral("update TRAVA_FICHA set ID_LEITURA_TF = 'x' where CHAVE_TF = '000001/0001'"));
    // ExecSQL returns the number of rows changed: here, the one row.
    EXPECT_EQ(u.ExecSQL(), 1);
    m_con->Commit();
    // The restored QTREAL_PS has the same type and scale as QTDE_PS.
    EXPECT_EQ(Numero(tipoQtreal, {QStringLiteral("QTDE_PS")}), Numero(tipoQtreal, {QStringLiteral("QTREAL_PS")}));
    EXPECT_EQ(Rodar({QStringLiteral("atualizar"), m_banco}), QStringLiteral("o banco já está atualizado\n"));
}

// The registers' change mark brought to an older database carries its rights: a user allowed to
// write employees and nothing else (an office program's) still can, and the change is marked.
TEST_F(SchemaFerramenta, AtualizarTrazAMarcaDeCadastrosComSeusDireitos)
{
    Rodar({QStringLiteral("criar"), m_banco, QStringLiteral("--rapido")});
    const auto ddl = [&](const QString& sql) {
        Consulta(QStringLiteral("select 1 from RDB$DATABASE")); // opens the test's link
        m_con->IniciarTransacao();
        TSQLQuery d(m_con.get());
        d.SetSQL(sql);
        d.ExecSQL();
        m_con->Commit();
    };
    // Drops every object of the register change mark, leaving an older database without it.
    for (const char* c : {"drop trigger ALTERACAO_CADASTRO_COMMIT", "drop trigger SETOR_CADASTRO",
                          "drop trigger FUNCIONARIO_CADASTRO", "drop trigger SETOR_FUNCIONARIO_CADASTRO",
                          "drop procedure MARCAR_ALTERACAO_CADASTRO", "drop table ALTERACAO_CADASTRO",
                          "drop sequence ID_ALTERACAO_CADASTRO"})
        ddl(QString::fromUtf8(c));
    ddl(QStringLiteral("insert into FUNCIONARIO (CODIGO_FU, NOME_FU) values ('001', 'JOAO')"));
    // ESCRITORIO may only read and update FUNCIONARIO, with no rights on the change-mark table.
    ddl(QStringLiteral("grant select, update on FUNCIONARIO to user ESCRITORIO"));

    const QString saida = Rodar({QStringLiteral("atualizar"), m_banco});
    EXPECT_TRUE(saida.contains(QStringLiteral("criado: TRIGGER ALTERACAO_CADASTRO_COMMIT"))) << saida.toStdString();

    // A second connection as ESCRITORIO, apart from the test's own link.
    TConexao escritorio(QStringLiteral("escritorio"));
    escritorio.DriverName = QStringLiteral("DevartFirebird");
    escritorio.Params << QStringLiteral("Database=") + m_banco << QStringLiteral("User_Name=ESCRITORIO");
    {
        // The update is committed inside an explicit transaction.
        TTransacao tr(escritorio);
        TSQLQuery u(&escritorio);
        u.SetSQL(QStringLiteral("update FUNCIONARIO set NOME_FU = 'JOAO SILVA' where CODIGO_FU = '001'"));
        u.ExecSQL();
        tr.Commit();
    }
    // Closed before the test's link reads the result.
    escritorio.Fechar();
    EXPECT_EQ(Consulta(QStringLiteral("select NOME_FU from FUNCIONARIO")).Campo(0).toString(), QStringLiteral("JOAO SILVA"));
    // One mark row, written under ESCRITORIO's update even though that user has no rights of its
    // own on the table.
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from ALTERACAO_CADASTRO")), 1);
}

// The station posts the demo tickets that "codigos" prints, in the sectors it names.
class SchemaDemoEstacao : public DbTest {
protected:
    // Runs the tool and expects exit code 0. Unlike the other fixture, it has no open link of its
    // own to release first.
    QString Rodar(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(QUILAR_BINARY_DIR "/db/quilar-db"), args);
        EXPECT_TRUE(p.waitForFinished(300000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(SchemaDemoEstacao, BilhetesImpressosSaoBaixadosNaEstacao)
{
    // Before the system object opens the copy: one process at a time on an embedded database.
    Rodar({QStringLiteral("demo"), banco->Caminho});
    const QStringList linhas = Rodar({QStringLiteral("codigos"), banco->Caminho}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    // Only after the tool has finished is the copy opened through the system object.
    sis();
    TVisaoGravada visao;
    TEstacao est(visao);
    est.Criar();
    est.Mostrar();
    // Counts taken before posting, to check below that the postings had side effects.
    const int retornosAntes = banco->Contar(QStringLiteral("EXTERNO"), QStringLiteral("RETORNO_EX is not null"));
    const int saidasAntes = banco->Contar(QStringLiteral("SAIDAMP"));
    const int entradasAntes = banco->Contar(QStringLiteral("PRODUCAO_ESTOQUE"));
    // Captures the two-digit sector a printed line names.
    const QRegularExpression setor(QStringLiteral("setor (\\d\\d) "));
    int baixadas = 0, recusadas = 0;
    for (const QString& l : linhas) {
        const QString codigo = l.section(QLatin1Char(' '), 0, 0);
        if (codigo.size() != 15) continue; // tickets in the positional layout
        const auto m = setor.match(l);
        // A line marked "encerrada" belongs to a closed program, whose ticket must be refused.
        const bool encerrada = l.contains(QStringLiteral("encerrada"));
        // Falls back to sector 01 when the line names none.
        est.SelecionarSetor(m.hasMatch() ? m.captured(1) : QStringLiteral("01"));
        est.SelecionarFuncionario(QStringLiteral("027"));
        // Zero-based, the program is characters 1 to 6, the sheet 7 to 10 and the sub-sheet 11 to
        // 14.
        const QString prog = codigo.mid(1, 6), ficha = codigo.mid(7, 4), sub = codigo.mid(11, 4);
        const QVariantList chave{prog, ficha, sub, est.SetorAtual};
        const QString onde = QStringLiteral("PROG_PS = :P and FICHA_PS = :F and SUBFICHA_PS = :S and SETOR_PS = :T");
        const int antes = banco->Contar(QStringLiteral("PRODUCAO_SETOR"), onde, chave);
        // Tickets of open programs must not be posted in this sector before the scan, so the count
        // after it proves the scan's own posting.
        ASSERT_TRUE(encerrada || antes == 0) << l.toStdString();
        visao.codBar = codigo;
        // The code is put in the view's barcode field and entered, as a scan would do.
        est.EnterCodigoBarras();
        if (encerrada) {
            EXPECT_TRUE(visao.UltimaFoiErro()) << l.toStdString();
            EXPECT_EQ(visao.UltimaMensagem(), QStringLiteral("Programação Encerrada."));
            // A refused ticket must leave the posting count unchanged.
            EXPECT_EQ(banco->Contar(QStringLiteral("PRODUCAO_SETOR"), onde, chave), antes);
            ++recusadas;
            continue;
        }
        EXPECT_FALSE(visao.UltimaFoiErro()) << l.toStdString() << " -> " << visao.UltimaMensagem().toStdString();
        EXPECT_EQ(visao.UltimaMensagem(), QStringLiteral("Ficha Atualizada.")) << l.toStdString();
        // The accepted scan wrote exactly one posting for this sheet and sector.
        EXPECT_EQ(banco->Contar(QStringLiteral("PRODUCAO_SETOR"), onde, chave), 1) << l.toStdString();
        ++baixadas;
    }
    EXPECT_GE(baixadas, 7);
    // Exactly one closed-program ticket among the printed codes.
    EXPECT_EQ(recusadas, 1);
    // A whole sheet in CORTE issues its raw material, the outsourced sector stamps the shipment's
    // return, EXPEDICAO releases finished goods.
    EXPECT_EQ(banco->Contar(QStringLiteral("EXTERNO"), QStringLiteral("RETORNO_EX is not null")), retornosAntes + 1);
    EXPECT_GT(banco->Contar(QStringLiteral("SAIDAMP")), saidasAntes);
    EXPECT_GT(banco->Contar(QStringLiteral("PRODUCAO_ESTOQUE")), entradasAntes);
}

} // namespace
