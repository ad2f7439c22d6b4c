// Strelkos: prints composed HP-GL pages on an HP LaserJet, one pass over the
// plot files per band of the page.
#include "laserjet/strelkos.h"

#include "platform/end_of_run.h"

// "/?", "?", "/v" and "/V" keep their meaning.
int main(int argc, char** argv) { return RunProgram(RunStrelkos, argc, argv); }
