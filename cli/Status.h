#pragma once

// Exit statuses of aquatab-cli. When several apply, the first of erro de uso,
// erro de cálculo, aviso wins.
enum class StatusSaida : int {
    Calculado = 0,      // everything computed, no result carries a warning
    ErroDeCalculo = 1,  // the state, or some row of the batch, could not be computed
    ErroDeUso = 2,      // wrong usage, unreadable input or unwritable output
    Aviso = 3,          // computed, but some result carries a warning
};

inline int Codigo(StatusSaida status)
{
    return static_cast<int>(status);
}
