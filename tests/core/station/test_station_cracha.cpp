// Badge readings: only an active employee's badge names the employee who posts.
#include "test_station_comum.h"

#include <gtest/gtest.h>

namespace {

// Sectors 01 CORTE -> 02 COSTURA, sheet 000001/0001; badge mode; employee 003 ANA linked to sector
// 01 only, with the activity flag of the case.
class CrachaTest : public EstacaoBaseTest<> {
protected:
    void Cadastrar() override
    {
        FabricaPequena();
        f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
        f->Param(U("QUILAR"), U("BAIXA_POR_CRACHA"), U("S"));
    }
    void Ana(const QString& ativo)
    {
        f->Funcionario(U("003"), U("ANA"), U("1000000003"), ativo);
        f->SetorFuncionario(U("01"), U("003"));
    }
};

TEST_F(CrachaTest, SoFuncionarioAtivoIdentifica)
{
    const struct {
        const char* ativo;
        bool identifica;
    } casos[] = {{"S", true}, {"N", false}, {"", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ativo);
        TearDown();
        SetUp();
        Ana(U(c.ativo));
        Ler(U("1000000003"));
        EXPECT_EQ(est().SetorAtual, U("01")); // the sector still comes from the picker rule
        Digitar(U("000001"), U("0001"));
        if (c.identifica) {
            EXPECT_EQ(est().FuncionarioAtual, U("003"));
            EXPECT_EQ(visao.funcionario, U("ANA"));
            EXPECT_EQ(Postagem(U("FUNCIONAR_PS")), QVariantList{U("003")});
        } else {
            EXPECT_TRUE(est().FuncionarioAtual.isEmpty());
            EXPECT_TRUE(visao.funcionario.isEmpty());
            EXPECT_EQ(visao.UltimaMensagem(), U("O Funcionário não foi informado."));
            EXPECT_EQ(Postagens(), 0);
        }
    }
}

// A badge given out while the station runs is known at its first reading.
TEST_F(CrachaTest, CrachaNovoReconhecidoSemReiniciar)
{
    est();
    Ana(U("S"));
    Ler(U("1000000003"));
    EXPECT_EQ(est().FuncionarioAtual, U("003"));
}

} // namespace
