// Round trips of a reading, from the connection's counter: what a station on a remote link pays.
#include "test_station_comum.h"

#include "sql/tconexao.h"

#include <gtest/gtest.h>

namespace {

class IdasVoltasTest : public EstacaoBaseTest<> {
protected:
    void Cadastrar() override
    {
        FabricaPequena();
        f->FichaComItem(U("000001"), U("0002"), 100, U("P1"), U("00000001"), U("002"));
    }
    TIdasVoltas Leitura(const QString& ficha)
    {
        est();
        const TIdasVoltas antes = sis().Conexao->IdasVoltas();
        Digitar(U("000001"), ficha);
        return sis().Conexao->IdasVoltas() - antes;
    }
};

// Begin, the turn with everything the checks read (one execution, one fetch), the posting with
// its record, commit.
TEST_F(IdasVoltasTest, LeituraComumDeUmaFichaEmPoucasIdas)
{
    Posto(U("01"));
    Leitura(U("0002")); // the first reading prepares the statements
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    const TIdasVoltas primeiro = Leitura(U("0001"));
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_LE(primeiro.Total(), 6u);

    Posto(U("02"));
    Leitura(U("0002"));
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    const TIdasVoltas segundo = Leitura(U("0001"));
    ASSERT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_LE(segundo.Total(), 6u);
    EXPECT_EQ(segundo.Inicios, 1u);
    EXPECT_EQ(segundo.Commits, 1u);
    EXPECT_EQ(segundo.Preparos, 0u);
    EXPECT_EQ(Postagens(), 4);
}

} // namespace
