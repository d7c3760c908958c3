#include "calc/Cupula.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>

#include "calc/Calculo.h"
#include "core/Constantes.h"
#include "core/Th2o_1r.h"
#include "core/Tvp03r.h"
#include "platform/Diagnostico.h"
#include "platform/PontoFlutuante.h"

namespace {

constexpr int32_t OPCAO_TITULO = 4;
constexpr long double PRESSAO_MINIMA = 0.006109L;  // bar, the lowest pressure the driver accepts
constexpr long double PRESSAO_MAXIMA = 190.0L;     // bar, the highest one

FaseDaCupula Fase(double v, double t)
{
    double p, u, h, s;
    HELMHOLTZ(v, t, p, u, h, s);
    return {s, h};
}

}  // namespace

const CriticoDaEquacao& PontoCriticoDaCupula()
{
    static const CriticoDaEquacao topo = [] {
        CriticoDaEquacao r{};
        CalculoProtegido([&] {
            double t, v, p, u, h, s;
            PontoCriticoDaEquacao(t, v);
            HELMHOLTZ(v, t, p, u, h, s);
            r = {t, static_cast<double>(p * BAR_POR_MPA), static_cast<double>(v / CM3G_POR_M3KG), {s, h}};
        });
        return r;
    }();
    return topo;
}

bool CupulaAcima190::Iniciar()
{
    TContextoEstado contexto;
    TEstado registro;
    registro[slot::p] = faixa::P_MAXIMA;
    registro[slot::x] = 0.0;
    int32_t regiao = 0;
    const uint64_t linhas = LinhasDiagnosticoDaThread();
    try {
        CalculoProtegido([&] { ESTADO(contexto, OPCAO_TITULO, regiao, registro); });
        PontoCriticoDaCupula();
    } catch (const std::exception&) {
        return false;
    }
    if (LinhasDiagnosticoDaThread() != linhas)
        return false;
    tInicial_ = tUltima_ = contexto.TSat;
    vLiquido_ = contexto.Liquido[slot::v];
    vVapor_ = contexto.Vapor[slot::v];
    pressao_ = static_cast<double>(faixa::P_MAXIMA * BAR_POR_MPA);
    return true;
}

bool CupulaAcima190::Avancar(double t, FaseDaCupula& liquido, FaseDaCupula& vapor)
{
    const CriticoDaEquacao& topo = PontoCriticoDaCupula();
    const double tc = topo.temperatura;
    const double vc = topo.volume * CM3G_POR_M3KG;
    if (!(t > tUltima_ && t < tc))
        return false;
    // Start from the last phases drawn towards the critical volume as the
    // square root of the distance to the critical temperature.
    const double fator = std::sqrt((tc - t) / (tc - tUltima_));
    double vL = vc + (vLiquido_ - vc) * fator;
    double vV = vc + (vVapor_ - vc) * fator;
    double p = 0.0;
    FaseDaCupula l, v;
    try {
        bool achadas = false;
        CalculoProtegido([&] {
            achadas = FasesEmEquilibrio(t, p, vL, vV) && vL > vLiquido_ && vV < vVapor_;
            if (achadas) {
                l = Fase(vL, t);
                v = Fase(vV, t);
            }
        });
        if (!achadas)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    tUltima_ = t;
    vLiquido_ = vL;
    vVapor_ = vV;
    pressao_ = static_cast<double>(p * BAR_POR_MPA);
    liquido = l;
    vapor = v;
    return true;
}

double PressaoDeSaturacaoBar(double t)
{
    constexpr double BAR_POR_MPA_CUPULA = 10.0;  // bar/MPa
    return static_cast<double>(equacao::P_CRITICA * PSAT(t)) * BAR_POR_MPA_CUPULA;
}

double CupulaAcima190::TemperaturaDoPasso(int i, int n) const
{
    const double fracao = static_cast<double>(i) / n;
    return tInicial_ + (PontoCriticoDaCupula().temperatura - tInicial_) * (1.0 - (1.0 - fracao) * (1.0 - fracao));
}

double CupulaAcima190::VolumeLiquido() const
{
    return static_cast<double>(vLiquido_ / CM3G_POR_M3KG);
}

double CupulaAcima190::VolumeVapor() const
{
    return static_cast<double>(vVapor_ / CM3G_POR_M3KG);
}

std::vector<PontoDaCupula> CalcularCupula(int pressoes, int passos)
{
    const RetencaoDiagnostico retencao;
    std::vector<PontoDaCupula> pontos;
    auto estado = [](long double pBar, double x) -> std::optional<EstadoJanela> {
        try {
            const Resposta r = Calcular(PedidoDeOpcao(OPCAO_TITULO, static_cast<double>(pBar), x));
            if (!r.estado.naoConvergiu)
                return r.estado;
        } catch (const std::exception&) {
        }
        return std::nullopt;
    };
    for (int i = 0; i < pressoes; ++i) {
        const long double p =
            PRESSAO_MINIMA * std::pow(PRESSAO_MAXIMA / PRESSAO_MINIMA, static_cast<long double>(i) / (pressoes - 1));
        const auto l = estado(p, 0.0), v = estado(p, 1.0);
        if (!l || !v)
            continue;
        pontos.push_back({static_cast<double>(l->temperatura), static_cast<double>(l->pressao),
                          static_cast<double>(l->volume), static_cast<double>(v->volume),
                          static_cast<double>(l->entalpia), static_cast<double>(v->entalpia),
                          static_cast<double>(l->entropia), static_cast<double>(v->entropia)});
    }
    CupulaAcima190 topo;
    if (topo.Iniciar()) {
        const CriticoDaEquacao& critico = PontoCriticoDaCupula();
        for (int i = 1; i < passos; ++i) {
            const double t = topo.TemperaturaDoPasso(i, passos);
            FaseDaCupula l, v;
            if (!topo.Avancar(t, l, v))
                break;
            pontos.push_back({t, topo.Pressao(), topo.VolumeLiquido(), topo.VolumeVapor(), l.entalpia, v.entalpia,
                              l.entropia, v.entropia});
        }
        pontos.push_back({critico.temperatura, critico.pressao, critico.volume, critico.volume,
                          critico.fase.entalpia, critico.fase.entalpia, critico.fase.entropia,
                          critico.fase.entropia});
    }
    return pontos;
}
