#pragma once
// Shared by the ticket tests: a fixture that needs the private test Redmine (skipped without it),
// the settings pointing at it, and a recorder of message boxes.
#include "tmensagensgravadas.h"
#include "tredmineteste.h"
#include "system/imensagens.h"
#include "tickets/tconfigtickets.h"

#include <gtest/gtest.h>

class RedmineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        url = TRedmineTeste::Url();
        if (url.isEmpty()) GTEST_SKIP() << TRedmineTeste::MotivoSemServidor().toStdString();
        config.UrlRedmine = url;
        config.TempoLimiteSegundos = 60;
        DefinirMensagens(&mensagens);
    }
    void TearDown() override { DefinirMensagens(nullptr); }

    QString url;
    TConfigTickets config;
    TMensagensGravadas mensagens;
};
