#pragma once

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
    unsigned char ambiente_[64];
};

// Runs calculo() inside a ProtecaoPontoFlutuante.
template <class F>
void CalculoProtegido(F&& calculo)
{
    ProtecaoPontoFlutuante protecao;
    calculo();
    protecao.Concluir();
}
