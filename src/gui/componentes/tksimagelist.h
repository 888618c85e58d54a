#pragma once
// PNG pictures keyed by action name, shared by the action buttons.
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

class TKSImageItem {
public:
    QString Action() const { return m_action; }
    void SetAction(const QString& a) { m_action = a.toUpper(); }
    QString DisplayName() const { return m_action; }
    QString Caption;
    QImage Image;
    int DisableContrast = 0; // percent by which the grey disabled picture is lightened

private:
    QString m_action;
};

class TKSImageList : public QObject {
    Q_OBJECT
public:
    explicit TKSImageList(QObject* owner = nullptr);

    QList<TKSImageItem> Images;
    int Width = 16;
    int Height = 16;

    TKSImageItem& Add(const QString& action, const QString& caption, const QImage& image, int disableContrast = 0);
    int Count() const { return Images.size(); }
    // Index of the first item whose action equals the name upper-cased; -1 when none.
    int IndiceAcao(const QString& action) const;
};

// The shared list of the program's action pictures. Actions: GRAVAR, FECHAR, PESQUISAR, REFRESH,
// CONFIGURAR, ABRIR, CANCELAR, OK, INSERIR, EXCLUIR, IMPRIMIR, ETIQUETA, ENVIAR, ADICIONAR,
// REMOVER, DOWNLOAD, ANEXO, IMAGEM, USUARIO, LOGIN, VALIDAR, DATA, NOVO, ALTERAR.
TKSImageList& imPadrao();
