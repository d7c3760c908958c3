#include "platform/Conversoes.h"
#include "platform/Formato.h"
#include "platform/PontoFlutuante.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct CasoFormato {
    long double valor;
    char separador;
    const char* texto;
};

void PrintTo(const CasoFormato& caso, std::ostream* os)
{
    *os << caso.valor << " with '" << caso.separador << "'";
}

class Formato : public testing::TestWithParam<CasoFormato> {};

TEST_P(Formato, Texto)
{
    const CasoFormato& caso = GetParam();
    EXPECT_EQ(FormatarNumero(caso.valor, caso.separador), caso.texto)
        << "value " << static_cast<double>(caso.valor) << " with '" << caso.separador << "'";
}

constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Comuns, Formato,
    testing::Values(CasoFormato{80.0L, '.', "    8.0000E+001"},
                    CasoFormato{480.0L, '.', "    4.8000E+002"},
                    CasoFormato{0.040338L, '.', "    4.0338E-002"},
                    CasoFormato{-1.5L, '.', "   -1.5000E+000"},
                    CasoFormato{1.0L, '.', "    1.0000E+000"},
                    CasoFormato{3025.6L, '.', "    3.0256E+003"},
                    CasoFormato{80.0L, ',', "    8,0000E+001"},
                    CasoFormato{-0.0005L, ',', "   -5,0000E-004"}));

INSTANTIATE_TEST_SUITE_P(Arredondamento, Formato,
    testing::Values(CasoFormato{1.23454L, '.', "    1.2345E+000"},
                    CasoFormato{1.23456L, '.', "    1.2346E+000"},
                    CasoFormato{123456.0L, '.', "    1.2346E+005"},
                    CasoFormato{123455.0L, '.', "    1.2346E+005"},   // exact tie, half-up
                    CasoFormato{-123455.0L, '.', "   -1.2346E+005"},  // away from zero
                    CasoFormato{1.00005L, '.', "    1.0001E+000"},
                    CasoFormato{0.25L, '.', "    2.5000E-001"},
                    CasoFormato{2.00015L, '.', "    2.0002E+000"}));

INSTANTIATE_TEST_SUITE_P(ProximaPotencia, Formato,
    testing::Values(CasoFormato{999.995L, '.', "    1.0000E+003"},
                    CasoFormato{9.99995L, '.', "    1.0000E+001"},
                    CasoFormato{-9.99995e-3L, '.', "   -1.0000E-002"},
                    CasoFormato{9.99994L, '.', "    9.9999E+000"},
                    CasoFormato{99.99950L, ',', "    1,0000E+002"},
                    CasoFormato{9.99995e-100L, '.', "    1.0000E-099"},
                    CasoFormato{9.99995e99L, '.', "    1.0000E+100"},
                    CasoFormato{9.99999999999999999999L, '.', "    1.0000E+001"}));

INSTANTIATE_TEST_SUITE_P(Especiais, Formato,
    testing::Values(CasoFormato{0.0L, '.', "    0.0000E+000"},
                    CasoFormato{-0.0L, '.', "    0.0000E+000"},
                    CasoFormato{-0.0L, ',', "    0,0000E+000"},
                    CasoFormato{Inf, '.', "            INF"},
                    CasoFormato{-Inf, '.', "           -INF"},
                    CasoFormato{NaN, '.', "            NAN"},
                    CasoFormato{-NaN, ',', "            NAN"}));

INSTANTIATE_TEST_SUITE_P(Expoentes, Formato,
    testing::Values(CasoFormato{1e-5L, '.', "    1.0000E-005"},
                    CasoFormato{1e100L, '.', "    1.0000E+100"},
                    CasoFormato{-1e-100L, '.', "   -1.0000E-100"},
                    CasoFormato{DBL_MAX, '.', "    1.7977E+308"},
                    CasoFormato{0x1p-1074L, '.', "    4.9407E-324"},
                    CasoFormato{1e400L, '.', "    1.0000E+400"},
                    CasoFormato{1e4000L, '.', "   1.0000E+4000"},
                    CasoFormato{-1e4000L, '.', "  -1.0000E+4000"},
                    CasoFormato{LDBL_MAX, '.', "   1.1897E+4932"},
                    CasoFormato{-LDBL_MAX, ',', "  -1,1897E+4932"},
                    CasoFormato{std::numeric_limits<long double>::denorm_min(), '.',
                                "   3.6452E-4951"}));

