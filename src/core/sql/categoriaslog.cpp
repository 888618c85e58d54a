/*
 * Defines the four categories declared in the header; QtWarningMsg makes warnings and above the
 * default output of each.
 */
#include "sql/categoriaslog.h"

Q_LOGGING_CATEGORY(lcBanco, "quilar.banco", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEstacao, "quilar.estacao", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRede, "quilar.rede", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRelatorios, "quilar.relatorios", QtWarningMsg)
