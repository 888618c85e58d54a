#pragma once
// Client of the suite's update-log web service: the published versions of a program with what
// changed in each, some of them for one company only.
#include <QDateTime>
#include <QList>
#include <QString>

struct TVersaoAplicativo {
    int Versao = 0;
    QDateTime Data;
    QString Descricao; // HTML
    QString Empresa;   // company code; empty for every company
};

class TClienteLogAtualizacao {
public:
    // baseUrl: scheme, host and optional port/path prefix, e.g. "http://orvan.example:8080".
    explicit TClienteLogAtualizacao(const QString& baseUrl);

    // The station file's setting ([LOGATUALIZACAO] URL), or empty when it is not set.
    static QString UrlConfigurada();

    // POSTs programa and form; returns the versions in the service's order. Throws EQuilarError
    // with the service's message when it answers success false, and with a clear text when the
    // address is not usable, the request fails or the answer is not the expected JSON.
    QList<TVersaoAplicativo> Listar(const QString& programa, const QString& form) const;

    static constexpr const char* Caminho = "/services/index.php/aplicativolog/listar";
    static constexpr int TempoLimiteMs = 20000;
    static constexpr qint64 TamanhoMaximo = 16 * 1024 * 1024;

private:
    QString m_baseUrl;
};

// The rows a user sees: the support user every row, anybody else the rows of the company and
// those without company.
QList<TVersaoAplicativo> VersoesVisiveis(const QList<TVersaoAplicativo>& versoes, const QString& usuario,
                                         const QString& codEmpresa);

// The text filter of the viewer: the description holds the trimmed text, ignoring letter case;
// an empty text matches everything. The text is taken literally (quotes, "%" and "_" included).
bool DescricaoContem(const QString& descricao, const QString& texto);

// The service writes dates as day/month/year, optionally with a time; ISO dates are accepted too.
// Invalid when the text is none of these.
QDateTime DataLogAtualizacao(const QString& texto);
