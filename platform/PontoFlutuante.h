#pragma once

#include <cstdint>
#include <limits>

// The computation relies on the x87 extended format (64-bit significand) for
// its intermediates and on GCC's x86 inline assembly for the fault setting.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format");

// Floating-point faults during a computation. While a ProtecaoPontoFlutuante
// lives, the invalid-operation, division-by-zero and overflow traps are on
// (extended precision, round to nearest); a fault raises ErroPontoFlutuante
// with "Invalid floating point operation", "Floating point division by zero"
// or "Floating point overflow" at the faulting instruction. Underflow,
// denormal operands and inexact results stay silent. The destructor restores
// the environment found at construction, also when an error leaves the scope.
class ProtecaoPontoFlutuante {
public:
    ProtecaoPontoFlutuante();
    ~ProtecaoPontoFlutuante();
    ProtecaoPontoFlutuante(const ProtecaoPontoFlutuante&) = delete;
    ProtecaoPontoFlutuante& operator=(const ProtecaoPontoFlutuante&) = delete;

    // Delivers a fault still pending in the x87 unit and raises any fault flag
    // left set; call it at the end of the computation, inside the scope.
    void Concluir();

private:
    // Only what the protection changes: the x87 control and status words and MXCSR.
    uint16_t controleX87_;
    uint16_t estadoX87_;
    uint32_t mxcsr_;
};

// Runs calculo() inside a ProtecaoPontoFlutuante.
template <class F>
void CalculoProtegido(F&& calculo)
{
    ProtecaoPontoFlutuante protecao;
    calculo();
    protecao.Concluir();
}
