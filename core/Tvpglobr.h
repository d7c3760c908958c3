#pragma once

#include <array>
#include <cstdint>

// Property record of one state, slots 1 to 11:
//   1 v (cm3/g)   2 t (C)   3 p (MPa)   4 u (kJ/kg)   5 h (kJ/kg)
//   6 s (kJ/(kg K))   7 physical exergy (kJ/kg)   8-10 always zero
//   11 quality (input) or metaquality (output).
struct TEstado {
    double& operator[](int i) { return valores[i - 1]; }
    const double& operator[](int i) const { return valores[i - 1]; }

    std::array<double, 11> valores{};
};

// Names of the record's slots.
namespace slot {
enum : int {
    v = 1,   // specific volume, cm3/g
    t = 2,   // temperature, C
    p = 3,   // pressure, MPa
    u = 4,   // specific internal energy, kJ/kg
    h = 5,   // specific enthalpy, kJ/kg
    s = 6,   // specific entropy, kJ/(kg K)
    ex = 7,  // physical exergy, kJ/kg
    x = 11,  // quality (input) or metaquality (output)
};
}  // namespace slot

// Shared state of a computation: the driver sets the equations and the given
// values, the residual routine reads them. All zero at start, never cleared.
extern int32_t Regiao;     // region code of the last state: 1 liquid, 2 mixture, 3 vapour, 4 above 374.136 C
extern int32_t Modo;       // equations of RESIDUOS: the option 1..4, or 12 for a saturated phase
extern double PDado;       // given pressure, MPa
extern double Prop2;       // given second property: t (C), h (kJ/kg), s (kJ/(kg K)) or quality
extern TEstado Resultado;  // the state found
extern TEstado Liquido;    // saturated liquid at PDado
extern TEstado Vapor;      // saturated vapour at PDado
extern double TSat;        // saturation temperature at PDado, C
