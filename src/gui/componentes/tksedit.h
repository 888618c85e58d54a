#pragma once
// Line edit with text alignment, a digits-only mode and a bar-code reader mode in which text
// typed slower than a reader is discarded and pasting is refused.
#include <QLineEdit>

class QTimer;

class TKSEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TKSEdit(QWidget* parent = nullptr);

    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
    void SetAlignment(Qt::Alignment a); // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter
    bool LeitorCodBarras() const { return m_leitor; }
    void SetLeitorCodBarras(bool ativo);
    bool PermitirSomenteNumeros() const { return m_somenteNumeros; }
    void SetPermitirSomenteNumeros(bool ativo) { m_somenteNumeros = ativo; }

    // True when the owner handles keys of this edit itself (KeyDown or KeyPress is connected).
    bool TemTratadorTecla() const;

    static constexpr int IntervaloLeitorMs = 10;

Q_SIGNALS:
    // The owner's key handlers, run before the edit's own handling. Setting key to 0 (or ch to
    // a null character) swallows the key.
    void KeyDown(int& key, Qt::KeyboardModifiers modificadores);
    void KeyPress(QChar& ch);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void Tick();
    void RecusarOpcao();

    bool m_leitor = false;
    bool m_somenteNumeros = false;
    QTimer* m_timer = nullptr;
    int m_contador = 0;
};
