// The parameter catalogue: which descriptors a form gets and in what order, and writing a value
// back with its change-log entry.
#include "dbtest.h"
#include "params/tparametrossistema.h"
#include "sql/equilarerror.h"

#include <QSet>

namespace {

// Collects each descriptor's Parametro in list order, so comparing the result also shows order and
// any name that comes twice.
QStringList Nomes(const QList<TParametro*>& lista)
{
    QStringList r;
    for (const TParametro* p : lista) r.append(p->Parametro);
    return r;
}

} // namespace

// The form name matches in any letter case: all four spellings must give the same 53 descriptors,
// sorted descending by name ignoring case.
TEST(ParametrosSistema, TelaDePostagemTemOs53ParametrosEmOrdemDecrescenteEmQualquerCaixa)
{
    for (const char* nome : {"frmQuilar", "FRMQUILAR", "frmquilar", "FrmQuiLar"}) {
        SCOPED_TRACE(nome);
        // ParametrosSistema() is called again on each pass, and each spelling must get the same
        // catalogue back.
        const QList<TParametro*> lista = ParametrosSistema().ParametrosFormulario(QString::fromLatin1(nome));
        ASSERT_EQ(lista.size(), 53);
        EXPECT_EQ(lista.first()->Parametro, QStringLiteral("VERIFICA_LIBERACAO_ITEM_TALAO"));
        EXPECT_EQ(lista.last()->Parametro, QStringLiteral("ALTERAR_DATA_BAIXA"));
        // Strictly greater at every adjacent pair, so two equal names next to each other would
        // fail here as well.
        for (int i = 1; i < lista.size(); ++i)
            EXPECT_GT(lista[i - 1]->Parametro.compare(lista[i]->Parametro, Qt::CaseInsensitive), 0)
                << lista[i - 1]->Parametro.toStdString() << " / " << lista[i]->Parametro.toStdString();
        const QStringList nomes = Nomes(lista);
        // The set also has 53 entries, so no name appears twice anywhere in the list, not only
        // side by side.
        EXPECT_EQ(QSet<QString>(nomes.begin(), nomes.end()).size(), 53);
        // Listed after a comma and a blank among other forms.
        EXPECT_TRUE(nomes.contains(QStringLiteral("BAIXA_SETOR_ENTRADA")));
        // TIPO's Formularios is "FRMQUILAR, FRMPEDVENDAEMBALA, FRMCADTEMPOOPERSETOR", so the form
        // has to be found inside a comma list and not only as the whole text.
        EXPECT_TRUE(nomes.contains(QStringLiteral("TIPO")));
        // Read by the station but registered for other screens only.
        EXPECT_FALSE(nomes.contains(QStringLiteral("RETORNO_PARCIAL")));
        // FILIAL_ESTOQUE is registered only for frmGerarEstPed, as the next test shows.
        EXPECT_FALSE(nomes.contains(QStringLiteral("FILIAL_ESTOQUE")));
    }
}

// Checks one of each descriptor kind: a fixed option list (TIPO), an S/N flag and a free-text
// value.
TEST(ParametrosSistema, DescritoresDoCatalogo)
{
    const QList<TParametro*> lista = ParametrosSistema().ParametrosFormulario(QStringLiteral("frmQuilar"));
    QMap<QString, TParametro*> porNome;
    // Keyed by name; the previous test shows the names are unique, so no entry is overwritten.
    for (TParametro* p : lista) porNome.insert(p->Parametro, p);

    TParametro* tipo = porNome.value(QStringLiteral("TIPO"));
    ASSERT_TRUE(tipo);
    EXPECT_EQ(tipo->Grupo, QStringLiteral("EFICIENCIA_PRODUCAO"));
    EXPECT_EQ(tipo->Opcoes, QStringList({QStringLiteral("INJETORA"), QStringLiteral("NORMAL")}));
    // Formularios keeps the registered comma list as text, in upper case with its separators.
    EXPECT_EQ(tipo->Formularios, QStringLiteral("FRMQUILAR, FRMPEDVENDAEMBALA, FRMCADTEMPOOPERSETOR"));

    TParametro* flag = porNome.value(QStringLiteral("BAIXA_PARCIAL"));
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->Grupo, QStringLiteral("QUILAR"));
    EXPECT_EQ(flag->Opcoes, QStringList({QStringLiteral("S"), QStringLiteral("N")}));
    EXPECT_EQ(flag->Descricao, QStringLiteral("Permite realizar a Baixa Parcial da Ficha de Produção."));

    TParametro* livre = porNome.value(QStringLiteral("QTDE_DIAS_ANTERIOR"));
    ASSERT_TRUE(livre);
    // No options means the value is typed freely rather than chosen.
    EXPECT_TRUE(livre->Opcoes.isEmpty());
    EXPECT_EQ(livre->Descricao, QStringLiteral("Define a Quantidade de Dias Anteriores a ser Exibido no quadro de "
                                               "Atualizados. Valor Máxima permitido é 30."));

    // 26 S/N flags plus 26 free values leaves 1 of the 53 with some other option list; TIPO, with
    // INJETORA and NORMAL, is that one.
    int sn = 0, livres = 0;
    for (TParametro* p : lista) {
        if (p->Opcoes == QStringList({QStringLiteral("S"), QStringLiteral("N")})) ++sn;
        else if (p->Opcoes.isEmpty()) ++livres;
    }
    EXPECT_EQ(sn, 26);
    EXPECT_EQ(livres, 26);
}

