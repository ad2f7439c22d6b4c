// Trindlex: prints composed HP-GL pages on an HP DeskJet.
#include "deskjet/trindlex.h"

int main(int argc, char** argv) { return RunTrindlex(argc, argv); }
