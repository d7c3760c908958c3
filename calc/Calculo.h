#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Propriedades.h"
#include "core/Tvpglobr.h"

// The one calculate path of every front end: a request names the input pair,
// its two given values, the mode and whether the further properties are
// wanted; Calcular picks the pair's driver from one table, runs it inside the
// fault protection and returns the state in the window's units with its trust
// flags, the further properties when asked and the caps applied. The window,
// the command line, the batch, the tables, the diagrams and the Python module
// only read, call and show.

// The window's units against the driver's.
inline constexpr long double BAR_POR_MPA = 10.0L;      // bar/MPa
inline constexpr long double CM3G_POR_M3KG = 1000.0L;  // (cm3/g)/(m3/kg)

// ============================================================================
// Input pairs
// ============================================================================

// The pairs of given properties, in the window's units: pt, ph, ps and px are
// the window's options 1 to 4 (pressure in bar and t in C, h in kJ/kg, s in
// kJ/(kg K) or the quality), with its caps; tx (t and quality), hs (h and s)
// and tv (t and v in m3/kg) refuse what lies outside the range instead.
enum class Par { pt, ph, ps, px, tx, hs, tv };

inline constexpr std::array<Par, 7> TODOS_OS_PARES = {Par::pt, Par::ph, Par::ps, Par::px,
                                                      Par::tx, Par::hs, Par::tv};

// The pair named "pt", "ph", "ps", "px", "tx", "hs" or "tv"; ErroUso for any other text.
Par LerPar(std::string_view nome);

// Its name, as LerPar reads it.
std::string_view NomeDoPar(Par par);

// The names of its two inputs as CSV columns, in the order given (e.g. "dado_t_C", "dado_v_m3kg").
std::array<std::string_view, 2> ColunasDoPar(Par par);

// Its two inputs with their units, in words ("a = temperatura (°C), b = ...").
std::string_view DescricaoDoPar(Par par);

// The window's option (1 to 4) of pt, ph, ps and px; 0 for the others.
int32_t OpcaoDoPar(Par par);

// Whether the exact mode has a driver for the pair.
bool TemModoExato(Par par);

// The slots of the driver's record that carry the pair's two inputs; for pt
// to px the pressure's and that of the option given (0 for an option outside
// 1 to 4, which carries no value).
std::array<int, 2> SlotsDoPar(Par par, int32_t opcao);

// How a state is solved: the window's iteration, or the same equations solved
// to machine precision with analytic derivatives (core/Exato.h).
enum class ModoCalculo { padrao, exato };

// ============================================================================
// Request
// ============================================================================

struct Pedido {
    Par par = Par::pt;
    // The window's option as given, for pt to px: an option outside 1 to 4
    // (read from a text or a number) comes with the pair pt and is refused by
    // the state driver, as the window refuses it.
    int32_t opcao = 0;
    // The given values in the driver's units (MPa, C, kJ/kg, kJ/(kg K),
    // cm3/g, quality), each in its slot: the pressure and the option's value
    // for pt to px (the window fills all five), t and x for tx, h and s for
    // hs, t and v for tv.
    TEstado registro;
    ModoCalculo modo = ModoCalculo::padrao;
    bool completo = false;             // the further properties too
    bool pressaoLimitada = false;      // a pressure above 190 bar is computed at 190 bar (the default mode)
    bool temperaturaLimitada = false;  // a temperature above 1300 C is computed at 1300 C
    // The window's own computation: the state driver on the shared variables
    // of the original design. Only one thread may compute such a request.
    bool compartilhado = false;
};

// The texts of the window's input boxes.
struct TextosJanela {
    std::string_view opcao;
    std::string_view pressao;      // bar
    std::string_view temperatura;  // C
    std::string_view entalpia;     // kJ/kg
    std::string_view entropia;     // kJ/(kg K)
    std::string_view titulo;       // quality
};

// The window's request: all six texts converted in the window's order
// (option, pressure, t, h, s, quality), each value stored as a double right
// after it is read, so that the first failing box is the one reported:
// ErroConversao for a text that is not a number, ErroPontoFlutuante for a
// value beyond the double range. The pressure in bar is divided in extended
// precision and rounded once; above 19 MPa it is 19 MPa, a temperature above
// 1300 C is 1300 C.
Pedido LerPedidoJanela(const TextosJanela& textos, char separador);

// An option, the pressure in bar and the option's value from their texts,
// read as the window reads them (the other properties are zero).
Pedido LerPedidoOpcao(std::string_view opcao, std::string_view pressaoBar, std::string_view valor, char separador,
                      ModoCalculo modo = ModoCalculo::padrao, bool completo = false);

// The two inputs of a pair from their texts with the decimal separator
// `separador`: pt to px as LerPedidoOpcao reads them, the others each stored
// as a double. ErroUso first when the mode has no driver for the pair. In
// the exact mode a pressure is taken as given, up to its driver's own range
// (1000 bar); the default mode caps it at 190 bar as the window does.
Pedido LerPedido(Par par, std::string_view a, std::string_view b, char separador,
                 ModoCalculo modo = ModoCalculo::padrao, bool completo = false);

