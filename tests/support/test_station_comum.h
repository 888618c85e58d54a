#pragma once
// Base fixtures of the station and production module tests: a real database whose registers each
// suite arranges in Cadastrar(), and the posting station driven as the screen drives it.
#include "ttocadorgravado.h"
#include "dbtest.h"
#include "producao_fixture.h"
#include "station/itocadortom.h"
#include "station/paineis/tpaineis.h"
#include "station/testacao.h"
#include "tvisaogravada.h"

#include <QUdpSocket>
#include <memory>

inline QString U(const char* s) { return QString::fromUtf8(s); }

class ProducaoBaseTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        f = std::make_unique<TProducaoFixture>(*banco);
        Cadastrar();
    }
    void TearDown() override
    {
        f.reset();
        DbTest::TearDown();
    }
    // The suite's own registers and settings.
    virtual void Cadastrar() {}

    // Sectors 01 CORTE -> 02 COSTURA, employee 001 JOAO, sheet 000001/0001 of 100 pairs of product
    // P1 "TENIS" (order 00000001 item 001, size 38).
    void FabricaPequena()
    {
        f->Funcionario(U("001"), U("JOAO"), U("1000000001"));
        f->Setor({.Cod = U("01"), .Nome = U("CORTE"), .Ordem = 1});
        f->Setor({.Cod = U("02"), .Nome = U("COSTURA"), .Ordem = 2, .SetorAnt = U("01")});
        f->Produto(U("P1"), U("TENIS"));
        f->FichaComItem(U("000001"), U("0001"), 100, U("P1"));
    }

    std::unique_ptr<TProducaoFixture> f;
};

// The station with a recording view of type TVisao and a recording tone player.
template <class TVisao = TVisaoGravada>
class EstacaoBaseTest : public ProducaoBaseTest {
protected:
    // Fresh recordings too, since a table of cases may tear down and set up again per case.
    void SetUp() override
    {
        visao = TVisao();
        tocador = TTocadorGravado();
        ProducaoBaseTest::SetUp();
    }
    void TearDown() override
    {
        m_est.reset();
        ProducaoBaseTest::TearDown();
    }

    // Created on first use, so that each test arranges settings and registers first.
    TEstacao& est()
    {
        if (!m_est) {
            m_est = std::make_unique<TEstacao>(visao, &tocador);
            m_est->Criar();
            m_est->Mostrar();
        }
        return *m_est;
    }
    void Posto(const QString& setor, const QString& func = U("001"))
    {
        est().SelecionarSetor(setor);
        est().SelecionarFuncionario(func);
    }
    // The operator types program, sheet and sub-sheet and presses Enter in the sub-sheet field.
    void Digitar(const QString& prog, const QString& ficha, const QString& subFicha = {})
    {
        est();
        visao.prog = prog;
        visao.ficha = ficha;
        visao.subFicha = subFicha;
        tocador.tons.clear();
        est().EnterSubFicha();
    }
    // A reader types a code and Enter.
    void Ler(const QString& codigo)
    {
        est();
        visao.codBar = codigo;
        tocador.tons.clear();
        est().EnterCodigoBarras();
    }
    int Postagens(const QString& where = {}, const QVariantList& p = {})
    {
        return banco->Contar(U("PRODUCAO_SETOR"), where, p);
    }
    QVariantList Postagem(const QString& colunas, const QString& where = {}, const QVariantList& p = {})
    {
        const auto l = banco->Linhas(U("select ") + colunas + U(" from PRODUCAO_SETOR")
                                         + (where.isEmpty() ? QString() : U(" where ") + where),
                                     p);
        return l.isEmpty() ? QVariantList() : l.first();
    }
    // Company code of the station file (the system object is rebuilt on it).
    void Empresa(const QString& codigo)
    {
        m_est.reset();
        TSistema::Liberar();
        banco->Ini(U("CodigoDaEmpresa"), U("CodEmpresa"), codigo);
        sis();
    }
    const TSetorPainel* Painel(const QString& setor) { return est().Paineis().Setores().LocalizarSetor(setor); }
    static double Hoje(const TSetorPainel* s) { return s && s->QTDE_DIA ? *s->QTDE_DIA : 0; }
    double Hoje(const QString& setor) { return Hoje(Painel(setor)); }
    // Makes the next database write of a table fail.
    void FalharAoGravar(const char* tabela, const char* quando = "insert")
    {
        banco->Exec(U("create exception E_TESTE_FALHA 'falha de teste'"));
        banco->Exec(U("create trigger T_TESTE_FALHA for ") + U(tabela) + U(" before ") + U(quando)
                    + U(" as begin exception E_TESTE_FALHA; end"));
    }

    TVisao visao;
    TTocadorGravado tocador;
    std::unique_ptr<TEstacao> m_est;
};

// A UDP listener on loopback for the label-station broadcasts.
class ReceptorUdp {
public:
    bool Abrir()
    {
        return m_socket.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    }
    quint16 Porta() const { return m_socket.localPort(); }
    QByteArray Receber(int ms)
    {
        if (!m_socket.hasPendingDatagrams() && !m_socket.waitForReadyRead(ms)) return {};
        QByteArray d(int(m_socket.pendingDatagramSize()), '\0');
        m_socket.readDatagram(d.data(), d.size());
        return d;
    }

private:
    QUdpSocket m_socket;
};
