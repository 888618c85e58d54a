#pragma once
// The demo factory's reports: the posting screen's templates in REPORTS, and the demo codes printed
// as a sheet of Code 128 bar codes through the station's report engine.
#include <QString>
#include <QStringList>
#include <QVector>

namespace dbtool {

// Stores the partial-posting label and the list of a sheet's orders for the posting screen
// ("frmQuilar", standard reports) and points CODRELATORIO_LASER_BX_PARCIAL at the label.
// Returns the label's code.
int RelatoriosDemo(const QString& banco);

// (code, caption) of each line of Codigos that carries a code.
QVector<QStringList> CodigosComLegenda(const QStringList& linhas);

// Writes the demo codes to a PDF: a bar code, the code and its caption per line. Needs a
// QApplication. Returns the number of codes.
int FolhaCodigos(const QString& banco, const QString& pdf);

} // namespace dbtool
