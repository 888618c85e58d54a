#pragma once
// What a window offers to its reports: its datasets as the report service sees them and the main
// dataset. A window that prints keeps one as a child object; the support user's report manager
// finds it there to design the window's reports on the window's own data.
#include <QObject>
#include <QString>

class TComponentesRelatorio;
class TKSClientDataSet;

class TFonteRelatorios : public QObject {
    Q_OBJECT
public:
    TFonteRelatorios(QObject* janela, TComponentesRelatorio& componentes, TKSClientDataSet* principal,
                     const QString& titulo)
        : QObject(janela), m_componentes(componentes), m_principal(principal), m_titulo(titulo)
    {
        setObjectName(QStringLiteral("frxFonteRelatorios"));
    }

    TComponentesRelatorio& Componentes() const { return m_componentes; }
    TKSClientDataSet* Principal() const { return m_principal; }
    const QString& Titulo() const { return m_titulo; }

private:
    TComponentesRelatorio& m_componentes;
    TKSClientDataSet* m_principal;
    QString m_titulo;
};
