/*
 * Builds the image list and the program-wide default list of action pictures. Add stores each
 * action name upper-cased, and IndiceAcao upper-cases its argument the same way, so lookups ignore
 * case. imPadrao creates the shared list lazily on first use, loading one PNG per action from the
 * resources.
 */
#include "componentes/tksimagelist.h"

#include "componentes/guiutil.h"

#include <QCoreApplication>

TKSImageList::TKSImageList(QObject* owner) : QObject(owner) {}

TKSImageItem& TKSImageList::Add(const QString& action, const QString& caption, const QImage& image,
                                int disableContrast)
{
    TKSImageItem item;
    item.SetAction(action);
    item.Caption = caption;
    item.Image = image;
    item.DisableContrast = disableContrast;
    Images.append(item);
    // Returns the stored item, so changes made through the reference reach the list.
    return Images.last();
}

int TKSImageList::IndiceAcao(const QString& action) const
{
    const QString a = action.toUpper();
    // Linear search; with duplicate actions the first one wins.
    for (int i = 0; i < Images.size(); ++i)
        if (Images[i].Action() == a) return i;
    return -1;
}

TKSImageList& imPadrao()
{
    static TKSImageList* lista = nullptr;
    if (!lista) {
        IniciarRecursosGui();
        // Parented to the application so it is deleted with it; the destroyed hook then clears the
        // pointer so a later call builds a new list instead of returning a deleted one.
        lista = new TKSImageList(QCoreApplication::instance());
        lista->setObjectName(QStringLiteral("imPadrao"));
        QObject::connect(lista, &QObject::destroyed, [] { lista = nullptr; });
        struct Acao { const char* nome; const char* caption; };
        static const Acao acoes[] = {
            {"GRAVAR", "&Gravar"},       {"FECHAR", "&Fechar"},        {"PESQUISAR", "&Pesquisar"},
            {"REFRESH", "&Atualizar"},   {"CONFIGURAR", "&Configurar"}, {"ABRIR", "&Abrir"},
            {"CANCELAR", "&Cancelar"},   {"OK", "&Ok"},                {"INSERIR", "&Inserir"},
            {"EXCLUIR", "&Excluir"},     {"IMPRIMIR", "&Imprimir"},    {"ETIQUETA", "&Etiqueta"},
            {"ENVIAR", "E&nviar"},       {"ADICIONAR", "&Adicionar"},  {"REMOVER", "&Remover"},
            {"DOWNLOAD", "&Download"},   {"ANEXO", "&Anexo"},          {"IMAGEM", "&Imagem"},
            {"USUARIO", "&Usuário"},     {"LOGIN", "&Logar"},          {"VALIDAR", "&Validar"},
            {"DATA", "&Data"},           {"NOVO", "&Novo"},            {"ALTERAR", "&Alterar"},
        };
        for (const Acao& a : acoes) {
            const QString nome = QString::fromLatin1(a.nome);
            // The resource path uses the lower-cased action name, e.g.
            // ':/quilar/icons/acoes/gravar.png' for GRAVAR; a missing file leaves a null image.
            QImage img(QStringLiteral(":/quilar/icons/acoes/") + nome.toLower() + QStringLiteral(".png"));
            // Every default picture is converted to ARGB32 and gets a disabled contrast of 40.
            lista->Add(nome, QString::fromUtf8(a.caption), img.convertToFormat(QImage::Format_ARGB32), 40);
        }
    }
    return *lista;
}
