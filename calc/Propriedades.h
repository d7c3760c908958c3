#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calc/Csv.h"
#include "core/Tvpglobr.h"

struct EstadoJanela;
enum class ModoCalculo;

// The further properties of a state: those of every state (the signed
// exergies, density, Helmholtz and Gibbs energies), those of a single phase
// from the second derivatives of the fundamental equation as the mode
// evaluates it and the transport and dielectric correlations at its (v, t),
// and the surface tension of a saturated state.
struct PropriedadesCompletas {
    bool calculadas = false;  // asked for and computed: the properties of every state are set
    // Every state.
    double exergiaFluxo = 0;    // kJ/kg, (h - h0) - T0 (s - s0), signed
    double exergiaSistema = 0;  // kJ/kg, (u - u0) + p0 (v - v0) - T0 (s - s0), signed
    double rho = 0;             // kg/m3
    double f = 0;               // kJ/kg, Helmholtz energy u - T s
    double g = 0;               // kJ/kg, Gibbs energy h - T s
    // A stable single phase (false for a saturated mixture or an unstable state).
    bool definidas = false;
    double cp = 0;           // kJ/(kg K)
    double cv = 0;           // kJ/(kg K)
    double w = 0;            // m/s, speed of sound
    double kappa = 0;        // 1/MPa, isothermal compressibility
    double alfa = 0;         // 1/K, isobaric expansion
    double mujt = 0;         // K/MPa, Joule-Thomson coefficient
    double mu = 0;           // µPa s, viscosity
    double lambda = 0;       // mW/(m K), thermal conductivity
    double prandtl = 0;      // -
    double kappaS = 0;       // -, isentropic exponent -(v/p) (dp/dv)_s
    double nu = 0;           // m2/s, kinematic viscosity
    double a = 0;            // m2/s, thermal diffusivity
    double epsilon = 0;      // -, static dielectric constant
    bool dieletricaDefinida = false;  // from 238 K up (the release's pole lies at 228 K)
    bool transporteExtrapolado = false;  // above 900 C, beyond the transport correlations
    bool dieletricaExtrapolada = false;  // above 600 C, beyond the dielectric correlation
    // In the default mode within PERTO_DA_GUARDA of the temperature where
    // tau = tauc: the properties are those of the guarded equation.
    bool pertoDaGuarda = false;
    // A saturated state (region 2) up to the surface-tension release's critical temperature.
    bool tensaoDefinida = false;
    double sigma = 0;        // mN/m, surface tension
};

// The notes a state carries with its further properties.
inline constexpr char AVISO_TRANSPORTE_EXTRAPOLADO[] =
    "viscosidade e condutividade extrapoladas acima de 900 °C";
inline constexpr char AVISO_DIELETRICA_EXTRAPOLADA[] = "constante dielétrica extrapolada acima de 600 °C";
inline constexpr char AVISO_PERTO_DA_GUARDA[] =
    "a menos de 0,5 K de 374,1361 °C as propriedades adicionais do modo padrão seguem a guarda da sua equação e "
    "diferem das do modo exato";

// K: the band about the temperature where tau = tauc (374.1361 C) in which
// the default mode's further properties depart from the exact mode's by more
// than 1e-3 (relative; 1 % within 0.05 K, and none within 2 mK).
inline constexpr double PERTO_DA_GUARDA = 0.5;

// The dead state's pressure, with T0, h0 and s0 of the state driver.
inline constexpr double P0_EXERGIA = 0.101325;  // MPa

// The signed exergies of a state from its own values, as the further
// properties give them (kJ/kg): the flow exergy (h - h0) - T0 (s - s0) and the
// closed system's (u - u0) + p0 (v - v0) - T0 (s - s0): those of the further
// properties to the last bit from the driver's record; a state read back from
// a batch's columns, which has no record, has them from its values (within an
// ulp or two: a mixture's flow exergy is its phases' mixed).
double ExergiaDeFluxo(const EstadoJanela& estado);
double ExergiaDoSistema(const EstadoJanela& estado);

// The further properties of a computed state in its mode (inside the fault protection).
PropriedadesCompletas CalcularPropriedadesCompletas(const EstadoJanela& estado, ModoCalculo modo);

// Those of a saturated phase (a record of slots 1 to 7, as option 4 gives it
// for x = 0 or 1) as the single phase at its (v, t).
PropriedadesCompletas CalcularPropriedadesDaFase(const TEstado& fase, ModoCalculo modo);

// Their batch columns, after `regiao` and before `aviso`: first those of a
// single phase as they have always been, then the rest.
inline constexpr std::size_t NUMERO_DE_COMPLETAS = 19;
inline constexpr std::array<std::string_view, NUMERO_DE_COMPLETAS> COLUNAS_COMPLETAS = {
    "cp_kJkgK",   "cv_kJkgK",   "w_ms",         "kappa_1MPa",          "alfa_1K",
    "mujt_KMPa",  "mu_uPas",    "lambda_mWmK",  "prandtl",             "exergia_fluxo_kJkg",
    "exergia_sistema_kJkg",     "rho_kgm3",     "f_kJkg",              "g_kJkg",
    "kappa_s",    "nu_m2s",     "a_m2s",        "epsilon",             "sigma_mNm"};

// Their labels for the one-state form, in the same order, with units.
inline constexpr std::array<std::string_view, NUMERO_DE_COMPLETAS> ROTULOS_COMPLETOS = {
    "Cp (kJ/kg°C)",          "Cv (kJ/kg°C)",          "Vel. do Som (m/s)",
    "Compressib. (1/MPa)",   "Expansiv. (1/K)",       "Joule-Thomson (K/MPa)",
    "Viscosidade (µPa s)",   "Condutiv. (mW/m K)",    "Prandtl",
    "Exergia Fluxo (kJ/kg)", "Exergia Sistema (kJ/kg)", "Massa Esp. (kg/m3)",
    "Helmholtz (kJ/kg)",     "Gibbs (kJ/kg)",         "Expoente Isentróp.",
    "Visc. Cinem. (m2/s)",   "Difusiv. Térm. (m2/s)", "Const. Dielétrica",
    "Tensão Superf. (mN/m)"};

// The values in that order; nothing where a value is not defined for the state.
std::array<std::optional<double>, NUMERO_DE_COMPLETAS> ValoresCompletos(const PropriedadesCompletas& p);

// Appends COLUNAS_COMPLETAS, each after a separator; empty fields where not defined.
void AcrescentarCompletasCsv(std::string& linha, const PropriedadesCompletas& p, const DialetoCsv& dialeto = {});

// Appends as many empty fields, each after a separator (a failed row).
void AcrescentarCompletasVaziasCsv(std::string& linha, const DialetoCsv& dialeto = {});
