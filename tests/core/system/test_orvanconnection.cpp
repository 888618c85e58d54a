// The discovery client against a real HTTP server on loopback: host forms, the packed and plain
// answers, the database look-ups, and every malformed, hostile or failed answer leaving the list
// empty.
#include "tservidordescoberta.h"
#include "sql/equilarerror.h"
#include "system/torvanconnection.h"

#include <QDir>
#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>

namespace {
const QByteArray kLista = R"([
 {"codigo": 1, "nome": "CALÇADOS DEMO", "bancos": [
   {"id": 10, "host": "srv:/dados/demo.fdb", "password": "s1", "type": "G", "description": "Matriz", "parent": 0},
   {"id": "11", "host": "srv:/dados/acesso.fdb", "password": "s2", "type": "A", "description": "Acesso", "parent": "0"},
   {"id": 12, "host": "srv:/dados/user10.fdb", "password": "s3", "type": "O", "description": "Usuários", "parent": 10},
   {"id": 13, "host": "srv:/dados/cat.fdb", "password": "s4", "type": "C", "description": "Catálogo", "parent": 0},
   {"id": 14, "host": "srv:/dados/f.fdb", "password": "", "type": "F", "description": "F", "parent": 0},
   {"id": 15, "host": "srv:/dados/x.fdb", "password": "", "type": "X", "description": "X", "parent": 0},
   {"id": 16, "host": "srv:/dados/z.fdb", "password": "", "type": "Z", "description": "Letra desconhecida", "parent": 0}
 ]},
 {"codigo": "2", "nome": "OUTRA", "bancos": []}
])";

struct Descoberta : ::testing::Test {
    void SetUp() override
    {
        tabela = TServidorDescoberta::TabelaAleatoria();
        servidor.Senha = "0123456789abcdef0123456789abcdef";
        ASSERT_TRUE(servidor.Iniciar());
        config.SenhaHttp = servidor.Senha;
        config.Tabela = tabela;
    }
    void Servir(const QByteArray& texto, quint32 inicio = 4000) { servidor.Corpo = TServidorDescoberta::Empacotar(texto, tabela, inicio); }
    std::unique_ptr<TOrvanConnection> Cliente()
    {
        auto c = std::make_unique<TOrvanConnection>(config);
        c->SetHost(servidor.Host());
        return c;
    }
    QByteArray tabela;
    TServidorDescoberta servidor;
    TConfigDescoberta config;
};
} // namespace

TEST(DescobertaHost, PortaEEnderecoBase)
{
    struct Caso { QString host, nome; int porta; };
    const Caso casos[] = {
        {"servidor", "servidor", 8080},
        {"servidor:9000", "servidor", 9000},
        {"servidor:abc", "servidor", 8080},
        {"servidor:", "servidor", 8080},
        {"10.1.2.3:70000", "10.1.2.3", 8080},
        {"", "", 8080},
    };
    TOrvanConnection c;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.host.toStdString());
        c.SetHost(k.host);
        EXPECT_EQ(c.Host(), k.nome);
        EXPECT_EQ(c.Porta(), k.porta);
        EXPECT_EQ(c.UrlBase(), "http://" + k.nome + ":" + QString::number(k.porta));
    }
    EXPECT_TRUE(c.Offline());
    EXPECT_TRUE(c.Encrypt);
    EXPECT_EQ(c.Sistema(), TSistemaOrvan::Orvan);
    EXPECT_EQ(c.UsuarioHttp(), "orvan");
}

