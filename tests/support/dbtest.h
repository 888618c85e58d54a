/*
 * GoogleTest fixture: each test gets a new database copy, and message boxes are recorded until
 * TearDown detaches the recorder. sis() builds the system on first use.
 */
#pragma once
// GoogleTest fixture: a fresh database copy and system object per test.
#include "tmensagensgravadas.h"
#include "dbfixture.h"
#include "system/imensagens.h"
#include "system/tsistema.h"

#include <gtest/gtest.h>
#include <memory>

class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco = std::make_unique<TBancoTeste>();
        DefinirMensagens(&mensagens);
    }
    void TearDown() override
    {
        banco.reset();
        DefinirMensagens(nullptr);
    }
    TSistema& sis() { return banco->Sistema(); }
    std::unique_ptr<TBancoTeste> banco;
    TMensagensGravadas mensagens;
};
