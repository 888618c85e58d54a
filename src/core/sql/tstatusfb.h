#pragma once
// The status vector of calls into the Firebird client interface, turned into EDatabaseError.
// Included only by the statement layer's sources (the client's header is large).
#include <firebird/Interface.h>

#include <QString>

class EDatabaseError;

class TStatusFb {
public:
    TStatusFb();
    ~TStatusFb();
    TStatusFb(const TStatusFb&) = delete;
    TStatusFb& operator=(const TStatusFb&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &m_wrapper; }
    Firebird::CheckStatusWrapper* Ptr() { return &m_wrapper; }
    bool Falhou() const;
    // Throws the pending error, if any, and clears the vector for the next call.
    void Verificar();
    // The pending error as an exception (the vector is cleared).
    EDatabaseError Erro();

    static Firebird::IMaster* Mestre();
    static Firebird::IUtil* Util();

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};
