#pragma once
// Brazilian tax numbers (CPF: 11 digits, CNPJ: 14 digits).
//
// C interface, exported by libquilar_cgccpf.so for programs that dlopen it:
//  - Text is UTF-8, zero-terminated. A null pointer is taken as the empty text.
//  - desFormataCGCCPF and formataCGCCPF return a pointer to a buffer owned by the library,
//    one per function and per thread: it stays valid until the same function is called again
//    on the same thread. Copy the text if it must live longer. Never free it.
//  - CgcCpfValido returns 1 when the digits form a valid CPF or CNPJ, otherwise 0.
//  - des removes every character that is not "0".."9" from the caller's buffer, in place, and
//    returns the same pointer (null stays null).
// Only the ASCII digits count as digits; every other byte (including the bytes of multi-byte
// UTF-8 characters) is dropped.

#if defined(__GNUC__)
#define QUILAR_CGCCPF_API __attribute__((visibility("default")))
#else
#define QUILAR_CGCCPF_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

QUILAR_CGCCPF_API const char* desFormataCGCCPF(const char* texto);
QUILAR_CGCCPF_API const char* formataCGCCPF(const char* texto);
QUILAR_CGCCPF_API int CgcCpfValido(const char* texto);
QUILAR_CGCCPF_API char* des(char* texto);

#ifdef __cplusplus
}

#include <QString>

// The same routines on Qt text, for the program's own code.
namespace cgccpf {
QUILAR_CGCCPF_API QString desFormataCGCCPF(const QString& texto);
QUILAR_CGCCPF_API QString formataCGCCPF(const QString& texto);
QUILAR_CGCCPF_API bool CgcCpfValido(const QString& texto);
} // namespace cgccpf
#endif
