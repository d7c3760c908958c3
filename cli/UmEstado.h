#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calc/Calculo.h"
#include "calc/Unidades.h"
#include "cli/Status.h"

struct EstadoJanela;
struct PropriedadesCompletas;

// The eight output boxes in the window's top-to-bottom order, one per line as
// "<label>: <%15.5e text>"; with `completas`, one line more for each of
// ROTULOS_COMPLETOS ("<label>:" and nothing more when they are not defined);
// then "Região: <code>". Each line ends in '\n'. The state and its further
// properties are given in the window's units and shown in `unidades`, the
// labels naming them.
std::string TextoUmEstado(const EstadoJanela& estado, char separador,
                          const PropriedadesCompletas* completas = nullptr, const Unidades& unidades = {});

struct OpcoesUmEstado {
    bool estrito = false;   // a warning of trust is an error: nothing on standard output
    bool completo = false;  // the further properties too
    bool exato = false;     // solved to machine precision (calc/Exato.h)
    Unidades unidades = {};  // of the values given and shown, and of the limits the messages name
};

// One state from the texts of the option, the pressure and the option's
// value in the chosen units, read with the regional decimal separator and computed as
// the window computes it. The state goes to standard output; an error, the
// warnings of trust, the caps applied and the note on extrapolated transport
// properties go to standard error. Returns 1 for an error, 3 when the state
// carries a warning, 0 otherwise.
StatusSaida ExecutarUmEstado(std::string_view opcao, std::string_view pressao, std::string_view valor,
                             const OpcoesUmEstado& opcoes);

// The same for the two inputs of a pair, in the chosen units; pt, ph, ps
// and px are options 1 to 4 exactly.
StatusSaida ExecutarPar(Par par, std::string_view a, std::string_view b, const OpcoesUmEstado& opcoes);