// Forms with no descriptors give an empty list, and so does the empty name. "QUILAR" is only part
// of FRMQUILAR and is also a group name, yet it matches nothing, so only whole form entries count.
TEST(ParametrosSistema, FormulariosSemRegistroEOutrasTelas)
{
    struct Caso { const char* form; QStringList esperado; };
    // FILIAL_ESTOQUE comes before FILIAL because the longer name with the same prefix sorts
    // higher, and the order is descending.
    const Caso casos[] = {
        {"frmLogAtuAplic", {}},
        {"frmParametrosFormulario", {}},
        {"", {}},
        {"QUILAR", {}},
        {"frmGerarEstPed", {QStringLiteral("FILIAL_ESTOQUE"), QStringLiteral("FILIAL")}},
        {"frmDistServ", {QStringLiteral("BAIXA_SETOR_ENTRADA")}},
        {"frmPrincipal", {QStringLiteral("RETORNO_PARCIAL")}},
        {"frmContaContabilInserir", {QStringLiteral("FORMATO")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(Nomes(ParametrosSistema().ParametrosFormulario(QString::fromLatin1(c.form))), c.esperado);
    }
}

TEST(ParametrosSistema, RegistroEOrdenacao)
{
    // A private catalogue, so the shared one is not touched.
    TParametrosSistema c;
    // Registrar leaves both the options and the value empty.
    TParametro* a1 = c.Registrar("G1", "ALFA", "frmA", "primeiro ALFA");
    // RegistrarSN gives the options S and N. The form list is upper-cased as it stands, with its
    // blanks and empty entries kept.
    TParametro* zeta = c.RegistrarSN("G1", "zeta", " frmB ,, frmA ", "minúsculo");
    TParametro* a2 = c.Registrar("G2", "ALFA", "frmA", "segundo ALFA");
    // RegistrarOpcoes splits on '|', trims each piece and drops the blanks: " X | |Y||  Z "
    // becomes X, Y, Z.
    TParametro* beta = c.RegistrarOpcoes("G1", "Beta", "FRMA,frmA", "o form duas vezes", " X | |Y||  Z ");
    // Neither "FRMAB" nor "XFRMA" equals FRMA once trimmed, so GAMA must not appear for frmA.
    c.Registrar("G1", "GAMA", "frmAB, xfrmA", "outro form");

    EXPECT_EQ(zeta->Formularios, QStringLiteral(" FRMB ,, FRMA "));
    EXPECT_EQ(zeta->Opcoes, QStringList({"S", "N"}));
    EXPECT_EQ(beta->Opcoes, QStringList({"X", "Y", "Z"}));
    EXPECT_TRUE(a1->Opcoes.isEmpty());
    EXPECT_TRUE(a1->Valor.isEmpty());

    // Names descending ignoring case; the later registration of a name first; a descriptor
    // naming the form twice comes twice.
    const QList<TParametro*> lista = c.ParametrosFormulario("frma");
    // Descending ignoring case gives zeta > Beta > ALFA. beta comes twice because "FRMA,frmA"
    // names the form twice. Of the two ALFA entries, a2 was registered later and comes first.
    EXPECT_EQ(lista, (QList<TParametro*>{zeta, beta, beta, a2, a1}));
    EXPECT_EQ(c.ParametrosFormulario("frmB"), QList<TParametro*>{zeta});
    // "frm" is a prefix of every form but equals none of them.
    EXPECT_TRUE(c.ParametrosFormulario("frm").isEmpty());
}

TEST(ParametrosSistema, AceitaQualquerQuantidadeDeRegistros)
{
    TParametrosSistema c;
    // Names are padded to five digits, so string order equals numeric order. The even i go to
    // "frmPar, frmTodos": 2500 entries.
    for (int i = 0; i < 5000; ++i)
        c.RegistrarSN(QStringLiteral("G%1").arg(i % 240), QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')),
                      i % 2 ? QStringLiteral("frmImpar") : QStringLiteral("frmPar, frmTodos"), QString());
    EXPECT_EQ(c.Quantidade(), 5000);
    const QList<TParametro*> pares = c.ParametrosFormulario("FRMPAR");
    ASSERT_EQ(pares.size(), 2500);
    // Descending: the highest even number, 4998, comes first and 0 comes last.
    EXPECT_EQ(pares.first()->Parametro, QStringLiteral("P04998"));
    EXPECT_EQ(pares.last()->Parametro, QStringLiteral("P00000"));
}

// ---------------------------------------------------------------- writing a value

namespace {

// Fixture that writes to the database. SetUp sets the user name that Gravar puts in each
// change-log row.
class ParametroGravarTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        sis().Usuario = QStringLiteral("TARVO");
    }
    // Every LOG_ALTERACAO row, ordered by id, so last() is the newest entry.
    QList<QVariantList> Log()
    {
        return banco->Linhas(QStringLiteral(
            "select CHAVE_LG, ARQ_LG, CAMPO_LG, USUARIO_LG, VRANT_LG, VRATU_LG from LOG_ALTERACAO order by ID_LG"));
    }
    // The PARAM rows for one group and name. After Gravar there must be exactly one.
    QList<QVariantList> Linhas(const QString& grupo, const QString& nome)
    {
        return banco->Linhas(QStringLiteral("select VALOR_PA from PARAM where GRUPO_PA=:G and PARAM_PA=:P"),
                             {grupo, nome});
    }
};

} // namespace

