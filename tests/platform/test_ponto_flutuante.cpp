#include <cfenv>
#include <cfloat>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/Erros.h"
#include "platform/PontoFlutuante.h"

namespace {

// Values the compiler cannot fold.
volatile double zero = 0.0;
volatile double menosUm = -1.0;
volatile double enorme = DBL_MAX;
volatile long double zeroLongo = 0.0L;
volatile double minusculo = DBL_MIN;

std::string Falha(void (*calculo)())
{
    try {
        CalculoProtegido(calculo);
    } catch (const ErroPontoFlutuante& e) {
        return e.what();
    }
    return "(no fault)";
}

TEST(PontoFlutuante, FaultsBecomeErrorsWithTheirMessages)
{
    struct Caso {
        const char* nome;
        void (*calculo)();
        const char* mensagem;
    };
    const Caso casos[] = {
        {"log of a negative (x87)", [] { volatile long double r = std::log(static_cast<long double>(menosUm)); (void)r; },
         "Invalid floating point operation"},
        {"0/0 (SSE)", [] { volatile double r = zero / zero; (void)r; }, "Invalid floating point operation"},
        {"1/0 (x87)", [] { volatile long double r = 1.0L / zeroLongo; (void)r; }, "Floating point division by zero"},
        {"1/0 (SSE)", [] { volatile double r = 1.0 / zero; (void)r; }, "Floating point division by zero"},
        {"DBL_MAX * 2 (SSE)", [] { volatile double r = enorme * 2.0; (void)r; }, "Floating point overflow"},
        {"exp(20000) (x87)", [] { volatile long double r = std::exp(20000.0L + zeroLongo); (void)r; },
         "Floating point overflow"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Falha(c.calculo), c.mensagem) << c.nome;
}

TEST(PontoFlutuante, UnderflowDenormalsAndInexactStaySilent)
{
    double r = 0;
    CalculoProtegido([&] {
        volatile double d = minusculo / 1e10;  // denormal
        volatile double u = d * d;             // underflow to zero
        r = d + u + 1.0 / 3.0;
    });
    EXPECT_NEAR(r, 1.0 / 3.0, 1e-15);
}

TEST(PontoFlutuante, EnvironmentIsRestoredAfterAFault)
{
    fenv_t antes;
    fegetenv(&antes);
    EXPECT_EQ(Falha([] { volatile double r = 1.0 / zero; (void)r; }), "Floating point division by zero");
    EXPECT_EQ(fegetexcept(), 0);  // no trap left enabled
    // The same fault is caught again: SIGFPE is not left blocked.
    EXPECT_EQ(Falha([] { volatile double r = 1.0 / zero; (void)r; }), "Floating point division by zero");
    // Outside a protected computation faults are silent.
    volatile double infinito = 1.0 / zero;
    EXPECT_TRUE(std::isinf(infinito));
    std::feclearexcept(FE_ALL_EXCEPT);
    fesetenv(&antes);
}

TEST(PontoFlutuante, FaultStopsTheComputationAtOnce)
{
    volatile int passos = 0;
    try {
        CalculoProtegido([&] {
            passos = passos + 1;
            volatile double r = zero / zero;
            (void)r;
            passos = passos + 1;
        });
    } catch (const ErroPontoFlutuante& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_EQ(passos, 1);
}

TEST(PontoFlutuante, OtherErrorsPassThroughAndRestoreTheEnvironment)
{
    EXPECT_THROW(CalculoProtegido([] { throw ErroCalculo("x"); }), ErroCalculo);
    EXPECT_EQ(fegetexcept(), 0);
}

}  // namespace
