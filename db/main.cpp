// quilar-db: creates Quilar databases, loads the demo factory and generates data at scale.
#include "dbtool.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

static int uso()
{
    std::fprintf(stderr,
                 "uso: quilar-db criar ARQUIVO.fdb [--schema schema.sql]\n");
    return 2;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) return uso();
    const QString cmd = args.takeFirst();
    const QString banco = args.takeFirst();
    QString schema = QStringLiteral(QUILAR_SOURCE_DIR "/db/schema.sql");
    for (int i = 0; i < args.size(); ++i)
        if (args[i] == QLatin1String("--schema") && i + 1 < args.size()) schema = args[++i];
    try {
        if (cmd == QLatin1String("criar")) return dbtool::Criar(banco, schema);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quilar-db: %s\n", e.what());
        return 1;
    }
    return uso();
}
