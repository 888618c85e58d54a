#pragma once
// Base fixture of the production data module tests: a small factory and a module created on first
// use (so that each test arranges settings and registers before the module reads them).
#include "data/tdmquilar.h"
#include "station/tconfigestacao.h"
#include "test_station_comum.h"

#include <memory>

// 05/03/2024 14:07:09, the moment used in messages.
inline QDateTime MomentoFixo() { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); }

class DmQuilarTest : public ProducaoBaseTest {
protected:
    // Sectors 01 CORTE -> 02 COSTURA; employees 001 JOAO and 002 MARIA; sheet 000001/0001 of
    // 100 pairs of product P1 (order 00000001 item 001, size 38).
    void Cadastrar() override
    {
        FabricaPequena();
        f->Funcionario(U("002"), U("MARIA"), U("1000000002"));
    }
    void TearDown() override
    {
        m_dm.reset();
        ProducaoBaseTest::TearDown();
    }

    // Sectors 10 GRUPO (grouping), 11 PESP A and 12 PESP B (its members).
    void Agrupamento()
    {
        f->Setor({.Cod = U("10"), .Nome = U("GRUPO"), .Ordem = 3});
        f->Setor({.Cod = U("11"), .Nome = U("PESP A"), .Ordem = 4, .Agrup = U("10")});
        f->Setor({.Cod = U("12"), .Nome = U("PESP B"), .Ordem = 5, .Agrup = U("10")});
    }

    TdmQuilar& dm()
    {
        if (!m_dm) m_dm = std::make_unique<TdmQuilar>(sis().Conexao.get(), ConfigLida());
        return *m_dm;
    }

    // The module's settings as the station hands them over, read from the database now.
    TConfigQuilar ConfigLida()
    {
        TConfigEstacao c;
        c.Ler(sis());
        return c.ConfigDm();
    }

    // A reading of sheet 000001/0001 by employee 001.
    static TDadosQuilar Leitura(const QString& setor, const QString& tipo = U("F"),
                                const QString& subFicha = U("0000"))
    {
        TDadosQuilar d;
        d.Setor = setor;
        d.Funcionario = U("001");
        d.Tipo = tipo;
        d.Prog = U("000001");
        d.Ficha = U("0001");
        d.SubFicha = subFicha;
        d.BaixaPorSubFicha = subFicha != U("0000");
        return d;
    }

    TRetorno Validar(TDadosQuilar& d) { return dm().ValidarAtualizacao(d); }
    TRetorno Validar(TDadosQuilar&& d) { return dm().ValidarAtualizacao(d); }

private:
    std::unique_ptr<TdmQuilar> m_dm;
};
