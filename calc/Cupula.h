#pragma once

#include <vector>

// The saturation dome, in the window's units (C, bar, m3/kg, kJ/kg,
// kJ/(kg K)). Up to 190 bar, the saturated phases of option 4 (the
// saturation-pressure equation's line); above it, where the state driver
// gives no state, the phases of the fundamental equation itself in
// equilibrium (equal pressure and Gibbs energy), followed up from those at
// the saturation temperature of 190 bar to the equation's own critical
// point, about 374.095 C and 220.78 bar, where the dome closes.

// One saturated phase on the dome.
struct FaseDaCupula {
    double entropia;  // kJ/(kg K)
    double entalpia;  // kJ/kg
};

// The critical point of the fundamental equation, where the dome closes.
struct CriticoDaEquacao {
    double temperatura;  // C
    double pressao;      // bar
    double volume;       // m3/kg
    FaseDaCupula fase;
};

// That point (computed once per process, then kept).
const CriticoDaEquacao& PontoCriticoDaCupula();

class CupulaAcima190 {
public:
    // The saturated phases at 190 bar, as option 4 gives them, start the
    // continuation: false when they cannot be computed cleanly (a fault, a
    // refusal or a diagnostic line).
    bool Iniciar();

    // C, the saturation temperature at 190 bar (after Iniciar).
    double TemperaturaInicial() const { return tInicial_; }

    // C, step i of n (0 < i < n) from there to the equation's critical
    // temperature, closer together near the top, where the phases meet.
    double TemperaturaDoPasso(int i, int n) const;

    // The two phases at t (C), above the temperature of the last step and
    // below the critical one. False, and the continuation stays where it
    // was, when the equilibrium does not converge or its phases do not close
    // in on each other (the liquid's volume must grow and the vapour's shrink).
    bool Avancar(double t, FaseDaCupula& liquido, FaseDaCupula& vapor);

    // bar, the equilibrium pressure of the last step, and m3/kg, its volumes.
    double Pressao() const { return pressao_; }
    double VolumeLiquido() const;
    double VolumeVapor() const;

private:
    double tInicial_ = 0.0;  // C
    double tUltima_ = 0.0;   // C, of the last step
    double vLiquido_ = 0.0;  // cm3/g, the phases of the last step
    double vVapor_ = 0.0;    // cm3/g
    double pressao_ = 0.0;   // bar
};

// The pressure of the saturation-pressure equation at t (C, up to the
// critical temperature), in bar: the dome's pressure above 190 bar too.
double PressaoDeSaturacaoBar(double t);

// A point of each saturated line: the liquid's and the vapour's at one
// temperature and pressure.
struct PontoDaCupula {
    double temperatura;  // C
    double pressao;      // bar
    double volumeLiquido, volumeVapor;      // m3/kg
    double entalpiaLiquido, entalpiaVapor;  // kJ/kg
    double entropiaLiquido, entropiaVapor;  // kJ/(kg K)
};

// The dome from the lowest pressure to its top: `pressoes` pressures evenly
// spaced in log p from 0.006109 to 190 bar (option 4), then `passos` steps
// of temperature closing in on the critical temperature, then the critical
// point itself, both phases one. A point that fails is left out.
std::vector<PontoDaCupula> CalcularCupula(int pressoes, int passos);
