#pragma once
// The posting screen on a small factory, as the widget tests of the screen use it.
#include "ttocadorgravado.h"
#include "dbfixture.h"
#include "guiteste.h"
#include "producao_fixture.h"
#include "station/itocadortom.h"
#include "station/testacao.h"
#include "system/tsistema.h"
#include "postagem/tfrmquilar.h"
#include "componentes/tksedit.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

inline QString U(const char* s) { return QString::fromUtf8(s); }

using TTons = QVector<QPair<int, int>>;
inline const TTons kTonsSucesso{{2450, 120}, {2800, 140}};
inline const TTons kTonsErro{{1800, 100}, {1450, 100}, {1800, 100}, {1450, 250}};

inline void IniciarBloqueioFirebird()
{
    QDir().mkpath(QUILAR_BINARY_DIR "/tests/fblock-gui");
    qputenv("FIREBIRD_LOCK", QByteArray(QUILAR_BINARY_DIR "/tests/fblock-gui"));
}

// Runs `acao` on the next modal window once it is open (the code that opens it is blocked in its
// own event loop meanwhile). Gives up after `ms`.
inline void AoAbrirModal(std::function<void(QWidget*)> acao, int ms = 5000)
{
    auto* t = new QTimer;
    auto restante = std::make_shared<int>(ms / 10);
    QObject::connect(t, &QTimer::timeout, [t, acao, restante] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            if (--*restante <= 0) t->deleteLater();
            return;
        }
        t->stop();
        t->deleteLater();
        acao(w);
    });
    t->start(10);
}

// Key press on the control of a pop-up that has the focus (else on the given control).
inline void Tecla(QWidget* padrao, int key)
{
    QWidget* alvo = QApplication::focusWidget();
    if (!alvo || alvo->window() != padrao->window()) alvo = padrao;
    QTest::keyClick(alvo, Qt::Key(key));
}

// A factory of two sectors (01 CORTE -> 02 COSTURA), two employees (001 JOAO, 002 MARIA) and the
// sheet 000001/0001 of 100 pairs; ticket codes are "1" + program + sheet + sub-sheet (15 digits).
class TPostoTeste {
public:
    TPostoTeste() : banco(std::make_unique<TBancoTeste>()) {}
    ~TPostoTeste()
    {
        tela.reset();
        ProcessarEventos();
        f.reset();
        banco.reset();
    }

    // Station file keys: before the first use of the database.
    void Ini(const char* chave, const QString& valor) { banco->Ini(U("QUILAR"), U(chave), valor); }
    TProducaoFixture& F()
    {
        if (!f) f = std::make_unique<TProducaoFixture>(*banco);
        return *f;
    }
    void Param(const char* nome, const QString& valor) { F().Param(U("QUILAR"), U(nome), valor); }

    void Fabrica()
    {
        TProducaoFixture& x = F();
        x.Funcionario(U("001"), U("JOAO"), U("1000000001"));
        x.Funcionario(U("002"), U("MARIA"), U("1000000002"));
        TSetorTeste corte;
        corte.Cod = U("01");
        corte.Nome = U("CORTE");
        corte.Ordem = 1;
        x.Setor(corte);
        TSetorTeste costura;
        costura.Cod = U("02");
        costura.Nome = U("COSTURA");
        costura.Ordem = 2;
        costura.SetorAnt = U("01");
        x.Setor(costura);
        x.Produto(U("P1"), U("TENIS"));
        x.FichaComItem(U("000001"), U("0001"), 100, U("P1"));
        x.Param(U("PRODUCAO_ESTOQUE"), U("FILIAL_ESTOQUE"), U("1"));
        Param("PROG_POSINI", U("2"));
        Param("PROG_TAM", U("6"));
        Param("FICHA_POSINI", U("8"));
        Param("FICHA_TAM", U("4"));
        Param("SUBFICHA_POSINI", U("12"));
        Param("SUBFICHA_TAM", U("4"));
    }

    // The tones go to `tocador` unless another player is given.
    TfrmQuilar& Abrir(ITocadorTom* outro = nullptr)
    {
        banco->Sistema();
        tela = std::make_unique<TfrmQuilar>(nullptr, U("Quilar.exe"), outro ? outro : &tocador);
        if (!MostrarAtiva(tela.get())) qWarning("screen not active");
        ProcessarEventos();
        return *tela;
    }

    // A reader types the code and Enter into the code field.
    void Ler(const QString& codigo)
    {
        tocador.tons.clear();
        // Offscreen, nothing gives the screen back its activation after a pop-up closed.
        if (QApplication::activeWindow() != tela.get()) QApplication::setActiveWindow(tela.get());
        tela->edCodBar->setFocus();
        QTest::keyClicks(tela->edCodBar, codigo);
        QTest::keyClick(tela->edCodBar, Qt::Key_Return);
        ProcessarEventos();
    }

    int Postagens(const QString& where = {}, const QVariantList& p = {})
    {
        return banco->Contar(U("PRODUCAO_SETOR"), where, p);
    }
    QVariantList Postagem(const QString& colunas, const QString& where = {}, const QVariantList& p = {})
    {
        const auto l = banco->Linhas(U("select ") + colunas + U(" from PRODUCAO_SETOR")
                                         + (where.isEmpty() ? QString() : U(" where ") + where),
                                     p);
        return l.isEmpty() ? QVariantList() : l.first();
    }

    // Colour of the message strip as drawn.
    QColor CorFaixa() const { return tela->lbErro->grab().toImage().pixelColor(3, 3); }
    bool FaixaVisivel() const { return tela->pnErro->isVisible(); }

    std::unique_ptr<TBancoTeste> banco;
    std::unique_ptr<TProducaoFixture> f;
    TMensagensTeste msg;
    TTocadorGravado tocador;
    std::unique_ptr<TfrmQuilar> tela;
};
