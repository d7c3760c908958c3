#include "core/Exato.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "core/Constantes.h"
#include "core/ExatoAjustes.h"
#include "core/ExpansoesSaturacao.h"
#include "core/Pares.h"
#include "core/Recusas.h"
#include "core/Registro.h"
#include "core/Th2o_1r.h"
#include "core/Tvp03r.h"
#include "platform/Erros.h"

namespace {

// ============================================================================
// The driver's range and region codes (core/Constantes.h); its refusals, with
// ESTADO's messages (core/Recusas.h)
// ============================================================================

using equacao::KELVIN;
using faixa::P_MAXIMA;
using faixa::P_MAXIMA_EXATA;
using faixa::P_MINIMA;
using faixa::P_CRITICA;

// ============================================================================
// Stopping rules
// ============================================================================

// A solve stops at a relative residual of TOL_FINA, or when the next
// correction of v is within an ulp. Where rounding keeps it from getting
// there (the steps stop shrinking), the best point so far is taken if it
// meets TOL_RESIDUO, or its correction of v is within a few ulps.
constexpr double TOL_FINA = 1e-14;           // relative residual of p, h and s
constexpr double TOL_RESIDUO = 1e-12;        // the same, where rounding stops the iteration
constexpr double ULP = 0x1p-52;              // relative spacing of doubles (at most)
constexpr double ULP_ACEITAVEL = 4 * ULP;
constexpr double H_ESCALA_MINIMA = 1.0;      // kJ/kg, the residual of h is relative to at least this
constexpr double S_ESCALA_MINIMA = 0.001;    // kJ/(kg K), the same for s
constexpr long double TOL_TSAT = 1e-9L;      // K, last correction of the saturation temperature
constexpr int LIMITE_TSAT = 20;              // iterations of the saturation temperature
constexpr int LIMITE_AVALIACOES = 40;        // evaluations of one single-phase or saturated solve
// A step below this (relative) keeps the last slope for the next one (a chord
// step), provided the steps shrink at least by CONTRACAO_CORDA each time.
constexpr double LIMIAR_CORDA = 1e-6;
constexpr double CONTRACAO_CORDA = 0.01;
// Largest step of one iteration: of v on the liquid side (relative), of ln v
// on the vapour side, of T on either (relative).
constexpr double PASSO_V_LIQUIDO = 0.2;
constexpr double PASSO_LNV_VAPOR = 1.0;
constexpr double PASSO_T = 0.25;
// Range of the temperature iterates: outside it the equation is not meant to
// be evaluated, and the solve is abandoned.
constexpr double T_ITERADO_MINIMA = -100.0;  // C
constexpr double T_ITERADO_MAXIMA = 10000.0;  // C

thread_local TContagemExata contagem;

void Avaliar(double v, double t, TPontoExato& r)
{
    ++contagem.helmholtz;
    r.v = v;
    r.t = t;
    HelmholtzExato(v, t, r.p, r.u, r.h, r.s);
}

void Avaliar2(double v, double t, TPontoExato& r, TDerivadas& d)
{
    ++contagem.helmholtz2;
    r.v = v;
    r.t = t;
    Helmholtz2Exato(v, t, r.p, r.u, r.h, r.s, d);
}

// ============================================================================
// Saturation-pressure equation with its slope
// ln(ps/pc) = 1e-5 tau (tc - t) S(w), w = 0.65 - 0.01 t, tau = 1000/T
// ============================================================================

constexpr long double LN_PC = __builtin_logl(P_CRITICA);

// Below this, ln(1 + e) and e^d - 1 come from their series to e^6 (error
// below 1e-21): the library's extended logarithm is slow, and the Newton
// steps on the vapour side end there.
constexpr long double LIMITE_SERIE = 1e-3L;

// ln(a/b) of positive a, b.
long double LnRazao(long double a, long double b)
{
    const long double e = (a - b) / b;
    if (std::fabs(e) > LIMITE_SERIE)
        return std::log(a / b);
    return e * (1.0L - e * (1.0L / 2 - e * (1.0L / 3 - e * (1.0L / 4 - e * (1.0L / 5 - e / 6)))));
}

// e^d - 1.
long double Expm1(long double d)
{
    if (std::fabs(d) > LIMITE_SERIE)
        return std::expm1(d);
    return d * (1.0L + d * (1.0L / 2 + d * (1.0L / 6 + d * (1.0L / 24 + d * (1.0L / 120 + d / 720)))));
}

}  // namespace

long double LnPSat(long double t, long double& inclinacao)
{
    ++contagem.psat;
    return LogPSat(t, inclinacao);
}

