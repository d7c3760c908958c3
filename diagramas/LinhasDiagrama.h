#pragma once

#include <array>
#include <limits>
#include <vector>

#include <QFuture>

#include "calc/Unidades.h"

// The reference lines of the T-s, h-s and log p-h diagrams, computed from
// the state driver: the saturation dome, isobars, lines of constant quality,
// the 1300 C isotherm that tops the domain and the isotherms of the p-h chart.

struct EstadoJanela;

// One point of a line: the coordinates the diagrams draw.
struct PontoDiagrama {
    double s;  // kJ/(kg K)
    double t;  // C
    double h;  // kJ/kg
    double p = std::numeric_limits<double>::quiet_NaN();  // bar
};

// The point of a state.
PontoDiagrama PontoDoEstado(const EstadoJanela& estado);

// A line of one constant property, its points in drawing order.
struct LinhaDiagrama {
    double valor = 0.0;  // the constant: pressure (bar), quality or temperature (C)
    std::vector<PontoDiagrama> pontos;
};

struct LinhasDiagrama {
    // Saturated liquid and vapour from the triple point up; both end at the top of the dome.
    std::vector<PontoDiagrama> liquido;
    std::vector<PontoDiagrama> vapor;
    std::vector<LinhaDiagrama> isobaras;  // valor in bar, from the liquid at 0.01 C to 1300 C
    std::vector<LinhaDiagrama> titulos;   // valor the quality, from the triple point to the top
    LinhaDiagrama isoterma;               // valor in C, from the lowest pressure to 190 bar
    std::vector<LinhaDiagrama> isotermasPh;  // valor in C, of ISOTERMAS_PH, from the lowest pressure to 190 bar
    int falhas = 0;                       // points that failed and were left out
};

inline constexpr std::array<double, 7> ISOBARAS_BAR = {0.01, 0.1, 1.0, 10.0, 50.0, 100.0, 190.0};  // bar
// In US units, round pressures of that system, within the range (0.089 to 2755 psia).
inline constexpr std::array<double, 7> ISOBARAS_PSIA = {0.2, 1.0, 10.0, 100.0, 500.0, 1000.0, 2500.0};  // psia

// The isobars drawn for a system, in bar: MPa and kPa are decimal multiples of
// the bar and keep its round isobars; psia has its own.
std::array<double, 7> IsobarasEmBar(SistemaUnidades sistema);
inline constexpr std::array<double, 9> TITULOS = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
inline constexpr std::array<double, 9> ISOTERMAS_PH = {100.0, 200.0, 300.0, 400.0, 500.0,
                                                        600.0, 800.0, 1000.0, 1300.0};  // C
inline constexpr double TEMPERATURA_DO_TOPO = 1300.0;  // C, the highest temperature computed
inline constexpr double TEMPERATURA_CRITICA = 374.136;  // C, where the dome closes

// Computes every line on the calling thread, on contexts of its own (any
// thread may call it, several at once). A point whose computation fails, or
// that does not converge, is left out and counted; no diagnostic line is written.
LinhasDiagrama CalcularLinhasDiagrama(SistemaUnidades sistema = SistemaUnidades::bar);

// The points that draw a process from a to b: along the isobar (option 2 at
// a's pressure, through the saturated phases when it crosses the dome) when
// both lie at one pressure, else the straight line from a to b. A point that
// fails is left out; no diagnostic line is written.
std::vector<PontoDiagrama> TrechoDoProcesso(const EstadoJanela& a, const EstadoJanela& b);

// The lines of this process: computed once, on a worker thread, the first time
// this is called; later calls return the same future.
QFuture<LinhasDiagrama> LinhasDoProcesso();
