#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/Calculo.h"
#include "calc/Csv.h"
#include "calc/Propriedades.h"

// The unit systems of the front ends. The core and Calcular(pedido) work in
// the window's units (bar, C, kJ/kg, kJ/(kg K), m3/kg); a front end converts
// the values it is given into them on the way in and every number it shows
// out of them on the way out, here and nowhere else. Every conversion runs in
// extended precision and is rounded once by its caller.

// bar: bar, C, kJ/kg, kJ/(kg K), m3/kg (the window's); si: MPa, K, kJ/kg,
// kJ/(kg K), m3/kg; kpa: kPa, C and the rest as bar; eua: psia, F, BTU/lbm,
// BTU/(lbm F), ft3/lbm.
enum class SistemaUnidades { bar, si, kpa, eua };

inline constexpr std::array<SistemaUnidades, 4> TODOS_OS_SISTEMAS = {SistemaUnidades::bar, SistemaUnidades::si,
                                                                     SistemaUnidades::kpa, SistemaUnidades::eua};

// The atmospheric pressure gauge pressures are taken against unless another is given.
inline constexpr double PRESSAO_ATMOSFERICA_PADRAO = 1.01325;  // bar

struct Unidades {
    SistemaUnidades sistema = SistemaUnidades::bar;
    // Pressures given and shown are gauge: p - pressaoAtmosfericaBar.
    bool manometrica = false;
    double pressaoAtmosfericaBar = PRESSAO_ATMOSFERICA_PADRAO;  // absolute, bar
};

// The window's own units: bar, absolute. Everything shown in them is as it has always been.
bool SaoAsDaJanela(const Unidades& unidades);

// The quantities a front end reads or shows, each with its unit in the
// window's units and in the system's.
enum class Grandeza {
    pressao,            // bar
    temperatura,        // C
    volume,             // m3/kg
    energia,            // kJ/kg: u, h, the exergies, f, g
    entropia,           // kJ/(kg K): s, cp, cv
    adimensional,       // quality, Prandtl, exponents, the dielectric constant
    velocidade,         // m/s, speed of sound
    densidade,          // kg/m3
    compressibilidade,  // 1/MPa
    expansividade,      // 1/K
    jouleThomson,       // K/MPa
    viscosidade,        // µPa s
    condutividade,      // mW/(m K)
    difusividade,       // m2/s, kinematic viscosity and thermal diffusivity
    tensaoSuperficial,  // mN/m
};

// The system named "bar", "si", "kpa" or "eua"; ErroUso for any other text, listing the four.
SistemaUnidades LerSistemaUnidades(std::string_view nome);

// Its name, as LerSistemaUnidades reads it.
std::string_view NomeDoSistema(SistemaUnidades sistema);

// The units of a system with gauge pressures or not; the atmospheric pressure
// given in the system's pressure unit (absolute), or PRESSAO_ATMOSFERICA_PADRAO
// bar when NaN. ErroUso for one that is not a positive finite number.
Unidades FazerUnidades(SistemaUnidades sistema, bool manometrica, long double pressaoAtmosferica);

// A value of a quantity in the chosen units into the window's units, and back.
long double ParaJanela(Grandeza grandeza, long double valor, const Unidades& unidades);
long double DaJanela(Grandeza grandeza, long double valor, const Unidades& unidades);

// The unit's symbol as the user reads it ("bar", "MPa g", "psig", "°F",
// "BTU/(lbm °F)", "ft³/lbm"); empty for a dimensionless quantity.
std::string_view SimboloDaUnidade(Grandeza grandeza, const Unidades& unidades);

// The unit as it ends a column's name ("bar", "barg", "MPa", "psia", "psig",
// "F", "BTUlbm", "BTUlbmF", "ft3lbm"); empty for a dimensionless quantity.
std::string_view SufixoDaColuna(Grandeza grandeza, const Unidades& unidades);

// A column named in the window's units ("p_bar", "dado_t_C", "cp_kJkgK")
// renamed for the chosen units ("p_psig", "dado_t_F", "cp_BTUlbmF"); a
// dimensionless one ("metatitulo", "prandtl") as it is.
std::string NomeDaColuna(std::string_view nomeNaJanela, Grandeza grandeza, const Unidades& unidades);

