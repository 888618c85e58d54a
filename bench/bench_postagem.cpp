// The station's costs on the demo factory grown to a million postings, in one run on one database:
//  - start-up to a ready station (settings, data module, lists, every panel loaded) and "Atualizar
//    Informações", with the index statistics the bulk growth left and after recomputing them;
//  - complete readings through the station's own path (code field, decoding, validation, posting,
//    follow-ups, panels), per kind, against the floor: one prepared INSERT + commit through
//    Firebird's client interface, measured alternately in the same loop; forced writes off and on;
//    round trips per reading from the connection's counter;
//  - several headless stations (quilar --sem-tela) on the private loopback server, each reading
//    at a pace: throughput, p50 and p99.
//
//   quilar_bench [--dir DIR] [--postings N] [--amostras K] [--reusar] [--estacoes 1,5,20]
//                [--ritmo-ms 500] [--leituras-estacao M] [--sem-estacoes] [--sem-partida]
//                [--so-desligadas] [--tipo TEXTO] [--so-partida]
//
// DIR keeps the built database (bench-modelo.fdb) between runs; --reusar skips building it.
#include "estacoes.h"
#include "piso.h"

#include "sql/equilarerror.h"
#include "sql/tconexao.h"
#include "sql/textosql.h"
#include "sql/tsqlquery.h"
#include "station/ipainelfichacorte.h"
#include "station/paineis/tpaineis.h"
#include "station/testacao.h"
#include "station/tvisaosemtela.h"
#include "system/tsistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

void rodar(const QString& programa, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess p;
    if (!env.isEmpty()) p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((programa + QLatin1Char(' ') + args.join(QLatin1Char(' '))).toStdString() + " falhou");
}

double percentil(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t k = size_t(std::max(1.0, std::ceil(p * double(v.size()))));
    return v[std::min(k, v.size()) - 1];
}

