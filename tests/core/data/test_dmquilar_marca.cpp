// The registers' change mark: a register change committed by another connection, whenever its
// transaction began, makes the station reload its caches at its next reading, and nothing else does.
#include "test_station_comum.h"

#include "data/tdmquilar.h"
#include "sql/tconexao.h"
#include "sql/tsqlquery.h"

#include <functional>
#include <memory>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace {

// Sectors 01 -> 02 and 09; employees 001 JOAO (sector 01) and 002 MARIA.
class MarcaCadastrosTest : public EstacaoBaseTest<> {
protected:
    void Cadastrar() override
    {
        FabricaPequena();
        f->Funcionario(U("002"), U("MARIA"), U("1000000002"));
        f->Setor({.Cod = U("09"), .Nome = U("EXPEDICAO"), .Ordem = 9});
        f->SetorFuncionario(U("01"), U("001"));
        for (int i = 2; i <= 9; ++i)
            f->FichaComItem(U("000001"), QStringLiteral("000%1").arg(i), 10, U("P1"), U("00000001"), QStringLiteral("00%1").arg(i));
    }

    // Another station's (or office program's) link to the same database, as `usuario` when named.
    std::unique_ptr<TConexao> Outra(const QString& usuario = {})
    {
        auto c = std::make_unique<TConexao>(U("outra_estacao"));
        c->DriverName = sis().Conexao->DriverName;
        c->Params = sis().Conexao->Params;
        if (!usuario.isEmpty()) {
            for (QString& p : c->Params)
                if (p.startsWith(U("User_Name="))) p = U("User_Name=") + usuario;
        }
        return c;
    }
    static void Exec(TConexao& c, const QString& sql)
    {
        TSQLQuery q(&c);
        q.SetSQL(sql);
        q.ExecSQL();
    }

    // A sheet reading in sector 01 (each on a sheet of its own, so each is posted).
    void LerFicha()
    {
        Digitar(U("000001"), QStringLiteral("000%1").arg(++m_ficha));
        ASSERT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada.")) << m_ficha;
    }

    // The registers as the station's caches hold them, and as the database has them.
    std::string NoCache()
    {
        QStringList l;
        // The sectors' code, name and flag; each employee's badge, code, name and first sector.
        for (auto [q, colunas] : {std::pair{&est().Dm().Setores(), 3}, std::pair{&est().Dm().Funcionarios(), 4}})
            for (int i = 0; i < q->RecordCount(); ++i) {
                QStringList campos;
                for (const QVariant& v : q->Linhas()[i]) campos << v.toString();
                l << campos.mid(0, colunas).join(QLatin1Char('|'));
            }
        return l.join(QLatin1Char('\n')).toStdString();
    }
    std::string NoBanco()
    {
        QStringList l;
        for (const char* sql :
             {"select COD_SE, NOME_SE, SEQPROD_SE from SETOR where SEQPROD_SE = 'S' order by ORDEM_SE",
              "select F.CRACHA_FU, F.CODIGO_FU, F.NOME_FU, (select first 1 S.SETOR_SF from SETOR_FUNCIONARIO S "
              "where S.FUNCIONARIO_SF = F.CODIGO_FU) from FUNCIONARIO F"})
            for (const QVariantList& r : banco->Linhas(U(sql))) {
                QStringList campos;
                for (const QVariant& v : r) campos << v.toString();
                l << campos.join(QLatin1Char('|'));
            }
        return l.join(QLatin1Char('\n')).toStdString();
    }
    int Cargas() { return est().Dm().CargasCadastros(); }

    int m_ficha = 0;
};

// The first statement changes the registers; "|" splits statements run in one transaction.
struct CasoMudanca {
    const char* nome;
    const char* sql;
};

const CasoMudanca kMudancas[] = {
    {"insere setor", "insert into SETOR (COD_SE, NOME_SE, ORDEM_SE) values ('03', 'ACABAMENTO', 3)"},
    {"altera setor", "update SETOR set NOME_SE = 'COSTURA B' where COD_SE = '02'"},
    {"apaga setor", "delete from SETOR where COD_SE = '09'"},
    {"insere funcionario", "insert into FUNCIONARIO (CODIGO_FU, NOME_FU, CRACHA_FU) values ('005', 'ANA', '1000000005')"},
    {"altera funcionario", "update FUNCIONARIO set NOME_FU = 'JOAO SILVA' where CODIGO_FU = '001'"},
    {"apaga funcionario", "delete from FUNCIONARIO where CODIGO_FU = '002'"},
    {"insere setor do funcionario", "insert into SETOR_FUNCIONARIO (SETOR_SF, FUNCIONARIO_SF) values ('09', '002')"},
    {"altera setor do funcionario", "update SETOR_FUNCIONARIO set SETOR_SF = '09' where FUNCIONARIO_SF = '001'"},
    {"apaga setor do funcionario", "delete from SETOR_FUNCIONARIO where FUNCIONARIO_SF = '001'"},
    // A savepoint undone takes its own change with it; the transaction's later change still counts.
    {"savepoint desfeito", "savepoint S1|update SETOR set NOME_SE = 'DESFEITO' where COD_SE = '01'|"
                           "rollback to savepoint S1|update FUNCIONARIO set NOME_FU = 'MARIA B' where CODIGO_FU = '002'"},
};

