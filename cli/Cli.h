#pragma once

// The command line of aquatab-cli: one state from three arguments, a CSV batch
// after --csv, or the usage. Returns the exit status: 0 done, 1 the state (or
// a row of the batch) could not be computed, 2 wrong usage or unusable input
// or output.
int ExecutarCli(int argc, char** argv);
