#include "platform/Conversoes.h"
#include "platform/Erros.h"
#include "platform/PontoFlutuante.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace {

const std::string SufixoInteiro = "' is not a valid integer value";
const std::string SufixoReal = "' is not a valid floating point value";

// The message of the conversion error that conversao raises, or "" when it raises none.
template <class F>
std::string MensagemDoErro(F&& conversao)
{
    try {
        conversao();
    } catch (const ErroConversao& e) {
        return e.what();
    }
    return "";
}

// ---------------------------------------------------------------- integers

struct CasoInteiro {
    const char* texto;
    int32_t valor;
};

void PrintTo(const CasoInteiro& caso, std::ostream* os) { *os << '"' << caso.texto << '"'; }

class InteiroValido : public testing::TestWithParam<CasoInteiro> {};

TEST_P(InteiroValido, Converte)
{
    EXPECT_EQ(TextoParaInteiro(GetParam().texto), GetParam().valor) << '"' << GetParam().texto << '"';
}

INSTANTIATE_TEST_SUITE_P(Decimal, InteiroValido,
    testing::Values(CasoInteiro{"0", 0}, CasoInteiro{"1", 1}, CasoInteiro{"42", 42},
                    CasoInteiro{"   42", 42}, CasoInteiro{"\t 7", 7}, CasoInteiro{"+5", 5},
                    CasoInteiro{"-17", -17}, CasoInteiro{"-0", 0}, CasoInteiro{"007", 7},
                    CasoInteiro{"2147483647", INT32_MAX}, CasoInteiro{"-2147483648", INT32_MIN},
                    CasoInteiro{"+2147483647", INT32_MAX},
                    CasoInteiro{"000000000000002147483647", INT32_MAX}));

INSTANTIATE_TEST_SUITE_P(Hexadecimal, InteiroValido,
    testing::Values(CasoInteiro{"$2", 2}, CasoInteiro{"  $2", 2}, CasoInteiro{"$ff", 255},
                    CasoInteiro{"$Ff", 255}, CasoInteiro{"x1A", 26}, CasoInteiro{"X1a", 26},
                    CasoInteiro{"0x10", 16}, CasoInteiro{"0X10", 16}, CasoInteiro{"$0", 0},
                    CasoInteiro{"$7FFFFFFF", INT32_MAX}, CasoInteiro{"$80000000", INT32_MIN},
                    CasoInteiro{"$FFFFFFFF", -1}, CasoInteiro{"0xfffffffe", -2},
                    CasoInteiro{"$00000000FFFFFFFF", -1}));

class InteiroInvalido : public testing::TestWithParam<const char*> {};

TEST_P(InteiroInvalido, DaMensagemComOTextoInteiro)
{
    const std::string texto = GetParam();
    EXPECT_EQ(MensagemDoErro([&] { TextoParaInteiro(texto); }), "'" + texto + SufixoInteiro);
}

INSTANTIATE_TEST_SUITE_P(Forma, InteiroInvalido,
    testing::Values("", " ", "\t", "-", "+", "1 ", " 1 ", "1\t", "1a", "a1", "- 1", "1 2", "--1",
                    "+-1", "1.0", "1,0", "1e3", "١", "\xEF\xBC\x91" /* fullwidth 1 */, "ação",
                    "%s%n%d"));

INSTANTIATE_TEST_SUITE_P(Limites, InteiroInvalido,
    testing::Values("2147483648", "-2147483649", "+2147483648", "99999999999999999999999",
                    "$100000000", "0x1FFFFFFFF"));

INSTANTIATE_TEST_SUITE_P(Hexadecimal, InteiroInvalido,
    testing::Values("$", "x", "X", "0x", "0X", "$ ", "$G", "0xg", "$1 ", "-$10", "+$10", "-0x10",
                    "+x1", "- $1", "$-1", "$$1", "0$1", "00x1", "$0x1"));

// ---------------------------------------------------------------- reals

struct CasoReal {
    const char* texto;
    char separador;
    long double valor;
};

void PrintTo(const CasoReal& caso, std::ostream* os)
{
    *os << '"' << caso.texto << "\" with '" << caso.separador << "'";
}

class RealValido : public testing::TestWithParam<CasoReal> {};