namespace {

// ============================================================================
// Fits of our own equation (core/ExatoAjustes.h, written by
// core/gerador/ajustes_exato from the solvers below): Chebyshev series on pieces. Their only use is the
// starting points; a poor one costs iterations, never accuracy.
// ============================================================================

using namespace AjustesExato;

// Chebyshev polynomials T_0..T_(N-1) at u.
template <int N>
void Chebyshev(double u, double (&T)[N])
{
    T[0] = 1.0;
    if constexpr (N > 1)
        T[1] = u;
    for (int j = 2; j < N; ++j)
        T[j] = 2.0 * u * T[j - 1] - T[j - 2];
}

// The series with coefficients c on the first M polynomials of T.
template <int M, int N>
double Serie(const double (&c)[M], const double (&T)[N])
{
    static_assert(M <= N);
    double soma = 0.0;
    for (int j = M - 1; j >= 0; --j)
        soma += c[j] * T[j];
    return soma;
}

// u in [-1, 1] of x on [a, b].
double Reduzida(double x, double a, double b)
{
    return (2.0 * x - a - b) / (b - a);
}

// Chebyshev polynomials and their derivatives dT_j/du at u.
template <int N>
void ChebyshevComDerivada(double u, double (&T)[N], double (&dT)[N])
{
    T[0] = 1.0;
    dT[0] = 0.0;
    if constexpr (N > 1) {
        T[1] = u;
        dT[1] = 1.0;
    }
    for (int j = 2; j < N; ++j) {
        T[j] = 2.0 * u * T[j - 1] - T[j - 2];
        dT[j] = 2.0 * T[j - 1] + 2.0 * u * dT[j - 1] - dT[j - 2];
    }
}

// The tensor series c at (T(u), T(w)) on the first M x K polynomials, and its
// partial derivatives from dT(u), dT(w).
template <int M, int K, int N, int L>
void Serie2(const double (&c)[M][K], const double (&Tu)[N], const double (&dTu)[N], const double (&Tw)[L],
            const double (&dTw)[L], double& f, double& f_u, double& f_w)
{
    static_assert(M <= N && K <= L);
    f = f_u = f_w = 0.0;
    for (int i = 0; i < M; ++i) {
        double g = 0.0, g_w = 0.0;
        for (int j = 0; j < K; ++j) {
            g += c[i][j] * Tw[j];
            g_w += c[i][j] * dTw[j];
        }
        f += Tu[i] * g;
        f_u += dTu[i] * g;
        f_w += Tu[i] * g_w;
    }
}

template <int M, int K, int N, int L>
double Serie2(const double (&c)[M][K], const double (&Tu)[N], const double (&Tw)[L])
{
    static_assert(M <= N && K <= L);
    double f = 0.0;
    for (int i = 0; i < M; ++i) {
        double g = 0.0;
        for (int j = 0; j < K; ++j)
            g += c[i][j] * Tw[j];
        f += Tu[i] * g;
    }
    return f;
}

constexpr long double R = driver::R_VAPOR;    // kJ/(kg K), gas constant of the fits' ln Z
constexpr double T_VAPOR_MAXIMA = VAPOR[std::size(VAPOR) - 1].tb;  // C, top of the vapour fits

constexpr double FAIXA_MINIMA = 1e-9;        // MPa, narrowest range of liquid pressures a fit divides by

// A point of a single phase in the coordinates of its fits: t clamped to the
// fitted range, xi and its slope dxi/dt at the given p.
struct TCoordenadas {
    double t;
    double xi;
    double xi_t;  // 1/K
};

TCoordenadas Coordenadas(TRamo ramo, double p, double t)
{
    TCoordenadas c;
    const bool liquido = ramo == TRamo::liquido;
    c.t = std::fmin(std::fmax(t, liquido ? LIQUIDO[0].ta : VAPOR[0].ta), liquido ? T_19 : T_VAPOR_MAXIMA);
    if (!liquido && c.t >= T_19) {
        c.xi = p / P_MAXIMA;
        c.xi_t = 0.0;
        return c;
    }
    long double lnps_t;
    const double ps = P_CRITICA * std::exp(static_cast<double>(LnPSat(c.t, lnps_t)));
    if (liquido) {
        // At T_19 the liquid's range of pressures closes to 19 MPa itself.
        const double faixa = P_MAXIMA - ps;
        if (!(faixa > FAIXA_MINIMA)) {
            c.xi = 1.0;
            c.xi_t = 0.0;
            return c;
        }
        c.xi = (p - ps) / faixa;
        c.xi_t = ps * lnps_t * (p - P_MAXIMA) / (faixa * faixa);
    } else {
        c.xi = p / ps;
        c.xi_t = -c.xi * lnps_t;
    }
    if (!(c.xi > 0.0 && c.xi < 1.0)) {
        c.xi = std::fmin(std::fmax(c.xi, 0.0), 1.0);
        c.xi_t = 0.0;
    }
    return c;
}

template <class Peca, size_t N>
const Peca& PecaFase(const Peca (&pecas)[N], double t, double xi)
{
    size_t k = 0;
    while (k < N - 1 && !(t <= pecas[k].tb && xi <= pecas[k].xb))
        ++k;
    return pecas[k];
}

// Starting volume (cm3/g) at (p, t) on the branch, from the fits. Above
// 190 bar, those of 190 bar: the liquid's volume there, the vapour's
// compressibility factor there at the given pressure.
double PartidaVolume(TRamo ramo, double p, double t)
{
    const TCoordenadas c = Coordenadas(ramo, std::fmin(p, P_MAXIMA), t);
    if (ramo == TRamo::liquido) {
        const TPecaLiquido& peca = PecaFase(LIQUIDO, c.t, c.xi);
        double Tt[GRAU_T_LIQUIDO + 1], Tx[GRAU_XI_LIQUIDO + 1];
        Chebyshev(Reduzida(c.t, peca.ta, peca.tb), Tt);
        Chebyshev(Reduzida(c.xi, peca.xa, peca.xb), Tx);
        return Serie2(peca.f, Tt, Tx);
    }
    const TPecaVapor& peca = PecaFase(VAPOR, c.t, c.xi);
    double Tt[GRAU_T_VAPOR + 1], Tx[GRAU_XI_VAPOR + 1];
    Chebyshev(Reduzida(c.t, peca.ta, peca.tb), Tt);
    Chebyshev(Reduzida(c.xi, peca.xa, peca.xb), Tx);
    return std::exp(Serie2(peca.f, Tt, Tx)) * R * (t + KELVIN) / p;
}

// h (opcao 2) or s (3) of the fits at (p, t) on the branch, and its slope along the isobar.
template <class Peca, size_t N, int NT, int NX>
double PropriedadeNaPeca(const Peca (&pecas)[N], const TCoordenadas& c, bool entalpia, double& inclinacao)
{
    const Peca& peca = PecaFase(pecas, c.t, c.xi);
    double Tt[NT + 1], dTt[NT + 1], Tx[NX + 1], dTx[NX + 1];
    ChebyshevComDerivada(Reduzida(c.t, peca.ta, peca.tb), Tt, dTt);
    ChebyshevComDerivada(Reduzida(c.xi, peca.xa, peca.xb), Tx, dTx);
    double f, f_u, f_w;
    Serie2(entalpia ? peca.h : peca.s, Tt, dTt, Tx, dTx, f, f_u, f_w);
    inclinacao = f_u * 2.0 / (peca.tb - peca.ta) + f_w * 2.0 / (peca.xb - peca.xa) * c.xi_t;
    return f;
}

constexpr int LIMITE_INVERSAO = 12;        // Newton steps on the fits
// K: after a step this small the next would be below 1e-6 K (the fits are
// good to about 1e-4 K), so the inversion stops without evaluating again.
constexpr double PASSO_FINAL_INVERSAO = 0.01;
// kJ/(kg K), typical isobaric heat capacities that start the inversion from
// the saturated phase.
constexpr double CP_VAPOR = 2.2;
constexpr double CP_LIQUIDO = 4.3;
constexpr double EXPOENTE_MAXIMO = 10.0;   // of the entropy start, far beyond any state

// A point the inversion of the fits starts from: a temperature of the branch
// (the saturation temperature, or an end of the branch's fits) where h or s
// is known.
struct TPartidaFase {
    double t;      // C
    double valor;  // h (kJ/kg) or s (kJ/(kg K)) there
};

// Starting temperature (C) of the state at p (lnp = ln(p/MPa)) with h
// (opcao 2) or s (3) on the branch, between a and b (C): the fits inverted
// along the isobar by Newton steps from the start, kept inside [a, b] (h and
// s rise with t at constant p). Above 190 bar the fits are those of 190 bar,
// so the start is that of the same h or s there.
double PartidaTemperatura(int32_t opcao, TRamo ramo, double p, double lnp, double valor, const TPartidaFase& fase,
                          double a, double b)
{
    const bool liquido = ramo == TRamo::liquido;
    const bool entalpia = opcao == 2;
    const double pFits = std::fmin(p, P_MAXIMA);
    // The vapour's fits hold s + R ln p, nearly free of p: of it, even above 190 bar.
    const double alvo = entalpia || liquido ? valor : valor + R * lnp;
    const double cp = liquido ? CP_LIQUIDO : CP_VAPOR;
    double t = entalpia ? fase.t + (valor - fase.valor) / cp
                        : (fase.t + KELVIN) * std::exp(std::fmin(std::fmax((valor - fase.valor) / cp, -EXPOENTE_MAXIMO), EXPOENTE_MAXIMO)) - KELVIN;
    t = std::fmin(std::fmax(t, a), b);
    for (int i = 0; i < LIMITE_INVERSAO; ++i) {
        const TCoordenadas c = Coordenadas(ramo, pFits, t);
        double inclinacao;
        const double f = liquido
            ? PropriedadeNaPeca<TPecaLiquido, std::size(LIQUIDO), GRAU_T_LIQUIDO_HS, GRAU_XI_LIQUIDO_HS>(LIQUIDO, c, entalpia, inclinacao)
            : PropriedadeNaPeca<TPecaVapor, std::size(VAPOR), GRAU_T_VAPOR_HS, GRAU_XI_VAPOR_HS>(VAPOR, c, entalpia, inclinacao);
        if (f < alvo)
            a = t;
        else
            b = t;
        double novo = t - (f - alvo) / inclinacao;
        if (!(novo > a && novo < b))
            novo = 0.5 * (a + b);
        const bool fim = std::fabs(novo - t) <= PASSO_FINAL_INVERSAO;
        t = novo;
        if (fim)
            break;
    }
    return t;
}

// ============================================================================
// Newton iterations
// ============================================================================

// Scales the step (d1, d2) down so that neither part exceeds its limit.
void LimitarPasso(long double& d1, long double limite1, long double& d2, long double limite2)
{
    long double fator = 1.0L;
    if (std::fabs(d1) > limite1)
        fator = limite1 / std::fabs(d1);
    if (std::fabs(d2) * fator > limite2)
        fator = limite2 / std::fabs(d2);
    d1 *= fator;
    d2 *= fator;
}

// The Newton step of the system a (x1, t) = -f in x1 = v on the liquid side
// and x1 = ln v on the vapour side, limited, as (dv, dt); false when the
// system is singular.
bool PassoVt(long double a11, long double a12, long double a21, long double a22, long double f1, long double f2,
             bool liquido, double v, double t, long double& dv, long double& dt)
{
    const long double det = a11 * a22 - a12 * a21;
    if (!(std::fabs(det) > 0.0L))
        return false;
    long double d1 = (-f1 * a22 + f2 * a12) / det;
    dt = (-f2 * a11 + f1 * a21) / det;
    LimitarPasso(d1, liquido ? PASSO_V_LIQUIDO * v : PASSO_LNV_VAPOR, dt, PASSO_T * (t + KELVIN));
    dv = liquido ? d1 : v * Expm1(d1);
    return true;
}

// The point of an iteration whose step was the smallest so far. The iteration
// has stopped making progress when a step is not below half that one; it may
// then take the point if that met the weaker stopping rule.
struct TMelhorPonto {
    TPontoExato ponto{};
    long double passo = std::numeric_limits<long double>::infinity();
    bool aceitavel = false;