TEST_F(Descoberta, ListaEmpacotadaComNumerosComoTexto)
{
    Servir(kLista);
    auto c = Cliente();
    c->CarregarBancos();
    ASSERT_FALSE(c->Offline()) << c->UltimoErro().toStdString();
    EXPECT_EQ(servidor.UltimoCaminho, "/services/rest/TAccessMethods/ListDatabases");
    ASSERT_EQ(c->QuantidadeEmpresas(), 2);
    TCompanyInfo* e = c->Empresa(0);
    EXPECT_EQ(e->codigo, 1);
    EXPECT_EQ(e->nome, QString::fromUtf8("CALÇADOS DEMO"));
    EXPECT_EQ(c->Empresa(1)->codigo, 2);
    EXPECT_TRUE(c->Empresa(1)->bancos.isEmpty());
    ASSERT_EQ(e->bancos.size(), 7);
    const TTipoBanco tipos[] = {TTipoBanco::Principal, TTipoBanco::Acesso, TTipoBanco::Usuario, TTipoBanco::Catalogo,
                                TTipoBanco::TipoF, TTipoBanco::TipoX, TTipoBanco::Principal};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(e->bancos[i]->type, tipos[i]) << i;
        EXPECT_EQ(e->bancos[i]->id, 10 + i);
        EXPECT_EQ(e->bancos[i]->empresa, e);
    }
    const TDatabaseInfo* a = e->bancos[1];
    EXPECT_EQ(a->host, "srv:/dados/acesso.fdb");
    EXPECT_EQ(a->password, "s2");
    EXPECT_EQ(a->description, "Acesso");
    EXPECT_EQ(e->bancos[2]->parent, 10);
    EXPECT_EQ(e->bancos[3]->description, QString::fromUtf8("Catálogo"));
    EXPECT_THROW(c->Empresa(2), EQuilarError);
}

TEST_F(Descoberta, RespostaSemEmpacotar)
{
    servidor.Corpo = kLista;
    config.Tabela.clear(); // a station talking to a plain server needs no table
    config.Encrypt = false;
    auto c = Cliente();
    EXPECT_FALSE(c->Encrypt);
    c->CarregarBancos();
    ASSERT_FALSE(c->Offline()) << c->UltimoErro().toStdString();
    EXPECT_EQ(c->QuantidadeEmpresas(), 2);
}

TEST_F(Descoberta, TextoEmUmBytePorCaractere)
{
    Servir(QString::fromUtf8(R"([{"codigo":1,"nome":"SÃO JOÃO","bancos":[]}])").toLatin1());
    auto c = Cliente();
    c->CarregarBancos();
    ASSERT_EQ(c->QuantidadeEmpresas(), 1) << c->UltimoErro().toStdString();
    EXPECT_EQ(c->Empresa(0)->nome, QString::fromUtf8("SÃO JOÃO"));
}

TEST_F(Descoberta, CredenciaisDoSistemaOrvan)
{
    Servir(kLista);
    auto c = Cliente();
    c->CarregarBancos();
    EXPECT_EQ(servidor.UltimaAutorizacao, "Basic " + QByteArray("orvan:" + servidor.Senha.toUtf8()).toBase64());
    servidor.Senha = "outra";
    c->CarregarBancos();
    EXPECT_TRUE(c->Offline());
    EXPECT_TRUE(c->UltimoErro().contains("401")) << c->UltimoErro().toStdString();
    EXPECT_FALSE(c->UltimoErro().contains("0123456789abcdef"));
}

