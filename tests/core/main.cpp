#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The embedded engine keeps its lock files here; a private folder keeps parallel runs apart.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString lock = QStringLiteral(QUILAR_TEST_TMP "/fblock");
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
