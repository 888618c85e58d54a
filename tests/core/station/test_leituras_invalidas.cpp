// Codes and typed tickets that cannot name a ticket: refused with the station's own message before
// they reach the database, and nothing written. The fuzz test feeds random and mutated codes of
// every form (QUILAR_FUZZ_SEGUNDOS sets how long, default 3 s; QUILAR_FUZZ_SEMENTE the seed).
#include "test_station_leituras.h"

#include "sql/equilarerror.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <iostream>
#include <random>

namespace {

// Operation sheets and boxes are read by code; sector 03 PESPONTO has no previous sector; the
// positional layout is N + program (2/6) + sheet (8/4) + sub-sheet (12/4).
class LeiturasInvalidasTest : public LeiturasTest {
protected:
    // Runs the base set-up first, because the fixture `f` and the database come from it. It then
    // adds sector 03, turns on operation-sheet reading and writes the positional layout. Every
    // test of this class starts from that state.
    void SetUp() override
    {
        LeiturasTest::SetUp();
        f->Setor({.Cod = U("03"), .Nome = U("PESPONTO"), .Ordem = 3});
        f->Param(U("GERAR_FICHA_PRODUCAO"), U("FICHA_SETOR_OPERACAO_TEMPO"), U("S"));
        // With this layout the code "900000100010000" splits as '9', program "000001" (positions
        // 2–7), sheet "0001" (8–11) and sub-sheet "0000" (12–15). Positions count from 1.
        Layout(2, 6, 8, 4, 12, 4);
    }
    // Writes all eight positional parameters, including the sector part, which defaults to start 0
    // and length 0. Each call overwrites whatever an earlier call wrote.
    void Layout(int progIni, int progTam, int fichaIni, int fichaTam, int subIni, int subTam, int setorIni = 0,
                int setorTam = 0)
    {
        // The parameter names are paired with their values so that one loop writes them all as
        // text through QString::number.
        const QPair<const char*, int> v[] = {{"PROG_POSINI", progIni},   {"PROG_TAM", progTam},
                                             {"FICHA_POSINI", fichaIni}, {"FICHA_TAM", fichaTam},
                                             {"SUBFICHA_POSINI", subIni}, {"SUBFICHA_TAM", subTam},
                                             {"SETOR_POSINI", setorIni}, {"SETOR_TAM", setorTam}};
        for (const auto& p : v) f->Param(U("QUILAR"), U(p.first), QString::number(p.second));
        // Drops the current station so that the next Posto or est() builds one that reads the new
        // layout. Without the reset, the old station would keep decoding with the old positions.
        m_est.reset();
    }
    // Builds "OP" + the sub-sheet text exactly as given + the id zero-padded to 7 digits. For
    // example, CodigoOp("0002", 42) gives "OP00020000042". The sub-sheet is neither padded nor
    // checked, so texts such as "0A02" or "02  " reach the station unchanged.
    static QString CodigoOp(const char* subFicha, int id)
    {
        return U("OP") + U(subFicha) + QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0'));
    }
    // Counts operation postings, which are kept apart from the sheet postings that Postagens
    // counts.
    int Operacoes() { return banco->Contar(U("PRODUCAO_SETOR_OPERACAO")); }
};

// Each layout below is followed by Posto, which rebuilds the station after the reset that Layout
// made.
TEST_F(LeiturasInvalidasTest, LayoutErradoNaoLevaOCodigoAoBanco)
{
    // Program of 7 characters: the parts no longer fit the columns they are compared with.
    Layout(2, 7, 9, 4, 13, 4);
    Posto(U("01"));
    Ler(U("1000010500030000"));
    EXPECT_TRUE(visao.UltimaFoiErro());
    EXPECT_EQ(visao.UltimaMensagem(), U("Cód. Barras inválido!"));
    EXPECT_TRUE(visao.prog.isEmpty()); // nothing of the code reached the manual fields
    EXPECT_TRUE(visao.codBar.isEmpty());
    EXPECT_EQ(Postagens(), 0);

    // A sector part of three characters does not become the station's sector.
    Layout(2, 6, 8, 4, 12, 4, 16, 3);
    Posto(U("01"));
    Ler(U("900000100010000020"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Cód. Barras inválido!"));
    // The sector chosen by Posto stays current because the bad code was refused before it could
    // change anything.
    EXPECT_EQ(est().SetorAtual, U("01"));
    EXPECT_EQ(Postagens(), 0);

    // The right layout posts the same ticket.
    Layout(2, 6, 8, 4, 12, 4);
    Posto(U("01"));
    Ler(U("900000100010000"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
    EXPECT_EQ(Postagens(), 1);
}

// Each case breaks one rule of a typed ticket: a letter in the program, a letter O in the sheet, a
// hyphen in the sub-sheet, a 7-character program, a 5-character sheet, a 5-character sub-sheet, or
// a leading space.
TEST_F(LeiturasInvalidasTest, FichaDigitadaQueNaoEUmaFicha)
{
    struct {
        const char *prog, *ficha, *subFicha;
    } const casos[] = {{"12A", "0001", ""}, {"000001", "0O01", ""}, {"000001", "0001", "1-1"},
                       {"0000001", "0001", ""}, {"000001", "00001", ""}, {"000001", "0001", "00001"},
                       {" 1", "1", ""}};
    Posto(U("01"));
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.prog) + "/" + c.ficha + "/" + c.subFicha);
        Digitar(U(c.prog), U(c.ficha), U(c.subFicha));
        EXPECT_TRUE(visao.UltimaFoiErro());
        EXPECT_EQ(visao.UltimaMensagem(), U("Prog./Ficha não encontrada."));
    }
    EXPECT_EQ(Postagens(), 0);
    // Short fields are padded to 000001/0001 and posted, so the earlier refusals left the station
    // able to post.
    Digitar(U("1"), U("1"));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha Atualizada."));
}

// Only sub-sheet 0002 exists (30 pairs). The ticket has two sector-03 operations, and only the
// first one's id is read.
TEST_F(LeiturasInvalidasTest, FichaDeOperacaoSoDaFichaOuDeSubFichaExistente)
{
    f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0002"), .Tam = U("38"), .Qtde = 30});
    const int op = f->OpSetor(U("000001"), U("0001"), U("03"), U("10"));
    f->OpSetor(U("000001"), U("0001"), U("03"), U("20"));
    Posto(U("03"));
    // "0001" names no registered sub-sheet, "0A02" has a letter and "02  " has spaces. Each is
    // refused before any operation row is written.
    for (const char* sub : {"0001", "0A02", "02  "}) {
        SCOPED_TRACE(sub);
        Ler(CodigoOp(sub, op));
        EXPECT_TRUE(visao.UltimaFoiErro());
        EXPECT_EQ(visao.UltimaMensagem(), U("Prog./Ficha não encontrada."));
        EXPECT_EQ(Operacoes(), 0);
    }
    Ler(CodigoOp("0002", op));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha de Operação Atualizada."));
    // The quantity comes from the sub-sheet's 30 pairs. The query needs no filter because exactly
    // one operation row exists at this point.
    EXPECT_EQ(banco->Valor(U("select QTDE_SO from PRODUCAO_SETOR_OPERACAO")).toDouble(), 30);
    // "0000" stands for the whole sheet and adds its own row, which makes two in all.
    Ler(CodigoOp("0000", op));
    EXPECT_EQ(visao.UltimaMensagem(), U("Ficha de Operação Atualizada."));
    EXPECT_EQ(Operacoes(), 2);
    // Operation sheets write operation rows only, never a sheet posting.
    EXPECT_EQ(Postagens(), 0);
}

// ------------------------------------------------------------------------------------------------
// fuzz

class FuzzLeiturasTest : public LeiturasInvalidasTest {
protected:
    // Registers one record of every kind a code can name. The ids of these records are kept in
    // fields so that Sementes can build valid codes from them.
    void SetUp() override
    {
        LeiturasInvalidasTest::SetUp();
        f->Funcionario(U("002"), U("MARIA"), U("1000000002"));
        // Box mode is on, so 10-digit codes starting with 9 are read as boxes.
        f->Param(U("QUILAR"), U("BAIXA_POR_TALAO"), U("S"));
        f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0001"), .Tam = U("38"), .Qtde = 40});
        subProd = f->SubProd({.Prog = U("000001"), .Ficha = U("0001"), .SubFicha = U("0002"), .Tam = U("39"), .Qtde = 60,
                              .Pedido = U("00000001"), .Item = U("001")});
        f->FichaComItem(U("000002"), U("0003"), 24, U("P1"), U("00000002"));
        caixa = f->Caixa({.Pedido = U("00000001"), .Talao = U("7"), .QtdePar = 12, .Numeracao = U("38"),
                          .QtPares = U("12")});
        opFicha = f->OpSetor(U("000001"), U("0001"), U("03"), U("10"));
        opSub = f->OpSetor(U("000002"), U("0003"), U("03"), U("20"));
        f->MPrima(500, U("PU PRETO"));
        // The raw-material link id comes from the generator. It serves both as the link row's key
        // and, as a bare number, as one of the seed codes.
        mprima = f->Gerar(U("ID_SUBPROD_MPRIMA"));
        // The two named placeholders take the list's values in order: the new link id, then the
        // sub-product.
        banco->Exec(U("insert into SUBPROD_MPRIMA (ID_SM, SUBPROD_ID_SM, MPRIMA_SM, COR_SM) values (:I, :S, 500, '01')"),
                    {mprima, subProd});
    }

    // Codes of every form the station reads, from the registers above.
    QStringList Sementes() const
    {
        // The box id is padded to 7 digits. For box 5, "9" + "0000005" + "02" gives the
        // 10-character box code for sector 02, and "900" + … + "01" gives the 12-character form.
        const QString cx = QStringLiteral("%1").arg(caixa, 7, 10, QLatin1Char('0'));
        // An 8-digit sub-product id after "9" gives the 9-character sub-product code.
        const QString sp = QStringLiteral("%1").arg(subProd, 8, 10, QLatin1Char('0'));
        // The seeds are: sheets and a sub-sheet, a sheet code with two extra characters, boxes, a
        // sub-product, three operation codes, the raw-material id, a 10-digit badge-length code, a
        // 13-character code starting with 3, and the empty string.
        return {U("900000100010000"),  U("900000100010002"),   U("900000200030000"),  U("90000010001000103"),
                U("9") + cx + U("00"), U("9") + cx + U("02"),  U("900") + cx + U("01"), U("9") + sp,
                CodigoOp("0000", opFicha), CodigoOp("0002", opFicha), CodigoOp("0000", opSub),
                QString::number(mprima), U("1000000001"),     U("3000001001029"),    U("")};
    }

    // Draws a length from 0 to 24 inclusive, so an empty code is possible, and fills it uniformly
    // from the alphabet.
    QString Aleatorio(std::mt19937& g)
    {
        // The digits appear four times so that they are drawn more often than the separators,
        // quotes, backslash, tab and non-ASCII characters.
        static const QString alfabeto = U("0123456789012345678901234567890123456789OPAZaz ;/-+.,'\"%_\\ç\u00a0\u0663\t");
        // The upper bound is size − 1 so that at() stays in range.
        std::uniform_int_distribution<int> tam(0, 24), letra(0, alfabeto.size() - 1);
        QString s;
        for (int n = tam(g); n > 0; --n) s += alfabeto.at(letra(g));
        return s;
    }

    // Applies one to three edits, each chosen from seven kinds. An edit applies to the result of
    // the previous one.
    QString Mutar(QString s, std::mt19937& g)
    {
        std::uniform_int_distribution<int> quantas(1, 3), qual(0, 6);
        const QString pedacos = U("0123456789A;O -");
        for (int k = quantas(g); k > 0; --k) {
            // Draws from [0, size − 1 + extra]; qMax keeps the bound at 0 or above for an empty
            // string. extra = 1 also allows the end position. For example, with size 5, pos(1)
            // ranges over 0–5.
            auto pos = [&](int extra) { return std::uniform_int_distribution<int>(0, qMax(0, s.size() - 1 + extra))(g); };
            const QChar c = pedacos.at(std::uniform_int_distribution<int>(0, pedacos.size() - 1)(g));
            switch (qual(g)) {
            // Replacing needs an existing character, because pos(0) on an empty string would give
            // index 0, which is out of range.
            case 0: if (!s.isEmpty()) s[pos(0)] = c; break;
            case 1: s.insert(pos(1), c); break;
            case 2: if (!s.isEmpty()) s.remove(pos(0), 1); break;
            // Truncates to a prefix of length 0 up to the whole string.
            case 3: s = s.left(pos(1)); break;
            // Appends up to three characters copied from a random position; mid stops at the end
            // of the string.
            case 4: s += s.mid(pos(0), 3); break;
            case 5:
                // Swapping needs two characters. When a and b are equal, the string stays
                // unchanged.
                if (s.size() > 1) {
                    const int a = pos(0), b = pos(0);
                    const QChar t = s.at(a);
                    s[a] = s.at(b);
                    s[b] = t;
                }
                break;
            // Lowercasing turns "OP…" into "op…", which tests whether the prefix is matched by
            // exact case.
            default: s = s.toLower(); break;
            }
        }
        return s;
    }

    // The settings the fuzz runs under, one station each: the layout above, a layout set wrong,
    // moulding-line mode, badge mode, and the customer layout of company SERAFO.
    void Configurar(int i)
    {
        // A layout that does not match the seeds: program of 7, sheet of 5, sub-sheet of 3 and
        // sector of 3 characters.
        if (i == 1) Layout(2, 7, 9, 5, 14, 3, 17, 3);
        if (i == 2) f->Param(U("EFICIENCIA_PRODUCAO"), U("TIPO"), U("INJETORA"));
        if (i == 3) {
            f->Param(U("EFICIENCIA_PRODUCAO"), U("TIPO"), U(""));
            f->Param(U("QUILAR"), U("BAIXA_POR_CRACHA"), U("S"));
        }
        if (i == 4) {
            f->Param(U("QUILAR"), U("BAIXA_POR_CRACHA"), U("N"));
            Empresa(U("SERAFO"));
        }
        // A new station and a new recorded view mean that each configuration reads its parameters
        // afresh and counts messages from zero.
        m_est.reset();
        visao = TVisaoGravada();
    }

    int caixa = 0, subProd = 0, opFicha = 0, opSub = 0, mprima = 0;
};

// A refusal may follow a recorded operation only when it was the sheet's last one and the
// ticket itself was then refused.
bool OperacaoComFichaCompleta(TBancoTeste& b)
{
    const auto l = b.Linhas(U("select first 1 PROG_SO, FICHA_SO, SUBFICHA_SO, SETOR_SO from PRODUCAO_SETOR_OPERACAO "
                              "order by ID_SO desc"));
    // With no operation row at all, nothing can excuse a change in the operation count.
    if (l.isEmpty()) return false;
    return b.Valor(U("select count(*) from PRODUCAO_OP_SETOR P where P.PROG_OS = :P and P.FICHA_OS = :F and "
                     "P.SETOR_OS = :S and not exists (select 1 from PRODUCAO_SETOR_OPERACAO SO where SO.PROG_SO = "
                     "P.PROG_OS and SO.FICHA_SO = P.FICHA_OS and SO.SUBFICHA_SO = :SUB and SO.SETOR_SO = P.SETOR_OS "
                     "and SO.OPERACAO_SO = P.OPERACAO_OS)"),
                   {l[0][0], l[0][1], l[0][3], l[0][2]})
               .toInt()
        == 0;
}

TEST_F(FuzzLeiturasTest, CodigosAleatoriosEMutados)
{
    bool ok = false;
    // A missing, non-numeric or non-positive value falls back to 3 s. For example, 1.5 gives 1500
    // ms in total and 300 ms per configuration.
    const double segundos = qEnvironmentVariable("QUILAR_FUZZ_SEGUNDOS").toDouble(&ok);
    const qint64 limiteMs = qint64((ok && segundos > 0 ? segundos : 3.0) * 1000);
    // The seed goes into the final line and into any failure text, so a run can be replayed. How
    // many codes each configuration draws still depends on the clock.
    const uint semente = qEnvironmentVariableIsSet("QUILAR_FUZZ_SEMENTE")
        ? qEnvironmentVariable("QUILAR_FUZZ_SEMENTE").toUInt()
        : 20240613u;
    std::mt19937 g(semente);
    // What the database or its driver would say, never meant for an operator.
    const QRegularExpression bruto(
        U("SQL|Unable|truncation|arithmetic|Dynamic|conversion|overflow|exception|violation|isc_|QIBASE|[Ee]rror"));
    const QStringList sementes = Sementes();
    const int configuracoes = 5;
    int leituras = 0, aceitas = 0;
    QString falha;

    // Stops at the first failure so that its message is kept.
    for (int c = 0; c < configuracoes && falha.isEmpty(); ++c) {
        Configurar(c);
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < limiteMs / configuracoes && falha.isEmpty()) {
            // Values 0–2 (three in ten) produce a random code; 3–9 produce a mutated seed. Value 9
            // also sends the result as typed fields, so typed input always comes from a mutated
            // seed.
            const int tipo = std::uniform_int_distribution<int>(0, 9)(g);
            const QString codigo = tipo < 3 ? Aleatorio(g)
                : Mutar(sementes.at(std::uniform_int_distribution<int>(0, sementes.size() - 1)(g)), g);
            // Now and then the factory starts afresh, so that good codes get posted again.
            if (std::uniform_int_distribution<int>(0, 7)(g) == 0)
                for (const char* t : {"PRODUCAO_SETOR", "PRODUCAO_SETOR_OPERACAO", "CODCXCOLET_ATU"})
                    banco->Exec(U("delete from ") + U(t));
            const char* setores[] = {"01", "02", "03"};
            Posto(U(setores[std::uniform_int_distribution<int>(0, 2)(g)]));
            // These counts are taken before the reading, so only what this reading changed is
            // judged.
            const int postagens = Postagens(), operacoes = Operacoes();
            const int caixasAtu = banco->Contar(U("CODCXCOLET_ATU"));
            const int antes = visao.mensagens.size(), dialogos = visao.dialogos.size(), caixas = mensagens.itens.size();
            const bool digitada = tipo == 9;
            try {
                // Splits the code into fields of 6, 4 and 4 characters; mid past the end gives an
                // empty field.
                if (digitada) Digitar(codigo.left(6), codigo.mid(6, 4), codigo.mid(10, 4));
                else Ler(codigo);
            } catch (const EQuilarError& e) {
                falha = U("exceção: ") + e.Mensagem();
            }
            ++leituras;
            QStringList textos;
            // Collects every text this reading added to the view's messages, its dialogs and the
            // message boxes.
            for (int i = antes; i < visao.mensagens.size(); ++i) textos << visao.mensagens[i].texto;
            textos << visao.dialogos.mid(dialogos);
            for (int i = caixas; i < mensagens.itens.size(); ++i) textos << mensagens.itens[i].texto;
            for (const QString& t : std::as_const(textos))
                if (falha.isEmpty() && t.contains(bruto)) falha = U("texto do banco: ") + t;
            // A reading counts as refused only if it added a message and the last one is an error.
            // A reading that shows nothing is counted neither refused nor accepted.
            const bool recusada = visao.mensagens.size() > antes && visao.UltimaFoiErro();
            if (visao.mensagens.size() > antes && !recusada) ++aceitas;
            if (falha.isEmpty() && recusada) {
                // A refused reading must leave the postings and box updates exactly as counted
                // before.
                if (Postagens() != postagens || banco->Contar(U("CODCXCOLET_ATU")) != caixasAtu)
                    falha = U("linha gravada numa leitura recusada: ") + visao.UltimaMensagem();
                else if (Operacoes() != operacoes && !OperacaoComFichaCompleta(*banco))
                    falha = U("operação gravada numa leitura recusada: ") + visao.UltimaMensagem();
            }
            // Adds the configuration, the input kind, the code and the seed so the case can be
            // reproduced.
            if (!falha.isEmpty())
                falha += U(" (configuração %1, %2 \"%3\", semente %4)")
                             .arg(c)
                             .arg(digitada ? U("digitada") : U("código"))
                             .arg(codigo)
                             .arg(semente);
        }
    }
    std::cout << "[ fuzz ] " << leituras << " leituras, " << aceitas << " aceitas, semente " << semente << std::endl;
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
    // Only checks that the loop ran more readings than there are configurations.
    EXPECT_GT(leituras, configuracoes);
}

} // namespace
