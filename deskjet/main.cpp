// Trindlex: prints composed HP-GL pages on an HP DeskJet.
#include "trindlex.h"

int main() { return RunTrindlex(); }
