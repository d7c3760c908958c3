#pragma once

#include <cstdint>

// x to the power n by n multiplications; 1 for n <= 0 (also for x = 0).
long double POTENCIA(long double x, int32_t n);

// e^x in extended precision, to a few units of its last place for |x| up to
// about 100; arguments beyond +-11000 go to the library's expl.
long double ExpEstendido(long double x);

// Fundamental equation (Keenan, Keyes, Hill and Moore, 1969): from v (cm3/g)
// and t (C) gives p (MPa), u (kJ/kg), h (kJ/kg) and s (kJ/(kg K)).
void HELMHOLTZ(double v, double t, double& p, double& u, double& h, double& s);

// Saturation pressure of the same steam tables as a ratio p/pc, t in C.
double PSAT(double t);

// Physical exergy (kJ/kg) of a state (h, s) against a dead state (h0, T0 in K, s0).
double EXERGIA(double h, double h0, double T0, double s, double s0);
