#include "platform/PontoFlutuante.h"

#include <cfenv>
#include <cstdint>
#include <csignal>
#include <cstring>

#include "platform/Erros.h"

namespace {

constexpr int FALHAS = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

constexpr char INVALIDA[] = "Invalid floating point operation";
constexpr char DIVISAO[] = "Floating point division by zero";
constexpr char ESTOURO[] = "Floating point overflow";

// Number of protected computations in progress on this thread.
thread_local int protecoes = 0;
// ModoSemArmadilhas guards alive on this thread.
thread_local int semArmadilhas = 0;

[[noreturn]] void Lancar(int falha)
{
    if (falha & FE_DIVBYZERO)
        throw ErroPontoFlutuante(DIVISAO);
    if (falha & FE_OVERFLOW)
        throw ErroPontoFlutuante(ESTOURO);
    throw ErroPontoFlutuante(INVALIDA);
}

// The fault that came first, from the flags a computation left without traps.
// An overflow's infinity can later give an invalid operation (inf - inf,
// 0 * inf) or, through 1/inf = 0, a division by zero, while a NaN gives no
// overflow; after an invalid operation, the NaN it leaves gives no further
// flag, but a division by zero on another path of the solve can still follow.
[[noreturn]] void LancarPrimeira(int falhas)
{
    if (falhas & FE_OVERFLOW)
        throw ErroPontoFlutuante(ESTOURO);
    if (falhas & FE_INVALID)
        throw ErroPontoFlutuante(INVALIDA);
    throw ErroPontoFlutuante(DIVISAO);
}

// SIGFPE comes synchronously from the faulting instruction; with
// -fnon-call-exceptions the exception unwinds from here through the signal
// frame into the computation and out to the caller's handler.
void AoSinal(int sinal, siginfo_t* info, void*)
{
    if (protecoes == 0) {
        // Not ours (an integer division outside any computation): die as usual.
        std::signal(sinal, SIG_DFL);
        return;
    }
    // The handler may run with the faulting unit's state: clear the pending
    // flags and mask the traps before any further floating-point instruction.
    std::feclearexcept(FE_ALL_EXCEPT);
    fedisableexcept(FE_ALL_EXCEPT);
    switch (info->si_code) {
    case FPE_FLTDIV:
    case FPE_INTDIV:
        Lancar(FE_DIVBYZERO);
    case FPE_FLTOVF:
        Lancar(FE_OVERFLOW);
    default:
        Lancar(FE_INVALID);
    }
}

void InstalarTratador()
{
    static const bool instalado = [] {
        struct sigaction acao;
        std::memset(&acao, 0, sizeof acao);
        acao.sa_sigaction = AoSinal;
        // SA_NODEFER: the handler is left by an exception, never by sigreturn,
        // so SIGFPE must not stay blocked afterwards.
        acao.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&acao.sa_mask);
        sigaction(SIGFPE, &acao, nullptr);
        return true;
    }();
    (void)instalado;
}

// Waits for the x87 unit, so that a fault of its last instruction is
// delivered here, inside the protected computation. Kept out of line and free
// of cleanups so that the unwinder passes straight through it.
[[gnu::noinline]] void EsperarX87()
{
    asm volatile("fwait" ::: "memory");
}

// x87 control word: exception masks in bits 0-5 (invalid, denormal, zero
// divide, overflow, underflow, precision), precision control in bits 8-9,
// rounding control in bits 10-11.
constexpr uint16_t X87_MASCARAS = 0x003F;
constexpr uint16_t X87_MASCARAS_SILENCIOSAS = 0x0032;  // denormal, underflow, precision
constexpr uint16_t X87_PRECISAO = 0x0300;              // 11: 64-bit significand
constexpr uint16_t X87_ARREDONDAMENTO = 0x0C00;        // 00: to nearest
constexpr uint16_t X87_FLAGS = 0x003F;                 // status word: exception flags

// MXCSR: exception flags in bits 0-5, masks in bits 7-12, rounding in 13-14.
constexpr uint32_t SSE_FLAGS = 0x003F;
constexpr uint32_t SSE_MASCARAS_FALHAS = 0x0680;  // invalid, zero divide, overflow
constexpr uint32_t SSE_MASCARAS = 0x1F80;         // all six
constexpr uint32_t SSE_ARREDONDAMENTO = 0x6000;   // 00: to nearest

// The x87 flags cannot be set one by one: a status word with flags raised
// before the computation is put back through the whole environment.
[[gnu::noinline]] void RestaurarFlagsX87(uint16_t flags)
{
    struct {
        uint16_t controle, r0, estado, r1, etiquetas, r2;
        uint32_t resto[4];
    } ambiente;
    asm volatile("fnstenv %0" : "=m"(ambiente));
    ambiente.estado = static_cast<uint16_t>((ambiente.estado & ~X87_FLAGS) | flags);
    asm volatile("fldenv %0" : : "m"(ambiente));
}

}  // namespace

ProtecaoPontoFlutuante::ProtecaoPontoFlutuante() : verificaFlags_(semArmadilhas > 0)
{
    if (!verificaFlags_)
        InstalarTratador();
    asm volatile("fnstcw %0" : "=m"(controleX87_));
    asm volatile("fnstsw %0" : "=m"(estadoX87_));
    asm volatile("stmxcsr %0" : "=m"(mxcsr_));
    // Flags first, so that no unmasked fault is left pending.
    asm volatile("fnclex");
    const uint16_t mascaras = verificaFlags_ ? X87_MASCARAS : X87_MASCARAS_SILENCIOSAS;
    const uint16_t controle = static_cast<uint16_t>(
        (controleX87_ & ~(X87_MASCARAS | X87_PRECISAO | X87_ARREDONDAMENTO)) | mascaras | X87_PRECISAO);
    uint32_t mxcsr = mxcsr_ & ~(SSE_FLAGS | SSE_MASCARAS_FALHAS | SSE_ARREDONDAMENTO);
    if (verificaFlags_)
        mxcsr |= SSE_MASCARAS;
    ++protecoes;
    asm volatile("fldcw %0" : : "m"(controle));
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

ProtecaoPontoFlutuante::~ProtecaoPontoFlutuante()
{
    asm volatile("fnclex");
    asm volatile("fldcw %0" : : "m"(controleX87_));
    asm volatile("ldmxcsr %0" : : "m"(mxcsr_));
    --protecoes;
    if ((estadoX87_ & X87_FLAGS) != 0)
        RestaurarFlagsX87(estadoX87_ & X87_FLAGS);
}

void ProtecaoPontoFlutuante::Concluir()
{
    EsperarX87();
    uint16_t estado;
    uint32_t mxcsr;
    asm volatile("fnstsw %0" : "=m"(estado));
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    const int levantadas = (estado | mxcsr) & FALHAS;
    if (levantadas != 0) {
        fedisableexcept(FE_ALL_EXCEPT);
        std::feclearexcept(FE_ALL_EXCEPT);
        if (verificaFlags_)
            LancarPrimeira(levantadas);
        Lancar(levantadas);
    }
}

void ProtecaoPontoFlutuante::Abandonar()
{
    if (verificaFlags_)
        Concluir();
}

ModoSemArmadilhas::ModoSemArmadilhas()
{
    ++semArmadilhas;
}

ModoSemArmadilhas::~ModoSemArmadilhas()
{
    --semArmadilhas;
}
