#pragma once

#include <cstdint>
#include <string_view>

// One state as the window shows it after a press of the calculate button:
// the eight output boxes in the window's units, before formatting.
struct EstadoJanela {
    long double pressao;      // bar
    long double temperatura;  // C
    long double entalpia;     // kJ/kg
    long double entropia;     // kJ/(kg K)
    long double metatitulo;   // dimensionless
    long double volume;       // m3/kg
    long double energia;      // kJ/kg, specific internal energy
    long double exergia;      // kJ/kg, magnitude of the physical exergy
    int32_t regiao;           // 1 liquid, 2 mixture, 3 vapour, 4 above 374.136 C
};

// Computes one state from the texts of the option, the pressure in bar and the
// option's second property (t in C, h in kJ/kg, s in kJ/(kg K) or quality),
// with the window's conversions (in that order), caps and state driver; the
// other properties are zero. Raises the Erro of the first failing step.
EstadoJanela CalcularEstadoJanela(std::string_view opcao, std::string_view pressaoBar,
                                  std::string_view valor, char separador);
