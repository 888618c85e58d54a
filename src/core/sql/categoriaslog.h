#pragma once
// Logging categories, one per area. Warnings and errors are on; debug output of an area is turned
// on with QT_LOGGING_RULES, e.g. "quilar.banco.debug=true" or "quilar.*.debug=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBanco)      // quilar.banco: connections, statements, transactions
Q_DECLARE_LOGGING_CATEGORY(lcEstacao)    // quilar.estacao: start-up, readings, messages to the operator
Q_DECLARE_LOGGING_CATEGORY(lcRede)       // quilar.rede: UDP notifications, HTTP services, discovery
Q_DECLARE_LOGGING_CATEGORY(lcRelatorios) // quilar.relatorios: report store and runs
