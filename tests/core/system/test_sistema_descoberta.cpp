// A station whose file names a discovery server: the main, catalogue, access and user databases
// come from the server's list (a real HTTP server on loopback), the choice between several main
// databases, and the failures that end the station.
#include "dbtest.h"
#include "tservidordescoberta.h"
#include "sql/equilarerror.h"
#include "system/tdmibacesso.h"
#include "system/torvanconnection.h"

namespace {
// Builds one database entry as JSON text; the chained arg calls fill the lowest remaining markers
// in turn (id into %1, the four strings into %2 to %5, parent into %6). For example, bd(5,
// "srv:/user-1.fdb", "senhaU", "O", "Usuários", 1) gives
// {"id":5,"host":"srv:/user-1.fdb","password":"senhaU","type":"O","description":"Usuários","parent":1}.
QString bd(int id, const QString& host, const QString& senha, const char* tipo, const QString& descricao, int pai)
{
    return QStringLiteral(R"({"id":%1,"host":"%2","password":"%3","type":"%4","description":"%5","parent":%6})")
        .arg(id)
        .arg(host, senha, QLatin1String(tipo), descricao)
        .arg(pai);
}
// The name reuses %1, so empresa(2, ...) is named "EMPRESA 2". The entries are joined with commas
// inside the bancos array.
QString empresa(int codigo, const QStringList& bancos)
{
    return QStringLiteral(R"({"codigo":%1,"nome":"EMPRESA %1","bancos":[%2]})").arg(codigo).arg(bancos.join(','));
}

struct SistemaDescoberta : DbTest {
    // Order matters: the random table and password must exist before the server starts and before
    // GravarConfig writes them to descoberta.ini in the test folder. The station file then gets
    // the server's host under ORVANSERVER.
    void SetUp() override
    {
        DbTest::SetUp();
        tabela = TServidorDescoberta::TabelaAleatoria();
        servidor.Senha = TServidorDescoberta::SenhaAleatoria();
        ASSERT_TRUE(servidor.Iniciar());
        ASSERT_TRUE(TServidorDescoberta::GravarConfig(banco->Dir + "/descoberta.ini", servidor.Senha, tabela));
        banco->Ini("ORVANSERVER", "HOST", servidor.Host());
        // On each call it counts the call and records the type asked for. It then gathers every
        // database of that type, company by company, so tests can compare the offered list. A
        // negative escolha cancels; otherwise the option at that index is selected, and value()
        // gives a null pointer for an index out of range.
        TOrvanConnection::DefinirEscolhaBanco([this](TOrvanConnection& c, TTipoBanco tipo) {
            ++escolhas;
            tipoEscolhido = tipo;
            opcoes.clear();
            for (int i = 0; i < c.QuantidadeEmpresas(); ++i)
                for (TDatabaseInfo* b : c.ListarBancos(c.Empresa(i), tipo, -1)) opcoes << b;
            if (escolha < 0) return TModalResult::mrCancel;
            c.SetBancoSelecionado(opcoes.value(escolha));
            return TModalResult::mrOk;
        });
    }
    void TearDown() override
    {
        // Clears the callback so the lambda, which captures this fixture, is not kept after the
        // fixture ends.
        TOrvanConnection::DefinirEscolhaBanco({});
        DbTest::TearDown();
    }
    void Servir(const QStringList& empresas)
    {
        // Wraps the companies in a JSON array; an empty list sends [], which the "lista vazia"
        // case relies on.
        servidor.Corpo = TServidorDescoberta::Empacotar(('[' + empresas.join(',') + ']').toUtf8(), tabela, 123);
    }
    QStringList Descricoes() const
    {
        QStringList r;
        for (auto* b : opcoes) r << b->description;
        return r;
    }

    QByteArray tabela;
    TServidorDescoberta servidor;
    // Number of times the chooser ran; zero proves no choice was asked for.
    int escolhas = 0;
    // Index into opcoes that the chooser selects; -1 makes it cancel.
    int escolha = 0;
    TTipoBanco tipoEscolhido = TTipoBanco::TipoX;
    QList<TDatabaseInfo*> opcoes;
};
} // namespace

