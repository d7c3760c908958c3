// A child for the signal test: one diagnostic line held in the channel's buffer
// (a file, so not flushed at the line), "pronto" on standard error, then it waits.
#include <unistd.h>

#include "platform/Diagnostico.h"

int main()
{
    InstalarDescargaNosSinais();
    DefinirCanalDiagnostico(STDOUT_FILENO);
    DIAGNOSTICO("SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO");
    constexpr char PRONTO[] = "pronto\n";
    if (::write(STDERR_FILENO, PRONTO, sizeof PRONTO - 1) < 0)
        return 1;
    for (;;)
        ::pause();
}
