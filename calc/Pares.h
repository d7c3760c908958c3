#pragma once

#include <array>
#include <string_view>

#include "calc/Calculo.h"
#include "calc/ErroUso.h"

// The input pairs of the command line, in the window's units (bar, C, kJ/kg,
// kJ/(kg K), m3/kg, quality), each giving the whole state as EstadoJanela with
// its trust flags. pt, ph, ps and px are options 1 to 4 through the shared
// calculate path, with its caps; tx, hs and tv are the drivers of
// core/Pares.h, which refuse what lies outside the range instead of capping.

enum class Par { pt, ph, ps, px, tx, hs, tv };

inline constexpr std::array<Par, 7> TODOS_OS_PARES = {Par::pt, Par::ph, Par::ps, Par::px,
                                                      Par::tx, Par::hs, Par::tv};

// The pair named "pt", "ph", "ps", "px", "tx", "hs" or "tv"; ErroUso for any other text.
Par LerPar(std::string_view nome);

// Its name, as LerPar reads it.
std::string_view NomeDoPar(Par par);

// The names of its two inputs as CSV columns, in the order given (e.g. "t_C", "v_m3kg").
std::array<std::string_view, 2> ColunasDoPar(Par par);

// The option (1 to 4) of pt, ph, ps and px; 0 for the others.
int32_t OpcaoDoPar(Par par);

// How far a state of tx or tv may miss its given temperature, quality or
// volume before it counts as not converged.
inline constexpr double TOLERANCIA_TEMPERATURA = 1e-5;  // C
inline constexpr double TOLERANCIA_TITULO = 1e-9;       // dimensionless
inline constexpr double TOLERANCIA_VOLUME = 1e-7;       // relative

// The state of tx, hs or tv in the window's units from the driver's record,
// with its trust flags: a and b as the driver took them (v in cm3/g), and
// whether a diagnostic line was written while it was found.
EstadoJanela EstadoDoPar(Par par, double a, double b, const TEstado& registro, int32_t regiao, bool linhaEscrita);

// The state of the pair (a, b) in the window's units, on a context of the
// calling thread's own (any number of threads at once), inside the fault
// protection. Not-finite numbers are refused as conversions refuse them;
// the drivers' errors are raised. naoConvergiu: a diagnostic line was
// written, or the state misses its given values (pressure, t, h, s, quality,
// volume) by more than the tolerances; foraDaFaixa: its temperature lies
// outside 0 to 1300 C.
EstadoJanela CalcularPar(Par par, double a, double b);

// The same from the two texts with the decimal separator `separador` ('.' in
// a CSV row); pt to px read them as LerTextosOpcao does. ErroConversao for a
// text that is not a number.
EstadoJanela CalcularPar(Par par, std::string_view a, std::string_view b, char separador);
