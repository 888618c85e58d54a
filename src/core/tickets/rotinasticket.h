#pragma once
// Small routines of the ticket services.
#include <QDate>
#include <QDateTime>
#include <QString>

// MD5 (32 lower-case hex digits) of year, name, month, word and day, e.g. "2024" "integracao"
// "03" "vemtul" "09"; the name is "integracao" or an e-mail address.
QString TokenDiario(const QString& nome, const QDate& data, const QString& palavra);

// A server timestamp read by position ("2024-03-09" or "2024-03-09T14:05:33Z", zone ignored):
// date only gives midnight. A text too short or not a real date gives an invalid QDateTime.
QDateTime DataHoraTicket(const QString& texto);

// The name an attachment is sent under: the file-name part of the path, cleaned like any text
// sent to the services (LimparTexto), without blanks.
QString NomeArquivoAnexo(const QString& caminho);