// Each change, committed by another connection between two readings, is in the caches after the
// next reading; readings with nothing changed load nothing. With and without the mark (a database
// not upgraded keeps the scan of the three tables).
TEST_F(MarcaCadastrosTest, MudancaDeOutraConexaoRecarregaNaProximaLeitura)
{
    for (const bool comMarca : {true, false})
        for (const CasoMudanca& c : kMudancas) {
            SCOPED_TRACE(std::string(c.nome) + (comMarca ? " (marca)" : " (sem marca)"));
            TearDown();
            SetUp();
            m_ficha = 0;
            if (!comMarca)
                for (const char* t : {"SETOR_CADASTRO", "FUNCIONARIO_CADASTRO", "SETOR_FUNCIONARIO_CADASTRO"})
                    banco->Exec(U("drop trigger ") + U(t));
            Posto(U("01"));
            EXPECT_EQ(est().Dm().MarcaCadastros(), comMarca);
            LerFicha();
            LerFicha();
            const int cargas = Cargas();
            const std::string antes = NoBanco();

            auto outra = Outra();
            {
                TTransacao tr(*outra);
                for (const QString& sql : U(c.sql).split(QLatin1Char('|'))) Exec(*outra, sql);
                tr.Commit();
            }
            ASSERT_NE(NoBanco(), antes) << "the case changes nothing the caches hold";

            LerFicha();
            EXPECT_EQ(Cargas(), cargas + 1);
            EXPECT_EQ(NoCache(), NoBanco());
            LerFicha();
            EXPECT_EQ(Cargas(), cargas + 1);
        }
}

// A writer that began (and drew its mark) before the station read, while a later writer committed
// first: the station loads the later change, and the first one at the reading after its commit.
TEST_F(MarcaCadastrosTest, TransacaoIniciadaAntesDaLeituraEConfirmadaDepois)
{
    Posto(U("01"));
    LerFicha();
    const int cargas = Cargas();
    auto lenta = Outra();
    auto rapida = Outra();
    TTransacao trLenta(*lenta);
    Exec(*lenta, U("update FUNCIONARIO set NOME_FU = 'LENTA' where CODIGO_FU = '001'"));
    {
        TTransacao tr(*rapida);
        Exec(*rapida, U("update FUNCIONARIO set NOME_FU = 'RAPIDA' where CODIGO_FU = '002'"));
        tr.Commit();
    }

    LerFicha();
    EXPECT_EQ(Cargas(), cargas + 1);
    EXPECT_EQ(est().Dm().NomeFuncionario(U("002")), U("RAPIDA"));
    EXPECT_EQ(est().Dm().NomeFuncionario(U("001")), U("JOAO"));
    LerFicha(); // still uncommitted: nothing to load
    EXPECT_EQ(Cargas(), cargas + 1);

    trLenta.Commit();
    LerFicha();
    EXPECT_EQ(Cargas(), cargas + 2);
    EXPECT_EQ(est().Dm().NomeFuncionario(U("001")), U("LENTA"));
    EXPECT_EQ(NoCache(), NoBanco());
}

// A writer open for days (its row dated back as if it had been): its row is renewed as it commits,
// so the change still counts.
TEST_F(MarcaCadastrosTest, TransacaoAbertaMaisQueAJanela)
{
    Posto(U("01"));
    LerFicha();
    const int cargas = Cargas();
    auto antiga = Outra();
    {
        TTransacao tr(*antiga);
        Exec(*antiga, U("update SETOR set NOME_SE = 'ANTIGA' where COD_SE = '02'"));
        Exec(*antiga, U("update ALTERACAO_CADASTRO set MOMENTO_AC = dateadd(-10 day to current_timestamp) "
                        "where TX_AC = current_transaction"));
        tr.Commit();
    }
    LerFicha();
    EXPECT_EQ(Cargas(), cargas + 1);
    EXPECT_EQ(est().Dm().DadoSetor(U("02"), U("NOME_SE")).toString(), U("ANTIGA"));
}