void escreverIni(const QString& arquivo, const QString& banco, const QString& senha)
{
    QFile modelo(U(QUILAR_SOURCE_DIR "/db/Parametros.demo.ini"));
    if (!modelo.open(QIODevice::ReadOnly)) throw std::runtime_error("Parametros.demo.ini não encontrado");
    QString texto = QString::fromUtf8(modelo.readAll());
    texto.replace(U("@DEMO_DB@"), banco);
    QFile ini(arquivo);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("Parametros.ini");
    ini.write(texto.toUtf8());
    // The database password is a deployment setting beside the station file.
    QFile senhas(QFileInfo(arquivo).absolutePath() + U("/senhas.ini"));
    if (!senhas.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("senhas.ini");
    senhas.write(("[Senhas]\nCHAVE1=" + senha + "\n").toUtf8());
}

void abrirSistema(const QString& ini)
{
    TSistema::DefinirArquivoIni(ini);
    TSistema::DefinirDiretorioExecutavel(QFileInfo(ini).absolutePath());
    TSistema& sis = Sistema();
    sis.CriarConexoes();
    sis.ConfigurarConexoes();
}

void exec(TConexao& con, const QString& sql, const QVariantList& v = {})
{
    TSQLQuery q(&con);
    q.SetSQL(sql);
    const QStringList nomes = textosql::NomesParametros(sql);
    for (int i = 0; i < nomes.size(); ++i) q.SetParam(nomes[i], v.value(i));
    q.ExecSQL();
}

QVariant valor(TConexao& con, const QString& sql)
{
    TSQLQuery q(&con);
    q.SetSQL(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Campo(0);
}

constexpr int kFichasPorProg = 50;

// Sheets of one set: programs base+1, base+2, … of 50 sheets each.
struct TConjunto {
    int Base = 0;
    int Quantidade = 0;
    // How each sheet is read: its ticket, its collective box or its sub-product, the last two
    // numbered BaseId + i.
    enum class TForma { Ficha, Caixa, SubProduto, FichaOperacao, FichaCorte, Injetora } Forma = TForma::Ficha;
    int BaseId = 0;
    QString Prog(int i) const { return QString::number(Base + (i - 1) / kFichasPorProg + 1); }
    QString Ficha(int i) const { return QStringLiteral("%1").arg((i - 1) % kFichasPorProg + 1, 4, 10, QLatin1Char('0')); }
    // A box: N + nine digits + "00" (the station's sector); a sub-product: N + eight digits; an
    // operation sheet: "OP" + the whole sheet's "0000" + seven digits; a cut sheet (read in its
    // panel): "28" + ten digits; a moulding line's raw-material sub-sheet: its id.
    QString Codigo(int i) const
    {
        switch (Forma) {
        case TForma::Caixa: return U("1") + QStringLiteral("%1").arg(BaseId + i, 9, 10, QLatin1Char('0')) + U("00");
        case TForma::SubProduto: return U("1") + QStringLiteral("%1").arg(BaseId + i, 8, 10, QLatin1Char('0'));
        case TForma::FichaOperacao: return U("OP0000") + QStringLiteral("%1").arg(BaseId + i, 7, 10, QLatin1Char('0'));
        case TForma::FichaCorte: return U("28") + QStringLiteral("%1").arg(BaseId + i, 10, 10, QLatin1Char('0'));
        case TForma::Injetora: return QString::number(BaseId + i);
        case TForma::Ficha: break;
        }
        return U("1") + Prog(i) + Ficha(i) + U("0000");
    }
};

// Fresh sheets of one order item (four sizes of 3 pairs) of a product with a bill of materials and
// no sector list, already posted (yesterday) in the sectors `antes`.
TConjunto criarFichas(TConexao& con, int& proximaBase, int n, const QStringList& antes)
{
    TConjunto c{proximaBase, n};
    proximaBase += (n + kFichasPorProg - 1) / kFichasPorProg + 1;
    const QString prod = valor(con, U("select first 1 P.COD_PR from PRODUTO P "
                                      "order by (select count(*) from PRODUTO_SETOR S where S.CODIGO_PRODUTO_PS = P.COD_PR), "
                                      "(select count(*) from FICHA_TECNICA F where F.PROD_FT = P.COD_PR) desc, P.COD_PR"))
                             .toString();
    QString padron;
    {
        TSQLQuery q(&con);
        q.SetSQL(U("select first 1 PADRONIZ_PP from PADRONIZ_PRODUTO where PROD_PP = :P order by PADRONIZ_PP"));
        q.SetParam(U("P"), prod);
        q.Open();
        padron = q.IsEmpty() ? U("001") : q.AsString(U("PADRONIZ_PP"));
    }
    const QDateTime ontem(QDate::currentDate().addDays(-1), QTime(10, 0));
    TTransacao t(con);
    for (int i = 1; i <= n; ++i) {
        const QString prog = c.Prog(i), ficha = c.Ficha(i);
        const QString pedido = U("B") + prog;
        const QString item = ficha.right(3);
        if ((i - 1) % kFichasPorProg == 0) {
            exec(con, U("insert into PROGRAMACAO (NUM_PO, ENCERRADA_PO) values (:P, 'N')"), {prog});
            exec(con, U("insert into PEDVENDA (NUM_PV, TIPO_PV, FILIAL_PV) values (:P, '01', 1)"), {pedido});
        }
        exec(con,
             U("insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROG_IT, FICHA_IT, PROD_IT, PADRON_IT, SIT_IT, STATUS_IT) "
               "values (:PED, :I, :PROG, :F, :PR, :PA, 'P', '')"),
             {pedido, item, prog, ficha, prod, padron});
        int ordem = 1;
        for (const char* tam : {"37", "38", "39", "40"})
            exec(con,
                 U("insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT, ORDEM_IT, CODESTOQUE_IT) "
                   "values (:PED, :I, :T, 3, :O, 0)"),
                 {pedido, item, U(tam), ordem++});
        exec(con, U("insert into PRODUCAO (PROG_PR, FICHA_PR, QTDE_PR) values (:P, :F, 12)"), {prog, ficha});
        for (const QString& setor : antes)
            exec(con,
                 U("insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, "
                   "TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS, DATA_BAIXA_MANUAL_PS) "
                   "values (0, :P, :F, '0000', :S, '027', 'I', 'F', :D, '10:00', 12, 'N')"),
                 {prog, ficha, setor, ontem});
    }
    t.Commit();
    return c;
}

// Index statistics as a maintained database has them (the bulk growth leaves most of them as they
// were computed on empty tables).
void recalcularEstatisticas(TConexao& con)
{
    TTransacao t(con);
    exec(con, U("execute block as declare n varchar(63); begin "
                "for select rdb$index_name from rdb$indices where coalesce(rdb$system_flag, 0) = 0 into :n do "
                "execute statement 'set statistics index \"' || trim(n) || '\"'; end"));
    t.Commit();
}

struct TMedida {
    double Ms = 0;
    TIdasVoltas Idas;
};

// Start-up to a ready station, then "Atualizar Informações", each `vezes` times on a fresh system.
void medirPartida(const QString& ini, const char* estado, int vezes)
{
    std::vector<double> partida, atualizar;
    TIdasVoltas idasPartida, idasAtualizar;
    for (int v = 0; v < vezes; ++v) {
        TSistema::Liberar();
        TVisaoSemTela visao;
        QElapsedTimer t;
        t.start();
        abrirSistema(ini);
        auto est = std::make_unique<TEstacao>(visao);
        est->Criar();
        est->Mostrar();
        partida.push_back(double(t.nsecsElapsed()) / 1e6);
        TConexao& con = *Sistema().Conexao;
        idasPartida = con.IdasVoltas();
        const TIdasVoltas antes = con.IdasVoltas();
        t.start();
        est->AtualizarInformacoes();
        atualizar.push_back(double(t.nsecsElapsed()) / 1e6);
        idasAtualizar = con.IdasVoltas() - antes;
        if (v == vezes - 1) {
            // Where "Atualizar Informações" spends its time, panel by panel.
            TPaineis& p = est->Paineis();
            std::printf("    %s, por painel:\n", estado);
            auto medir = [&](const char* nome, const std::function<void()>& f) {
                const TIdasVoltas a = con.IdasVoltas();
                t.start();
                f();
                std::printf("      %-28s %7.1f ms  instruções %llu\n", nome, double(t.nsecsElapsed()) / 1e6,
                            (unsigned long long)(con.IdasVoltas() - a).Execucoes);
            };
            medir("painel de setores", [&] { p.AtualizarPainelSetores(); });
            medir("pendentes por programação", [&] { p.CarregarPendentes(); });
            medir("esteiras", [&] { p.AtualizarEsteira(); });
            medir("dia e detalhe do setor", [&] { p.AtualizarDiaSetor(est->SetorAtual); });
            // The start-up's loads on panels that keep nothing yet, as a new station's.
            std::printf("    %s, carga dos painéis de uma estação nova:\n", estado);
            TPaineis novos(p.Config(), &con);
            novos.Ambiente().NomeFuncionario = p.Ambiente().NomeFuncionario;
            medir("painel de setores", [&] { novos.AtualizarPainelSetores(); });
            medir("pendentes por programação", [&] { novos.CarregarPendentes(); });
        }
    }
    std::printf("  %-32s partida %8.1f ms (primeira %8.1f)  instruções %3llu  | Atualizar Informações %7.1f ms  "
                "instruções %3llu\n",
                estado, percentil(partida, 0.5), partida.front(), (unsigned long long)idasPartida.Execucoes,
                percentil(atualizar, 0.5), (unsigned long long)idasAtualizar.Execucoes);
    std::fflush(stdout);
    TSistema::Liberar();
}

// The cut-sheet panel of a station without a screen: a posted cut sheet shows its quantity, a
// refusal its message.
struct TPainelCorte : IPainelFichaCorte {
    double Qtde = 0;
    QString Mensagem;
    void ExibirFichaCorte(const QString&, const QString&, const QString&, double q) override { Qtde = q; }
    void MostrarMensagemFichaCorte(const QString& texto) override { Mensagem = texto; }
    void OcultarMensagemFichaCorte() override { Mensagem.clear(); }
};

struct TTipo {
    const char* Nome;
    QString Setor;
    bool Parcial = false;
    TConjunto::TForma Forma = TConjunto::TForma::Ficha; // a box needs BAIXA_POR_TALAO at its station
    TConjunto Fichas[2]; // forced writes off, on
    std::unique_ptr<TVisaoSemTela> Visao;
    std::unique_ptr<TEstacao> Est;
    bool Seguinte = false; // its tickets were read before (their turn's row exists)
    std::vector<double> Ms;
    TIdasVoltas Idas;
    int Contadas = 0;
    long long Paginas = 0; // pages written by the counted readings
};

// Readings after the timed ones whose pages written are counted, one by one.
constexpr int kContadas = 30;

// Pages the attachments have written so far (the station's and the floor's). The database's own
// total would add the server's garbage collector and cache writer, which work apart from the commits.
long long paginasEscritas(TConexao& con)
{
    TTransacao tr(con); // a fresh monitoring snapshot
    return valor(con, U("select sum(IO.MON$PAGE_WRITES) from MON$ATTACHMENTS A join MON$IO_STATS IO "
                        "on IO.MON$STAT_ID = A.MON$STAT_ID where A.MON$SYSTEM_FLAG = 0"))
        .toLongLong();
}

// A partial station saves the pending sizes at once (no panel to fill in).
void definirParcial(bool ligada)
{
    for (const char* p : {"BAIXA_PARCIAL", "BAIXA_PARCIAL_GRAVAR_DIRETO"})
        Sistema().SetParametro(U("QUILAR"), U(p), ligada ? U("S") : U("N"));
}

// Boxes, operation sheets and raw-material sub-sheets are read only where the station is set for them.
void definirForma(TConjunto::TForma f)
{
    using F = TConjunto::TForma;
    Sistema().SetParametro(U("QUILAR"), U("BAIXA_POR_TALAO"), f == F::Caixa ? U("S") : U("N"));
    Sistema().SetParametro(U("GERAR_FICHA_PRODUCAO"), U("FICHA_SETOR_OPERACAO_TEMPO"), f == F::FichaOperacao ? U("S") : U("N"));
    Sistema().SetParametro(U("EFICIENCIA_PRODUCAO"), U("TIPO"), f == F::Injetora ? U("INJETORA") : QString());
}

void medirLeituras(const QString& ini, const QString& banco, std::vector<TTipo>& tipos, bool forcadas, int amostras,
                   int aquecimento)
{
    TSistema::Liberar();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    rodar(U("gfix"), {U("-write"), forcadas ? U("sync") : U("async"), banco, U("-user"), U("SYSDBA")}, env);
    abrirSistema(ini);
    TConexao& con = *Sistema().Conexao;
    for (TTipo& t : tipos) {
        definirParcial(t.Parcial);
        definirForma(t.Forma);
        t.Visao = std::make_unique<TVisaoSemTela>();
        t.Est = std::make_unique<TEstacao>(*t.Visao);
        t.Est->Criar();
        t.Est->Mostrar();
        t.Est->SelecionarSetor(t.Setor);
        t.Ms.clear();
        t.Idas = {};
        t.Contadas = 0;
        t.Paginas = 0;
    }
    definirParcial(false);
    definirForma(TConjunto::TForma::Ficha);
    TPiso piso(banco, U("SYSDBA"), U("masterkey"));
    std::vector<double> msPiso;
    long long paginasPiso = 0, paginasVazias = 0;
    for (int i = 1; i <= amostras + aquecimento + kContadas; ++i) {
        const bool contar = i > amostras + aquecimento;
        for (TTipo& t : tipos) {
            const bool corte = t.Forma == TConjunto::TForma::FichaCorte;
            TPainelCorte painel;
            t.Visao->NovaLeitura();
            t.Visao->DefinirCodigoBarras(t.Fichas[forcadas].Codigo(i));
            const long long paginas = contar ? paginasEscritas(con) : 0;
            const TIdasVoltas antes = con.IdasVoltas();
            QElapsedTimer rel;
            rel.start();
            if (corte) t.Est->AtualizarFichaCorte(t.Fichas[forcadas].Codigo(i), painel);
            else t.Est->EnterCodigoBarras();
            const double ms = double(rel.nsecsElapsed()) / 1e6;
            if (corte ? painel.Qtde <= 0 || !painel.Mensagem.isEmpty() : !t.Visao->Verde())
                throw std::runtime_error(QStringLiteral("%1: leitura %2 recusada: %3")
                                             .arg(U(t.Nome), t.Fichas[forcadas].Codigo(i), corte ? painel.Mensagem : t.Visao->Mensagem())
                                             .toStdString());
            if (contar) {
                t.Paginas += paginasEscritas(con) - paginas;
            } else if (i > aquecimento) {
                t.Ms.push_back(ms);
                const TIdasVoltas d = con.IdasVoltas() - antes;
                t.Idas = {t.Idas.Conexoes + d.Conexoes, t.Idas.Preparos + d.Preparos, t.Idas.Execucoes + d.Execucoes,
                          t.Idas.Lotes + d.Lotes,       t.Idas.Inicios + d.Inicios,   t.Idas.Commits + d.Commits,
                          t.Idas.Rollbacks + d.Rollbacks, t.Idas.Blobs + d.Blobs,     t.Idas.Infos + d.Infos};
                ++t.Contadas;
            }
            if (contar) {
                // The count's own cost (its snapshots write nothing, but say so) and the floor's pages.
                const long long a = paginasEscritas(con);
                paginasVazias += paginasEscritas(con) - a;
                const long long b = paginasEscritas(con);
                piso.InserirComCommit(i);
                paginasPiso += paginasEscritas(con) - b;
                continue;
            }
            const double p = piso.InserirComCommit(i);
            if (i > aquecimento) msPiso.push_back(p);
        }
    }
    const double p50Piso = percentil(msPiso, 0.5);
    std::printf("\nforced writes %s — piso (INSERT preparado + commit pela API do Firebird): p50 %.3f ms, p99 %.3f ms\n",
                forcadas ? "ligadas" : "desligadas", p50Piso, percentil(msPiso, 0.99));
    const double nContadas = double(kContadas * int(tipos.size()));
    // The count's own snapshot writes a page (its transaction's start): taken off every figure.
    const double vazias = double(paginasVazias) / nContadas;
    std::printf("  páginas escritas por commit do piso %.2f (fora a da contagem, %.2f)\n",
                double(paginasPiso) / nContadas - vazias, vazias);
    std::printf("  %-34s %9s %9s %8s %8s   %s\n", "leitura", "p50 ms", "p99 ms", "p50/piso", "páginas",
                "idas e voltas por leitura");
    for (TTipo& t : tipos) {
        const double n = std::max(1, t.Contadas);
        const double p50 = percentil(t.Ms, 0.5);
        std::printf("  %-34s %9.3f %9.3f %8.1f %8.2f   %.1f (execuções %.1f, lotes %.1f, inícios %.1f, commits %.1f, "
                    "preparos %.1f, outras %.1f)\n",
                    t.Nome, p50, percentil(t.Ms, 0.99), p50 / p50Piso, double(t.Paginas) / kContadas - vazias,
                    double(t.Idas.Total()) / n,
                    double(t.Idas.Execucoes) / n, double(t.Idas.Lotes) / n, double(t.Idas.Inicios) / n,
                    double(t.Idas.Commits) / n, double(t.Idas.Preparos) / n,
                    double(t.Idas.Conexoes + t.Idas.Rollbacks + t.Idas.Blobs + t.Idas.Infos) / n);
    }
    // Statements of this run that read a big table without an index.
    {
        TTransacao tr(con); // a fresh monitoring snapshot
        TSQLQuery q(&con);
        q.SetSQL(U("select MON$SQL_TEXT, MON$EXPLAINED_PLAN from MON$STATEMENTS where MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        q.Open();
        const QStringList grandes{U("PRODUCAO_SETOR"), U("ITENSPV"), U("ITENSPVGRADE"), U("PRODUCAO_ESTOQUE"),
                                  U("ENTRADAMP"), U("SAIDAMP"), U("PRODUCAO")};
        for (q.First(); !q.Eof(); q.Next()) {
            const QString plano = q.AsString(U("MON$EXPLAINED_PLAN"));
            QString varreduras;
            for (const QString& l : plano.split(QLatin1Char('\n')))
                for (const QString& g : grandes)
                    if (l.contains(U("Full Scan")) && l.contains(U("Table \"") + g + U("\"")))
                        varreduras += l.trimmed() + U("; ");
            if (!varreduras.isEmpty())
                std::printf("  varredura completa: %s\n    em: %s\n", qPrintable(varreduras),
                            qPrintable(q.AsString(U("MON$SQL_TEXT")).simplified().left(300)));
        }
    }
    std::fflush(stdout);
    for (TTipo& t : tipos) {
        t.Est.reset();
        t.Visao.reset();
    }
    TSistema::Liberar();
}

QString servidorLoopback(bool iniciar)
{
    const QString build = QDir(QCoreApplication::applicationDirPath() + U("/..")).absolutePath();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(U("QUILAR_BUILD_DIR"), build);
    env.insert(U("QUILAR_FBSERVER_DONO"), QString::number(QCoreApplication::applicationPid())); // ends with the run
    rodar(U(QUILAR_SOURCE_DIR "/tools/fbserver.sh"), {iniciar ? U("start") : U("stop")}, env);
    if (!iniciar) return {};
    QFile porta(build + U("/fbserver.port"));
    if (!porta.open(QIODevice::ReadOnly)) throw std::runtime_error("o servidor de teste não iniciou");
    return U("127.0.0.1/") + QString::fromUtf8(porta.readAll()).trimmed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TSistema::FixarFusoHorario(); // as the station's own start does
    QString dir = QDir::tempPath() + U("/quilar-bench");
    long long postings = 1000000;
    int amostras = 200;
    bool reusar = false, comEstacoes = true, comPartida = true, comForcadas = true, comLeituras = true;
    QString soTipo;
    QList<int> nEstacoes{1, 5, 20};
    int ritmoMs = 500, leiturasEstacao = 40;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == U("--dir") && i + 1 < a.size()) dir = a[++i];
        else if (a[i] == U("--postings") && i + 1 < a.size()) postings = a[++i].toLongLong();
        else if (a[i] == U("--amostras") && i + 1 < a.size()) amostras = a[++i].toInt();
        else if (a[i] == U("--reusar")) reusar = true;
        else if (a[i] == U("--sem-estacoes")) comEstacoes = false;
        else if (a[i] == U("--sem-partida")) comPartida = false;
        else if (a[i] == U("--so-desligadas")) comForcadas = false;
        else if (a[i] == U("--tipo") && i + 1 < a.size()) soTipo = a[++i];
        else if (a[i] == U("--so-partida")) comLeituras = comEstacoes = false;
        else if (a[i] == U("--ritmo-ms") && i + 1 < a.size()) ritmoMs = a[++i].toInt();
        else if (a[i] == U("--leituras-estacao") && i + 1 < a.size()) leiturasEstacao = a[++i].toInt();
        else if (a[i] == U("--estacoes") && i + 1 < a.size()) {
            nEstacoes.clear();
            for (const QString& n : a[++i].split(QLatin1Char(','))) nEstacoes << n.toInt();
        } else {
            std::fprintf(stderr, "uso: quilar_bench [--dir DIR] [--postings N] [--amostras K] [--reusar] "
                                 "[--estacoes 1,5,20] [--ritmo-ms 500] [--leituras-estacao M] [--sem-estacoes] "
                                 "[--sem-partida] [--so-desligadas] [--tipo TEXTO] [--so-partida]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QDir().mkpath(dir + U("/fblock"));
        qputenv("FIREBIRD_LOCK", (dir + U("/fblock")).toLocal8Bit());
    }
    const QString quilar = QCoreApplication::applicationDirPath() + U("/../src/app/quilar");
    const QString senhaServidor = qEnvironmentVariableIsEmpty("QUILAR_TEST_SERVER_PASSWORD")
                                      ? U("masterkey")
                                      : qEnvironmentVariable("QUILAR_TEST_SERVER_PASSWORD");
    int rc = 1;
    bool servidor = false;
    try {
        QDir().mkpath(dir);
        const QString banco = QDir(dir).absoluteFilePath(U("bench.fdb"));
        const QString modelo = QDir(dir).absoluteFilePath(U("bench-modelo.fdb"));
        if (!reusar || !QFile::exists(modelo)) {
            QFile::remove(modelo);
            std::printf("criando o banco com %lld postagens (depois dos índices)...\n", postings);
            std::fflush(stdout);
            rodar(U(QUILAR_DB_TOOL), {U("criar"), modelo, U("--rapido")});
            rodar(U(QUILAR_DB_TOOL), {U("demo"), modelo, U("--postings"), QString::number(postings)});
        }
        // Every run works on a fresh copy of the built database.
        QFile::remove(banco);
        if (!QFile::copy(modelo, banco)) throw std::runtime_error("cópia do banco falhou");
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
        const QString ini = dir + U("/Parametros.ini");
        escreverIni(ini, banco, U("masterkey"));

        const int aquecimento = 20;
        std::vector<TTipo> tipos;
        tipos.push_back({"ficha no setor 02", U("02"), false});
        // What a factory mostly does: a ticket read again in a later sector.
        tipos.push_back({"ficha no setor 02, leitura seguinte", U("02"), false});
        tipos.back().Seguinte = true;
        tipos.push_back({"setor 01 com saída de matéria-prima", U("01"), false});
        tipos.push_back({"setor 08 com entrada em estoque", U("08"), false});
        tipos.push_back({"parcial no setor 02", U("02"), true});
        tipos.push_back({"setor 03 com retorno de externo", U("03"), false});
        tipos.push_back({"caixa coletiva no setor 02", U("02"), false, TConjunto::TForma::Caixa});
        tipos.push_back({"subproduto no setor 02", U("02"), false, TConjunto::TForma::SubProduto});
        tipos.push_back({"ficha de operação no setor 02", U("02"), false, TConjunto::TForma::FichaOperacao});
        tipos.push_back({"ficha de corte no setor 01", U("01"), false, TConjunto::TForma::FichaCorte});
        tipos.push_back({"injetora no setor 02", U("02"), false, TConjunto::TForma::Injetora});
        // A profile of one kind: only the kinds whose name holds the text.
        if (!soTipo.isEmpty())
            tipos.erase(std::remove_if(tipos.begin(), tipos.end(), [&](const TTipo& t) { return !U(t.Nome).contains(soTipo); }),
                        tipos.end());
        int base = 900000;
        abrirSistema(ini);
        {
            TConexao& con = *Sistema().Conexao;
            std::printf("postagens no banco: %s\n", qPrintable(valor(con, U("select count(*) from PRODUCAO_SETOR")).toString()));
            const QMap<QString, QStringList> antes{{U("01"), {}},
                                                   {U("02"), {U("01")}},
                                                   {U("03"), {U("01"), U("02")}},
                                                   {U("08"), {U("01"), U("02"), U("41"), U("05"), U("06"), U("07")}}};
            for (TTipo& t : tipos)
                for (TConjunto& c : t.Fichas) {
                    c = criarFichas(con, base, amostras + aquecimento + kContadas, antes.value(t.Setor));
                    c.Forma = t.Forma;
                    if (t.Seguinte) {
                        TTransacao tr(con);
                        for (int i = 1; i <= c.Quantidade; ++i)
                            exec(con, U("insert into TRAVA_FICHA (CHAVE_TF) values (:C)"), {c.Prog(i) + U("/") + c.Ficha(i)});
                        tr.Commit();
                    }
                    // Operation sheets' ids have seven digits; the sets' bases are 900000 and up.
                    c.BaseId = t.Forma == TConjunto::TForma::FichaOperacao ? 1000000 + (c.Base % 10000) * 1000 : c.Base * 100;
                    if (t.Forma == TConjunto::TForma::FichaCorte) {
                        TTransacao tr(con);
                        for (int i = 1; i <= c.Quantidade; ++i)
                            exec(con,
                                 U("insert into FICHA_CORTE (ID_FC, MPRIMA_FC, COR_FC, FACA_FC, QTDE_TOT_FC, PROG_FC) "
                                   "values (:C, 1, '01', 'F1', 12, :P)"),
                                 {c.BaseId + i, c.Prog(i)});
                        tr.Commit();
                    } else if (t.Forma == TConjunto::TForma::Injetora) {
                        // A raw-material sub-sheet per sheet, on a sub-product of its twelve pairs.
                        TTransacao tr(con);
                        for (int i = 1; i <= c.Quantidade; ++i) {
                            exec(con,
                                 U("insert into SUBPROD (ID_PR, PEDIDO_PR, ITEM_PEDIDO_PR, PROG_PR, FICHA_PR, SUBFICHA_PR, "
                                   "TAMA_PR, QTDE_PR) values (:C, :P, :I, :PROG, :F, '0001', '37', 12)"),
                                 {c.BaseId + i, U("B") + c.Prog(i), c.Ficha(i).right(3), c.Prog(i), c.Ficha(i)});
                            exec(con,
                                 U("insert into SUBPROD_MPRIMA (ID_SM, SUBPROD_ID_SM, MPRIMA_SM, COR_SM) values (:C, :C2, 1, '01')"),
                                 {c.BaseId + i, c.BaseId + i});
                        }
                        tr.Commit();
                    } else if (t.Forma == TConjunto::TForma::FichaOperacao) {
                        // The sheet's one planned operation in the sector: reading it posts the sheet.
                        TTransacao tr(con);
                        for (int i = 1; i <= c.Quantidade; ++i)
                            exec(con,
                                 U("insert into PRODUCAO_OP_SETOR (ID_OS, PROG_OS, FICHA_OS, SETOR_OS, OPERACAO_OS) "
                                   "values (:C, :P, :F, :S, '01')"),
                                 {c.BaseId + i, c.Prog(i), c.Ficha(i), t.Setor});
                        tr.Commit();
                    } else if (t.Forma != TConjunto::TForma::Ficha) {
                        // One box, or one sub-product, per sheet, holding the sheet's twelve pairs.
                        const bool caixa = t.Forma == TConjunto::TForma::Caixa;
                        TTransacao tr(con);
                        for (int i = 1; i <= c.Quantidade; ++i)
                            exec(con,
                                 caixa ? U("insert into CODCXCOLET (CODIGO_CX, PEDIDO_CX, ITEMPED_CX, TALAO_CX, QTDEPAR_CX, "
                                           "NUMERACAO_CX, QTPARES_CX, DATA_CX) values (:C, :P, :I, '0001', 12, "
                                           "'37;38;39;40', '3;3;3;3', current_timestamp)")
                                       : U("insert into SUBPROD (ID_PR, PEDIDO_PR, ITEM_PEDIDO_PR, PROG_PR, FICHA_PR, "
                                           "SUBFICHA_PR, TAMA_PR, QTDE_PR) values (:C, :P, :I, :PROG, :F, '0001', '37', 12)"),
                                 caixa ? QVariantList{c.BaseId + i, U("B") + c.Prog(i), c.Ficha(i).right(3)}
                                       : QVariantList{c.BaseId + i, U("B") + c.Prog(i), c.Ficha(i).right(3), c.Prog(i),
                                                      c.Ficha(i)});
                        tr.Commit();
                    }
                    // Sector 03 takes its sheets back from the embroiderer: each went out from 02 yesterday.
                    if (t.Setor != U("03")) continue;
                    TTransacao tr(con);
                    for (int i = 1; i <= c.Quantidade; ++i)
                        exec(con,
                             U("insert into EXTERNO (ID_EX, PROG_EX, FICHA_EX, SUBFICHA_EX, TP_SERV_EX, SETOR_SAI_EX, "
                               "DATA_SAIDA_EX, QTDE_EX, TIPO_OPERACAO_SETOR_EX) values (0, :P, :F, '0000', 'BORDADO', "
                               "'02', current_timestamp - 1, 12, 'E')"),
                             {c.Prog(i), c.Ficha(i)});
                    tr.Commit();
                }
            // A day under way: the last generated day's postings again today, so that the panels'
            // reloads read a day's worth of postings of their own day.
            exec(con, U("insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, "
                        "TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS, "
                        "DATA_BAIXA_MANUAL_PS) select 0, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, FUNCIONAR_PS, "
                        "TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, DTSAIDA_PS + 1, HORASAIDA_PS, QTDE_PS, "
                        "DATA_BAIXA_MANUAL_PS from PRODUCAO_SETOR where DTSAIDA_PS >= current_date - 1 "
                        "and DTSAIDA_PS < current_date and PROG_PS between '200000' and '899999'"));
            std::printf("postagens de hoje: %s\n",
                        qPrintable(valor(con, U("select count(*) from PRODUCAO_SETOR where DTSAIDA_PS >= current_date"))
                                       .toString()));
        }
        TSistema::Liberar();

        if (comPartida) {
            // The set-up above wrote postings dated yesterday, a change of the past: the kept totals
            // are brought up to date as the tool leaves a database it wrote (or a run after midnight
            // keeps it), so that the first start-up below is the first on such a database.
            QElapsedTimer t;
            t.start();
            rodar(U(QUILAR_DB_TOOL), {U("totais"), banco});
            std::printf("\ntotais guardados por \"quilar-db totais\" em %.2f s\n", double(t.elapsed()) / 1000.0);
            std::printf("partida até a estação pronta e \"Atualizar Informações\" (mediana de 5)\n");
            medirPartida(ini, "estatísticas do crescimento", 5);
            // A posting of yesterday written today: yesterday's totals and the pending programs' past
            // are summed again by the next start-up.
            abrirSistema(ini);
            {
                TConexao& con = *Sistema().Conexao;
                TTransacao tr(con);
                exec(con, U("insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, QTDE_PS, "
                            "DTSAIDA_PS) select first 1 0, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, 1, DTSAIDA_PS "
                            "from PRODUCAO_SETOR where DTSAIDA_PS >= current_date - 1 and DTSAIDA_PS < current_date"));
                tr.Commit();
            }
            TSistema::Liberar();
            medirPartida(ini, "depois de uma mudança do passado", 1);
        }
        if (comLeituras) medirLeituras(ini, banco, tipos, false, amostras, aquecimento);
        if (comLeituras && comForcadas) medirLeituras(ini, banco, tipos, true, amostras, aquecimento);
        if (comPartida) {
            abrirSistema(ini);
            recalcularEstatisticas(*Sistema().Conexao);
            TSistema::Liberar();
            std::printf("\n");
            medirPartida(ini, "estatísticas recalculadas", 5);
        }

        if (comEstacoes && !nEstacoes.isEmpty()) {
            // The stations share a copy of the grown database on the loopback server.
            const QString multi = QDir(dir).absoluteFilePath(U("estacoes.fdb"));
            QFile::remove(multi);
            if (!QFile::copy(modelo, multi)) throw std::runtime_error("cópia do banco falhou");
            QFile::setPermissions(multi, QFile::ReadOwner | QFile::WriteOwner);
            rodar(U("gfix"), {U("-write"), U("sync"), multi, U("-user"), U("SYSDBA")});
            int total = 0;
            for (int n : nEstacoes) total += n;
            std::vector<TConjunto> conjuntos;
            {
                const QString iniLocal = dir + U("/local/Parametros.ini");
                QDir().mkpath(dir + U("/local"));
                escreverIni(iniLocal, multi, U("masterkey"));
                abrirSistema(iniLocal);
                for (int i = 0; i < total; ++i)
                    conjuntos.push_back(criarFichas(*Sistema().Conexao, base, leiturasEstacao, {U("01")}));
                TSistema::Liberar();
            }
            const QString endereco = servidorLoopback(true);
            servidor = true;
            std::printf("\nestações sem tela no servidor %s (forced writes ligadas), setor 02, uma leitura a cada %d ms "
                        "por estação\n",
                        qPrintable(endereco), ritmoMs);
            std::printf("  %-9s %9s %11s %9s %9s %12s %12s\n", "estações", "leituras", "leituras/s", "p50 ms", "p99 ms",
                        "p50 pont. ms", "p99 pont. ms");
            int proximo = 0;
            double p50Sozinha = 0;
            for (int n : nEstacoes) {
                QStringList inis;
                QVector<QStringList> codigos;
                for (int i = 0; i < n; ++i) {
                    const QString d = dir + QStringLiteral("/estacao%1").arg(i + 1);
                    QDir().mkpath(d);
                    const QString arq = d + U("/Parametros.ini");
                    escreverIni(arq, endereco + QLatin1Char(':') + multi, senhaServidor);
                    QFile f(arq);
                    f.open(QIODevice::ReadOnly);
                    QString texto = QString::fromUtf8(f.readAll());
                    f.close();
                    texto.replace(U("SETOR_PADRAO=01"), U("SETOR_PADRAO=02"));
                    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
                    f.write(texto.toUtf8());
                    f.close();
                    inis << arq;
                    const TConjunto& c = conjuntos[size_t(proximo++)];
                    QStringList cods;
                    for (int k = 1; k <= c.Quantidade; ++k) cods << c.Codigo(k);
                    codigos << cods;
                }
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                const TResultadoEstacoes r = RodarEstacoes(quilar, inis, codigos, ritmoMs, env);
                std::vector<double> ms(r.MsLeitura.begin(), r.MsLeitura.end());
                std::vector<double> pp(r.MsPontaAPonta.begin(), r.MsPontaAPonta.end());
                const double p50 = percentil(ms, 0.5);
                if (n == 1) p50Sozinha = p50;
                std::printf("  %-9d %4d/%-4d %11.1f %9.1f %9.1f %12.1f %12.1f", n, r.Verdes, r.Leituras,
                            r.Segundos > 0 ? r.Verdes / r.Segundos : 0.0, p50, percentil(ms, 0.99), percentil(pp, 0.5),
                            percentil(pp, 0.99));
                if (p50Sozinha > 0 && n > 1) std::printf("   p99/p50 de uma só: %.1f", percentil(ms, 0.99) / p50Sozinha);
                std::printf("\n");
                for (const QString& m : r.Recusas) std::printf("    recusada: %s\n", qPrintable(m));
                std::fflush(stdout);
            }
        }
        rc = 0;
    } catch (const EQuilarError& e) {
        std::fprintf(stderr, "quilar_bench: %s\n", qPrintable(e.Mensagem()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quilar_bench: %s\n", e.what());
    }
    std::fflush(stdout);
    TSistema::Liberar();
    if (servidor) {
        try {
            servidorLoopback(false);
        } catch (const std::exception&) {
        }
    }
    return rc;
}
