// The saturation line's expansions against the Newton solution in extended
// precision, on a dense grid of pressures from the triple point to their end.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Constantes.h"
#include "core/EquacaoEstendida.h"
#include "core/ExpansoesSaturacao.h"
#include "core/Th2o_1r.h"
#include "core/Tvpglobr.h"
#include "platform/PontoFlutuante.h"

namespace {

using LD = long double;
constexpr LD ULP = 0x1p-52L;
constexpr LD KELVIN = 273.15L;
// MPa: the spread of p that the equation's own evaluation in extended
// precision leaves at a fixed (v, t) near the critical point (measured: 2e-15
// to 5e-15 over neighbouring volumes): it bounds how well any volume there
// is determined.
constexpr LD RUIDO_P = 5e-15L;

// The scales of the generator: T in K, u and h at least 2000 kJ/kg, s at
// least 10 kJ/(kg K).
LD Escala(int f, LD valor)
{
    switch (f) {
    case 0: return valor + KELVIN;
    case 2: case 3: case 6: case 7: return std::fmax(std::fabs(valor), 2000.0L);
    case 4: case 8: return std::fmax(std::fabs(valor), 10.0L);
    default: return std::fabs(valor);
    }
}

const char* const NOMES[9] = {"tSat", "vL", "uL", "hL", "sL", "vV", "uV", "hV", "sV"};

struct Erros {
    double ulps[9] = {};  // largest, in units of the scale's last place
};

// 100001 pressures evenly in ln p, both ends included, each checked against
// the extended solution (continued from the previous pressure). Up to 190 bar
// every value lies within 1.5 units in the last place (0.82 at most,
// measured); above, within that plus what the evaluation's noise leaves of
// the reference itself (toward the spinodal the liquid's volume is
// determined only to some hundreds of units in the last place).
TEST(ExpansoesSaturacao, EveryValueIsTheExtendedSolutionToTheLastPlaces)
{
    const int n = 100000;
    const LD a = std::log(static_cast<LD>(faixa::P_MINIMA)), b = std::log(static_cast<LD>(PressaoFimExpansoes()));
    // The seed: the default driver's saturation at the lowest pressure.
    TEstado e;
    e[slot::p] = faixa::P_MINIMA;
    e[slot::x] = 0.5;
    int32_t regiao;
    EsquecerSaturacao();
    CalculoProtegido([&] { ESTADO(4, regiao, e); });
    LD t = TSat, vL = Liquido[slot::v], vV = Vapor[slot::v];
    Erros abaixo, acima;
    long falhas = 0;
    for (int i = 0; i <= n; ++i) {
        double p = static_cast<double>(std::exp(a + (b - a) * i / n));
        if (i == 0)
            p = faixa::P_MINIMA;
        if (i == n)
            p = PressaoFimExpansoes();
        t = TSatEstendida(p, t);
        ASSERT_TRUE(VolumeEstendido(p, t, true, vL)) << p;
        ASSERT_TRUE(VolumeEstendido(p, t, false, vV)) << p;
        const TEquacaoEstendida l = EquacaoEstendida(vL, t), v = EquacaoEstendida(vV, t);
        TSaturacaoExpandida x;
        ASSERT_TRUE(SaturacaoExpandida(p, SAT_TUDO, x)) << p;
        const LD referencia[9] = {t, vL, l.u, l.h, l.s, vV, v.u, v.h, v.s};
        const double valor[9] = {x.tSat, x.vL, x.uL, x.hL, x.sL, x.vV, x.uV, x.hV, x.sV};
        // What the noise leaves of the reference volumes, and through them of u, h and s.
        const LD ruidoL = RUIDO_P / std::fabs(l.dpdv), ruidoV = RUIDO_P / std::fabs(v.dpdv);
        const LD ruido[9] = {0, ruidoL, std::fabs(l.dudv) * ruidoL, std::fabs(l.dhdv) * ruidoL,
                             std::fabs(l.dsdv) * ruidoL, ruidoV, std::fabs(v.dudv) * ruidoV,
                             std::fabs(v.dhdv) * ruidoV, std::fabs(v.dsdv) * ruidoV};
        const bool ate190 = p <= faixa::P_MAXIMA;
        Erros& erros = ate190 ? abaixo : acima;
        for (int f = 0; f < 9; ++f) {
            const LD ulp = Escala(f, referencia[f]) * ULP;
            const LD erro = std::fabs(valor[f] - referencia[f]);
            erros.ulps[f] = std::fmax(erros.ulps[f], static_cast<double>(erro / ulp));
            const LD tolerancia = 1.5L * ulp + (ate190 ? 0.0L : 2.0L * ruido[f]);
            if (!(erro <= tolerancia) && ++falhas <= 20)
                ADD_FAILURE() << NOMES[f] << " at " << p << " MPa: " << static_cast<double>(erro / ulp) << " ulps";
        }
    }
    std::string texto = "largest error in ulps up to 190 bar:";
    char campo[64];
    for (int f = 0; f < 9; ++f) {
        std::snprintf(campo, sizeof campo, " %s %.3f", NOMES[f], abaixo.ulps[f]);
        texto += campo;
    }
    texto += "; above:";
    for (int f = 0; f < 9; ++f) {
        std::snprintf(campo, sizeof campo, " %s %.3f", NOMES[f], acima.ulps[f]);
        texto += campo;
    }
    RecordProperty("erros", texto);
    std::printf("%s\n", texto.c_str());
}

// The ends of the range are inside, what lies beyond is refused, and the
// values asked for are the only ones written.
TEST(ExpansoesSaturacao, TheRangeAndTheValuesAskedFor)
{
    TSaturacaoExpandida x{};
    EXPECT_TRUE(SaturacaoExpandida(faixa::P_MINIMA, SAT_TUDO, x));
    EXPECT_NEAR(x.tSat, 0.00084, 1e-5);
    EXPECT_TRUE(SaturacaoExpandida(PressaoFimExpansoes(), SAT_TUDO, x));
    EXPECT_LT(PressaoFimExpansoes(), PressaoEspinodalLiquida());
    EXPECT_GT(PressaoFimExpansoes(), PressaoEspinodalLiquida() * (1.0 - 2e-6));
    for (const double p : {std::nextafter(faixa::P_MINIMA, 0.0), std::nextafter(PressaoFimExpansoes(), 30.0), 0.0,
                           -1.0, std::nan(""), HUGE_VAL}) {
        TSaturacaoExpandida y{1, 2, 3, 4, 5, 6, 7, 8, 9};
        EXPECT_FALSE(SaturacaoExpandida(p, SAT_TUDO, y)) << p;
        EXPECT_EQ(y.tSat, 1.0);
        EXPECT_EQ(y.sV, 9.0);
    }
    TSaturacaoExpandida y{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    ASSERT_TRUE(SaturacaoExpandida(1.0, SAT_T | SAT_HV, y));
    EXPECT_NEAR(y.tSat, 179.9, 0.1);
    EXPECT_NEAR(y.hV, 2778.1, 0.1);
    EXPECT_EQ(y.vL, -1.0);
    EXPECT_EQ(y.sL, -1.0);
    EXPECT_EQ(y.vV, -1.0);
}

}  // namespace
