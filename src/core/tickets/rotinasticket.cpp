/*
 * Builds the daily service token, reads server timestamps by character position and makes the name
 * an attachment is uploaded under.
 */
#include "tickets/rotinasticket.h"

#include "routines/rotinas.h"

#include <QFileInfo>

QString TokenDiario(const QString& nome, const QDate& data, const QString& palavra)
{
    // The year is padded to 4 digits and month and day to 2. For 9 March 2024 with name "a" and
    // word "b", the text hashed is "2024a03b09".
    const QString texto = QString::number(data.year()).rightJustified(4, QLatin1Char('0')) + nome
                          + QString::number(data.month()).rightJustified(2, QLatin1Char('0')) + palavra
                          + QString::number(data.day()).rightJustified(2, QLatin1Char('0'));
    return MD5Hex(texto);
}

QDateTime DataHoraTicket(const QString& texto)
{
    if (texto.size() < 10) return {};
    bool ok1 = false, ok2 = false, ok3 = false;
    // The separator characters at positions 4 and 7 are never checked; only the digit fields are.
    const QDate data(texto.mid(0, 4).toInt(&ok1), texto.mid(5, 2).toInt(&ok2), texto.mid(8, 2).toInt(&ok3));
    if (!ok1 || !ok2 || !ok3 || !data.isValid()) return {};
    if (texto.size() <= 10) return QDateTime(data, QTime(0, 0));
    // An hour, minute or second that is not a number reads as 0; only an out-of-range value such
    // as 25 makes the time invalid.
    const QTime hora(texto.mid(11, 2).toInt(), texto.mid(14, 2).toInt(), texto.mid(17, 2).toInt());
    if (!hora.isValid()) return {};
    return QDateTime(data, hora);
}

QString NomeArquivoAnexo(const QString& caminho)
{
    return LimparTexto(QFileInfo(caminho).fileName()).remove(QLatin1Char(' '));
}
