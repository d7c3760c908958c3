#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Tvpglobr.h"

struct TContextoEstado;

// The one path from a user's inputs in the window's units (bar, C, kJ/kg,
// kJ/(kg K), quality) to a state in the window's units, shared by every front
// end: conversions, caps, the state driver inside the fault protection, and
// the scalings of the results.

// The window's units against the driver's.
inline constexpr long double BAR_POR_MPA = 10.0L;      // bar/MPa
inline constexpr long double CM3G_POR_M3KG = 1000.0L;  // (cm3/g)/(m3/kg)

// The input of one computation: the option and the driver's record with the
// pressure (MPa) and the option's second property in their slots.
struct PedidoCalculo {
    int32_t opcao = 0;
    TEstado registro;
    bool pressaoLimitada = false;     // a pressure above 190 bar was computed at 190 bar
    bool temperaturaLimitada = false; // a temperature above 1300 C was computed at 1300 C
};

// One state as the window shows it: the eight output boxes in the window's
// units, in extended precision before formatting.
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
    TEstado registro;         // the driver's record, in its own units
    // A diagnostic line was written during the computation, or the state found
    // does not satisfy its own equations: the values are the last iterate.
    bool naoConvergiu = false;
    // Its temperature lies below 0 C or above 1300 C, outside the range the
    // equation was fitted to: the values are extrapolated.
    bool foraDaFaixa = false;
};

// The warnings of a state, as the user reads them.
inline constexpr char AVISO_NAO_CONVERGIU[] =
    "O cálculo não convergiu: os valores mostrados são a última aproximação.";
inline constexpr char AVISO_FORA_DA_FAIXA[] =
    "Estado fora da faixa da equação (de 0 a 1300 °C): os valores são extrapolados.";
inline constexpr char AVISO_PRESSAO_LIMITADA[] = "pressão acima de 190 bar: calculada a 190 bar";
inline constexpr char AVISO_TEMPERATURA_LIMITADA[] = "temperatura acima de 1300 °C: calculada a 1300 °C";

// The warnings of a state that carries one, joined by `separador`; empty for a clean state.
std::string TextoDosAvisos(const EstadoJanela& estado, std::string_view separador);

// How far a state may miss its own equations before it counts as not
// converged: pressure relative to the given one, enthalpy and entropy absolute.
inline constexpr double TOLERANCIA_PRESSAO = 1e-3;    // relative
inline constexpr double TOLERANCIA_ENTALPIA = 1e-4;   // kJ/kg
inline constexpr double TOLERANCIA_ENTROPIA = 1e-7;   // kJ/(kg K)
// A temperature the solver found is known to about its tolerance, so a state
// given at an end of the range may be found a hair beyond it.
inline constexpr double MARGEM_TEMPERATURA_ACHADA = 1e-4;  // C

// The driver's record and region in the window's units (no flags set).
EstadoJanela EstadoNaJanela(const TEstado& registro, int32_t regiao);

// Sets the trust flags of a state computed for `pedido`: not converged when a
// diagnostic line was written or the state misses its given values by more
// than the tolerances below, outside the range below 0 or above 1300 C.
void SinalizarEstado(EstadoJanela& estado, const PedidoCalculo& pedido, bool linhaEscrita);

// An infinity or a NaN given as a number is refused as a box refuses its text
// (ErroConversao); a finite number passes.
void RecusarNaoFinito(double valor);

// The texts of the window's input boxes.
struct TextosJanela {
    std::string_view opcao;
    std::string_view pressao;      // bar
    std::string_view temperatura;  // C
    std::string_view entalpia;     // kJ/kg
    std::string_view entropia;     // kJ/(kg K)
    std::string_view titulo;       // quality
};

// Converts all six texts in the window's order (option, pressure, t, h, s,
// quality), each value stored as a double right after it is read, so that the
// first failing box is the one reported: ErroConversao for a text that is not
// a number, ErroPontoFlutuante for a value beyond the double range. The
// pressure in bar is divided in extended precision and rounded once; above
// 19 MPa it is 19 MPa, a temperature above 1300 C is 1300 C.
PedidoCalculo LerTextosJanela(const TextosJanela& textos, char separador);

// The same for the option, the pressure in bar and the option's own value
// only; the other properties are zero.
PedidoCalculo LerTextosOpcao(std::string_view opcao, std::string_view pressaoBar, std::string_view valor,
                             char separador);

// The same from numbers already read (pressure in bar). A pressure is taken as
// the shortest decimal that reads back to its double, as if typed: so
// 0.006109 bar is exactly the lowest pressure, as it is in the window.
PedidoCalculo PedidoDeNumeros(int32_t opcao, double pressaoBar, double valor);

// Computes the state with the state driver on the shared variables, inside the
// fault protection; only one thread may use it. Raises the driver's errors.
EstadoJanela CalcularEstadoJanela(const PedidoCalculo& pedido);

// The same on a context of the calling thread's own: any number of threads at
// once. A state that no branch determines is refused.
EstadoJanela CalcularEstadoJanelaReentrante(const PedidoCalculo& pedido);
