// Prints, for each row of the branch table, how many calls of HELMHOLTZ and
// PSAT one state costs.
#include <cstdio>

#include "bench/ramos.h"
#include "core/Th2o_1r.h"
#include "core/Tvp03r.h"
#include "platform/PontoFlutuante.h"

namespace {
long chamadasHelmholtz = 0;
long chamadasPsat = 0;
}  // namespace

// The linker's names for the originals and for the wrappers of the two
// routines (their mangled names with __real_ and __wrap_ in front).
extern "C" {
void __real__Z9HELMHOLTZddRdS_S_S_(double v, double t, double& p, double& u, double& h, double& s);
double __real__Z4PSATd(double t);

void __wrap__Z9HELMHOLTZddRdS_S_S_(double v, double t, double& p, double& u, double& h, double& s)
{
    ++chamadasHelmholtz;
    __real__Z9HELMHOLTZddRdS_S_S_(v, t, p, u, h, s);
}

double __wrap__Z4PSATd(double t)
{
    ++chamadasPsat;
    return __real__Z4PSATd(t);
}
}

int main()
{
    std::printf("| branch | region | HELMHOLTZ | PSAT |\n|---|---|---|---|\n");
    for (const auto& ramo : RAMOS) {
        TEstado registro;
        registro[slot::p] = ramo.p;
        registro[SlotDaOpcao(ramo.opcao)] = ramo.valor;
        int32_t regiao = 0;
        chamadasHelmholtz = chamadasPsat = 0;
        EsquecerSaturacao();  // the counts of a state computed afresh
        CalculoProtegido([&] { ESTADO(ramo.opcao, regiao, registro); });
        std::printf("| %s | %d | %ld | %ld |\n", ramo.nome, regiao, chamadasHelmholtz, chamadasPsat);
    }
    return 0;
}
