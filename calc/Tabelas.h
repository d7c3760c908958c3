#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Calculo.h"
#include "calc/ErroUso.h"
#include "calc/Unidades.h"

// Steam tables in the window's units: the saturation table by pressure or by
// temperature, and the table of single-phase states (compressed liquid,
// superheated vapour and above the critical temperature alike) on a grid of
// pressures and temperatures. Written as CSV or as aligned text.

// The most values a list, and the most rows a table, may have.
inline constexpr std::size_t LINHAS_MAXIMAS = 1000000;

// A list of values: "V1,V2,..." or "INICIO:FIM:PASSO" (INICIO, INICIO + PASSO,
// ... up to FIM, which is included when the steps reach it to 1e-9 of a
// step; PASSO may be negative to go down), '.' as the decimal point. ErroUso
// for an empty list or value, a text that is not a number, a zero step, a
// step that leads away from FIM, or more than LINHAS_MAXIMAS values.
std::vector<double> LerLista(std::string_view texto);

enum class TipoTabela { saturacao, superaquecido };
enum class FormatoTabela { csv, texto };

// "saturacao" or "superaquecido"; ErroUso for any other text.
TipoTabela LerTipoTabela(std::string_view nome);
// "csv" or "texto"; ErroUso for any other text.
FormatoTabela LerFormatoTabela(std::string_view nome);

struct PedidoTabela {
    TipoTabela tipo = TipoTabela::saturacao;
    std::vector<double> pressoes;      // bar; empty when not given
    std::vector<double> temperaturas;  // C; empty when not given
    FormatoTabela formato = FormatoTabela::csv;
    char separador = '.';              // decimal separator of the text format (CSV: always '.')
    ModoCalculo modo = ModoCalculo::padrao;
    bool completo = false;             // the saturation table's further columns
    // The units of the lists above (as given), of every column and of the
    // limits the messages name; the rows are computed in the window's units.
    Unidades unidades = {};
};

// Raises ErroUso for a request that cannot give a table: the saturation table
// needs the pressures or the temperatures (not both), the other table both
// and has no further columns; pressures from 0.006109 to 190 bar (1000 bar in
// the exact mode); temperatures from 0 to 1300 C, or for saturation those
// whose saturation pressure lies in that range (0.01 to 361.54 C; in the
// exact mode to 374.136 C, the rows beyond the saturated phases failing with
// the driver's message); at most LINHAS_MAXIMAS rows.
void ValidarPedidoTabela(const PedidoTabela& pedido);

// The request from the texts of the command line (nullopt: option not given;
// no format: CSV), validated.
PedidoTabela LerPedidoTabela(std::string_view tipo, std::optional<std::string_view> pressoes,
                             std::optional<std::string_view> temperaturas,
                             std::optional<std::string_view> formato, char separador, bool completo = false,
                             ModoCalculo modo = ModoCalculo::padrao, const Unidades& unidades = {});

// The columns of the two tables (CSV names), each row ending in the warnings
// and the error of the row.
inline constexpr std::array<std::string_view, 13> COLUNAS_SATURACAO = {
    "p_bar",     "t_C",       "v_l_m3kg", "v_v_m3kg",  "u_l_kJkg",  "u_v_kJkg", "h_l_kJkg",
    "h_lv_kJkg", "h_v_kJkg", "s_l_kJkgK", "s_v_kJkgK", "aviso",     "erro"};
// With completo, between s_v_kJkgK and aviso: the further properties of the
// saturated liquid and vapour, each as a single phase at its (v, t), and the
// surface tension at the saturation temperature.
inline constexpr std::array<std::string_view, 11> COLUNAS_SATURACAO_COMPLETAS = {
    "cp_l_kJkgK", "cp_v_kJkgK",    "w_l_ms",        "w_v_ms",    "mu_l_uPas", "mu_v_uPas",
    "lambda_l_mWmK", "lambda_v_mWmK", "prandtl_l", "prandtl_v", "sigma_mNm"};
inline constexpr std::array<std::string_view, 11> COLUNAS_SUPERAQUECIDO = {
    "p_bar",    "t_C", "v_m3kg", "u_kJkg", "h_kJkg", "s_kJkgK", "exergia_kJkg", "metatitulo", "regiao", "aviso",
    "erro"};

// One row of the saturation table: the saturated liquid (x = 0) and vapour
// (x = 1) of option 4 at a pressure, or of tx at a temperature.
struct LinhaSaturacao {
    double pressao;      // bar: as given, or the saturation pressure of the temperature
    double temperatura;  // C: the saturation temperature found, or as given
    Resposta liquido;
    Resposta vapor;
};

// The row at a pressure (bar) or a temperature (C), or at one given in
// `unidades` (the row still in the window's units); raises the errors of the
// pairs px and tx.
// With completo, both states carry their further properties.
LinhaSaturacao LinhaSaturacaoPorPressao(double pressaoBar, ModoCalculo modo = ModoCalculo::padrao,
                                        bool completo = false, const Unidades& unidades = {});
LinhaSaturacao LinhaSaturacaoPorTemperatura(double temperatura, ModoCalculo modo = ModoCalculo::padrao,
                                            bool completo = false, const Unidades& unidades = {});

// One row of a table as computed: the given values, then (unless it failed)
// the numbers of the columns between them and aviso in order, the region
// apart (the table of single phases; 0 otherwise), the row's warnings and,
// when it failed, its error.
// Its values in the request's units.
struct LinhaTabela {
    std::array<std::optional<double>, 2> dados;  // p (bar) and t (C); an unknown one empty
    std::vector<double> numeros;
    int32_t regiao = 0;
    bool falhou = false;
    std::string aviso;
    std::string erro;
};

// How many columns lie between the given ones and aviso (the region among them).
std::size_t CamposCalculados(TipoTabela tipo, bool completo = false);

// The names of a table's columns (CSV), in order.
std::vector<std::string_view> ColunasDaTabela(TipoTabela tipo, bool completo = false);
// The same in the chosen units ("p_psia", "v_l_ft3lbm").
std::vector<std::string> ColunasDaTabela(TipoTabela tipo, bool completo, const Unidades& unidades);

// What a table held.
struct ResumoTabela {
    std::size_t linhas = 0;       // rows written
    std::size_t falhas = 0;       // rows with an error (empty numbers, the message in erro)
    std::size_t sinalizadas = 0;  // rows computed with a warning
};

// Validates the request, then writes the table to `escrever` in pieces of
// whole lines: the header (CSV: the names; text: a line of names and a line
// of units), then one row per pressure or temperature (saturation) or per
// (p, t), temperatures inside each pressure so that the saturation state of
// the isobar is reused. CSV numbers are the shortest text that reads back to
// the same double; text columns are right-aligned, computed values with six
// significant digits, given values as short as they read. A row that fails
// keeps its given values; the diagnostic lines and the warnings of a row go
// into aviso (CSV) or after the row (text), its error into erro.
ResumoTabela EscreverTabela(const PedidoTabela& pedido, const std::function<void(std::string_view)>& escrever);

// Validates the request, then computes its rows in the order EscreverTabela
// writes them, handing each to `linha`.
ResumoTabela CalcularTabela(const PedidoTabela& pedido, const std::function<void(const LinhaTabela&)>& linha);

// A number of a text table: six significant digits, fixed-point from 1e-4 up
// to 1e6 (trailing zeros kept), "%.5e" otherwise, with the separator given.
std::string NumeroTabela(double valor, char separador);
