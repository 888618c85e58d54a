#pragma once
// The floor a reading is measured against: one INSERT into PRODUCAO_SETOR, prepared once, and its
// commit, straight through Firebird's own client interface (no layer of ours in between).
#include <QString>
#include <memory>

class TPiso {
public:
    TPiso(const QString& banco, const QString& usuario, const QString& senha);
    ~TPiso();
    TPiso(const TPiso&) = delete;
    TPiso& operator=(const TPiso&) = delete;

    // One insert + commit of sheet `ficha` of the floor's own program; milliseconds.
    double InserirComCommit(int ficha);

private:
    struct Dados;
    std::unique_ptr<Dados> m_d;
};
