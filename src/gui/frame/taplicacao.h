#pragma once
// The program's QApplication: an error that escapes an event handler is shown in the standard
// error box instead of ending the process.
#include <QApplication>

class TAplicacao : public QApplication {
    Q_OBJECT
public:
    TAplicacao(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};
