#include <benchmark/benchmark.h>

#include "bench/ramos.h"
#include "core/Th2o_1r.h"
#include "core/Tvp03r.h"
#include "platform/PontoFlutuante.h"

namespace {

void BM_HELMHOLTZ(benchmark::State& estado, double v, double t)
{
    double p, u, h, s;
    for (auto _ : estado) {
        benchmark::DoNotOptimize(v);
        HELMHOLTZ(v, t, p, u, h, s);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK_CAPTURE(BM_HELMHOLTZ, liquido, 1.0, 25.0);
BENCHMARK_CAPTURE(BM_HELMHOLTZ, vapor, 200.0, 200.0);

void BM_PSAT(benchmark::State& estado)
{
    double t = 150.0;
    for (auto _ : estado) {
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(PSAT(t));
    }
}
BENCHMARK(BM_PSAT);

// One full state, as one press computes it (inside the fault protection).
void BM_ESTADO(benchmark::State& estado, RamoBench ramo)
{
    TEstado registro;
    int32_t regiao = 0;
    for (auto _ : estado) {
        registro = TEstado{};
        registro[3] = ramo.p;
        registro[SlotDaOpcao(ramo.opcao)] = ramo.valor;
        CalculoProtegido([&] { ESTADO(ramo.opcao, regiao, registro); });
        benchmark::DoNotOptimize(registro);
    }
}

const bool registrados = [] {
    for (const auto& ramo : RAMOS)
        benchmark::RegisterBenchmark((std::string("BM_ESTADO/") + ramo.nome).c_str(), BM_ESTADO, ramo);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
