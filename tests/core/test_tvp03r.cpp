#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/Th2o_1r.h"
#include "core/Tvp03r.h"
#include "platform/Erros.h"
#include "platform/PontoFlutuante.h"

namespace {

struct CasoPotencia {
    long double x;
    int32_t n;
    long double esperado;
};

TEST(Potencia, MultipliesNTimesAndGivesOneForNonPositiveExponents)
{
    const CasoPotencia casos[] = {
        {0.0L, 0, 1.0L},  {5.0L, 0, 1.0L},    {-2.0L, 3, -8.0L}, {-0.5L, 2, 0.25L},
        {3.0L, 5, 243.0L}, {7.0L, -1, 1.0L},  {0.0L, -3, 1.0L},  {0.0L, 2, 0.0L},
        {1.5L, 1, 1.5L},
    };
    for (const auto& c : casos)
        EXPECT_EQ(POTENCIA(c.x, c.n), c.esperado) << "POTENCIA(" << static_cast<double>(c.x) << ", " << c.n << ")";
}

TEST(ExpEstendido, AgreesWithTheLibraryToAFewUnitsOfTheExtendedLastPlace)
{
    long double pior = 0.0L;
    long double onde = 0.0L;
    for (long double x = -100.0L; x < 5.0L; x += 0.000731L) {
        const long double esperado = std::exp(x);
        const long double erro = std::fabs(ExpEstendido(x) - esperado) / esperado;
        if (erro > pior) {
            pior = erro;
            onde = x;
        }
    }
    // 3e-19 is about three units of the extended last place; a double-precision
    // result (1e-16) or a wrong table entry fails.
    EXPECT_LT(pior, 3e-19L) << "at x = " << static_cast<double>(onde);
    EXPECT_EQ(ExpEstendido(0.0L), 1.0L);
}

TEST(ExpEstendido, FarArgumentsUnderflowSilentlyAndOverflowFaults)
{
    long double r = -1.0L;
    CalculoProtegido([&] { r = ExpEstendido(-20000.0L); });
    EXPECT_EQ(r, 0.0L);
    try {
        CalculoProtegido([&] { r = ExpEstendido(20000.0L); });
        FAIL() << "no fault, r = " << static_cast<double>(r);
    } catch (const ErroPontoFlutuante& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

TEST(Helmholtz, EnthalpyMinusInternalEnergyIsPressureTimesVolume)
{
    // Liquid, vapour and supercritical states across the range of the equation.
    const double volumes[] = {0.95, 1.0, 1.1, 1.6, 3.0, 10.0, 100.0, 1000.0, 100000.0};
    const double temperaturas[] = {0.01, 25.0, 100.0, 250.0, 374.0, 450.0, 800.0, 1300.0};
    for (double v : volumes) {
        for (double t : temperaturas) {
            double p, u, h, s;
            HELMHOLTZ(v, t, p, u, h, s);
            const double pv = p * v;
            EXPECT_NEAR(h - u, pv, 1e-12 * (std::fabs(h) + std::fabs(u) + std::fabs(pv)))
                << "v = " << v << " cm3/g, t = " << t << " C";
        }
    }
}

TEST(Helmholtz, ZerosOfEnergyAndEntropyAtTheTriplePointLiquid)
{
    TEstado estado;
    estado[slot::p] = 22.088 * PSAT(0.01);
    estado[slot::x] = 0.0;
    int32_t regiao = 0;
    CalculoProtegido([&] { ESTADO(4, regiao, estado); });
    EXPECT_NEAR(estado[slot::t], 0.01, 1e-6);
    EXPECT_NEAR(estado[slot::u], 0.0, 0.02);
    EXPECT_NEAR(estado[slot::s], 0.0, 1e-4);
}

TEST(Helmholtz, DeadStateLiquidReproducesTheDriverConstants)
{
    // Liquid at 25 C and the volume where p = 0.101325 MPa (secant iteration
    // to the last bit): h0 and s0 of the exergy, which were taken at a solver's
    // volume and so agree to about ten digits.
    double v0 = 1.0, v1 = 1.001, p0, p1, u, h, s;
    HELMHOLTZ(v0, 25.0, p0, u, h, s);
    for (int i = 0; i < 50; ++i) {
        HELMHOLTZ(v1, 25.0, p1, u, h, s);
        if (p1 == 0.101325 || p1 == p0)
            break;
        const double v2 = v1 - (p1 - 0.101325) * (v1 - v0) / (p1 - p0);
        v0 = v1;
        p0 = p1;
        v1 = v2;
    }
    HELMHOLTZ(v1, 25.0, p1, u, h, s);
    ASSERT_NEAR(p1, 0.101325, 1e-12);
    EXPECT_NEAR(h, 104.971920046949, 104.97 * 2e-10);
    EXPECT_NEAR(s, 0.367375382011459, 0.367 * 2e-10);
}

TEST(Helmholtz, DeadStateThroughTheDriverHasNoExergy)
{
    TEstado estado;
    estado[slot::p] = 0.101325;
    estado[slot::t] = 25.0;
    int32_t regiao = 0;
    CalculoProtegido([&] { ESTADO(1, regiao, estado); });
    ASSERT_EQ(regiao, 1);
    EXPECT_NEAR(estado[slot::ex], 0.0, 1e-7);
}

TEST(Helmholtz, NonPositiveDensityIsAnInvalidOperation)
{
    double p = 0, u = 0, h = 0, s = 0;
    try {
        CalculoProtegido([&] { HELMHOLTZ(-1.0, 25.0, p, u, h, s); });
        FAIL() << "no fault for v < 0, s = " << s;
    } catch (const ErroPontoFlutuante& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    // The environment is restored: the next computation runs normally.
    CalculoProtegido([&] { HELMHOLTZ(1.0, 25.0, p, u, h, s); });
    EXPECT_TRUE(std::isfinite(s));
}

TEST(Psat, CriticalPointAndCheckpoints)
{
    EXPECT_NEAR(PSAT(374.136), 1.0, 1e-15);
    // Near the triple point the line lies just above the lowest accepted pressure.
    const double p_triplo = 22.088 * PSAT(0.01);
    EXPECT_GT(p_triplo, 0.0006109);
    EXPECT_LT(p_triplo, 0.0006120);
    // Boiling at one standard atmosphere.
    EXPECT_NEAR(22.088 * PSAT(100.0), 0.101325, 0.0002);
    // At 65 C only F1 contributes: ln(ps/pc) = 1e-5 tau (374.136 - 65) F1.
    const double tau = 1000.0 / (65.0 + 273.15);
    EXPECT_NEAR(std::log(PSAT(65.0)), 0.00001 * tau * (374.136 - 65.0) * -741.9242, 1e-13);
    // Monotonic below the critical temperature.
    double anterior = 0.0;
    for (double t = 0.01; t < 374.0; t += 7.3) {
        EXPECT_GT(PSAT(t), anterior) << "t = " << t;
        anterior = PSAT(t);
    }
}

TEST(Exergia, ZeroAtTheDeadStateAndLinearOtherwise)
{
    EXPECT_EQ(EXERGIA(104.97, 104.97, 298.15, 0.3674, 0.3674), 0.0);
    EXPECT_EQ(EXERGIA(500.0, 500.0, 1e6, 2.0, 2.0), 0.0);
    EXPECT_NEAR(EXERGIA(3000.0, 100.0, 300.0, 7.0, 0.5), 2900.0 - 300.0 * 6.5, 1e-9);
}

// The four outputs come from one Helmholtz function, so they obey the Gibbs
// relations: du = T ds - p dv and dh = T ds + v dp. Central differences along
// v at fixed t and along t at fixed v; a coefficient or derivative that is
// wrong in one output and not the others breaks them.
TEST(Helmholtz, OutputsObeyTheGibbsRelations)
{
    struct Estado {
        const char* nome;
        double v;  // cm3/g
        double t;  // C
    } estados[] = {
        {"cold liquid", 1.0002, 5.0},   {"liquid", 1.04, 100.0},     {"hot liquid", 1.5, 340.0},
        {"dense fluid", 2.5, 380.0},    {"vapour", 200.0, 200.0},    {"supercritical", 10.0, 600.0},
        {"low-pressure gas", 1e5, 50.0}, {"hot gas", 50.0, 1300.0},
    };
    for (const auto& e : estados) {
        for (const bool aoLongoDeV : {true, false}) {
            SCOPED_TRACE(std::string(e.nome) + (aoLongoDeV ? " along v" : " along t"));
            // The liquid is stiff: a small step keeps the truncation error down.
            const double dv = aoLongoDeV ? (e.v < 3.0 ? 1e-6 : 1e-4) * e.v : 0.0;
            const double dt = aoLongoDeV ? 0.0 : 1e-3;
            double p1, u1, h1, s1, p2, u2, h2, s2, p, u, h, s;
            HELMHOLTZ(e.v - dv, e.t - dt, p1, u1, h1, s1);
            HELMHOLTZ(e.v + dv, e.t + dt, p2, u2, h2, s2);
            HELMHOLTZ(e.v, e.t, p, u, h, s);
            const double T = e.t + 273.15;
            const double du = u2 - u1, ds = s2 - s1, dh = h2 - h1, dp = p2 - p1;
            const double pdv = p * 2 * dv, vdp = e.v * dp;
            EXPECT_NEAR(du, T * ds - pdv, 1e-6 * (std::fabs(du) + std::fabs(T * ds) + std::fabs(pdv)));
            EXPECT_NEAR(dh, T * ds + vdp, 1e-6 * (std::fabs(dh) + std::fabs(T * ds) + std::fabs(vdp)));
        }
    }
}

}  // namespace
