#pragma once
// The suite's published versions for this company, newest releases than the running program in
// red, the selected version's description as HTML, and a text filter over the descriptions.
#include "frame/tfmdichild.h"
#include "logatualizacao/tclientelogatualizacao.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTextBrowser;
class TKSButton;
class TModeloVersoes;
class TFiltroVersoes;

class TfrmLogAtuAplic : public TfMdiChild {
    Q_OBJECT
public:
    // Fetches the list at once from the service named by the station file; any failure
    // (refusal, network, bad answer) propagates as EQuilarError and no window is made.
    TfrmLogAtuAplic(QWidget* dono, const QString& programa, const QString& formulario);

    // Makes the support menu's "Log de Alterações" open this window; a failure is shown in the
    // standard error box.
    static void Registrar();

    // Release number of the running program (third part of its version); -1 when unknown, and
    // then no row is marked.
    int Release() const { return m_release; }
    // Rows as shown now (after sorting and filtering).
    int Linhas() const;
    TVersaoAplicativo Linha(int i) const;
    bool Marcada(int i) const; // drawn as newer than the running program

    QTableView* dbgVersoes = nullptr;
    QTextBrowser* wbDescricao = nullptr;
    QLineEdit* edFiltro = nullptr;
    TKSButton* btnFiltrar = nullptr;
    TKSButton* btnFechar = nullptr;
    QLabel* lbAviso = nullptr;

    void btnFiltrarClick();

protected:
    void FormShow() override;

private:
    void MostrarDescricao();
    void IrParaPrimeira();

    int m_release = -1;
    TModeloVersoes* m_modelo = nullptr;
    TFiltroVersoes* m_filtro = nullptr;
};
