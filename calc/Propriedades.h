#pragma once

#include <array>
#include <string>
#include <string_view>

struct EstadoJanela;

// The further properties of a single-phase state, from the second derivatives
// of the fundamental equation and the transport correlations at its (v, t).
struct PropriedadesCompletas {
    bool definidas = false;  // false for a saturated mixture or an unstable state: nothing to show
    double cp = 0;           // kJ/(kg K)
    double cv = 0;           // kJ/(kg K)
    double w = 0;            // m/s, speed of sound
    double kappa = 0;        // 1/MPa, isothermal compressibility
    double alfa = 0;         // 1/K, isobaric expansion
    double mujt = 0;         // K/MPa, Joule-Thomson coefficient
    double mu = 0;           // µPa s, viscosity
    double lambda = 0;       // mW/(m K), thermal conductivity
    double prandtl = 0;      // -
    bool transporteExtrapolado = false;  // above 900 C, beyond the transport correlations
};

// The note a state carries when its transport properties are extrapolated.
inline constexpr char AVISO_TRANSPORTE_EXTRAPOLADO[] =
    "viscosidade e condutividade extrapoladas acima de 900 °C";

// The further properties of a computed state (inside the fault protection).
// A saturated mixture (region 2) has none.
PropriedadesCompletas CalcularPropriedadesCompletas(const EstadoJanela& estado);

// Their batch columns, after `regiao` and before `aviso`.
inline constexpr std::array<std::string_view, 9> COLUNAS_COMPLETAS = {
    "cp_kJkgK", "cv_kJkgK", "w_ms", "kappa_1MPa", "alfa_1K", "mujt_KMPa", "mu_uPas", "lambda_mWmK", "prandtl"};

// Their labels for the one-state form, in the same order, with units.
inline constexpr std::array<std::string_view, 9> ROTULOS_COMPLETOS = {
    "Cp (kJ/kg°C)",          "Cv (kJ/kg°C)",          "Vel. do Som (m/s)",
    "Compressib. (1/MPa)",   "Expansiv. (1/K)",       "Joule-Thomson (K/MPa)",
    "Viscosidade (µPa s)",   "Condutiv. (mW/m K)",    "Prandtl"};

// The nine values in that order.
std::array<double, 9> ValoresCompletos(const PropriedadesCompletas& p);

// Appends COLUNAS_COMPLETAS, each after a comma; empty fields when not defined.
void AcrescentarCompletasCsv(std::string& linha, const PropriedadesCompletas& p);

// Appends as many empty fields, each after a comma (a failed row).
void AcrescentarCompletasVaziasCsv(std::string& linha);