// A label of the window's with its unit in parentheses ("Pressão (bar)")
// for the chosen units ("Pressão (psig)"); a dimensionless one as it is.
std::string RotuloNasUnidades(std::string_view rotuloNaJanela, Grandeza grandeza, const Unidades& unidades);

// A refusal or warning text with every limit it names in bar or C ("190 bar",
// "de 0,01 a 361,54 °C") rewritten in the chosen units, and a temperature
// difference in K in F for eua; the decimal comma kept. Unchanged in the
// window's units.
std::string MensagemNasUnidades(std::string_view mensagem, const Unidades& unidades);

// ============================================================================
// Requests and answers
// ============================================================================

// The quantities of a pair's two inputs (pt: pressao, temperatura; ph:
// pressao, energia; ps: pressao, entropia; px: pressao, adimensional; tx:
// temperatura, adimensional; hs: energia, entropia; tv: temperatura, volume).
std::array<Grandeza, 2> GrandezasDoPar(Par par);

// The quantity of the value of the window's option 1 to 4 (adimensional for any other).
Grandeza GrandezaDaOpcao(int32_t opcao);

// The batch columns of a pair's two inputs in the chosen units ("dado_p_psia", "dado_t_F").
std::array<std::string, 2> ColunasDoPar(Par par, const Unidades& unidades);

// A number given as a double, taken as the shortest decimal that reads back to
// it, read in extended precision, as if typed; an infinity or NaN refused as
// RecusarNaoFinito refuses it.
long double ComoDigitado(double valor);

// A request from texts in the chosen units with the decimal separator
// `separador`: each read in extended precision, converted and rounded once
// on storing; then the caps of the window's units. In the window's units
// exactly LerPedido and LerPedidoOpcao.
Pedido LerPedidoNasUnidades(Par par, std::string_view a, std::string_view b, char separador,
                            const Unidades& unidades, ModoCalculo modo = ModoCalculo::padrao,
                            bool completo = false);
Pedido LerPedidoOpcaoNasUnidades(std::string_view opcao, std::string_view pressao, std::string_view valor,
                                 char separador, const Unidades& unidades,
                                 ModoCalculo modo = ModoCalculo::padrao, bool completo = false);

// The same from numbers in the chosen units, each taken as the shortest
// decimal that reads back to it, as if typed. In the window's units exactly
// PedidoDeNumeros and PedidoDeOpcao.
Pedido PedidoDeNumerosNasUnidades(Par par, double a, double b, const Unidades& unidades,
                                  ModoCalculo modo = ModoCalculo::padrao, bool completo = false);
Pedido PedidoDeOpcaoNasUnidades(int32_t opcao, double pressao, double valor, const Unidades& unidades,
                                ModoCalculo modo = ModoCalculo::padrao, bool completo = false);

// A state with its eight values in the chosen units (still in extended
// precision); the flags, the region and the driver's record (its own units) as they are.
EstadoJanela EstadoNasUnidades(const EstadoJanela& estado, const Unidades& unidades);

// The further properties in the chosen units, each rounded once; the flags as they are.
PropriedadesCompletas CompletasNasUnidades(const PropriedadesCompletas& completas, const Unidades& unidades);

// COLUNAS_ENTRADA and COLUNAS_ESTADO in the chosen units ("pressao_psig", "v_ft3lbm").
std::array<std::string, COLUNAS_ENTRADA.size()> ColunasEntrada(const Unidades& unidades);
std::array<std::string, COLUNAS_ESTADO.size()> ColunasEstado(const Unidades& unidades);

// The quantity of each of COLUNAS_COMPLETAS, in their order.
extern const std::array<Grandeza, NUMERO_DE_COMPLETAS> GRANDEZAS_COMPLETAS;

// COLUNAS_COMPLETAS and ROTULOS_COMPLETOS in the chosen units (themselves in the window's).
std::array<std::string, NUMERO_DE_COMPLETAS> ColunasCompletas(const Unidades& unidades);
std::array<std::string, NUMERO_DE_COMPLETAS> RotulosCompletos(const Unidades& unidades);
