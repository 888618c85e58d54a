#pragma once
// The parameters of one window, from the catalogue, with their help texts and current values;
// a search over names and descriptions, and "Gravar" to store every value, logging the changes.
#include "frame/tfmdichild.h"

#include <QList>
#include <QPointer>

class QComboBox;
class QScrollArea;
class QVBoxLayout;
class TKSButton;
class TKSEdit;
class TParamItem;
class TParametro;

class TfrmParametrosFormulario : public TfMdiChild {
    Q_OBJECT
public:
    // formulario: the window's component name (the opener passes it upper-cased).
    TfrmParametrosFormulario(QWidget* dono, const QString& formulario);

    // Makes the support menu's "Parâmetros da Tela" open this window.
    static void Registrar();

    QString Formulario() const { return m_formulario; }
    // The items now built, in list order (the catalogue's: name descending).
    QList<TParamItem*> Itens() const;
    bool FiltroAtivo() const { return m_filtroAtivo; }

    QWidget* Panel1 = nullptr;
    TKSButton* btnGravar = nullptr;
    TKSButton* KSButton1 = nullptr;
    QComboBox* cbTipoPesq = nullptr;
    TKSEdit* edPesq = nullptr;
    TKSButton* btPesquisar = nullptr;
    QScrollArea* scParametros = nullptr;

    void btPesquisarClick();
    void btnGravarClick();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void CriarItens();
    void RolarParaOTopo();

    QString m_formulario;
    bool m_temLista = false;
    QList<TParametro*> m_parametros;
    QList<QPointer<TParamItem>> m_itens;
    bool m_filtroAtivo = false;
    QWidget* m_conteudo = nullptr;
    QVBoxLayout* m_layoutItens = nullptr;
};
