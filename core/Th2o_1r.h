#pragma once

#include <array>
#include <cstdint>

#include "core/Tvpglobr.h"

// Unknowns, corrections and residuals of the solver, entries 1 and 2:
// entry 1 the specific volume v (cm3/g), entry 2 the temperature t (C).
struct TVetor {
    double& operator[](int i) { return valores[i - 1]; }
    const double& operator[](int i) const { return valores[i - 1]; }

    std::array<double, 2> valores{};
};

// Augmented Jacobian, rows 1..2, columns 1..3: columns 1..n the partial
// derivatives, column n + 1 the right-hand side.
struct TMatriz {
    double& operator()(int i, int j) { return valores[i - 1][j - 1]; }
    const double& operator()(int i, int j) const { return valores[i - 1][j - 1]; }

    std::array<std::array<double, 3>, 2> valores{};
};

// r := 22.088 PSAT(t) - p, in MPa; t in C, p in MPa.
void RESPSAT(double t, double p, double& r);

// Saturation temperature (C) at p (MPa) by Newton iteration on RESPSAT with a
// forward-difference slope (relative step 0.000005 of t).
//   limit  largest number of iterations
//   t      starting guess on entry, the last iterate on return
//   tol    stops once |dt| < |tol t|
// At the limit with the test unmet: the line "ATINGIDO O MAXIMO DE ITERACOES = "
// followed by the limit, and t keeps the last iterate.
void CALCTSAT(int32_t limit, double& t, double p, double tol);

// Residuals of the equations that Modo selects at the point x (see the table in
// the source); f[2] is 0 in modes 1 and 12. Other modes leave f unchanged.
void RESIDUOS(int32_t n, TVetor x, TVetor& f);

// A residual routine of the solver: fills f[1..n] at the point x.
using TResiduos = void (*)(int32_t n, TVetor x, TVetor& f);

// Forward-difference Jacobian of the residuals (RESIDUOS unless told
// otherwise) at x with the absolute step delta; column n + 1 holds -R(x).
void JACOBIANA(int32_t n, const TVetor& x, TMatriz& A, double delta, TResiduos residuos = RESIDUOS);

// Solves the n x n system in A (n = 1 or 2) by Gaussian elimination with scaled
// partial pivoting; A is not changed. A row scale below 1e-10 writes
// "GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS"; a zero row also writes
// "GAUSS INFORMA: SISTEMA DE EQUACOES APRESENTA REDUNDANCIA > HALT" and raises
// ErroCalculo "Sistema de equações singular".
void GAUSS(int32_t n, const TMatriz& A, TVetor& x);

// Newton iteration on the residuals (RESIDUOS unless told otherwise) for n unknowns.
//   limit  largest number of iterations
//   x      starting point on entry, last iterate on return (entries above n untouched)
//   delta  absolute difference step of the Jacobian
//   tol    stops once the mean absolute correction is below tol (that
//          correction is still applied)
// At the limit: the line "SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO"
// and x keeps the last iterate.
void SISTEMA(int32_t n, int32_t limit, TVetor& x, double delta, double tol,
             TResiduos residuos = RESIDUOS);

// Slot of the property record that carries the second property of an option:
// 2 (t) for 1, 5 (h) for 2, 6 (s) for 3, 11 (quality) for 4; 0 for any other.
int SlotDaOpcao(int32_t opcao);

// State driver: option 1 (p, t), 2 (p, h), 3 (p, s) or 4 (p, quality). Reads
// slot 3 and the option's slot 2, 5, 6 or 11 of estado; on success writes all
// eleven slots and the region code (1 liquid, 2 mixture, 3 vapour, 4 above
// 374.136 C). Raises ErroCalculo, leaving estado and regiao untouched, for a
// pressure outside 0.0006109..19 MPa, an option outside 1..4, option 1 exactly
// at saturation, option 4 with a quality outside 0..1, or a singular system.
void ESTADO(int32_t opcao, int32_t& regiao, TEstado& estado);
