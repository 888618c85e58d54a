#pragma once
// Posting moment: the database server's clock or the operator's manual moment.
#include <QDateTime>
#include <QString>

class TDataBaixa {
public:
    TDataBaixa() = default;
    // manual: "S" for the operator's moment, "N" for the server's.
    TDataBaixa(const QString& manual, const QDateTime& momento);

    QDateTime Stamp;  // written to the date columns
    QString Hora;     // "hh:mm"
    QString Exibicao; // "dd/MM/yyyy hh:mm"
    QString Manual;   // "S" / "N"
};