    bool Parou(const TPontoExato& r, long double passoAtual, bool aceitavelAtual)
    {
        if (passoAtual > 0.5L * passo)
            return aceitavel;
        ponto = r;
        passo = passoAtual;
        aceitavel = aceitavelAtual;
        return false;
    }
};

bool TemperaturaAceita(double t)
{
    return t > T_ITERADO_MINIMA && t < T_ITERADO_MAXIMA;
}

// The saturation temperature at p, with lnp = ln(p/MPa), from t0.
double TemperaturaSaturacao(double lnp, double t0)
{
    const long double alvo = lnp - LN_PC;
    long double t = t0;
    for (int i = 0; i < LIMITE_TSAT; ++i) {
        long double inclinacao;
        const long double g = LnPSat(t, inclinacao) - alvo;
        const long double dt = g / inclinacao;
        t -= dt;
        if (std::fabs(dt) <= TOL_TSAT)
            return static_cast<double>(t);
        if (!TemperaturaAceita(static_cast<double>(t)))
            break;
    }
    Recusar(ERRO_CONVERGENCIA_EXATA);
}

}  // namespace

double TSatExata(double p, double t0)
{
    return TemperaturaSaturacao(std::log(p), t0);
}

// From the end of the expansions the saturation temperature rises by less
// than 0.15 K to the critical point: a start there is one Newton step away.
constexpr double TSAT_FIM_EXPANSOES = 373.99;  // C

double TSatExata(double p)
{
    TSaturacaoExpandida sat;
    if (SaturacaoExpandida(p, SAT_T, sat))
        return sat.tSat;
    return TemperaturaSaturacao(std::log(p), TSAT_FIM_EXPANSOES);
}

TPontoExato VolumeExato(double p0, double t, double v0, TRamo ramo, double dpdv0)
{
    if (!TemperaturaAceita(t))
        Recusar(ERRO_CONVERGENCIA_EXATA);
    const bool liquido = ramo == TRamo::liquido;
    TPontoExato r;
    TDerivadas d;
    TMelhorPonto melhor;
    double v = v0;
    double vAnterior = v0;             // last point that passed the checks
    long double dv = 0.0L;             // step taken from it
    long double inclinacao = dpdv0;    // (dp/dv)_t, MPa/(cm3/g), at the last point with derivatives
    bool derivadas = !(dpdv0 < 0.0);
    long double passoAnterior = 1.0L;  // relative size of the last step
    for (int k = 0; k < LIMITE_AVALIACOES; ++k) {
        if (derivadas) {
            Avaliar2(v, t, r, d);
            inclinacao = d.dpdv;
        } else {
            Avaliar(v, t, r);
        }
        // A stable state has (dp/dv)_t < 0, and a vapour a positive pressure:
        // a point beyond either is left by halving the step that led there.
        if (!(!derivadas || d.dpdv < 0.0) || (!liquido && !(r.p > 0.0))) {
            if (k == 0)
                break;
            dv = 0.5L * dv;
            v = vAnterior + dv;
            derivadas = true;
            continue;
        }
        if (liquido) {
            dv = -(static_cast<long double>(r.p) - p0) / inclinacao;
            if (std::fabs(dv) > PASSO_V_LIQUIDO * v)
                dv = std::copysign(PASSO_V_LIQUIDO * v, static_cast<double>(dv));
        } else {
            // Newton on ln p against ln v; the slope d ln p/d ln v = v (dp/dv)/p.
            long double dlnv = -LnRazao(r.p, p0) * r.p / (v * inclinacao);
            if (std::fabs(dlnv) > PASSO_LNV_VAPOR)
                dlnv = std::copysign(PASSO_LNV_VAPOR, static_cast<double>(dlnv));
            dv = v * Expm1(dlnv);
        }
        const double residuo = std::fabs(r.p - p0) / p0;
        const long double passo = std::fabs(dv) / v;
        if (residuo <= TOL_FINA || passo <= ULP)
            return r;
        if (melhor.Parou(r, passo, residuo <= TOL_RESIDUO || passo <= ULP_ACEITAVEL))
            return melhor.ponto;
        derivadas = passo > LIMIAR_CORDA || passo > CONTRACAO_CORDA * passoAnterior;
        passoAnterior = passo;
        vAnterior = v;
        v = v + dv;
    }
    Recusar(ERRO_CONVERGENCIA_EXATA);
}

