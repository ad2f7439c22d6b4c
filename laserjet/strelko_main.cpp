// Strelko: prints composed HP-GL pages on an HP LaserJet from a sorted
// store of all their vectors, reading every plot file once.
#include "laserjet/strelko.h"

#include "platform/end_of_run.h"

// "/?", "?", "/v" and "/V" keep their meaning.
int main(int argc, char** argv) { return RunProgram(RunStrelko, argc, argv); }
