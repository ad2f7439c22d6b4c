// Mirtan: shows one HP-GL plot file on the graphics screen until a key is pressed.
#include "viewer/mirtan.h"

#include "platform/end_of_run.h"

int main(int argc, char** argv) { return RunProgram(RunViewer, argc, argv); }
