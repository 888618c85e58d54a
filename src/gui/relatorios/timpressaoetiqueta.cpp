/*
 * Connects a TEtiquetaParcial to a host window. The constructor names the components after the
 * window, makes the drawing lock turn off the window's updates, and registers a TFonteRelatorios
 * with the label dataset on it. Each print first fills the label's data and then runs a report
 * service over the same components.
 */
#include "relatorios/timpressaoetiqueta.h"

#include "relatorios/tfonterelatorios.h"
#include "relatorios/tvisaorelatorioqt.h"
#include "reports/tdmfastreport.h"
#include "sql/equilarerror.h"
#include "station/tcodigoficha.h"
#include "station/tgradeparcial.h"
#include "system/imensagens.h"
#include "system/tsistema.h"

TImpressaoEtiqueta::TImpressaoEtiqueta(QWidget* tela) : m_tela(tela)
{
    m_etiqueta.Componentes().Nome = tela ? tela->objectName() : QString();
    // travar = true turns updates off; once the window is destroyed, the QPointer is null and the
    // call is skipped.
    m_etiqueta.Componentes().OnTravarDesenho = [this](bool travar) {
        if (m_tela) m_tela->setUpdatesEnabled(!travar);
    };
    // Without a window no report source is created.
    if (tela) m_fonte = new TFonteRelatorios(tela, m_etiqueta.Componentes(), &m_etiqueta.cdsImpBxParc, Titulo());
}

TImpressaoEtiqueta::~TImpressaoEtiqueta()
{
    // When the source has already been destroyed, the QPointer yields null and deleting it does
    // nothing.
    delete m_fonte.data();
}

void TImpressaoEtiqueta::ImprimirEtiquetaParcial(const TBaixaParcial& b, const TParametrosLeitura& layout,
                                                 int codRelatorio)
{
    // The code printed on the label is built from the reading layout together with Prog, Ficha and
    // SubFicha.
    Imprimir({b.Prog, b.Ficha, b.SubFicha, b.Produto, b.Padronizacao, b.Edicao.TextoTotal(),
              TCodigoFicha::Montar(layout, b.Prog, b.Ficha, b.SubFicha)},
             codRelatorio);
}

void TImpressaoEtiqueta::Imprimir(const TDadosEtiquetaParcial& dados, int codRelatorio)
{
    try {
        m_etiqueta.PrepararEtiquetaParcial(dados, Sistema().Conexao.get());
        TVisaoRelatorioQt visao(m_tela);
        TdmFastReport servico(m_etiqueta.Componentes(), visao);
        servico.DefinirConexao(Sistema().Conexao.get());
        servico.TituloRelatorio = Titulo();
        servico.SetDataSetPrincipal(&m_etiqueta.cdsImpBxParc);
        // The form name is fixed, not the window's, so the reports offered are the ones registered
        // under "frmQuilar".
        servico.Formulario = QStringLiteral("frmQuilar");
        // Any code up to 0, negatives included, opens the chooser.
        if (codRelatorio > 0) servico.ImprimirDireto(codRelatorio);
        else servico.SelecionarEImprimir();
    } catch (const EQuilarError& e) {
        Mensagens().Mostrar(QStringLiteral("Erro"), e.Mensagem(), TIconeMensagem::Erro);
    }
}