TEST_F(ParametroGravarTest, LogSomenteQuandoOValorMudaEGravaSempre)
{
    struct Caso {
        const char* nome;
        // When this is nullptr, no PARAM row is inserted before the case runs.
        const char* armazenado; // nullptr: no row
        const char* novo;
        bool loga;
    };
    // A log row is written only when the new value differs from the old one, compared exactly: "7"
    // against "7 " logs, "s" against "s" does not. With no row and an empty new value, the old
    // value is empty too, so nothing is logged, but the row is still written.
    const Caso casos[] = {
        {"NAO_MUDA", "N", "N", false},
        {"MUDA", "N", "S", true},
        {"MINUSCULO", "s", "s", false},
        {"SEM_LINHA", nullptr, "", false},
        {"SEM_LINHA_COM_VALOR", nullptr, "12", true},
        {"ESVAZIA", "7", "", true},
        {"SO_BRANCO", "7", "7 ", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome = QString::fromLatin1(c.nome);
        if (c.armazenado)
            banco->Exec("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values (:G, :P, :V)",
                        {QStringLiteral("GRP"), nome, QString::fromLatin1(c.armazenado)});
        // Cases share the log table, so only the rows added by this case are counted.
        const int logsAntes = Log().size();

        TParametro p(QStringLiteral("GRP"), nome, QStringLiteral("FRMX"), QString());
        // Ler returns the stored text, or a null string when there is no row.
        EXPECT_EQ(p.Ler(), c.armazenado ? QString::fromLatin1(c.armazenado) : QString());
        // Gravar compares Valor with ValorAnterior to decide whether to log. Copying it here
        // stands for a value loaded before the user edits it.
        p.ValorAnterior = p.Valor;
        p.Valor = QString::fromLatin1(c.novo);
        p.Gravar();

        const auto linhas = Linhas(QStringLiteral("GRP"), nome);
        ASSERT_EQ(linhas.size(), 1);
        // Even an empty value is stored as empty text, not NULL.
        EXPECT_FALSE(linhas[0][0].isNull());
        EXPECT_EQ(linhas[0][0].toString(), QString::fromLatin1(c.novo));
        const auto log = Log();
        ASSERT_EQ(log.size(), logsAntes + (c.loga ? 1 : 0));
        if (c.loga) {
            const QVariantList& l = log.last();
            EXPECT_EQ(l[0].toString(), QStringLiteral("GRP"));
            EXPECT_EQ(l[1].toString(), QStringLiteral("PARAM"));
            EXPECT_EQ(l[2].toString(), nome);
            EXPECT_EQ(l[3].toString(), QStringLiteral("TARVO"));
            // VRANT_LG is the value that was there before, empty when there was no row.
            EXPECT_EQ(l[4].toString(), c.armazenado ? QString::fromLatin1(c.armazenado) : QString());
            EXPECT_EQ(l[5].toString(), QString::fromLatin1(c.novo));
        }
    }
}

TEST_F(ParametroGravarTest, FalhaDoLogNaoGravaOValor)
{
    banco->Exec("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values ('QUILAR', 'BAIXA_PARCIAL', 'N')");
    // Dropping GRAVALOG makes any attempt to write a log entry fail.
    banco->Exec("drop procedure GRAVALOG");
    TParametro p(QStringLiteral("QUILAR"), QStringLiteral("BAIXA_PARCIAL"), QStringLiteral("FRMQUILAR"), QString());
    p.Ler();
    p.ValorAnterior = p.Valor;
    p.Valor = QStringLiteral("S");
    // Gravar throws, and the stored value afterwards is still "N", so the failed log entry left no
    // new value behind.
    EXPECT_THROW(p.Gravar(), EDatabaseError);
    EXPECT_EQ(banco->Valor("select VALOR_PA from PARAM where GRUPO_PA='QUILAR' and PARAM_PA='BAIXA_PARCIAL'"),
              QVariant(QStringLiteral("N")));

    // Unchanged, the log is not needed and the value is still written.
    p.Valor = p.ValorAnterior;
    // With Valor equal to ValorAnterior no log entry is written, so the missing procedure does not
    // matter and the value is written.
    EXPECT_NO_THROW(p.Gravar());
}
