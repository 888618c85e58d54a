#pragma once
// The screen's way of waiting for the database: the blocking call runs on a helper thread while
// this thread keeps handling events, so the window paints. Nothing the operator does meanwhile
// reaches the screen: keys and clicks are held back, and a scan (keys ending in Enter) is handed
// to LeituraRecusada so it can be refused aloud instead of being lost or run late. Calls from
// other threads run inline.
#include "sql/iesperaconexao.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

class TEsperaBanco : public QObject, public IEsperaConexao {
    Q_OBJECT
public:
    explicit TEsperaBanco(QObject* parent = nullptr);
    ~TEsperaBanco() override;

    void Esperar(const std::function<void()>& chamada) override;
    // A call is under way (its answer not yet in).
    bool EmEspera() const { return m_emEspera; }

Q_SIGNALS:
    void LeituraRecusada(const QString& codigo);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Filtrar(bool ligar);
    void FimDigitacao();

    QThreadPool m_pool;
    bool m_emEspera = false;
    bool m_filtrando = false;
    QString m_digitado;     // keys of a scan that came during the wait
    QTimer m_fimDigitacao;  // a scan cut by the end of the wait is held back to its end
};
