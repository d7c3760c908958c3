#include "platform/Conversoes.h"

#include "platform/Erros.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace {

// A blank is a space or a tab: a tab pasted into a box reads like a space.
bool EhBranco(char c) { return c == ' ' || c == '\t'; }

bool EhDigito(char c) { return c >= '0' && c <= '9'; }

// Value of a hexadecimal digit, or -1.
int ValorHexadecimal(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The message is built by concatenation: the user's text never becomes a format.
[[noreturn]] void ErroInteiro(std::string_view texto)
{
    throw ErroConversao("'" + std::string(texto) + "' is not a valid integer value");
}

[[noreturn]] void ErroReal(std::string_view texto)
{
    throw ErroConversao("'" + std::string(texto) + "' is not a valid floating point value");
}

// The "C" locale, made once: the conversion never follows the process locale.
locale_t LocaleC()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (c == static_cast<locale_t>(nullptr))
        throw Erro("The C locale is not available");
    return c;
}

constexpr uint64_t LimiteHexadecimal = 0xFFFFFFFFu;                   // 32-bit pattern
constexpr uint64_t LimitePositivo = std::numeric_limits<int32_t>::max();  // 2^31 - 1
constexpr uint64_t LimiteNegativo = LimitePositivo + 1;                // |INT32_MIN|

// Smallest extended value whose rounding to the nearest double is beyond
// DBL_MAX: DBL_MAX plus half an ulp (the tie rounds to even, i.e. to 2^1024).
constexpr long double LimiteDouble = 0x1.fffffffffffff8p1023L;

}  // namespace

int32_t TextoParaInteiro(std::string_view texto)
{
    size_t i = 0;
    const size_t n = texto.size();
    while (i < n && EhBranco(texto[i]))
        ++i;

    bool negativo = false;
    bool comSinal = false;
    if (i < n && (texto[i] == '-' || texto[i] == '+')) {
        negativo = texto[i] == '-';
        comSinal = true;
        ++i;
    }

    bool hexadecimal = false;
    if (i < n && (texto[i] == '$' || texto[i] == 'x' || texto[i] == 'X')) {
        hexadecimal = true;
        ++i;
    } else if (i + 1 < n && texto[i] == '0' && (texto[i + 1] == 'x' || texto[i + 1] == 'X')) {
        hexadecimal = true;
        i += 2;
    }
    if (hexadecimal && comSinal)
        ErroInteiro(texto);

    // The magnitude is accumulated in 64 bits and checked after every digit,
    // so any number of leading zeros is accepted and no digit string overflows.
    const uint64_t base = hexadecimal ? 16 : 10;
    const uint64_t limite = hexadecimal ? LimiteHexadecimal : (negativo ? LimiteNegativo : LimitePositivo);
    uint64_t magnitude = 0;
    const size_t inicio = i;
    for (; i < n; ++i) {
        const int digito = hexadecimal ? ValorHexadecimal(texto[i]) : (EhDigito(texto[i]) ? texto[i] - '0' : -1);
        if (digito < 0)
            ErroInteiro(texto);
        magnitude = magnitude * base + static_cast<uint64_t>(digito);
        if (magnitude > limite)
            ErroInteiro(texto);
    }
    if (i == inicio)
        ErroInteiro(texto);

    if (hexadecimal)
        return static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    return negativo ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
}

long double TextoParaReal(std::string_view texto, char separador)
{
    // The text is checked here and rewritten as a plain "C" number (sign,
    // digits, '.', digits, 'e', sign, digits) for strtold, which rounds
    // correctly to the 64-bit significand.
    std::string numero;
    numero.reserve(texto.size() + 2);

    size_t i = 0;
    const size_t n = texto.size();
    while (i < n && EhBranco(texto[i]))
        ++i;
    if (i < n && (texto[i] == '-' || texto[i] == '+'))
        numero += texto[i++];
    // A leading zero changes nothing and gives a lone separator its digit.
    numero += '0';

    bool mantissa = false;
    for (; i < n && EhDigito(texto[i]); ++i) {
        numero += texto[i];
        mantissa = true;
    }
    if (i < n && texto[i] == separador) {
        ++i;
        numero += '.';
        mantissa = true;
        for (; i < n && EhDigito(texto[i]); ++i)
            numero += texto[i];
    }
    if (!mantissa)
        ErroReal(texto);

    if (i < n && (texto[i] == 'E' || texto[i] == 'e')) {
        ++i;
        numero += 'e';
        if (i < n && (texto[i] == '-' || texto[i] == '+'))
            numero += texto[i++];
        const size_t inicio = i;
        for (; i < n && EhDigito(texto[i]); ++i)
            numero += texto[i];
        if (i == inicio)
            ErroReal(texto);
    }

    while (i < n && EhBranco(texto[i]))
        ++i;
    if (i != n)
        ErroReal(texto);

    // strtold raises the overflow and underflow flags on its own; hold the
    // environment so that no trap fires and no flag outlives the conversion.
    const locale_t c = LocaleC();
    std::fenv_t ambiente;
    std::feholdexcept(&ambiente);
    const long double valor = strtold_l(numero.c_str(), nullptr, c);
    std::fesetenv(&ambiente);

    // Beyond the extended range strtold gives an infinity. A value below the
    // smallest subnormal reads as 0 (and a subnormal one as itself).
    if (std::isinf(valor))
        ErroReal(texto);
    return valor;
}

double ArmazenarDouble(long double valor)
{
    // Compared explicitly: an x87 store would report the overflow only at the
    // next floating-point instruction. Infinities and NaNs store as themselves.
    if (std::isfinite(valor) && std::fabs(valor) >= LimiteDouble)
        throw ErroPontoFlutuante("Floating point overflow");
    return static_cast<double>(valor);
}