TPontoExato EstadoPxExato(int32_t opcao, double p0, double valor, double v0, double t0, TRamo ramo)
{
    const bool liquido = ramo == TRamo::liquido;
    const bool entalpia = opcao == 2;
    const double escala = std::fmax(std::fabs(valor), entalpia ? H_ESCALA_MINIMA : S_ESCALA_MINIMA);
    TPontoExato r;
    TDerivadas d;
    TMelhorPonto melhor;
    double v = v0, t = t0;
    double vAnterior = v0, tAnterior = t0;
    long double dv = 0.0L, dt = 0.0L;
    // Jacobian of (f1, f2) in (x1, t): x1 = v and f1 = p - p0 on the liquid
    // side, x1 = ln v and f1 = ln(p/p0) on the vapour side; f2 = h - h0 or s - s0.
    long double a11 = 0.0L, a12 = 0.0L, a21 = 0.0L, a22 = 0.0L;
    bool derivadas = true;
    long double passoAnterior = 1.0L;
    for (int k = 0; k < LIMITE_AVALIACOES; ++k) {
        if (derivadas)
            Avaliar2(v, t, r, d);
        else
            Avaliar(v, t, r);
        if (!(!derivadas || d.dpdv < 0.0) || (!liquido && !(r.p > 0.0))) {
            if (k == 0)
                break;
            dv = 0.5L * dv;
            dt = 0.5L * dt;
            v = vAnterior + dv;
            t = tAnterior + dt;
            derivadas = true;
            continue;
        }
        if (derivadas) {
            const long double dfdv = entalpia ? d.dhdv : d.dsdv;
            a11 = liquido ? d.dpdv : v * static_cast<long double>(d.dpdv) / r.p;
            a12 = liquido ? d.dpdt : d.dpdt / static_cast<long double>(r.p);
            a21 = liquido ? dfdv : v * dfdv;
            a22 = entalpia ? d.dhdt : d.dsdt;
        }
        const long double f1 = liquido ? static_cast<long double>(r.p) - p0 : LnRazao(r.p, p0);
        const long double f2 = static_cast<long double>(entalpia ? r.h : r.s) - valor;
        if (!PassoVt(a11, a12, a21, a22, f1, f2, liquido, v, t, dv, dt))
            break;
        const double residuoP = std::fabs(r.p - p0) / p0;
        const double residuoF = std::fabs(f2) / escala;
        const long double passoV = std::fabs(dv) / v;
        const long double passo = std::fmax(passoV, std::fabs(dt) / (t + KELVIN));
        if ((residuoP <= TOL_FINA || passoV <= ULP) && residuoF <= TOL_FINA)
            return r;
        if (melhor.Parou(r, passo, (residuoP <= TOL_RESIDUO || passoV <= ULP_ACEITAVEL) && residuoF <= TOL_RESIDUO))
            return melhor.ponto;
        derivadas = passo > LIMIAR_CORDA || passo > CONTRACAO_CORDA * passoAnterior;
        passoAnterior = passo;
        vAnterior = v;
        tAnterior = t;
        v = v + dv;
        t = t + dt;
        if (!TemperaturaAceita(t))
            break;
    }
    Recusar(ERRO_CONVERGENCIA_EXATA);
}

namespace {

// The record of a solution, from the outputs of its last evaluation.
void CompletarDoPonto(TEstado& R, const TPontoExato& x)
{
    Completar(R, x.v, x.t, x.p, x.u, x.h, x.s);
}

// The enthalpy-based quality of h (kJ/kg) against the saturated enthalpies.
double Metatitulo(double hL, double hV, double h)
{
    return (h - static_cast<long double>(hL)) / (static_cast<long double>(hV) - hL);
}

double Metatitulo(const TSaturacaoExata& sat, double h)
{
    return Metatitulo(sat.liquido[slot::h], sat.vapor[slot::h], h);
}

// Where the saturated phases of the equation lie defined at the saturation
// pressure: up to the end of the expansions; then, to the critical pressure
// of the saturation equation, a band in which the saturated liquid does not
// exist at it (it meets its spinodal at PressaoEspinodalLiquida()); above, no
// saturation at all.
enum class TSaturacaoNaPressao { fases, faixaCritica, acimaDaCritica };

TSaturacaoNaPressao SaturacaoNaPressao(double p)
{
    if (p <= PressaoFimExpansoes())
        return TSaturacaoNaPressao::fases;
    return p <= P_CRITICA ? TSaturacaoNaPressao::faixaCritica : TSaturacaoNaPressao::acimaDaCritica;
}

// The saturated phase's record from the expansions: v, t, p, u, h, s, exergy, quality.
void RegistroSaturado(double v, double t, double p, double u, double h, double s, double x, TEstado& R)
{
    R = TEstado{};
    Completar(R, v, t, p, u, h, s);
    R[slot::x] = x;
}

// The mixture of quality x of the saturated phases: slots 1 to 10
// interpolated, the saturation temperature, the metaquality.
void Mistura(const TSaturacaoExata& sat, long double x, TEstado& R)
{
    R = TEstado{};
    for (int i = 1; i <= 10; ++i)
        R[i] = (1.0L - x) * sat.liquido[i] + x * sat.vapor[i];
    R[slot::t] = sat.tSat;
    R[slot::x] = Metatitulo(sat, R[slot::h]);
}

constexpr double NAO_DEFINIDO = std::numeric_limits<double>::quiet_NaN();

// C: a temperature found by the (h, s) solve may lie this far beyond an end of the range.
constexpr double MARGEM_TEMPERATURA_HS = 1e-6;

// K: a branch's h or s that starts the inversion is taken this far on its
// side of the temperature that divides the branches.
constexpr double MARGEM_DIVISA = 1.0;
// Relative: 22.088 PSAT(t) this little below the lowest pressure is it.
constexpr double MARGEM_PSAT_EXATA = 1e-8;

// The fundamental equation's own critical point (374.0945 C, 22.0784 MPa):
// below its temperature an isotherm has the loop of a van der Waals
// equation, whose liquid roots lie below the critical volume and whose
// vapour roots above it. A solve that crossed the loop (where its branch has
// no root, in the band below the critical point) is caught by its volume.
constexpr double T_CRITICA_EQUACAO = 374.0945;  // C
constexpr double V_CRITICO_EQUACAO = 3.1563;    // cm3/g

bool NoRamo(TRamo ramo, const TPontoExato& x)
{
    if (!(x.t < T_CRITICA_EQUACAO))
        return true;
    return ramo == TRamo::liquido ? x.v < V_CRITICO_EQUACAO : x.v > V_CRITICO_EQUACAO;
}

// A single-phase state of the branch at p with t (opcao 1), h (2) or s (3),
// from the fits' starting point; false when the branch has no such state
// (the solve refuses, or its root lies on the other branch).
bool Monofasico(int32_t opcao, TRamo ramo, double p, double lnp, double valor, const TPartidaFase& fase, double a,
                double b, TPontoExato& solucao)
{
    try {
        if (opcao == 1) {
            solucao = VolumeExato(p, valor, PartidaVolume(ramo, p, valor), ramo);
        } else {
            const double t0 = PartidaTemperatura(opcao, ramo, p, lnp, valor, fase, a, b);
            solucao = EstadoPxExato(opcao, p, valor, PartidaVolume(ramo, p, t0), t0, ramo);
        }
        return NoRamo(ramo, solucao);
    } catch (const ErroCalculo&) {
        return false;
    }
}


// h or s of the single phase at (p, t) on the branch, from the equation.
TPartidaFase FaseEm(int32_t opcao, TRamo ramo, double p, double t)
{
    const TPontoExato x = VolumeExato(p, t, PartidaVolume(ramo, p, t), ramo);
    if (!NoRamo(ramo, x))
        Recusar(ERRO_ESTADO_CRITICO);
    return {t, opcao == 2 ? x.h : x.s};
}

}  // namespace

void SaturacaoExata(double p, TSaturacaoExata& saturacao)
{
    if (!(p >= P_MINIMA && p <= P_MAXIMA_EXATA))
        Recusar(ERRO_PRESSAO_EXATA);
    TSaturacaoExpandida e;
    if (!SaturacaoExpandida(p, SAT_TUDO, e))
        Recusar(p <= P_CRITICA ? ERRO_FASES_CRITICO : ERRO_SEM_SATURACAO);
    saturacao.tSat = e.tSat;
    RegistroSaturado(e.vL, e.tSat, p, e.uL, e.hL, e.sL, 0.0, saturacao.liquido);
    RegistroSaturado(e.vV, e.tSat, p, e.uV, e.hV, e.sV, 1.0, saturacao.vapor);
}

