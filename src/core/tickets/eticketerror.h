#pragma once
// Errors of the ticket services. Every message is the text shown to the operator; none of them
// ever carries an API key, a token or a password.
#include "sql/equilarerror.h"

// A request answered with an HTTP error status, wrapped in the operation's message.
class ETicketError : public EQuilarError {
public:
    using EQuilarError::EQuilarError;
};

// The request never got an answer: connection refused, name not found, time-out, TLS failure.
class ETransporteError : public EQuilarError {
public:
    using EQuilarError::EQuilarError;
};

// The answer is not the JSON the operation reads (syntax error or a required member missing).
class EJsonError : public EQuilarError {
public:
    using EQuilarError::EQuilarError;
};
