// Timings of the window program, driven by bench/ui_bench.sh.
//   ui_bench --inicio=<ns>   builds and shows the window like AquaTabr, waits until it
//                            is on the screen, prints the milliseconds since <ns> (the
//                            wall clock in ns when the script started the process), exits.
//   ui_bench [benchmark options]   one press of PROP, computed, and computed and painted.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWindow>

#include "ui/Aplicacao.h"
#include "ui/Unittvpr.h"

namespace {

TFAQUATAB* janela = nullptr;
int pinturas = 0;  // paint events of Ev, to show that the boxes were really drawn again

class ContadorDePinturas : public QObject {
protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++pinturas;
        return QObject::eventFilter(alvo, evento);
    }
};

void EsperarNaTela(QWidget& w)
{
    while (w.windowHandle() == nullptr || !w.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

// The press as the user sees it: computed, boxes written and painted.
void BM_PressaoMostrada(benchmark::State& estado)
{
    // Two temperatures in turn, so that every press changes the texts and the
    // boxes must really be painted again.
    const QString temperaturas[2] = {QStringLiteral("480"), QStringLiteral("481")};
    int vez = 0;
    pinturas = 0;
    for (auto _ : estado) {
        janela->ET->setText(temperaturas[vez]);
        vez = 1 - vez;
        janela->PROPClick();
        QCoreApplication::processEvents();
    }
    estado.counters["pinturas"] = benchmark::Counter(pinturas, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PressaoMostrada)->Unit(benchmark::kMicrosecond);

// The press alone: conversions, the state determination and the eight texts.
void BM_PressaoCalculada(benchmark::State& estado)
{
    for (auto _ : estado)
        janela->PROPClick();
}
BENCHMARK(BM_PressaoCalculada)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[])
{
    QApplication aplicacao(argc, argv);
    IniciarAplicacao(aplicacao);
    TFAQUATAB w;
    FAQUATAB = janela = &w;
    MostrarJanelaPrincipal(w);
    EsperarNaTela(w);
    ContadorDePinturas contador;
    w.Ev->installEventFilter(&contador);

    if (argc > 1 && std::strncmp(argv[1], "--inicio=", 9) == 0) {
        const long long inicio = std::atoll(argv[1] + 9);
        const long long agora = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
        std::printf("%.1f\n", (agora - inicio) / 1e6);
        return 0;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
