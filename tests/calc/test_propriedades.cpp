// The further properties of a computed state, as the command line shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "calc/Calculo.h"
#include "calc/Csv.h"
#include "calc/ErroUso.h"
#include "calc/Propriedades.h"
#include "core/Constantes.h"
#include "core/Dieletrica.h"
#include "core/TensaoSuperficial.h"
#include "core/Transporte.h"
#include "core/Tvp03r.h"
#include "tests/calc/Atalhos.h"

namespace {

constexpr ModoCalculo MODOS[] = {ModoCalculo::padrao, ModoCalculo::exato};

Resposta Completo(int32_t opcao, double pBar, double valor, ModoCalculo modo = ModoCalculo::padrao)
{
    return Calcular(PedidoDeOpcao(opcao, pBar, valor, modo, true));
}

TEST(Propriedades, SinglePhaseStatesGetTheirModesOwnDerivatives)
{
    for (const auto& [opcao, p, valor] : {std::tuple{1, 80.0, 480.0}, {1, 1.0, 25.0}, {2, 10.0, 3000.0},
                                          {3, 190.0, 6.5}, {1, 0.01, 1300.0}}) {
        for (const ModoCalculo modo : MODOS) {
            SCOPED_TRACE(std::to_string(opcao) + " " + std::to_string(p) + " " + std::to_string(valor) +
                         (modo == ModoCalculo::exato ? " exato" : ""));
            const Resposta r = Completo(opcao, p, valor, modo);
            const PropriedadesCompletas& c = r.completas;
            ASSERT_TRUE(c.definidas);
            const TEquacao equacao = modo == ModoCalculo::exato ? TEquacao::publicada : TEquacao::guardada;
            const double v = r.estado.registro[slot::v], t = r.estado.registro[slot::t];
            double pp, u, h, s;
            TDerivadas d;
            Helmholtz2(equacao, v, t, pp, u, h, s, d);
            TTransporte tr;
            Transporte(v, t, tr, equacao);
            EXPECT_EQ(c.cp, d.cp);
            EXPECT_EQ(c.w, d.w);
            EXPECT_EQ(c.mujt, d.mujt);
            EXPECT_EQ(c.mu, tr.mu);
            EXPECT_EQ(c.lambda, tr.lambda);
            EXPECT_EQ(c.epsilon, ConstanteDieletrica(1000.0 / v, t + 273.15));
            EXPECT_GT(c.cp, c.cv);
            EXPECT_GT(c.w, 100.0);
            // Pr = cp mu / lambda, from the transport routine, is nu / a.
            EXPECT_NEAR(c.nu / c.a, c.prandtl, 1e-12 * c.prandtl);
            EXPECT_EQ(c.transporteExtrapolado, r.estado.temperatura > 900.0L);
            EXPECT_EQ(c.dieletricaExtrapolada, r.estado.temperatura > 600.0L);
            EXPECT_FALSE(c.pertoDaGuarda);
            EXPECT_FALSE(c.tensaoDefinida);
        }
    }
}

TEST(Propriedades, IdealGasAndLiquidLimits)
{
    // Dilute steam: kappa_s is cp/cv, epsilon one.
    const PropriedadesCompletas vapor = Completo(1, 0.01, 500.0).completas;
    EXPECT_NEAR(vapor.kappaS, vapor.cp / vapor.cv, 1e-4 * vapor.kappaS);
    EXPECT_NEAR(vapor.epsilon, 1.0, 1e-4);
    // Liquid at 25 C and 1 atm: epsilon 78.41 (IAPWS 1997 at IAPWS-95's density);
    // kappa_s = rho w^2 / p is some twenty thousand.
    const PropriedadesCompletas agua = Completo(1, 1.01325, 25.0).completas;
    EXPECT_NEAR(agua.epsilon, 78.41, 0.01);
    EXPECT_GT(agua.kappaS, 2e4);
    EXPECT_NEAR(agua.rho, 997.1, 0.1);
}

// Specific volume of the liquid at (p MPa, t C) by Newton from 1 cm3/g.
double VolumeDoLiquido(double p0, double t)
{
    double v = 1.0;
    for (int k = 0; k < 50; ++k) {
        double p, u, h, s;
        TDerivadas d;
        Helmholtz2(v, t, p, u, h, s, d);
        v -= (p - p0) / d.dpdv;
    }
    return v;
}

TEST(Propriedades, ExergiesCarryTheirSignAndMeetTheirDefinitions)
{
    // The dead state: liquid at 1.01325 bar and 25 C.
    const double v0 = VolumeDoLiquido(P0_EXERGIA, 25.0);
    double p0, u0, h0, s0;
    HELMHOLTZ(v0, 25.0, p0, u0, h0, s0);
    ASSERT_NEAR(h0, driver::H0, 1e-7);  // H0 is held to about ten digits
    const double T0 = driver::T0;
    const struct {
        int32_t opcao;
        double pBar, valor;
        int sinal;  // of the flow exergy
    } casos[] = {
        {1, 0.01, 25.0, -1},   // vapour below the atmosphere: -158.38 kJ/kg
        {4, 0.02, 0.5, -1},    // wet steam saturated below 25 C
        {1, 0.5, 25.0, -1},    // liquid below 1 atm
        {1, 10.0, 25.0, 1},    // compressed liquid
        {1, 10.0, 300.0, 1},   // superheated vapour
    };
    for (const auto& c : casos) {
        for (const ModoCalculo modo : MODOS) {
            SCOPED_TRACE(std::to_string(c.opcao) + " " + std::to_string(c.pBar) + " " + std::to_string(c.valor));
            const Resposta r = Completo(c.opcao, c.pBar, c.valor, modo);
            const TEstado& e = r.estado.registro;
            const PropriedadesCompletas& x = r.completas;
            EXPECT_EQ(x.exergiaFluxo > 0.0 ? 1 : -1, c.sinal);
            EXPECT_EQ(std::fabs(x.exergiaFluxo), static_cast<double>(r.estado.exergia)) << "the window shows its size";
            EXPECT_NEAR(x.exergiaFluxo, (e[slot::h] - driver::H0) - T0 * (e[slot::s] - driver::S0), 1e-9);
            const double sistema = (e[slot::u] - u0) + P0_EXERGIA * (e[slot::v] - v0) - T0 * (e[slot::s] - s0);
            EXPECT_NEAR(x.exergiaSistema, sistema, 1e-7);
            // From the state's own values alone, as the history's states read
            // back from a file have them: the same numbers.
            EXPECT_EQ(ExergiaDeFluxo(r.estado), x.exergiaFluxo);
            EXPECT_EQ(ExergiaDoSistema(r.estado), x.exergiaSistema);
            EXPECT_NEAR(x.rho, 1000.0 / e[slot::v], 1e-12 * x.rho);
            const double T = e[slot::t] + 273.15;
            EXPECT_NEAR(x.f, e[slot::u] - T * e[slot::s], 1e-9);
            EXPECT_NEAR(x.g, e[slot::h] - T * e[slot::s], 1e-9);
        }
    }
    EXPECT_NEAR(Completo(1, 0.01, 25.0).completas.exergiaFluxo, -158.38, 0.005);
    // At the dead-state temperature a liquid's flow exergy is v (p - p0) to
    // first order and its closed-system exergy only second order in p - p0.
    const PropriedadesCompletas abaixo = Completo(1, 0.5, 25.0).completas;
    EXPECT_NEAR(abaixo.exergiaFluxo, v0 * (0.05 - P0_EXERGIA), 1e-5);
    EXPECT_NEAR(abaixo.exergiaSistema, 0.0, 1e-6);
    const PropriedadesCompletas morto = Completo(1, 1.01325, 25.0).completas;
    EXPECT_NEAR(morto.exergiaFluxo, 0.0, 1e-7);  // the iteration meets p to its tolerance
    EXPECT_NEAR(morto.exergiaSistema, 0.0, 1e-7);
}

TEST(Propriedades, MixtureHasTheStateOnesAndTheSurfaceTensionOnly)
{
    const Resposta r = Completo(4, 1.01325, 0.5);
    const PropriedadesCompletas& c = r.completas;
    EXPECT_FALSE(c.definidas);
    ASSERT_TRUE(c.tensaoDefinida);
    EXPECT_EQ(c.sigma, TensaoSuperficial(r.estado.registro[slot::t] + 273.15));
    EXPECT_NEAR(c.sigma, 58.91, 0.01);  // at 100 C
    const auto valores = ValoresCompletos(c);
    for (std::size_t k = 0; k < NUMERO_DE_COMPLETAS; ++k) {
        const bool doEstado = COLUNAS_COMPLETAS[k].starts_with("exergia") || COLUNAS_COMPLETAS[k] == "rho_kgm3" ||
                              COLUNAS_COMPLETAS[k] == "f_kJkg" || COLUNAS_COMPLETAS[k] == "g_kJkg" ||
                              COLUNAS_COMPLETAS[k] == "sigma_mNm";
        EXPECT_EQ(valores[k].has_value(), doEstado) << COLUNAS_COMPLETAS[k];
    }
    std::string linha;
    AcrescentarCompletasCsv(linha, c);
    EXPECT_EQ(std::count(linha.begin(), linha.end(), ','), static_cast<long>(NUMERO_DE_COMPLETAS));
    EXPECT_EQ(linha.find(",,,,,,,,,"), 0u) << "the nine of a single phase come first, empty";

    const EstadoJanela vapor = CalcularOpcao(1, 10.0, 300.0);
    std::string cheia;
    AcrescentarCompletasCsv(cheia, CalcularPropriedadesCompletas(vapor, ModoCalculo::padrao));
    EXPECT_EQ(std::count(cheia.begin(), cheia.end(), ','), static_cast<long>(NUMERO_DE_COMPLETAS));
    EXPECT_EQ(cheia.find(",,"), std::string::npos);
    EXPECT_EQ(cheia.back(), ',') << "only sigma, of a saturated state, is empty";
    EXPECT_TRUE(ValoresCompletos(PropriedadesCompletas{})[9] == std::nullopt) << "nothing when not asked";
}

TEST(Propriedades, TheDefaultModeNearTaucSaysItsPropertiesAreTheGuardedOnes)
{
    // t where tau = tauc, at 190 bar: the default mode's properties there are
    // those of its guarded equation, and a note says so; not the exact mode's.
    const double tTauc = 1000.0 / 1.544912 - 273.15;
    for (const double dt : {0.1, -0.4, 0.6}) {
        SCOPED_TRACE(dt);
        const Resposta padrao = Completo(1, 190.0, tTauc + dt);
        const Resposta exato = Completo(1, 190.0, tTauc + dt, ModoCalculo::exato);
        const bool perto = std::fabs(dt) < PERTO_DA_GUARDA;
        EXPECT_EQ(padrao.completas.pertoDaGuarda, perto);
        EXPECT_FALSE(exato.completas.pertoDaGuarda);
        const auto avisos = AvisosDaResposta(padrao);
        EXPECT_EQ(std::find(avisos.begin(), avisos.end(), std::string_view(AVISO_PERTO_DA_GUARDA)) != avisos.end(),
                  perto);
    }
}

}  // namespace
