#include "cli/Cli.h"

int main(int argc, char** argv)
{
    return ExecutarCli(argc, argv);
}