void EstadoExato(int32_t opcao, int32_t& regiao, TEstado& estado)
{
    const double p = estado[slot::p];
    if (!(p >= P_MINIMA && p <= P_MAXIMA_EXATA))
        Recusar(ERRO_PRESSAO_EXATA);
    const int slotDado = SlotDaOpcao(opcao);
    if (slotDado == 0)
        Recusar(ERRO_OPCAO);
    const double valor = estado[slotDado];
    if (opcao == 4 && !(valor >= 0.0 && valor <= 1.0))
        Recusar(ERRO_TITULO);
    if (opcao == 1 && !TemperaturaAceita(valor))
        Recusar(ERRO_CONVERGENCIA_EXATA);

    const double lnp = std::log(p);
    const TSaturacaoNaPressao linha = SaturacaoNaPressao(p);
    TEstado resultado;
    int32_t r;
    if (linha == TSaturacaoNaPressao::fases) {
        // Only what the state needs of the saturation line: (p, t) the
        // saturation temperature and the saturated enthalpies.
        TSaturacaoExpandida e;
        SaturacaoExpandida(p, opcao == 3 ? SAT_T | SAT_HL | SAT_HV | SAT_SL | SAT_SV : SAT_T | SAT_HL | SAT_HV, e);
        long double x;  // quality figure that classifies the state, as the default driver forms it
        switch (opcao) {
        case 1:
            if (valor == e.tSat)
                Recusar(ERRO_NA_SATURACAO);
            x = static_cast<long double>(valor) / e.tSat;
            break;
        case 2: x = (static_cast<long double>(valor) - e.hL) / (static_cast<long double>(e.hV) - e.hL); break;
        case 3: x = (static_cast<long double>(valor) - e.sL) / (static_cast<long double>(e.sV) - e.sL); break;
        default: x = valor; break;
        }
        if (x >= 0.0L && x <= 1.0L && opcao > 1) {
            r = regiao::mistura;
            TSaturacaoExata sat;
            SaturacaoExata(p, sat);
            Mistura(sat, x, resultado);
        } else {
            const TRamo ramo = x > 1.0L ? TRamo::vapor : TRamo::liquido;
            r = ramo == TRamo::vapor ? regiao::vapor : regiao::liquido;
            const bool liquido = ramo == TRamo::liquido;
            const TPartidaFase fase{e.tSat, opcao == 2 ? (liquido ? e.hL : e.hV) : (liquido ? e.sL : e.sV)};
            TPontoExato solucao;
            if (!Monofasico(opcao, ramo, p, lnp, valor, fase, liquido ? T_LIQUIDO_MINIMA : e.tSat,
                            liquido ? e.tSat : T_VAPOR_MAXIMA, solucao))
                Recusar(ERRO_CONVERGENCIA_EXATA);
            CompletarDoPonto(resultado, solucao);
            resultado[slot::x] = Metatitulo(e.hL, e.hV, resultado[slot::h]);
        }
    } else {
        // No saturated phases: a single phase, its metaquality undefined. In
        // the band below the critical pressure the saturation temperature
        // still divides the liquid from the vapour; above it the state is
        // liquid to 374.136 C and region 4 beyond.
        if (opcao == 4)
            Recusar(linha == TSaturacaoNaPressao::faixaCritica ? ERRO_FASES_CRITICO : ERRO_SEM_SATURACAO);
        const bool faixa = linha == TSaturacaoNaPressao::faixaCritica;
        const double tDivisa = faixa ? TSatExata(p) : faixa::T_CRITICA;
        TPontoExato solucao;
        if (opcao == 1) {
            if (faixa && valor == tDivisa)
                Recusar(ERRO_NA_SATURACAO);
            const TRamo ramo = valor > tDivisa ? TRamo::vapor : TRamo::liquido;
            if (!Monofasico(1, ramo, p, lnp, valor, {}, 0.0, 0.0, solucao))
                Recusar(faixa ? ERRO_ESTADO_CRITICO : ERRO_CONVERGENCIA_EXATA);
            r = ramo == TRamo::vapor && faixa ? regiao::vapor : regiao::liquido;
        } else {
            // h and s rise with t along the isobar: the side of the dividing
            // temperature is the side of its value there, from either branch
            // that reaches it.
            // The liquid's value a kelvin below the divide orders the tries:
            // beyond it the vapour's branch comes first.
            bool achado = false;
            TPartidaFase faseLiquido{};
            bool liquidoAntes = true;
            try {
                faseLiquido = FaseEm(opcao, TRamo::liquido, p, tDivisa - MARGEM_DIVISA);
                liquidoAntes = valor <= faseLiquido.valor;
            } catch (const ErroCalculo&) {
                faseLiquido.t = NAO_DEFINIDO;
            }
            const TRamo ordem[2] = {liquidoAntes ? TRamo::liquido : TRamo::vapor,
                                    liquidoAntes ? TRamo::vapor : TRamo::liquido};
            for (const TRamo ramo : ordem) {
                const bool liquido = ramo == TRamo::liquido;
                TPartidaFase fase = faseLiquido;
                if (liquido && std::isnan(faseLiquido.t))
                    continue;
                if (!liquido) {
                    try {
                        fase = FaseEm(opcao, ramo, p, tDivisa + MARGEM_DIVISA);
                    } catch (const ErroCalculo&) {
                        continue;
                    }
                }
                if (!Monofasico(opcao, ramo, p, lnp, valor, fase, liquido ? T_LIQUIDO_MINIMA : tDivisa,
                                liquido ? tDivisa : T_VAPOR_MAXIMA, solucao))
                    continue;
                // A root of the branch on the other side of the divide is not the state.
                if (liquido ? !(solucao.t < tDivisa) : !(solucao.t > tDivisa))
                    continue;
                r = !liquido && faixa ? regiao::vapor : regiao::liquido;
                achado = true;
                break;
            }
            if (!achado)
                Recusar(faixa ? ERRO_ESTADO_CRITICO : ERRO_CONVERGENCIA_EXATA);
        }
        CompletarDoPonto(resultado, solucao);
        resultado[slot::x] = NAO_DEFINIDO;
    }
    if (resultado[slot::t] > faixa::T_CRITICA)
        r = regiao::acima;
    estado = resultado;
    regiao = r;
}

namespace {

// The saturation pressure 22.088 PSAT(t) (MPa) of t (C) where the exact mode
// has the saturated phases: false, with the refusal's text, otherwise.
const char* PressaoSaturacaoExata(double t, double& p)
{
    if (!(t >= faixa::T_MINIMA && t <= faixa::T_CRITICA))
        return ERRO_TEMPERATURA_SATURACAO_EXATA;
    RESPSAT(t, 0.0, p);
    if (p < P_MINIMA) {
        if (p < P_MINIMA * (1.0 - MARGEM_PSAT_EXATA))
            return ERRO_TEMPERATURA_SATURACAO_EXATA;
        p = P_MINIMA;
    }
    if (p > PressaoFimExpansoes())
        return ERRO_FASES_CRITICO;
    return nullptr;
}

// A state found from two other properties (t and v, h and s) is refused when
// its pressure lies outside the mode's range by more than the margin its
// solve meets the range's ends with.
void RecusarPressaoAchadaForaDaFaixa(double p)
{
    if (!(p <= P_MAXIMA_EXATA * (1.0 + MARGEM_PRESSAO_LIMITE)))
        Recusar(ERRO_PRESSAO_ALTA_EXATA);
    if (!(p >= P_MINIMA * (1.0 - MARGEM_PRESSAO_LIMITE)))
        Recusar(ERRO_PRESSAO_BAIXA);
}

}  // namespace

