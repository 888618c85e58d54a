/*
 * Strips, formats and checks CPF and CNPJ numbers through a C interface and a QString interface
 * that share the same helpers. Every routine first keeps only ASCII digits. Formatar punctuates 11
 * or 14 digits and leaves other lengths unchanged, and Valido recomputes both check digits and
 * compares. The C functions return pointers into a thread_local buffer kept separately by each
 * function.
 */
#include "cgccpf.h"

#include <string>
#include <string_view>

namespace {

bool Digito(char c) { return c >= '0' && c <= '9'; }

std::string SoDigitos(std::string_view s)
{
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        if (Digito(c)) r.push_back(c);
    return r;
}

std::string Formatar(const std::string& d)
{
    if (d.size() == 11)
        return d.substr(0, 3) + '.' + d.substr(3, 3) + '.' + d.substr(6, 3) + '-' + d.substr(9, 2);
    if (d.size() == 14)
        return d.substr(0, 2) + '.' + d.substr(2, 3) + '.' + d.substr(5, 3) + '/' + d.substr(8, 4) + '-'
            + d.substr(12, 2);
    return d;
}

int Val(char c) { return c - '0'; }

// d holds digits only.
bool Valido(const std::string& d)
{
    const int n = static_cast<int>(d.size());
    // Fewer than 9 digits fail here. From 9 to 11 digits the number is checked as a CPF, from 12
    // up as a CNPJ, and the expected text is always 11 or 14 long, so only those exact lengths can
    // pass.
    if (n <= 8) return false;
    std::string esperado;
    if (n <= 11) {
        int s1 = 0;
        // Example 111444777: s1 is 234 and 234 % 11 is 3, so dv1 is 3. s2 is 126 and 126 % 11 is
        // 5, giving "11144477735". a adds 9 to s2 only when the first remainder was 10.
        for (int i = 1; i <= 9; ++i) s1 += i * Val(d[i - 1]);
        const int r1 = s1 % 11;
        int dv1 = r1, a = 0;
        if (r1 == 10) {
            dv1 = 0;
            a = 9;
        }
        int s2 = a;
        for (int i = 1; i <= 9; ++i) s2 += (10 - i) * Val(d[i - 1]);
        const int r2 = s2 % 11;
        const int dv2 = r2 == 10 ? 0 : r2;
        esperado = d.substr(0, 9) + char('0' + dv1) + char('0' + dv2);
    } else {
        // Weights 2..9 repeating, from the last digit towards the first.
        auto dv = [](const std::string& base) {
            int soma = 0, peso = 2;
            for (int i = static_cast<int>(base.size()) - 1; i >= 0; --i) {
                soma += peso * Val(base[i]);
                peso = peso == 9 ? 2 : peso + 1;
            }
            const int r = soma % 11;
            return char('0' + (r < 2 ? 0 : 11 - r));
        };
        esperado = d.substr(0, 12);
        esperado += dv(esperado);
        esperado += dv(esperado);
    }
    return d == esperado;
}

// A null C pointer becomes empty text, which yields "" from the formatting functions and 0 from
// CgcCpfValido.
std::string Texto(const char* p) { return p ? std::string(p) : std::string(); }

} // namespace

extern "C" {

const char* desFormataCGCCPF(const char* texto)
{
    // The pointer stays valid until the next call of this same function on this thread.
    thread_local std::string buf;
    buf = SoDigitos(Texto(texto));
    return buf.c_str();
}

const char* formataCGCCPF(const char* texto)
{
    thread_local std::string buf;
    buf = Formatar(SoDigitos(Texto(texto)));
    return buf.c_str();
}

int CgcCpfValido(const char* texto) { return Valido(SoDigitos(Texto(texto))) ? 1 : 0; }

char* des(char* texto)
{
    if (!texto) return texto;
    // The write pointer never runs ahead of the read pointer, so each byte is read before it can
    // be overwritten.
    char* w = texto;
    for (const char* r = texto; *r; ++r)
        if (Digito(*r)) *w++ = *r;
    *w = '\0';
    return texto;
}

} // extern "C"

namespace cgccpf {

namespace {
std::string Digitos(const QString& texto)
{
    std::string r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r.push_back(char(c.unicode()));
    return r;
}
} // namespace

QString desFormataCGCCPF(const QString& texto) { return QString::fromStdString(Digitos(texto)); }

QString formataCGCCPF(const QString& texto) { return QString::fromStdString(Formatar(Digitos(texto))); }

bool CgcCpfValido(const QString& texto) { return Valido(Digitos(texto)); }

} // namespace cgccpf