TEST_F(Descoberta, RespostasRuinsDeixamListaVazia)
{
    struct Caso { const char* nome; std::function<void(Descoberta&, TOrvanConnection&)> preparar; };
    const QByteArray corpoBom = TServidorDescoberta::Empacotar(kLista, tabela, 7);
    const Caso casos[] = {
        {"fluxo zlib truncado", [&](Descoberta& d, TOrvanConnection&) { d.servidor.Corpo = corpoBom.left(corpoBom.size() - 20); }},
        {"texto menor que o anunciado",
         [&](Descoberta& d, TOrvanConnection&) { d.servidor.Corpo = TServidorDescoberta::Empacotar(kLista, d.tabela, 7, kLista.size() + 10); }},
        {"texto maior que o anunciado",
         [&](Descoberta& d, TOrvanConnection&) { d.servidor.Corpo = TServidorDescoberta::Empacotar(kLista, d.tabela, 7, kLista.size() - 5); }},
        {"tamanho anunciado enorme",
         [&](Descoberta& d, TOrvanConnection&) { d.servidor.Corpo = TServidorDescoberta::Empacotar(kLista, d.tabela, 7, 0x7fffffff); }},
        {"tamanho anunciado negativo",
         [&](Descoberta& d, TOrvanConnection&) { d.servidor.Corpo = TServidorDescoberta::Empacotar(kLista, d.tabela, 7, 0xffffffffLL); }},
        {"cabeçalho incompleto", [&](Descoberta& d, TOrvanConnection&) { d.servidor.Corpo = corpoBom.left(5); }},
        {"corpo sem fluxo zlib", [&](Descoberta& d, TOrvanConnection&) { d.servidor.Corpo = corpoBom.left(8) + "nao e zlib"; }},
        {"tabela errada", [&](Descoberta& d, TOrvanConnection&) { d.servidor.Corpo = TServidorDescoberta::Empacotar(kLista, TServidorDescoberta::TabelaAleatoria(), 7); }},
        {"membro ausente",
         [&](Descoberta& d, TOrvanConnection&) { d.Servir(R"([{"codigo":1,"nome":"A","bancos":[{"id":1,"host":"h","password":"p","type":"G","description":"d"}]}])"); }},
        {"empresa sem bancos", [&](Descoberta& d, TOrvanConnection&) { d.Servir(R"([{"codigo":1,"nome":"A"}])"); }},
        {"número que não é número",
         [&](Descoberta& d, TOrvanConnection&) { d.Servir(R"([{"codigo":"1a","nome":"A","bancos":[]}])"); }},
        {"número fracionário", [&](Descoberta& d, TOrvanConnection&) { d.Servir(R"([{"codigo":1.5,"nome":"A","bancos":[]}])"); }},
        {"texto que não é texto",
         [&](Descoberta& d, TOrvanConnection&) { d.Servir(R"([{"codigo":1,"nome":7,"bancos":[]}])"); }},
        {"objeto em vez de lista", [&](Descoberta& d, TOrvanConnection&) { d.Servir(R"({"codigo":1})"); }},
        {"não é JSON", [&](Descoberta& d, TOrvanConnection&) { d.Servir("<html>erro</html>"); }},
        {"HTTP 500", [&](Descoberta& d, TOrvanConnection&) { d.servidor.Status = 500; }},
        {"resposta maior que o limite",
         [&](Descoberta& d, TOrvanConnection& c) { c.TamanhoMaximoResposta = corpoBom.size() - 1; }},
        {"resposta sem tamanho maior que o limite",
         [&](Descoberta& d, TOrvanConnection& c) {
             d.servidor.Modo = TServidorDescoberta::TModo::SemTamanho;
             d.servidor.Corpo = corpoBom + QByteArray(200000, 'x');
             c.TamanhoMaximoResposta = 100000;
         }},
        {"texto maior que o limite", [&](Descoberta& d, TOrvanConnection& c) { c.TamanhoMaximoTexto = kLista.size() - 1; }},
        {"servidor que não responde",
         [&](Descoberta& d, TOrvanConnection& c) {
             d.servidor.Modo = TServidorDescoberta::TModo::Silencioso;
             c.TempoLimiteLeituraMs = 300;
         }},
        {"servidor fora do ar",
         [&](Descoberta& d, TOrvanConnection& c) {
             QTcpServer livre;
             livre.listen(QHostAddress::LocalHost);
             const quint16 porta = livre.serverPort();
             livre.close();
             c.SetHost(QStringLiteral("127.0.0.1:%1").arg(porta));
         }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        servidor.Modo = TServidorDescoberta::TModo::Normal;
        servidor.Status = 200;
        servidor.Corpo = corpoBom;
        auto c = Cliente();
        c->CarregarBancos();
        ASSERT_EQ(c->QuantidadeEmpresas(), 2) << c->UltimoErro().toStdString();
        c->SetBancoSelecionado(c->Empresa(0)->bancos[0]);

        // A failed load empties what the earlier one brought.
        k.preparar(*this, *c);
        c->CarregarBancos();
        EXPECT_TRUE(c->Offline());
        EXPECT_EQ(c->QuantidadeEmpresas(), 0);
        EXPECT_EQ(c->BancoSelecionado(), nullptr);
        EXPECT_FALSE(c->UltimoErro().isEmpty());
    }
}

TEST_F(Descoberta, SemTabelaNaoDesempacota)
{
    Servir(kLista);
    config.Tabela.clear();
    config.Problema = "Tabela de desempacotamento ausente em descoberta.ini.";
    auto c = Cliente();
    c->CarregarBancos();
    EXPECT_TRUE(c->Offline());
    EXPECT_EQ(c->QuantidadeEmpresas(), 0);
    EXPECT_EQ(c->UltimoErro(), config.Problema);
}

TEST_F(Descoberta, ListarEBuscarPorTipoEPai)
{
    Servir(R"([{"codigo":1,"nome":"A","bancos":[
      {"id":1,"host":"g1","password":"","type":"G","description":"","parent":0},
      {"id":2,"host":"g2","password":"","type":"G","description":"","parent":0},
      {"id":3,"host":"o-de-1","password":"","type":"O","description":"","parent":1},
      {"id":4,"host":"o-de-2","password":"","type":"O","description":"","parent":2},
      {"id":5,"host":"o2-de-2","password":"","type":"O","description":"","parent":2}]}])");
    auto c = Cliente();
    c->CarregarBancos();
    ASSERT_EQ(c->QuantidadeEmpresas(), 1) << c->UltimoErro().toStdString();
    const TCompanyInfo* e = c->Empresa(0);
    auto hosts = [](const TDatabaseInfoArray& l) {
        QStringList r;
        for (auto* b : l) r << b->host;
        return r;
    };
    EXPECT_EQ(hosts(c->ListarBancos(e, TTipoBanco::Usuario, 0)), QStringList({"o-de-1", "o-de-2", "o2-de-2"}));
    EXPECT_EQ(hosts(c->ListarBancos(e, TTipoBanco::Usuario, -1)), QStringList({"o-de-1", "o-de-2", "o2-de-2"}));
    EXPECT_EQ(hosts(c->ListarBancos(e, TTipoBanco::Usuario, 2)), QStringList({"o-de-2", "o2-de-2"}));
    EXPECT_TRUE(c->ListarBancos(e, TTipoBanco::Catalogo, 0).isEmpty());

    struct Caso { int pai; bool qualquer; const char* esperado; };
    const Caso casos[] = {{2, false, "o-de-2"}, {1, true, "o-de-1"}, {9, true, "o-de-1"}, {9, false, nullptr}, {0, false, "o-de-1"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.pai);
        const TDatabaseInfo* b = c->BuscarBanco(e, TTipoBanco::Usuario, k.pai, k.qualquer);
        EXPECT_EQ(b ? b->host : QString(), k.esperado ? QString(k.esperado) : QString());
    }
    EXPECT_EQ(c->BuscarBanco(e, TTipoBanco::Acesso, 0, true), nullptr);
}

