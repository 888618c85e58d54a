#pragma once
// The station driven with a recording view for the box, sub-product, operation-sheet and
// moulding-line readings, against a real database.
#include "test_station_comum.h"

// Sectors 01 CORTE and 02 COSTURA (after 01), employee 001 JOAO, sheet 000001/0001 of 100 pairs of
// product P1 "TENIS" pattern AZ "AZUL" (order 00000001 item 001); the finished-goods branch is set.
class LeiturasTest : public EstacaoBaseTest<> {
protected:
    void Cadastrar() override
    {
        FabricaPequena();
        f->Padroniz(U("P1"), U("AZ"), U("AZUL"));
        banco->Exec(U("update ITENSPV set PADRON_IT = 'AZ'"));
        f->Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
    }
};
