// Tax-number routines: through the C exports of the shared library (as another program loads it)
// and through the Qt versions the program calls.
#include "cgccpf.h"

#include <QString>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using FnTexto = const char* (*)(const char*);
using FnValido = int (*)(const char*);
using FnDes = char* (*)(char*);

class CgcCpfExportado : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        handle = dlopen(QUILAR_BINARY_DIR "/src/cgccpf/libquilar_cgccpf.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        desFormata = reinterpret_cast<FnTexto>(dlsym(handle, "desFormataCGCCPF"));
        formata = reinterpret_cast<FnTexto>(dlsym(handle, "formataCGCCPF"));
        valido = reinterpret_cast<FnValido>(dlsym(handle, "CgcCpfValido"));
        desFn = reinterpret_cast<FnDes>(dlsym(handle, "des"));
    }
    static void TearDownTestSuite()
    {
        if (handle) dlclose(handle);
        handle = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(desFormata, nullptr);
        ASSERT_NE(formata, nullptr);
        ASSERT_NE(valido, nullptr);
        ASSERT_NE(desFn, nullptr);
    }
    static inline void* handle = nullptr;
    static inline FnTexto desFormata = nullptr, formata = nullptr;
    static inline FnValido valido = nullptr;
    static inline FnDes desFn = nullptr;
};

// Check digits of the valid numbers come from the usual CPF/CNPJ rules, computed apart from the code.
struct CasoValido { const char* texto; bool valido; };
const CasoValido kValidos[] = {
    {"111.444.777-35", true},
    {"11144477735", true},
    {"11144477736", false},       // last digit changed
    {"111.444.777-25", false},    // first check digit changed
    {"529.982.247-25", true},
    {"30401198006", true},        // first remainder 10: first check digit 0
    {"59245195970", true},        // second check digit 0
    {"64618508990", true},
    {"11111111111", true},        // equal digits are not refused
    {"111444777", false},         // 9 digits: the check digits are missing
    {"1114447773", false},        // 10 digits
    {"11.222.333/0001-81", true},
    {"11222333000181", true},
    {"11222333000182", false},    // last digit changed
    {"26484756469609", true},     // first remainder 0: first check digit 0
    {"47201986039508", true},     // first remainder 1: first check digit 0
    {"22453832364050", true},     // second remainder 1: second check digit 0
    {"22453832364051", false},
    {"112223330001", false},      // 12 digits
    {"1122233300018", false},     // 13 digits
    {"112223330001810", false},   // 15 digits
    {"12345678", false},
    {"", false},
    {"CPF 111 444 777 35!", true}, // any non-digit is ignored
};

struct CasoFormato { const char* entrada; const char* bare; const char* formatado; };
const CasoFormato kFormatos[] = {
    {"111.444.777-35", "11144477735", "111.444.777-35"},
    {"11144477735", "11144477735", "111.444.777-35"},
    {"11222333000181", "11222333000181", "11.222.333/0001-81"},
    {"11.222.333/0001-81", "11222333000181", "11.222.333/0001-81"},
    {"a1-2b3", "123", "123"},
    {"1234567890", "1234567890", "1234567890"},
    {"sem dígitos", "", ""},
    {"", "", ""},
};

} // namespace

TEST_F(CgcCpfExportado, ValidacaoPelaBibliotecaCarregada)
{
    for (const auto& c : kValidos) EXPECT_EQ(valido(c.texto), c.valido ? 1 : 0) << c.texto;
    EXPECT_EQ(valido(nullptr), 0);
}

TEST_F(CgcCpfExportado, FormatacaoPelaBibliotecaCarregada)
{
    for (const auto& c : kFormatos) {
        EXPECT_STREQ(desFormata(c.entrada), c.bare) << c.entrada;
        EXPECT_STREQ(formata(c.entrada), c.formatado) << c.entrada;
    }
    EXPECT_STREQ(formata(nullptr), "");
}

TEST_F(CgcCpfExportado, ResultadoDeCadaFuncaoTemBufferProprio)
{
    const char* a = desFormata("11.222.333/0001-81");
    const char* b = formata("11144477735");
    EXPECT_STREQ(a, "11222333000181");
    EXPECT_STREQ(b, "111.444.777-35");
}

TEST_F(CgcCpfExportado, DesRemoveNaoDigitosNoProprioBuffer)
{
    char buf[] = "11.222.333/0001-81 ç";
    char* r = desFn(buf);
    EXPECT_EQ(r, buf);
    EXPECT_STREQ(buf, "11222333000181");
    char vazio[] = "";
    EXPECT_STREQ(desFn(vazio), "");
    EXPECT_EQ(desFn(nullptr), nullptr);
}

TEST(CgcCpfQt, MesmosResultadosQueAExportacao)
{
    for (const auto& c : kValidos)
        EXPECT_EQ(cgccpf::CgcCpfValido(QString::fromUtf8(c.texto)), c.valido) << c.texto;
    for (const auto& c : kFormatos) {
        EXPECT_EQ(cgccpf::desFormataCGCCPF(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.bare)) << c.entrada;
        EXPECT_EQ(cgccpf::formataCGCCPF(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.formatado)) << c.entrada;
    }
    // Digits of other scripts are not "0".."9".
    EXPECT_EQ(cgccpf::desFormataCGCCPF(QString::fromUtf8("1٢3")), QStringLiteral("13"));
}
