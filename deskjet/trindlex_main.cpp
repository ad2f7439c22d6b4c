// Trindlex: prints composed HP-GL pages on an HP DeskJet.
#include "deskjet/trindlex.h"

#include "platform/end_of_run.h"

int main(int argc, char** argv) { return RunProgram(RunTrindlex, argc, argv); }
