// quilar-db: creates Quilar databases, loads the demo factory, generates postings at scale and
// prints demo bar codes.
#include "dbtool.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

static int uso()
{
    std::fprintf(stderr,
                 "uso: quilar-db criar ARQUIVO.fdb [--schema schema.sql] [--rapido]\n"
                 "     quilar-db demo ARQUIVO.fdb [--script demo.sql] [--postings N]\n"
                 "     quilar-db postings ARQUIVO.fdb N\n"
                 "     quilar-db codigos ARQUIVO.fdb\n");
    return 2;
}

static bool lerNumero(const QString& texto, long long& n)
{
    bool ok = false;
    n = texto.toLongLong(&ok);
    return ok && n >= 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) return uso();
    const QString cmd = args.takeFirst();
    const QString banco = args.takeFirst();
    QString schema = QStringLiteral(QUILAR_SOURCE_DIR "/db/schema.sql");
    bool rapido = false; // asynchronous writes: test and benchmark databases only
    QString script = QStringLiteral(QUILAR_SOURCE_DIR "/db/demo.sql");
    long long postings = -1;
    QStringList livres;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--schema") && i + 1 < args.size()) schema = args[++i];
        else if (args[i] == QLatin1String("--rapido")) rapido = true;
        else if (args[i] == QLatin1String("--script") && i + 1 < args.size()) script = args[++i];
        else if (args[i] == QLatin1String("--postings") && i + 1 < args.size()) {
            if (!lerNumero(args[++i], postings)) return uso();
        } else livres << args[i];
    }
    dbtool::PrepararAmbiente();
    try {
        if (cmd == QLatin1String("criar") && livres.isEmpty()) return dbtool::Criar(banco, schema, rapido);
        if (cmd == QLatin1String("demo") && livres.isEmpty()) {
            const int rc = dbtool::Demo(banco, script);
            if (rc == 0 && postings > 0) dbtool::Postings(banco, postings);
            return rc;
        }
        if (cmd == QLatin1String("postings")) {
            long long n = postings;
            if (n < 0 && (livres.size() != 1 || !lerNumero(livres[0], n))) return uso();
            dbtool::Postings(banco, n);
            return 0;
        }
        if (cmd == QLatin1String("codigos") && livres.isEmpty()) {
            for (const QString& l : dbtool::Codigos(banco)) std::printf("%s\n", l.toUtf8().constData());
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quilar-db: %s\n", e.what());
        return 1;
    }
    return uso();
}