void EstadoTxExato(double t, double x, int32_t& regiao, TEstado& estado)
{
    double p;
    if (const char* recusa = PressaoSaturacaoExata(t, p))
        Recusar(recusa);
    if (!(x >= 0.0 && x <= 1.0))
        Recusar(ERRO_TITULO);
    TEstado R;
    R[slot::p] = p;
    R[slot::x] = x;
    EstadoExato(4, regiao, R);
    estado = R;
}

void EstadoTvExato(double t, double v, int32_t& regiao, TEstado& estado)
{
    if (!(t >= faixa::T_MINIMA && t <= faixa::T_MAXIMA))
        Recusar(ERRO_TEMPERATURA);
    if (!(v > 0.0 && v <= std::numeric_limits<double>::max()))
        Recusar(ERRO_VOLUME);

    // Between the saturated volumes at t: the mixture at the saturation pressure.
    double pSat = 0.0;
    const char* semFases = PressaoSaturacaoExata(t, pSat);
    const bool linha = t <= faixa::T_CRITICA && (semFases == nullptr || semFases == ERRO_FASES_CRITICO);
    if (semFases == nullptr) {
        TSaturacaoExata sat;
        SaturacaoExata(pSat, sat);
        const double vL = sat.liquido[slot::v];
        const double vV = sat.vapor[slot::v];
        if (v >= vL * (1.0 - MARGEM_VOLUME_LIQUIDO) && v <= vV * (1.0 + MARGEM_VOLUME)) {
            // The quality as option 4 is given it: a double.
            const long double x0 = (static_cast<long double>(v) - vL) / (static_cast<long double>(vV) - vL);
            const double x = static_cast<double>(std::fmin(std::fmax(x0, 0.0L), 1.0L));
            TEstado R;
            Mistura(sat, x, R);
            estado = R;
            regiao = R[slot::t] > faixa::T_CRITICA ? regiao::acima : regiao::mistura;
            return;
        }
    }

    // A single phase, straight from the fundamental equation: refused where
    // it is not mechanically stable (inside the critical band, where the
    // saturated phases are not defined) and where its pressure lies outside
    // the range.
    TPontoExato ponto;
    TDerivadas d;
    Avaliar2(v, t, ponto, d);
    if (!(d.dpdv < 0.0))
        Recusar(ERRO_ESTADO_CRITICO);
    RecusarPressaoAchadaForaDaFaixa(ponto.p);
    TEstado R;
    CompletarDoPonto(R, ponto);
    // The side of the saturation line: a liquid lies above the saturation pressure of t.
    const bool liquido = linha ? ponto.p > pSat : t <= faixa::T_CRITICA;
    TSaturacaoExpandida e;
    R[slot::x] = SaturacaoExpandida(std::fmax(ponto.p, P_MINIMA), SAT_HL | SAT_HV, e) ? Metatitulo(e.hL, e.hV, R[slot::h])
                                                                                   : NAO_DEFINIDO;
    estado = R;
    regiao = R[slot::t] > faixa::T_CRITICA ? regiao::acima
             : liquido                     ? regiao::liquido
                                           : regiao::vapor;
}

// ============================================================================
// The pair (h, s)
// ============================================================================

