#include "cli/Cli.h"
#include "platform/Diagnostico.h"

int main(int argc, char** argv)
{
    InstalarDescargaNosSinais();
    return ExecutarCli(argc, argv);
}