// Exact comparison: every expected value is the correctly rounded extended
// value of its literal, which is what the conversion must deliver.
TEST_P(RealValido, ConverteComPrecisaoEstendida)
{
    const CasoReal& caso = GetParam();
    const long double valor = TextoParaReal(caso.texto, caso.separador);
    EXPECT_EQ(valor, caso.valor) << '"' << caso.texto << "\" with '" << caso.separador << "'";
    EXPECT_EQ(std::signbit(valor), std::signbit(caso.valor)) << '"' << caso.texto << '"';
}

INSTANTIATE_TEST_SUITE_P(Ponto, RealValido,
    testing::Values(CasoReal{"0", '.', 0.0L}, CasoReal{"80", '.', 80.0L},
                    CasoReal{"  80", '.', 80.0L}, CasoReal{"80 ", '.', 80.0L},
                    CasoReal{" \t80 \t", '.', 80.0L}, CasoReal{"+1.5", '.', 1.5L},
                    CasoReal{"-1.5", '.', -1.5L}, CasoReal{"1.", '.', 1.0L},
                    CasoReal{".5", '.', 0.5L}, CasoReal{"-.5", '.', -0.5L},
                    CasoReal{".", '.', 0.0L}, CasoReal{"-.", '.', -0.0L},
                    CasoReal{"-0", '.', -0.0L}, CasoReal{"007.25", '.', 7.25L},
                    CasoReal{"0.1", '.', 0.1L}, CasoReal{"0.006109", '.', 0.006109L},
                    CasoReal{"3.14159265358979323846264338327950288", '.',
                             3.14159265358979323846264338327950288L},
                    CasoReal{"1e3", '.', 1000.0L}, CasoReal{"1E+3", '.', 1000.0L},
                    CasoReal{"2.5e-3", '.', 2.5e-3L}, CasoReal{"1E003", '.', 1000.0L},
                    CasoReal{".e5", '.', 0.0L}, CasoReal{"1.e2", '.', 100.0L},
                    CasoReal{"    4.0338E-002", '.', 4.0338e-2L},
                    CasoReal{"1E400", '.', 1e400L}, CasoReal{"-1e4932", '.', -1e4932L},
                    CasoReal{"1e-4940", '.', 1e-4940L},
                    CasoReal{"1E-5000", '.', 0.0L}, CasoReal{"-1E-5000", '.', -0.0L},
                    CasoReal{"0e99999999999999999999", '.', 0.0L}));

INSTANTIATE_TEST_SUITE_P(Virgula, RealValido,
    testing::Values(CasoReal{"1,5", ',', 1.5L}, CasoReal{",5", ',', 0.5L},
                    CasoReal{",", ',', 0.0L}, CasoReal{"-12,25E+1 ", ',', -122.5L},
                    CasoReal{"    8,0000E+001", ',', 80.0L}, CasoReal{"80", ',', 80.0L}));

struct CasoRealInvalido {
    const char* texto;
    char separador;
};

void PrintTo(const CasoRealInvalido& caso, std::ostream* os)
{
    *os << '"' << caso.texto << "\" with '" << caso.separador << "'";
}

class RealInvalido : public testing::TestWithParam<CasoRealInvalido> {};

TEST_P(RealInvalido, DaMensagemComOTextoInteiro)
{
    const std::string texto = GetParam().texto;
    EXPECT_EQ(MensagemDoErro([&] { TextoParaReal(texto, GetParam().separador); }),
              "'" + texto + SufixoReal);
}

INSTANTIATE_TEST_SUITE_P(Forma, RealInvalido,
    testing::Values(CasoRealInvalido{"", '.'}, CasoRealInvalido{"   ", '.'},
                    CasoRealInvalido{"abc", '.'}, CasoRealInvalido{"+", '.'},
                    CasoRealInvalido{"-", '.'}, CasoRealInvalido{"--1", '.'},
                    CasoRealInvalido{"+-1", '.'}, CasoRealInvalido{"- 1", '.'},
                    CasoRealInvalido{"1 2", '.'}, CasoRealInvalido{"1.5x", '.'},
                    CasoRealInvalido{"1.2.3", '.'}, CasoRealInvalido{"..", '.'},
                    CasoRealInvalido{"inf", '.'}, CasoRealInvalido{"nan", '.'},
                    CasoRealInvalido{"0x10", '.'}, CasoRealInvalido{"$10", '.'},
                    CasoRealInvalido{"1_000", '.'}, CasoRealInvalido{"ação", '.'},
                    CasoRealInvalido{"%s%n", '.'}));

