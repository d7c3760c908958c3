#include "diagramas/LinhasDiagrama.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>

#include <QtConcurrent/QtConcurrentRun>

#include "calc/Calculo.h"
#include "calc/Cupula.h"
#include "platform/Diagnostico.h"

namespace {

constexpr long double PRESSAO_MINIMA = 0.006109L;  // bar, the lowest pressure the driver accepts
constexpr long double PRESSAO_MAXIMA = 190.0L;     // bar, the highest one
constexpr int PRESSOES_DA_CUPULA = 160;            // dome pressures, evenly spaced in log p
constexpr int PRESSOES_DA_ISOTERMA = 80;           // isotherm pressures, evenly spaced in log p
constexpr int TEMPERATURAS_DO_LIQUIDO = 40;        // per isobar, from 0.01 C to saturation
constexpr int TEMPERATURAS_DO_VAPOR = 120;         // per isobar, from saturation to 1300 C
constexpr double TEMPERATURA_TRIPLICE = 0.01;      // C, bottom of every isobar

// Above 190 bar the driver gives no state, so the dome is continued with the
// fundamental equation alone (calc/Cupula.h); the steps close in on the
// critical temperature.
constexpr int PASSOS_DO_TOPO = 40;

constexpr int OPCAO_TEMPERATURA = 1;
constexpr int OPCAO_TITULO = 4;

PontoDiagrama Ponto(const EstadoJanela& e)
{
    return PontoDoEstado(e);
}

// The pressure of step i of n, evenly spaced in log p from the lowest pressure to 190 bar.
long double PressaoDoPasso(int i, int n)
{
    return PRESSAO_MINIMA * std::pow(PRESSAO_MAXIMA / PRESSAO_MINIMA, static_cast<long double>(i) / (n - 1));
}

// Collects the points of the lines and counts those that fail.
class Calculadora {
public:
    explicit Calculadora(LinhasDiagrama& linhas) : linhas_(linhas) {}

    // The state, or nothing when it fails or does not converge.
    std::optional<EstadoJanela> Estado(int32_t opcao, long double pressaoBar, long double valor)
    {
        return Estado([&] { return PedidoDeOpcao(opcao, static_cast<double>(pressaoBar), static_cast<double>(valor)); });
    }

    template <class FazerPedido>
    std::optional<EstadoJanela> Estado(const FazerPedido& fazer)
    {
        try {
            const Resposta r = Calcular(fazer());
            if (!r.estado.naoConvergiu)
                return r.estado;
        } catch (const std::exception&) {
        }
        ++linhas_.falhas;
        return std::nullopt;
    }