namespace {

// A solve of h and s at (x1, t), x1 = v on the liquid side and ln v on the
// vapour side, from (v0, t0): Newton with the analytic Jacobian, the step
// limited and halved off the stable branch, stopped as EstadoPxExato.
TPontoExato EstadoHsNewton(double h0, double s0, double v0, double t0, TRamo ramo)
{
    const bool liquido = ramo == TRamo::liquido;
    const double escalaH = std::fmax(std::fabs(h0), H_ESCALA_MINIMA);
    const double escalaS = std::fmax(std::fabs(s0), S_ESCALA_MINIMA);
    TPontoExato r;
    TDerivadas d;
    TMelhorPonto melhor;
    double v = v0, t = t0;
    double vAnterior = v0, tAnterior = t0;
    long double dv = 0.0L, dt = 0.0L;
    for (int k = 0; k < LIMITE_AVALIACOES; ++k) {
        Avaliar2(v, t, r, d);
        if (!(d.dpdv < 0.0 && d.cv > 0.0) || !(r.p > 0.0)) {
            if (k == 0)
                break;
            dv = 0.5L * dv;
            dt = 0.5L * dt;
            v = vAnterior + dv;
            t = tAnterior + dt;
            continue;
        }
        const long double a11 = liquido ? d.dhdv : v * static_cast<long double>(d.dhdv);
        const long double a12 = d.dhdt;
        const long double a21 = liquido ? d.dsdv : v * static_cast<long double>(d.dsdv);
        const long double a22 = d.dsdt;
        const long double f1 = static_cast<long double>(r.h) - h0;
        const long double f2 = static_cast<long double>(r.s) - s0;
        if (!PassoVt(a11, a12, a21, a22, f1, f2, liquido, v, t, dv, dt))
            break;
        const double residuo = std::fmax(std::fabs(f1) / escalaH, std::fabs(f2) / escalaS);
        const long double passo = std::fmax(std::fabs(dv) / v, std::fabs(dt) / (t + KELVIN));
        if (residuo <= TOL_FINA)
            return r;
        if (melhor.Parou(r, passo, residuo <= TOL_RESIDUO))
            return melhor.ponto;
        vAnterior = v;
        tAnterior = t;
        v = v + dv;
        t = t + dt;
        if (!TemperaturaAceita(t) || !(v > 0.0))
            break;
    }
    Recusar(ERRO_HS_FAIXA_EXATA);
}

// The saturated enthalpies and entropies at p from the expansions.
struct TLinhaHs {
    double hL, hV, sL, sV;
};

TLinhaHs LinhaHs(double p)
{
    TSaturacaoExpandida e;
    SaturacaoExpandida(p, SAT_HL | SAT_HV | SAT_SL | SAT_SV, e);
    return {e.hL, e.hV, e.sL, e.sV};
}

// How far h lies above the tie line at p, at the entropy s, with the
// entropy-based quality xs (taken as 0 where negative): it falls as the
// pressure rises (at fixed s, dh = v dp along the mixtures).
long double Desvio(const TLinhaHs& l, double h, double s, long double& xs)
{
    xs = (static_cast<long double>(s) - l.sL) / (static_cast<long double>(l.sV) - l.sL);
    const long double x = xs < 0.0L ? 0.0L : xs;
    return h - (l.hL + x * (static_cast<long double>(l.hV) - l.hL));
}

constexpr int LIMITE_BUSCA_HS = 100;
constexpr long double TOL_BUSCA_HS = 1e-15L;  // on the bracket in ln p
// The same for the start of a single-phase solve, or its entropy within
// this (kJ/(kg K)): the fits are good to about 1e-7, the Newton solve does the rest.
constexpr long double TOL_PARTIDA_HS = 1e-6L;
constexpr long double TOL_S_PARTIDA_HS = 1e-5L;
// Rounds of the vapour's fixed point on ln p, and the change of ln p that ends it.
constexpr int RODADAS_GAS = 8;
constexpr long double PASSO_FINAL_GAS = 3e-3L;

// A zero in ln p of f, decreasing, between a (f >= 0) and b (f < 0): the
// Illinois variant of the false position, bisecting when it stalls.
template <class F>
long double ZeroEmLnP(F&& f, long double a, long double fa, long double b, long double fb,
                      long double tolerancia = TOL_BUSCA_HS, long double toleranciaF = 0.0L)
{
    int lado = 0;
    long double largura = b - a;
    for (int i = 1; i <= LIMITE_BUSCA_HS && b - a > tolerancia && fa != 0.0L; ++i) {
        if (std::fmin(std::fabs(fa), std::fabs(fb)) <= toleranciaF)
            break;
        long double u = (a * fb - b * fa) / (fb - fa);
        if (i % 4 == 0) {
            if (b - a > 0.5L * largura)
                u = 0.5L * (a + b);
            largura = b - a;
        }
        if (!(u > a && u < b))
            u = 0.5L * (a + b);
        const long double valor = f(u);
        if (valor >= 0.0L) {
            a = u;
            fa = valor;
            if (lado > 0)
                fb *= 0.5L;
            lado = 1;
        } else {
            b = u;
            fb = valor;
            if (lado < 0)
                fa *= 0.5L;
            lado = -1;
        }
    }
    return std::fabs(fa) <= std::fabs(fb) ? a : b;
}

double PressaoDe(long double lnp)
{
    return std::fmin(std::fmax(static_cast<double>(std::exp(lnp)), P_MINIMA), P_MAXIMA_EXATA);
}

// The start of the single-phase solve from the fits: the isobar (to 190 bar)
// on which the state of h given has the entropy s, found by false position
// in ln p, the temperature by inverting the fits of h along it. False when
// that isobar lies above 190 bar, with the start at 190 bar.
bool PartidaHs(TRamo ramo, double h, double s, double& p, double& t)
{
    const bool liquido = ramo == TRamo::liquido;
    // Each inversion starts from the temperature of the one before (on a
    // nearby isobar, so one or two steps do).
    double tAnterior = NAO_DEFINIDO;
    auto temperatura = [&](double pp, long double lnp) {
        TSaturacaoExpandida e;
        SaturacaoExpandida(pp, SAT_T | SAT_HL | SAT_HV, e);
        const TPartidaFase fase = std::isnan(tAnterior) ? TPartidaFase{e.tSat, liquido ? e.hL : e.hV}
                                                        : TPartidaFase{tAnterior, h};
        tAnterior = PartidaTemperatura(2, ramo, pp, static_cast<double>(lnp), h, fase,
                                       liquido ? T_LIQUIDO_MINIMA : e.tSat, liquido ? e.tSat : T_VAPOR_MAXIMA);
        return tAnterior;
    };
    auto excesso = [&](long double lnp) -> long double {
        const double pp = PressaoDe(lnp);
        const double tt = temperatura(pp, lnp);
        double inclinacao;
        const TCoordenadas c = Coordenadas(ramo, pp, tt);
        const double sf = liquido ? PropriedadeNaPeca<TPecaLiquido, std::size(LIQUIDO), GRAU_T_LIQUIDO_HS, GRAU_XI_LIQUIDO_HS>(LIQUIDO, c, false, inclinacao)
                                  : PropriedadeNaPeca<TPecaVapor, std::size(VAPOR), GRAU_T_VAPOR_HS, GRAU_XI_VAPOR_HS>(VAPOR, c, false, inclinacao) - R * lnp;
        return sf - s;
    };
    const long double a = std::log(static_cast<long double>(P_MINIMA)), b = std::log(static_cast<long double>(P_MAXIMA));
    if (!liquido) {
        // The vapour's fits hold s + R ln p, nearly free of p: ln p follows
        // from s by a fixed point, each round one inversion of h.
        long double lnp = a;
        for (int i = 0; i < RODADAS_GAS; ++i) {
            const double pp = PressaoDe(lnp);
            const double tt = temperatura(pp, lnp);
            double inclinacao;
            const TCoordenadas c = Coordenadas(ramo, pp, tt);
            const double g = PropriedadeNaPeca<TPecaVapor, std::size(VAPOR), GRAU_T_VAPOR_HS, GRAU_XI_VAPOR_HS>(VAPOR, c, false, inclinacao);
            const long double novo = std::fmin(std::fmax((g - s) / R, a), std::log(static_cast<long double>(P_MAXIMA_EXATA)));
            const bool fim = std::fabs(novo - lnp) <= PASSO_FINAL_GAS;
            lnp = novo;
            if (fim)
                break;
        }
        p = PressaoDe(lnp);
        t = temperatura(std::fmin(p, P_MAXIMA), lnp);
        return p <= P_MAXIMA;
    }
    const long double fa = excesso(a), fb = excesso(b);
    const long double lnp = fb >= 0.0L ? b : fa < 0.0L ? a : ZeroEmLnP(excesso, a, fa, b, fb, TOL_PARTIDA_HS, TOL_S_PARTIDA_HS);
    p = PressaoDe(lnp);
    t = temperatura(p, lnp);
    return fb < 0.0L;
}

// Above 190 bar: the isobar on which the exact state of option 2 has the
// entropy s, by false position in ln p on those states; that state (v, t)
// and its branch start the solve (at 1000 bar when it lies at or above it:
// the solve's own pressure then decides). False where none lies above 190 bar.
bool PartidaHsAlta(double h, double s, double& v, double& t, TRamo& ramo)
{
    auto excesso = [&](long double lnp, TEstado& R, int32_t& regiao) -> long double {
        R = TEstado{};
        R[slot::p] = PressaoDe(lnp);
        R[slot::h] = h;
        EstadoExato(2, regiao, R);
        return R[slot::s] - s;
    };
    TEstado R;
    int32_t regiao = 0;
    const long double a = std::log(static_cast<long double>(P_MAXIMA)), b = std::log(static_cast<long double>(P_MAXIMA_EXATA));
    long double fa, fb;
    try {
        fa = excesso(a, R, regiao);
        if (fa < 0.0L)
            return false;
        fb = excesso(b, R, regiao);
        if (fb < 0.0L) {
            const long double lnp =
                ZeroEmLnP([&](long double x) { return excesso(x, R, regiao); }, a, fa, b, fb, TOL_PARTIDA_HS);
            excesso(lnp, R, regiao);
        }
    } catch (const ErroCalculo&) {
        return false;
    }
    v = R[slot::v];
    t = R[slot::t];
    ramo = regiao == regiao::liquido || (regiao == regiao::mistura && R[slot::x] < 0.5) ? TRamo::liquido : TRamo::vapor;
    return true;
}

// The single phase of (h, s) on the side given, from the fits' start or,
// above 190 bar, from the exact states of option 2.
void MonofasicoHs(TRamo ramo, double h, double s, int32_t& regiao, TEstado& estado)
{
    double p, t, v;
    if (!PartidaHs(ramo, h, s, p, t) && PartidaHsAlta(h, s, v, t, ramo)) {
        // from the exact state above 190 bar
    } else {
        v = PartidaVolume(ramo, p, t);  // from the fits (at 190 bar when the fits' isobar lies there)
    }
    const TPontoExato x = EstadoHsNewton(h, s, v, t, ramo);
    if (!NoRamo(ramo, x))
        Recusar(ERRO_ESTADO_CRITICO);
    if (!(x.t >= faixa::T_MINIMA - MARGEM_TEMPERATURA_HS && x.t <= faixa::T_MAXIMA + MARGEM_TEMPERATURA_HS))
        Recusar(ERRO_TEMPERATURA_ACHADA);
    RecusarPressaoAchadaForaDaFaixa(x.p);
    // The region and metaquality at the state's own pressure.
    TEstado R;
    CompletarDoPonto(R, x);
    int32_t r;
    TSaturacaoExpandida e;
    const double pr = std::fmax(x.p, P_MINIMA);
    if (SaturacaoExpandida(pr, SAT_T | SAT_HL | SAT_HV, e)) {
        R[slot::x] = Metatitulo(e.hL, e.hV, R[slot::h]);
        r = x.t < e.tSat ? regiao::liquido : regiao::vapor;
    } else {
        R[slot::x] = NAO_DEFINIDO;
        r = x.p <= P_CRITICA && x.t > TSatExata(x.p) ? regiao::vapor : regiao::liquido;
    }
    if (x.t > faixa::T_CRITICA)
        r = regiao::acima;
    estado = R;
    regiao = r;
}

// kJ/kg: an enthalpy this close to a tie line is on it.
constexpr double DESVIO_DESPREZIVEL_HS = 1e-9;
// A quality this close beyond 0 or 1 is 0 or 1.
constexpr double MARGEM_TITULO_HS = 1e-11;

// kJ/kg: how far below the tie line at the lowest pressure a mixture may lie
// and still be at that pressure: what a pressure MARGEM_PRESSAO_LIMITE below
// it moves the mixture's enthalpy at fixed s (dh = v dp), as the other pairs
// take a state that close to a limit pressure as at it.
double DesvioNoLimite(const TLinhaHs&, long double xs, double p)
{
    TSaturacaoExpandida e;
    SaturacaoExpandida(p, SAT_VL | SAT_VV, e);
    const long double x = xs < 0.0L ? 0.0L : (xs > 1.0L ? 1.0L : xs);
    const double v = static_cast<double>(e.vL + x * (e.vV - e.vL));
    return std::fmax(DESVIO_DESPREZIVEL_HS, v * p * MARGEM_PRESSAO_LIMITE);
}

}  // namespace

