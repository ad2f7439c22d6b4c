// Zenkett: converts HP-GL plots into METAFONT characters for the MFPIC macros.
#include "mfpic/zenkett.h"

int main(int argc, char** argv) { return RunZenkett(argc, argv); }