TEST(DescobertaConfig, ArquivoDeConfiguracao)
{
    const QString dir = QStringLiteral(QUILAR_TEST_TMP "/descoberta-config");
    QDir().mkpath(dir);
    const QByteArray tabela = TServidorDescoberta::TabelaAleatoria();
    ASSERT_TRUE(TServidorDescoberta::GravarConfig(dir + "/ok.ini", "segredo", tabela, false));
    TConfigDescoberta c = TConfigDescoberta::Ler(dir + "/ok.ini");
    EXPECT_EQ(c.SenhaHttp, "segredo");
    EXPECT_EQ(c.Tabela, tabela);
    EXPECT_FALSE(c.Encrypt);
    EXPECT_TRUE(c.Problema.isEmpty());

    ASSERT_TRUE(TServidorDescoberta::GravarConfig(dir + "/curta.ini", "segredo", tabela.left(4095)));
    c = TConfigDescoberta::Ler(dir + "/curta.ini");
    EXPECT_TRUE(c.Tabela.isEmpty());
    EXPECT_TRUE(c.Encrypt);
    EXPECT_TRUE(c.Problema.contains("4096"));
    EXPECT_FALSE(c.Problema.contains("segredo"));

    c = TConfigDescoberta::Ler(dir + "/nao-existe.ini");
    EXPECT_TRUE(c.Tabela.isEmpty());
    EXPECT_TRUE(c.SenhaHttp.isEmpty());
    EXPECT_FALSE(c.Problema.isEmpty());
    QDir(dir).removeRecursively();
}
