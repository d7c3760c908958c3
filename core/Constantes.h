#pragma once

#include <cstdint>

// Constants of the state driver, for every driver that must find the states
// it finds: the pressure range, the starts and parameters of its solves, the
// dead state of the exergy and the region-4 temperature.
namespace driver {

inline constexpr double P_MAXIMA = 19.0;            // MPa
inline constexpr double P_MINIMA = 0.0006109;       // MPa, just above the triple point
inline constexpr long double PC = 22.088L;          // MPa, critical pressure of the saturation equation
inline constexpr double TSAT_INICIAL = 372.136;     // C, start of the saturation search
inline constexpr int32_t LIMITE_TSAT = 20;          // iterations of the saturation search
inline constexpr double TOL_TSAT = 0.00001;         // relative tolerance of the saturation search
inline constexpr int32_t LIMITE_NEWTON = 40;        // iterations of every solve
inline constexpr double DELTA = 0.000005;           // difference step, in each unknown's unit
inline constexpr double TOL_NEWTON = 0.00001;       // on the mean absolute correction
inline constexpr double V_LIQUIDO = 0.99;           // cm3/g, start of every liquid solve
inline constexpr long double R_VAPOR = 0.46151L;    // kJ/(kg K), ideal-gas start of vapour solves
inline constexpr long double KELVIN = 273.15L;      // K, offset from C to K
inline constexpr double T0 = 298.15;                // K, dead state
inline constexpr double H0 = 104.971920046949;      // kJ/kg, liquid at 25 C and 0.101325 MPa
inline constexpr double S0 = 0.367375382011459;     // kJ/(kg K), same state
inline constexpr double T_REGIAO_4 = 374.136;       // C, above it the state is region 4
inline constexpr int32_t MODO_SATURACAO = 12;       // RESIDUOS mode of a saturated phase

}  // namespace driver
