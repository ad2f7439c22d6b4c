// Strelkos: prints composed HP-GL pages on an HP LaserJet, one pass over the
// plot files per band of the page.
#include "laserjet/strelkos.h"

// "/?", "?", "/v" and "/V" keep their meaning.
int main(int argc, char** argv) { return RunStrelkos(argc, argv); }
