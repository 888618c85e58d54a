/*
 * Opens a window's report chooser with the "Alterar" button shown, for the support user only. The
 * service takes the components of the window's TFonteRelatorios when the window has one as a
 * direct child, and otherwise an empty set named after the window. Registrar installs Abrir as the
 * manager hook.
 */
#include "relatorios/tgerenciadorrelatorios.h"

#include "frame/janelassuporte.h"
#include "frame/tfmdichild.h"
#include "relatorios/tfonterelatorios.h"
#include "relatorios/tvisaorelatorioqt.h"
#include "reports/tdmfastreport.h"
#include "system/tsistema.h"

void TGerenciadorRelatorios::Abrir(TfMdiChild* janela)
{
    // A null window or any other user returns without showing anything.
    if (!janela || Sistema().Usuario != TdmFastReport::UsuarioSuporte()) return;
    TComponentesRelatorio semDados(janela->objectName());
    // Only direct children are searched; a source nested deeper is not found.
    TFonteRelatorios* fonte = janela->findChild<TFonteRelatorios*>(QString(), Qt::FindDirectChildrenOnly);
    TVisaoRelatorioQt visao(janela);
    TdmFastReport servico(fonte ? fonte->Componentes() : semDados, visao);
    servico.DefinirConexao(Sistema().Conexao.get());
    // The window's FormularioReport, when set, takes the place of its object name.
    servico.Formulario = janela->FormularioReport.isEmpty() ? janela->objectName() : janela->FormularioReport;
    servico.Usuario = Sistema().Usuario;
    servico.CodEmpresa = Sistema().CodEmpresa;
    if (fonte) {
        servico.TituloRelatorio = fonte->Titulo();
        servico.SetDataSetPrincipal(fonte->Principal());
    }
    servico.AlterarVisivel = true;
    servico.SelecionarEImprimir();
}

void TGerenciadorRelatorios::Registrar()
{
    DefinirGerenciadorRelatorios(&TGerenciadorRelatorios::Abrir);
}
