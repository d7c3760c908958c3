// Timings of the companion window "Diagramas e histórico", driven by bench/diagramas_bench.sh.
//   diagramas_bench --inicio=<ns>    starts like AquaTabr: prints the milliseconds from <ns> (the
//                                    wall clock in ns when the script started the process) to the
//                                    main window shown, and exits.
//   diagramas_bench --inicio=<ns> --diagramas   starts like AquaTabr --diagramas: prints the
//                                    milliseconds from <ns> to the main window shown, then to the
//                                    companion window shown with its lines painted, and exits.
//   diagramas_bench --f2             starts like AquaTabr, waits until the lines are computed,
//                                    presses F2 and prints the milliseconds until the companion
//                                    window is shown with its lines painted.
//   diagramas_bench [benchmark options]   one press with the companion window open, at several
//                                    lengths of the history, and with the history read back at
//                                    start (as long as the user's data folder holds); the history
//                                    written; the lines computed.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWindow>

#include "calc/Calculo.h"
#include "diagramas/Exportacao.h"
#include "diagramas/Historico.h"
#include "diagramas/JanelaDiagramas.h"
#include "diagramas/LinhasDiagrama.h"
#include "ui/Aplicacao.h"
#include "ui/Unittvpr.h"

namespace {

using Relogio = std::chrono::steady_clock;

TFAQUATAB* janela = nullptr;
JanelaDiagramas* diagramas = nullptr;

// The diagrams' views painted since the lines were drawn.
class ContadorDePinturas : public QObject {
public:
    std::set<QObject*> pintadas;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint && diagramas->LinhasProntas() &&
            qobject_cast<QChartView*>(alvo->parent()) != nullptr)
            pintadas.insert(alvo);
        return QObject::eventFilter(alvo, evento);
    }
};

ContadorDePinturas* contador = nullptr;

bool NaTela(QWidget& w)
{
    return w.windowHandle() != nullptr && w.windowHandle()->isExposed();
}

// Until the companion is on the screen, with the diagram shown (one tab of
// three) painted after its lines were drawn.
void EsperarDiagramasPintados()
{
    while (!NaTela(*diagramas) || contador->pintadas.empty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

long long AgoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The timed presses: 480 and 481 C in turn, so that every press computes a
// new state; the history's length at the end as a counter.
void PressionarAlternando(benchmark::State& estado)
{
    const QString temperaturas[2] = {QStringLiteral("480"), QStringLiteral("481")};
    int vez = 0;
    for (auto _ : estado) {
        janela->ET->setText(temperaturas[vez]);
        vez = 1 - vez;
        janela->PROPClick();
        QCoreApplication::processEvents();
    }
    estado.counters["historico"] = static_cast<double>(diagramas->Historico().rowCount());
}

// A press as the user makes it, with the companion open: computed, boxes and
// table row written, both points added, everything painted. The history starts
// at the length given and grows by one per iteration.
void BM_PressaoComDiagramas(benchmark::State& estado)
{
    diagramas->Limpar();
    for (int64_t i = 0; i < estado.range(0); ++i) {
        const Pedido pedido = PedidoDeOpcao(1, 80.0, 300.0 + i % 500);
        diagramas->AcrescentarEstado(pedido, Calcular(pedido));
    }
    QCoreApplication::processEvents();
    PressionarAlternando(estado);
}
BENCHMARK(BM_PressaoComDiagramas)->Arg(0)->Arg(100)->Arg(1000)->Iterations(200)->Unit(benchmark::kMillisecond);

// The press with the history the program read back at start, whatever its
// length (bench/diagramas_bench.sh gives it 10^4 states): computed, the row
// inserted at the top of the table, three charts, the analysis.
std::vector<EntradaHistorico> lidos;

void BM_PressaoComHistoricoLido(benchmark::State& estado)
{
    diagramas->Historico().Substituir(lidos);
    diagramas->Limpar();
    diagramas->Desfazer();  // the history as read, drawn again on every chart
    QCoreApplication::processEvents();
    PressionarAlternando(estado);
}
BENCHMARK(BM_PressaoComHistoricoLido)->Iterations(200)->Unit(benchmark::kMillisecond);

// The history file written, as the worker thread writes it after a press: the
// entries formatted as the batch's CSV, synced and renamed into place.
void BM_GravarHistorico(benchmark::State& estado)
{
    const QString caminho = JanelaDiagramas::CaminhoDoHistorico() + QStringLiteral(".bench");
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    for (auto _ : estado) {
        const std::vector<EntradaHistorico> copia = lidos;  // what the window hands the thread
        const std::string texto = TextoCsvDoHistorico(copia);
        GravarComSeguranca(caminho, [&](QIODevice& destino) { destino.write(texto.data(), static_cast<qint64>(texto.size())); });
    }
    QFile::remove(caminho);
    estado.counters["historico"] = static_cast<double>(lidos.size());
}
BENCHMARK(BM_GravarHistorico)->Unit(benchmark::kMillisecond);

// The same press with the companion hidden: what the main window costs alone.
void BM_PressaoSemDiagramas(benchmark::State& estado)
{
    diagramas->hide();
    PressionarAlternando(estado);
    diagramas->MostrarAoLado(*janela);
}
BENCHMARK(BM_PressaoSemDiagramas)->Iterations(200)->Unit(benchmark::kMillisecond);

// Every reference line computed on one thread.
void BM_CalcularLinhas(benchmark::State& estado)
{
    for (auto _ : estado)
        benchmark::DoNotOptimize(CalcularLinhasDiagrama());
}
BENCHMARK(BM_CalcularLinhas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[])
{
    const bool inicio = argc > 1 && std::strncmp(argv[1], "--inicio=", 9) == 0;
    const bool f2 = argc > 1 && std::strcmp(argv[1], "--f2") == 0;
    QApplication aplicacao(argc, argv);
    IniciarAplicacao(aplicacao);
    TFAQUATAB w;
    FAQUATAB = janela = &w;
    JanelaDiagramas d;
    diagramas = &d;
    lidos = d.Historico().Entradas();
    QObject::connect(&w, &TFAQUATAB::EstadoCalculado, &d, &JanelaDiagramas::AcrescentarEstado);
    InstalarAtalhoDiagramas(w, d);
    ContadorDePinturas pinturas;
    contador = &pinturas;
    // On the application: the diagrams' views are made when the window is first shown.
    aplicacao.installEventFilter(&pinturas);
    MostrarJanelaPrincipal(w);

    if (inicio) {
        const long long t0 = std::atoll(argv[1] + 9);
        const bool comDiagramas = argc > 2 && std::strcmp(argv[2], "--diagramas") == 0;
        if (comDiagramas)
            d.MostrarAoLado(w);
        while (!NaTela(w))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const long long principal = AgoraNs();
        if (!comDiagramas) {
            std::printf("%.1f\n", (principal - t0) / 1e6);
            return 0;
        }
        EsperarDiagramasPintados();
        std::printf("%.1f %.1f\n", (principal - t0) / 1e6, (AgoraNs() - t0) / 1e6);
        return 0;
    }
    while (!NaTela(w) || !LinhasDoProcesso().isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (f2) {
        const auto t0 = Relogio::now();
        d.Alternar(w);
        EsperarDiagramasPintados();
        std::printf("%.1f\n", std::chrono::duration<double, std::milli>(Relogio::now() - t0).count());
        return 0;
    }
    d.MostrarAoLado(w);
    EsperarDiagramasPintados();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