    void Acrescentar(std::vector<PontoDiagrama>& linha, int32_t opcao, long double pressaoBar, long double valor)
    {
        if (const auto e = Estado(opcao, pressaoBar, valor))
            linha.push_back(Ponto(*e));
    }

private:
    LinhasDiagrama& linhas_;
};

void Cupula(LinhasDiagrama& linhas, Calculadora& calc)
{
    for (const double x : TITULOS)
        linhas.titulos.push_back({x, {}});
    for (int i = 0; i < PRESSOES_DA_CUPULA; ++i) {
        const long double p = PressaoDoPasso(i, PRESSOES_DA_CUPULA);
        const auto liquido = calc.Estado(OPCAO_TITULO, p, 0.0L);
        const auto vapor = calc.Estado(OPCAO_TITULO, p, 1.0L);
        if (!liquido || !vapor)
            continue;
        linhas.liquido.push_back(Ponto(*liquido));
        linhas.vapor.push_back(Ponto(*vapor));
        for (LinhaDiagrama& titulo : linhas.titulos)
            calc.Acrescentar(titulo.pontos, OPCAO_TITULO, p, titulo.valor);
    }
}

// From the last pair of saturated phases at 190 bar up to the critical point
// of the fundamental equation (calc/Cupula.h), where both phases close.
void TopoDaCupula(LinhasDiagrama& linhas)
{
    CupulaAcima190 cupula;
    if (!cupula.Iniciar() || linhas.liquido.empty())
        return;
    const CriticoDaEquacao& critico = PontoCriticoDaCupula();
    for (int i = 1; i < PASSOS_DO_TOPO; ++i) {
        const double t = cupula.TemperaturaDoPasso(i, PASSOS_DO_TOPO);
        FaseDaCupula liquido, vapor;
        if (!cupula.Avancar(t, liquido, vapor))
            break;
        const PontoDiagrama l{liquido.entropia, t, liquido.entalpia};
        const PontoDiagrama v{vapor.entropia, t, vapor.entalpia};
        linhas.liquido.push_back(l);
        linhas.vapor.push_back(v);
        for (LinhaDiagrama& titulo : linhas.titulos) {
            const double x = titulo.valor;
            titulo.pontos.push_back({(1.0 - x) * l.s + x * v.s, t, (1.0 - x) * l.h + x * v.h});
        }
    }
    const PontoDiagrama topo{critico.fase.entropia, critico.temperatura, critico.fase.entalpia};
    linhas.liquido.push_back(topo);
    linhas.vapor.push_back(topo);
    for (LinhaDiagrama& titulo : linhas.titulos)
        titulo.pontos.push_back(topo);
}

// Liquid from 0.01 C, the two saturated phases, then vapour up to 1300 C with
// the steps closer near saturation, where the isobar bends most.
void Isobara(LinhasDiagrama& linhas, Calculadora& calc, double pressaoBar)
{
    LinhaDiagrama isobara{pressaoBar, {}};
    const auto liquido = calc.Estado(OPCAO_TITULO, pressaoBar, 0.0L);
    const auto vapor = calc.Estado(OPCAO_TITULO, pressaoBar, 1.0L);
    if (liquido && vapor) {
        const long double tSat = liquido->temperatura;
        for (int i = 0; i < TEMPERATURAS_DO_LIQUIDO; ++i) {
            const long double t =
                TEMPERATURA_TRIPLICE + (tSat - TEMPERATURA_TRIPLICE) * i / TEMPERATURAS_DO_LIQUIDO;
            calc.Acrescentar(isobara.pontos, OPCAO_TEMPERATURA, pressaoBar, t);
        }
        isobara.pontos.push_back(Ponto(*liquido));
        isobara.pontos.push_back(Ponto(*vapor));
        for (int i = 1; i <= TEMPERATURAS_DO_VAPOR; ++i) {
            const long double u = static_cast<long double>(i) / TEMPERATURAS_DO_VAPOR;
            calc.Acrescentar(isobara.pontos, OPCAO_TEMPERATURA, pressaoBar,
                             tSat + (TEMPERATURA_DO_TOPO - tSat) * u * u);
        }
    }
    linhas.isobaras.push_back(std::move(isobara));
}

void Isoterma(LinhasDiagrama& linhas, Calculadora& calc)
{
    linhas.isoterma.valor = TEMPERATURA_DO_TOPO;
    for (int i = 0; i < PRESSOES_DA_ISOTERMA; ++i)
        calc.Acrescentar(linhas.isoterma.pontos, OPCAO_TEMPERATURA, PressaoDoPasso(i, PRESSOES_DA_ISOTERMA),
                         TEMPERATURA_DO_TOPO);
}

// The dome above 190 bar has no pressure of the driver's: that of the
// saturation-pressure equation at each point's temperature.
void PressoesDoTopo(LinhasDiagrama& linhas)
{
    const auto completar = [](std::vector<PontoDiagrama>& pontos) {
        for (PontoDiagrama& p : pontos)
            if (std::isnan(p.p))
                p.p = PressaoDeSaturacaoBar(p.t);
    };
    completar(linhas.liquido);
    completar(linhas.vapor);
    for (LinhaDiagrama& titulo : linhas.titulos)
        completar(titulo.pontos);
}

// The isotherms of the p-h chart by pressure: vapour up to the saturation
// pressure, the two saturated phases at it, then liquid up to 190 bar; above
// the critical temperature one phase all the way.
void IsotermasPh(LinhasDiagrama& linhas, Calculadora& calc)
{
    constexpr int PRESSOES = 100;            // evenly spaced in log p
    constexpr long double FOLGA_DA_SATURACAO = 1e-3;  // relative: option 1 is not asked this close to p_sat
    for (const double t : ISOTERMAS_PH) {
        LinhaDiagrama isoterma{t, {}};
        std::optional<EstadoJanela> liquido, vapor;
        if (t < TEMPERATURA_CRITICA) {
            liquido = calc.Estado([t] { return PedidoDeNumeros(Par::tx, t, 0.0); });
            vapor = calc.Estado([t] { return PedidoDeNumeros(Par::tx, t, 1.0); });
        }
        const long double pSat = liquido && vapor ? liquido->pressao : 2.0L * PRESSAO_MAXIMA;
        bool cruzou = !(liquido && vapor);
        for (int i = 0; i < PRESSOES; ++i) {
            const long double p = PressaoDoPasso(i, PRESSOES);
            if (!cruzou && p > pSat) {
                isoterma.pontos.push_back(Ponto(*vapor));
                isoterma.pontos.push_back(Ponto(*liquido));
                cruzou = true;
            }
            if (std::fabs(p - pSat) > FOLGA_DA_SATURACAO * pSat)
                calc.Acrescentar(isoterma.pontos, OPCAO_TEMPERATURA, p, t);
        }
        if (!cruzou) {
            isoterma.pontos.push_back(Ponto(*vapor));
            isoterma.pontos.push_back(Ponto(*liquido));
        }
        linhas.isotermasPh.push_back(std::move(isoterma));
    }
}

}  // namespace

