// The command form "diagrama" as a program of its own, so that its tests run
// it as a child process without the command line's dispatcher.
#include "diagramas/ComandoDiagrama.h"

int main(int argc, char** argv)
{
    return ExecutarDiagrama(argc, argv);
}
