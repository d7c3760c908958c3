#include "platform/PontoFlutuante.h"

#include <cfenv>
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

[[noreturn]] void Lancar(int falha)
{
    if (falha & FE_DIVBYZERO)
        throw ErroPontoFlutuante(DIVISAO);
    if (falha & FE_OVERFLOW)
        throw ErroPontoFlutuante(ESTOURO);
    throw ErroPontoFlutuante(INVALIDA);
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

}  // namespace

ProtecaoPontoFlutuante::ProtecaoPontoFlutuante()
{
    static_assert(sizeof(fenv_t) <= sizeof ambiente_);
    InstalarTratador();
    fegetenv(reinterpret_cast<fenv_t*>(ambiente_));
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
    // 64-bit significand for the x87 unit (precision control = extended).
    unsigned short controle;
    asm volatile("fnstcw %0" : "=m"(controle));
    controle = static_cast<unsigned short>(controle | 0x0300);
    asm volatile("fldcw %0" : : "m"(controle));
    ++protecoes;
    feenableexcept(FALHAS);
}

ProtecaoPontoFlutuante::~ProtecaoPontoFlutuante()
{
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    --protecoes;
    fesetenv(reinterpret_cast<const fenv_t*>(ambiente_));
}

void ProtecaoPontoFlutuante::Concluir()
{
    EsperarX87();
    const int levantadas = std::fetestexcept(FALHAS);
    if (levantadas != 0) {
        fedisableexcept(FE_ALL_EXCEPT);
        std::feclearexcept(FE_ALL_EXCEPT);
        Lancar(levantadas);
    }
}
