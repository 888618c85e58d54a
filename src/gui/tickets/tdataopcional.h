#pragma once
// A date edit that may be left empty (its lowest date stands for "no date" and shows blank).
#include <QDate>
#include <QDateEdit>

class TDataOpcional : public QDateEdit {
    Q_OBJECT
public:
    explicit TDataOpcional(QWidget* parent = nullptr);
    // Null when empty.
    QDate Data() const;
    void SetData(const QDate& data); // a null date empties it
};
