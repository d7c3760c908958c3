#pragma once

// The command line of aquatab-cli: reads the options and the arguments, then
// dispatches to one state, the CSV batch, the help or the version. Returns
// the exit status (cli/Status.h).
int ExecutarCli(int argc, char** argv);
