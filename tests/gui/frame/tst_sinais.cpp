// A termination signal reaches the GUI thread as an ordinary call.
#include "frame/encerramentoporsinal.h"

#include <QObject>
#include <QtTest>
#include <csignal>

class TstSinais : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sigtermESigintViramChamada()
    {
        QObject contexto;
        int chamadas = 0;
        InstalarEncerramentoPorSinal(&contexto, [&] { ++chamadas; });
        ::raise(SIGTERM);
        QTRY_COMPARE(chamadas, 1);
        ::raise(SIGINT);
        QTRY_COMPARE(chamadas, 2);
    }
};

QTEST_MAIN(TstSinais)
#include "tst_sinais.moc"