namespace {

// kJ/kg: above the largest enthalpy of a saturated vapour (2803 kJ/kg near
// 30 bar) nothing is saturated; from the expansions on a grid of pressures,
// with a margin for what lies between its points.
constexpr int PONTOS_HV = 400;
constexpr double MARGEM_HV_EXATA = 1.0;

double HvMaximoExato()
{
    static const double maximo = [] {
        double h = 0.0;
        const double a = std::log(P_MINIMA), b = std::log(PressaoFimExpansoes());
        for (int i = 0; i <= PONTOS_HV; ++i) {
            TSaturacaoExpandida e;
            SaturacaoExpandida(std::fmin(std::exp(a + (b - a) * i / PONTOS_HV), PressaoFimExpansoes()), SAT_HV, e);
            h = std::fmax(h, e.hV);
        }
        return h + MARGEM_HV_EXATA;
    }();
    return maximo;
}

}  // namespace

void EstadoHsExato(double h, double s, int32_t& regiao, TEstado& estado)
{
    if (!(std::isfinite(h) && std::isfinite(s)))
        Recusar(ERRO_FORA_DA_FAIXA);
    if (h > HvMaximoExato()) {
        // Above every saturated vapour: a vapour, or a single phase at higher pressure.
        MonofasicoHs(TRamo::vapor, h, s, regiao, estado);
        return;
    }
    const double pFim = PressaoFimExpansoes();
    const TLinhaHs baixo = LinhaHs(P_MINIMA), alto = LinhaHs(pFim);
    auto mistura = [&](double p, long double xs) {
        TEstado R;
        R[slot::p] = p;
        R[slot::x] = static_cast<double>(std::fmin(std::fmax(xs, 0.0L), 1.0L));
        EstadoExato(4, regiao, R);
        estado = R;
    };
    auto saturado = [](long double x) { return x >= -MARGEM_TITULO_HS && x <= 1.0L + MARGEM_TITULO_HS; };
    long double xsBaixo, xsAlto, xs;
    const long double dBaixo = Desvio(baixo, h, s, xsBaixo);
    const long double dAlto = Desvio(alto, h, s, xsAlto);
    const long double lnBaixo = std::log(static_cast<long double>(P_MINIMA));
    const long double lnAlto = std::log(static_cast<long double>(pFim));
    auto desvio = [&](long double lnp) { return Desvio(LinhaHs(PressaoDe(lnp)), h, s, xs); };
    // A tie line this close to (h, s) passes through it to the exact mode's rule.
    const long double tolD = TOL_FINA * std::fmax(std::fabs(h), H_ESCALA_MINIMA);

    if (s < baixo.sL) {
        // Left of every saturated liquid: a liquid (below 0.01 C at low pressures).
        MonofasicoHs(TRamo::liquido, h, s, regiao, estado);
        return;
    }
    if (s <= alto.sL) {
        // The saturated liquid of entropy s divides the liquid, above it
        // (dh = v dp along the isentrope), from the mixtures below it.
        auto sl = [&](long double lnp) -> long double { return s - LinhaHs(PressaoDe(lnp)).sL; };
        const long double lnL = ZeroEmLnP(sl, lnBaixo, sl(lnBaixo), lnAlto, sl(lnAlto) < 0 ? sl(lnAlto) : -0.0L);
        const double pL = PressaoDe(lnL);
        const long double d = Desvio(LinhaHs(pL), h, s, xs);
        if (d > DESVIO_DESPREZIVEL_HS) {
            MonofasicoHs(TRamo::liquido, h, s, regiao, estado);
        } else if (d >= -DESVIO_DESPREZIVEL_HS) {
            mistura(pL, 0.0L);
        } else {
            if (dBaixo < -DesvioNoLimite(baixo, xsBaixo, P_MINIMA))
                Recusar(ERRO_PRESSAO_BAIXA);
            const double p = dBaixo <= 0.0L ? P_MINIMA : PressaoDe(ZeroEmLnP(desvio, lnBaixo, dBaixo, lnL, d, TOL_BUSCA_HS, tolD));
            Desvio(LinhaHs(p), h, s, xs);
            mistura(p, xs);
        }
        return;
    }
    // Right of every saturated liquid of the expansions: a mixture, a vapour,
    // or above the last tie line a single phase at higher pressure.
    if (dBaixo < -DesvioNoLimite(baixo, xsBaixo, P_MINIMA)) {
        if (saturado(xsBaixo))
            Recusar(ERRO_PRESSAO_BAIXA);
        MonofasicoHs(TRamo::vapor, h, s, regiao, estado);
        return;
    }
    if (dAlto > DESVIO_DESPREZIVEL_HS) {
        MonofasicoHs(saturado(xsAlto) || xsAlto < 0.0L ? TRamo::liquido : TRamo::vapor, h, s, regiao, estado);
        return;
    }
    double p = P_MINIMA;
    if (dBaixo > 0.0L)
        p = dAlto >= 0.0L ? pFim : PressaoDe(ZeroEmLnP(desvio, lnBaixo, dBaixo, lnAlto, dAlto, TOL_BUSCA_HS, tolD));
    Desvio(LinhaHs(p), h, s, xs);
    if (saturado(xs))
        mistura(p, xs);
    else
        MonofasicoHs(TRamo::vapor, h, s, regiao, estado);
}

TContagemExata ContagemExata()
{
    return contagem;
}