PontoDiagrama PontoDoEstado(const EstadoJanela& e)
{
    return {static_cast<double>(e.entropia), static_cast<double>(e.temperatura), static_cast<double>(e.entalpia),
            static_cast<double>(e.pressao)};
}

std::vector<PontoDiagrama> TrechoDoProcesso(const EstadoJanela& a, const EstadoJanela& b)
{
    constexpr int PASSOS = 24;  // enthalpy steps along an isobar
    const PontoDiagrama inicio = PontoDoEstado(a);
    const PontoDiagrama fim = PontoDoEstado(b);
    const double p = inicio.p;
    if (!(std::fabs(fim.p - p) <= TOLERANCIA_PRESSAO * std::max(std::fabs(p), std::fabs(fim.p))) ||
        a.naoConvergiu || b.naoConvergiu || p < PRESSAO_MINIMA || p > PRESSAO_MAXIMA)
        return {inicio, fim};
    const RetencaoDiagnostico retencao;
    LinhasDiagrama descarte;
    Calculadora calc(descarte);
    std::vector<PontoDiagrama> trecho{inicio};
    const auto liquido = calc.Estado(OPCAO_TITULO, p, 0.0L);
    const auto vapor = calc.Estado(OPCAO_TITULO, p, 1.0L);
    std::vector<double> entalpias;
    for (int i = 1; i < PASSOS; ++i)
        entalpias.push_back(inicio.h + (fim.h - inicio.h) * i / PASSOS);
    // The corners of the dome, where the isobar bends.
    for (const auto& fase : {liquido, vapor})
        if (fase && (static_cast<double>(fase->entalpia) - inicio.h) * (static_cast<double>(fase->entalpia) - fim.h) < 0.0)
            entalpias.push_back(static_cast<double>(fase->entalpia));
    std::sort(entalpias.begin(), entalpias.end());
    if (fim.h < inicio.h)
        std::reverse(entalpias.begin(), entalpias.end());
    constexpr int32_t OPCAO_ENTALPIA = 2;
    for (const double h : entalpias)
        calc.Acrescentar(trecho, OPCAO_ENTALPIA, p, h);
    trecho.push_back(fim);
    return trecho;
}

std::array<double, 7> IsobarasEmBar(SistemaUnidades sistema)
{
    if (sistema != SistemaUnidades::eua)
        return ISOBARAS_BAR;
    std::array<double, 7> bar{};
    for (std::size_t i = 0; i < bar.size(); ++i)
        bar[i] = static_cast<double>(ParaJanela(Grandeza::pressao, ISOBARAS_PSIA[i], Unidades{sistema}));
    return bar;
}

LinhasDiagrama CalcularLinhasDiagrama(SistemaUnidades sistema)
{
    // The lines are drawings: a line a solve writes is held back, never shown.
    const RetencaoDiagnostico retencao;
    LinhasDiagrama linhas;
    Calculadora calc(linhas);
    Cupula(linhas, calc);
    TopoDaCupula(linhas);
    PressoesDoTopo(linhas);
    for (const double p : IsobarasEmBar(sistema))
        Isobara(linhas, calc, p);
    Isoterma(linhas, calc);
    IsotermasPh(linhas, calc);
    return linhas;
}

QFuture<LinhasDiagrama> LinhasDoProcesso()
{
    static const QFuture<LinhasDiagrama> linhas = QtConcurrent::run([] { return CalcularLinhasDiagrama(); });
    return linhas;
}
