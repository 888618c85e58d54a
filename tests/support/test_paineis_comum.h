#pragma once
// Fixture of the live-panel tests: a database with factory data and panels on a fixed clock.
#include "dbtest.h"
#include "producao_fixture.h"

#include "data/tdmquilar.h"
#include "station/paineis/tpaineis.h"

#include <QLocale>
#include <memory>

// The fixture's option structs are meant to be filled partly (designated initialisers).
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

class PaineisTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        f = std::make_unique<TProducaoFixture>(*banco);
    }
    void TearDown() override
    {
        m_dm.reset();
        f.reset();
        DbTest::TearDown();
    }

    // Panels whose server clock and station date are `agora`, numbers in Brazilian Portuguese, and
    // employee names from the data module's list, as the station gives them.
    std::unique_ptr<TPaineis> Criar(const TConfigPaineis& cfg, const QDateTime& agora)
    {
        auto p = std::make_unique<TPaineis>(cfg, sis().Conexao.get());
        p->Ambiente().NomeFuncionario = [this](const QString& codigo) {
            if (!m_dm) m_dm = std::make_unique<TdmQuilar>(sis().Conexao.get(), TConfigQuilar{});
            m_dm->AtualizarCadastros();
            return m_dm->NomeFuncionario(codigo);
        };
        p->Ambiente().AgoraServidor = [agora] { return agora; };
        p->Ambiente().HojeEstacao = [agora] { return agora.date(); };
        p->Ambiente().Locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
        return p;
    }

    // A posting with its exit hour text, as the posting flow writes it.
    int Postar(const QString& setor, double qtde, const QDateTime& saida, const QString& prog = QStringLiteral("000100"),
               const QString& ficha = QStringLiteral("0001"), const QString& func = {},
               const QString& subFicha = QStringLiteral("0000"))
    {
        const int id = f->Postagem({.Prog = prog, .Ficha = ficha, .SubFicha = subFicha, .Setor = setor, .Func = func,
                                    .Qtde = qtde, .DtSaida = saida});
        banco->Exec(QStringLiteral("update PRODUCAO_SETOR set HORASAIDA_PS = :H where ID_PS = :I"),
                    {saida.toString(QStringLiteral("hh:mm")), id});
        return id;
    }

    static QDateTime Em(int a, int m, int d, int h = 8, int mi = 0, int s = 0, int ms = 0)
    {
        return QDateTime(QDate(a, m, d), QTime(h, mi, s, ms));
    }

    std::unique_ptr<TProducaoFixture> f;

private:
    std::unique_ptr<TdmQuilar> m_dm;
};
