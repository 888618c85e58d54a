#pragma once
// The "Anexo" grid of a new ticket ("Arquivo", "Nome Arquivo") with its icon buttons "Adicionar
// Arquivo", "Remover Arquivo" and "Adicionar Imagem na Descrição".
#include <QGroupBox>

class QStandardItemModel;
class QTableView;
class TKSButton;
class TListaAnexos;

class TPainelAnexos : public QGroupBox {
    Q_OBJECT
public:
    TPainelAnexos(TListaAnexos& anexos, QWidget* parent);

    QTableView* dbgAnexos = nullptr;
    TKSButton* btnAdicionarArquivo = nullptr;
    TKSButton* btnRemoverArquivo = nullptr;
    TKSButton* btnImagemDescricao = nullptr;

    // Shows the list again (after a change made elsewhere).
    void Atualizar();
    int Selecionado() const;
    void SetBotoesHabilitados(bool sim);

    void btnAdicionarArquivoClick();
    void btnRemoverArquivoClick();

private:
    TListaAnexos& m_anexos;
    QStandardItemModel* m_modelo = nullptr;
};