// Exact decimal expansion of v, far beyond the 18 digits of the format.
std::string Expansao(long double v)
{
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.30Le", v);
    return texto;
}

// The sixth digit is taken from the 18-digit form, not from the exact value:
// just below the tie 1.23455 by less than half a unit of the 18th digit, the
// 18-digit form is 1.23455000000000000 and rounds up; a little further below,
// it is 1.23454999999999990 and rounds down.
TEST(FormatoDezoitoDigitos, DecideOArredondamento)
{
    const long double quaseEmpate = 1.23455L - 1e-18L;
    const long double abaixo = 1.23455L - 1e-16L;
    ASSERT_EQ(Expansao(quaseEmpate).substr(0, 12), "1.2345499999") << Expansao(quaseEmpate);
    ASSERT_EQ(Expansao(abaixo).substr(0, 12), "1.2345499999") << Expansao(abaixo);

    EXPECT_EQ(FormatarNumero(quaseEmpate, '.'), "    1.2346E+000");
    EXPECT_EQ(FormatarNumero(-quaseEmpate, '.'), "   -1.2346E+000");
    EXPECT_EQ(FormatarNumero(abaixo, '.'), "    1.2345E+000");
}

// Every finite value fills exactly the field of 15 characters, with the
// separator second (or third after a minus sign).
TEST(FormatoLargura, QuinzeCaracteres)
{
    for (long double magnitude = 1e-4900L; magnitude < 1e4900L; magnitude *= 1.37e37L) {
        for (const long double v : {magnitude, -magnitude}) {
            const std::string texto = FormatarNumero(v, ',');
            ASSERT_EQ(texto.size(), 15u) << texto;
            const size_t virgula = texto.find_first_not_of(' ') + (v < 0 ? 2 : 1);
            EXPECT_EQ(texto[virgula], ',') << texto;
            EXPECT_EQ(texto[virgula + 5], 'E') << texto;
        }
    }
}

// Results are formatted right after a computation, possibly with the faults
// still trapped: the extremes must not fault on the way to their text.
TEST(FormatoComFalhasArmadas, ExtremosSemFalha)
{
    for (const long double v : {LDBL_MAX, -LDBL_MAX, std::numeric_limits<long double>::denorm_min(),
                                Inf, -Inf, NaN, 999.995L, 0.0L}) {
        const std::string esperado = FormatarNumero(v, '.');
        std::string texto;
        CalculoProtegido([&] { texto = FormatarNumero(v, '.'); });
        EXPECT_EQ(texto, esperado);
    }
}

// A rendered value read back as it stands in its box gives the value rounded
// to five digits, so a second press repeats the first.
TEST(FormatoIdaEVolta, TextoDaCaixaRelido)
{
    for (const char separador : {'.', ','}) {
        for (const long double v : {80.0L, 480.0L, -1.5L, 0.0L, 1e-300L, 3025.61234L}) {
            const std::string texto = FormatarNumero(v, separador);
            const long double relido = TextoParaReal(texto, separador);
            EXPECT_EQ(FormatarNumero(relido, separador), texto);
        }
        EXPECT_EQ(TextoParaReal(FormatarNumero(80.0L, separador), separador), 80.0L);
        EXPECT_EQ(TextoParaReal(FormatarNumero(3025.61234L, separador), separador), 3025.6L);
    }
}

// Qt sets the process locale from the environment; the text must follow only
// the separator it is given.
TEST(FormatoLocale, IgnoraALocaleDoProcesso)
{
    const std::string anterior = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    EXPECT_EQ(FormatarNumero(80.0L, '.'), "    8.0000E+001");
    EXPECT_EQ(FormatarNumero(1.23456L, ','), "    1,2346E+000");
    std::setlocale(LC_NUMERIC, anterior.c_str());
}

}  // namespace
