// Zenkett: converts HP-GL plots into METAFONT characters for the MFPIC macros.
#include "mfpic/zenkett.h"

#include "platform/end_of_run.h"

int main(int argc, char** argv) { return RunProgram(RunZenkett, argc, argv); }
