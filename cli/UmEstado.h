#pragma once

#include <string>
#include <string_view>

#include "cli/Status.h"

struct EstadoJanela;

// The eight output boxes in the window's top-to-bottom order, one per line as
// "<label>: <%15.5e text>", then "Região: <code>"; each line ends in '\n'.
std::string TextoUmEstado(const EstadoJanela& estado, char separador);

// One state from the texts of the option, the pressure in bar and the
// option's value, read with the regional decimal separator and computed as
// the window computes it. The state goes to standard output; an error, the
// warnings of trust and the caps applied go to standard error. Returns 1 for
// an error, 3 when the state carries a warning, 0 otherwise; with `estrito` a
// warning is an error and nothing is printed on standard output.
StatusSaida ExecutarUmEstado(std::string_view opcao, std::string_view pressao, std::string_view valor,
                             bool estrito);