// Two writers racing through their commits: the first has drawn its row's id and still waits in its
// commit (held by a test trigger until a row is free) while the second commits and the station
// reads. The first change counts at the reading after its commit, though the highest id stays.
TEST_F(MarcaCadastrosTest, EscritorConfirmadoDepoisDeOutroMaisNovo)
{
    banco->Exec(U("insert into TRAVA_FICHA (CHAVE_TF) values ('ESPERA')"));
    banco->Exec(U("create trigger T_TESTE_ESPERA active on transaction commit position 20 as begin "
                  "if (rdb$get_context('USER_SESSION', 'ESPERAR') is not null) then "
                  "update TRAVA_FICHA set CHAVE_TF = CHAVE_TF where CHAVE_TF = 'ESPERA'; end"));
    Posto(U("01"));
    LerFicha();
    const int cargas = Cargas();
    const auto gerador = [&] { return banco->Valor(U("select gen_id(ID_ALTERACAO_CADASTRO, 0) from RDB$DATABASE")).toLongLong(); };

    auto lenta = Outra();
    lenta->EsperaTravaSegundos = 30;
    Exec(*lenta, U("execute block as begin rdb$set_context('USER_SESSION', 'ESPERAR', '1'); end"));
    auto trava = Outra();
    TTransacao trTrava(*trava);
    Exec(*trava, U("update TRAVA_FICHA set CHAVE_TF = CHAVE_TF where CHAVE_TF = 'ESPERA'"));
    lenta->IniciarTransacao();
    Exec(*lenta, U("update FUNCIONARIO set NOME_FU = 'LENTA' where CODIGO_FU = '001'"));
    const qint64 antes = gerador();
    std::thread confirmar([&] { lenta->Commit(); });
    // Its commit has drawn the row's new id: it now waits on the held row.
    for (int i = 0; i < 1500 && gerador() == antes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(gerador(), antes);

    auto rapida = Outra();
    {
        TTransacao tr(*rapida);
        Exec(*rapida, U("update FUNCIONARIO set NOME_FU = 'RAPIDA' where CODIGO_FU = '002'"));
        tr.Commit();
    }
    LerFicha();
    EXPECT_EQ(Cargas(), cargas + 1);
    EXPECT_EQ(est().Dm().NomeFuncionario(U("001")), U("JOAO"));

    trava->Rollback();
    confirmar.join();
    EXPECT_EQ(banco->Valor(U("select NOME_FU from FUNCIONARIO where CODIGO_FU = '001'")).toString(), U("LENTA"));
    LerFicha();
    EXPECT_EQ(Cargas(), cargas + 2);
    EXPECT_EQ(est().Dm().NomeFuncionario(U("001")), U("LENTA"));
}

// A station left reading nothing for days, with no change in the days before its last reading:
// a change made meanwhile has left the recent rows' window by its next reading, and still counts.
TEST_F(MarcaCadastrosTest, EstacaoParadaMaisQueAJanela)
{
    const QString envelhecer = U("update ALTERACAO_CADASTRO set MOMENTO_AC = dateadd(-3 day to MOMENTO_AC)");
    banco->Exec(envelhecer);
    Posto(U("01"));
    LerFicha();
    const int cargas = Cargas();
    auto outra = Outra();
    {
        TTransacao tr(*outra);
        Exec(*outra, U("update SETOR set NOME_SE = 'PARADA' where COD_SE = '02'"));
        tr.Commit();
    }
    banco->Exec(envelhecer); // three days later
    LerFicha();
    EXPECT_EQ(Cargas(), cargas + 1);
    EXPECT_EQ(est().Dm().DadoSetor(U("02"), U("NOME_SE")).toString(), U("PARADA"));
}

// A user with rights on the registers alone (an office program's) may still change them: the mark
// carries its own rights. The change counts like any other.
TEST_F(MarcaCadastrosTest, UsuarioSemDireitoNaMarcaAlteraCadastros)
{
    banco->Exec(U("grant select, update on FUNCIONARIO to user ESCRITORIO"));
    Posto(U("01"));
    LerFicha();
    const int cargas = Cargas();
    auto escritorio = Outra(U("ESCRITORIO"));
    {
        TTransacao tr(*escritorio);
        Exec(*escritorio, U("update FUNCIONARIO set NOME_FU = 'MARIA C' where CODIGO_FU = '002'"));
        tr.Commit();
    }
    LerFicha();
    EXPECT_EQ(Cargas(), cargas + 1);
    EXPECT_EQ(est().Dm().NomeFuncionario(U("002")), U("MARIA C"));
}

// The station's start purges the mark's rows older than a week; newer ones stay.
TEST_F(MarcaCadastrosTest, PartidaApagaMarcasForaDaJanela)
{
    banco->Exec(U("insert into ALTERACAO_CADASTRO (ID_AC, TX_AC, MOMENTO_AC) values "
                  "(next value for ID_ALTERACAO_CADASTRO, 0, dateadd(-8 day to current_timestamp))"));
    banco->Exec(U("insert into ALTERACAO_CADASTRO (ID_AC, TX_AC, MOMENTO_AC) values "
                  "(next value for ID_ALTERACAO_CADASTRO, 0, dateadd(-6 day to current_timestamp))"));
    const int recentes = banco->Contar(U("ALTERACAO_CADASTRO"), U("MOMENTO_AC > dateadd(-7 day to current_timestamp)"));
    ASSERT_GT(recentes, 1); // the fixture's registers wrote theirs today
    est();
    EXPECT_EQ(banco->Contar(U("ALTERACAO_CADASTRO")), recentes);
}

} // namespace