INSTANTIATE_TEST_SUITE_P(Expoente, RealInvalido,
    testing::Values(CasoRealInvalido{"E5", '.'}, CasoRealInvalido{"e5", '.'},
                    CasoRealInvalido{"-E5", '.'}, CasoRealInvalido{"1E", '.'},
                    CasoRealInvalido{"1e+", '.'}, CasoRealInvalido{"1e-", '.'},
                    CasoRealInvalido{"1e 5", '.'}, CasoRealInvalido{"1 e5", '.'},
                    CasoRealInvalido{"1e5.0", '.'}, CasoRealInvalido{"1e5e5", '.'},
                    CasoRealInvalido{"1e++5", '.'}));

INSTANTIATE_TEST_SUITE_P(OutroSeparador, RealInvalido,
    testing::Values(CasoRealInvalido{"1.5", ','}, CasoRealInvalido{".", ','},
                    CasoRealInvalido{"1,5", '.'}, CasoRealInvalido{",", '.'},
                    CasoRealInvalido{"1,000.5", '.'}, CasoRealInvalido{"1.000,5", ','},
                    CasoRealInvalido{"1,000,000", ','}));

INSTANTIATE_TEST_SUITE_P(ForaDoEstendido, RealInvalido,
    testing::Values(CasoRealInvalido{"1E5000", '.'}, CasoRealInvalido{"-1E5000", '.'},
                    CasoRealInvalido{"1e99999999999999999999", '.'},
                    CasoRealInvalido{"1,2e4933", ','}));

// The conversion leaves no floating-point flag behind, even when the text
// overflows or underflows the extended range inside strtold.
TEST(TextoParaReal, NaoDeixaIndicadoresDePontoFlutuante)
{
    for (const char* texto : {"1E-5000", "1e-4940", "0.1", "1E5000"}) {
        std::feclearexcept(FE_ALL_EXCEPT);
        try {
            TextoParaReal(texto, '.');
        } catch (const ErroConversao&) {
        }
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << texto;
    }
}

// The process locale (as Qt sets it from the environment) must not change
// which separator is accepted.
TEST(TextoParaReal, IgnoraALocaleDoProcesso)
{
    const std::string anterior = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    EXPECT_EQ(TextoParaReal("1.25", '.'), 1.25L);
    EXPECT_EQ(TextoParaReal("1,25", ','), 1.25L);
    EXPECT_THROW(TextoParaReal("1,25", '.'), ErroConversao);
    std::setlocale(LC_NUMERIC, anterior.c_str());
}

// With the faults trapped, as during a command, a text beyond the extended
// range is still a conversion error and an underflowing one still reads 0;
// nothing is left for the end of the computation to report.
TEST(TextoParaReal, ComFalhasArmadas)
{
    std::string mensagem;
    long double minimo = -1;
    CalculoProtegido([&] {
        mensagem = MensagemDoErro([] { TextoParaReal("1E5000", '.'); });
        minimo = TextoParaReal("1E-5000", '.');
    });
    EXPECT_EQ(mensagem, "'1E5000" + SufixoReal);
    EXPECT_EQ(minimo, 0.0L);
}

// ---------------------------------------------------------------- storing

struct CasoArmazenar {
    long double valor;
    double esperado;
};

void PrintTo(const CasoArmazenar& caso, std::ostream* os) { *os << caso.valor; }

class ArmazenarValido : public testing::TestWithParam<CasoArmazenar> {};