// The same from numbers already read (pressure in bar, v in m3/kg). A
// pressure is taken as the shortest decimal that reads back to its double, as
// if typed: so 0.006109 bar is exactly the lowest pressure, as it is in the
// window. An infinity or a NaN is refused as a box refuses its text.
Pedido PedidoDeNumeros(Par par, double a, double b, ModoCalculo modo = ModoCalculo::padrao, bool completo = false);

// An option given as a number (any integer: one outside 1 to 4 is refused by
// the driver), the pressure in bar and the option's value.
Pedido PedidoDeOpcao(int32_t opcao, double pressaoBar, double valor, ModoCalculo modo = ModoCalculo::padrao,
                     bool completo = false);

// The same from extended numbers in the window's units (pressure in bar, v
// in m3/kg), as a front end converts them from other units: each rounded
// once on storing, then the caps. The option's form takes any integer, as
// PedidoDeOpcao does; ErroConversao for a value that is not finite.
Pedido PedidoDeValores(Par par, long double a, long double b, ModoCalculo modo = ModoCalculo::padrao,
                       bool completo = false);
Pedido PedidoDeValoresDaOpcao(int32_t opcao, long double pressaoBar, long double valor,
                              ModoCalculo modo = ModoCalculo::padrao, bool completo = false);

// The given pressure (bar) and the given second value of a request in the
// window's units, as computed (after the caps); v in m3/kg.
std::array<double, 2> DadosDoPedido(const Pedido& pedido);

// ============================================================================
// Result
// ============================================================================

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

// The answer to a request.
struct Resposta {
    EstadoJanela estado;
    PropriedadesCompletas completas;   // when asked for (calculadas false otherwise)
    bool pressaoLimitada = false;      // the caps of the request
    bool temperaturaLimitada = false;
};

// Computes the request: the pair's driver of its mode inside the fault
// protection, on a context of the calling thread's own (any number of
// threads at once) unless it is the window's own; then the trust flags and,
// when asked, the further properties. Raises the driver's errors (ErroCalculo,
// ErroPontoFlutuante, ErroES), ErroUso for a pair the mode has no driver for;
// a state that no branch of the reentrant driver determines is refused.
Resposta Calcular(const Pedido& pedido);

// ============================================================================
// Trust
// ============================================================================

// The warnings of a state, as the user reads them.
inline constexpr char AVISO_NAO_CONVERGIU[] =
    "O cálculo não convergiu: os valores mostrados são a última aproximação.";
inline constexpr char AVISO_FORA_DA_FAIXA[] =
    "Estado fora da faixa da equação (de 0 a 1300 °C): os valores são extrapolados.";
inline constexpr char AVISO_PRESSAO_LIMITADA[] = "pressão acima de 190 bar: calculada a 190 bar";
inline constexpr char AVISO_TEMPERATURA_LIMITADA[] = "temperatura acima de 1300 °C: calculada a 1300 °C";

inline constexpr char ERRO_HS_EXATO[] = "O par hs não tem modo exato: calcule-o sem --exato";

// How far a state may miss its given values before it counts as not
// converged: pressure relative to the given one, the others absolute but v.
inline constexpr double TOLERANCIA_PRESSAO = 1e-3;      // relative
inline constexpr double TOLERANCIA_ENTALPIA = 1e-4;     // kJ/kg
inline constexpr double TOLERANCIA_ENTROPIA = 1e-7;     // kJ/(kg K)
inline constexpr double TOLERANCIA_TEMPERATURA = 1e-5;  // C
inline constexpr double TOLERANCIA_TITULO = 1e-9;       // dimensionless
inline constexpr double TOLERANCIA_VOLUME = 1e-7;       // relative
// A temperature the solver found is known to about its tolerance, so a state
// given at an end of the range may be found a hair beyond it.
inline constexpr double MARGEM_TEMPERATURA_ACHADA = 1e-4;  // C

// The driver's record and region in the window's units (no flags set).
EstadoJanela EstadoNaJanela(const TEstado& registro, int32_t regiao);

// Sets the trust flags of a state computed for `pedido`: not converged when a
// diagnostic line was written or the state misses its given values by more
// than the tolerances of its pair, outside the range below 0 or above 1300 C.
void SinalizarEstado(EstadoJanela& estado, const Pedido& pedido, bool linhaEscrita);

// The warnings of trust of a state, joined by `separador`; empty for a clean state.
std::string TextoDosAvisos(const EstadoJanela& estado, std::string_view separador);

// What qualifies an answer, in the order every front end lists it: its
// warnings of trust, then the caps applied to its input, then the notes on
// its further properties (extrapolated transport, extrapolated dielectric
// constant, the default mode near tauc).
std::vector<std::string_view> AvisosDaResposta(const Resposta& resposta);

// The same joined by `separador`.
std::string TextoDaResposta(const Resposta& resposta, std::string_view separador);

// An infinity or a NaN given as a number is refused as a box refuses its text
// (ErroConversao); a finite number passes.
void RecusarNaoFinito(double valor);