TEST_F(SistemaDescoberta, UmBancoPrincipalDispensaEscolha)
{
    // Company 1 has a single main (G) database, and company 2's two main databases do not force a
    // choice. Of the two user (O) entries, the one whose parent is 1 (id 5) is expected, not the
    // one with parent 9.
    Servir({empresa(1, {bd(1, banco->Caminho, "senhaG", "G", "Matriz", 0),
                        bd(2, "srv:/cat.fdb", "", "C", "Catálogo", 0),
                        bd(3, banco->Caminho, "senhaA", "A", "Acesso", 0),
                        bd(4, "srv:/user-outro.fdb", "senhaO", "O", "Usuários", 9),
                        bd(5, "srv:/user-1.fdb", "senhaU", "O", "Usuários", 1)}),
            empresa(2, {bd(6, "srv:/g2.fdb", "", "G", "Outra A", 0), bd(7, "srv:/g3.fdb", "", "G", "Outra B", 0)})});
    TSistema& s = sis();
    EXPECT_EQ(escolhas, 0);
    EXPECT_EQ(s.CaminhoBanco, banco->Caminho);
    EXPECT_EQ(s.SenhaBanco, "senhaG");
    EXPECT_EQ(s.CaminhoBancoCatalogo, "srv:/cat.fdb");
    EXPECT_EQ(s.Conexao->CaminhoBanco(), banco->Caminho);
    // A query through the opened connection shows that the listed path really opened.
    EXPECT_EQ(banco->Valor("select count(*) from rdb$database").toInt(), 1);
    ASSERT_TRUE(s.dmIbAcesso);
    EXPECT_EQ(s.dmIbAcesso->CaminhoAcesso(), banco->Caminho);
    EXPECT_EQ(s.dmIbAcesso->connLogin->Parametro("Password"), "senhaA");
    EXPECT_EQ(s.dmIbAcesso->CaminhoUsuario(), "srv:/user-1.fdb");
    EXPECT_EQ(s.dmIbAcesso->connUser->Parametro("Password"), "senhaU");
    EXPECT_TRUE(s.FiliaisUsuario().isEmpty());
    // The server was asked exactly once while the system was built.
    EXPECT_EQ(servidor.Pedidos, 1);
}

TEST_F(SistemaDescoberta, DoisBancosPrincipaisPedemEscolha)
{
    // Index 1 in the offered list ["Matriz", "Filial Sul", "Outra empresa"] is "Filial Sul", whose
    // path and password "senha2" are expected below.
    escolha = 1;
    Servir({empresa(1, {bd(1, "srv:/matriz.fdb", "senha1", "G", "Matriz", 0),
                        bd(2, banco->Caminho, "senha2", "G", "Filial Sul", 0),
                        bd(3, "srv:/user-7.fdb", "", "O", "Usuários", 7)}),
            empresa(2, {bd(4, "srv:/outra.fdb", "", "G", "Outra empresa", 0)})});
    TSistema& s = sis();
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(tipoEscolhido, TTipoBanco::Principal);
    EXPECT_EQ(Descricoes(), QStringList({"Matriz", "Filial Sul", "Outra empresa"}));
    EXPECT_EQ(s.CaminhoBanco, banco->Caminho);
    EXPECT_EQ(s.SenhaBanco, "senha2");
    // No catalogue in the list: the station file's value stays, unexpanded on this path.
    EXPECT_EQ(s.CaminhoBancoCatalogo, "MONO:quilar.fdb");
    // No access database listed: the station file's path; the user database of another parent.
    EXPECT_EQ(s.dmIbAcesso->CaminhoAcesso(), banco->Caminho);
    EXPECT_EQ(s.dmIbAcesso->CaminhoUsuario(), "srv:/user-7.fdb");
    EXPECT_EQ(banco->Valor("select count(*) from rdb$database").toInt(), 1);
}

TEST_F(SistemaDescoberta, EscolhaCanceladaEncerraSemSistema)
{
    // Makes the chooser return mrCancel, which must end with EDescobertaCancelada and leave no
    // system behind.
    escolha = -1;
    Servir({empresa(1, {bd(1, "a", "", "G", "A", 0), bd(2, "b", "", "G", "B", 0)})});
    EXPECT_THROW(sis(), EDescobertaCancelada);
    EXPECT_EQ(escolhas, 1);
    EXPECT_FALSE(TSistema::Existe());
}

TEST_F(SistemaDescoberta, FalhasDaDescoberta)
{
    struct Caso { const char* nome; QStringList empresas; int status; const char* trecho; };
    const Caso casos[] = {
        {"lista vazia", {}, 200, "nenhuma empresa"},
        {"sem banco principal", {empresa(1, {bd(1, "c", "", "C", "C", 0)})}, 200, "nenhum banco de dados principal"},
        {"erro do servidor", {empresa(1, {bd(1, "a", "", "G", "A", 0)})}, 503, "HTTP 503"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        Servir(k.empresas);
        // Set after Servir on every pass, so the 503 of the last case never reaches an earlier
        // one.
        servidor.Status = k.status;
        try {
            sis();
            ADD_FAILURE() << "built";
        } catch (const EDescobertaCancelada&) {
            ADD_FAILURE() << "cancelled";
        } catch (const EDescobertaError& e) {
            EXPECT_TRUE(e.Mensagem().contains(k.trecho)) << e.Mensagem().toStdString();
            // The message must name the server, by its host or the loopback address, and must
            // never contain its password.
            EXPECT_TRUE(e.Mensagem().contains(servidor.Host()) || e.Mensagem().contains("127.0.0.1"));
            EXPECT_FALSE(e.Mensagem().contains(servidor.Senha));
        }
        EXPECT_FALSE(TSistema::Existe());
        // None of these failures may reach the chooser.
        EXPECT_EQ(escolhas, 0);
    }
}
