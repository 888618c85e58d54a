/*
 * Gives each test its own folder under QUILAR_TEST_TMP, holding a copy of the template database
 * and a Parametros.ini that points at it. Ini() keeps the keys in memory and rewrites the whole
 * file on each change. Sistema() builds the global system from that file and folder only when none
 * exists yet. The destructor releases the system and deletes the folder. Exec, Linhas, Valor and
 * Contar run SQL on the system's connection, binding values by position to named parameters.
 */
#include "dbfixture.h"

#include "sql/tsqlquery.h"
#include "sql/textosql.h"
#include "sql/equilarerror.h"
#include "system/tsistema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QUuid>
#include <stdexcept>

TBancoTeste::TBancoTeste()
{
    QDir().mkpath(QStringLiteral(QUILAR_TEST_TMP));
    // A UUID folder name keeps tests, and parallel runs, from sharing files.
    Dir = QStringLiteral(QUILAR_TEST_TMP "/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(Dir + QStringLiteral("/bdados"));
    Caminho = Dir + QStringLiteral("/bdados/quilar.fdb");
    if (!QFile::copy(QStringLiteral(QUILAR_TEMPLATE_DB), Caminho))
        throw std::runtime_error("template database missing: " QUILAR_TEMPLATE_DB);
    // Owner and group get read-write access, since the copy could keep the template's permissions.
    QFile::setPermissions(Caminho, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    ArquivoIni = Dir + QStringLiteral("/Parametros.ini");
    Ini(QStringLiteral("Banco"), QStringLiteral("Banco"), QStringLiteral("DevartFireBird"));
    Ini(QStringLiteral("Banco"), QStringLiteral("VersaoFirebird"), QStringLiteral("3"));
    Ini(QStringLiteral("Paths"), QStringLiteral("DB"), QStringLiteral("MONO:quilar.fdb"));
    Ini(QStringLiteral("Paths"), QStringLiteral("DB_CATALOGO"), QStringLiteral("MONO:quilar.fdb"));
    Ini(QStringLiteral("Paths"), QStringLiteral("ACESSO"), QStringLiteral("MONO:quilar.fdb"));
    Ini(QStringLiteral("CodigoDaEmpresa"), QStringLiteral("CodEmpresa"), QStringLiteral("TESTE"));
}

TBancoTeste::~TBancoTeste()
{
    TSistema::Liberar();
    TSistema::DefinirArquivoIni({});
    TSistema::DefinirDiretorioExecutavel({});
    QDir(Dir).removeRecursively();
}

void TBancoTeste::Ini(const QString& secao, const QString& chave, const QString& valor)
{
    // The trailing '|' keeps key "DB" from matching "DB_CATALOGO". The loop runs backwards so that
    // removeAt does not skip entries.
    const QString prefixo = secao + QLatin1Char('|') + chave + QLatin1Char('|');
    for (int i = m_ini.size() - 1; i >= 0; --i)
        if (m_ini[i].startsWith(prefixo, Qt::CaseInsensitive)) m_ini.removeAt(i);
    // A changed key moves to the end of its section.
    m_ini.append(prefixo + valor);
    EscreverIni();
}

void TBancoTeste::EscreverIni()
{
    QFile f(ArquivoIni);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write ini");
    QTextStream out(&f);
    out.setCodec("UTF-8");
    // Sections are written in the order they first appeared, matched without regard to case.
    QStringList secoes;
    for (const QString& l : std::as_const(m_ini)) {
        const QString s = l.section(QLatin1Char('|'), 0, 0);
        if (!secoes.contains(s, Qt::CaseInsensitive)) secoes.append(s);
    }
    for (const QString& s : std::as_const(secoes)) {
        out << '[' << s << "]\n";
        for (const QString& l : std::as_const(m_ini))
            if (l.section(QLatin1Char('|'), 0, 0).compare(s, Qt::CaseInsensitive) == 0)
                out << l.section(QLatin1Char('|'), 1, 1) << '=' << l.section(QLatin1Char('|'), 2) << '\n';
    }
}

TSistema& TBancoTeste::Sistema()
{
    // Only the first call reads the ini file; later Ini() changes do not reach an existing system.
    if (!TSistema::Existe()) {
        TSistema::DefinirArquivoIni(ArquivoIni);
        TSistema::DefinirDiretorioExecutavel(Dir);
        TSistema& s = ::Sistema();
        s.CriarConexoes();
        s.ConfigurarConexoes();
        s.CriarDataModules();
        return s;
    }
    return ::Sistema();
}

// Names are bound in order of first use, ignoring case for repeats: ":G ... :P ... :g" with {a, b}
// binds G=a and P=b. Extra values are ignored, and missing ones leave parameters unset.
static void bind(TSQLQuery& q, const QVariantList& params)
{
    const QStringList nomes = textosql::NomesParametros(q.TextoExecutavel());
    QStringList unicos;
    for (const QString& n : nomes)
        if (!unicos.contains(n, Qt::CaseInsensitive)) unicos.append(n);
    for (int i = 0; i < unicos.size() && i < params.size(); ++i) q.SetParam(unicos[i], params[i]);
}

void TBancoTeste::Exec(const QString& sql, const QVariantList& params)
{
    TSQLQuery q(Sistema().Conexao.get(), QStringLiteral("teste"));
    q.SetSQL(sql);
    bind(q, params);
    q.ExecSQL();
}

QList<QVariantList> TBancoTeste::Linhas(const QString& sql, const QVariantList& params)
{
    TSQLQuery q(Sistema().Conexao.get(), QStringLiteral("teste"));
    q.SetSQL(sql);
    bind(q, params);
    q.Open();
    QList<QVariantList> r;
    for (const auto& l : q.Linhas()) r.append(QVariantList(l.begin(), l.end()));
    return r;
}

QVariant TBancoTeste::Valor(const QString& sql, const QVariantList& params)
{
    const auto l = Linhas(sql, params);
    // An empty result gives a null QVariant, which Contar turns into 0.
    return l.isEmpty() || l.first().isEmpty() ? QVariant() : l.first().first();
}

int TBancoTeste::Contar(const QString& tabela, const QString& where, const QVariantList& params)
{
    QString sql = QStringLiteral("select count(*) from ") + tabela;
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where;
    return Valor(sql, params).toInt();
}

QString ServidorTeste() { return qEnvironmentVariable("QUILAR_TEST_SERVER"); }