TEST_P(ArmazenarValido, DaODoubleMaisProximo)
{
    const double guardado = ArmazenarDouble(GetParam().valor);
    EXPECT_EQ(guardado, GetParam().esperado);
    EXPECT_EQ(std::signbit(guardado), std::signbit(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(Valores, ArmazenarValido,
    testing::Values(CasoArmazenar{1.5L, 1.5}, CasoArmazenar{-0.0L, -0.0},
                    CasoArmazenar{0.1L, 0.1}, CasoArmazenar{DBL_MAX, DBL_MAX},
                    CasoArmazenar{-DBL_MAX, -DBL_MAX},
                    // just below DBL_MAX + half an ulp: still rounds down to DBL_MAX
                    CasoArmazenar{std::nextafter(0x1.fffffffffffff8p1023L, 0.0L), DBL_MAX},
                    CasoArmazenar{-std::nextafter(0x1.fffffffffffff8p1023L, 0.0L), -DBL_MAX},
                    // underflow is silent: subnormal or zero
                    CasoArmazenar{0x1p-1074L, 0x1p-1074}, CasoArmazenar{1e-400L, 0.0},
                    CasoArmazenar{-1e-400L, -0.0},
                    CasoArmazenar{std::numeric_limits<long double>::infinity(),
                                  std::numeric_limits<double>::infinity()}));

TEST(ArmazenarDouble, NaNContinuaNaN)
{
    EXPECT_TRUE(std::isnan(ArmazenarDouble(std::numeric_limits<long double>::quiet_NaN())));
}

TEST(ArmazenarDouble, ForaDoDoubleEhEstouro)
{
    for (const long double valor : {0x1.fffffffffffff8p1023L, -0x1.fffffffffffff8p1023L, 1e309L,
                                    1e400L, -1e4000L, LDBL_MAX}) {
        try {
            ArmazenarDouble(valor);
            ADD_FAILURE() << "no fault storing " << valor;
        } catch (const ErroPontoFlutuante& e) {
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
    }
}

// A temperature typed as 1E400 converts, but storing it in its slot faults.
TEST(ArmazenarDouble, TextoAlemDoDoubleConverteMasNaoSeGuarda)
{
    const long double t = TextoParaReal("1E400", '.');
    EXPECT_EQ(t, 1e400L);
    EXPECT_THROW(ArmazenarDouble(t), ErroPontoFlutuante);
}

TEST(ArmazenarDouble, ComFalhasArmadas)
{
    double guardado = 0;
    CalculoProtegido([&] { guardado = ArmazenarDouble(DBL_MAX); });
    EXPECT_EQ(guardado, DBL_MAX);
    try {
        CalculoProtegido([] { ArmazenarDouble(1e400L); });
        ADD_FAILURE() << "no fault storing 1e400";
    } catch (const ErroPontoFlutuante& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

// The lowest pressure, 0.006109 bar, divided by 10 in extended precision and
// rounded once to a double, is the double nearest 0.0006109 MPa; the same
// division in double precision would land one ulp lower.
TEST(ArmazenarDouble, PressaoMinimaDivididaEmEstendido)
{
    const long double bar = TextoParaReal("0.006109", '.');
    EXPECT_EQ(ArmazenarDouble(bar / 10), 0.0006109);
    volatile double emDouble = static_cast<double>(bar);
    EXPECT_LT(emDouble / 10.0, 0.0006109) << "the fixture no longer tells the two apart";
}

// ---------------------------------------------------------------- error box

TEST(TextoCaixaErro, AcrescentaPontoFinalDepoisDeCodigoMaiorQueOPonto)
{
    struct Caso {
        const char* mensagem;
        const char* caixa;
    };
    for (const Caso& caso : {Caso{"'abc' is not a valid floating point value",
                                  "'abc' is not a valid floating point value."},
                             Caso{"I/O error 103", "I/O error 103."},
                             Caso{"Floating point overflow", "Floating point overflow."},
                             Caso{"a/", "a/."}, Caso{"a0", "a0."}, Caso{"ação", "ação."},
                             Caso{"a.", "a."}, Caso{"a ", "a "}, Caso{"a,", "a,"},
                             Caso{"a-", "a-"}, Caso{"a)", "a)"}, Caso{"a'", "a'"},
                             Caso{"", ""}})
        EXPECT_EQ(TextoCaixaErro(caso.mensagem), caso.caixa) << '"' << caso.mensagem << '"';
}

TEST(TextoCaixaErro, MensagemDeConversaoComEspacoFinalGanhaPonto)
{
    const std::string mensagem = MensagemDoErro([] { TextoParaInteiro("1 "); });
    EXPECT_EQ(TextoCaixaErro(mensagem), "'1 ' is not a valid integer value.");
}

}  // namespace
