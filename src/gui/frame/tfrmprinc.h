#pragma once
// The program's MDI frame. Creating it builds the system object and its connections; showing it
// opens the posting screen, whose close ends the program.
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QMdiArea;
#include "frame/tfmdichild.h"

class TfrmPrinc : public QMainWindow {
    Q_OBJECT
public:
    enum class TInicio { ComSistema, SemSistema };
    // ComSistema throws ESistemaError / EConvertError when the station file is not usable.
    explicit TfrmPrinc(TInicio inicio = TInicio::ComSistema, QWidget* parent = nullptr);
    ~TfrmPrinc() override;

    QMdiArea* MdiArea() const { return m_area; }
    TfMdiChild* TelaPrincipal() const { return m_tela; }

    // How the posting screen is created (owner: the frame, path "Quilar.exe"). Without one the
    // frame opens an empty child captioned "Quilar".
    using TCriarTela = std::function<TfMdiChild*(QWidget* dono, const QString& caminhoTela)>;
    static void DefinirCriadorTelaPrincipal(TCriarTela criador);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void AbrirTelaPrincipal();
    void TelaPrincipalFechada();

    QMdiArea* m_area;
    QPointer<TfMdiChild> m_tela;
    bool m_comSistema;
    bool m_mostrado = false;
};
