// Whole-sheet posting through the station's real path, against one bare INSERT + commit into
// PRODUCAO_SETOR, on the demo factory grown to a million postings. Prints both medians and their
// ratio; the two are measured alternately in the same run so that drift hits both alike.
//
//   quilar_bench [--dir DIR] [--postings N] [--amostras K] [--reusar]
//
// DIR keeps the database (bench.fdb) between runs; --reusar skips building it when it exists.
#include "sql/tsqlquery.h"
#include "sql/textosql.h"
#include "station/testacao.h"
#include "tvisaogravada.h"
#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "system/tsistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void rodar(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(QUILAR_DB_TOOL), args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("quilar-db " + args.join(QLatin1Char(' '))).toStdString() + " falhou");
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void escreverIni(const QString& dir, const QString& banco)
{
    QFile modelo(QStringLiteral(QUILAR_SOURCE_DIR "/db/Parametros.demo.ini"));
    if (!modelo.open(QIODevice::ReadOnly)) throw std::runtime_error("Parametros.demo.ini não encontrado");
    QString texto = QString::fromUtf8(modelo.readAll());
    texto.replace(QStringLiteral("@DEMO_DB@"), banco);
    QFile ini(dir + QStringLiteral("/Parametros.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("Parametros.ini");
    ini.write(texto.toUtf8());
}

constexpr int kFichasPorProg = 50; // as the postings generator makes them

QString progBench(int i) { return QString::number(990000 + (i - 1) / kFichasPorProg + 1); }
QString fichaBench(int i) { return QStringLiteral("%1").arg((i - 1) % kFichasPorProg + 1, 4, 10, QLatin1Char('0')); }

// Fresh sheets of programs 990001, 990002, … (50 sheets each), each one order item of the demo's
// first product with four sizes, ready to post in the station's sector.
void criarFichas(TConexao& con, int n)
{
    TSQLQuery q(&con);
    q.SetSQL(QStringLiteral("select first 1 PROD_IT, PADRON_IT from ITENSPV where PROD_IT is not null order by PEDIDO_IT"));
    q.Open();
    const QString prod = q.AsString(QStringLiteral("PROD_IT"));
    const QString padron = q.AsString(QStringLiteral("PADRON_IT"));
    TTransacao t(con);
    auto exec = [&](const QString& sql, const QVariantList& v) {
        q.SetSQL(sql);
        const QStringList nomes = textosql::NomesParametros(sql);
        for (int i = 0; i < nomes.size(); ++i) q.SetParam(nomes[i], v.value(i));
        q.ExecSQL();
    };
    for (int i = 1; i <= n; ++i) {
        const QString prog = progBench(i), ficha = fichaBench(i);
        const QString pedido = QStringLiteral("99") + prog;
        const QString item = ficha.right(3);
        if (ficha == QLatin1String("0001")) {
            exec(QStringLiteral("insert into PROGRAMACAO (NUM_PO, ENCERRADA_PO) values (:P, 'N')"), {prog});
            exec(QStringLiteral("insert into PEDVENDA (NUM_PV, TIPO_PV) values (:P, '01')"), {pedido});
        }
        exec(QStringLiteral("insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROG_IT, FICHA_IT, PROD_IT, PADRON_IT, SIT_IT) "
                            "values (:PED, :I, :PROG, :F, :PR, :PA, 'P')"),
             {pedido, item, prog, ficha, prod, padron});
        for (const char* tam : {"37", "38", "39", "40"})
            exec(QStringLiteral("insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT, ORDEM_IT) "
                                "values (:PED, :I, :T, 3, 1)"),
                 {pedido, item, QString::fromLatin1(tam)});
        exec(QStringLiteral("insert into PRODUCAO (PROG_PR, FICHA_PR, QTDE_PR) values (:P, :F, 12)"), {prog, ficha});
    }
    t.Commit();
}

// Index statistics as a maintained factory database has them (the bulk load leaves most of them
// as they were computed on empty tables, and the optimizer then picks poor join orders).
void atualizarEstatisticas(TConexao& con)
{
    TSQLQuery q(&con);
    q.SetSQL(QStringLiteral(
        "execute block as declare n varchar(63); begin "
        "for select rdb$index_name from rdb$indices where coalesce(rdb$system_flag, 0) = 0 into :n do "
        "execute statement 'set statistics index \"' || trim(n) || '\"'; end"));
    TTransacao t(con);
    q.ExecSQL();
    t.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString dir = QDir::tempPath() + QStringLiteral("/quilar-bench");
    long long postings = 1000000;
    int amostras = 200;
    bool reusar = false;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--dir") && i + 1 < a.size()) dir = a[++i];
        else if (a[i] == QLatin1String("--postings") && i + 1 < a.size()) postings = a[++i].toLongLong();
        else if (a[i] == QLatin1String("--amostras") && i + 1 < a.size()) amostras = a[++i].toInt();
        else if (a[i] == QLatin1String("--reusar")) reusar = true;
        else {
            std::fprintf(stderr, "uso: quilar_bench [--dir DIR] [--postings N] [--amostras K] [--reusar]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QDir().mkpath(dir + QStringLiteral("/fblock"));
        qputenv("FIREBIRD_LOCK", (dir + QStringLiteral("/fblock")).toLocal8Bit());
    }
    int rc = 1;
    try {
        QDir().mkpath(dir);
        const QString banco = QDir(dir).absoluteFilePath(QStringLiteral("bench.fdb"));
        const QString modelo = QDir(dir).absoluteFilePath(QStringLiteral("bench-modelo.fdb"));
        if (!reusar || !QFile::exists(modelo)) {
            QFile::remove(modelo);
            std::printf("criando o banco com %lld postagens...\n", postings);
            std::fflush(stdout);
            rodar({QStringLiteral("criar"), modelo, QStringLiteral("--rapido")});
            rodar({QStringLiteral("demo"), modelo, QStringLiteral("--postings"), QString::number(postings)});
        }
        // Every run posts on a fresh copy of the built database.
        QFile::remove(banco);
        if (!QFile::copy(modelo, banco)) throw std::runtime_error("cópia do banco falhou");
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
        escreverIni(dir, banco);
        TSistema::DefinirArquivoIni(dir + QStringLiteral("/Parametros.ini"));
        TSistema::DefinirDiretorioExecutavel(dir);
        TSistema& sis = Sistema();
        sis.CriarConexoes();
        sis.ConfigurarConexoes();
        TConexao& con = *sis.Conexao;
        const int aquecimento = 20;
        criarFichas(con, amostras + aquecimento);
        atualizarEstatisticas(con);
        std::printf("postagens no banco: %s\n",
                    qPrintable([&] {
                        TSQLQuery q(&con);
                        q.SetSQL(QStringLiteral("select count(*) from PRODUCAO_SETOR"));
                        q.Open();
                        return q.Campo(0).toString();
                    }()));

        TVisaoGravada visao;
        TEstacao est(visao); // silent
        est.Criar();
        est.Mostrar(); // sector and employee of the station file
        if (est.SetorAtual.isEmpty() || est.FuncionarioAtual.isEmpty())
            throw std::runtime_error("o arquivo da estação não define setor e funcionário");

        TSQLQuery ins(&con, QStringLiteral("insert"));
        ins.SetSQL(QStringLiteral(
            "insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, "
            "TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS, DATA_BAIXA_MANUAL_PS) "
            "values (0, '980000', :FICHA, '0000', :SETOR, :FUNC, 'I', 'F', :STAMP, :HORA, 12, 'N')"));

        std::vector<double> tPostagem, tInsert;
        QElapsedTimer rel;
        for (int i = 1; i <= amostras + aquecimento; ++i) {
            const QString ficha = fichaBench(i);
            visao.prog = progBench(i);
            visao.ficha = ficha;
            visao.subFicha.clear();
            rel.start();
            est.EnterSubFicha();
            const double p = rel.nsecsElapsed() / 1e6;
            if (visao.UltimaMensagem() != QLatin1String("Ficha Atualizada."))
                throw std::runtime_error(("postagem recusada: " + visao.UltimaMensagem()).toStdString());

            const QDateTime agora = QDateTime::currentDateTime();
            rel.start();
            {
                TTransacao t(con);
                ins.SetParam(QStringLiteral("FICHA"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
                ins.SetParam(QStringLiteral("SETOR"), est.SetorAtual);
                ins.SetParam(QStringLiteral("FUNC"), est.FuncionarioAtual);
                ins.SetParam(QStringLiteral("STAMP"), agora);
                ins.SetParam(QStringLiteral("HORA"), agora.toString(QStringLiteral("hh:mm")));
                ins.ExecSQL();
                t.Commit();
            }
            const double b = rel.nsecsElapsed() / 1e6;
            if (i > aquecimento) {
                tPostagem.push_back(p);
                tInsert.push_back(b);
            }
        }
        const double mp = mediana(tPostagem), mi = mediana(tInsert);
        std::printf("amostras: %d (após %d de aquecimento)\n", amostras, aquecimento);
        std::printf("postagem de ficha inteira, mediana: %.3f ms\n", mp);
        std::printf("INSERT + commit em PRODUCAO_SETOR, mediana: %.3f ms\n", mi);
        std::printf("razão postagem / insert: %.2f\n", mp / mi);
        rc = 0;
    } catch (const EQuilarError& e) {
        std::fprintf(stderr, "quilar_bench: %s\n", qPrintable(e.Mensagem()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quilar_bench: %s\n", e.what());
    }
    std::fflush(stdout);
    // The connections close before the Qt SQL registry goes away at exit.
    TSistema::Liberar();
    return rc;
}
