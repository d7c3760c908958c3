#include "calc/Propriedades.h"

#include <cmath>

#include "calc/Calculo.h"
#include "calc/Csv.h"
#include "core/Constantes.h"
#include "core/Dieletrica.h"
#include "core/TensaoSuperficial.h"
#include "core/Transporte.h"
#include "core/Tvp03r.h"
#include "platform/PontoFlutuante.h"

namespace {

constexpr long double KG_POR_G = 1000.0L;        // (kg/m3) per (g/cm3)
constexpr long double PA_POR_MPA = 1e6L;         // Pa/MPa
constexpr long double PAS_POR_MICROPAS = 1e-6L;  // Pa s per µPa s
constexpr long double W_POR_MW = 1e-3L;          // W per mW
constexpr long double J_POR_KJ = 1e3L;           // J per kJ
// t (C) at which tau = 1000/T equals tauc = 1.544912 of the fundamental equation.
constexpr long double T_TAUC = 1000.0L / 1.544912L - equacao::KELVIN;

}  // namespace

namespace {

// The closed system's exergy from u (kJ/kg), v (cm3/g) and s (kJ/(kg K)): with
// u0 + p0 v0 = h0 (p0 v in MPa cm3/g = kJ/kg) it is u + p0 v - h0 - T0 (s - s0).
long double ExergiaSistema(long double u, long double v, long double s)
{
    return (u + static_cast<long double>(P0_EXERGIA) * v - driver::H0) -
           static_cast<long double>(driver::T0) * (s - driver::S0);
}

PropriedadesCompletas Propriedades(const TEstado& e, bool mistura, ModoCalculo modo)
{
    PropriedadesCompletas r;
    const long double v = e[slot::v];  // cm3/g
    const long double T = e[slot::t] + equacao::KELVIN;
    r.calculadas = true;
    // The driver's exergy is the signed flow exergy.
    r.exergiaFluxo = e[slot::ex];
    r.exergiaSistema = static_cast<double>(ExergiaSistema(e[slot::u], v, e[slot::s]));
    r.rho = static_cast<double>(KG_POR_G / v);
    r.f = static_cast<double>(e[slot::u] - T * e[slot::s]);
    r.g = static_cast<double>(e[slot::h] - T * e[slot::s]);

    if (mistura) {
        r.tensaoDefinida = T <= T_CRITICA_TENSAO;
        if (r.tensaoDefinida)
            CalculoProtegido([&] { r.sigma = TensaoSuperficial(static_cast<double>(T)); });
        return r;
    }
    const TEquacao equacao = modo == ModoCalculo::exato ? TEquacao::publicada : TEquacao::guardada;
    TDerivadas d{};
    TTransporte transporte{};
    CalculoProtegido([&] {
        double p, u, h, s;
        Helmholtz2(equacao, e[slot::v], e[slot::t], p, u, h, s, d);
        if (d.estavel) {
            Transporte(e[slot::v], e[slot::t], transporte, equacao);
            if (T >= T_MINIMA_DIELETRICA)
                r.epsilon = ConstanteDieletrica(r.rho, static_cast<double>(T));
        }
    });
    if (!d.estavel)
        return r;
    r.definidas = true;
    r.dieletricaDefinida = T >= T_MINIMA_DIELETRICA;
    r.cp = d.cp;
    r.cv = d.cv;
    r.w = d.w;
    r.kappa = d.kappaT;
    r.alfa = d.alfa;
    r.mujt = d.mujt;
    r.mu = transporte.mu;
    r.lambda = transporte.lambda;
    r.prandtl = transporte.prandtl;
    const long double rho = r.rho;
    // -(v/p) (dp/dv)_s = rho w^2 / p.
    r.kappaS = static_cast<double>(rho * d.w * d.w / (e[slot::p] * PA_POR_MPA));
    r.nu = static_cast<double>(transporte.mu * PAS_POR_MICROPAS / rho);
    r.a = static_cast<double>(transporte.lambda * W_POR_MW / (rho * d.cp * J_POR_KJ));
    r.transporteExtrapolado = transporte.extrapolado;
    r.dieletricaExtrapolada = T > T_MAXIMA_DIELETRICA;
    r.pertoDaGuarda = modo == ModoCalculo::padrao && std::fabs(e[slot::t] - T_TAUC) < PERTO_DA_GUARDA;
    return r;
}

}  // namespace

namespace {

// Whether a state carries the driver's record (one read back from a batch's
// columns has its values only).
bool TemRegistro(const EstadoJanela& estado)
{
    return estado.registro[slot::v] > 0;
}

}  // namespace

double ExergiaDeFluxo(const EstadoJanela& estado)
{
    if (TemRegistro(estado))
        return estado.registro[slot::ex];
    return EXERGIA(static_cast<double>(estado.entalpia), driver::H0, driver::T0, static_cast<double>(estado.entropia),
                   driver::S0);
}

double ExergiaDoSistema(const EstadoJanela& estado)
{
    const TEstado& e = estado.registro;
    if (TemRegistro(estado))
        return static_cast<double>(ExergiaSistema(e[slot::u], e[slot::v], e[slot::s]));
    return static_cast<double>(ExergiaSistema(estado.energia, estado.volume * CM3G_POR_M3KG, estado.entropia));
}

PropriedadesCompletas CalcularPropriedadesCompletas(const EstadoJanela& estado, ModoCalculo modo)
{
    return Propriedades(estado.registro, estado.regiao == regiao::mistura, modo);
}

PropriedadesCompletas CalcularPropriedadesDaFase(const TEstado& fase, ModoCalculo modo)
{
    return Propriedades(fase, false, modo);
}

std::array<std::optional<double>, NUMERO_DE_COMPLETAS> ValoresCompletos(const PropriedadesCompletas& p)
{
    std::array<std::optional<double>, NUMERO_DE_COMPLETAS> valores{};
    if (!p.calculadas)
        return valores;
    auto fase = [&p](double x) { return p.definidas ? std::optional<double>(x) : std::nullopt; };
    valores = {fase(p.cp),   fase(p.cv),       fase(p.w),       fase(p.kappa),   fase(p.alfa),
               fase(p.mujt), fase(p.mu),       fase(p.lambda),  fase(p.prandtl), p.exergiaFluxo,
               p.exergiaSistema, p.rho,        p.f,             p.g,             fase(p.kappaS),
               fase(p.nu),   fase(p.a),
               p.definidas && p.dieletricaDefinida ? std::optional<double>(p.epsilon) : std::nullopt,
               p.tensaoDefinida ? std::optional<double>(p.sigma) : std::nullopt};
    return valores;
}

void AcrescentarCompletasCsv(std::string& linha, const PropriedadesCompletas& p, const DialetoCsv& dialeto)
{
    for (const std::optional<double>& valor : ValoresCompletos(p)) {
        linha += dialeto.separador;
        if (valor)
            AcrescentarNumeroCsv(linha, *valor, dialeto);
    }
}

void AcrescentarCompletasVaziasCsv(std::string& linha, const DialetoCsv& dialeto)
{
    linha.append(COLUNAS_COMPLETAS.size(), dialeto.separador);
}
